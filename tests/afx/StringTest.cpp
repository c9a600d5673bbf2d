// CString/CStringA members with MFC's edge semantics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "afx.h"

namespace {

class CodePageGuard {
 public:
  explicit CodePageGuard(const char* cp) {
    const char* old = std::getenv("ZLFACE_ANSI_CODEPAGE");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("ZLFACE_ANSI_CODEPAGE", cp, 1);
  }
  ~CodePageGuard() {
    if (had_) setenv("ZLFACE_ANSI_CODEPAGE", old_.c_str(), 1);
    else unsetenv("ZLFACE_ANSI_CODEPAGE");
  }

 private:
  bool had_ = false;
  std::string old_;
};

}  // namespace

TEST(CString, ExtractionClampsOutOfRangeCounts) {
  const CString s(u"abcdef");
  struct Case {
    CString got;
    const char16_t* want;
  } cases[] = {
      {s.Left(3), u"abc"},     {s.Left(-1), u""},        {s.Left(100), u"abcdef"},
      {s.Right(2), u"ef"},     {s.Right(-5), u""},       {s.Right(100), u"abcdef"},
      {s.Mid(2), u"cdef"},     {s.Mid(2, 2), u"cd"},     {s.Mid(-3, 2), u"ab"},
      {s.Mid(4, 100), u"ef"},  {s.Mid(6), u""},          {s.Mid(100, 1), u""},
      {s.Mid(1, -1), u""},     {s.Mid(3, 0x7fffffff), u"def"},
      {s.SpanIncluding(u"abx"), u"ab"}, {s.SpanExcluding(u"dz"), u"abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CString, SearchingGivesMinusOneWhenNotFound) {
  const CString s(u"a.b.c");
  EXPECT_EQ(s.Find(u'.'), 1);
  EXPECT_EQ(s.Find(u'.', 2), 3);
  EXPECT_EQ(s.Find(u'.', 4), -1);
  EXPECT_EQ(s.Find(u'.', -1), -1);
  EXPECT_EQ(s.Find(u'.', 99), -1);
  EXPECT_EQ(s.Find(u"b.c"), 2);
  EXPECT_EQ(s.Find(u"b.c", 3), -1);
  EXPECT_EQ(s.Find(u""), 0);
  EXPECT_EQ(s.Find(u"", 5), 5);
  EXPECT_EQ(s.Find(u"", 6), -1);
  EXPECT_EQ(s.ReverseFind(u'.'), 3);
  EXPECT_EQ(s.ReverseFind(u'x'), -1);
  EXPECT_EQ(s.FindOneOf(u"xc"), 4);
  EXPECT_EQ(s.FindOneOf(u"xyz"), -1);
  EXPECT_EQ(CString().Find(u'a'), -1);
}

TEST(CString, TokenizeWalksTokensAndEndsWithMinusOne) {
  struct Case {
    const char16_t* text;
    const char16_t* delims;
    std::vector<std::u16string> want;
  } cases[] = {
      {u"a,b,,c", u",", {u"a", u"b", u"c"}},
      {u",,lead;trail;;", u",;", {u"lead", u"trail"}},
      {u"one", u",", {u"one"}},
      {u",,,", u",", {}},
      {u"", u",", {}},
      {u"x y", u"", {u"x y"}},  // no delimiters: the rest, then the end
  };
  for (const Case& c : cases) {
    const CString s(c.text);
    std::vector<std::u16string> got;
    int pos = 0;
    for (int guard = 0; guard < 20; ++guard) {
      CString tok = s.Tokenize(c.delims, pos);
      if (pos == -1) break;
      got.push_back(tok.GetString());
    }
    EXPECT_EQ(got, c.want) << CW2A(c.text, CP_UTF8).c_str();
    EXPECT_EQ(pos, -1);
  }
  int bad = -3;
  EXPECT_TRUE(CString(u"abc").Tokenize(u",", bad).IsEmpty());
  EXPECT_EQ(bad, -1);
}

TEST(CString, EditingMembersReturnCountsAndLengths) {
  CString s(u"aaaa-b-aa");
  EXPECT_EQ(s.Replace(u"aa", u"x"), 3);
  EXPECT_EQ(s, u"xx-b-x");
  EXPECT_EQ(s.Replace(u"", u"y"), 0);
  EXPECT_EQ(s.Replace(u"x", u"long"), 3);
  EXPECT_EQ(s, u"longlong-b-long");
  EXPECT_EQ(s.Replace(u"-", nullptr), 2);
  EXPECT_EQ(s, u"longlongblong");
  EXPECT_EQ(s.Replace(u'o', u'0'), 3);
  EXPECT_EQ(s.Replace(u'q', u'z'), 0);
  EXPECT_EQ(s.Remove(u'l'), 3);
  EXPECT_EQ(s, u"0ng0ngb0ng");

  CString t(u"abc");
  EXPECT_EQ(t.Insert(1, u'X'), 4);
  EXPECT_EQ(t.Insert(100, u"!"), 5);
  EXPECT_EQ(t.Insert(-4, u"<"), 6);
  EXPECT_EQ(t, u"<aXbc!");
  EXPECT_EQ(t.Delete(1, 2), 4);
  EXPECT_EQ(t, u"<bc!");
  EXPECT_EQ(t.Delete(2, 100), 2);
  EXPECT_EQ(t.Delete(10, 1), 2);
  EXPECT_EQ(t.Delete(-1), 1);
  EXPECT_EQ(t, u"b");

  CString w(u" \t x y \r\n");
  EXPECT_EQ(CString(w).TrimLeft(), u"x y \r\n");
  EXPECT_EQ(CString(w).TrimRight(), u" \t x y");
  EXPECT_EQ(w.Trim(), u"x y");
  EXPECT_EQ(CString(u"--a--").Trim(u'-'), u"a");
  EXPECT_EQ(CString(u"xyaxy").TrimRight(u"yx"), u"xya");
  EXPECT_EQ(CString(u"abc").MakeReverse(), u"cba");
}

TEST(CString, CaseMappingAndComparison) {
  EXPECT_EQ(CString(u"Caf\u00e9 \u0436").MakeUpper(), u"CAF\u00c9 \u0416");
  EXPECT_EQ(CString(u"\u00c9COLE Ab").MakeLower(), u"\u00e9cole ab");
  EXPECT_EQ(CString(u"abc").Compare(u"abd"), -1);
  EXPECT_EQ(CString(u"abc").Compare(u"abc"), 0);
  EXPECT_EQ(CString(u"abc").Compare(u"ab"), 1);
  EXPECT_LT(CString(u"B").Compare(u"a"), 0);  // code-unit order
  EXPECT_GT(CString(u"\uff00").Compare(u"a"), 0);
  EXPECT_EQ(CString(u"Hello").CompareNoCase(u"hELLO"), 0);
  EXPECT_EQ(CString(u"\u00c9t\u00e9").CompareNoCase(u"\u00e9T\u00c9"), 0);
  EXPECT_LT(CString(u"apple").CompareNoCase(u"Banana"), 0);
  EXPECT_EQ(CStringA("MiXeD \xc3\xa9").MakeUpper(), "MIXED \xc3\xa9");  // bytes above ASCII stay
  EXPECT_EQ(CStringA("ABC").CompareNoCase("abc"), 0);
}

TEST(CString, GetBufferAndReleaseBuffer) {
  CString s(u"abc");
  char16_t* p = s.GetBuffer(10);
  p[3] = u'd';
  p[4] = u'\0';
  s.ReleaseBuffer();  // length from the terminator
  EXPECT_EQ(s, u"abcd");
  EXPECT_EQ(s.GetLength(), 4);

  p = s.GetBuffer(2);  // never shorter than the text
  EXPECT_EQ(std::u16string(p), u"abcd");
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, u"ab");

  p = s.GetBufferSetLength(5);
  for (int i = 0; i < 5; ++i) p[i] = static_cast<char16_t>(u'0' + i);
  s.ReleaseBuffer(100);  // clamped to the buffer
  EXPECT_EQ(s, u"01234");

  CString empty;
  p = empty.GetBuffer(MAX_PATH);
  p[0] = u'\0';
  empty.ReleaseBuffer();
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(CString, OperatorsAndAccess) {
  CString a(u"ab");
  const CString b = a + u"cd" + u'e' + CString(u"f");
  EXPECT_EQ(b, u"abcdef");
  EXPECT_EQ(u"<" + b + u">", u"<abcdef>");
  EXPECT_TRUE(a == u"ab" && u"ab" == a && a != u"abc" && a < b && b > a && a <= a && a >= a);
  EXPECT_EQ(b[0], u'a');
  EXPECT_EQ(b.GetAt(5), u'f');
  EXPECT_EQ(b.GetAt(6), u'\0');
  a.SetAt(0, u'X');
  a.SetAt(9, u'Y');
  EXPECT_EQ(a, u"Xb");
  const char16_t* raw = b;
  EXPECT_EQ(std::u16string(raw), u"abcdef");
  EXPECT_EQ(CString(u'z', 3), u"zzz");
  EXPECT_EQ(CString(u"abcdef", 3), u"abc");
  EXPECT_EQ(CString(static_cast<const char16_t*>(nullptr)), u"");
  CString c;
  c += u"x";
  c += u'y';
  c += "z";
  c.Append(u"12345", 2);
  c.AppendChar(u'!');
  EXPECT_EQ(c, u"xyz12!");
  c.Truncate(2);
  EXPECT_EQ(c, u"xy");
  c.Empty();
  EXPECT_TRUE(c.IsEmpty());
}

TEST(CString, ConversionsThroughTheAnsiCodePage) {
  {
    // Default: the ANSI code page is UTF-8.
    const CString w("caf\xc3\xa9 \xe4\xb8\xad");
    EXPECT_EQ(w, u"caf\u00e9 \u4e2d");
    const CStringA a(w);
    EXPECT_EQ(a, "caf\xc3\xa9 \xe4\xb8\xad");
    EXPECT_EQ(CStringA(u"\u00e9"), "\xc3\xa9");
  }
  {
    CodePageGuard cp("1252");
    const CString w("caf\xe9");
    EXPECT_EQ(w, u"caf\u00e9");
    EXPECT_EQ(CStringA(w), "caf\xe9");
    // A character outside the code page becomes the default character.
    EXPECT_EQ(CStringA(u"a\u4e2db"), "a?b");
    CString assigned;
    assigned = "\x80";  // the euro sign in 1252
    EXPECT_EQ(assigned, u"\u20ac");
  }
  // Explicit code pages with the ATL-style helpers.
  EXPECT_STREQ(CW2A(u"\u00e9", CP_UTF8).c_str(), "\xc3\xa9");
  EXPECT_EQ(std::u16string(CA2W("\xc3\xa9", CP_UTF8).c_str()), u"\u00e9");
}

TEST(CString, NullPointersGiveEmptyStrings) {
  CString a = nullptr;
  EXPECT_TRUE(a.IsEmpty());
  a = u"x";
  a = nullptr;
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_TRUE(CStringA(static_cast<const char16_t*>(nullptr)).IsEmpty());
  EXPECT_EQ(CString(u"a").Compare(nullptr), 1);
  EXPECT_EQ(CString().Compare(nullptr), 0);
  CString b(u"abc");
  b += static_cast<const char16_t*>(nullptr);
  EXPECT_EQ(b.Insert(1, static_cast<const char16_t*>(nullptr)), 3);
  EXPECT_EQ(b.Find(static_cast<const char16_t*>(nullptr)), -1);
  EXPECT_EQ(b.Replace(nullptr, u"x"), 0);
  EXPECT_EQ(b, u"abc");
}
