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
