// The JSON reply readers: success tests, the person tokenizer, faces and groups.
#include "Base64.h"
#include "CardEncode.h"
#include "DeviceTestUtil.h"
#include "JsonText.h"

#include <vector>

using namespace devtest;

namespace {

TEST(HasSuccess, FollowsTheParsedStatus) {
  struct Case {
    int type;
    const char* reply;
    BOOL expect;
  } cases[] = {
      {3, R"({"command":"x","status":"SUCCESS"})", TRUE},
      {3, R"({"status":"fail_uuid_not_exist","note":"SUCCESS"})", FALSE},  // the status decides
      {3, R"({"status":1,"m":"SUCCESS"})", FALSE},
      {3, R"({"command":"x","result":"SUCCESS"})", FALSE},  // JSON without a status
      {3, R"({"status":"success"})", FALSE},
      {3, R"({"inner":{"status":"SUCCESS"}})", FALSE},  // only the top level speaks
      {3, "\xEF\xBB\xBF{\"status\":\"fail\",\"m\":\"SUCCESS\"}", FALSE},
      {3, "\xEF\xBB\xBF{\"status\":\"SUCCESS\"}", TRUE},
      {3, "/* SUCCESS */ {\"status\":\"fail\"}", FALSE},
      {3, "// note\n{\"status\":\"SUCCESS\"}", TRUE},
      {3, R"({"status":"fail","status":"SUCCESS"})", FALSE},  // twice: no verdict
      {3, R"({"status":"SUCCESS","status":"fail"})", FALSE},
      {3, R"({"status":"SUCCESS","x":{"status":"a","status":"b"}})", TRUE},
      {3, R"({"st\u0061tus":"fail","m":"SUCCESS"})", FALSE},
      {3, R"({"status":"fail"} trailing SUCCESS)", FALSE},
      {3, "<html>SUCCESS</html>", TRUE},
      {3, "{\"status\":\"SUCCESS\"", TRUE},  // not JSON: the text
      {3, "", FALSE},
      {10, "<config><status errorCode=\"0\">success</status></config>", TRUE},
      {10, "<config><status> success\n</status></config>", TRUE},
      {10, "<config><status errorCode=\"4\">fail</status><c>success</c></config>", FALSE},
      {10, "<config><status>unsuccessful</status></config>", FALSE},
      {10, "<config><statusString>Not success</statusString></config>", FALSE},
      {10, "<config><x>SUCCESS</x></config>", FALSE},
      {10, "plain success text", TRUE},
      {10, "plain unsuccessful text", FALSE},
  };
  for (const auto& c : cases) {
    CJsonParser p;
    p.SetDeviceInfo(c.type, nullptr);
    EXPECT_EQ(c.expect, p.HasSuccess(c.reply)) << c.type << " " << c.reply;
  }
  // Nesting far deeper than any reader's stack: parsed without recursion.
  CJsonParser p;
  p.SetDeviceInfo(3, nullptr);
  const std::string deep = "{\"status\":\"fail\",\"x\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
  EXPECT_FALSE(p.HasSuccess(A(deep + " SUCCESS")));
}

// The quick reading of an XML reply agrees with the full parse (its status element
// when the text parses, else the word) on every text, whole or cut anywhere.
TEST(HasSuccess, XmlQuickReadingAgreesWithTheParse) {
  auto parsed = [](std::string_view t) {
    const int v = XmlStatusVerdict(t);
    return v >= 0 ? v == 1 : HasSuccessWord(t);
  };
  const std::string docs[] = {
      "<?xml version=\"1.0\"?>\r\n<config><list count=\"2\"><item>1</item></list>"
      "<status errorCode=\"0\">success</status>\r\n</config>\r\n",
      "<config><status errorCode=\"4\">fail</status><c>success</c></config>",
      "<config><status errorCode=\"1\">success</status></config>",
      "<config><status errorCode='0' x=\"a>b<status>success</status>\">fail</status></config>",
      "<config><!-- <status>success</status> --><status>fail</status></config>",
      "<config><![CDATA[<status>fail</status>]]><status>success</status></config>",
      "<config><status><![CDATA[success]]></status> success</config>",
      "<config><status><!--c-->success</status></config>",
      "<config><status>succ&#101;ss</status></config>",
      "<config><status errorCode=\"&#48;\">success</status></config>",
      "<config><status/><x>success</x></config>",
      "<config>< status >success</ status></config>",
      "<config><statusString>\n success \t</statusString></config>",
      "<!DOCTYPE config><config><a><b><status>success</status></b></a></config>",
      "<config><status>success</status><status>fail</status></config>",
      "<config><status>fail</status>success</config",
      "<config><status>success</config>",
      std::string("<config><status>success</status></config>") + '\0' + "<x>",
      std::string("<config><status>fail</status>") + '\0' + "</config> success",
      "<a><status>fail</status></b> success",
      "<config></x/><status>success</status></config>",
  };
  std::vector<std::string> all(std::begin(docs), std::end(docs));
  // A status as deep as the parse looks, and one level deeper.
  for (int levels : {15, 16}) {
    std::string deep, close;
    for (int i = 0; i < levels; ++i) deep += "<d>", close += "</d>";
    for (const char* order : {"success</status>", "fail</status>"})
      all.push_back("<config>" + deep + "<status>" + order + close + "<status>" +
                    (order[0] == 's' ? "fail</status>" : "success</status>") + "</config>");
  }
  for (const std::string& doc : all) {
    for (size_t cut = 0; cut <= doc.size(); ++cut) {
      const std::string_view t(doc.data(), cut);
      ASSERT_EQ(parsed(t), XmlReplySucceeds(t)) << doc << " cut at " << cut;
    }
  }
}

TEST(GetStatus, AcceptsBothCasesAndEmptiesItsOutputOnceParsed) {
  CJsonParser p;
  p.SetDeviceInfo(1, nullptr);
  CString st(u"keep");
  EXPECT_FALSE(p.GetStatus("not json", st));
  EXPECT_EQ(u"keep", st);
  EXPECT_TRUE(p.GetStatus(R"({"status":"success"})", st));
  EXPECT_TRUE(p.GetStatus(R"({"status":"SUCCESS"})", st));
  EXPECT_FALSE(p.GetStatus(R"({"status":"Success"})", st));
  EXPECT_EQ(u"Success", st);
  EXPECT_FALSE(p.GetStatus(R"({"command":"a"})", st));
  EXPECT_EQ(u"", st);
  EXPECT_FALSE(p.GetStatus(R"({"status":7})", st));
}

TEST(GetAttributeValue, ReadsUpToTheNextQuote) {
  CJsonParser p;
  p.SetDeviceInfo(10, nullptr);
  CStringA v;
  EXPECT_TRUE(p.GetAttributeValue("<s errorCode=\"12\">", "errorCode", v));
  EXPECT_EQ("12", S(v));
  EXPECT_FALSE(p.GetAttributeValue("<s errorCode=\"12>", "errorCode", v));
  EXPECT_FALSE(p.GetAttributeValue("<s errorCode='1'>", "errorCode", v));
}

// ------------------------------------------------------------------ people

struct Users {
  strFaceUser* users = nullptr;
  int count = 0, records = 0;
  ~Users() { delete[] users; }
};

void Parse(CJsonParser& p, const std::string& reply, Users& u, int build = 1) {
  u.users = p.ParseUserList(A(reply), u.count, &u.records, build);
}

TEST(ParseUserList, MapsThePeopleOfANamelist) {
  CJsonParser p;
  p.SetDeviceInfo(3, nullptr);
  std::string reply = R"({"command":"namelist","status":"SUCCESS","total_count":3,"namelist":[)"
                      R"({"UUID":"u1","info":{"name":"Ann \"Q\" \\ \/ \u00e4\ud83d\ude00","organization":"Org, {x}]",)"
                      R"("adv_group":"7","employee_number":""},"schedule":{"Mon":"0800-1200","Sun":""},)"
                      R"("custom_info":{"id":"A1","id2":"A2","email":"a@b","pincode":"1234"}},)"
                      R"({"info":{"name":"no uuid"}},)"
                      R"({"UUID":"u2","info":{"name":"Bob","adv_group":5}}]})";
  Users u;
  Parse(p, reply, u);
  EXPECT_EQ(3, u.count);
  ASSERT_EQ(2, u.records);
  EXPECT_EQ(u"u1", u.users[0].strUUID);
  EXPECT_EQ("Ann \"Q\" \\ / \xc3\xa4\xf0\x9f\x98\x80", S(u.users[0].strName));
  EXPECT_EQ("Org, {x}]", S(u.users[0].strOrg));
  EXPECT_EQ(7, u.users[0].nGroup);
  EXPECT_EQ(u"0800-1200", u.users[0].strSchedule[0]);
  EXPECT_EQ(u"A1", u.users[0].strID1);
  EXPECT_EQ(u"A2", u.users[0].strID2);
  EXPECT_EQ(u"a@b", u.users[0].strEmail);
  EXPECT_EQ(u"1234", u.users[0].strPinCode);
  EXPECT_EQ(u"u2", u.users[1].strUUID);
  EXPECT_EQ(0, u.users[1].nGroup);  // a number is not a quoted value
}

TEST(ParseUserList, CountsAndBoundsTheArray) {
  struct Case {
    int type;
    std::string reply;
    int count, records;
  } cases[] = {
      {3, R"({"total_count":-5,"namelist":[{"UUID":"a"}]})", 0, 0},
      {8, R"({"total_count":1000000000,"namelist":[{"UUID":"a"},{"UUID":"b"}]})", 1000000000, 2},
      {3, R"({"total_count":2,"namelist":[{"UUID":"a"},{"UUID":"b"},{"UUID":"c"}]})", 2, 2},
      {3, R"({"namelist":[{"UUID":"a"},{"x":1},{"UUID":"b"}]})", 2, 2},  // no total: the people read
      {8, R"({"namelist":[]})", 0, 0},
      {1, R"({"namelist":[{"UUID":"a","info":{"name":"UUID"}}]})", 2, 1},
      {4, R"({"x":[{"UUID":"a"}]})", 1, 1},  // no namelist member: the first bracket
      {5, R"({"UUID":"a"})", 1, 0},          // no list at all
  };
  for (const auto& c : cases) {
    CJsonParser p;
    p.SetDeviceInfo(c.type, nullptr);
    Users u;
    Parse(p, c.reply, u);
    EXPECT_EQ(c.count, u.count) << c.reply;
    EXPECT_EQ(c.records, u.records) << c.reply;
  }
  CJsonParser p;
  p.SetDeviceInfo(3, nullptr);
  Users none;
  Parse(p, R"({"total_count":4,"namelist":[{"UUID":"a"}]})", none, 0);
  EXPECT_EQ(4, none.count);
  EXPECT_EQ(nullptr, none.users);
}

TEST(ParseUserList, TypeDecidesWhichMembersMap) {
  std::string reply = R"({"total_count":1,"namelist":[{"UUID":"a","info":{"name":"n","note2":[{"ID1":"N1"},{"ID2":"N2"}]},)"
                      R"("custom_info":{"id":"C1"}}]})";
  CJsonParser p3, p4;
  p3.SetDeviceInfo(3, nullptr);
  p4.SetDeviceInfo(4, nullptr);
  Users u3, u4;
  Parse(p3, reply, u3);
  Parse(p4, reply, u4);
  ASSERT_EQ(1, u3.records);
  ASSERT_EQ(1, u4.records);
  EXPECT_EQ(u"C1", u3.users[0].strID1);
  EXPECT_EQ(u"", u3.users[0].strID2);
  EXPECT_EQ(u"N1", u4.users[0].strID1);
  EXPECT_EQ(u"N2", u4.users[0].strID2);
}

// The reading that hands each person on while it gives the reply back gives the
// same records and count as the array, also for a reply large enough to be given
// back in steps, with elements that give no record and one without a UUID at the end.
TEST(ParseUserList, ReadingIntoAListMatchesTheArray) {
  for (const bool counted : {true, false}) {
    std::string reply = R"({"command":"namelist","status":"SUCCESS",)";
    if (counted) reply += R"("total_count":40000,)";
    reply += R"("namelist":[)";
    for (int i = 0; i < 40000; ++i) {
      if (i) reply += ",";
      if (i % 997 == 5) reply += R"({"info":{"name":"nobody"}},)";
      reply += R"({"UUID":"id-)" + std::to_string(i) + R"(","info":{"name":"Person )" + std::to_string(i) +
               R"( with a "long" name","organization":"[{x}]","adv_group":")" + std::to_string(i % 9) +
               R"("},"schedule":{"Mon":"0800-1200","Tue":"0900-1000"},"custom_info":{"id":"E)" + std::to_string(i) +
               R"(","email":"p@x"}})";
    }
    reply += R"(,{"info":{}}]})";
    ASSERT_GT(reply.size(), 6u << 20);  // given back at least once
    CJsonParser p;
    p.SetDeviceInfo(3, nullptr);
    Users u;
    Parse(p, reply, u);
    CStringA owned = A(reply);
    int count = 0;
    std::vector<strFaceUser> got;
    const int read = ReadUserListInto(3, owned, count, [&](strFaceUser& f) { got.push_back(f); });
    EXPECT_EQ(u.count, count) << counted;
    ASSERT_EQ(u.records, read);
    ASSERT_EQ(static_cast<size_t>(read), got.size());
    EXPECT_TRUE(owned.IsEmpty());
    for (int i = 0; i < read; ++i) {
      const strFaceUser& a = u.users[i];
      const strFaceUser& b = got[static_cast<size_t>(i)];
      ASSERT_EQ(a.strUUID, b.strUUID) << i;
      EXPECT_EQ(a.strName, b.strName) << i;
      EXPECT_EQ(a.strOrg, b.strOrg) << i;
      EXPECT_EQ(a.nGroup, b.nGroup) << i;
      EXPECT_EQ(a.strSchedule[1], b.strSchedule[1]) << i;
      EXPECT_EQ(a.strID1, b.strID1) << i;
    }
    EXPECT_EQ(u"id-39999", got.back().strUUID);
  }
}

std::string FrameA(int type, uint64_t code) {
  std::string f(19, '\0');
  const unsigned char head[7] = {0xF0, 0xFF, 0x00, 0xFF, 0xFF, 0x20, 0x09};
  for (int i = 0; i < 7; ++i) f[i] = static_cast<char>(head[i]);
  f[7] = static_cast<char>(type);
  for (int i = 0; i < 8; ++i) f[8 + i] = static_cast<char>((code >> (8 * (7 - i))) & 0xFF);
  return S(Base64Encode(reinterpret_cast<const BYTE*>(f.data()), 19));
}

std::string FrameB(int type, uint64_t code) {
  std::string f(19, '\0');
  f[0] = static_cast<char>(type);
  for (int i = 0; i < 8; ++i) f[1 + i] = static_cast<char>((code >> (8 * (7 - i))) & 0xFF);
  return S(Base64Encode(reinterpret_cast<const BYTE*>(f.data()), 19));
}

TEST(ParseUserList, DecodesCardFrames) {
  LoadCardBitsData("");  // the built-in card types: 26, 34, 32, 64
  BYTE code[8];
  ASSERT_EQ(1, CardEncode(26, code, 7, 42));
  uint64_t w26 = 0;
  for (int i = 0; i < 8; ++i) w26 |= static_cast<uint64_t>(code[i]) << (8 * i);

  struct Case {
    int type;
    std::string member;
    int cardType;
    const char* cardNo;
  } cases[] = {
      {3, R"("custom_info":{"wiegand_code":")" + FrameA(26, w26) + "\"}", 26, "007-00042"},
      {7, R"("custom_info":{"wiegand_code":")" + FrameA(64, 0x00010002000300ABull) + "\"}", 64, "1 2 3 AB "},
      {4, R"("note2":[{"Card":")" + FrameB(64, 0x00010002000300ABull) + "\"}]", 64, "0001 0002 0003 00AB "},
      {1, R"("note2":[{"Card":")" + FrameB(32, 123456) + "\"}]", 32, "0000123456"},
      {3, R"("custom_info":{"wiegand_code":"AAEC"})", 0, ""},  // too short: nothing set
  };
  for (const auto& c : cases) {
    CJsonParser p;
  p.SetDeviceInfo(c.type, nullptr);
    std::string reply = R"({"total_count":1,"namelist":[{"UUID":"a",)" + c.member + "}]}";
    // A Base64 text may come with its slashes escaped.
    for (size_t at = reply.find('/'); at != std::string::npos; at = reply.find('/', at + 2)) reply.insert(at, "\\");
    Users u;
    Parse(p, reply, u);
    ASSERT_EQ(1, u.records) << reply;
    EXPECT_EQ(c.cardType, u.users[0].nCardType) << reply;
    EXPECT_EQ(c.cardNo, S(u.users[0].strCardNo)) << reply;
  }
}

TEST(ParseUserArray, StopsQuietlyOnBrokenText) {
  CJsonParser p;
  p.SetDeviceInfo(3, nullptr);
  strFaceUser u;
  EXPECT_EQ(0, p.ParseUserArray("", "", &u));
  EXPECT_EQ(0, p.ParseUserArray("{}", "", nullptr));
  const char* broken[] = {R"({"UUID":"abc)", R"({"UUID")", R"({"UUID":{"x":[[[[)", "\"", "{{{{{{{{{{"};
  for (const char* b : broken) EXPECT_EQ(1, p.ParseUserArray(b, "", &u)) << b;
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "{\"a\":";
  deep += "\"v\"" + std::string(5000, '}');
  EXPECT_EQ(1, p.ParseUserArray(A(deep), "", &u));
}

// ------------------------------------------------------------------ faces and groups

TEST(ParseFaceImages, CountsThenFills) {
  CJsonParser p;
  p.SetDeviceInfo(3, nullptr);
  const char* reply = R"({"command":"face_images","status":"SUCCESS","pictures":["a","b",7],"welcome_pic":"w"})";
  EXPECT_EQ(3, p.ParseFaceImages(reply, 0, nullptr));
  CStringA pics[3];
  EXPECT_EQ(3, p.ParseFaceImages(reply, 3, pics));
  EXPECT_EQ("a", S(pics[0]));
  EXPECT_EQ("7", S(pics[2]));
  CStringA w;
  EXPECT_TRUE(p.ParseWelcomePic(reply, w));
  EXPECT_EQ("w", S(w));
  CJsonParser p7;
  p7.SetDeviceInfo(7, nullptr);
  EXPECT_FALSE(p7.ParseWelcomePic(reply, w));
  const char* bad[] = {R"({"command":"face_images","status":"fail","pictures":["a"]})",
                       R"({"command":"namelist","status":"SUCCESS","pictures":["a"]})",
                       R"({"command":"face_images","status":"SUCCESS","pictures":"a"})", "[1]", "x"};
  for (const char* b : bad) EXPECT_EQ(0, p.ParseFaceImages(b, 3, pics)) << b;
}

TEST(ParseGroupList, SortedNamesAndSwappedColours) {
  CJsonParser p;
  p.SetDeviceInfo(3, nullptr);
  const char* reply = R"({"command":"group_list","status":"SUCCESS","group_list":{"2":"two","0":"zero","10":"ten","1":"one","x":5},)"
                      R"("group_color":{"0":16711680,"1":-1,"10":"red"}})";
  EXPECT_EQ(5, p.ParseGroupList(reply, 0, nullptr));
  EXPECT_EQ(5, p.ParseGroupList(reply, 4, nullptr));
  strGroupMapping g[5];
  ASSERT_EQ(4, p.ParseGroupList(reply, 5, g));
  int order[] = {0, 1, 10, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(order[i], g[i].nNo);
  EXPECT_EQ(u"ten", g[2].strName);
  EXPECT_EQ(0x0000FFu, g[0].crColor);   // 0xFF0000 on the wire is red
  EXPECT_EQ(0x123456u, g[1].crColor);   // -1: none
  EXPECT_EQ(0x123456u, g[2].crColor);   // not an int: default kept
}

TEST(ParseIgnoreIntervalList, NumbersOnly) {
  CJsonParser p;
  p.SetDeviceInfo(3, nullptr);
  const char* reply = R"({"command":"ignore_interval_list","status":"SUCCESS","ignore_interval_list":{"1":30,"0":"x","3":1e12}})";
  strGroupMapping g[3];
  ASSERT_EQ(2, p.ParseIgnoreIntervalList(reply, 3, g));
  EXPECT_EQ(1, g[0].nNo);
  EXPECT_EQ(30, g[0].nInterval);
  EXPECT_EQ(3, g[1].nNo);
  EXPECT_EQ(0x7FFFFFFF, g[1].nInterval);
}

}  // namespace
