// ParseGroupList and ParseIgnoreIntervalList on any reply text, with small capacities.
#include "FaceRecords.h"
#include "FuzzCommon.h"
#include "JsonParser.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zlfuzz::Root();
  uint8_t sel = zlfuzz::TakeByte(data, size);
  CJsonParser* p = CreateJsonParser(zlfuzz::JsonDeviceType(sel), nullptr);
  if (!p) return 0;
  CStringA reply(reinterpret_cast<const char*>(data), static_cast<int>(size));
  int capacity = (sel >> 3) & 0x1F;  // 0..31
  std::vector<strGroupMapping> groups(static_cast<size_t>(capacity) + 1);
  p->ParseGroupList(reply, capacity, capacity ? groups.data() : nullptr);
  p->ParseIgnoreIntervalList(reply, capacity, capacity ? groups.data() : nullptr);
  delete p;
  return 0;
}
