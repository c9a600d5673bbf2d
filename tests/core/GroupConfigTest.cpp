// ZLFaceGroup.ini: reading, writing, conversion, merge and the change events.
#include "FaceGroupConfig.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The path is rebuilt on each call, so tests can plant a file here, let the config class load or
// save it, and then inspect the same file.
std::string IniPath() { return zltest::CommonAppData() + "/Zelvantor/ZLFaceGroup.ini"; }

// UTF-16LE with FF FE, "\r\n" line ends.
std::string Utf16File(const std::u16string& text) {
  // Neither signature byte is zero, so the plain literal is enough here. Zero bytes in the text
  // itself are added one char at a time below and survive too.
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    // Low byte first: U+5DE5 is stored as E5 5D. The loop works on code units, so ASCII letters
    // get a zero second byte.
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

// Skips the first two bytes without looking at them, so callers that care about the signature
// check it separately. An odd byte at the end is dropped by the i + 1 bound. The unsigned char
// casts matter: a signed E9 would extend to FFE9 and spoil the code unit.
std::u16string ReadUtf16(const std::string& bytes) {
  std::u16string s;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    s += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  return s;
}

}  // namespace

TEST(ConfigDir, IsTheMakerFolderUnderCommonAppData) {
  EXPECT_EQ(CString((zltest::CommonAppData() + "/Zelvantor").c_str()), GetConfigDir());
  // The error_code overload reports a missing directory as false instead of throwing, so a failure
  // shows up as a failed expectation.
  std::error_code ec;
  EXPECT_TRUE(std::filesystem::is_directory(zltest::CommonAppData() + "/Zelvantor", ec));
}

// Plants no file, so it depends on the ini being absent when the test starts.
TEST(GroupConfig, MissingFileGivesDefaults) {
  CFaceGroupConfig cfg;
  cfg.Load();
  ASSERT_EQ(2, cfg.m_nGroupCount);
  EXPECT_EQ(u"Authorized", cfg.m_groups[0].strName);
  EXPECT_EQ(u"Unauthorized", cfg.m_groups[1].strName);
  EXPECT_EQ(1, cfg.m_groups[0].bEnable);
  // 0x123456 is the in-memory value for a group without a colour; in the file the same state is
  // written as Color=-1.
  EXPECT_EQ(0x123456u, cfg.m_groups[1].crColor);
  EXPECT_EQ(u"Schedule Alert", cfg.m_alert[0].strName);
  EXPECT_EQ(u"Unknown Alert", cfg.m_alert[1].strName);
  // Alert numbers follow on from the groups: with groups 0 and 1, the two alerts get 2 and 3.
  EXPECT_EQ(2, cfg.m_alert[0].nNo);
  EXPECT_EQ(3, cfg.m_alert[1].nNo);
}

// The count is held between 2 and 1000: a missing entry, 0 and 1 give 2, 4 stays 4, and 99999
// becomes 1000. The group sections are the same in all cases, so differences come from the count
// alone.
TEST(GroupConfig, ReadsCountsEnablesAndColours) {
  struct Case {
    const char16_t* general;
    int count;
  } counts[] = {{u"", 2}, {u"CurrentGroupNo=0\r\n", 2}, {u"CurrentGroupNo=1\r\n", 2},
                {u"CurrentGroupNo=4\r\n", 4}, {u"CurrentGroupNo=99999\r\n", 1000}};
  for (const auto& c : counts) {
    // c.general lands directly under the section heading and must bring its own line end, or the
    // [Group0] heading would be glued to it.
    zltest::WriteFile(IniPath(), Utf16File(std::u16string(u"[General]\r\n") + c.general +
                                           u"[Group0]\r\nEnable=0\r\nColor=255\r\n"
                                           u"[Group1]\r\nColor=-1\r\nName=Staff\r\n"
                                           u"[Group2]\r\nName=\u00C9quipe\r\nIntervalTime=30\r\n"
                                           u"[Group3]\r\nEnable=1\r\nColor=abc\r\n"));
    CFaceGroupConfig cfg;
    cfg.Load();
    ASSERT_EQ(c.count, cfg.m_nGroupCount) << c.count;
    // The file says Enable=0 for group 0, yet Load leaves it enabled.
    EXPECT_EQ(1, cfg.m_groups[0].bEnable);
    EXPECT_EQ(255u, cfg.m_groups[0].crColor);
    EXPECT_EQ(u"Authorized", cfg.m_groups[0].strName);
    EXPECT_EQ(u"Staff", cfg.m_groups[1].strName);
    EXPECT_EQ(0x123456u, cfg.m_groups[1].crColor);
    // Groups 2 and 3 lie within the count only in the cases that give 4 and 1000.
    if (c.count >= 4) {
      // Group 2 has no Enable line and comes out disabled, unlike groups 0 and 1, which are on by
      // default.
      EXPECT_EQ(0, cfg.m_groups[2].bEnable);
      EXPECT_EQ(u"\u00C9quipe", cfg.m_groups[2].strName);
      EXPECT_EQ(30, cfg.m_groups[2].nInterval);
      EXPECT_EQ(0x123456u, cfg.m_groups[2].crColor);
      EXPECT_EQ(1, cfg.m_groups[3].bEnable);
      // A colour that is present but not a number reads as 0, while a missing one gives 0x123456.
      EXPECT_EQ(0u, cfg.m_groups[3].crColor);
      EXPECT_TRUE(cfg.m_groups[3].strName.IsEmpty());
    }
    // The first alert's number moves with the count, for example to 4 when there are four groups.
    EXPECT_EQ(c.count, cfg.m_alert[0].nNo);
  }
}

TEST(GroupConfig, AnsiFileIsConvertedAndReadBack) {
  ::setenv("ZLFACE_ANSI_CODEPAGE", "1252", 1);
  zltest::WriteFile(IniPath(), "[General]\r\nCurrentGroupNo=3\r\n[Group2]\r\nEnable=1\r\nName=Caf\xE9\r\n");
  CFaceGroupConfig cfg;
  cfg.Load();
  ::unsetenv("ZLFACE_ANSI_CODEPAGE");
  // Byte E9 is é in code page 1252, so the name proves that the page from the environment was used
  // during Load.
  EXPECT_EQ(u"Caf\u00E9", cfg.m_groups[2].strName);
  // No Save has run here: Load itself rewrote the file as UTF-16.
  const std::string bytes = zltest::ReadFile(IniPath());
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ("\xFF\xFE", bytes.substr(0, 2));
  EXPECT_NE(std::u16string::npos, ReadUtf16(bytes).find(u"Name=Caf\u00E9"));
  // A last line without a line end keeps its value whole.
  zltest::WriteFile(IniPath(), "[General]\r\nCurrentGroupNo=3\r\n[Group2]\r\nName=Last");
  CFaceGroupConfig last;
  last.Load();
  EXPECT_EQ(u"Last", last.m_groups[2].strName);
  // The length catches a stray terminator or line end that might be carried along with the value.
  EXPECT_EQ(4, last.m_groups[2].strName.GetLength());
}

TEST(GroupConfig, ConvertingAnEmptyFileAndAMissingOne) {
  zltest::WriteFile(IniPath(), "");
  EXPECT_EQ(1, ConvertIniToUnicode(CString(IniPath().c_str())));
  // An empty file becomes the signature plus one zero code unit. The explicit length 4 is needed
  // because the literal holds zero bytes.
  EXPECT_EQ(std::string("\xFF\xFE\0\0", 4), zltest::ReadFile(IniPath()));
  const std::string missing = zltest::CommonAppData() + "/none.ini";
  // A missing file counts as success and must not be created by the conversion.
  EXPECT_EQ(1, ConvertIniToUnicode(CString(missing.c_str())));
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(GroupConfig, SaveWritesOnlyChangedGroupsAsUtf16AndSignals) {
  CFaceGroupConfig cfg;
  cfg.Load();
  // Starting at 7 shows that Save sets both results to 0 itself when nothing is flagged.
  int changed = 7, notify = 7;
  cfg.Save(&changed, &notify);
  EXPECT_EQ(0, changed);
  EXPECT_EQ(0, notify);
  EXPECT_FALSE(std::filesystem::exists(IniPath()));

  HANDLE updated = SetNamedGlobalEvent(ZL_FACE_GROUP_UPDATED);
  HANDLE notified = SetNamedGlobalEvent(ZL_FACE_GROUP_UPDATED_NOTIFY);
  ASSERT_NE(nullptr, updated);
  ASSERT_NE(nullptr, notified);
  cfg.m_groups[1].strName = u"\u5DE5\u4F5C";  // not in any ANSI code page here
  cfg.m_groups[1].crColor = 0x123456;
  // The flag, not the new value, makes Save write the group. Group 0 stays unflagged, so its
  // section must be absent from the file later.
  cfg.m_groups[1].bChanged = 1;
  cfg.m_alert[1].crColor = 65280;
  cfg.m_alert[1].bChanged = 1;
  // The alert alone asks for notification here; one such entry is enough to set the notify result
  // and its event.
  cfg.m_alert[1].bNotify = 1;
  cfg.Save(&changed, &notify);
  EXPECT_EQ(1, changed);
  EXPECT_EQ(1, notify);
  // A zero timeout only polls, so the event must already be signalled when Save returns.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(updated, 0));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(notified, 0));
  CloseHandle(updated);
  CloseHandle(notified);

  const std::string bytes = zltest::ReadFile(IniPath());
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ("\xFF\xFE", bytes.substr(0, 2));
  const std::u16string text = ReadUtf16(bytes);
  EXPECT_NE(std::u16string::npos, text.find(u"Name=\u5DE5\u4F5C"));
  EXPECT_EQ(std::u16string::npos, text.find(u"[Group0]"));
  EXPECT_NE(std::u16string::npos, text.find(u"CurrentGroupNo=2"));
  // Both searches start at the [Group1] heading, so the key order is compared from that section
  // onwards.
  const size_t enable = text.find(u"Enable", text.find(u"[Group1]"));
  const size_t email = text.find(u"Email", text.find(u"[Group1]"));
  EXPECT_LT(enable, email);
  // This comes from group 1, whose 0x123456 is stored as -1; the alert holds 65280.
  EXPECT_NE(std::u16string::npos, text.find(u"Color=-1"));
  EXPECT_NE(std::u16string::npos, text.find(u"Color=65280"));

  CFaceGroupConfig again;
  again.Load();
  EXPECT_EQ(u"\u5DE5\u4F5C", again.m_groups[1].strName);
  EXPECT_EQ(65280u, again.m_alert[1].crColor);
}

// Group 1 equals its device entry and stays unflagged. Group 2 takes over the device's fields,
// including the empty e-mail and unset colour. Group 3 is enabled but absent on the device, so it
// is switched off and flagged; group 4 was already off, so nothing changes.
TEST(GroupConfig, MergeFlagsOnlyGroupsThatDiffer) {
  zltest::WriteFile(IniPath(), Utf16File(u"[General]\r\nCurrentGroupNo=5\r\n"
                                         u"[Group1]\r\nName=Same\r\nColor=10\r\nIntervalTime=5\r\n"
                                         u"[Group2]\r\nEnable=1\r\nName=Old\r\nEmail=x@y\r\n"
                                         u"[Group3]\r\nEnable=1\r\nName=Gone\r\n"
                                         u"[Group4]\r\nEnable=0\r\nName=Off\r\n"));
  CFaceGroupConfig cfg;
  cfg.Load();
  strGroupMapping dev[3];
  dev[0].nNo = 1;
  dev[0].strName = u"Same";
  dev[0].crColor = 10;
  dev[0].nInterval = 5;
  dev[1].nNo = 2;
  dev[1].strName = u"New";
  dev[2].nNo = 7;  // beyond the count: not added
  dev[2].strName = u"Extra";
  cfg.MergeDeviceGroups(3, dev);
  EXPECT_EQ(0, cfg.m_groups[1].bChanged);
  EXPECT_EQ(u"New", cfg.m_groups[2].strName);
  EXPECT_TRUE(cfg.m_groups[2].strEmail.IsEmpty());
  EXPECT_EQ(0x123456u, cfg.m_groups[2].crColor);
  EXPECT_EQ(1, cfg.m_groups[2].bChanged);
  EXPECT_EQ(1, cfg.m_groups[2].bNotify);
  EXPECT_EQ(0, cfg.m_groups[3].bEnable);
  EXPECT_EQ(1, cfg.m_groups[3].bChanged);
  EXPECT_EQ(0, cfg.m_groups[4].bChanged);
  EXPECT_EQ(0, cfg.m_groups[0].bEnable);  // group 0 absent on the device
  EXPECT_EQ(5, cfg.m_nGroupCount);
}

TEST(GroupConfig, Utf8SignatureAndUnconvertibleFiles) {
  ::setenv("ZLFACE_ANSI_CODEPAGE", "1252", 1);
  zltest::WriteFile(IniPath(), "\xEF\xBB\xBF[General]\r\nCurrentGroupNo=3\r\n[Group2]\r\nName=Caf\xC3\xA9\r\n");
  CFaceGroupConfig utf8;
  utf8.Load();
  EXPECT_EQ(3, utf8.m_nGroupCount);  // the first section is not lost behind the signature
  // The signature outranks the code page set above: read as 1252, C3 A9 would give two characters
  // instead of é.
  EXPECT_EQ(u"Caf\u00E9", utf8.m_groups[2].strName);
  // The offset fits only if the old signature did not survive as an extra character at the front;
  // it would shift the text by one. Six units cover the four letters and the line end.
  EXPECT_EQ(u"Caf\u00E9" + std::u16string(u"\r\n"),
            ReadUtf16(zltest::ReadFile(IniPath())).substr(std::u16string(u"[General]\r\nCurrentGroupNo=3\r\n[Group2]\r\nName=").size(), 6));

  // A code page that cannot serve as the ANSI one keeps the file, and a save leaves it alone.
  const CString path(IniPath().c_str());
  ::setenv("ZLFACE_ANSI_CODEPAGE", "1200", 1);
  const std::string ansi = "[General]\r\nCurrentGroupNo=3\r\n[Group2]\r\nName=Caf\xE9\r\n";
  zltest::WriteFile(IniPath(), ansi);
  EXPECT_EQ(0, ConvertIniToUnicode(path));
  EXPECT_EQ(ansi, zltest::ReadFile(IniPath()));
  CFaceGroupConfig cfg;
  cfg.Load();
  // Gives Save a reason to write, so the unchanged bytes below show that it held back.
  cfg.m_groups[1].bChanged = 1;
  int changed = 0, notify = 0;
  cfg.Save(&changed, &notify);
  ::unsetenv("ZLFACE_ANSI_CODEPAGE");
  EXPECT_EQ(ansi, zltest::ReadFile(IniPath()));
}

// The input mixes lower-case headings, spaces around the equals sign, bare line feeds, a group
// beyond the count and an unfinished last line. Save has to edit around these, not rebuild the
// file from memory.
TEST(GroupConfig, SaveKeepsEverythingItDoesNotWrite) {
  const std::u16string before = u"; groups\r\n[General]\r\nCurrentGroupNo=3\r\n"
                                u"[group1]\r\nname = Old\r\nExtra=keep me\r\n\r\n"
                                u"[Group2]\nEnable=1\nName=\"Quoted\"\n"
                                u"[Group7]\r\nName=beyond the count\r\n[Tail]\r\nlast=no line end";
  zltest::WriteFile(IniPath(), Utf16File(before));
  CFaceGroupConfig cfg;
  cfg.Load();
  EXPECT_EQ(u"Quoted", cfg.m_groups[2].strName);
  // Another process writes group 2 after this Load; the save below keeps that.
  zltest::WriteFile(IniPath(), Utf16File(before.substr(0, before.find(u"Name=\"Quoted\"")) + u"Name=Theirs" +
                                         before.substr(before.find(u"\n[Group7]"))));
  cfg.m_groups[1].strName = u"New";
  cfg.m_groups[1].bChanged = 1;
  // The alert still has its default values; the flag alone gets its section written.
  cfg.m_alert[0].bChanged = 1;
  int changed = 0, notify = 0;
  cfg.Save(&changed, &notify);
  EXPECT_EQ(1, changed);
  const std::u16string after = ReadUtf16(zltest::ReadFile(IniPath()));
  // The name is replaced in place under its existing key spelling. Missing keys go after Extra but
  // before the blank line, and the new section goes at the end, once the last line has been given
  // a line end.
  EXPECT_EQ(u"; groups\r\n[General]\r\nCurrentGroupNo=3\r\n"
            u"[group1]\r\nname=New\r\nExtra=keep me\r\nEnable=1\r\nColor=-1\r\nIntervalTime=0\r\nEmail=\r\n\r\n"
            u"[Group2]\nEnable=1\nName=Theirs\n"
            u"[Group7]\r\nName=beyond the count\r\n[Tail]\r\nlast=no line end\r\n"
            u"[ScheduleAlert]\r\nEnable=1\r\nName=Schedule Alert\r\nColor=-1\r\nIntervalTime=0\r\nEmail=\r\n",
            after);
  // Nothing is left beside the file.
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(IniPath()).parent_path()))
    files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(1u, files);
}

TEST(GroupConfig, ThousandGroupsRoundTrip) {
  CFaceGroupConfig cfg;
  cfg.Load();
  cfg.m_nGroupCount = 1000;
  // The array must grow together with the count before the loop indexes it.
  cfg.m_groups.SetSize(1000);
  for (int n = 0; n < 1000; ++n) {
    strGroup& g = cfg.m_groups[n];
    g.nNo = n;
    g.bEnable = n % 2;
    g.strName.Format(u"Group \u00E9 %d", n);
    // The largest ordinary colour is 999 * 1000 = 999000, below 0x123456 (1193046), so no ordinary
    // group collides with that value.
    g.crColor = n == 5 ? ZL_GROUP_NO_COLOR : static_cast<COLORREF>(n * 1000);
    g.nInterval = n;
    g.strEmail.Format(u"g%d@example.org", n);
    g.bChanged = 1;
  }
  int changed = 0, notify = 0;
  cfg.Save(&changed, &notify);
  CFaceGroupConfig again;
  again.Load();
  ASSERT_EQ(1000, again.m_nGroupCount);
  // Starts at 2 because the first groups have their own rules: group 0 is saved with Enable=0 here
  // but loads as enabled.
  for (int n = 2; n < 1000; ++n) {
    const strGroup& a = cfg.m_groups[n];
    const strGroup& b = again.m_groups[n];
    ASSERT_TRUE(a.bEnable == b.bEnable && a.strName == b.strName && a.crColor == b.crColor &&
                a.nInterval == b.nInterval && a.strEmail == b.strEmail)
        << n;
  }
}
