#pragma once
// CardEncode: card types, their bit layouts, and the encoding of facility code and
// card number into the 8-byte card code (a 64-bit value, least significant byte
// first) and back.
#include "windows.h"

// One bit of a field, in a singly linked list (most significant bit first).
struct strCardBitNode {
  strCardBitNode* pNext;
  INT32 nKind;  // 1 facility, 2 card number
  INT32 nBit;   // bit position in the 64-bit card code, 0 = least significant
};

// The bit layout of one card type, as GetCustomizeCard returns it.
struct strCustomizeCard {
  INT32 nTotalBits;           // bits of the whole frame
  INT32 nCardType;            // the card type id
  INT32 nParity;              // 1: leading even and trailing odd parity bit
  INT32 nFacilityShift;       // lowest bit of the facility field
  INT32 nNumberBits;          // bits of the card-number field
  INT32 nFacilityBits;        // bits of the facility field
  INT32 nNumberShift;         // lowest bit of the card-number field
  INT32 nReserved[3];
  strCardBitNode* pNumberBits;    // card-number bits, most significant first
  strCardBitNode* pFacilityBits;  // facility bits, most significant first
};
static_assert(offsetof(strCustomizeCard, nFacilityBits) == 20);
static_assert(offsetof(strCustomizeCard, pNumberBits) == 40);

// One entry of the card type table (GetAllCardTypeData).
struct strCardTypeData {
  INT32 nCardType;     // 0: not usable
  INT32 nTotalBits;
  INT32 nReserved;
  const WCHAR* pName;  // the type's name, valid while the library is loaded
};

#ifdef CARDENCODE_BUILD
#define CARDENCODE_API extern "C" __declspec(dllexport)
#else
#define CARDENCODE_API extern "C"
#endif

// Loads the card types from the "CardEncodeType" text (see siblings/README.md);
// an empty or unusable text gives the built-in types. Returns the number of types.
CARDENCODE_API int LoadCardBitsData(const char* pszCardEncodeType);
CARDENCODE_API int GetAllCardTypeCount();
// Copies up to nCount entries in table order; returns the number copied.
CARDENCODE_API int GetAllCardTypeData(strCardTypeData* pData, int nCount);
// The card-bits list: the card type ids in table order. The position is 0 at the end.
CARDENCODE_API void* CardBitsListGetHeadPosition();
CARDENCODE_API int CardBitsListGetNext(void** ppPosition);
// The layout of a card type, or NULL. The record stays valid while the library is loaded.
CARDENCODE_API const strCustomizeCard* GetCustomizeCard(int nCardType);
// Fills the 8-byte card code; returns 1, or 0 for an unknown type or a value that
// does not fit its field (the code is then zero).
CARDENCODE_API int CardEncode(BYTE byCardType, BYTE* pCardCode, INT64 nFacility, INT64 nCardNumber);
// Splits a card code: 0 nothing decoded (unknown type), 1 facility and number,
// 2 facility only, 3 card number only.
CARDENCODE_API int CardDecode(int nCardType, INT64* pFacility, INT64* pCardNumber, const BYTE* pCardCode);
