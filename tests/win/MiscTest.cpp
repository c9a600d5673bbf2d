// Strings of the CRT, rand, MulDiv, time, GUIDs, memory blocks and adapters.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "WinInternal.h"
#include "windows.h"

// Checks separate groups of Windows and CRT calls: wide and narrow strings, random numbers,
// arithmetic, time, GUIDs, memory blocks, network adapters and debug output. The tests share no
// fixture, and most compare results with fixed tables or convert a value and back. Where global
// state matters, the test sets it first: the random sequence depends on the seed, and debug output
// on an environment variable. In the string calls the buffer size includes the terminator, and an
// overflow either empties the buffer or truncates it, depending on the call.
TEST(WideStrings, CrtCalls) {
  char16_t buf[16];
  EXPECT_EQ(wcslen(u"abc"), 3u);
  EXPECT_EQ(wcscpy_s(buf, u"hello"), 0);
  EXPECT_EQ(wcscat_s(buf, u" you"), 0);
  EXPECT_EQ(std::u16string(buf), u"hello you");
  EXPECT_EQ(wcscat_s(buf, u" and a long tail"), ERANGE);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(wcsncpy_s(buf, u"0123456789abcdefXYZ", _TRUNCATE), STRUNCATE);
  EXPECT_EQ(std::u16string(buf), u"0123456789abcde");
  EXPECT_EQ(_wcsicmp(u"\u00c9cole", u"\u00e9COLE"), 0);
  EXPECT_LT(_wcsicmp(u"abc", u"ABD"), 0);
  EXPECT_EQ(_wcsnicmp(u"0.0.0.0x", u"0.0.0.0y", 7), 0);
  EXPECT_LT(wcscmp(u"a", u"b"), 0);
  const char16_t* path = u"C:\\dir\\file.jpg";
  EXPECT_EQ(std::u16string(wcsrchr(path, u'\\')), u"\\file.jpg");
  EXPECT_EQ(std::u16string(wcschr(path, u'.')), u".jpg");
  EXPECT_EQ(std::u16string(wcsstr(path, u"dir")), u"dir\\file.jpg");
  EXPECT_EQ(wcsstr(path, u"zzz"), nullptr);
  char16_t up[] = u"Stra\u00dfe gr\u00fcn";
  EXPECT_EQ(std::u16string(_wcsupr(up)), u"STRA\u00dfE GR\u00dcN");
  char16_t tok[] = u"a, b,,c";
  char16_t* ctx = nullptr;
  std::u16string seen;
  for (char16_t* t = wcstok_s(tok, u", ", &ctx); t; t = wcstok_s(nullptr, u", ", &ctx)) seen += std::u16string(t) + u"|";
  EXPECT_EQ(seen, u"a|b|c|");
}

TEST(WideStrings, Numbers) {
  // Leading blanks are skipped, reading stops at the first non-digit, text without digits gives 0,
  // and a value too large is held at the 32-bit maximum.
  struct Case { const char16_t* s; int64_t want; } cases[] = {
      {u"42", 42}, {u"  -17x", -17}, {u"+8", 8}, {u"abc", 0}, {u"", 0}, {u"99999999999", INT32_MAX}};
  for (const Case& c : cases) EXPECT_EQ(_wtoi(c.s), c.want);
  EXPECT_EQ(_wtoi64(u"-9000000000"), -9000000000LL);
  char16_t* end = nullptr;
  // Base 16 accepts the "0x" prefix: 1 * 16 + 15 = 31. The end pointer stops on the first
  // character not used.
  EXPECT_EQ(wcstol(u"0x1Fz", &end, 16), 31);
  EXPECT_EQ(*end, u'z');
  EXPECT_EQ(wcstoul(u"ff", nullptr, 16), 255u);
  EXPECT_DOUBLE_EQ(_wtof(u"2.5"), 2.5);
  char16_t buf[40];
  EXPECT_EQ(std::u16string(_itow(-123, buf, 10)), u"-123");
  EXPECT_EQ(std::u16string(_itow(255, buf, 16)), u"ff");
  // The smallest value has no positive counterpart in 64 bits, so a conversion that simply negates
  // its input would break here.
  EXPECT_EQ(std::u16string(_i64tow(INT64_MIN, buf, 10)), u"-9223372036854775808");
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(lstrcmpiW(u"Orvanel", u"ORVANEL"), 0);
  char16_t small[4];
  // The count includes the terminator, so 4 leaves room for three letters.
  EXPECT_EQ(std::u16string(lstrcpynW(small, u"abcdef", 4)), u"abc");
}

TEST(NarrowStrings, SecureCopies) {
  char buf[8];
  EXPECT_EQ(strcpy_s(buf, "1234567"), 0);
  // Eight characters need nine bytes. The copy fails and leaves an empty string, not a partial
  // one.
  EXPECT_EQ(strcpy_s(buf, "12345678"), ERANGE);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(_stricmp("ABC", "abc"), 0);
}

TEST(Rand, WindowsRangeAndSequence) {
  // Seeding must come first, since the two values below are the start of that seed's sequence.
  srand(1);
  EXPECT_EQ(rand(), 41);  // the Windows CRT's first value for seed 1
  EXPECT_EQ(rand(), 18467);
  EXPECT_EQ(RAND_MAX, 32767);
  for (int i = 0; i < 10000; ++i) {
    int r = rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
  }
}

TEST(Arithmetic, MulDivTable) {
  // Halves round away from zero: 10 * 3 / 4 is 7.5 and gives 8, and the negative row gives -8. The
  // product needs 64 bits, as 0x7fffffff * 2 / 2 must return its first operand. A result beyond 32
  // bits or a zero divisor gives -1.
  struct Case { int a, b, c, want; } cases[] = {
      {10, 3, 4, 8},         {-10, 3, 4, -8},      {7, 1, 2, 4},      {-7, 1, 2, -4}, {12, 96, 72, 16},
      {0x7fffffff, 2, 2, 0x7fffffff}, {0x7fffffff, 2, 1, -1}, {5, 5, 0, -1}, {-9, 96, 72, -12},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Time, LocalSystemAndTicks) {
  SYSTEMTIME st{}, lt{};
  GetSystemTime(&st);
  GetLocalTime(&lt);
  EXPECT_GE(st.wYear, 2024);
  EXPECT_LE(st.wDayOfWeek, 6);
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  SYSTEMTIME back{};
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(back.wYear, st.wYear);
  EXPECT_EQ(back.wSecond, st.wSecond);
  // A FILETIME holds no weekday, so this value has to be worked out again from the date.
  EXPECT_EQ(back.wDayOfWeek, st.wDayOfWeek);
  SYSTEMTIME bad = st;
  // 30 February exists in no year, so the conversion must reject it and not roll over into March.
  bad.wMonth = 2;
  bad.wDay = 30;
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
  DWORD t0 = GetTickCount();
  Sleep(20);
  // Example: from 0xFFFFFFF6 to 0x0000000A the difference is 20. The limit of 15 leaves slack for
  // a coarse timer.
  EXPECT_GE(static_cast<DWORD>(GetTickCount() - t0), 15u);  // unsigned difference survives the wrap
  EXPECT_EQ(GetTickCount(), static_cast<DWORD>(GetTickCount64() & 0xFFFFFFFF));
}

TEST(Guid, FormatAndUniqueness) {
  std::set<std::u16string> seen;
  for (int i = 0; i < 1000; ++i) {
    GUID g;
    ASSERT_EQ(CoCreateGuid(&g), S_OK);
    RPC_WSTR s = nullptr;
    ASSERT_EQ(UuidToStringW(&g, &s), RPC_S_OK);
    // Copied before the RPC string is released; freeing it also sets the pointer to null.
    std::u16string text(s);
    ASSERT_EQ(RpcStringFreeW(&s), RPC_S_OK);
    EXPECT_EQ(s, nullptr);
    ASSERT_EQ(text.size(), 36u);
    for (size_t k = 0; k < text.size(); ++k) {
      // The groups have 8, 4, 4, 4 and 12 digits, which puts hyphens at 8, 13, 18 and 23. This
      // form is lower case, while StringFromGUID2 below writes upper case.
      if (k == 8 || k == 13 || k == 18 || k == 23) ASSERT_EQ(text[k], u'-');
      else ASSERT_TRUE((text[k] >= u'0' && text[k] <= u'9') || (text[k] >= u'a' && text[k] <= u'f')) << zlwin::ToUtf8(text);
    }
    EXPECT_EQ(text[14], u'4');  // random version
    GUID parsed;
    ASSERT_EQ(UuidFromStringW(text.data(), &parsed), RPC_S_OK);
    EXPECT_EQ(parsed, g);
    seen.insert(text);
  }
  // The set drops duplicates, so a repeated GUID would lower the count.
  EXPECT_EQ(seen.size(), 1000u);
  GUID g{0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
  char16_t buf[39];
  // 36 characters, two braces and the terminator make 39.
  EXPECT_EQ(StringFromGUID2(g, buf, 39), 39);
  EXPECT_EQ(std::u16string(buf), u"{12345678-9ABC-DEF0-0102-030405060708}");
}

TEST(Memory, GlobalBlocks) {
  // GHND asks for a movable block filled with zeros, so it must be locked to get a pointer and
  // unlocked before it is freed.
  HGLOBAL h = GlobalAlloc(GHND, 10);
  ASSERT_NE(h, nullptr);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(GlobalSize(h), 10u);
  GlobalUnlock(h);
  // The result is reversed from most calls: null means freed, and the handle comes back on
  // failure.
  EXPECT_EQ(GlobalFree(h), nullptr);
  int local = 0;
  EXPECT_EQ(GlobalLock(&local), nullptr);  // not a block: refused, not a crash
  EXPECT_EQ(GlobalFree(&local), &local);
  EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST(Adapters, ChainMatchesTheSizeProtocol) {
  IP_ADAPTER_INFO one;
  // In and out value in bytes: the room offered, then the room needed. One entry is tried first.
  ULONG size = sizeof one;
  ULONG rc = GetAdaptersInfo(&one, &size);
  if (rc == ERROR_NO_DATA) GTEST_SKIP() << "no IPv4 interface is up";
  std::vector<unsigned char> buf;
  if (rc == ERROR_BUFFER_OVERFLOW) {
    EXPECT_GT(size, sizeof one);
    buf.resize(size);
    rc = GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buf.data()), &size);
  } else {
    // Copies the single entry so that both branches end with the list in buf and share the walk
    // below.
    buf.assign(reinterpret_cast<unsigned char*>(&one), reinterpret_cast<unsigned char*>(&one) + sizeof one);
  }
  ASSERT_EQ(rc, static_cast<ULONG>(ERROR_SUCCESS));
  bool loopback = false;
  // The links may point into buf, so it must not be resized during the walk.
  for (auto* a = reinterpret_cast<PIP_ADAPTER_INFO>(buf.data()); a; a = a->Next) {
    EXPECT_GT(std::strlen(a->Description), 0u);
    // The first address is embedded in the adapter entry; further ones hang off its Next link.
    for (PIP_ADDR_STRING ip = &a->IpAddressList; ip; ip = ip->Next) {
      EXPECT_NE(std::string(ip->IpAddress.String).find('.'), std::string::npos);
      if (std::string(ip->IpAddress.String) == "127.0.0.1") loopback = true;
    }
  }
  EXPECT_TRUE(loopback);
  ULONG zero = 0;
  // A null buffer with size 0 is a pure size query.
  EXPECT_EQ(GetAdaptersInfo(nullptr, &zero), static_cast<ULONG>(ERROR_BUFFER_OVERFLOW));
  EXPECT_GT(zero, 0u);
}

TEST(Debug, OutputGoesToStderrOnlyWhenTracing) {
  ::unsetenv("ZLFACE_TRACE");
  // Reading the captured text also ends the capture, so it has to be started again for the second
  // half.
  testing::internal::CaptureStderr();
  OutputDebugStringW(u"hidden\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ::setenv("ZLFACE_TRACE", "1", 1);
  testing::internal::CaptureStderr();
  OutputDebugStringW(u"CZLFaceApp::InitInstance() In\n");
  OutputDebugStringA("narrow\n");
  // Wide and narrow output arrive in call order, with no prefix and no added line break.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "CZLFaceApp::InitInstance() In\nnarrow\n");
  ::unsetenv("ZLFACE_TRACE");
}
