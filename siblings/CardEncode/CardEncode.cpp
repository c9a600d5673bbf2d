// Card types and the card-code encoder of the CardEncode library.
#include "CardEncode.h"

#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

const char kBuiltIn[] = "26,W26,26,8,16,P;34,W34,34,16,16,P;32,Num32,32,0,32;64,Card64,64,0,64";

struct CardType {
  strCustomizeCard card{};
  std::u16string name;
  std::vector<strCardBitNode> numberBits, facilityBits;
};

// One loaded table. Tables are kept for the life of the library so that records
// handed out stay valid while another thread loads a new text.
struct Table {
  std::vector<std::unique_ptr<CardType>> types;
};

std::mutex g_mu;
std::map<std::string, std::unique_ptr<Table>> g_tables;
const Table* g_current = nullptr;

std::u16string Widen(const std::string& s) {
  std::u16string out;
  for (unsigned char c : s) out += static_cast<char16_t>(c);  // names are ASCII
  return out;
}

void LinkBits(std::vector<strCardBitNode>& nodes, int kind, int shift, int bits) {
  nodes.resize(static_cast<size_t>(bits));
  for (int i = 0; i < bits; ++i) {
    nodes[i].nKind = kind;
    nodes[i].nBit = shift + bits - 1 - i;
    nodes[i].pNext = i + 1 < bits ? &nodes[i + 1] : nullptr;
  }
}

// "id,name,total,facility bits,number bits[,P]"
std::unique_ptr<CardType> ParseEntry(const std::string& entry) {
  std::vector<std::string> f;
  size_t pos = 0;
  for (;;) {
    size_t c = entry.find(',', pos);
    std::string part = entry.substr(pos, c == std::string::npos ? std::string::npos : c - pos);
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.erase(part.begin());
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t' || part.back() == '\r')) part.pop_back();
    f.push_back(part);
    if (c == std::string::npos) break;
    pos = c + 1;
  }
  if (f.size() < 5 || f.size() > 6) return nullptr;
  int id = std::atoi(f[0].c_str());
  int total = std::atoi(f[2].c_str());
  int fb = std::atoi(f[3].c_str());
  int nb = std::atoi(f[4].c_str());
  bool parity = f.size() == 6 && (f[5] == "P" || f[5] == "p");
  if (id <= 0 || id > 255 || f[1].empty() || fb < 0 || nb < 0 || fb + nb == 0) return nullptr;
  int needed = fb + nb + (parity ? 2 : 0);
  if (total < needed || total > 64) return nullptr;
  auto t = std::make_unique<CardType>();
  t->name = Widen(f[1]);
  strCustomizeCard& c = t->card;
  c.nTotalBits = total;
  c.nCardType = id;
  c.nParity = parity ? 1 : 0;
  c.nNumberBits = nb;
  c.nFacilityBits = fb;
  c.nNumberShift = parity ? 1 : 0;
  c.nFacilityShift = c.nNumberShift + nb;
  LinkBits(t->numberBits, 2, c.nNumberShift, nb);
  LinkBits(t->facilityBits, 1, c.nFacilityShift, fb);
  c.pNumberBits = nb ? t->numberBits.data() : nullptr;
  c.pFacilityBits = fb ? t->facilityBits.data() : nullptr;
  return t;
}

std::unique_ptr<Table> ParseTable(const std::string& text) {
  auto table = std::make_unique<Table>();
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t semi = text.find(';', pos);
    if (semi == std::string::npos) semi = text.size();
    std::string entry = text.substr(pos, semi - pos);
    if (auto t = ParseEntry(entry)) {
      bool dup = false;
      for (const auto& o : table->types) dup |= o->card.nCardType == t->card.nCardType;
      if (!dup) table->types.push_back(std::move(t));
    }
    pos = semi + 1;
  }
  return table;
}

const Table* Current() {
  if (!g_current) {
    auto& slot = g_tables[""];
    if (!slot) slot = ParseTable(kBuiltIn);
    g_current = slot.get();
  }
  return g_current;
}

const CardType* Find(int id) {
  for (const auto& t : Current()->types)
    if (t->card.nCardType == id) return t.get();
  return nullptr;
}

int Parity(uint64_t v) { return __builtin_popcountll(v) & 1; }

uint64_t Mask(int bits) { return bits >= 64 ? ~0ull : ((1ull << bits) - 1); }

}  // namespace

CARDENCODE_API int LoadCardBitsData(const char* text) {
  try {
    std::lock_guard<std::mutex> l(g_mu);
    std::string key = text ? text : "";
    auto& slot = g_tables[key];
    if (!slot) {
      slot = ParseTable(key);
      if (slot->types.empty()) slot = ParseTable(kBuiltIn);
    }
    g_current = slot.get();
    return static_cast<int>(g_current->types.size());
  } catch (...) {
    return 0;
  }
}

CARDENCODE_API int GetAllCardTypeCount() {
  try {
    std::lock_guard<std::mutex> l(g_mu);
    return static_cast<int>(Current()->types.size());
  } catch (...) {
    return 0;
  }
}

CARDENCODE_API int GetAllCardTypeData(strCardTypeData* data, int count) {
  try {
    if (!data || count <= 0) return 0;
    std::lock_guard<std::mutex> l(g_mu);
    const Table* t = Current();
    int n = 0;
    for (; n < count && n < static_cast<int>(t->types.size()); ++n) {
      const CardType& c = *t->types[n];
      data[n].nCardType = c.card.nCardType;
      data[n].nTotalBits = c.card.nTotalBits;
      data[n].nReserved = 0;
      data[n].pName = c.name.c_str();
    }
    return n;
  } catch (...) {
    return 0;
  }
}

// The position is the 1-based index into the current table (0 ends the list).
CARDENCODE_API void* CardBitsListGetHeadPosition() {
  std::lock_guard<std::mutex> l(g_mu);
  return Current()->types.empty() ? nullptr : reinterpret_cast<void*>(static_cast<uintptr_t>(1));
}

CARDENCODE_API int CardBitsListGetNext(void** pos) {
  if (!pos || !*pos) return 0;
  std::lock_guard<std::mutex> l(g_mu);
  const Table* t = Current();
  size_t i = reinterpret_cast<uintptr_t>(*pos);
  if (i == 0 || i > t->types.size()) {
    *pos = nullptr;
    return 0;
  }
  int id = t->types[i - 1]->card.nCardType;
  *pos = i < t->types.size() ? reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1)) : nullptr;
  return id;
}

CARDENCODE_API const strCustomizeCard* GetCustomizeCard(int id) {
  try {
    std::lock_guard<std::mutex> l(g_mu);
    const CardType* t = Find(id);
    return t ? &t->card : nullptr;
  } catch (...) {
    return nullptr;
  }
}

CARDENCODE_API int CardEncode(BYTE type, BYTE* code, INT64 facility, INT64 number) {
  try {
    if (!code) return 0;
    std::memset(code, 0, 8);
    std::lock_guard<std::mutex> l(g_mu);
    const CardType* t = Find(type);
    if (!t) return 0;
    const strCustomizeCard& c = t->card;
    uint64_t f = static_cast<uint64_t>(facility), n = static_cast<uint64_t>(number);
    if (facility < 0 && c.nFacilityBits < 64) return 0;
    if (number < 0 && c.nNumberBits < 64) return 0;
    if ((f & ~Mask(c.nFacilityBits)) != 0 || (n & ~Mask(c.nNumberBits)) != 0) return 0;
    uint64_t v = (c.nFacilityBits ? (f << c.nFacilityShift) : 0) | (n << c.nNumberShift);
    if (c.nParity) {
      int data = c.nFacilityBits + c.nNumberBits;
      int high = (data + 1) / 2;  // the upper half carries the even parity bit
      uint64_t payload = v >> 1;
      uint64_t upper = payload >> (data - high);
      uint64_t lower = payload & Mask(data - high);
      if (Parity(upper)) v |= 1ull << (data + 1);
      if (!Parity(lower)) v |= 1ull;
    }
    for (int i = 0; i < 8; ++i) code[i] = static_cast<BYTE>(v >> (8 * i));
    return 1;
  } catch (...) {
    return 0;
  }
}

CARDENCODE_API int CardDecode(int type, INT64* facility, INT64* number, const BYTE* code) {
  try {
    if (!code) return 0;
    std::lock_guard<std::mutex> l(g_mu);
    const CardType* t = Find(type);
    if (!t) return 0;
    const strCustomizeCard& c = t->card;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(code[i]) << (8 * i);
    uint64_t f = c.nFacilityBits ? (v >> c.nFacilityShift) & Mask(c.nFacilityBits) : 0;
    uint64_t n = (v >> c.nNumberShift) & Mask(c.nNumberBits);
    if (facility) *facility = static_cast<INT64>(f);
    if (number) *number = static_cast<INT64>(n);
    if (c.nFacilityBits && c.nNumberBits) return 1;
    return c.nFacilityBits ? 2 : 3;
  } catch (...) {
    return 0;
  }
}
