#pragma once
// AES-128 decryption (FIPS-197), ECB: every 16-byte block on its own.
#include "wintypes.h"

// The process-wide tables are static data, built once; this only makes sure of them.
void Aes128Tables();
// The inverse S-box, the inverse row-shift permutation and the x2 table of GF(2^8).
const BYTE* Aes128InvSbox();
const BYTE* Aes128InvShift();
const BYTE* Aes128Xtime();

// pSchedule: at least 176 bytes (240 by convention), the key in the first 16.
// Expands it in place to 11 round keys; returns 176.
int Aes128ExpandKey(BYTE* pSchedule);
// Decrypts every whole 16-byte block of pData in place; a tail stays as it is.
void Aes128Block(BYTE* pData, const BYTE* pSchedule, int nScheduleLength, int nDataLength);
void Aes128SubBytes(BYTE* pState, const BYTE* pTable);
void Aes128ShiftRows(BYTE* pState, const BYTE* pPermutation);

// Returns pBuffer when *pCapacity >= nNeeded; otherwise a 16-byte-aligned
// buffer of nNeeded bytes holding the old contents (*pCapacity = nNeeded).
// On failure frees the old buffer, sets *pCapacity to 0 and returns nullptr.
// Buffers are freed with FreeAlignedBuffer.
BYTE* GrowAlignedBuffer(BYTE* pBuffer, int* pCapacity, int nNeeded);
void FreeAlignedBuffer(BYTE* pBuffer);
