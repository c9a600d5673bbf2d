// Decimal digit counts of card bit layouts.
#include "CardDigits.h"

#include "CardEncode.h"

#include <cmath>

namespace {
bool NumberBitsDescendFrom63(const strCustomizeCard* c) {
  int expect = 63, count = 0;
  for (const strCardBitNode* n = c->pNumberBits; n && count <= 64; n = n->pNext, ++count) {
    if (n->nBit != expect--) return false;
  }
  return count == 64;
}
}  // namespace

int CardFacilityDigits(const strCustomizeCard* c) {
  if (!c || c->nFacilityBits <= 0) return 0;
  return static_cast<int>(std::log10(2.0) * c->nFacilityBits + 1.0);
}

int CardNumberDigits(const strCustomizeCard* c) {
  if (!c || c->nNumberBits <= 0) return 0;
  if (c->nCardType == 64 && c->nNumberBits == 64 && (!c->pNumberBits || NumberBitsDescendFrom63(c))) return 16;
  return static_cast<int>(std::log10(2.0) * c->nNumberBits + 1.0);
}

bool IsPlain64Card(const strCustomizeCard* c) {
  return c && c->nTotalBits == 64 && c->nNumberBits == 64 && NumberBitsDescendFrom63(c);
}
