// The host application's replies to the host-application adapter (type 9): the
// user list and face queries of the device layer, with the host answering any
// bytes (right request id and sub-command, any data length and data).
#include "FaceCmdParser.h"
#include "FakeHost.h"
#include "FuzzCommon.h"
#include "UserList.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zlfuzz::Root();
  static zlfake::FakeHost* host = new zlfake::FakeHost;
  static strHostLink link = host->Link();
  uint8_t sel = zlfuzz::TakeByte(data, size);
  zlfake::HostFault fault;
  fault.data = std::vector<uint8_t>(data, data + size);
  if (sel & 1) {
    // A data length that disagrees with the bytes the host gives.
    int32_t n = 0;
    if (size >= 4) std::memcpy(&n, data, 4);
    fault.dataLength = n;
  }
  host->SetFault(fault, -1);
  strDeviceConn conn;
  conn.nDeviceType = 9;
  conn.strAddress = "127.0.0.1";
  conn.strUser = "admin";
  conn.strPassword = "admin";
  CFaceCmdParser cmd(&conn, &link);
  UserFacesList list;
  int count = 0;
  cmd.DB_GetUserList((sel >> 1) & 1, &count, (sel & 4) ? nullptr : &list, nullptr);
  strFaceUser person;
  person.strUUID = u"u1";
  strUserFaces node(&person, 1);
  cmd.DB_GetUserFaces(&node, 10);
  ClearUserList(&list);
  host->ClearFault();
  host->ClearPackets();
  return 0;
}
