// The access-control manager's remote enrollment requests (command 0x5B080102): any
// JSON text through ZLFace_Execute, answered by the fake host application.
#include "FakeHost.h"
#include "FuzzCommon.h"
#include "ZLFaceCmd.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zlfuzz::Root();
  static zlfake::FakeHost* host = new zlfake::FakeHost;
  static void* handle = ZLFace_Init(host);
  if (!handle) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);  // up to its first NUL
  strZLFace_GwdRemoteEnroll rec;
  rec.pRequest = text.c_str();
  ZLFace_Execute(handle, &rec);
  if (rec.nResult && rec.pReply && rec.nReplyLen > 0) {
    volatile char last = rec.pReply[rec.nReplyLen - 1];  // the reply is as long as it says
    (void)last;
  }
  host->ClearPackets();
  return 0;
}
