// The JPEG decoder of the frame adapter on any bytes: size, full decode (BGR and
// YUYV, both row orders) into a frame of exactly the reported size, scaled decode.
#include "FuzzCommon.h"
#include "JpegAdapter.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t sel = zlfuzz::TakeByte(data, size);
  int len = static_cast<int>(size);
  int w = 0, h = 0;
  if (JpegReadSize(data, len, &w, &h) == 0 && w > 0 && h > 0 && static_cast<long long>(w) * h <= 4000000) {
    const int bYuyv = sel & 1;
    std::vector<BYTE> frame(static_cast<size_t>(w) * h * (bYuyv ? 2 : 3));
    int w2 = 0, h2 = 0;
    JpegDecodeFromMemory(data, len, frame.data(), bYuyv, &w2, &h2, (sel >> 1) & 1);
  }
  BYTE* scaled = nullptr;
  int sw = 0, sh = 0;
  if (w > 0 && h > 0 && static_cast<long long>(w) * h <= 4000000 &&
      JpegDecodeScaledBgr(data, len, (sel >> 2) & 0x3F, (sel >> 2) & 0x3F, &scaled, &sw, &sh) == 0)
    delete[] scaled;
  return 0;
}
