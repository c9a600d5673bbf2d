#include "Base64.h"

#include "afx.h"

#include <cstring>

const char g_szBase64Alphabet[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

// 0xFF marks a character that ends the data.
struct DecodeTable {
  BYTE v[256];
  constexpr DecodeTable() : v() {
    for (int i = 0; i < 256; ++i) v[i] = 0xFF;
    const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(a[i])] = static_cast<BYTE>(i);
  }
};
constexpr DecodeTable kDecode;

// Two output characters per 12 bits.
struct PairTable {
  char v[4096 * 2];
  constexpr PairTable() : v() {
    const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 4096; ++i) {
      v[2 * i] = a[i >> 6];
      v[2 * i + 1] = a[i & 63];
    }
  }
};
constexpr PairTable kPairs;

}  // namespace

size_t Base64EncodedLength(size_t nBytes) { return (nBytes + 2) / 3 * 4; }

size_t Base64EncodeTo(char* pOut, const BYTE* pData, size_t nBytes) {
  char* o = pOut;
  size_t i = 0;
  for (; i + 3 <= nBytes; i += 3) {
    const uint32_t w = (uint32_t(pData[i]) << 16) | (uint32_t(pData[i + 1]) << 8) | pData[i + 2];
    std::memcpy(o, &kPairs.v[2 * (w >> 12)], 2);
    std::memcpy(o + 2, &kPairs.v[2 * (w & 0xFFF)], 2);
    o += 4;
  }
  const size_t left = nBytes - i;
  if (left == 1) {
    const uint32_t w = uint32_t(pData[i]) << 16;
    o[0] = g_szBase64Alphabet[(w >> 18) & 63];
    o[1] = g_szBase64Alphabet[(w >> 12) & 63];
    o[2] = '=';
    o[3] = '=';
    o += 4;
  } else if (left == 2) {
    const uint32_t w = (uint32_t(pData[i]) << 16) | (uint32_t(pData[i + 1]) << 8);
    o[0] = g_szBase64Alphabet[(w >> 18) & 63];
    o[1] = g_szBase64Alphabet[(w >> 12) & 63];
    o[2] = g_szBase64Alphabet[(w >> 6) & 63];
    o[3] = '=';
    o += 4;
  }
  return static_cast<size_t>(o - pOut);
}

size_t Base64DecodeTo(BYTE* pOut, const char* pText, size_t nChars) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(pText);
  BYTE* o = pOut;
  size_t i = 0;
  for (; i + 4 <= nChars; i += 4) {
    const uint32_t a = kDecode.v[s[i]], b = kDecode.v[s[i + 1]], c = kDecode.v[s[i + 2]],
                   d = kDecode.v[s[i + 3]];
    if ((a | b | c | d) & 0x80) break;
    const uint32_t w = (a << 18) | (b << 12) | (c << 6) | d;
    o[0] = static_cast<BYTE>(w >> 16);
    o[1] = static_cast<BYTE>(w >> 8);
    o[2] = static_cast<BYTE>(w);
    o += 3;
  }
  // The tail: up to three accepted characters before the end or a stop character.
  uint32_t w = 0;
  int n = 0;
  for (; i < nChars && n < 4; ++i) {
    const BYTE v = kDecode.v[s[i]];
    if (v & 0x80) break;
    w = (w << 6) | v;
    ++n;
  }
  if (n == 2) {
    *o++ = static_cast<BYTE>(w >> 4);
  } else if (n == 3) {
    *o++ = static_cast<BYTE>(w >> 10);
    *o++ = static_cast<BYTE>(w >> 2);
  }
  return static_cast<size_t>(o - pOut);
}

CStringA Base64Encode(const BYTE* pData, unsigned int nLength) {
  CStringA result;
  if (!pData || nLength == 0) return result;
  const size_t n = Base64EncodedLength(nLength);
  char* p = result.GetBufferSetLength(static_cast<int>(n));
  Base64EncodeTo(p, pData, nLength);
  result.ReleaseBuffer(static_cast<int>(n));
  return result;
}

CStringA Base64Decode(const CStringA& strText) {
  CStringA result;
  const int nChars = strText.GetLength();
  if (nChars <= 0) return result;
  const size_t cap = static_cast<size_t>(nChars) / 4 * 3 + 3;
  char* p = result.GetBufferSetLength(static_cast<int>(cap));
  const size_t n = Base64DecodeTo(reinterpret_cast<BYTE*>(p), static_cast<const char*>(strText),
                                  static_cast<size_t>(nChars));
  result.ReleaseBuffer(static_cast<int>(n));
  return result;
}
