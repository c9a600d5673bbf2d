#pragma once
// The one printf formatter of the layer, with the Windows rules:
//  - wide functions: %s and %ls take const WCHAR*, %S and %hs take const char*
//    (converted through the ANSI code page), %c and %lc a WCHAR, %C and %hc a char;
//  - narrow functions: %s and %hs take const char*, %S and %ls const WCHAR*
//    (converted to the ANSI code page), %c a char, %C and %lc a WCHAR;
//  - d i u x X o e E f F g G a A p, %% ; flags - + space # 0; width and precision,
//    both also as '*'; length modifiers hh h l (32-bit, as LONG) ll I64 I32 I z j t L;
//  - a null string pointer prints "(null)"; %n is refused (its argument is skipped
//    and nothing is stored); an unknown conversion is copied to the output as it is.
// The wide printf family below (swprintf, _stprintf, swprintf_s, _snwprintf,
// _vsnwprintf, _scwprintf, wsprintfW, ...) all run on it. The variadic forms accept
// CString/CStringA arguments directly and pass their buffers.
#include <cstdarg>
#include <cstddef>
#include <string>
#include <type_traits>

#include "windows.h"

#ifndef _TRUNCATE
#define _TRUNCATE (static_cast<size_t>(-1))
#endif

namespace zlafx {

// Appends the formatted text to out.
void FormatAppendV(std::u16string& out, const char16_t* fmt, va_list ap);
void FormatAppendV(std::string& out, const char* fmt, va_list ap);
void FormatAppend(std::u16string& out, const char16_t* fmt, ...);
void FormatAppend(std::string& out, const char* fmt, ...);

// C-variadic cores of the family (arguments already adapted).
int FormatToBufferW(char16_t* buf, size_t count, int mode, const char16_t* fmt, ...);
int FormatToBufferA(char* buf, size_t count, int mode, const char* fmt, ...);
int FormatToBufferVW(char16_t* buf, size_t count, int mode, const char16_t* fmt, va_list ap);
int FormatLengthW(const char16_t* fmt, ...);
int FormatToBufferVA(char* buf, size_t count, int mode, const char* fmt, va_list ap);
int FormatLengthVW(const char16_t* fmt, va_list ap);

// How a buffer function reports a text that does not fit (see the .cpp).
enum : int {
  kBufIso = 0,       // swprintf: truncated, terminated, -1
  kBufSecure = 1,    // swprintf_s: buffer emptied, -1
  kBufSnprintf = 2,  // _snwprintf: count chars, terminator only when room, -1 when cut
  kBufTruncate = 3,  // cut and terminated, -1 when cut
  kBufUnbounded = 4, // legacy forms without a size: the caller's buffer is trusted
  kBufWsprintf = 5   // wsprintfW: cut and terminated, the count of characters stored
};

void TraceV(const char16_t* fmt, va_list ap);
void TraceV(const char* fmt, va_list ap);
void TraceRaw(const char16_t* fmt, ...);
void TraceRaw(const char* fmt, ...);

// Maps a variadic argument to what goes through '...': string objects (anything
// with GetString()) become their buffer pointer, everything else passes as is.
template <class T>
inline auto FmtArg(const T& v) {
  if constexpr (requires { v.GetString(); }) {
    return v.GetString();
  } else if constexpr (std::is_array_v<T>) {
    return static_cast<const std::remove_extent_t<T>*>(v);
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<std::underlying_type_t<T>>(v);
  } else {
    return v;
  }
}

template <class C, class... A>
inline void Trace(const C* fmt, const A&... a) {
  TraceRaw(fmt, FmtArg(a)...);
}

}  // namespace zlafx

// ---- the wide printf family ----

// swprintf(buffer, count, format, ...): -1 when the text does not fit (the buffer
// then holds the cut text, terminated).
template <class... A>
inline int swprintf(char16_t* buf, size_t count, const char16_t* fmt, const A&... a) {
  return zlafx::FormatToBufferW(buf, count, zlafx::kBufIso, fmt, zlafx::FmtArg(a)...);
}
template <size_t N, class... A>
inline int swprintf(char16_t (&buf)[N], const char16_t* fmt, const A&... a) {
  return zlafx::FormatToBufferW(buf, N, zlafx::kBufIso, fmt, zlafx::FmtArg(a)...);
}

// swprintf_s: a text that does not fit empties the buffer and gives -1.
template <class... A>
inline int swprintf_s(char16_t* buf, size_t count, const char16_t* fmt, const A&... a) {
  return zlafx::FormatToBufferW(buf, count, zlafx::kBufSecure, fmt, zlafx::FmtArg(a)...);
}
template <size_t N, class... A>
inline int swprintf_s(char16_t (&buf)[N], const char16_t* fmt, const A&... a) {
  return zlafx::FormatToBufferW(buf, N, zlafx::kBufSecure, fmt, zlafx::FmtArg(a)...);
}

// _stprintf(buffer, format, ...): bounded by the array size when given an array;
// with a plain pointer the buffer is trusted to be large enough, as on Windows.
template <class B, class... A>
inline int _stprintf(B&& buf, const char16_t* fmt, const A&... a) {
  using BT = std::remove_reference_t<B>;
  if constexpr (std::is_array_v<BT>) {
    return zlafx::FormatToBufferW(buf, std::extent_v<BT>, zlafx::kBufIso, fmt, zlafx::FmtArg(a)...);
  } else {
    return zlafx::FormatToBufferW(buf, 0, zlafx::kBufUnbounded, fmt, zlafx::FmtArg(a)...);
  }
}
template <class... A>
inline int _stprintf_s(char16_t* buf, size_t count, const char16_t* fmt, const A&... a) {
  return swprintf_s(buf, count, fmt, a...);
}
template <size_t N, class... A>
inline int _stprintf_s(char16_t (&buf)[N], const char16_t* fmt, const A&... a) {
  return swprintf_s(buf, fmt, a...);
}

// _snwprintf(buffer, count, format, ...): writes at most count characters; the
// terminator only when there is room; -1 when the text was cut.
template <class... A>
inline int _snwprintf(char16_t* buf, size_t count, const char16_t* fmt, const A&... a) {
  return zlafx::FormatToBufferW(buf, count, zlafx::kBufSnprintf, fmt, zlafx::FmtArg(a)...);
}
#define _sntprintf _snwprintf

// _snwprintf_s(buffer, size, count, format, ...): always terminated; count may be
// _TRUNCATE. A text that does not fit gives -1 (cut with _TRUNCATE, else emptied).
int zlafx_snwprintf_s_core(char16_t* buf, size_t size, size_t count, const char16_t* fmt, ...);
template <class... A>
inline int _snwprintf_s(char16_t* buf, size_t size, size_t count, const char16_t* fmt, const A&... a) {
  return zlafx_snwprintf_s_core(buf, size, count, fmt, zlafx::FmtArg(a)...);
}
template <size_t N, class... A>
inline int _snwprintf_s(char16_t (&buf)[N], size_t count, const char16_t* fmt, const A&... a) {
  return zlafx_snwprintf_s_core(buf, N, count, fmt, zlafx::FmtArg(a)...);
}
#define _sntprintf_s _snwprintf_s

// wsprintfW: at most 1024 characters including the terminator, as on Windows.
template <class B, class... A>
inline int wsprintfW(B&& buf, const char16_t* fmt, const A&... a) {
  using BT = std::remove_reference_t<B>;
  size_t n = 1024;
  if constexpr (std::is_array_v<BT>) {
    if (std::extent_v<BT> < n) n = std::extent_v<BT>;
  }
  return zlafx::FormatToBufferW(buf, n, zlafx::kBufWsprintf, fmt, zlafx::FmtArg(a)...);
}
#define wsprintf wsprintfW

// Length of the formatted text, without the terminator.
template <class... A>
inline int _scwprintf(const char16_t* fmt, const A&... a) {
  return zlafx::FormatLengthW(fmt, zlafx::FmtArg(a)...);
}
#define _sctprintf _scwprintf

// va_list forms.
int vswprintf(char16_t* buf, size_t count, const char16_t* fmt, va_list ap);
int vswprintf_s(char16_t* buf, size_t count, const char16_t* fmt, va_list ap);
int _vsnwprintf(char16_t* buf, size_t count, const char16_t* fmt, va_list ap);
int _vsnwprintf_s(char16_t* buf, size_t size, size_t count, const char16_t* fmt, va_list ap);
int _vscwprintf(const char16_t* fmt, va_list ap);
int _vstprintf(char16_t* buf, const char16_t* fmt, va_list ap);  // unbounded legacy form
int wvsprintfW(char16_t* buf, const char16_t* fmt, va_list ap);  // 1024 characters at most
template <size_t N>
inline int vswprintf_s(char16_t (&buf)[N], const char16_t* fmt, va_list ap) {
  return vswprintf_s(buf, N, fmt, ap);
}
#define _vsntprintf _vsnwprintf
#define _vsntprintf_s _vsnwprintf_s
#define _vstprintf_s vswprintf_s
#define _vsctprintf _vscwprintf
#define wvsprintf wvsprintfW

// Narrow printf family of the Windows CRT, on the same formatter (narrow rules:
// %s narrow, %S wide). sprintf_s empties the buffer and returns -1 when the text
// does not fit; _snprintf cuts, always terminates, and returns -1 when cut.
int vsprintf_s(char* buf, size_t size, const char* fmt, va_list ap);
int _vsnprintf(char* buf, size_t count, const char* fmt, va_list ap);
int _vsnprintf_s(char* buf, size_t size, size_t count, const char* fmt, va_list ap);
template <class... A>
inline int sprintf_s(char* buf, size_t size, const char* fmt, const A&... a) {
  return zlafx::FormatToBufferA(buf, size, zlafx::kBufSecure, fmt, zlafx::FmtArg(a)...);
}
template <size_t N, class... A>
inline int sprintf_s(char (&buf)[N], const char* fmt, const A&... a) {
  return zlafx::FormatToBufferA(buf, N, zlafx::kBufSecure, fmt, zlafx::FmtArg(a)...);
}
template <class... A>
inline int _snprintf(char* buf, size_t count, const char* fmt, const A&... a) {
  return zlafx::FormatToBufferA(buf, count, zlafx::kBufTruncate, fmt, zlafx::FmtArg(a)...);
}
int zlafx_snprintf_s_core(char* buf, size_t size, size_t count, const char* fmt, ...);
template <class... A>
inline int _snprintf_s(char* buf, size_t size, size_t count, const char* fmt, const A&... a) {
  return zlafx_snprintf_s_core(buf, size, count, fmt, zlafx::FmtArg(a)...);
}
template <size_t N, class... A>
inline int _snprintf_s(char (&buf)[N], size_t count, const char* fmt, const A&... a) {
  return zlafx_snprintf_s_core(buf, N, count, fmt, zlafx::FmtArg(a)...);
}
