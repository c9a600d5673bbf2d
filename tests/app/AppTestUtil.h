#pragma once
// Shared pieces of the app tests: host device records, enrollment connections, texts.
#include <algorithm>
#include <cstring>
#include <string>

#include "HostDevice.h"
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

}  // namespace apptest
