// Code-page conversions and the system language.
#include <gtest/gtest.h>

#include <string>

#include "WinInternal.h"
#include "windows.h"

namespace {

// Checks conversions between UTF-16 and byte code pages, and how the system language is derived
// from the environment. ToMb and ToWide run the usual two calls, one for the size and one for the
// data, so the tests can compare whole strings. EnvGuard sets a variable for its scope and then
// unsets it, without putting an earlier value back. The code page and language are expected to
// follow changes to the environment made while the process runs, so a guard must be in place
// before the call it affects.
struct EnvGuard {
  std::string name;
  EnvGuard(const char* n, const char* v) : name(n) { ::setenv(n, v, 1); }
  ~EnvGuard() { ::unsetenv(name.c_str()); }
};

// The length passed excludes the terminator, so the result has none either. A size of 0, from
// empty input or a failed call, skips the second call and gives an empty string; callers cannot
// tell these apart without the last error.
std::string ToMb(UINT cp, const std::u16string& w, BOOL* usedDefault = nullptr) {
  int n = WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, usedDefault);
  std::string out(static_cast<size_t>(n), '\0');
  if (n) WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, usedDefault);
  return out;
}

std::u16string ToWide(UINT cp, const std::string& s, DWORD flags = 0) {
  int n = MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n), u'\0');
  if (n) MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

}  // namespace

TEST(CodePage, Utf8RoundTrips) {
  // The rows cover one to four bytes per character. The last is a surrogate pair: two UTF-16 units
  // that must become one four-byte sequence, not two of three bytes.
  struct Case { std::u16string w; std::string u8; } cases[] = {
      {u"plain", "plain"},
      {u"caf\u00e9", "caf\xC3\xA9"},
      {u"\u4e2d\u6587", "\xE4\xB8\xAD\xE6\x96\x87"},
      {u"\u05e9\u05dc\u05d5\u05dd", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToMb(CP_UTF8, c.w), c.u8);
    EXPECT_EQ(ToWide(CP_UTF8, c.u8), c.w);
    EXPECT_EQ(ToMb(CP_ACP, c.w), c.u8);  // ANSI is UTF-8 by default
    EXPECT_EQ(ToWide(CP_THREAD_ACP, c.u8), c.w);
  }
}

TEST(CodePage, LengthRules) {
  // -1 counts the terminator; size 0 asks for the size; a short buffer fails.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0), 4);
  // Exactly enough for "abc" and its terminator, so a size of 4 succeeds and 3 fails below.
  char16_t w[4];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, w, 4), 4);
  EXPECT_EQ(std::u16string(w), u"abc");
  // Cleared so that the code checked below must come from the failing call.
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, w, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Two bytes for the letter and one for the terminator, which is why the two-byte buffer below is
  // too short.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9", -1, nullptr, 0, nullptr, nullptr), 3);
  char b[2];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9", -1, b, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // A source length of 0 is an error, unlike a destination size of 0, which asks for the size.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 0, w, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  BOOL used = FALSE;
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", -1, b, 2, nullptr, &used), 0);  // not allowed for UTF-8
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", -1, w, 4), 0);
}

TEST(CodePage, InvalidInput) {
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(ToWide(CP_UTF8, "a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(ToWide(CP_UTF8, "\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong
  // The flag turns replacement into failure, and does so already in the size query.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  // A lone surrogate cannot be written as an escape in a literal, so it is appended as a number.
  // It must come out as U+FFFD, the bytes EF BF BD.
  std::u16string lone = u"x";
  lone.push_back(static_cast<char16_t>(0xD800));
  EXPECT_EQ(ToMb(CP_UTF8, lone), "x\xEF\xBF\xBD");
}

TEST(CodePage, SetAnsiCodePages) {
  EnvGuard g("ZLFACE_ANSI_CODEPAGE", "1252");
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(ToMb(CP_ACP, u"Z\u00fcrich \u20ac"), "Z\xFCrich \x80");
  EXPECT_EQ(ToWide(CP_ACP, "Z\xFCrich \x80"), u"Z\u00fcrich \u20ac");
  BOOL used = FALSE;
  EXPECT_EQ(ToMb(CP_THREAD_ACP, u"a\u4e2db\U0001F600c", &used), "a?b?c");  // a pair is one character
  EXPECT_TRUE(used);
  // Preset to TRUE to prove that a lossless conversion writes FALSE and does not leave the flag as
  // it was.
  used = TRUE;
  ToMb(CP_ACP, u"abc", &used);
  EXPECT_FALSE(used);
  char out[8];
  // The caller's "*" replaces the default "?"; with the terminator that makes 2 bytes.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4e2d", -1, out, 8, "*", nullptr), 2);
  EXPECT_STREQ(out, "*");
  EXPECT_EQ(ToWide(1252, "\x81"), u"\u0081");  // an undefined byte keeps its value

  ::setenv("ZLFACE_ANSI_CODEPAGE", "936", 1);
  // Two bytes stand for one character here, so byte and character counts differ.
  EXPECT_EQ(ToMb(CP_ACP, u"\u4e2d\u6587"), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(ToWide(CP_ACP, "\xD6\xD0\xCE\xC4"), u"\u4e2d\u6587");
  EXPECT_EQ(zlwin::WideToAnsi(u"\u4e2d"), "\xD6\xD0");
}

TEST(Language, FromLocaleAndOverride) {
  struct Case { const char* lang; LANGID want; } cases[] = {
      {"en_US.UTF-8", 0x0409}, {"zh_CN.UTF-8", 0x0804}, {"zh_TW", 0x0404}, {"ar_EG.UTF-8", 0x0401},
      {"he_IL", 0x040D},       {"ru_RU", 0x0419},       {"de_DE@euro", 0x0407}, {"pt_BR", 0x0416},
      {"es_ES", 0x0C0A},       {"C", 0x0409},
  };
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  // LC_ALL and LC_MESSAGES outrank LANG, so they had to go first. The rows show that an encoding
  // or "@" suffix is ignored and that "C" gives US English.
  for (const Case& c : cases) {
    EnvGuard g("LANG", c.lang);
    EXPECT_EQ(GetSystemDefaultLangID(), c.want) << c.lang;
  }
  EnvGuard lang("LANG", "fr_FR.UTF-8");
  EXPECT_EQ(PRIMARYLANGID(GetSystemDefaultLangID()), LANG_FRENCH);
  EnvGuard hex("ZLFACE_LANGID", "0x0804");
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0804);
  // The sublanguage sits above the low ten bits: 0x0804 >> 10 is 2. The user language obeys the
  // override too.
  EXPECT_EQ(SUBLANGID(GetUserDefaultLangID()), SUBLANG_CHINESE_SIMPLIFIED);
  ::setenv("ZLFACE_LANGID", "1037", 1);
  // Decimal is accepted as well as hex: 1037 is 0x040D, sublanguage 1 over primary language 0x0D.
  EXPECT_EQ(GetSystemDefaultLangID(), MAKELANGID(LANG_HEBREW, SUBLANG_DEFAULT));
}
