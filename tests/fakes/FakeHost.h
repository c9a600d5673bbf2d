#pragma once
// A fake host application: implements ZL_CMD_CALLBACK and answers the library's
// pass-through records (strZLFace_BypassCmd) from its own store, inside the call,
// as the host does. Records every packet and can be told to misbehave.
//
//   zlfake::FakeHost host;
//   strHostLink link = host.Link();   // mode 1, this interface, its mutex
#include "FakeDevice.h"
#include "ZLFaceCmd.h"

#include <cstdint>
#include <vector>

namespace zlfake {

struct HostPacket {
  int requestId = 0;
  int deviceType = 0;
  std::string address, user, password, commandPath;
  int port = 0;
  int subCommand = 0;
  int option = 0;
  int targetId = 0;
  int packetLength = 0;
  std::vector<uint8_t> data;  // the bytes after the 884-byte head
  std::vector<uint8_t> raw;   // the whole packet
  bool mutexHeld = false;     // the host mutex of Link() was held during the call
};

struct HostFault {
  bool refuse = false;          // OnCommand returns 0
  bool noReplyFlag = false;     // answers, but leaves the reply flag 0
  bool wrongRequestId = false;
  bool wrongSubCommand = false;
  std::optional<int> replyLength{};  // overrides the record's reply length
  std::optional<int> dataLength{};   // overrides the reply head's data length
  std::optional<std::vector<uint8_t>> data{};  // reply data to answer with
};

class FakeHost : public ZL_CMD_CALLBACK {
 public:
  FakeHost();
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  int OnCommand(ZL_CMD* pCmd) override;

  // A link record in mode 1 through this host.
  strHostLink Link(int targetId = 7);
  HANDLE Mutex() const { return mutex_; }

  Store& GetStore() { return store_; }
  // The device type whose JSON dialect sub-command 0 answers in (default 3).
  void SetJsonType(int type) { jsonType_ = type; }
  void SetFault(const HostFault& f, int times = -1);
  void ClearFault();
  std::vector<HostPacket> Packets();
  void ClearPackets();
  std::vector<std::vector<uint8_t>> ImportedArchives();

 private:
  std::vector<uint8_t> Answer(const HostPacket& p);

  HANDLE mutex_ = nullptr;
  HANDLE* mutexPtr_ = nullptr;
  Store store_;
  int jsonType_ = 3;
  std::mutex mu_;
  std::vector<HostPacket> packets_;
  std::optional<HostFault> fault_;
  int faultTimes_ = 0;
  std::vector<uint8_t> reply_;  // valid until the next command
  std::vector<std::vector<uint8_t>> imported_;
};

// UTF-16LE fixed text helpers for host records.
std::string FixedUtf16ToUtf8(const uint8_t* p, size_t units);
void PutUtf16(uint8_t* dst, size_t units, const std::string& utf8);

}  // namespace zlfake
