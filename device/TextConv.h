#pragma once
// UTF-8 and UTF-16 conversions of the device layer.
#include "Utf8Text.h"
#include "afx.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, uint32_t cp);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const char16_t* p, size_t n);
inline std::string ToUtf8(const CString& s) { return Utf16ToUtf8(s.GetString(), static_cast<size_t>(s.GetLength())); }
// UTF-8 to UTF-16; malformed bytes become U+FFFD.
CString Utf8ToWide(const char* p, size_t n);
inline CString FromUtf8(const CStringA& s) { return Utf8ToWide(s.GetString(), static_cast<size_t>(s.GetLength())); }
inline CString FromUtf8(const std::string& s) { return Utf8ToWide(s.data(), s.size()); }
// ANSI (the thread's code page) to UTF-16, as a wide string is assigned from an 8-bit one.
inline CString FromAnsi(const CStringA& s) { return CString(s); }
inline CStringA ToAnsi(const CString& s) { return CStringA(s); }

// A UTF-16 text of a fixed field of `cap` units, ended at its first NUL.
CString FixedWideText(const WCHAR* p, size_t cap);
// Copies a text into a fixed field of `cap` units, cut on a character boundary to at
// most cap - 1 units and NUL-ended.
void CopyWideText(WCHAR* dst, size_t cap, const CString& s);
