// The tokenizer of one person's JSON text (ParseUserArray) with any parent key.
#include "FaceRecords.h"
#include "FuzzCommon.h"
#include "JsonParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zlfuzz::Root();
  uint8_t sel = zlfuzz::TakeByte(data, size);
  CJsonParser* p = CreateJsonParser(zlfuzz::JsonDeviceType(sel), nullptr);
  if (!p) return 0;
  static const char* const kParents[] = {"", "info", "schedule", "custom_info", "note2", "namelist"};
  CStringA text(reinterpret_cast<const char*>(data), static_cast<int>(size));
  strFaceUser user;
  p->ParseUserArray(text, CStringA(kParents[(sel >> 3) % 6]), (sel & 0x80) ? nullptr : &user);
  delete p;
  return 0;
}
