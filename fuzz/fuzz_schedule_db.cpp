// The schedule database file with any bytes: the schedule sets a device connection
// object loads when it is made, and the schedule member built from each set.
#include "FaceCmdParser.h"
#include "FuzzCommon.h"
#include "UserList.h"

#include <sys/stat.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    std::string d = zlfuzz::Root() + "/appdata/Zelvantor";
    ::mkdir(d.c_str(), 0700);
    return d;
  }();
  if (FILE* f = std::fopen((dir + "/ZLScheduleDB.txt").c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  strDeviceConn conn;
  conn.nDeviceType = 3;
  conn.strAddress = "127.0.0.1";
  conn.nPort = 9;
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  for (int n = 1; n <= 4; ++n) {
    strFaceUser u;
    u.strUUID = u"a";
    u.nScheduleNo = n;
    strUserFaces node(&u, 1);
    fc.BuildScheduleJson(&node);
  }
  return 0;
}
