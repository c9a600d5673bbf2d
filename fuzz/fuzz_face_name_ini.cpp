// The local face engine's index FaceName.ini with any bytes: the entry count and the
// whole index as the local store reads them.
#include "FuzzCommon.h"
#include "PersonWrite.h"
#include "TextConv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CString path = FromUtf8(zlfuzz::WriteFile("FaceName.ini", data, 0));
  zlfuzz::WriteFile("FaceName.ini", data, size);
  personwrite::StoreEntryCount(path);
  const personwrite::StoreIndex index(path);
  for (int n = 1; n <= index.Count() && n <= 100000; ++n) index.Name(n);
  return 0;
}
