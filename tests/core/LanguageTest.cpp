// The language table and the language frame.
#include "Language.h"
#include "LanguageFrame.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each element serves a lookup case: SC has an empty Blank that English fills and a Padded text
// with outer white space, FRA is absent, and the listed language has primary id 9, the one in
// 0x0409. Its sublanguage is 0 although 0x0409 carries 1, and the tests still expect a match.
const char* kXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<FaceConfig>
  <EN><Orvanel>Orvanel</Orvanel><TIP_24>Synchronization has not yet completed, are you sure?</TIP_24>
      <Only_EN>English only</Only_EN><Blank>English blank</Blank><Amp>a &amp; b</Amp></EN>
  <SC><Orvanel>&#x5965;</Orvanel><Blank></Blank><Padded>
      spaced text  </Padded></SC>
  <HEB><Orvanel>HEB text</Orvanel></HEB>
  <ARB><Blank></Blank></ARB>
  <IDS_NEW_LANGUAGE>
    <LAN_NAME_1>Klingon</LAN_NAME_1><LAN_OS_PRIID_1>9</LAN_OS_PRIID_1><LAN_OS_SUBID_1>0</LAN_OS_SUBID_1>
    <LAN_XMLID_1>KLINGONESE</LAN_XMLID_1><LAN_FONT_1>Verdana</LAN_FONT_1><LAN_RIGHTLEFT_1>1</LAN_RIGHTLEFT_1>
  </IDS_NEW_LANGUAGE>
</FaceConfig>
)";

std::string ConfigPath() { return zltest::ModuleDir() + "/FaceConfig.xml"; }

void WriteConfig(const std::string& xml = kXml) { zltest::WriteFile(ConfigPath(), xml); }

// Sets the system language for one scope. It has to be created before the CLanguage, whose code,
// font and direction can be read straight after construction. With two scopes in one test the
// later id replaces the earlier.
struct LangIdScope {
  explicit LangIdScope(const char* id) { ::setenv("ZLFACE_LANGID", id, 1); }
  ~LangIdScope() { ::unsetenv("ZLFACE_LANGID"); }
};

// Builds n complete entries numbered from 1. Their primary ids start at 101, so none matches the
// id 9 in 0x0409 and the count can be tested without switching language.
std::string LanguageList(int n) {
  std::string s = "<R><EN/><IDS_NEW_LANGUAGE>";
  for (int i = 1; i <= n; ++i) {
    const std::string k = std::to_string(i);
    s += "<LAN_NAME_" + k + ">" + std::string(1, 'L') + k + "</LAN_NAME_" + k + "><LAN_OS_PRIID_" + k + ">" + std::to_string(100 + i) +
         "</LAN_OS_PRIID_" + k + "><LAN_OS_SUBID_" + k + ">0</LAN_OS_SUBID_" + k + "><LAN_XMLID_" + k + ">C" + k +
         "</LAN_XMLID_" + k + "><LAN_FONT_" + k + ">F</LAN_FONT_" + k + "><LAN_RIGHTLEFT_" + k + ">0</LAN_RIGHTLEFT_" +
         k + ">";
  }
  return s + "</IDS_NEW_LANGUAGE></R>";
}

}  // namespace

TEST(Language, SystemLanguagePicksCodeFontAndDirection) {
  // No file is loaded here, so the results come from the language id alone. The low ten bits are
  // the primary language and the rest the sublanguage: 0x0C04 and 0x1004 are both primary 4 and
  // differ by sublanguage, while 0x0504 has primary 0x104 and so ends as EN despite its low byte.
  struct Case {
    const char* langid;
    const char16_t* code;
    const char16_t* face;
    int rtl;
  } cases[] = {{"0x0804", u"SC", u"\u51BC\u6781", 0}, {"0x0404", u"TC", u"新細明體", 0},
               {"0x0411", u"JPN", u"MS UI Gothic", 0}, {"0x041E", u"TAI", u"Tahoma", 0},
               {"0x0401", u"ARB", u"Arial", 1},       {"0x0412", u"EN", u"Arial", 0},
               {"0x0C04", u"TC", u"新細明體", 0},     {"0x1004", u"SC", u"\u51BC\u6781", 0},
               {"0x0504", u"EN", u"Arial", 0},       {"0x0429", u"PRS", u"Arial", 1}};
  for (const auto& c : cases) {
    LangIdScope id(c.langid);
    CLanguage lang;
    EXPECT_EQ(c.code, lang.GetCurrentCode()) << c.langid;
    EXPECT_EQ(c.face, lang.GetFontFace()) << c.langid;
    EXPECT_EQ(c.rtl, lang.IsRightToLeft()) << c.langid;
    EXPECT_NE(nullptr, lang.GetFont());
  }
  LangIdScope jp("0x0411");
  EXPECT_EQ(300, CLanguage().GetFontWeight());
  EXPECT_EQ(u"EN", CLanguage::GetCodeByIndex(10));
  // An index just past PRS at 20 gives English instead of failing.
  EXPECT_EQ(u"EN", CLanguage::GetCodeByIndex(21));
  EXPECT_EQ(u"PRS", CLanguage::GetCodeByIndex(20));
}

TEST(Language, LookupFallsBackToEnglishOnlyWhenTheLanguageExists) {
  WriteConfig();
  LangIdScope id("0x0804");
  CLanguage lang;
  ASSERT_TRUE(lang.Load(CString(ConfigPath().c_str())));
  EXPECT_EQ(u"\u5965", lang.GetString(CString(u"Orvanel")));
  // SC lacks this key and, on the next line, has Blank with no text; a missing and an empty entry
  // both fall through to EN.
  EXPECT_EQ(u"English only", lang.GetString(CString(u"Only_EN")));
  EXPECT_EQ(u"English blank", lang.GetString(CString(u"Blank")));
  EXPECT_EQ(u"spaced text", lang.GetString(CString(u"Padded")));
  EXPECT_EQ(u"a & b", lang.GetString(CString(u"Amp")));
  EXPECT_TRUE(lang.GetString(CString(u"Nowhere")).IsEmpty());

  LangIdScope fr("0x040C");  // FRA has no element: every lookup is empty
  CLanguage french;
  ASSERT_TRUE(french.Load(CString(ConfigPath().c_str())));
  // Both keys have English texts in the file, so the empty results show that a language without
  // its own element gets no fallback.
  EXPECT_TRUE(french.GetString(CString(u"Orvanel")).IsEmpty());
  EXPECT_TRUE(french.GetString(CString(u"Only_EN")).IsEmpty());
}

TEST(Language, UnmatchedSystemLanguageUsesTheLanguageList) {
  WriteConfig();
  LangIdScope id("0x0409");
  CLanguage lang;
  // The list is in the file, so before Load the code can only be the built-in EN; Load then
  // replaces code, font and direction.
  EXPECT_EQ(u"EN", lang.GetCurrentCode());
  ASSERT_TRUE(lang.Load(CString(ConfigPath().c_str())));
  EXPECT_EQ(u"KLING", lang.GetCurrentCode());  // LAN_XMLID cut to five characters
  EXPECT_EQ(u"Verdana", lang.GetFontFace());
  EXPECT_EQ(1, lang.IsRightToLeft());
  // The return value is the number of entries. The file numbers them from 1, GetEntry from 0.
  EXPECT_EQ(1, lang.LoadLanguageList());
  EXPECT_EQ(u"Klingon", CString(lang.GetEntry(0).szName));
  // Loading again changes nothing and reads nothing.
  std::remove(ConfigPath().c_str());
  // The file is gone by now, so success can only come from the table already held.
  EXPECT_TRUE(lang.Load(CString(ConfigPath().c_str())));
}

TEST(Language, ListStopsAtFortyAndAtAnIncompleteEntry) {
  LangIdScope id("0x0409");
  // One entry more than the limit: the 41st is ignored and loading still succeeds.
  WriteConfig(LanguageList(41));
  CLanguage lang;
  ASSERT_TRUE(lang.Load(CString(ConfigPath().c_str())));
  EXPECT_EQ(40, lang.LoadLanguageList());
  std::string partial = LanguageList(3);
  // Removes the 26 characters of the second font element. Entry 2 is then incomplete and reading
  // ends there, so the count is 1 although entry 3 is whole.
  partial.replace(partial.find("<LAN_FONT_2>F</LAN_FONT_2>"), 26, "");
  WriteConfig(partial);
  CLanguage lang2;
  ASSERT_TRUE(lang2.Load(CString(ConfigPath().c_str())));
  EXPECT_EQ(1, lang2.LoadLanguageList());
}

TEST(Language, BrandFileForcesLanguageAndDirection) {
  WriteConfig();
  // The brand file outranks the system language: 0x0804 alone would give SC, left to right.
  zltest::WriteFile(zltest::WindowsDir() + "/ZELBRAND.INI", "[General]\r\nLang=HEB\r\nLangRightToLeft=1\r\n");
  LangIdScope id("0x0804");
  CLanguage lang;
  ASSERT_TRUE(lang.Load(CString(ConfigPath().c_str())));
  EXPECT_EQ(u"HEB", lang.GetCurrentCode());
  EXPECT_EQ(1, lang.IsRightToLeft());
  EXPECT_EQ(u"Arial", lang.GetFontFace());
  EXPECT_EQ(u"HEB text", lang.GetString(CString(u"Orvanel")));
  EXPECT_EQ(u"HEB", lang.ReadBrandLanguage());
}

TEST(Language, MissingOrBrokenFileFails) {
  CLanguage lang;
  // Nothing is written before this call, so the test relies on starting without a config file.
  EXPECT_FALSE(lang.Load(CString(ConfigPath().c_str())));
  EXPECT_TRUE(lang.GetString(CString(u"Orvanel")).IsEmpty());
  // The Orvanel element is not closed, so the text is not well-formed XML and the whole load must
  // fail.
  WriteConfig("<FaceConfig><EN><Orvanel>x</EN>");
  CLanguage broken;
  EXPECT_FALSE(broken.Load(CString(ConfigPath().c_str())));
}

TEST(Language, ConcurrentLookupsAgree) {
  WriteConfig();
  LangIdScope id("0x0804");
  CLanguage lang;
  ASSERT_TRUE(lang.Load(CString(ConfigPath().c_str())));
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        // One lookup takes the fallback to English and the next finds its text directly, so both
        // paths run in parallel on one table. Loading is finished before the threads start.
        if (lang.GetString(CString(u"Only_EN")) != u"English only") ++bad;
        if (lang.GetString(CString(u"Orvanel")) != u"\u5965") ++bad;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(0, bad.load());
}

class LanguageFrame : public ::testing::Test {
 protected:
  // The language frame is global state; without this a table, or a remembered failed load, would
  // reach the next test.
  void TearDown() override { ReleaseLanguage(); }
};

TEST_F(LanguageFrame, EnsureLoadsOnceAndReleaseDrops) {
  EXPECT_FALSE(EnsureLanguage());
  EXPECT_EQ(nullptr, g_pLanguage);
  EXPECT_EQ(u"Default", GetLangText(u"Orvanel", u"Default"));
  WriteConfig();
  LangIdScope id("0x0401");
  // A missing file is not looked for again until the frame is released.
  EXPECT_FALSE(EnsureLanguage());
  ReleaseLanguage();
  ASSERT_TRUE(EnsureLanguage());
  CLanguage* first = g_pLanguage;
  ASSERT_NE(nullptr, first);
  // The global font pointer is the table's own font, not a separate copy.
  EXPECT_EQ(first->GetFont(), g_pLangFont);
  EXPECT_EQ(1, g_bRtlLayout);
  EXPECT_TRUE(EnsureLanguage());
  EXPECT_EQ(first, g_pLanguage);
  EXPECT_EQ(u"dflt", GetLangText(u"Nowhere", u"dflt"));
  // ARB has Blank without text, so the order shows: the language first, then English, and the
  // caller's default last.
  EXPECT_EQ(u"English blank", GetLangText(u"Blank", u"dflt"));
  ReleaseLanguage();
  EXPECT_EQ(nullptr, g_pLanguage);
  EXPECT_EQ(nullptr, g_pLangFont);
  EXPECT_EQ(1, g_bRtlLayout);  // untouched
  // The key is in the file, but GetLangText does not load a table by itself, so after the release
  // it returns the default.
  EXPECT_EQ(u"dflt", GetLangText(u"TIP_24", u"dflt"));
}

TEST_F(LanguageFrame, HolderKeepsTheTableAfterTheFrameDropsIt) {
  WriteConfig();
  LangIdScope id("0x0804");
  ASSERT_TRUE(EnsureLanguage());
  // This shared reference keeps the table alive through the releases below; the worker's lookups
  // depend on it.
  std::shared_ptr<CLanguage> held = HoldLanguage();
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::thread worker([&] {
    while (!stop) {
      const CString t = GetLangText(u"TIP_24", u"x");
      if (t != u"Synchronization has not yet completed, are you sure?") ++bad;
    }
  });
  for (int i = 0; i < 50; ++i) {
    ReleaseLanguage();   // the frame drops its reference ...
    EXPECT_NE(u"x", GetLangText(u"TIP_24", u"x"));  // ... the holder keeps the table alive
  }
  stop = true;
  worker.join();
  EXPECT_EQ(0, bad.load());
  // The worker must have been joined by now: once the last reference goes, lookups return the
  // default, which it would count as bad.
  held.reset();
  EXPECT_EQ(u"x", GetLangText(u"TIP_24", u"x"));
}

TEST_F(LanguageFrame, ReleaseWhileWorkersLookUpNeverReadsAFreedTable) {
  WriteConfig();
  LangIdScope id("0x0804");
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&] {
      while (!stop) GetLangText(u"Orvanel", u"d");
    });
  for (int i = 0; i < 200; ++i) {
    EnsureLanguage();
    ReleaseLanguage();
  }
  stop = true;
  for (auto& t : workers) t.join();
}

TEST(ModuleDir, IsTheHostFolder) {
  EXPECT_EQ(CString(zltest::ModuleDir().c_str()), GetModuleDir());
  // The executable's full path at 259 characters.
  const std::string exe = "test_core";
  std::string dir = zltest::TestRoot() + "/";
  // Pads the folder to 259 - 9 - 1 = 249 characters, so that folder, slash and "test_core" make
  // 259, the longest path that fits MAX_PATH with its closing zero.
  dir += std::string(259 - exe.size() - 1 - dir.size(), 'd');
  ::setenv("ZLFACE_MODULE_DIR", dir.c_str(), 1);
  const CString got = GetModuleDir();
  ::setenv("ZLFACE_MODULE_DIR", zltest::ModuleDir().c_str(), 1);
  EXPECT_EQ(CString(dir.c_str()), got);
}
