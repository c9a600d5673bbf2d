#pragma once
// MD5 block step (RFC 1321). The caller starts the context with the four
// start words and a zero count and finishes it with the padding, both
// through Md5Update.
#include "wintypes.h"

struct Md5Context {
  uint32_t state[4];
  uint32_t count[2];  // bits processed, low word first
  BYTE buffer[64];
};

// The RFC 1321 start words.
inline constexpr uint32_t kMd5Start[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};

void Md5Update(Md5Context* pCtx, const BYTE* pData, unsigned int nLength);
