#pragma once
// Decimal digit counts of the fields of a card bit layout.
struct strCustomizeCard;

// Digits of the facility-code field; 0 when it has no bits.
int CardFacilityDigits(const strCustomizeCard* pCard);
// Digits of the card-number field; 0 when it has no bits; 16 for a plain 64-bit card
// (type 64, 64 number bits 63 down to 0 in order, or no bit list).
int CardNumberDigits(const strCustomizeCard* pCard);
// True for the plain 64-bit layout: 64 bits in all, 64 card-number bits 63..0 in order.
bool IsPlain64Card(const strCustomizeCard* pCard);
