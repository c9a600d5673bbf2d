// Relayed host packets (command 0x5B080007) with any head and data, through
// ZLFace_Execute. The address is always set to 127.0.0.1 and the port to a fake
// device's; device type, sub-command, option, lengths, texts and data are the input's.
// Tight transfer bounds and no pause between export polls keep the export and import
// transfers quick.
#include "DatabaseTransfer.h"
#include "FakeDevice.h"
#include "FakeHost.h"
#include "FuzzCommon.h"
#include "HostLinkPacket.h"
#include "ZLFaceCmd.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
struct Fixture {
  zlfake::FakeDevice dev{3};
  zlfake::FakeHost host;
  void* handle = nullptr;
  Fixture() {
    zlfuzz::Root();
    ::setenv("ZLFACE_STALL_SECONDS", "0.2", 1);
    ::setenv("ZLFACE_TRANSFER_DEADLINE", "0.5", 1);
    ::setenv("ZLFACE_MAX_REPLY_MB", "1", 1);
    SetPanelExportPollInterval(0);
    SetPanelExportDeadline(1);
    dev.SetCheckAuth(false);
    dev.Start();
    handle = ZLFace_Init(&host);
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fx = new Fixture;
  if (!fx->handle) return 0;
  uint8_t sel = zlfuzz::TakeByte(data, size);
  std::vector<BYTE> packet(data, data + size);
  if (packet.size() >= HOSTLINK_PACKET_HEAD) {
    strHostLinkPacket head;
    std::memcpy(&head, packet.data(), sizeof head);
    std::memset(head.szAddress, 0, sizeof head.szAddress);
    std::strcpy(head.szAddress, "127.0.0.1");
    head.nPort = fx->dev.Port();
    head.nSubCommand = static_cast<INT32>(static_cast<unsigned>(head.nSubCommand) % 11);
    if (sel & 1) head.nDataLength = static_cast<INT32>(packet.size() - HOSTLINK_PACKET_HEAD);
    std::memcpy(packet.data(), &head, sizeof head);
  }
  strZLFace_HostLinkPacket rec;
  rec.nPacketLen = static_cast<INT32>(packet.size());
  rec.pPacket = packet.empty() ? nullptr : packet.data();
  ZLFace_Execute(fx->handle, &rec);
  if (rec.nResult && rec.nReplyKind == 0 && rec.nReplyLen > 0 && rec.pReply) {
    volatile BYTE last = rec.pReply[rec.nReplyLen - 1];  // the reply is as long as it says
    (void)last;
  }
  fx->dev.ClearRequests();
  fx->host.ClearPackets();
  return 0;
}
