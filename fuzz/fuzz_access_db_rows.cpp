// The access-database log with any bytes: the rows it hands out.
#include "FuzzCommon.h"
#include "ZLAccessDB.h"

#include <sys/stat.h>

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    std::string d = zlfuzz::Root() + "/appdata/Zelvantor";
    ::mkdir(d.c_str(), 0700);
    return d + "/ZLAccessDB.log";
  }();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  void* lib = ZlAccessDBDll_Init(0);
  if (!lib) return 0;
  const int n = ZlAccessDBDll_ListRows(lib, nullptr, 0);
  if (n > 0 && n < 100000) {
    std::vector<ZlAccessDBRow> rows(static_cast<size_t>(n));
    ZlAccessDBDll_ListRows(lib, rows.data(), n);
  }
  ZlAccessDBDll_Uninit(lib);
  return 0;
}
