// GetStatus, HasSuccess and GetAttributeValue on any reply text.
#include "FuzzCommon.h"
#include "JsonParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zlfuzz::Root();
  uint8_t sel = zlfuzz::TakeByte(data, size);
  CJsonParser* p = CreateJsonParser(zlfuzz::JsonDeviceType(sel), nullptr);
  if (!p) return 0;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  auto parts = zlfuzz::Split(in, "\n", 2);  // attribute name, then the text
  CStringA reply(in.data(), static_cast<int>(in.size()));
  CString status;
  p->GetStatus(reply, status);
  p->HasSuccess(reply);
  CStringA value;
  p->GetAttributeValue(CStringA(parts[1].data(), static_cast<int>(parts[1].size())),
                       CStringA(parts[0].data(), static_cast<int>(parts[0].size())), value);
  delete p;
  return 0;
}
