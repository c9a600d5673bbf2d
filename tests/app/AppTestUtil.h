#pragma once
// Shared pieces of the app tests: host device records, enrollment connections, texts.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "HostDevice.h"
#include "DeviceRecords.h"
#include "ZLFaceCmd.h"

namespace apptest {

// A layout-0 host record of a device on 127.0.0.1 (or the given address).
inline strHostDevice0 Record(int type, int port, const char* user = "admin", const char* password = "admin",
                             const char* address = "127.0.0.1", int camera = 0) {
  strHostDevice0 d;
  std::memset(&d, 0, sizeof d);
  d.nCamera = camera;
  d.nType = type;
  std::strncpy(d.szAddress, address, 259);
  std::strncpy(d.szUser, user, 259);
  std::strncpy(d.szPassword, password, 259);
  d.nPort = port;
  return d;
}

// Fills a 260-character field, cut to 259 characters and terminated.
inline void SetText(WCHAR (&field)[260], const std::u16string& s) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, s.data(), std::min<size_t>(s.size(), 259) * 2);
}

// Keeps a connection for a test and releases it.
struct Conn {
  void* h = nullptr;
  Conn(int mode, const strHostDevice0& d) : h(ZLFace_Enroll_Connect(mode, &d)) {}
  explicit Conn(const strHostDevice0& d) : Conn(0, d) {}
  ~Conn() {
    if (h) ZLFace_Enroll_Disconnect(h);
  }
  Conn(const Conn&) = delete;
  Conn& operator=(const Conn&) = delete;
};

// A pass-through packet to the device type on 127.0.0.1:port.
inline std::vector<BYTE> Packet(int type, int port, int sub, const std::string& data = std::string(),
                                int option = 0, const char* path = "", int requestId = 4321) {
  strHostLinkPacket h;
  std::memset(&h, 0, sizeof h);
  h.nHead = 1;
  h.nRequestId = requestId;
  h.nDeviceType = type;
  std::strcpy(h.szAddress, "127.0.0.1");
  std::strcpy(h.szUser, "admin");
  std::strcpy(h.szPassword, "admin");
  h.nPort = port;
  std::strncpy(h.szCommandPath, path, sizeof h.szCommandPath - 1);
  h.nSubCommand = sub;
  h.nDataLength = static_cast<INT32>(data.size());
  h.nOption = option;
  std::vector<BYTE> p(sizeof h + data.size());
  std::memcpy(p.data(), &h, sizeof h);
  if (!data.empty()) std::memcpy(p.data() + sizeof h, data.data(), data.size());
  return p;
}

// A command body as the sender packs it: UTF-16LE with its NUL.
inline std::string Utf16Body(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  out += std::string(2, '\0');
  return out;
}

// A relayed packet (0x5B080007) run on a handle, by ZLFace_Execute unless given.
struct Relay {
  strZLFace_HostLinkPacket rec;
  std::vector<BYTE> packet;
  int rc;
  Relay(void* h, std::vector<BYTE> p, std::optional<int> length = std::nullopt,
        int (*execute)(ZLFACE_HANDLE, ZL_CMD*) = ZLFace_Execute)
      : packet(std::move(p)) {
    rec.nPacketLen = length ? *length : static_cast<INT32>(packet.size());
    rec.pPacket = packet.data();
    rec.nResult = 9;
    rc = execute(h, &rec);
  }
  // The reply packet's head fields and data.
  INT32 Head(int offset) const {
    INT32 v;
    std::memcpy(&v, rec.pReply + offset, 4);
    return v;
  }
  std::string Data() const {
    return std::string(reinterpret_cast<const char*>(rec.pReply) + 56, static_cast<size_t>(Head(12)));
  }
};

}  // namespace apptest
