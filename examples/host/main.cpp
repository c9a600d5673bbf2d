// A small host: links libZLFace.so, opens an enrollment connection to the FR
// server at the given address and port, removes one person and renames another.
//   zlface-host-example ADDRESS PORT [USER PASSWORD]
#include <zlface/HostDevice.h>
#include <zlface/ZLFaceCmd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void SetText(WCHAR (&field)[260], const char* ascii) {
  std::memset(field, 0, sizeof field);
  for (int i = 0; ascii[i] && i < 259; ++i) field[i] = static_cast<WCHAR>(static_cast<unsigned char>(ascii[i]));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ADDRESS PORT [USER PASSWORD]\n", argv[0]);
    return 2;
  }
  // The windowless handle API (command records go to ZLFace_Execute).
  ZLFACE_HANDLE lib = ZLFace_Init(nullptr);
  std::printf("ZLFace_Init: %s\n", lib ? "a handle" : "FAILED");
  ZLFace_Uninit(lib);

  strHostDevice0 device;
  std::memset(&device, 0, sizeof device);
  device.nType = 3;
  std::snprintf(device.szAddress, sizeof device.szAddress, "%s", argv[1]);
  std::snprintf(device.szUser, sizeof device.szUser, "%s", argc > 3 ? argv[3] : "admin");
  std::snprintf(device.szPassword, sizeof device.szPassword, "%s", argc > 4 ? argv[4] : "admin");
  device.nPort = std::atoi(argv[2]);
  ZLFACE_HANDLE h = ZLFace_Enroll_Connect(0, &device);
  if (!h) {
    std::printf("ZLFace_Enroll_Connect: FAILED\n");
    return 1;
  }
  static strEnrollInput removal, rename;  // about 8 KB each
  removal.nOperation = ZLFACE_ENROLL_REMOVE;
  SetText(removal.szUUID, "P000001");
  const int removed = ZLFace_Enroll_Input(h, &removal);
  rename.nOperation = ZLFACE_ENROLL_UPDATE;
  SetText(rename.szUUID, "P000002");
  SetText(rename.szName, "Renamed by the host");
  const int renamed = ZLFace_Enroll_Input(h, &rename);
  const int released = ZLFace_Enroll_Disconnect(h);
  std::printf("remove %d, update %d, disconnect %d\n", removed, renamed, released);
  return lib && removed == 1 && renamed == 1 && released == 1 ? 0 : 1;
}
