// CTextFileRead: encoding by signature and line splitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEnv.h"
#include "TextFileRead.h"

namespace {

std::vector<std::u16string> ReadAll(CTextFileRead& f) {
  std::vector<std::u16string> lines;
  CString line;
  while (f.ReadLine(line)) lines.emplace_back(line.GetString(), static_cast<size_t>(line.GetLength()));
  return lines;
}

std::string Utf16(const std::u16string& s, bool bigEndian) {
  std::string out;
  for (char16_t c : s) {
    char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    if (bigEndian) { out += hi; out += lo; } else { out += lo; out += hi; }
  }
  return out;
}

struct Case {
  const char* name;
  std::string bytes;
  CTextFileBase::TEXTENCODING encoding;
  std::vector<std::u16string> lines;
};

TEST(TextFileRead, DetectsEncodingAndSplitsLines) {
  const std::vector<Case> cases = {
      {"utf16le", "\xFF\xFE" + Utf16(u"Name,Gr\u00fcn\r\nZ\u00e9\u4e2d\r\n", false), CTextFileBase::UNI16_LE,
       {u"Name,Gr\u00fcn", u"Z\u00e9\u4e2d"}},
      {"utf16be", "\xFE\xFF" + Utf16(u"a\nb\rc", true), CTextFileBase::UNI16_BE, {u"a", u"b", u"c"}},
      {"utf8 bom", "\xEF\xBB\xBF" "Gr\xC3\xBCn\r\n\r\nx", CTextFileBase::UTF_8, {u"Gr\u00fcn", u"", u"x"}},
      // Without a signature the bytes are ANSI (the default ANSI code page here is UTF-8).
      {"ansi", "plain\nGr\xC3\xBCn\n", CTextFileBase::ASCII, {u"plain", u"Gr\u00fcn"}},
      {"empty", "", CTextFileBase::ASCII, {}},
      {"only bom", "\xFF\xFE", CTextFileBase::UNI16_LE, {}},
      // A lone trailing byte of UTF-16 text is dropped, not read past.
      {"odd utf16", "\xFF\xFE" + Utf16(u"ab", false) + "\x41", CTextFileBase::UNI16_LE, {u"ab"}},
      {"crlf split", "a\r", CTextFileBase::ASCII, {u"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = zltest::TempDir() + "/t.txt";
    zltest::WriteFile(path, c.bytes);
    CString wide(path.c_str());
    CTextFileRead f(wide.GetString());
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(f.GetEncoding(), c.encoding);
    EXPECT_EQ(ReadAll(f), c.lines);
    EXPECT_TRUE(f.Eof());
  }
}

TEST(TextFileRead, MissingFileReadsAsEmpty) {
  CTextFileRead f(u"/nonexistent/zl/none.txt");
  EXPECT_FALSE(f.IsOpen());
  CString line(u"x");
  EXPECT_FALSE(f.ReadLine(line));
  EXPECT_TRUE(line.IsEmpty());
  EXPECT_TRUE(f.Eof());
}

TEST(TextFileRead, ReadJoinsTheRest) {
  std::string path = zltest::TempDir() + "/r.txt";
  zltest::WriteFile(path, "one\r\ntwo\nthree");
  CString wide(path.c_str());
  CTextFileRead f(wide.GetString());
  CString first;
  ASSERT_TRUE(f.ReadLine(first));
  CString rest;
  EXPECT_TRUE(f.Read(rest, u"|"));
  EXPECT_EQ(rest, CString(u"two|three"));
}

}  // namespace

namespace {

// Without a signature the text is in the ANSI code page of the setting.
TEST(TextFileRead, AnsiFollowsTheCodePageSetting) {
  ::setenv("ZLFACE_ANSI_CODEPAGE", "1252", 1);
  std::string path = zltest::TempDir() + "/ansi.txt";
  zltest::WriteFile(path, "Gr\xFCn\r\nK\xF6ln");
  CString wide(path.c_str());
  CTextFileRead f(wide.GetString());
  EXPECT_EQ(f.GetCodePage(), static_cast<UINT>(CP_ACP));
  std::vector<std::u16string> lines = ReadAll(f);
  ::unsetenv("ZLFACE_ANSI_CODEPAGE");
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"Gr\u00fcn", u"K\u00f6ln"}));

  // A code page set on the reader wins.
  zltest::WriteFile(path, "\xC4\xE3");
  CTextFileRead g(wide.GetString());
  g.SetCodePage(936);
  EXPECT_EQ(ReadAll(g), (std::vector<std::u16string>{u"\u4f60"}));
}

}  // namespace
