#include "Aes128.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr BYTE kSbox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76,
    0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0,
    0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15,
    0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75,
    0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84,
    0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf,
    0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8,
    0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2,
    0xcd, 0x0c, 0x13, 0xec, 0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73,
    0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb,
    0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79,
    0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08,
    0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a,
    0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e,
    0xe1, 0xf8, 0x98, 0x11, 0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf,
    0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16};

// Row shift of a column-major state: new[i] = old[kShift[i]].
constexpr BYTE kShift[16] = {0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11};

struct Tables {
  BYTE invSbox[256];
  BYTE invShift[16];
  BYTE xtime[256];
  constexpr Tables() : invSbox(), invShift(), xtime() {
    for (int i = 0; i < 256; ++i) invSbox[kSbox[i]] = static_cast<BYTE>(i);
    for (int i = 0; i < 16; ++i) invShift[kShift[i]] = static_cast<BYTE>(i);
    for (int i = 0; i < 256; ++i) xtime[i] = static_cast<BYTE>(i < 128 ? 2 * i : (2 * i) ^ 0x11B);
  }
};
constexpr Tables kTables;

inline BYTE Mul(BYTE x, int n) {
  // n in {9, 11, 13, 14}, via x2 steps.
  const BYTE x2 = kTables.xtime[x], x4 = kTables.xtime[x2], x8 = kTables.xtime[x4];
  switch (n) {
    case 9: return x8 ^ x;
    case 11: return x8 ^ x2 ^ x;
    case 13: return x8 ^ x4 ^ x;
    default: return x8 ^ x4 ^ x2;  // 14
  }
}

void InvMixColumns(BYTE* s) {
  for (int c = 0; c < 4; ++c) {
    BYTE* p = s + 4 * c;
    const BYTE a0 = p[0], a1 = p[1], a2 = p[2], a3 = p[3];
    p[0] = Mul(a0, 14) ^ Mul(a1, 11) ^ Mul(a2, 13) ^ Mul(a3, 9);
    p[1] = Mul(a0, 9) ^ Mul(a1, 14) ^ Mul(a2, 11) ^ Mul(a3, 13);
    p[2] = Mul(a0, 13) ^ Mul(a1, 9) ^ Mul(a2, 14) ^ Mul(a3, 11);
    p[3] = Mul(a0, 11) ^ Mul(a1, 13) ^ Mul(a2, 9) ^ Mul(a3, 14);
  }
}

inline void AddRoundKey(BYTE* s, const BYTE* k) {
  for (int i = 0; i < 16; ++i) s[i] ^= k[i];
}

}  // namespace

void Aes128Tables() {}
const BYTE* Aes128InvSbox() { return kTables.invSbox; }
const BYTE* Aes128InvShift() { return kTables.invShift; }
const BYTE* Aes128Xtime() { return kTables.xtime; }

int Aes128ExpandKey(BYTE* pSchedule) {
  if (!pSchedule) return 0;
  BYTE rcon = 1;
  for (int i = 4; i < 44; ++i) {
    BYTE t[4];
    std::memcpy(t, pSchedule + 4 * (i - 1), 4);
    if (i % 4 == 0) {
      const BYTE first = t[0];
      t[0] = kSbox[t[1]] ^ rcon;
      t[1] = kSbox[t[2]];
      t[2] = kSbox[t[3]];
      t[3] = kSbox[first];
      rcon = kTables.xtime[rcon];
    }
    for (int j = 0; j < 4; ++j) pSchedule[4 * i + j] = pSchedule[4 * (i - 4) + j] ^ t[j];
  }
  return 176;
}

void Aes128SubBytes(BYTE* pState, const BYTE* pTable) {
  for (int i = 0; i < 16; ++i) pState[i] = pTable[pState[i]];
}

void Aes128ShiftRows(BYTE* pState, const BYTE* pPermutation) {
  BYTE t[16];
  for (int i = 0; i < 16; ++i) t[i] = pState[pPermutation[i]];
  std::memcpy(pState, t, 16);
}

void Aes128Block(BYTE* pData, const BYTE* pSchedule, int nScheduleLength, int nDataLength) {
  if (!pData || !pSchedule || nScheduleLength < 176 || nDataLength < 16) return;
  const int nBlocks = nDataLength / 16;
  for (int b = 0; b < nBlocks; ++b) {
    BYTE* s = pData + 16 * b;
    AddRoundKey(s, pSchedule + 160);
    Aes128ShiftRows(s, kTables.invShift);
    Aes128SubBytes(s, kTables.invSbox);
    for (int r = 9; r >= 1; --r) {
      AddRoundKey(s, pSchedule + 16 * r);
      InvMixColumns(s);
      Aes128ShiftRows(s, kTables.invShift);
      Aes128SubBytes(s, kTables.invSbox);
    }
    AddRoundKey(s, pSchedule);
  }
}

BYTE* GrowAlignedBuffer(BYTE* pBuffer, int* pCapacity, int nNeeded) {
  if (!pCapacity) return nullptr;
  if (pBuffer && *pCapacity >= nNeeded) return pBuffer;
  if (nNeeded <= 0) return pBuffer;
  const size_t size = (static_cast<size_t>(nNeeded) + 15) & ~size_t(15);
  void* p = std::aligned_alloc(16, size);
  if (!p) {
    std::free(pBuffer);
    *pCapacity = 0;
    return nullptr;
  }
  if (pBuffer && *pCapacity > 0) std::memcpy(p, pBuffer, static_cast<size_t>(*pCapacity));
  std::free(pBuffer);
  *pCapacity = nNeeded;
  return static_cast<BYTE*>(p);
}

void FreeAlignedBuffer(BYTE* pBuffer) { std::free(pBuffer); }
