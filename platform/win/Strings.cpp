// CRT wide-string calls for char16_t, narrow CRT extras, kernel32 string calls, rand.
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdarg>
#include <string>

#include "WinInternal.h"
#include "windows.h"

namespace {

// Supplies C runtime and kernel32 string calls for 16-bit text, along with narrow variants, file
// calls on wide paths and a random number generator. Wide text is handled one 16-bit unit at a
// time, and number parsing narrows it for the strto* functions. Case mapping beyond ASCII depends
// on a UTF-8 locale that is created on first use and then kept, and the case-insensitive wide
// comparisons go through the same mapping. File calls pass their path through zlwin::FsPath before
// using the C library. The bounded _s copies measure first and report errors by return value, and
// the random state is the one piece of data here that callers change for each other.
locale_t Utf8Locale() {
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(0));
    return l;
  }();
  return loc;
}

// Folding to lower case also decides the order: '_' (95) sorts before 'A', folded to 97, although
// wcscmp puts it after 'A' (65).
inline int Fold(char16_t c) { return ZlToLower16(c); }

template <typename C>
size_t Len(const C* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// Parses the leading number of a wide text with the narrow strto* functions.
template <typename T, typename F>
T ParseNum(const char16_t* s, char16_t** end, F fn) {
  // A null text parses as 0, which is what lets _wtoi and its relatives accept null.
  if (!s) {
    if (end) *end = nullptr;
    return 0;
  }
  std::string narrow;
  size_t i = 0;
  for (; s[i]; ++i) {
    char16_t c = s[i];
    // Stopping at the first non-ASCII unit keeps one byte per unit, which the end pointer below
    // relies on.
    if (c >= 128) break;
    narrow.push_back(static_cast<char>(c));
  }
  char* e = nullptr;
  T v = fn(narrow.c_str(), &e);
  // The byte offset equals the unit offset. For " 12x" the parser stops at offset 3, so end points
  // at the 'x'; if no number is found, it points back at s.
  if (end) *end = const_cast<char16_t*>(s) + (e - narrow.c_str());
  return v;
}

// Writes v in the given radix. v is the magnitude and neg adds the sign. The caller's buffer must
// have room, at worst 64 binary digits, a sign and the terminator.
template <typename U>
char16_t* UToW(U v, bool neg, char16_t* buf, int radix) {
  if (!buf) return buf;
  // Radix 0 would divide by zero and anything above 36 would run past 'z', so such a radix yields
  // an empty string.
  if (radix < 2 || radix > 36) { buf[0] = 0; return buf; }
  char16_t tmp[72];
  int n = 0;
  // Digits come out lowest first and are reversed below: 26 in radix 16 gives 'a', then '1', and
  // is written as "1a". Testing at the end makes zero produce "0".
  do {
    int d = static_cast<int>(v % static_cast<U>(radix));
    tmp[n++] = static_cast<char16_t>(d < 10 ? u'0' + d : u'a' + d - 10);
    v /= static_cast<U>(radix);
  } while (v);
  int o = 0;
  if (neg) buf[o++] = u'-';
  while (n) buf[o++] = tmp[--n];
  buf[o] = 0;
  return buf;
}

template <typename U>
char* UToA(U v, bool neg, char* buf, int radix) {
  if (!buf) return buf;
  char16_t w[72];
  UToW<U>(v, neg, w, radix);
  size_t i = 0;
  // Digits and the sign are ASCII, so narrowing each unit loses nothing.
  for (; w[i]; ++i) buf[i] = static_cast<char>(w[i]);
  buf[i] = 0;
  return buf;
}


// One generator for the process (not one per thread), so concurrent threads do not
// draw the same sequence.
std::atomic<unsigned int> g_randState{1};

}  // namespace

// Maps a single unit to a single unit, so converting a string in place never changes its length.
// ASCII is done by arithmetic and needs no locale.
char16_t ZlToUpper16(char16_t c) {
  if (c < 128) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  // Half of a surrogate pair is not a character by itself, so it passes through unchanged.
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  locale_t l = Utf8Locale();
  // Without a UTF-8 locale only ASCII letters change case.
  if (!l) return c;
  wint_t u = towupper_l(static_cast<wint_t>(c), l);
  // A mapping that does not fit in one unit is dropped and the character stays as it was.
  return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}

char16_t ZlToLower16(char16_t c) {
  if (c < 128) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  locale_t l = Utf8Locale();
  if (!l) return c;
  wint_t u = towlower_l(static_cast<wint_t>(c), l);
  return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}

// Counts 16-bit units, so a character stored as a surrogate pair counts as two.
size_t wcslen(const char16_t* s) { return Len(s); }
// Returns maxlen when no terminator lies within it. The _s functions use that to spot an
// unterminated buffer.
size_t wcsnlen(const char16_t* s, size_t maxlen) {
  size_t n = 0;
  while (n < maxlen && s[n]) ++n;
  return n;
}
char16_t* wcscpy(char16_t* dst, const char16_t* src) {
  size_t i = 0;
  for (; src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}
// Pads with zeros up to n, but writes no terminator when src has n or more units.
char16_t* wcsncpy(char16_t* dst, const char16_t* src, size_t n) {
  size_t i = 0;
  for (; i < n && src[i]; ++i) dst[i] = src[i];
  for (; i < n; ++i) dst[i] = 0;
  return dst;
}
char16_t* wcscat(char16_t* dst, const char16_t* src) {
  wcscpy(dst + Len(dst), src);
  return dst;
}
// n limits the units taken from src; the terminator comes on top, so dst needs space for n + 1
// more units.
char16_t* wcsncat(char16_t* dst, const char16_t* src, size_t n) {
  char16_t* d = dst + Len(dst);
  size_t i = 0;
  for (; i < n && src[i]; ++i) d[i] = src[i];
  d[i] = 0;
  return dst;
}
// Orders by unit value, so surrogates (0xD800 to 0xDFFF) sort below units from 0xE000 up.
int wcscmp(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (!*a) return 0;
  }
}
int wcsncmp(const char16_t* a, const char16_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (!a[i]) return 0;
  }
  return 0;
}
int _wcsicmp(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    int x = Fold(*a), y = Fold(*b);
    if (x != y) return x < y ? -1 : 1;
    // The units are equal here, so a zero means that both strings have ended.
    if (!x) return 0;
  }
}
int _wcsnicmp(const char16_t* a, const char16_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    int x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
  return 0;
}
// No language rules are applied: collation is the plain unit order, and _wcsicoll is the folded
// one.
int wcscoll(const char16_t* a, const char16_t* b) { return wcscmp(a, b); }
int _wcsicoll(const char16_t* a, const char16_t* b) { return _wcsicmp(a, b); }
const char16_t* wcschr(const char16_t* s, char16_t c) {
  for (;; ++s) {
    // Tested before the terminator, so searching for 0 finds the end of the string instead of
    // returning null.
    if (*s == c) return s;
    if (!*s) return nullptr;
  }
}
// The cast to const selects the other overload; without it this function would call itself.
char16_t* wcschr(char16_t* s, char16_t c) { return const_cast<char16_t*>(wcschr(static_cast<const char16_t*>(s), c)); }
const char16_t* wcsrchr(const char16_t* s, char16_t c) {
  const char16_t* found = nullptr;
  for (;; ++s) {
    if (*s == c) found = s;
    if (!*s) return found;
  }
}
char16_t* wcsrchr(char16_t* s, char16_t c) { return const_cast<char16_t*>(wcsrchr(static_cast<const char16_t*>(s), c)); }
const char16_t* wcsstr(const char16_t* s, const char16_t* find) {
  size_t n = Len(find);
  // An empty search text matches at the start.
  if (!n) return s;
  for (; *s; ++s)
    if (*s == *find && wcsncmp(s, find, n) == 0) return s;
  return nullptr;
}
char16_t* wcsstr(char16_t* s, const char16_t* find) { return const_cast<char16_t*>(wcsstr(static_cast<const char16_t*>(s), find)); }
const char16_t* wcspbrk(const char16_t* s, const char16_t* set) {
  for (; *s; ++s)
    if (wcschr(set, *s)) return s;
  return nullptr;
}
char16_t* wcspbrk(char16_t* s, const char16_t* set) { return const_cast<char16_t*>(wcspbrk(static_cast<const char16_t*>(s), set)); }
size_t wcsspn(const char16_t* s, const char16_t* set) {
  // The end must be tested first, because wcschr finds the terminator of set when asked for 0 and
  // the scan would run past the end of s.
  size_t n = 0;
  while (s[n] && wcschr(set, s[n])) ++n;
  return n;
}
size_t wcscspn(const char16_t* s, const char16_t* set) {
  size_t n = 0;
  while (s[n] && !wcschr(set, s[n])) ++n;
  return n;
}
// Splits text in place and keeps the resume point in context. Runs of delimiters count as one:
// "a,,b" split on "," gives "a", then "b", then null. The text must be writable, and a null s
// continues from context.
char16_t* wcstok(char16_t* s, const char16_t* delim, char16_t** context) {
  if (!s) s = context ? *context : nullptr;
  if (!s) return nullptr;
  s += wcsspn(s, delim);
  if (!*s) {
    if (context) *context = s;
    return nullptr;
  }
  char16_t* e = s + wcscspn(s, delim);
  // Steps over the delimiter just overwritten, but stays put on the real terminator so that the
  // next call finds the end and not what lies behind it.
  if (*e) *e++ = 0;
  if (context) *context = e;
  return s;
}
char16_t* wcstok_s(char16_t* s, const char16_t* delim, char16_t** context) { return wcstok(s, delim, context); }
// The copy comes from malloc, so the caller releases it with free.
char16_t* _wcsdup(const char16_t* s) {
  if (!s) return nullptr;
  size_t n = Len(s);
  auto* d = static_cast<char16_t*>(std::malloc((n + 1) * sizeof(char16_t)));
  if (d) wcscpy(d, s);
  return d;
}
char16_t* _wcslwr(char16_t* s) {
  for (char16_t* p = s; p && *p; ++p) *p = ZlToLower16(*p);
  return s;
}
char16_t* _wcsupr(char16_t* s) {
  for (char16_t* p = s; p && *p; ++p) *p = ZlToUpper16(*p);
  return s;
}
errno_t _wcslwr_s(char16_t* s, size_t size) {
  // Requires a terminator within size, since the conversion runs until it finds one.
  if (!s || wcsnlen(s, size) >= size) return EINVAL;
  _wcslwr(s);
  return 0;
}
errno_t _wcsupr_s(char16_t* s, size_t size) {
  if (!s || wcsnlen(s, size) >= size) return EINVAL;
  _wcsupr(s);
  return 0;
}
char16_t* _wcsrev(char16_t* s) {
  size_t n = Len(s);
  for (size_t i = 0; i < n / 2; ++i) std::swap(s[i], s[n - 1 - i]);
  return s;
}

errno_t wcscpy_s(char16_t* dst, size_t size, const char16_t* src) {
  if (!dst || !size) return EINVAL;
  if (!src) { dst[0] = 0; return EINVAL; }
  size_t n = Len(src);
  // The terminator needs a unit too: with size 4, "abc" fits, while "abcd" gives ERANGE and an
  // empty dst. Measuring first means no partial copy is left behind.
  if (n >= size) { dst[0] = 0; return ERANGE; }
  for (size_t i = 0; i <= n; ++i) dst[i] = src[i];
  return 0;
}
// Copies at most count units and always terminates when it has a usable dst. With size 4 and
// "abcdef", a count of 2 gives "ab", a count of 5 gives ERANGE and an empty string, and _TRUNCATE
// gives "abc" with STRUNCATE.
errno_t wcsncpy_s(char16_t* dst, size_t size, const char16_t* src, size_t count) {
  if (!dst || !size) return EINVAL;
  if (!src) { dst[0] = 0; return count == 0 ? 0 : EINVAL; }
  // The bounded scan means src needs no terminator if it holds at least count units.
  size_t n = wcsnlen(src, count == _TRUNCATE ? size : count);
  if (count == _TRUNCATE && n >= size) {
    for (size_t i = 0; i < size - 1; ++i) dst[i] = src[i];
    dst[size - 1] = 0;
    return STRUNCATE;
  }
  if (n >= size) { dst[0] = 0; return ERANGE; }
  for (size_t i = 0; i < n; ++i) dst[i] = src[i];
  dst[n] = 0;
  return 0;
}
errno_t wcscat_s(char16_t* dst, size_t size, const char16_t* src) {
  if (!dst || !size) return EINVAL;
  size_t d = wcsnlen(dst, size);
  // An unterminated dst has no end to append to, so it is emptied and reported as an argument
  // error.
  if (d >= size || !src) { dst[0] = 0; return EINVAL; }
  size_t n = Len(src);
  // With size 6 and "abc" in dst, "de" makes 5 units plus the terminator and fits; "def" does not.
  if (d + n >= size) { dst[0] = 0; return ERANGE; }
  for (size_t i = 0; i <= n; ++i) dst[d + i] = src[i];
  return 0;
}
errno_t wcsncat_s(char16_t* dst, size_t size, const char16_t* src, size_t count) {
  if (!dst || !size) return EINVAL;
  size_t d = wcsnlen(dst, size);
  if (d >= size || !src) { dst[0] = 0; return EINVAL; }
  size_t n = wcsnlen(src, count == _TRUNCATE ? size : count);
  if (d + n >= size) {
    if (count == _TRUNCATE) {
      // What is left after the present text and one terminator: size 6 with 3 units used leaves
      // room for 2. Reaching this branch means src has more than that, so the loop stays inside
      // it.
      size_t room = size - 1 - d;
      for (size_t i = 0; i < room; ++i) dst[d + i] = src[i];
      dst[size - 1] = 0;
      return STRUNCATE;
    }
    dst[0] = 0;
    return ERANGE;
  }
  for (size_t i = 0; i < n; ++i) dst[d + i] = src[i];
  dst[d + n] = 0;
  return 0;
}

long wcstol(const char16_t* s, char16_t** end, int base) {
  return ParseNum<long>(s, end, [base](const char* p, char** e) { return std::strtol(p, e, base); });
}
unsigned long wcstoul(const char16_t* s, char16_t** end, int base) {
  return ParseNum<unsigned long>(s, end, [base](const char* p, char** e) { return std::strtoul(p, e, base); });
}
long long wcstoll(const char16_t* s, char16_t** end, int base) {
  return ParseNum<long long>(s, end, [base](const char* p, char** e) { return std::strtoll(p, e, base); });
}
unsigned long long wcstoull(const char16_t* s, char16_t** end, int base) {
  return ParseNum<unsigned long long>(s, end, [base](const char* p, char** e) { return std::strtoull(p, e, base); });
}
double wcstod(const char16_t* s, char16_t** end) {
  return ParseNum<double>(s, end, [](const char* p, char** e) { return std::strtod(p, e); });
}
int64_t _wcstoi64(const char16_t* s, char16_t** end, int base) { return wcstoll(s, end, base); }
uint64_t _wcstoui64(const char16_t* s, char16_t** end, int base) { return wcstoull(s, end, base); }
int _wtoi(const char16_t* s) {
  // Parsed in 64 bits and then clamped, so "3000000000" gives INT_MAX and not a wrapped value.
  long long v = wcstoll(s, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}
// Goes through _wtoi, so the result stays in the 32-bit range even where long is wider.
long _wtol(const char16_t* s) { return _wtoi(s); }
int64_t _wtoi64(const char16_t* s) { return wcstoll(s, nullptr, 10); }
double _wtof(const char16_t* s) { return wcstod(s, nullptr); }
char16_t* _itow(int value, char16_t* buf, int radix) {
  // Only decimal shows a sign; in other radices the 32-bit pattern is printed, so -1 in radix 16
  // is "ffffffff". Widening before negating lets INT_MIN become 2147483648 without overflow.
  if (radix == 10 && value < 0) return UToW<uint64_t>(static_cast<uint64_t>(-static_cast<int64_t>(value)), true, buf, radix);
  return UToW<uint32_t>(static_cast<uint32_t>(value), false, buf, radix);
}
char16_t* _ltow(long value, char16_t* buf, int radix) { return _itow(static_cast<int>(value), buf, radix); }
char16_t* _ultow(unsigned long value, char16_t* buf, int radix) { return UToW<uint32_t>(static_cast<uint32_t>(value), false, buf, radix); }
char16_t* _i64tow(int64_t value, char16_t* buf, int radix) {
  // Subtracting in unsigned arithmetic gives the right magnitude for the lowest int64_t too, where
  // negating the signed value would overflow.
  if (radix == 10 && value < 0) return UToW<uint64_t>(0 - static_cast<uint64_t>(value), true, buf, radix);
  return UToW<uint64_t>(static_cast<uint64_t>(value), false, buf, radix);
}
char16_t* _ui64tow(uint64_t value, char16_t* buf, int radix) { return UToW<uint64_t>(value, false, buf, radix); }
errno_t _itow_s(int value, char16_t* buf, size_t size, int radix) {
  // Formatted into a buffer large enough for any radix first, so that wcscpy_s can check the
  // caller's size before anything is copied.
  char16_t tmp[72];
  _itow(value, tmp, radix);
  return wcscpy_s(buf, size, tmp);
}
errno_t _ltow_s(long value, char16_t* buf, size_t size, int radix) { return _itow_s(static_cast<int>(value), buf, size, radix); }
errno_t _i64tow_s(int64_t value, char16_t* buf, size_t size, int radix) {
  char16_t tmp[72];
  _i64tow(value, tmp, radix);
  return wcscpy_s(buf, size, tmp);
}

FILE* _wfopen(const char16_t* path, const char16_t* mode) {
  if (!path || !mode) { errno = EINVAL; return nullptr; }
  std::string m;
  for (const char16_t* p = mode; *p; ++p) {
    if (*p == u',') break;  // ", ccs=..." encodings are not applied
    // The text flag is left out of the mode passed to fopen, so "rt" becomes "r"; a 'b' passes
    // through.
    if (*p == u't') continue;
    m.push_back(static_cast<char>(*p));
  }
  return std::fopen(zlwin::FsPath(path).c_str(), m.c_str());
}
errno_t _wfopen_s(FILE** fp, const char16_t* path, const char16_t* mode) {
  if (!fp) return EINVAL;
  *fp = _wfopen(path, mode);
  // errno is read only after a failed open, as a successful call need not reset it.
  return *fp ? 0 : errno;
}
int _wremove(const char16_t* path) { return std::remove(zlwin::FsPath(path).c_str()); }
int _wrename(const char16_t* from, const char16_t* to) {
  return std::rename(zlwin::FsPath(from).c_str(), zlwin::FsPath(to).c_str());
}
int _wunlink(const char16_t* path) { return ::unlink(zlwin::FsPath(path).c_str()); }
int _waccess(const char16_t* path, int mode) {
  // F_OK is 0, so mode 0 tests only for existence; 2 adds write, 4 adds read, and 6 asks for both.
  int m = F_OK;
  if (mode & 2) m |= W_OK;
  if (mode & 4) m |= R_OK;
  return ::access(zlwin::FsPath(path).c_str(), m);
}
// The process umask still removes bits from 0777.
int _wmkdir(const char16_t* path) { return ::mkdir(zlwin::FsPath(path).c_str(), 0777); }
int _wrmdir(const char16_t* path) { return ::rmdir(zlwin::FsPath(path).c_str()); }

// The narrow _s functions keep the same rules as their wide counterparts, with sizes in bytes, so
// a cut may fall inside a multibyte character.
errno_t strcpy_s(char* dst, size_t size, const char* src) {
  if (!dst || !size) return EINVAL;
  if (!src) { dst[0] = 0; return EINVAL; }
  size_t n = std::strlen(src);
  if (n >= size) { dst[0] = 0; return ERANGE; }
  std::memcpy(dst, src, n + 1);
  return 0;
}
errno_t strncpy_s(char* dst, size_t size, const char* src, size_t count) {
  if (!dst || !size) return EINVAL;
  if (!src) { dst[0] = 0; return count == 0 ? 0 : EINVAL; }
  size_t n = strnlen(src, count == _TRUNCATE ? size : count);
  if (count == _TRUNCATE && n >= size) {
    std::memcpy(dst, src, size - 1);
    dst[size - 1] = 0;
    return STRUNCATE;
  }
  if (n >= size) { dst[0] = 0; return ERANGE; }
  std::memcpy(dst, src, n);
  dst[n] = 0;
  return 0;
}
errno_t strcat_s(char* dst, size_t size, const char* src) {
  if (!dst || !size) return EINVAL;
  size_t d = strnlen(dst, size);
  if (d >= size || !src) { dst[0] = 0; return EINVAL; }
  size_t n = std::strlen(src);
  if (d + n >= size) { dst[0] = 0; return ERANGE; }
  std::memcpy(dst + d, src, n + 1);
  return 0;
}
errno_t strncat_s(char* dst, size_t size, const char* src, size_t count) {
  if (!dst || !size) return EINVAL;
  size_t d = strnlen(dst, size);
  if (d >= size || !src) { dst[0] = 0; return EINVAL; }
  size_t n = strnlen(src, count == _TRUNCATE ? size : count);
  if (d + n >= size) {
    if (count == _TRUNCATE) {
      std::memcpy(dst + d, src, size - 1 - d);
      dst[size - 1] = 0;
      return STRUNCATE;
    }
    dst[0] = 0;
    return ERANGE;
  }
  std::memcpy(dst + d, src, n);
  dst[d + n] = 0;
  return 0;
}

int _stricmp(const char* a, const char* b) { return ::strcasecmp(a, b); }
int _strnicmp(const char* a, const char* b, size_t n) { return ::strncasecmp(a, b, n); }
// Changes only ASCII letters, so the bytes of UTF-8 multibyte characters stay intact.
char* _strlwr(char* s) {
  for (char* p = s; p && *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + 32);
  return s;
}
char* _strupr(char* s) {
  for (char* p = s; p && *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
  return s;
}
char* _strdup(const char* s) { return s ? ::strdup(s) : nullptr; }
char* _itoa(int value, char* buf, int radix) {
  // Same sign rule as _itow: a minus in decimal, the bit pattern in other radices.
  if (radix == 10 && value < 0) return UToA<uint64_t>(static_cast<uint64_t>(-static_cast<int64_t>(value)), true, buf, radix);
  return UToA<uint32_t>(static_cast<uint32_t>(value), false, buf, radix);
}
char* _ltoa(long value, char* buf, int radix) { return _itoa(static_cast<int>(value), buf, radix); }
char* _i64toa(int64_t value, char* buf, int radix) {
  if (radix == 10 && value < 0) return UToA<uint64_t>(0 - static_cast<uint64_t>(value), true, buf, radix);
  return UToA<uint64_t>(static_cast<uint64_t>(value), false, buf, radix);
}
char* _ui64toa(uint64_t value, char* buf, int radix) { return UToA<uint64_t>(value, false, buf, radix); }
errno_t _itoa_s(int value, char* buf, size_t size, int radix) {
  char tmp[72];
  _itoa(value, tmp, radix);
  return strcpy_s(buf, size, tmp);
}
int64_t _atoi64(const char* s) { return s ? std::strtoll(s, nullptr, 10) : 0; }
int64_t _strtoi64(const char* s, char** end, int base) { return std::strtoll(s, end, base); }
uint64_t _strtoui64(const char* s, char** end, int base) { return std::strtoull(s, end, base); }
errno_t memcpy_s(void* dst, size_t dstSize, const void* src, size_t count) {
  // A zero count succeeds before the pointers are looked at, so null is accepted then.
  if (!count) return 0;
  if (!dst) return EINVAL;
  if (!src || dstSize < count) {
    // On failure the whole destination is cleared, so no stale bytes pass for a copy. memmove_s
    // differs: it leaves dst untouched on error, and it allows the ranges to overlap.
    std::memset(dst, 0, dstSize);
    return src ? ERANGE : EINVAL;
  }
  std::memcpy(dst, src, count);
  return 0;
}
errno_t memmove_s(void* dst, size_t dstSize, const void* src, size_t count) {
  if (!count) return 0;
  if (!dst || !src) return EINVAL;
  if (dstSize < count) return ERANGE;
  std::memmove(dst, src, count);
  return 0;
}

int lstrlenW(LPCWSTR s) { return s ? static_cast<int>(Len(s)) : 0; }
int lstrlenA(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }
LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src) {
  if (!dst || !src) return nullptr;
  return wcscpy(dst, src);
}
// iMaxLength includes the terminator: 4 copies at most 3 units. A null src gives an empty string,
// and a length of zero or less writes nothing.
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int iMaxLength) {
  if (!dst || iMaxLength <= 0) return dst;
  int i = 0;
  if (src)
    for (; i < iMaxLength - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}
LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src) {
  if (!dst || !src) return nullptr;
  return wcscat(dst, src);
}
int lstrcmpW(LPCWSTR a, LPCWSTR b) {
  // Null sorts before any string, and two nulls are equal.
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  return wcscmp(a, b);
}
int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  return _wcsicmp(a, b);
}
LPSTR lstrcpyA(LPSTR dst, LPCSTR src) {
  if (!dst || !src) return nullptr;
  return std::strcpy(dst, src);
}
LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int iMaxLength) {
  if (!dst || iMaxLength <= 0) return dst;
  int i = 0;
  if (src)
    for (; i < iMaxLength - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}
int lstrcmpA(LPCSTR a, LPCSTR b) {
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  int r = std::strcmp(a, b);
  // strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
int lstrcmpiA(LPCSTR a, LPCSTR b) {
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  int r = ::strcasecmp(a, b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Advances the shared state and returns 15 of its upper bits, a value from 0 to 32767. From state
// 1 the next state is 2745024, and shifting that right by 16 gives 41.
int zl_rand() {
  unsigned int cur = g_randState.load(std::memory_order_relaxed), next;
  do {
    next = cur * 214013u + 2531011u;
  } while (!g_randState.compare_exchange_weak(cur, next, std::memory_order_relaxed));
  // A failed exchange reloads cur and the loop computes next again, so each successful call takes
  // its own step of the sequence. Relaxed order is enough because no other data depends on the
  // state.
  return static_cast<int>((next >> 16) & 0x7fff);
}
// Restarts the sequence for every thread, since they all draw from the one state.
void zl_srand(unsigned int seed) { g_randState.store(seed, std::memory_order_relaxed); }
