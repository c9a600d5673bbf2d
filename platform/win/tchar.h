/*
 * Turns generic-text source into wide source by macro substitution alone: arguments pass through
 * untouched and the compiler then picks the overload. For WCHAR strings that is the char16_t set
 * declared in wchar16.h.
 */
#pragma once
// Generic-text names: TCHAR is WCHAR, so every _tcs/_tto name maps to the wide call.
#include "wchar16.h"

#ifndef _TCHAR_DEFINED
#define _TCHAR_DEFINED
typedef WCHAR _TCHAR;
typedef WCHAR _TSCHAR;
// WCHAR is char16_t, which is unsigned, so the signed and unsigned variants can share one type.
typedef WCHAR _TUCHAR;
typedef WCHAR _TXCHAR;
typedef int _TINT;
#endif
#define _TEOF WEOF

#define _tcslen wcslen
#define _tcsnlen wcsnlen
#define _tcscpy wcscpy
// Only the name is replaced, so the array templates still apply: with WCHAR b[16], _tcscpy_s(b, s)
// deduces a size of 16.
#define _tcscpy_s wcscpy_s
#define _tcsncpy wcsncpy
#define _tcsncpy_s wcsncpy_s
#define _tcscat wcscat
#define _tcscat_s wcscat_s
#define _tcsncat wcsncat
#define _tcsncat_s wcsncat_s
#define _tcscmp wcscmp
#define _tcsncmp wcsncmp
#define _tcsicmp _wcsicmp
#define _tcsnicmp _wcsnicmp
#define _tcscoll wcscoll
#define _tcsicoll _wcsicoll
#define _tcschr wcschr
#define _tcsrchr wcsrchr
#define _tcsstr wcsstr
#define _tcspbrk wcspbrk
#define _tcsspn wcsspn
#define _tcscspn wcscspn
// The wide call takes a context pointer as third argument; the two-argument form does not compile.
#define _tcstok wcstok
#define _tcstok_s wcstok_s
#define _tcsdup _wcsdup
#define _tcslwr _wcslwr
#define _tcsupr _wcsupr
#define _tcslwr_s _wcslwr_s
#define _tcsupr_s _wcsupr_s
#define _tcsrev _wcsrev
#define _tcstol wcstol
#define _tcstoul wcstoul
#define _tcstoi64 _wcstoi64
#define _tcstoui64 _wcstoui64
#define _tcstod wcstod
#define _ttoi _wtoi
#define _tstoi _wtoi
#define _ttol _wtol
#define _tstol _wtol
#define _ttoi64 _wtoi64
#define _tstoi64 _wtoi64
#define _ttof _wtof
#define _tstof _wtof
#define _itot _itow
#define _itot_s _itow_s
#define _ltot _ltow
#define _ltot_s _ltow_s
#define _ultot _ultow
#define _i64tot _i64tow
#define _ui64tot _ui64tow
#define _tfopen _wfopen
#define _tfopen_s _wfopen_s
#define _tremove _wremove
#define _trename _wrename
#define _tunlink _wunlink
#define _taccess _waccess
#define _tmkdir _wmkdir
#define _trmdir _wrmdir
#define _istdigit _iswdigit16
#define _istspace _iswspace16
// From here to _istpunct the C library answers, so results follow its locale, unlike the two fixed
// ASCII tests above.
#define _istalpha iswalpha
#define _istalnum iswalnum
#define _istupper iswupper
#define _istlower iswlower
#define _istxdigit iswxdigit
#define _istprint iswprint
#define _istpunct iswpunct
#define _totupper ZlToUpper16
#define _totlower ZlToLower16
