#pragma once
// Base64 (standard alphabet, RFC 4648) on byte strings.
#include "afx.h"

#include <cstddef>

// The process-wide alphabet, "A-Za-z0-9+/".
extern const char g_szBase64Alphabet[65];

CStringA Base64Encode(const BYTE* pData, unsigned int nLength);
CStringA Base64Decode(const CStringA& strText);

// Buffer forms used by the two above and by the benchmarks.
size_t Base64EncodedLength(size_t nBytes);
// Writes Base64EncodedLength(nBytes) characters (no terminating zero); returns that count.
size_t Base64EncodeTo(char* pOut, const BYTE* pData, size_t nBytes);
// Decodes up to the first '=' or other non-alphabet character; pOut needs
// nChars * 3 / 4 bytes. Returns the number of bytes written.
size_t Base64DecodeTo(BYTE* pOut, const char* pText, size_t nChars);
