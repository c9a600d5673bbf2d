#pragma once
// UTF-16 texts to and from UTF-8 (file names, the XML parser).
#include "afx.h"

#include <string>

std::string Utf8FromWide(const WCHAR* p, int n);
inline std::string Utf8FromWide(const CString& s) { return Utf8FromWide(s.GetString(), s.GetLength()); }
CString WideFromUtf8(const char* p, size_t n);
inline CString WideFromUtf8(const std::string& s) { return WideFromUtf8(s.data(), s.size()); }
