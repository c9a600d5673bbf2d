// ParseFaceImages (count, then fill) and ParseWelcomePic on any reply text.
#include "FuzzCommon.h"
#include "JsonParser.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zlfuzz::Root();
  uint8_t sel = zlfuzz::TakeByte(data, size);
  CJsonParser* p = CreateJsonParser(zlfuzz::JsonDeviceType(sel), nullptr);
  if (!p) return 0;
  CStringA reply(reinterpret_cast<const char*>(data), static_cast<int>(size));
  int n = p->ParseFaceImages(reply, 0, nullptr);
  if (n > 0 && n < 100000) {
    // A capacity of exactly the count, and one short of it.
    std::vector<CStringA> pics(static_cast<size_t>(n));
    p->ParseFaceImages(reply, n, pics.data());
    p->ParseFaceImages(reply, n - 1, pics.data());
  }
  CStringA welcome;
  p->ParseWelcomePic(reply, welcome);
  delete p;
  return 0;
}
