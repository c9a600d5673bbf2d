// SetXmlElementText and SetXmlValue: any XML text, element path, attribute and value
// (parts separated by a 0xFF byte).
#include "FuzzCommon.h"
#include "XmlPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zlfuzz::Root();
  uint8_t sel = zlfuzz::TakeByte(data, size);
  auto parts = zlfuzz::Split(std::string_view(reinterpret_cast<const char*>(data), size), "\xFF", 4);
  CStringA xml(parts[0].data(), static_cast<int>(parts[0].size()));
  std::string path(parts[1]);
  CStringA value(parts[2].data(), static_cast<int>(parts[2].size()));
  std::string attribute(parts[3]);
  SplitXmlPath(path);
  CStringA edited = SetXmlElementText(xml, path, value, sel & 1);
  SetXmlValue(edited.IsEmpty() ? xml : edited, path, attribute, value);
  return 0;
}
