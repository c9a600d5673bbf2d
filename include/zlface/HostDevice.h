#pragma once
// The host's four device-record layouts and the library's internal device
// record. All host texts are zero-terminated ANSI in 260-byte fields.
#include <cstddef>

#include "ZLFaceCmd.h"
#include "windows.h"

// 792 bytes: ZLFace_DoModal, ZLFace_DoModal2, ZLFace_Enroll_Connect.
struct strHostDevice0 {
  INT32 nCamera;
  INT32 nType;
  char szAddress[260];
  char szUser[260];
  char szPassword[260];
  INT32 nPort;
};

// 1052 bytes: synchronization, live enrollment, commands 0x5B080004/5.
struct strHostDevice1 {
  INT32 nCamera;
  INT32 nType;
  char szName[260];
  char szAddress[260];
  char szUser[260];
  char szPassword[260];
  INT32 nPort;
};

// 1312 bytes: ZLFace_FRManager, command 0x5B080001.
struct strHostDevice2 {
  INT32 nCamera;
  INT32 nType;
  char szName[260];
  char szNote[260];
  char szAddress[260];
  char szUser[260];
  char szPassword[260];
  INT32 nPort;
};

// 1620 bytes: commands 0x5B080002/9 and the rows of 0x5B080003.
struct strHostDevice3 {
  INT32 nLinkMode;             // 1 when reached through the host application
  INT32 nType;
  INT32 nCamera;
  char szName[260];
  char szNote[260];
  char szAddress[260];
  char szUser[260];
  char szPassword[260];
  INT32 nPort;
  INT32 nLinkTargetId;
  char szLinkText[260];
  BYTE byHost[40];             // the host's own bytes
};

static_assert(sizeof(strHostDevice0) == 792);
static_assert(offsetof(strHostDevice0, szAddress) == 8);
static_assert(offsetof(strHostDevice0, szUser) == 268);
static_assert(offsetof(strHostDevice0, szPassword) == 528);
static_assert(offsetof(strHostDevice0, nPort) == 788);
static_assert(sizeof(strHostDevice1) == 1052);
static_assert(offsetof(strHostDevice1, szName) == 8);
static_assert(offsetof(strHostDevice1, szAddress) == 268);
static_assert(offsetof(strHostDevice1, szUser) == 528);
static_assert(offsetof(strHostDevice1, szPassword) == 788);
static_assert(offsetof(strHostDevice1, nPort) == 1048);
static_assert(sizeof(strHostDevice2) == 1312);
static_assert(offsetof(strHostDevice2, szNote) == 268);
static_assert(offsetof(strHostDevice2, szAddress) == 528);
static_assert(offsetof(strHostDevice2, szUser) == 788);
static_assert(offsetof(strHostDevice2, szPassword) == 1048);
static_assert(offsetof(strHostDevice2, nPort) == 1308);
static_assert(sizeof(strHostDevice3) == 1620);
static_assert(offsetof(strHostDevice3, nCamera) == 8);
static_assert(offsetof(strHostDevice3, szName) == 12);
static_assert(offsetof(strHostDevice3, szNote) == 272);
static_assert(offsetof(strHostDevice3, szAddress) == 532);
static_assert(offsetof(strHostDevice3, szUser) == 792);
static_assert(offsetof(strHostDevice3, szPassword) == 1052);
static_assert(offsetof(strHostDevice3, nPort) == 1312);
static_assert(offsetof(strHostDevice3, nLinkTargetId) == 1316);
static_assert(offsetof(strHostDevice3, szLinkText) == 1320);
static_assert(offsetof(strHostDevice3, byHost) == 1580);

// The internal host or device record (device type before camera number).
struct strHostDevice {
  INT32 nType = 0;
  INT32 nCamera = 0;
  char szName[260] = {};
  char szNote[260] = {};
  char szAddress[260] = {};
  char szUser[260] = {};
  char szPassword[260] = {};
  INT32 nPort = 80;
  strHostLink link;
};

// Copies a host text of a 260-byte field: up to its terminating zero, at
// most 259 bytes, always terminated.
void CopyHostText(char (&dst)[260], const char* src);

// Converts nCount host records of the given layout (0 to 3) into a new array
// of strHostDevice (free with delete[]). Null for no records. Layout 3 links
// devices whose mode is 1 to the host callback and mutex given; other
// layouts leave the link at its defaults, and a layout outside 0 to 3 leaves
// every element at its defaults.
strHostDevice* ConvertHostRecords(int nCount, const void* pHosts, int nLayout,
                                  ZL_CMD_CALLBACK* pHostCmd, HANDLE* phMutex);


// The person editor: the first argument is not read. 0 the window ran, 2 its set-up
// refused the device. The frame is packed YUYV 4:2:2, width x height x 2 bytes.
typedef int (*PFN_ZLFace_DoModal)(void* pUnused, strHostDevice0 dev);
typedef int (*PFN_ZLFace_DoModal2)(void* pUnused, strHostDevice0 dev, const BYTE* pFrame, int nWidth, int nHeight);
extern "C" {
__declspec(dllexport) int ZLFace_DoModal(void* pUnused, strHostDevice0 dev);
__declspec(dllexport) int ZLFace_DoModal2(void* pUnused, strHostDevice0 dev, const BYTE* pFrame, int nWidth,
                                          int nHeight);
}
