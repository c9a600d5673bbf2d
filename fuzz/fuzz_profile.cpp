// The profile API on any INI bytes (ANSI, or UTF-16LE when they start with FF FE):
// section lists, key lists, strings, integers with small buffers, and a write.
#include "FuzzCommon.h"

#include "windows.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zlfuzz::Root();
  uint8_t sel = zlfuzz::TakeByte(data, size);
  static const std::u16string path = [] {
    std::string p = zlfuzz::Root() + "/fuzz.ini";
    return std::u16string(p.begin(), p.end());
  }();
  zlfuzz::WriteFile("fuzz.ini", data, size);
  DWORD cap = 1 + (sel & 0x3F);
  std::vector<WCHAR> buf(cap + 8, 0);
  static const WCHAR* const kSections[] = {u"General", u"Group2", u"Setting", u"", u"general"};
  static const WCHAR* const kKeys[] = {u"Name", u"CurrentGroupNo", u"Color", u"", u"name"};
  const WCHAR* section = kSections[(sel >> 6) % 5];
  GetPrivateProfileSectionNamesW(buf.data(), cap, path.c_str());
  GetPrivateProfileStringW(nullptr, nullptr, u"", buf.data(), cap, path.c_str());
  GetPrivateProfileSectionW(section, buf.data(), cap, path.c_str());
  GetPrivateProfileStringW(section, nullptr, u"", buf.data(), cap, path.c_str());
  for (const WCHAR* key : kKeys) {
    GetPrivateProfileStringW(section, key, u"dflt", buf.data(), cap, path.c_str());
    GetPrivateProfileIntW(section, key, 7, path.c_str());
  }
  if (sel & 0x80) {
    WritePrivateProfileStringW(section, u"Name", u"value", path.c_str());
    WritePrivateProfileStringW(section, nullptr, nullptr, path.c_str());
    GetPrivateProfileStringW(section, u"Name", u"", buf.data(), cap, path.c_str());
  }
  return 0;
}
