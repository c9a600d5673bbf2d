// ParseUserList on any reply text, of every JSON device type, counting and building.
#include "FaceRecords.h"
#include "FuzzCommon.h"
#include "JsonParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zlfuzz::Root();
  uint8_t sel = zlfuzz::TakeByte(data, size);
  CJsonParser* p = CreateJsonParser(zlfuzz::JsonDeviceType(sel), nullptr);
  if (!p) return 0;
  CStringA reply(reinterpret_cast<const char*>(data), static_cast<int>(size));
  int count = 0, records = 0;
  strFaceUser* users = p->ParseUserList(reply, count, (sel & 0x10) ? nullptr : &records, (sel >> 5) & 1);
  if (users) {
    // Touch every record the array claims to hold.
    for (int i = 0; i < records; ++i) (void)users[i].strUUID.GetLength();
    delete[] users;
  }
  delete p;
  return 0;
}
