// ZLFaceGroup.ini with any bytes: loaded, saved and loaded again.
#include "FaceGroupConfig.h"
#include "FuzzCommon.h"

#include "windows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zlfuzz::Root();
  static const std::string dir = [] {
    CString d = GetConfigDir();
    std::string s;
    for (int i = 0; i < d.GetLength(); ++i) s.push_back(static_cast<char>(d[i]));
    return s;
  }();
  std::string path = dir + "/ZLFaceGroup.ini";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  CFaceGroupConfig cfg;
  cfg.Load();
  int changed = 0, notify = 0;
  if (size && (data[0] & 1)) {
    cfg.Save(&changed, &notify);
    CFaceGroupConfig again;
    again.Load();
  }
  return 0;
}
