// The Windows printf rules of the one formatter: CString::Format, CStringA::Format
// and the wide printf family.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "afx.h"

namespace {

std::string Narrow(const CString& s) {
  std::string r;
  for (int i = 0; i < s.GetLength(); ++i) {
    const char16_t c = s[i];
    r.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return r;
}

template <class... A>
CString W(const char16_t* fmt, const A&... a) {
  CString s;
  s.Format(fmt, a...);
  return s;
}

template <class... A>
std::string C(const char* fmt, const A&... a) {
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, a...);
  return buf;
}

struct Row {
  const char* fmt;
  std::string got;
  std::string want;
};

// The same format through CString::Format and the C library.
#define ROW(f, ...) Row{f, Narrow(W(u"" f, __VA_ARGS__)), C(f, __VA_ARGS__)}

class EnvGuard {
 public:
  EnvGuard(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value, 1);
  }
  ~EnvGuard() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

}  // namespace

TEST(Format, NumericConversionsMatchTheCLibrary) {
  const std::vector<Row> rows = {
      ROW("%d", 42),
      ROW("%d", -2147483647 - 1),
      ROW("%i|%5d|%-5d|%05d", 7, -12, 34, -56),
      ROW("%+d % d %+d", 5, 5, -5),
      ROW("%.3d|%.0d|%8.4d", 7, 0, -3),
      ROW("%u", 4294967295u),
      ROW("%x %X %#x %#X %#o %o", 0xbeefu, 0xbeefu, 255u, 255u, 8u, 8u),
      ROW("%08x|%-8X|", 0x1au, 0x1au),
      ROW("%hd %hu %hhd %hhu", 70000, 70000, 300, 300),
      ROW("%lld %llu", -9000000000000000000LL, 18000000000000000000ULL),
      ROW("%llx %llX", 0x123456789abcdefULL, 0xfedcba9876543210ULL),
      ROW("%f %e %E %g %G", 3.14159, 31415.9, 0.000314159, 1e-10, 12345678.0),
      ROW("%.2f|%10.3f|%-10.1f|%+.0f|%010.2f", 2.675, -1.5, 9.99, 2.5, -3.25),
      ROW("%#.0f %#g %g", 3.0, 2.0, 100000.0),
      ROW("%.10e %.0e", 1.0 / 3.0, 12345.0),
      ROW("%*d|%-*d|%.*f", 6, 42, 6, 42, 2, 1.005),
      ROW("%*d|", -6, 42),
      ROW("%.*d|", -1, 42),
      ROW("%%|%c|", 'x'),
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << "format " << r.fmt;
}

TEST(Format, WindowsLengthsAndPointers) {
  const INT64 big = -1234567890123456789LL;
  const UINT64 ubig = 0xFEDCBA9876543210ULL;
  const LONG minusOne = -1;
  const DWORD allOnes = 0xFFFFFFFFu;
  const size_t sz = 123456789012ULL;
  struct Case {
    CString got;
    const char16_t* want;
  } cases[] = {
      {W(u"%I64d", big), u"-1234567890123456789"},
      {W(u"%I64u|%I64x|%I64X", ubig, ubig, ubig), u"18364758544493064720|fedcba9876543210|FEDCBA9876543210"},
      {W(u"%lld|%llu", big, ubig), u"-1234567890123456789|18364758544493064720"},
      {W(u"%020I64d", big), u"-1234567890123456789"},
      {W(u"%25I64d|", big), u"     -1234567890123456789|"},
      {W(u"%I32d %I32u", -5, 5u), u"-5 5"},
      {W(u"%Iu %zu %Id", sz, sz, static_cast<INT_PTR>(-sz)), u"123456789012 123456789012 -123456789012"},
      // l is 32 bits, as LONG and DWORD are.
      {W(u"%ld %lu %lx", minusOne, allOnes, allOnes), u"-1 4294967295 ffffffff"},
      {W(u"%p", reinterpret_cast<void*>(0xABCDEF12)), u"00000000ABCDEF12"},
      {W(u"[%20p]", reinterpret_cast<void*>(0x1)), u"[    0000000000000001]"},
      {W(u"%p", static_cast<void*>(nullptr)), u"0000000000000000"},
      {W(W(u"%%0%dlld", 5), 42LL), u"00042"},  // a format built by a format
      {W(u"%.2X%.2X", static_cast<BYTE>(0x0A), static_cast<BYTE>(0xFF)), u"0AFF"},
      {W(u"100%%"), u"100%"},
      {W(u"50%"), u"50"},
      {W(u"%y and %k"), u"%y and %k"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, WideFunctionStringAndCharRules) {
  const char16_t* wide = u"\u00e9t\u00e9 \u4e2d\u6587";
  const char* narrow = "plain";
  const char16_t* nullWide = nullptr;
  const char* nullNarrow = nullptr;
  struct Case {
    CString got;
    const char16_t* want;
  } cases[] = {
      {W(u"%s", wide), u"\u00e9t\u00e9 \u4e2d\u6587"},
      {W(u"%ls|%ws", wide, wide), u"\u00e9t\u00e9 \u4e2d\u6587|\u00e9t\u00e9 \u4e2d\u6587"},
      {W(u"%S|%hs", narrow, narrow), u"plain|plain"},
      {W(u"%s|%S", nullWide, nullNarrow), u"(null)|(null)"},
      {W(u"%c%c%C%hc%lc", u'\u00e9', u'a', 'b', 'c', u'\u4e2d'), u"\u00e9abc\u4e2d"},
      {W(u"[%5s][%-5s][%.2s][%5.1s]", u"ab", u"ab", u"abcdef", u"xyz"), u"[   ab][ab   ][ab][    x]"},
      {W(u"[%05s][%3c][%-3c]", u"ab", u'x', u'y'), u"[000ab][  x][y  ]"},
      {W(u"[%.*s][%.*s]", 3, u"abcdef", -1, u"abc"), u"[abc][abc]"},
      {W(u"[%.3S]", "abcdef"), u"[abc]"},
      {W(u"%s=%d", CString(u"key"), 5), u"key=5"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);

  // A precision stops reading at its count: the text need not be terminated.
  const char16_t unterminated[3] = {u'x', u'y', u'z'};
  EXPECT_EQ(W(u"%.3s", static_cast<const char16_t*>(unterminated)), u"xyz");
  // %c with 0 writes a NUL character, as on Windows.
  EXPECT_EQ(W(u"a%cb", u'\0').GetLength(), 3);
}

TEST(Format, PercentNIsRefused) {
  int n = 7;
  EXPECT_EQ(W(u"ab%ncd%d", &n, 9), u"abcd9");
  EXPECT_EQ(n, 7);
}

TEST(Format, CStringArgumentsPassTheirBuffers) {
  const CString a(u"left");
  const CStringA b("right");
  CString out;
  out.Format(u"%s-%S-%s", a, b, CString(u"temp"));
  EXPECT_EQ(out, u"left-right-temp");
  out.AppendFormat(u"+%d%s", 3, a);
  EXPECT_EQ(out, u"left-right-temp+3left");
  // The string itself as an argument.
  CString self(u"abcdefghijklmnopqrstuvwxyz");
  self.Format(u"[%s]", self);
  EXPECT_EQ(self, u"[abcdefghijklmnopqrstuvwxyz]");
  self.AppendFormat(u"%s%s", self, self);
  EXPECT_EQ(self.GetLength(), 3 * 28);
  char16_t buf[32];
  swprintf_s(buf, u"<%s>", a);
  EXPECT_EQ(CString(buf), u"<left>");
}

TEST(Format, NarrowFunctionRules) {
  CStringA s;
  s.Format("%s|%hs|%S|%ls|%c|%C|%d|%I64d", "n", "h", u"w\u00e9", u"l", 'c', u'C', 12, -5LL);
  EXPECT_EQ(s, "n|h|w\xc3\xa9|l|c|C|12|-5");
  s.Format("%.3S|", u"\u00e9\u00e9");  // 3 bytes of UTF-8: one whole character only
  EXPECT_EQ(s, "\xc3\xa9|");
  s.Format("%s", static_cast<const char*>(nullptr));
  EXPECT_EQ(s, "(null)");
}

TEST(Format, NarrowArgumentsGoThroughTheAnsiCodePage) {
  {
    // Default ANSI code page: UTF-8.
    EXPECT_EQ(W(u"%S", "\xe4\xb8\xad"), u"\u4e2d");
    CStringA a;
    a.Format("%S", u"\u4e2d");
    EXPECT_EQ(a, "\xe4\xb8\xad");
  }
  {
    EnvGuard cp("ZLFACE_ANSI_CODEPAGE", "1252");
    EXPECT_EQ(W(u"%S|%hC", "caf\xe9", '\xe9'), u"caf\u00e9|\u00e9");
    CStringA a;
    a.Format("%S", u"caf\u00e9");
    EXPECT_EQ(a, "caf\xe9");
  }
}

TEST(Format, FormatVAndAppendFormatV) {
  struct Helper {
    static CString Make(const char16_t* fmt, ...) {
      va_list ap;
      va_start(ap, fmt);
      CString s(u"pre:");
      s.AppendFormatV(fmt, ap);
      va_end(ap);
      return s;
    }
    static CString Replace(const char16_t* fmt, ...) {
      va_list ap;
      va_start(ap, fmt);
      CString s(u"gone");
      s.FormatV(fmt, ap);
      va_end(ap);
      return s;
    }
  };
  EXPECT_EQ(Helper::Make(u"%d/%s", 4, u"x"), u"pre:4/x");
  EXPECT_EQ(Helper::Replace(u"%I64d", 1LL << 40), u"1099511627776");
}

namespace {
int CallVsn(char16_t* buf, size_t count, const char16_t* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int r = _vsnwprintf(buf, count, fmt, ap);
  va_end(ap);
  return r;
}
int CallVsc(const char16_t* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int r = _vscwprintf(fmt, ap);
  va_end(ap);
  return r;
}
}  // namespace

TEST(Format, BufferFunctionsReportOverflowTheWindowsWay) {
  char16_t buf[8];
  auto fill = [&] { for (auto& c : buf) c = u'#'; };

  fill();
  EXPECT_EQ(swprintf(buf, 8, u"%d", 1234), 4);
  EXPECT_EQ(CString(buf), u"1234");
  fill();
  EXPECT_EQ(swprintf(buf, u"%s", u"0123456789"), -1);  // cut and terminated
  EXPECT_EQ(CString(buf), u"0123456");

  fill();
  EXPECT_EQ(swprintf_s(buf, u"%s", u"0123456789"), -1);  // emptied
  EXPECT_EQ(buf[0], u'\0');
  fill();
  EXPECT_EQ(_stprintf_s(buf, 8, u"%s", u"1234567"), 7);
  EXPECT_EQ(CString(buf), u"1234567");

  fill();
  EXPECT_EQ(_snwprintf(buf, 4, u"%s", u"abcd"), 4);  // exact fit: no terminator
  EXPECT_EQ(buf[4], u'#');
  fill();
  EXPECT_EQ(_snwprintf(buf, 4, u"%s", u"abcdef"), -1);
  EXPECT_EQ(buf[3], u'd');
  EXPECT_EQ(buf[4], u'#');
  EXPECT_EQ(_snwprintf(nullptr, 0, u"%d", 123456), 6);
  fill();
  EXPECT_EQ(CallVsn(buf, 8, u"%x", 255u), 2);
  EXPECT_EQ(CString(buf), u"ff");

  fill();
  EXPECT_EQ(_snwprintf_s(buf, _TRUNCATE, u"%s", u"0123456789"), -1);
  EXPECT_EQ(CString(buf), u"0123456");
  fill();
  EXPECT_EQ(_snwprintf_s(buf, 8, 3, u"%s", u"abcdef"), -1);  // count cuts, always terminated
  EXPECT_EQ(CString(buf), u"abc");
  fill();
  EXPECT_EQ(_snwprintf_s(buf, 8, 20, u"%s", u"0123456789"), -1);  // does not fit the buffer
  EXPECT_EQ(buf[0], u'\0');

  EXPECT_EQ(_scwprintf(u"%s-%05d", u"abc", 7), 9);
  EXPECT_EQ(CallVsc(u"%I64d", -1LL), 2);

  fill();
  EXPECT_EQ(_stprintf(buf, u"%d", 99), 2);
  char16_t big[1500];
  CString longText(u'x', 1400);
  EXPECT_EQ(wsprintfW(big, u"%s", longText), 1023);  // wsprintf stops at 1024 characters
  EXPECT_EQ(CString(big).GetLength(), 1023);
}

TEST(Format, TraceGoesToTheDebuggerOutput) {
  EnvGuard trace("ZLFACE_TRACE", "1");
  testing::internal::CaptureStderr();
  TRACE(u"wide %s=%d\n", CString(u"x"), 5);
  TRACE("narrow %s %S\n", "a", u"b");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("wide x=5\n"), std::string::npos);
  EXPECT_NE(err.find("narrow a b\n"), std::string::npos);
}

TEST(Format, NarrowBufferFunctionsUseTheWindowsRules) {
  char buf[8];
  EXPECT_EQ(sprintf_s(buf, "%I64d", static_cast<long long>(-5)), 2);
  EXPECT_STREQ(buf, "-5");
  EXPECT_EQ(sprintf_s(buf, "%s", "too long text"), -1);  // emptied
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(_snprintf(buf, sizeof buf, "%d", 1234567890), -1);  // cut, still terminated
  EXPECT_STREQ(buf, "1234567");
  EXPECT_EQ(_snprintf_s(buf, _TRUNCATE, "%s", "0123456789"), -1);
  EXPECT_STREQ(buf, "0123456");
  EXPECT_EQ(_snprintf_s(buf, sizeof buf, 3, "%s", "abcdef"), -1);
  EXPECT_STREQ(buf, "abc");

  char big[64];
  // %ld is 32-bit and %S takes a wide string, as on Windows.
  EXPECT_EQ(sprintf_s(big, "%I64u|%05d|%-3s|%ld|%S", static_cast<unsigned long long>(1) << 40, 42,
                      "x", static_cast<LONG>(-7), u"w"),
            28);
  EXPECT_STREQ(big, "1099511627776|00042|x  |-7|w");
  CStringA a("abc");
  EXPECT_EQ(sprintf_s(big, sizeof big, "[%s]", a), 5);
  EXPECT_STREQ(big, "[abc]");
}
