// Device replies as the device operations read them: the panel's device information
// and controller link, the trigger list edit, type-11 remote enrollment, groups, the
// name list, faces and removal. The reply comes from a raw server on 127.0.0.1.
// Input: byte 0 the operation, then the reply body.
#include "FaceCmdParser.h"
#include "FuzzCommon.h"
#include "HostileDevice.h"
#include "UserList.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

struct Fixture {
  std::mutex mu;
  std::string body;
  zlfake::HostileDevice dev{[this](zlfake::HostileDevice::Conn& c, const zlfake::RawRequest& rq) {
    std::string b;
    {
      std::lock_guard<std::mutex> l(mu);
      b = body;
    }
    zlfake::HostileDevice::Answer(200, "application/json", b)(c, rq);
  }};
  std::map<int, std::unique_ptr<CFaceCmdParser>> parsers;
  Fixture() {
    zlfuzz::Root();
    dev.Start();
  }
  CFaceCmdParser& Parser(int type) {
    auto& p = parsers[type];
    if (!p) {
      strDeviceConn conn;
      conn.nDeviceType = type;
      conn.strAddress = "127.0.0.1";
      conn.strUser = "u";
      conn.strPassword = "p";
      conn.nPort = dev.Port();
      strHostLink link;
      p = std::make_unique<CFaceCmdParser>(&conn, &link);
    }
    return *p;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fx = new Fixture;
  const uint8_t op = zlfuzz::TakeByte(data, size);
  const std::string body(reinterpret_cast<const char*>(data), size);
  {
    std::lock_guard<std::mutex> l(fx->mu);
    fx->body = body;
  }
  strFaceUser person;
  person.strUUID = u"p1";
  strUserFaces node(&person, 1);
  strLog row;
  switch (op % 9) {
    case 0: {
      strDeviceVersionInfo info;
      fx->Parser(7).DB_GetDeviceInfo(&info);
      break;
    }
    case 1: {
      strZLFace_SetGwdConnectInfo rec;
      fx->Parser(7).DB_SetGwdConnectInfo(&rec);
      break;
    }
    case 2: {
      CStringA out;
      BuildUpdateTriggers(CStringA(body.data(), static_cast<int>(body.size())), out);
      break;
    }
    case 3: {
      strEnrollInput in;
      std::memset(&in, 0, sizeof in);
      in.nOperation = ZLFACE_ENROLL_REMOVE;
      fx->Parser(11).DB_RemoteEnroll(&in, &row);
      break;
    }
    case 4: {
      int n = 0;
      strGroupMapping* groups = nullptr;
      if (fx->Parser(3).DB_GetGroupList(n, groups)) delete[] groups;
      break;
    }
    case 5: {
      UserFacesList list;
      int count = 0;
      strDeviceVersionInfo info;
      fx->Parser(op & 0x10 ? 8 : 1).DB_GetUserList(1, &count, &list, &info);
      ClearUserList(&list);
      break;
    }
    case 6:
      fx->Parser(3).DB_GetUserFaces(&node, 5);
      break;
    case 7:
      fx->Parser(op & 0x10 ? 3 : 7).DB_RemoveUser(&node, &row, 1);
      break;
    default: {
      strZLFace_GwdUpdateRule rule;
      fx->Parser(8).DB_UpdateGwdRule(&rule);
      break;
    }
  }
  return 0;
}
