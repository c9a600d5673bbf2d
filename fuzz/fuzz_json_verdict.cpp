// The verdict readers of JSON replies, ReadReplyVerdict and ReadJsonVerdict, on any
// text, checked against the parsed document: when both read the text as one object,
// a reply taken as "SUCCESS" has that one status in the parsed document too.
#include "FuzzCommon.h"
#include "JsonText.h"
#include "PersonWrite.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zlfuzz::Root();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const strJsonVerdict v = ReadReplyVerdict(in);
  const CStringA reply(in.data(), static_cast<int>(in.size()));
  const personwrite::JsonVerdict pv = personwrite::ReadJsonVerdict(reply);
  // A duplicated status never leaves a status to read.
  if (v.bJson && v.nStatus > 1 && pv.bStatus) std::abort();
  Json::Value root;
  if (v.bJson && v.StatusIs("SUCCESS") && ParseJsonText(in.data(), in.size(), root) && root.isObject()) {
    const Json::Value& s = root["status"];
    if (!s.isString() || s.asString() != "SUCCESS") std::abort();
  }
  return 0;
}
