// Card frames: the bytes, Base64-encoded, as the wiegand code of a person of the
// custom_info form (types 3, 7, 8) or the note2 Card form (types 1, 4, 5).
#include "Base64.h"
#include "FaceRecords.h"
#include "FuzzCommon.h"
#include "JsonParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zlfuzz::Root();
  static const int kTypes[] = {1, 3, 4, 5, 7, 8};
  uint8_t sel = zlfuzz::TakeByte(data, size);
  int type = kTypes[sel % 6];
  CJsonParser* p = CreateJsonParser(type, nullptr);
  if (!p) return 0;
  CStringA frame = Base64Encode(data, static_cast<unsigned int>(size));
  CStringA reply;
  if (type == 3 || type == 7 || type == 8)
    reply = CStringA("{\"total_count\":1,\"namelist\":[{\"UUID\":\"a\",\"custom_info\":{\"wiegand_code\":\"") + frame +
            "\"}}]}";
  else
    reply = CStringA("{\"total_count\":1,\"namelist\":[{\"UUID\":\"a\",\"note2\":[{\"Card\":\"") + frame + "\"}]}]}";
  int count = 0, records = 0;
  if (strFaceUser* users = p->ParseUserList(reply, count, &records, 1)) {
    for (int i = 0; i < records; ++i) (void)users[i].strCardNo.GetLength();
    delete[] users;
  }
  delete p;
  return 0;
}
