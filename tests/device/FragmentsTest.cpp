// Person fragments: schedules from the schedule database, card codes and the
// note2, custom_info and welcome_pic members, byte for byte.
#include "Base64.h"
#include "CardDigits.h"
#include "CardEncode.h"
#include "DeviceTestUtil.h"
#include "ZLEnrollData.h"

#include <cstring>

using namespace devtest;

namespace {

std::string Slots(int fromSlot, int toSlot) {
  std::string s(288, '0');
  for (int i = fromSlot; i < toSlot; ++i) s[i] = '1';
  return s;
}

// A schedule database with two sets: 3 (all day Monday) and 8 (two ranges a day).
void WriteScheduleDb() {
  char path[1024];
  ASSERT_EQ(1, ZLEnrollData_GetDBPath(path, sizeof path));
  std::string both = Slots(96, 144);
  for (int i = 204; i < 288; ++i) both[i] = '1';
  zltest::WriteFile(path, "day 1 " + Slots(0, 288) + "\nday 2 " + Slots(0, 0) + "\nday 3 " + both +
                              "\nset 3 1 2 2 2 2 2 2 Whole Monday\nset 8 3 3 3 3 3 3 3 Evenings\n");
}

struct Parser {
  strDeviceConn conn;
  strHostLink link;
  std::unique_ptr<CFaceCmdParser> fc;
  explicit Parser(int type, int mode = 0) {
    conn = ConnOfType(type);
    link.nMode = mode;
    fc = std::make_unique<CFaceCmdParser>(&conn, &link);
  }
};

TEST(Schedule, FromOwnTextsAndFromScheduleSets) {
  WriteScheduleDb();
  Parser p(3);
  ASSERT_EQ(2, p.fc->m_nScheduleSetCount);
  EXPECT_EQ(3, p.fc->m_pScheduleSetNo[0]);
  EXPECT_EQ(8, p.fc->m_pScheduleSetNo[1]);
  EXPECT_EQ(-1, p.fc->m_pScheduleSetNo[2]);

  strFaceUser u;
  strUserFaces node(&u, 0);
  node.user.nScheduleNo = 0;
  node.user.strSchedule[0] = u"0800-1200";
  node.user.strSchedule[6] = u"a\"b";
  EXPECT_EQ(R"("schedule":{"Mon":"0800-1200","Tue":"","Wed":"","Thu":"","Fri":"","Sat":"","Sun":"a\"b"})",
            S(p.fc->BuildScheduleJson(&node)));
  node.user.nScheduleNo = 1;
  EXPECT_EQ(R"("schedule":{"Mon":"0000-2400","Tue":"","Wed":"","Thu":"","Fri":"","Sat":"","Sun":""})",
            S(p.fc->BuildScheduleJson(&node)));
  node.user.nScheduleNo = 2;
  std::string day = "0800-1200,1700-2400";
  EXPECT_EQ("\"schedule\":{\"Mon\":\"" + day + "\",\"Tue\":\"" + day + "\",\"Wed\":\"" + day + "\",\"Thu\":\"" + day +
                "\",\"Fri\":\"" + day + "\",\"Sat\":\"" + day + "\",\"Sun\":\"" + day + "\"}",
            S(p.fc->BuildScheduleJson(&node)));
  node.user.nScheduleNo = 3;  // past the sets
  EXPECT_EQ("", S(p.fc->BuildScheduleJson(&node)));
  node.user.nScheduleNo = -1;
  EXPECT_EQ("", S(p.fc->BuildScheduleJson(&node)));
  node.user.nScheduleNo = 0;
  for (int t : {2, 9, 10, 11}) {
    Parser q(t);
    EXPECT_EQ("", S(q.fc->BuildScheduleJson(&node))) << t;
  }
}

TEST(Schedule, NoDatabaseMeansNoSets) {
  Parser p(3);
  EXPECT_EQ(0, p.fc->m_nScheduleSetCount);
}

strCardCode Cleared() {
  strCardCode c;
  std::memset(&c, 0, sizeof c);
  return c;
}

TEST(CardCode, BuildsFromTheCardNumber) {
  LoadCardBitsData("");
  strFaceUser u;
  strCardCode c = Cleared();
  u.nCardType = 26;
  u.strCardNo = u"123-45678";
  ASSERT_TRUE(BuildCardCode(&u, &c));
  EXPECT_EQ(26, c.nCardType);
  INT64 fac = 0, num = 0;
  EXPECT_EQ(1, CardDecode(26, &fac, &num, c.byCardCode));
  EXPECT_EQ(123, fac);
  EXPECT_EQ(45678, num);
  CString hex = FormatCardHex(&c);
  EXPECT_EQ(u"123-45678", CString(c.szCardNumber));
  EXPECT_EQ(18, hex.GetLength());

  u.strCardNo = u"45678";  // no hyphen: facility 0
  c = Cleared();
  ASSERT_TRUE(BuildCardCode(&u, &c));
  CardDecode(26, &fac, &num, c.byCardCode);
  EXPECT_EQ(0, fac);
  EXPECT_EQ(45678, num);

  u.strCardNo = u"999-1";  // the facility does not fit 8 bits: no card code
  c = Cleared();
  EXPECT_FALSE(BuildCardCode(&u, &c));

  const char16_t* refused[] = {u"", u"12_45"};
  for (const char16_t* r : refused) {
    u.strCardNo = r;
    c = Cleared();
    EXPECT_FALSE(BuildCardCode(&u, &c));
  }
  u.strCardNo = u"1";
  u.nCardType = 0;
  EXPECT_FALSE(BuildCardCode(&u, &c));

  u.nCardType = 64;
  u.strCardNo = u"01 23 45 67 89 AB CD EF";
  c = Cleared();
  ASSERT_TRUE(BuildCardCode(&u, &c));
  const BYTE expect[8] = {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};
  EXPECT_EQ(0, std::memcmp(expect, c.byCardCode, 8));
  std::string block = S(Base64Decode(ToAnsi(EncodeCardCodeBase64(&c))));
  ASSERT_EQ(19u, block.size());
  EXPECT_EQ(std::string("\x40\x01\x23\x45\x67\x89\xAB\xCD\xEF", 9) + std::string(10, '\0'), block);
}

TEST(CardCode, HexAndNumberTexts) {
  LoadCardBitsData("");
  strCardCode c = Cleared();
  c.nCardType = 26;
  const BYTE code[8] = {0x87, 0xD6, 0x12, 0, 0, 0, 0, 0};
  std::memcpy(c.byCardCode, code, 8);
  EXPECT_EQ(u"1A000000000012D687", FormatCardHex(&c));
  c.nCardType = 0;
  EXPECT_EQ(u"", FormatCardHex(&c));

  CString t;
  BYTE zero[8] = {};
  FormatCardCode(64, zero, t);
  EXPECT_EQ(u"0 0 0 0 ", t);
  BYTE w26[8];
  CardEncode(26, w26, 7, 42);
  FormatCardCode(26, w26, t);
  EXPECT_EQ(u"007-00042", t);
  FormatCardCode(99, w26, t);  // unknown to the card library: form 0
  EXPECT_EQ(u"", t);
  // A layout of the card library's text format without facility bits: form 3.
  LoadCardBitsData("40,N20,20,0,20");
  BYTE n20[8];
  ASSERT_EQ(1, CardEncode(40, n20, 0, 42));
  FormatCardCode(40, n20, t);
  EXPECT_EQ(u"0000042", t);
  LoadCardBitsData("");
}

TEST(CardCode, TheConnectionLoadsTheCardTypesOfCardTypeIni) {
  zltest::WriteFile(zltest::ModuleDir() + "/CardType.ini", "[Setting]\r\nCardEncodeType=41,Test,10,0,10\r\n");
  {
    Parser p(3);
    ASSERT_NE(nullptr, GetCustomizeCard(41));
    EXPECT_EQ(nullptr, GetCustomizeCard(26));
  }
  std::remove((zltest::ModuleDir() + "/CardType.ini").c_str());
  Parser q(3);  // no file: the built-in types
  EXPECT_NE(nullptr, GetCustomizeCard(26));
}

TEST(CardCode, DigitCounts) {
  LoadCardBitsData("");
  EXPECT_EQ(3, CardFacilityDigits(GetCustomizeCard(26)));
  EXPECT_EQ(5, CardNumberDigits(GetCustomizeCard(26)));
  EXPECT_EQ(0, CardFacilityDigits(GetCustomizeCard(32)));
  EXPECT_EQ(10, CardNumberDigits(GetCustomizeCard(32)));
  EXPECT_EQ(16, CardNumberDigits(GetCustomizeCard(64)));
  EXPECT_TRUE(IsPlain64Card(GetCustomizeCard(64)));
  EXPECT_FALSE(IsPlain64Card(GetCustomizeCard(34)));
}

TEST(Members, WiegandFrameWithChecksum) {
  LoadCardBitsData("");
  strCardCode c = Cleared();
  c.nCardType = 26;
  c.byCardCode[0] = 0x87;
  c.byCardCode[1] = 0xD6;
  c.byCardCode[2] = 0x12;
  for (int t : {3, 7, 8}) {
    Parser p(t);
    std::string f = S(Base64Decode(ToAnsi(p.fc->EncodeWiegandCode(&c))));
    ASSERT_EQ(19u, f.size()) << t;
    EXPECT_EQ(std::string("\xF0\xFF\x00\xFF\xFF\x20\x09\x1A\0\0\0\0\0\x12\xD6\x87", 16), f.substr(0, 16));
    uint16_t crc = 0xFFFF;
    for (int i = 1; i < 16; ++i) {
      crc ^= static_cast<unsigned char>(f[i]);
      for (int b = 0; b < 8; ++b) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    EXPECT_EQ(crc >> 8, static_cast<unsigned char>(f[16]));
    EXPECT_EQ(crc & 0xFF, static_cast<unsigned char>(f[17]));
    EXPECT_EQ(0xF2, static_cast<unsigned char>(f[18]));
  }
  for (int t : {1, 4, 5, 10}) {
    Parser p(t);
    EXPECT_EQ(u"", p.fc->EncodeWiegandCode(&c)) << t;
  }
}

TEST(Members, Note2AndCustomInfo) {
  LoadCardBitsData("");
  strFaceUser u;
  u.strID1 = u"i\"1";
  u.strID2 = u"i2";
  u.strEmail = u"e@x";
  u.strPinCode = u"";
  Parser p4(4), p3(3), p7(7);
  EXPECT_EQ(R"("note2":[{"Card":""},{"ID1":"i\"1"},{"ID2":"i2"}])", S(p4.fc->AppendNote2Json(&u, nullptr)));
  EXPECT_EQ(R"("custom_info": {"id":"i\"1","id2":"i2","email":"e@x","wiegand_code":""})",
            S(p3.fc->AppendCustomInfoJson(&u, nullptr)));
  EXPECT_EQ(R"("custom_info": {"id":"i\"1","id2":"i2","email":"e@x","wiegand_code":"","pincode":""})",
            S(p7.fc->AppendCustomInfoJson(&u, nullptr)));

  // The card comes from the person, or on an enrollment connection from the caller.
  u.nCardType = 26;
  u.strCardNo = u"1-2";
  std::string card = S(p4.fc->AppendNote2Json(&u, nullptr));
  EXPECT_EQ(std::string::npos, card.find("\"Card\":\"\""));
  Parser enroll(4, 2);
  EXPECT_NE(std::string::npos, S(enroll.fc->AppendNote2Json(&u, nullptr)).find("\"Card\":\"\""));
  strCardCode given = Cleared();
  given.nCardType = 64;
  given.byCardCode[0] = 1;
  std::string b64 = S(EncodeCardCodeBase64(&given));
  EXPECT_NE(std::string::npos, S(enroll.fc->AppendNote2Json(&u, &given)).find("\"Card\":\"" + b64 + "\""));
}

TEST(Members, WelcomePictureOnlyWhenChanged) {
  Parser p3(3), p7(7);
  strFaceUser u;
  strUserFaces node(&u, 1);
  EXPECT_EQ(u"", p3.fc->AppendWelcomePicJson(&node));
  CStringA pic = Base64Encode(reinterpret_cast<const BYTE*>("xyz"), 3);
  std::string jpeg = zlfake::MakeJpeg(8, 8);
  pic = Base64Encode(reinterpret_cast<const BYTE*>(jpeg.data()), static_cast<unsigned>(jpeg.size()));
  node.SetWelcomeImage(0, pic);
  EXPECT_EQ(u"", p3.fc->AppendWelcomePicJson(&node));  // read from the device, unchanged
  node.SetWelcomeImage(3, pic);
  ASSERT_TRUE(node.pWelcome && node.pWelcome->pImage);
  EXPECT_EQ("\"welcome_pic\":\"" + S(pic) + "\"", S(p3.fc->AppendWelcomePicJson(&node)));
  EXPECT_EQ(u"", p7.fc->AppendWelcomePicJson(&node));
  node.SetWelcomeImage(2, CStringA());
  EXPECT_EQ(u"\"welcome_pic\":\"\"", p3.fc->AppendWelcomePicJson(&node));
}

TEST(WideToUtf8, ConvertsOrRefuses) {
  CStringA out("keep");
  EXPECT_EQ(0, WideToUtf8(CString(), out));
  EXPECT_EQ("keep", S(out));
  EXPECT_EQ(1, WideToUtf8(CString(u"\u00e4"), out));
  EXPECT_EQ("\xC3\xA4", S(out));
}

}  // namespace
