// The XML reply readers (type 10): item count, items, id/name pairs, person info and
// face images, each with a small capacity from the first byte.
#include "FaceRecords.h"
#include "FuzzCommon.h"
#include "JsonParser.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zlfuzz::Root();
  uint8_t sel = zlfuzz::TakeByte(data, size);
  CJsonParser* p = CreateJsonParser(10, nullptr);
  if (!p) return 0;
  CStringA reply(reinterpret_cast<const char*>(data), static_cast<int>(size));
  int capacity = sel & 0x0F;
  int n = 0;
  p->GetXmlCount(reply);
  std::vector<CStringA> items(static_cast<size_t>(capacity) + 1);
  p->GetXmlItem(reply, capacity, n, capacity ? items.data() : nullptr);
  std::vector<strXmlIdName> pairs(static_cast<size_t>(capacity) + 1);
  p->GetXmlItemName(reply, capacity, capacity ? pairs.data() : nullptr, n);
  strFaceUser user;
  p->ParseXmlPersonInfo(reply, (sel & 0x80) ? nullptr : &user);
  std::vector<CStringA> pics(static_cast<size_t>(capacity) + 1);
  p->ParseXmlFaceImages(reply, capacity, capacity ? pics.data() : nullptr, n);
  delete p;
  return 0;
}
