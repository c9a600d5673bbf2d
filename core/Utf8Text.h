#pragma once
// UTF-16 texts to and from UTF-8 (file names, the XML parser).
#include "afx.h"

#include <string>

std::string Utf8FromWide(const WCHAR* p, int n);
inline std::string Utf8FromWide(const CString& s) { return Utf8FromWide(s.GetString(), s.GetLength()); }
CString WideFromUtf8(const char* p, size_t n);
inline CString WideFromUtf8(const std::string& s) { return WideFromUtf8(s.data(), s.size()); }

// How many of the n units of a UTF-16 text a cut to at most nMax units keeps: a
// surrogate pair is never split.
size_t Utf16CutLength(const WCHAR* p, size_t n, size_t nMax);
// A text cut to at most nMax units on a character boundary.
CString CutText(const CString& s, int nMax);
// Copies a text into a fixed field of nCap units: at most nCap - 1 units, cut on a
// character boundary, the rest of the field zero. false when the text was cut.
bool CopyFixedText(WCHAR* pDst, size_t nCap, const WCHAR* p, size_t n);
inline bool CopyFixedText(WCHAR* pDst, size_t nCap, const CString& s) {
  return CopyFixedText(pDst, nCap, s.GetString(), static_cast<size_t>(s.GetLength()));
}
