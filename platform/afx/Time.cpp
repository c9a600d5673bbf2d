// CTime, CTimeSpan and wcsftime for WCHAR.
#include <cstring>
#include <string>

#include "atltime.h"

namespace {

// Windows format codes as the C library's: '#' (no leading zeros) becomes '-' on
// the numeric codes, "%#c"/"%c" the C locale's date and time of Windows.
std::string TranslateFormat(const std::string& in) {
  // Each code is rewritten as the scan meets it, and j ends on the conversion letter so that i = j
  // skips the whole sequence, "%#d" included. A doubled "%%" goes through the last branch and
  // stays "%%".
  std::string out;
  out.reserve(in.size() + 8);
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%' || i + 1 >= in.size()) {
      out.push_back(in[i]);
      continue;
    }
    bool strip = false;
    size_t j = i + 1;
    if (in[j] == '#') {
      strip = true;
      ++j;
      // A format that ends in "%#" has no letter to convert, so those two characters are dropped.
      if (j >= in.size()) break;
    }
    const char c = in[j];
    // In the C locale, 5 March 2024 14:07:09 gives "03/05/24 14:07:09" for "%c" and "Tuesday,
    // March 5, 2024 14:07:09" for "%#c".
    if (c == 'c') {
      out += strip ? "%A, %B %-d, %Y %H:%M:%S" : "%m/%d/%y %H:%M:%S";
    } else if (c == 'x' && strip) {
      out += "%A, %B %-d, %Y";
    } else if (strip && std::strchr("dHIjmMSUwWyY", c) != nullptr) {
      // "%-" is a strftime extension, not standard C: "%#d" on the 5th gives "5" where "%d" gives
      // "05". On letters outside this list the '#' is just dropped.
      out += "%-";
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(c);
    }
    i = j;
  }
  return out;
}

// strftime into a string; false when the result would exceed maxBytes.
bool Strftime(const std::string& fmt, const struct tm& t, std::string& out, size_t maxBytes) {
  out.clear();
  if (fmt.empty()) return true;
  // A marker keeps an empty expansion apart from a failure.
  const std::string f = fmt + "\x01";
  size_t size = 128;
  for (;;) {
    std::string buf(size, '\0');
    // strftime returns 0 when the buffer is too small, but also for an empty result. With the
    // marker a success is at least 1, so 0 here means grow and retry.
    const size_t n = std::strftime(buf.data(), buf.size(), f.c_str(), &t);
    if (n > 0) {
      // n - 1 cuts the marker off again.
      out.assign(buf.data(), n - 1);
      return out.size() <= maxBytes;
    }
    // Sizes run 128, 512, 2048 and so on; the last try is at 2097152 bytes, the first size above
    // the limit.
    if (size > (1u << 20)) return false;
    size *= 4;
  }
}

// A null t is how GetLocalTm and GetGmtTm report an unusable time, so Format and FormatGmt can
// pass their result straight in and get an empty string. The text passes through strftime as
// UTF-8.
CString FormatTm(LPCTSTR pszFormat, const struct tm* t) {
  if (pszFormat == nullptr || t == nullptr) return CString();
  const std::string fmt = TranslateFormat(zlafx::ToNarrow(pszFormat, -1, CP_UTF8));
  std::string out;
  if (!Strftime(fmt, *t, out, static_cast<size_t>(-1))) return CString();
  const std::u16string w = zlafx::ToWide(out.c_str(), static_cast<int>(out.size()), CP_UTF8);
  return CString(w.c_str(), static_cast<int>(w.size()));
}

// The day is checked against 31 whatever the month, and seconds up to 61 leave room for leap
// seconds.
bool ValidFields(int y, int mo, int d, int h, int mi, int s) {
  return y >= 1900 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h >= 0 && h <= 23 && mi >= 0 &&
         mi <= 59 && s >= 0 && s <= 61;
}

// Gives -1 for fields out of range, the same value mktime returns on failure. A day the month
// lacks is carried over by mktime: 31 April becomes 1 May.
__time64_t MakeLocal(int y, int mo, int d, int h, int mi, int s, int nDST) {
  if (!ValidFields(y, mo, d, h, mi, s)) return -1;
  struct tm t;
  std::memset(&t, 0, sizeof t);
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  // A negative nDST lets mktime work out whether daylight saving applies; zero and positive values
  // state it.
  t.tm_isdst = nDST < 0 ? -1 : (nDST > 0 ? 1 : 0);
  return static_cast<__time64_t>(mktime(&t));
}

}  // namespace

CString CTimeSpan::Format(LPCTSTR pszFormat) const {
  CString out;
  if (pszFormat == nullptr) return out;
  for (const char16_t* p = pszFormat; *p; ++p) {
    // A '%' that ends the format is copied as it is.
    if (*p != u'%' || p[1] == 0) {
      out += *p;
      continue;
    }
    ++p;
    switch (*p) {
      case u'D': out.AppendFormat(u"%lld", static_cast<long long>(GetDays())); break;
      case u'H': out.AppendFormat(u"%02d", static_cast<int>(GetHours())); break;
      case u'M': out.AppendFormat(u"%02d", static_cast<int>(GetMinutes())); break;
      case u'S': out.AppendFormat(u"%02d", static_cast<int>(GetSeconds())); break;
      case u'%': out += u'%'; break;
      // Unknown codes keep their '%', so "%#H" comes out unchanged: the '#' flag of CTime::Format
      // has no meaning here.
      default: out += u'%'; out += *p; break;
    }
  }
  return out;
}

CTime CTime::GetCurrentTime() { return CTime(static_cast<__time64_t>(time(nullptr))); }

BOOL CTime::IsValidSystemTime(const SYSTEMTIME& st) {
  return ValidFields(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond) ? TRUE : FALSE;
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
    : m_time(MakeLocal(nYear, nMonth, nDay, nHour, nMin, nSec, nDST)) {}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : m_time(MakeLocal(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST)) {}

// Fills the caller's struct and returns that same pointer, or nullptr when m_time is negative, as
// it is after a constructor got invalid fields.
struct tm* CTime::GetLocalTm(struct tm* ptm) const {
  if (ptm == nullptr) return nullptr;
  const time_t t = static_cast<time_t>(m_time);
  if (m_time < 0 || localtime_r(&t, ptm) == nullptr) return nullptr;
  return ptm;
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const {
  if (ptm == nullptr) return nullptr;
  const time_t t = static_cast<time_t>(m_time);
  if (m_time < 0 || gmtime_r(&t, ptm) == nullptr) return nullptr;
  return ptm;
}

// On failure st is left untouched.
bool CTime::GetAsSystemTime(SYSTEMTIME& st) const {
  struct tm t;
  if (!GetLocalTm(&t)) return false;
  // struct tm counts years from 1900 and months from 0, so 124 and 2 become 2024 and 3. The
  // weekday needs no shift, since both count from Sunday as 0.
  st.wYear = static_cast<WORD>(t.tm_year + 1900);
  st.wMonth = static_cast<WORD>(t.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(t.tm_wday);
  st.wDay = static_cast<WORD>(t.tm_mday);
  st.wHour = static_cast<WORD>(t.tm_hour);
  st.wMinute = static_cast<WORD>(t.tm_min);
  st.wSecond = static_cast<WORD>(t.tm_sec);
  st.wMilliseconds = 0;
  return true;
}

namespace {
// An unusable time yields an all-zero struct, so the getters below return year 1900, month 1, day
// 0 and weekday 1 instead of failing.
struct tm LocalOrZero(__time64_t v) {
  struct tm t;
  std::memset(&t, 0, sizeof t);
  const time_t tt = static_cast<time_t>(v);
  if (v < 0 || localtime_r(&tt, &t) == nullptr) std::memset(&t, 0, sizeof t);
  return t;
}
}  // namespace

int CTime::GetYear() const { return LocalOrZero(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return LocalOrZero(m_time).tm_mon + 1; }
int CTime::GetDay() const { return LocalOrZero(m_time).tm_mday; }
int CTime::GetHour() const { return LocalOrZero(m_time).tm_hour; }
int CTime::GetMinute() const { return LocalOrZero(m_time).tm_min; }
int CTime::GetSecond() const { return LocalOrZero(m_time).tm_sec; }
// Sunday is 1 and Saturday 7, one more than in SYSTEMTIME.
int CTime::GetDayOfWeek() const { return LocalOrZero(m_time).tm_wday + 1; }

CString CTime::Format(LPCTSTR pszFormat) const {
  struct tm t;
  return FormatTm(pszFormat, GetLocalTm(&t));
}

CString CTime::FormatGmt(LPCTSTR pszFormat) const {
  struct tm t;
  return FormatTm(pszFormat, GetGmtTm(&t));
}

size_t wcsftime(char16_t* buf, size_t maxsize, const char16_t* format, const struct tm* timeptr) {
  if (buf == nullptr || maxsize == 0) return 0;
  // Terminated first, so that every later return of 0 leaves an empty string.
  buf[0] = 0;
  if (format == nullptr || timeptr == nullptr) return 0;
  const std::string fmt = TranslateFormat(zlafx::ToNarrow(format, -1, CP_UTF8));
  std::string out;
  if (!Strftime(fmt, *timeptr, out, static_cast<size_t>(-1))) return 0;
  const std::u16string w = zlafx::ToWide(out.c_str(), static_cast<int>(out.size()), CP_UTF8);
  // Counted in char16_t units with the terminator: ten characters need a maxsize of 11. A longer
  // result is not cut but refused.
  if (w.size() + 1 > maxsize) return 0;
  std::memcpy(buf, w.data(), w.size() * sizeof(char16_t));
  buf[w.size()] = 0;
  return w.size();
}
