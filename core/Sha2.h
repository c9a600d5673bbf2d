#pragma once
// SHA-256, SHA-384 and SHA-512 (FIPS 180-4).
#include "wintypes.h"
#include <cstddef>

struct Sha256Context {
  uint64_t count;  // bytes
  uint32_t state[8];
  BYTE block[64];
};

struct Sha512Context {
  uint64_t count[2];  // bytes, low word first
  uint64_t state[8];
  BYTE block[128];
};

struct Sha2Context {
  union {
    Sha256Context ctx256;
    Sha512Context ctx512;
  } u;
  int nDigestLength;  // 32, 48 or 64
};

// nSize: 256, 384 or 512 bits (or 32, 48, 64 bytes). Returns 0, or 1 for any
// other size (the context is then left untouched).
int Sha2Begin(int nSize, Sha2Context* pCtx);

void Sha256Hash(const BYTE* pData, size_t nLength, Sha256Context* pCtx);
void Sha256End(BYTE* pDigest, Sha256Context* pCtx);    // 32 bytes
void Sha512Hash(const BYTE* pData, size_t nLength, Sha512Context* pCtx);
void Sha512End(BYTE* pDigest, Sha512Context* pCtx);    // 64 bytes
void Sha384End(BYTE* pDigest, Sha512Context* pCtx);    // 48 bytes

// By the digest length the context was begun with.
void Sha2Hash(const BYTE* pData, size_t nLength, Sha2Context* pCtx);
void Sha2End(BYTE* pDigest, Sha2Context* pCtx);
