#include "Utf8Text.h"

std::string Utf8FromWide(const WCHAR* p, int n) {
  if (!p || n <= 0) return std::string();
  const int m = WideCharToMultiByte(CP_UTF8, 0, p, n, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(m > 0 ? m : 0), '\0');
  if (m > 0) WideCharToMultiByte(CP_UTF8, 0, p, n, out.data(), m, nullptr, nullptr);
  return out;
}

CString WideFromUtf8(const char* p, size_t n) {
  CString out;
  if (!p || n == 0) return out;
  const int m = MultiByteToWideChar(CP_UTF8, 0, p, static_cast<int>(n), nullptr, 0);
  if (m <= 0) return out;
  WCHAR* buf = out.GetBufferSetLength(m);
  MultiByteToWideChar(CP_UTF8, 0, p, static_cast<int>(n), buf, m);
  out.ReleaseBuffer(m);
  return out;
}

size_t Utf16CutLength(const WCHAR* p, size_t n, size_t nMax) {
  if (n <= nMax) return n;
  size_t keep = nMax;
  if (keep > 0 && p[keep - 1] >= 0xD800 && p[keep - 1] <= 0xDBFF && p[keep] >= 0xDC00 && p[keep] <= 0xDFFF) --keep;
  return keep;
}

CString CutText(const CString& s, int nMax) {
  if (nMax < 0) nMax = 0;
  const size_t keep = Utf16CutLength(s.GetString(), static_cast<size_t>(s.GetLength()), static_cast<size_t>(nMax));
  return static_cast<int>(keep) == s.GetLength() ? s : CString(s.GetString(), static_cast<int>(keep));
}

bool CopyFixedText(WCHAR* pDst, size_t nCap, const WCHAR* p, size_t n) {
  if (nCap == 0) return n == 0;
  if (!p) n = 0;
  const size_t keep = Utf16CutLength(p, n, nCap - 1);
  for (size_t i = 0; i < keep; ++i) pDst[i] = p[i];
  for (size_t i = keep; i < nCap; ++i) pDst[i] = 0;
  return keep == n;
}
