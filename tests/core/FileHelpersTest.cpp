// File helpers and Face.log.
#include "FileHelpers.h"

#include "FaceGroupConfig.h"
#include "LanguageFrame.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

std::string LogPath() { return zltest::ModuleDir() + "/Face.log"; }

std::u16string ReadUtf16(const std::string& bytes, size_t from) {
  std::u16string s;
  for (size_t i = from; i + 1 < bytes.size(); i += 2)
    s += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  return s;
}

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

}  // namespace

TEST(FaceLog, FirstLineGetsTheSignatureLaterLinesDoNot) {
  WriteFaceLog(u": %s(%s), %s:%s, %s\r\n", u"Door", u"10.0.0.2", u"ID", u"Ann", u"Failed");
  WriteFaceLog(u"%s %d\r\n", u"second", 2);
  const std::string bytes = zltest::ReadFile(LogPath());
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ("\xFF\xFE", bytes.substr(0, 2));
  const std::string text = Narrow(ReadUtf16(bytes, 2));
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d\d/\d\d \d\d:\d\d : Door\(10\.0\.0\.2\), ID:Ann, Failed\r\n)"
                                                R"(\d\d/\d\d \d\d:\d\d second 2\r\n)")))
      << text;
  EXPECT_EQ(std::string::npos, bytes.find("\xFF\xFE", 2));
}

TEST(FaceLog, EmptyExistingFileGetsTheSignature) {
  zltest::WriteFile(LogPath(), "");
  WriteFaceLog(u"x\r\n");
  EXPECT_EQ("\xFF\xFE", zltest::ReadFile(LogPath()).substr(0, 2));
}

TEST(FaceLog, LongMessagesAreCutKeepingTheLineEnd) {
  const std::u16string body(2000, u'a');
  WriteFaceLogText(CString((body + u"\r\n").c_str()));
  WriteFaceLogText(CString(body.c_str()));
  const std::u16string text = ReadUtf16(zltest::ReadFile(LogPath()), 2);
  // 12-character time stamp, 1,023 characters of message each.
  ASSERT_EQ(2u * (12 + 1023), text.size());
  EXPECT_EQ(std::u16string(1021, u'a') + u"\r\n", text.substr(12, 1023));
  EXPECT_EQ(std::u16string(1023, u'a'), text.substr(12 + 1023 + 12));
}

TEST(FaceLog, CutsNeverSplitACharacter) {
  const std::u16string face = u"\U0001F600";
  WriteFaceLogText(CString((std::u16string(1020, u'a') + face + u"tail\r\n").c_str()));
  WriteFaceLogText(CString((std::u16string(1022, u'b') + face + u"tail").c_str()));
  const std::u16string text = ReadUtf16(zltest::ReadFile(LogPath()), 2);
  ASSERT_EQ(2u * 12 + 1022 + 1022, text.size());
  EXPECT_EQ(std::u16string(1020, u'a') + u"\r\n", text.substr(12, 1022));
  EXPECT_EQ(std::u16string(1022, u'b'), text.substr(12 + 1022 + 12));
}

TEST(Folders, LongFoldersAreUsedWhole) {
  std::string root = zltest::TestRoot();
  while (root.size() < 400) root += "/a-rather-long-folder-name";
  const std::string module = root + "/module", appdata = root + "/appdata", windows = root + "/windows",
                    tmp = root + "/tmp";
  for (const std::string& d : {module, appdata, windows, tmp}) std::filesystem::create_directories(d);
  ::setenv("ZLFACE_MODULE_DIR", module.c_str(), 1);
  ::setenv("ZLFACE_COMMON_APPDATA", appdata.c_str(), 1);
  ::setenv("ZLFACE_WINDOWS_DIR", windows.c_str(), 1);
  ::setenv("TMPDIR", tmp.c_str(), 1);
  EXPECT_EQ(CString(module.c_str()), GetModuleDir());
  EXPECT_EQ(CString((appdata + "/Zelvantor").c_str()), GetConfigDir());
  EXPECT_EQ(CString(windows.c_str()), GetWindowsFolderPath());
  EXPECT_EQ(CString((tmp + "/").c_str()), GetTempFolderPath());
  WriteFaceLog(u"%s\r\n", u"found");
  EXPECT_TRUE(std::filesystem::is_regular_file(module + "/Face.log"));
}

TEST(FaceLog, UnwritableLogReturnsNormally) {
  std::filesystem::create_directories(LogPath());  // a folder in the log's place
  WriteFaceLog(u"%s\r\n", u"lost");
  EXPECT_TRUE(std::filesystem::is_directory(LogPath()));
}

TEST(HostStyle, StyleOneIsZeroEverythingElseOne) {
  const std::string ini = zltest::CommonAppData() + "/Zelvantor/Vantmoor/ZlVMS.ini";
  EXPECT_EQ(0, ReadHostStyleFlag());
  struct Case {
    const char* value;
    int flag;
  } cases[] = {{"1", 0}, {"2", 1}, {"abc", 1}, {"0", 1}, {" 1", 0}};
  for (const auto& c : cases) {
    zltest::WriteFile(ini, std::string("[Runtime]\r\nStyle=") + c.value + "\r\n");
    EXPECT_EQ(c.flag, ReadHostStyleFlag()) << c.value;
  }
}

TEST(AppendHelpers, AppendToExistingFilesOnly) {
  const std::string dest = zltest::TempDir() + "/dest.bin";
  const std::string src = zltest::TempDir() + "/src.bin";
  const BYTE data[3] = {1, 2, 3};
  EXPECT_FALSE(AppendBufferToFile(CString(dest.c_str()), data, 3));
  EXPECT_FALSE(std::filesystem::exists(dest));
  zltest::WriteFile(dest, "ab");
  EXPECT_TRUE(AppendBufferToFile(CString(dest.c_str()), data, 3));
  EXPECT_EQ(std::string("ab\x01\x02\x03"), zltest::ReadFile(dest));

  std::string big(25000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  zltest::WriteFile(src, big);
  EXPECT_TRUE(AppendFileToFile(CString(dest.c_str()), CString(src.c_str())));
  EXPECT_EQ(std::string("ab\x01\x02\x03") + big, zltest::ReadFile(dest));
  zltest::WriteFile(src, "");
  EXPECT_TRUE(AppendFileToFile(CString(dest.c_str()), CString(src.c_str())));
  EXPECT_EQ(5u + 25000u, zltest::ReadFile(dest).size());
  EXPECT_FALSE(AppendFileToFile(CString(dest.c_str()), CString((src + ".none").c_str())));
  EXPECT_FALSE(AppendFileToFile(CString((dest + ".none").c_str()), CString(src.c_str())));
  EXPECT_FALSE(std::filesystem::exists(dest + ".none"));
}

TEST(AppendHelpers, WriteErrorAfterOpenIsFalse) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const BYTE data[16] = {};
  EXPECT_FALSE(AppendBufferToFile(CString(u"/dev/full"), data, sizeof data));
}
