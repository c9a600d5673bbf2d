// The sibling stand-ins: card encoding, the schedule database and the local engine's store.
#include "CardEncode.h"
#include "../../siblings/SiblingFolder.h"
#include "FakeDevice.h"
#include "TestEnv.h"
#include "ZLEnrollData.h"
#include "ZLEnrollUI.h"
#include "ZelHumanHeadDetection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

uint64_t Value(const BYTE* c) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(c[i]) << (8 * i);
  return v;
}

TEST(CardEncodeLib, BuiltInTypesRoundTrip) {
  EXPECT_EQ(4, LoadCardBitsData(""));
  struct Case {
    int type;
    INT64 facility, number;
    int form;
  } cases[] = {{26, 255, 65535, 1}, {26, 7, 42, 1}, {34, 65535, 1, 1}, {32, 0, 4000000000LL, 3}, {64, 0, -1, 3}};
  for (const auto& c : cases) {
    BYTE code[8];
    ASSERT_EQ(1, CardEncode(static_cast<BYTE>(c.type), code, c.facility, c.number)) << c.type;
    INT64 f = -1, n = -1;
    EXPECT_EQ(c.form, CardDecode(c.type, &f, &n, code)) << c.type;
    EXPECT_EQ(c.facility, f);
    EXPECT_EQ(c.number, n);
  }
  BYTE code[8];
  EXPECT_EQ(0, CardEncode(26, code, 256, 1));
  EXPECT_EQ(0u, Value(code));
  EXPECT_EQ(0, CardEncode(26, code, 1, 65536));
  EXPECT_EQ(0, CardEncode(99, code, 1, 1));
  EXPECT_EQ(0, CardDecode(99, nullptr, nullptr, code));
}

TEST(CardEncodeLib, Wiegand26Parity) {
  LoadCardBitsData("");
  BYTE code[8];
  ASSERT_EQ(1, CardEncode(26, code, 1, 1));
  uint64_t v = Value(code);
  // facility 1 and number 1: data bits 0x010001 between the parity bits.
  EXPECT_EQ(0x010001u, (v >> 1) & 0xFFFFFF);
  EXPECT_EQ(1u, (v >> 25) & 1);  // even parity over the upper 12 data bits (one bit set)
  EXPECT_EQ(0u, v & 1);          // odd parity over the lower 12 (one bit set)
  EXPECT_EQ(0u, v >> 26);
}

TEST(CardEncodeLib, TextLayoutsAndTheTypeTable) {
  EXPECT_EQ(3, LoadCardBitsData("50,Site12,28,12,16; 51 , Num8 , 8, 0, 8 ;bad;52,X,8,8,8;26,W26,26,8,16,P"));
  EXPECT_EQ(3, GetAllCardTypeCount());
  std::vector<strCardTypeData> all(3);
  ASSERT_EQ(3, GetAllCardTypeData(all.data(), 3));
  EXPECT_EQ(50, all[0].nCardType);
  EXPECT_EQ(std::u16string(u"Num8"), std::u16string(all[1].pName));
  std::vector<int> ids;
  void* pos = CardBitsListGetHeadPosition();
  while (pos) ids.push_back(CardBitsListGetNext(&pos));
  EXPECT_EQ((std::vector<int>{50, 51, 26}), ids);
  const strCustomizeCard* c = GetCustomizeCard(50);
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(28, c->nTotalBits);
  EXPECT_EQ(12, c->nFacilityBits);
  EXPECT_EQ(16, c->nNumberBits);
  EXPECT_EQ(15, c->pNumberBits->nBit);
  EXPECT_EQ(nullptr, GetCustomizeCard(64));
  // A record handed out stays valid after another text is loaded.
  LoadCardBitsData("");
  EXPECT_EQ(28, c->nTotalBits);
  EXPECT_EQ(4, GetAllCardTypeCount());
  EXPECT_EQ(4, LoadCardBitsData("nothing usable"));
}

TEST(ScheduleDb, SetsSegmentsAndWorkTime) {
  char path[1024];
  ASSERT_EQ(1, ZLEnrollData_GetDBPath(path, sizeof path));
  EXPECT_EQ(zltest::CommonAppData() + "/Zelvantor/ZLScheduleDB.txt", path);
  std::string day(288, '0');
  for (int i = 1; i < 288; i += 2) day[i] = '1';  // every other slot
  zltest::WriteFile(path, "day 5 " + day + "\nset 4 5 5 5 5 5 5 5 Alt \xc3\xa4\nset 9 1 1 Short\n");
  void* db = ZLEnrollUI_GetScheduleDB();
  ASSERT_EQ(1, ZLEnrollData_New(db));
  int count = 0;
  std::vector<int> numbers(256, -1);
  int* p = numbers.data();
  ASSERT_EQ(1, ZLEnrollData_GetTimeZoneOrScheduleSetNo(2, &count, &p, 1));
  EXPECT_EQ(1, count);  // the capacity bounds the list
  ASSERT_EQ(1, ZLEnrollData_GetTimeZoneOrScheduleSetNo(2, &count, &p, 256));
  EXPECT_EQ(2, count);
  EXPECT_EQ(9, numbers[1]);
  int days = 0;
  BYTE* codes = nullptr;
  WCHAR name[ZLENROLL_NAME_CHARS];
  ASSERT_TRUE(ZLEnrollData_GetTimeScheduleData(4, &days, &codes, name));
  EXPECT_EQ(7, days);
  EXPECT_EQ(5, codes[6]);
  EXPECT_EQ(std::u16string(u"Alt \u00e4"), std::u16string(name));
  ASSERT_EQ(288, ZLEnrollData_GetRectNumber(1, 5, -1));
  int slot = 0;
  for (int k = 0; k < 288; ++k) {
    int kind = -1;
    float frac = 0;
    ASSERT_EQ(1, ZLEnrollData_GetRectPercent(k, &kind, &frac));
    EXPECT_EQ(k % 2, kind);
    int end = static_cast<int>(static_cast<float>(slot) + frac * 288.0f);
    ASSERT_EQ(slot + 1, end) << k;
    slot = end;
  }
  EXPECT_EQ(0, ZLEnrollData_GetRectPercent(288, nullptr, nullptr));
  EXPECT_EQ(1, ZLEnrollData_GetRectNumber(1, 77, -1));  // an unknown day code: one off segment

  ASSERT_EQ(1, ZLEnrollData_SetData_WorkTime(0, 2, 1, 8, 6, 9, 0));
  ASSERT_EQ(1, ZLEnrollData_SaveDataToDB(1, 0, 0));
  ZLEnrollData_Delete();
  ZLEnrollUI_ReleaseScheduleDB(db);

  db = ZLEnrollUI_GetScheduleDB();
  ASSERT_EQ(1, ZLEnrollData_New(db));
  int len = 0;
  BYTE* slots = nullptr;
  ASSERT_TRUE(ZLEnrollData_GetWorkTimeData(0, 2, &len, &slots));
  ASSERT_EQ(72, len);
  auto on = [&](int s) { return (slots[s / 4] >> (6 - 2 * (s % 4))) & 1; };
  EXPECT_EQ(0, on(101));
  EXPECT_EQ(1, on(102));  // 08:30
  EXPECT_EQ(1, on(107));
  EXPECT_EQ(0, on(108));  // 09:00
  ASSERT_TRUE(ZLEnrollData_GetTimeScheduleData(4, &days, &codes, name));  // the sets survived the save
  ZLEnrollData_Delete();
  ZLEnrollUI_ReleaseScheduleDB(db);
  EXPECT_EQ(0, ZLEnrollData_GetTimeZoneOrScheduleSetNo(2, &count, &p, 256));  // no open session
}

std::string ReadFile(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(HeadDetection, EnrollAndRemoveKeepTheStore) {
  std::string folder = zltest::ModuleDir();
  CHumanDetection* e = CreateHumanDetection();
  ASSERT_NE(nullptr, e);
  ASSERT_TRUE(e->CreateFR(0, 0, 0, "model", folder.c_str(), "g", "a"));
  std::vector<BYTE> bgr(16 * 8 * 3, 0x80);
  const char* names[] = {"Anna", "Ben", "Anna", "Cleo"};
  for (const char* n : names) {
    char buf[260] = {};
    std::strncpy(buf, n, sizeof buf - 1);
    ASSERT_TRUE(e->CreateLM(16, 8, "lm"));
    ASSERT_TRUE(e->EnrollFace(bgr.data(), 16, 8, buf, 30));
    e->ReleaseLM();
  }
  char buf[260] = "x";
  EXPECT_FALSE(e->EnrollFace(bgr.data(), 16, 8, buf, 30));  // outside CreateLM / ReleaseLM
  std::string dir = folder + "/FRenroll/cam1";
  std::string ini = ReadFile(dir + "/FaceName.ini");
  EXPECT_NE(std::string::npos, ini.find("db_num=4"));
  EXPECT_NE(std::string::npos, ini.find("Name_3=Anna"));
  std::string jpeg = ReadFile(dir + "/enroll (4).JPG");
  ASSERT_GT(jpeg.size(), 2u);
  EXPECT_EQ('\xFF', jpeg[0]);
  EXPECT_EQ('\xD8', jpeg[1]);
  std::string third = ReadFile(dir + "/enroll (3).JPG");

  EXPECT_EQ(1, e->RemoveEnrolledFace(0, folder.c_str(), 2));
  ini = ReadFile(dir + "/FaceName.ini");
  EXPECT_NE(std::string::npos, ini.find("db_num=3"));
  EXPECT_NE(std::string::npos, ini.find("Name_2=Anna"));
  EXPECT_NE(std::string::npos, ini.find("Name_3=Cleo"));
  EXPECT_EQ(third, ReadFile(dir + "/enroll (2).JPG"));  // renumbered without gaps
  EXPECT_FALSE(fs::exists(dir + "/enroll (4).JPG"));
  EXPECT_EQ(0, e->RemoveEnrolledFace(0, folder.c_str(), 9));
  e->ReleaseFR();
  ReleaseHumanDetection(e);
}

}  // namespace

// Without HOME or a data folder setting the shared data folder lies in the user's home
// from the password database, never in a folder another user could prepare.
TEST(SiblingFolder, WithoutHomeTheHomeOfThePasswordDatabaseIsUsed) {
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const char* name : {"HOME", "ZLFACE_COMMON_APPDATA", "XDG_DATA_HOME"}) {
    const char* v = std::getenv(name);
    saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    ::unsetenv(name);
  }
  const std::string dir = SiblingDataDir();
  for (const auto& [name, value] : saved)
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
  const passwd* pw = ::getpwuid(::geteuid());
  ASSERT_TRUE(pw && pw->pw_dir);
  EXPECT_EQ(dir, std::string(pw->pw_dir) + "/.local/share/Zelvantor");
}
