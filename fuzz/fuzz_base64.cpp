// Base64Decode on any text; decoding an encoding gives the bytes back.
#include "Base64.h"
#include "FuzzCommon.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CStringA text(reinterpret_cast<const char*>(data), static_cast<int>(size));
  Base64Decode(text);
  std::vector<BYTE> out(size * 3 / 4 + 1);
  Base64DecodeTo(out.data(), reinterpret_cast<const char*>(data), size);
  CStringA enc = Base64Encode(data, static_cast<unsigned int>(size));
  CStringA dec = Base64Decode(enc);
  if (static_cast<size_t>(dec.GetLength()) != size || (size && std::memcmp(dec.GetString(), data, size) != 0))
    __builtin_trap();
  return 0;
}
