// The host's device-record layouts 0 to 3 as arbitrary bytes (no terminating zeros,
// any counts and modes), converted as the exports do.
#include "FuzzCommon.h"
#include "HostDevice.h"

#include <cstring>
#include <vector>

namespace {
struct NullHost : ZL_CMD_CALLBACK {
  int OnCommand(ZL_CMD*) override { return 0; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zlfuzz::Root();
  static NullHost host;
  static HANDLE mutex = ::CreateMutexW(nullptr, FALSE, nullptr);
  static const size_t kSizes[] = {sizeof(strHostDevice0), sizeof(strHostDevice1), sizeof(strHostDevice2),
                                  sizeof(strHostDevice3)};
  int layout = zlfuzz::TakeByte(data, size) % 4;
  size_t count = size / kSizes[layout];
  // An exact-size copy, so reading past the last record shows.
  std::vector<uint8_t> records(data, data + count * kSizes[layout]);
  strHostDevice* devs = ConvertHostRecords(static_cast<int>(count), count ? records.data() : nullptr, layout,
                                           &host, &mutex);
  if (devs) {
    for (size_t i = 0; i < count; ++i)
      if (std::strlen(devs[i].szAddress) > 259 || std::strlen(devs[i].szPassword) > 259) __builtin_trap();
    delete[] devs;
  }
  return 0;
}
