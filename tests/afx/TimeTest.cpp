// CTime, CTimeSpan and wcsftime.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "afx.h"

TEST(CTime, FieldsAndFormats) {
  const CTime t(2024, 3, 5, 7, 8, 9);
  EXPECT_EQ(t.GetYear(), 2024);
  EXPECT_EQ(t.GetMonth(), 3);
  EXPECT_EQ(t.GetDay(), 5);
  EXPECT_EQ(t.GetHour(), 7);
  EXPECT_EQ(t.GetMinute(), 8);
  EXPECT_EQ(t.GetSecond(), 9);
  EXPECT_EQ(t.GetDayOfWeek(), 3);  // a Tuesday; 1 is Sunday
  struct Case {
    const char16_t* fmt;
    const char16_t* want;
  } cases[] = {
      {u"%m/%d %H:%M ", u"03/05 07:08 "},
      {u"%Y-%m-%d %H:%M:%S", u"2024-03-05 07:08:09"},
      {u"%#m/%#d %#H", u"3/5 7"},
      {u"%y%j %A %b %%", u"24065 Tuesday Mar %"},
      {u"%c", u"03/05/24 07:08:09"},
      {u"[\u00e9]", u"[\u00e9]"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(t.Format(c.fmt), c.want);
}

TEST(CTime, SystemTimeAndArithmetic) {
  SYSTEMTIME st = {};
  st.wYear = 2026;
  st.wMonth = 12;
  st.wDay = 31;
  st.wHour = 23;
  st.wMinute = 59;
  st.wSecond = 30;
  const CTime t(st);
  const CTime later = t + CTimeSpan(0, 0, 1, 0);
  EXPECT_EQ(later.GetYear(), 2027);
  EXPECT_EQ(later.Format(u"%m/%d %H:%M:%S"), u"01/01 00:00:30");
  EXPECT_EQ((later - t).GetTotalSeconds(), 60);
  EXPECT_TRUE(later > t && t < later && t != later);
  SYSTEMTIME back = {};
  ASSERT_TRUE(later.GetAsSystemTime(back));
  EXPECT_EQ(back.wYear, 2027);
  EXPECT_EQ(back.wDayOfWeek, 5);  // a Friday

  const CTimeSpan span(2, 3, 4, 5);
  EXPECT_EQ(span.GetDays(), 2);
  EXPECT_EQ(span.GetHours(), 3);
  EXPECT_EQ(span.GetMinutes(), 4);
  EXPECT_EQ(span.GetSeconds(), 5);
  EXPECT_EQ(span.GetTotalHours(), 51);
  EXPECT_EQ(span.Format(u"%D days %H:%M:%S %%"), u"2 days 03:04:05 %");

  const CTime now = CTime::GetCurrentTime();
  EXPECT_GE(now.GetTime(), static_cast<__time64_t>(time(nullptr)) - 5);
}

TEST(CTime, InvalidDatesGiveMinusOneAndEmptyText) {
  const CTime bad(1800, 13, 40, 25, 61, 0);
  EXPECT_EQ(bad.GetTime(), -1);
  EXPECT_TRUE(bad.Format(u"%Y").IsEmpty());
  SYSTEMTIME zero = {};
  EXPECT_FALSE(CTime::IsValidSystemTime(zero));
  EXPECT_EQ(CTime(zero).GetTime(), -1);
  struct tm tmv;
  EXPECT_EQ(bad.GetLocalTm(&tmv), nullptr);
}

TEST(CTime, WcsftimeFitsOrGivesZero) {
  struct tm t;
  std::memset(&t, 0, sizeof t);
  t.tm_year = 2024 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 3;
  t.tm_min = 4;
  char16_t buf[128];
  EXPECT_EQ(wcsftime(buf, 128, u"%m/%d %H:%M ", &t), 12u);
  EXPECT_EQ(CString(buf), u"01/02 03:04 ");
  char16_t small[5];
  EXPECT_EQ(_tcsftime(small, 5, u"%m/%d %H:%M ", &t), 0u);
  EXPECT_EQ(small[0], u'\0');
}
