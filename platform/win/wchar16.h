/*
 * Supplies the runtime's string, number and file calls for char16_t, which the standard wchar_t
 * functions cannot accept because the two are distinct types. The shared names are overloads, so
 * the pointer type of the arguments selects the version. Templates over the bounded calls take the
 * size from a real array and forward to the form with an explicit size. The random-number macros
 * at the end come after the standard headers on purpose, since they would otherwise rewrite the
 * declarations in <cstdlib>.
 */
#pragma once
// The C runtime's wide-string calls for WCHAR (char16_t) strings, beside the wchar_t
// ones, plus the narrow "secure" and case-insensitive calls of the Windows CRT.
#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "wintypes.h"

// Zero means success; other values are error codes given back directly.
typedef int errno_t;
#ifndef _TRUNCATE
// The largest size_t, which no real character count can reach, so it can serve as a marker in the
// count argument.
#define _TRUNCATE (static_cast<size_t>(-1))
#endif
#ifndef STRUNCATE
#define STRUNCATE 80
#endif

// Unicode case mapping of one UTF-16 unit (surrogates are left as they are).
char16_t ZlToUpper16(char16_t c);
// One unit goes in and one comes out, so a mapping that needs several characters cannot be
// expressed.
char16_t ZlToLower16(char16_t c);

size_t wcslen(const char16_t* s);
// Looks at no more than maxlen units and returns maxlen when no terminator is among them, so it
// suits buffers that may be unterminated.
size_t wcsnlen(const char16_t* s, size_t maxlen);
char16_t* wcscpy(char16_t* dst, const char16_t* src);
// As in C, no terminator is written when src has n or more units; the caller must add one. A
// shorter src is padded with zeros up to n.
char16_t* wcsncpy(char16_t* dst, const char16_t* src, size_t n);
char16_t* wcscat(char16_t* dst, const char16_t* src);
char16_t* wcsncat(char16_t* dst, const char16_t* src, size_t n);
int wcscmp(const char16_t* a, const char16_t* b);
int wcsncmp(const char16_t* a, const char16_t* b, size_t n);
int _wcsicmp(const char16_t* a, const char16_t* b);
int _wcsnicmp(const char16_t* a, const char16_t* b, size_t n);
int wcscoll(const char16_t* a, const char16_t* b);
int _wcsicoll(const char16_t* a, const char16_t* b);
// The search calls come in pairs so that the result keeps the constness of the string searched; a
// writable string yields a pointer that can be edited through.
const char16_t* wcschr(const char16_t* s, char16_t c);
char16_t* wcschr(char16_t* s, char16_t c);
const char16_t* wcsrchr(const char16_t* s, char16_t c);
char16_t* wcsrchr(char16_t* s, char16_t c);
const char16_t* wcsstr(const char16_t* s, const char16_t* find);
char16_t* wcsstr(char16_t* s, const char16_t* find);
const char16_t* wcspbrk(const char16_t* s, const char16_t* set);
char16_t* wcspbrk(char16_t* s, const char16_t* set);
size_t wcsspn(const char16_t* s, const char16_t* set);
size_t wcscspn(const char16_t* s, const char16_t* set);
// Writes terminators into s, so s must be writable. The caller holds the scan position in context,
// which lets two scans interleave; pass null for s to continue one.
char16_t* wcstok(char16_t* s, const char16_t* delim, char16_t** context);
char16_t* wcstok_s(char16_t* s, const char16_t* delim, char16_t** context);
char16_t* _wcsdup(const char16_t* s);  // free() the result
char16_t* _wcslwr(char16_t* s);
char16_t* _wcsupr(char16_t* s);
// The size counts units of the whole buffer, terminator included, not bytes.
errno_t _wcslwr_s(char16_t* s, size_t size);
errno_t _wcsupr_s(char16_t* s, size_t size);
char16_t* _wcsrev(char16_t* s);

// Secure forms: on overflow the destination becomes empty and ERANGE is returned
// (for wcsncpy_s with _TRUNCATE: truncated, STRUNCATE).
errno_t wcscpy_s(char16_t* dst, size_t size, const char16_t* src);
// With room for 4 units and the source "abcdef", a count of 3 stores "abc" and returns 0, a count
// of 6 empties the buffer and returns ERANGE, and _TRUNCATE stores "abc" and returns STRUNCATE.
errno_t wcsncpy_s(char16_t* dst, size_t size, const char16_t* src, size_t count);
// The size is that of the whole destination, not the room left after the text already there.
errno_t wcscat_s(char16_t* dst, size_t size, const char16_t* src);
errno_t wcsncat_s(char16_t* dst, size_t size, const char16_t* src, size_t count);
// N matches a true array only. A pointer, including an array passed as a function parameter, has
// lost its length and needs the form with a size.
template <size_t N> inline errno_t wcscpy_s(char16_t (&dst)[N], const char16_t* src) { return wcscpy_s(dst, N, src); }
template <size_t N> inline errno_t wcsncpy_s(char16_t (&dst)[N], const char16_t* src, size_t count) { return wcsncpy_s(dst, N, src, count); }
template <size_t N> inline errno_t wcscat_s(char16_t (&dst)[N], const char16_t* src) { return wcscat_s(dst, N, src); }
template <size_t N> inline errno_t wcsncat_s(char16_t (&dst)[N], const char16_t* src, size_t count) { return wcsncat_s(dst, N, src, count); }

// Numbers: ASCII digits only, leading blanks skipped, optional sign.
long wcstol(const char16_t* s, char16_t** end, int base);
unsigned long wcstoul(const char16_t* s, char16_t** end, int base);
long long wcstoll(const char16_t* s, char16_t** end, int base);
unsigned long long wcstoull(const char16_t* s, char16_t** end, int base);
double wcstod(const char16_t* s, char16_t** end);
int64_t _wcstoi64(const char16_t* s, char16_t** end, int base);
uint64_t _wcstoui64(const char16_t* s, char16_t** end, int base);
// The result alone cannot tell "0" from text without a number; where that matters, call wcstol and
// see whether end moved.
int _wtoi(const char16_t* s);
long _wtol(const char16_t* s);
int64_t _wtoi64(const char16_t* s);
double _wtof(const char16_t* s);
// No size is passed, so buf must fit the worst case: a 32-bit value in radix 2 takes 32 digits and
// a terminator, 33 units.
char16_t* _itow(int value, char16_t* buf, int radix);
char16_t* _ltow(long value, char16_t* buf, int radix);
char16_t* _ultow(unsigned long value, char16_t* buf, int radix);
// In radix 2 a 64-bit value needs 64 digits and a terminator, 65 units.
char16_t* _i64tow(int64_t value, char16_t* buf, int radix);
char16_t* _ui64tow(uint64_t value, char16_t* buf, int radix);
errno_t _itow_s(int value, char16_t* buf, size_t size, int radix);
errno_t _ltow_s(long value, char16_t* buf, size_t size, int radix);
errno_t _i64tow_s(int64_t value, char16_t* buf, size_t size, int radix);
template <size_t N> inline errno_t _itow_s(int value, char16_t (&buf)[N], int radix) { return _itow_s(value, buf, N, radix); }

// Character classes (ASCII rules for digits and blanks, as the C locale has them).
inline int _iswdigit16(char16_t c) { return c >= u'0' && c <= u'9'; }
// The range 9 to 13 is tab, line feed, vertical tab, form feed and carriage return. A no-break
// space (U+00A0) is not a blank here.
inline int _iswspace16(char16_t c) { return c == u' ' || (c >= 9 && c <= 13); }

// Files by wide name.
FILE* _wfopen(const char16_t* path, const char16_t* mode);
errno_t _wfopen_s(FILE** fp, const char16_t* path, const char16_t* mode);
int _wremove(const char16_t* path);
int _wrename(const char16_t* from, const char16_t* to);
int _wunlink(const char16_t* path);
int _waccess(const char16_t* path, int mode);
int _wmkdir(const char16_t* path);
int _wrmdir(const char16_t* path);

// Narrow strings.
errno_t strcpy_s(char* dst, size_t size, const char* src);
errno_t strncpy_s(char* dst, size_t size, const char* src, size_t count);
errno_t strcat_s(char* dst, size_t size, const char* src);
errno_t strncat_s(char* dst, size_t size, const char* src, size_t count);
template <size_t N> inline errno_t strcpy_s(char (&dst)[N], const char* src) { return strcpy_s(dst, N, src); }
template <size_t N> inline errno_t strncpy_s(char (&dst)[N], const char* src, size_t count) { return strncpy_s(dst, N, src, count); }
template <size_t N> inline errno_t strcat_s(char (&dst)[N], const char* src) { return strcat_s(dst, N, src); }
// The narrow printf family (sprintf_s, _snprintf, ...) lives with the formatter in afx.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t n);
#define stricmp _stricmp
#define strnicmp _strnicmp
#define _strcmpi _stricmp
char* _strlwr(char* s);
char* _strupr(char* s);
char* _strdup(const char* s);
char* _itoa(int value, char* buf, int radix);
char* _ltoa(long value, char* buf, int radix);
char* _i64toa(int64_t value, char* buf, int radix);
char* _ui64toa(uint64_t value, char* buf, int radix);
errno_t _itoa_s(int value, char* buf, size_t size, int radix);
int64_t _atoi64(const char* s);
int64_t _strtoi64(const char* s, char** end, int base);
uint64_t _strtoui64(const char* s, char** end, int base);
// Both sizes are in bytes, and the regions must not overlap; use memmove_s when they may.
errno_t memcpy_s(void* dst, size_t dstSize, const void* src, size_t count);
errno_t memmove_s(void* dst, size_t dstSize, const void* src, size_t count);

// kernel32 string calls.
int lstrlenW(LPCWSTR s);
int lstrlenA(LPCSTR s);
LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src);
// iMaxLength includes the terminator, so 4 copies at most 3 characters. Unlike wcsncpy, it
// terminates a truncated copy.
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int iMaxLength);
LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
LPSTR lstrcpyA(LPSTR dst, LPCSTR src);
LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int iMaxLength);
int lstrcmpA(LPCSTR a, LPCSTR b);
int lstrcmpiA(LPCSTR a, LPCSTR b);
#define lstrlen lstrlenW
#define lstrcpy lstrcpyW
#define lstrcpyn lstrcpynW
#define lstrcat lstrcatW
#define lstrcmp lstrcmpW
#define lstrcmpi lstrcmpiW

// rand() with the Windows CRT's generator and range (0..RAND_MAX = 32767), one state
// for the process.
int zl_rand();
// The state is shared by the process, so seeding here restarts the sequence for every other user
// of it.
void zl_srand(unsigned int seed);
namespace std {
using ::zl_rand;
using ::zl_srand;
}
// Function-like, so only a call is replaced; the bare name rand still means the C library's
// function. std::rand() turns into std::zl_rand(), which is why the names are brought into std
// above.
#define rand() zl_rand()
#define srand(seed) zl_srand(seed)
#undef RAND_MAX
// Fifteen bits per call: rand() % 100000 never goes above 32767, so larger ranges need several
// calls combined.
#define RAND_MAX 0x7fff
