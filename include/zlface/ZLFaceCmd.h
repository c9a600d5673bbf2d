#pragma once
// Command records exchanged with the host application, the access-database
// library and the video-analytics library, the record callback interface,
// the host link, the owned-handle holder and the enrollment input record.
//
// Layouts on x86-64: every record of the ZL_CMD family starts with its 8-byte
// table pointer, then the 32-bit command id. Pointers are 8 bytes and 8-aligned;
// every other field keeps its width and order. Records without pointers keep
// their byte sizes exactly. The asserts at the end of this file fix each size
// and offset; any size field a record carries is its sizeof.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "HostLinkPacket.h"
#include "windows.h"

// Command ids.
enum : DWORD {
  // Host to ZLFace_Execute / ZLFace_Enroll_Execute.
  ZLFACE_CMD_OPEN_FRMANAGER = 0x5B080001,
  ZLFACE_CMD_OPEN_FRMANAGER_EX = 0x5B080002,
  ZLFACE_CMD_GET_HOSTLIST = 0x5B080003,
  ZLFACE_CMD_LIVE_ENROLL = 0x5B080004,
  ZLFACE_CMD_LIVE_ENROLL_PLAYBACK = 0x5B080005,
  ZLFACE_CMD_IS_FRSERVER = 0x5B080006,
  ZLFACE_CMD_HOSTLINK_PACKET = 0x5B080007,
  ZLFACE_CMD_LIVE_ENROLL_PLAYBACK_EX = 0x5B080008,
  ZLFACE_CMD_LIVE_ENROLL_EX = 0x5B080009,
  ZLFACE_CMD_GWD_REMOTE_ENROLL = 0x5B08000A,
  ZLFACE_CMD_GWD_UPDATE_RULE = 0x5B080101,
  ZLFACE_CMD_SET_GWD_CONNECT_INFO = 0x5B080102,
  ZLFACE_CMD_SET_DATETIME = 0x5B080103,
  // Library to the host.
  ZLFACE_CMD_BYPASS = 0x5B081001,
  ZLFACE_CMD_LIVE_ENROLL_INFO = 0x5B081002,
  // Host answer to the host-application adapter.
  ZLFACE_CMD_HOST_REPLY = 0x526E0201,
  // Library to ZLAccessDB.dll.
  ZLADB_CMD_CREATE_LOGCLIENT = 0x785003E8,
  ZLADB_CMD_ADD = 0x785007D0,
  // Library to ZlVideoAnalytics.dll.
  ZLAVP_CMD_FACE_SETTING_DLG = 0x55F00023,
  ZLAVP_CMD_FACE_SETTING_INFO = 0x55F00024,
  ZLAVP_CMD_FACE_DB_SETTING = 0x55F00025,
  ZLAVP_CMD_FACE_GPDR_SETTING = 0x55F00026,
};

// The frame of every command record.
struct ZL_CMD {
  explicit ZL_CMD(DWORD id = 0) : nCmdID(id) {}
  ZL_CMD(const ZL_CMD&) = default;
  ZL_CMD& operator=(const ZL_CMD&) = default;
  virtual ~ZL_CMD() {}
  DWORD nCmdID;
};

// Extended frame: also carries the size of the whole record.
struct ZL_CMDEX : ZL_CMD {
  ZL_CMDEX(DWORD id, DWORD size) : ZL_CMD(id), nSize(size) {}
  ~ZL_CMDEX() override {}
  DWORD nSize;
};

// The one-operation interface through which records are delivered. The
// record is valid only during the call.
class ZL_CMD_CALLBACK {
 public:
  virtual int OnCommand(ZL_CMD* pCmd) = 0;

 protected:
  ~ZL_CMD_CALLBACK() = default;
};

// How a device connection reaches the host application. Mode 1 sends every
// command through the host (only when the interface and the mutex are both
// set); mode 2 marks a connection of ZLFace_Enroll_Connect.
struct strHostLink {
  INT32 nMode = 0;
  ZL_CMD_CALLBACK* pHostCmd = nullptr;  // host command interface
  HANDLE* phMutex = nullptr;            // held while a record is passed to the host
  INT32 nTargetId = -1;
  char szText[260] = {};
  INT32 nLast = 1;
};

// A one-word heap object owning a kernel handle (a mutex or an event).
class CHandleHolder {
 public:
  explicit CHandleHolder(HANDLE h = nullptr) : m_h(h) {}
  ~CHandleHolder() { Release(); }
  CHandleHolder(const CHandleHolder&) = delete;
  CHandleHolder& operator=(const CHandleHolder&) = delete;

  // Closes the handle when there is one and clears the word.
  void Release() {
    if (m_h) {
      ::CloseHandle(m_h);
      m_h = nullptr;
    }
  }
  HANDLE Get() const { return m_h; }
  HANDLE* Ptr() { return &m_h; }

 private:
  HANDLE m_h;
};

// ---------------------------------------------------------------------------
// Host commands to the library. "In" fields are set by the host, "out" fields
// by the handler; reserved fields are neither read nor written.

// 0x5B080001: device-management window on the host's strHostDevice2 records.
struct strZLFace_OpenFRManager : ZL_CMD {
  strZLFace_OpenFRManager() : ZL_CMD(ZLFACE_CMD_OPEN_FRMANAGER) {}
  ~strZLFace_OpenFRManager() override {}
  char szOperator[260] = {};   // in: operator name for the consent form
  BYTE byReserved[4] = {};
  INT32 nCount = 0;            // in
  void* pHosts = nullptr;      // in: strHostDevice2[nCount]
  INT32 nResult = 0;           // out: 0, 4 or 5
};

// 0x5B080002: the same with a chosen layout and list.
struct strZLFace_OpenFRManagerEx : ZL_CMD {
  strZLFace_OpenFRManagerEx() : ZL_CMD(ZLFACE_CMD_OPEN_FRMANAGER_EX) {}
  ~strZLFace_OpenFRManagerEx() override {}
  char szOperator[260] = {};   // in
  BYTE byReserved[4] = {};
  INT32 nControlCenter = 0;    // in: 1 the control-center list
  INT32 nLayout = 0;           // in: 0 to 3
  INT32 nCount = 0;            // in
  void* pHosts = nullptr;      // in
  INT32 nResult = 0;           // out: 0, 4 or 5
};

// 0x5B080003: the FR servers of the host application's device list.
struct strZLFace_GetHostList : ZL_CMD {
  strZLFace_GetHostList() : ZL_CMD(ZLFACE_CMD_GET_HOSTLIST) {}
  ~strZLFace_GetHostList() override {}
  INT32 nCapacity = 0;         // in: records at pHosts
  void* pHosts = nullptr;      // in: strHostDevice3[nCapacity]
  INT32 nFlag = 0;             // out: 1
  INT32 nCount = 0;            // out: servers in the list
};

// The frame part shared by 0x5B080004, 0x5B080005 and 0x5B080008.
struct strZLFace_LiveEnrollHead : ZL_CMD {
  explicit strZLFace_LiveEnrollHead(DWORD id) : ZL_CMD(id) {}
  ~strZLFace_LiveEnrollHead() override {}
  BYTE byReserved[4] = {};
  INT32 nCount = 0;            // in
  void* pHosts = nullptr;      // in: strHostDevice1[nCount]
  INT32 nCamera = 0;           // in
  BYTE* pFrame = nullptr;      // in: YUYV 4:2:2, width x height x 2 bytes
  INT32 nWidth = 0;            // in
  INT32 nHeight = 0;           // in
};

// 0x5B080004: live enrollment from a live frame.
struct strZLFace_LiveEnroll : strZLFace_LiveEnrollHead {
  strZLFace_LiveEnroll() : strZLFace_LiveEnrollHead(ZLFACE_CMD_LIVE_ENROLL) {}
  ~strZLFace_LiveEnroll() override {}
  INT32 nResult = 0;           // out: 0 or 2
};

// The played-back part shared by 0x5B080005 and 0x5B080008.
struct strZLFace_PlaybackHead : strZLFace_LiveEnrollHead {
  explicit strZLFace_PlaybackHead(DWORD id) : strZLFace_LiveEnrollHead(id) {}
  ~strZLFace_PlaybackHead() override {}
  char* pNameBuf = nullptr;    // in: buffer for the enrolled name (ANSI)
  INT32 nNameBufSize = 0;      // in: its size in bytes
};

// 0x5B080005: enrollment from a played-back frame.
struct strZLFace_LiveEnrollPlayback : strZLFace_PlaybackHead {
  strZLFace_LiveEnrollPlayback() : strZLFace_PlaybackHead(ZLFACE_CMD_LIVE_ENROLL_PLAYBACK) {}
  ~strZLFace_LiveEnrollPlayback() override {}
  INT32 nResult = 0;           // out: 0 or 2
};

// 0x5B080006: does the host's device list hold an FR server.
struct strZLFace_IsFRServer : ZL_CMD {
  strZLFace_IsFRServer() : ZL_CMD(ZLFACE_CMD_IS_FRSERVER) {}
  ~strZLFace_IsFRServer() override {}
  BYTE byReserved[4] = {};
  INT32 nResult = 0;           // out: 1 or 0
};

// 0x5B080007: relayed device command.
struct strZLFace_HostLinkPacket : ZL_CMD {
  strZLFace_HostLinkPacket() : ZL_CMD(ZLFACE_CMD_HOSTLINK_PACKET) {}
  ~strZLFace_HostLinkPacket() override {}
  INT32 nPacketLen = 0;        // in: at least 836
  BYTE* pPacket = nullptr;     // in: strHostLinkPacket
  INT32 nResult = 0;           // out
  INT32 nTransferCode = 0;     // out
  INT32 nReplyKind = 0;        // out: 0 reply packet, 1 archive path
  INT32 nReplyLen = 0;         // out
  BYTE* pReply = nullptr;      // out
  char* pArchivePath = nullptr;  // out
};

// 0x5B080008: played-back frame with two extra texts.
struct strZLFace_LiveEnrollPlaybackEx : strZLFace_PlaybackHead {
  strZLFace_LiveEnrollPlaybackEx() : strZLFace_PlaybackHead(ZLFACE_CMD_LIVE_ENROLL_PLAYBACK_EX) {}
  ~strZLFace_LiveEnrollPlaybackEx() override {}
  WCHAR szText1[260] = {};     // in
  WCHAR szText2[260] = {};     // in
  INT32 nResult = 0;           // out: 0 or 2
};

// 0x5B080009: live enrollment with a chosen layout.
struct strZLFace_LiveEnrollEx : ZL_CMD {
  strZLFace_LiveEnrollEx() : ZL_CMD(ZLFACE_CMD_LIVE_ENROLL_EX) {}
  ~strZLFace_LiveEnrollEx() override {}
  BYTE byReserved[4] = {};
  INT32 nLayout = 0;           // in: 0 to 3
  INT32 nCount = 0;            // in
  void* pHosts = nullptr;      // in
  BYTE* pFrame = nullptr;      // in: YUYV 4:2:2
  INT32 nWidth = 0;            // in
  INT32 nHeight = 0;           // in
  INT32 nCamera = 0;           // in: camera number, or -1
  INT32 nCamera2 = 0;          // in: used when nCamera is -1 (plus 5000)
  INT32 nResult = 0;           // out: 0 or 2
};

// 0x5B08000A: remote enrollment request of the access-control manager.
struct strZLFace_GwdRemoteEnroll : ZL_CMD {
  strZLFace_GwdRemoteEnroll() : ZL_CMD(ZLFACE_CMD_GWD_REMOTE_ENROLL) {}
  ~strZLFace_GwdRemoteEnroll() override {}
  const char* pRequest = nullptr;  // in: JSON text, UTF-8
  BYTE byReserved[8] = {};
  INT32 nResult = 0;               // out
  const char* pReply = nullptr;    // out: owned by the handle
  INT32 nReplyLen = 0;             // out: without the terminator
};

// 0x5B080101: controller rule of the access-control manager.
struct strZLFace_GwdUpdateRule : ZL_CMD {
  strZLFace_GwdUpdateRule() : ZL_CMD(ZLFACE_CMD_GWD_UPDATE_RULE) {}
  ~strZLFace_GwdUpdateRule() override {}
  INT32 bEnable = 0;
  WCHAR szName[260] = {};
  WCHAR szAddress[260] = {};
  WCHAR szMac[260] = {};
  WCHAR szGwdId[260] = {};
  INT32 nCameraIndex = 0;
  INT32 nResult = 0;           // out
  WCHAR szMessage[260] = {};   // out
};

// 0x5B080102: how a panel reaches the access-control manager.
struct strZLFace_SetGwdConnectInfo : ZL_CMD {
  strZLFace_SetGwdConnectInfo() : ZL_CMD(ZLFACE_CMD_SET_GWD_CONNECT_INFO) {}
  ~strZLFace_SetGwdConnectInfo() override {}
  WCHAR szIP[260] = {};
  WCHAR szGUID[260] = {};
  WCHAR szName[260] = {};
  WCHAR szVersion[260] = {};
  INT32 nPort = 0;
  INT32 bHttps = 0;
  INT32 nResult = 0;           // out
  WCHAR szMessage[260] = {};   // out
};

// 0x5B080103: device time.
struct strZLFace_SetDateTime : ZL_CMD {
  strZLFace_SetDateTime() : ZL_CMD(ZLFACE_CMD_SET_DATETIME) {}
  ~strZLFace_SetDateTime() override {}
  SYSTEMTIME stTime = {};
  INT32 nResult = 0;           // out: 1 when the device reported success
  char szErrorCode[260] = {};  // out
};

// ---------------------------------------------------------------------------
// Library to the host.

// 0x5B081001: a pass-through packet for the host command interface.
struct strZLFace_BypassCmd : ZL_CMD {
  strZLFace_BypassCmd() : ZL_CMD(ZLFACE_CMD_BYPASS) {}
  ~strZLFace_BypassCmd() override {}
  INT32 nTargetId = 0;         // the host link's target id
  INT32 nPacketLen = 0;        // 884 plus the data length
  BYTE* pPacket = nullptr;     // strHostLinkPacket
  INT32 bReply = 0;            // set non-zero by the host when it answers
  INT32 nReserved = 0;
  INT32 nReplyLen = 0;         // set by the host
  BYTE* pReply = nullptr;      // set by the host; the host's buffer
};

// One result entry of strZLFace_LiveEnrollInfo, one per device the face went to.
struct strZLFace_LiveEnrollEntry {
  INT32 nDeviceType = 0;
  WCHAR szUUID[260] = {};
  WCHAR szName[260] = {};
  INT32 nGroup = 0;
};

// 0x5B081002: faces enrolled by the live-enrollment window.
struct strZLFace_LiveEnrollInfo : ZL_CMD {
  strZLFace_LiveEnrollInfo() : ZL_CMD(ZLFACE_CMD_LIVE_ENROLL_INFO) {}
  ~strZLFace_LiveEnrollInfo() override {}
  INT32 nCount = 0;                              // at least 1
  strZLFace_LiveEnrollEntry* pEntries = nullptr; // nCount contiguous entries
  INT32 nImageLen = 0;
  BYTE* pImage = nullptr;                        // JPEG bytes of the face
  INT32 nReserved = 0;
};

// ---------------------------------------------------------------------------
// Library to ZLAccessDB.dll.

struct ZLADB_CMD_CREATE_LOGCLIENT_DATA : ZL_CMDEX {
  ZLADB_CMD_CREATE_LOGCLIENT_DATA() : ZL_CMDEX(ZLADB_CMD_CREATE_LOGCLIENT, sizeof(ZLADB_CMD_CREATE_LOGCLIENT_DATA)) {}
  ~ZLADB_CMD_CREATE_LOGCLIENT_DATA() override {}
};

// One access-log row.
struct ZLADB_CMD_ADD_DATA : ZL_CMDEX {
  ZLADB_CMD_ADD_DATA() : ZL_CMDEX(ZLADB_CMD_ADD, sizeof(ZLADB_CMD_ADD_DATA)) {}
  ~ZLADB_CMD_ADD_DATA() override {}
  // Fixed row values: 1, 1, 1, 0, -1, 0, 0, 0, 223.
  INT32 nFixed[9] = {1, 1, 1, 0, -1, 0, 0, 0, 223};
  SYSTEMTIME stTime = {};      // local time of writing
  WCHAR szText[260] = {};      // event text, at most 259 characters
  BYTE byZero[4744] = {};
};

// ---------------------------------------------------------------------------
// Library to ZlVideoAnalytics.dll.

// One server row of ZLAVP_Face_SettingDlg.
struct ZLAVP_Face_ServerRow {
  INT32 nServerNo = -1;
  INT32 nValue2 = 0;
  char szName[128] = {};
  char szAddress[128] = {};
  char szPort[128] = {};
  char szUser[128] = {};
  char szPassword[128] = {};
  INT32 nKind = -1;            // 0 type 3, 1 type 5, 2 type 7, 3 type 8
};

struct ZLAVP_Face_SettingDlg : ZL_CMD {
  ZLAVP_Face_SettingDlg() : ZL_CMD(ZLAVP_CMD_FACE_SETTING_DLG) {}
  ~ZLAVP_Face_SettingDlg() override {}
  INT32 nServerCount = 0;
  ZLAVP_Face_ServerRow* pServers = nullptr;
  INT32 nCameraCount = 0;
  INT32* pCameras = nullptr;
  BYTE byReserved[24] = {};
};

struct ZLAVP_Face_SettingInfo : ZL_CMD {
  ZLAVP_Face_SettingInfo() : ZL_CMD(ZLAVP_CMD_FACE_SETTING_INFO) {}
  ~ZLAVP_Face_SettingInfo() override {}
  INT32 nOperation = 0;        // 0 connection data changed, 1 server removed
  INT32 nServerNo = 0;
  char szAddress[128] = {};
  char szPort[128] = {};
  char szUser[128] = {};
  char szPassword[128] = {};
  char szNewAddress[128] = {};
  char szNewPort[128] = {};
  char szNewUser[128] = {};
  char szNewPassword[128] = {};
  BYTE byReserved[24] = {};
};

struct ZLAVP_Face_DBSetting : ZL_CMD {
  ZLAVP_Face_DBSetting() : ZL_CMD(ZLAVP_CMD_FACE_DB_SETTING) {}
  ~ZLAVP_Face_DBSetting() override {}
  BYTE byReserved[152] = {};
};

struct ZLAVP_Face_GPDRSetting : ZL_CMD {
  ZLAVP_Face_GPDRSetting() : ZL_CMD(ZLAVP_CMD_FACE_GPDR_SETTING) {}
  ~ZLAVP_Face_GPDRSetting() override {}
  BYTE byAllowed = 0;          // 1 when face features may be used
  BYTE byReserved[27] = {};
};

// ---------------------------------------------------------------------------
// Enrollment input of ZLFace_Enroll_Input, owned by the host.

enum {
  ZLFACE_ENROLL_ADD = 0,
  ZLFACE_ENROLL_UPDATE = 1,
  ZLFACE_ENROLL_REMOVE = 2,
  ZLFACE_ENROLL_REMOVE_ALL = 3,
  ZLFACE_ENROLL_CLEAN_LOG = 4,
  ZLFACE_ENROLL_FINISH = 5,
};

struct strEnrollInput {
  INT32 nOperation = 0;
  WCHAR szUUID[260] = {};
  WCHAR szName[260] = {};          // for operation 5 the operation ID
  WCHAR szOrganization[260] = {};
  WCHAR szID1[260] = {};
  WCHAR szID2[260] = {};
  WCHAR szSchedule[7][260] = {};   // Monday first
  INT32 nGroup = 0;
  INT32 nCardType = 0;             // 0 when no card
  BYTE byCardCode[8] = {};         // least significant byte first
  INT32 nImageCount = 0;           // 0 to 20
  const WCHAR* pImagePath[20] = {};  // full paths; NULL entries are skipped
  WCHAR szResult[260] = {};        // written by the library
  WCHAR szEmail[260] = {};
  WCHAR szPIN[260] = {};

  uint64_t GetCardCode() const {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | byCardCode[i];
    return v;
  }
  void SetCardCode(uint64_t v) {
    for (int i = 0; i < 8; ++i) byCardCode[i] = static_cast<BYTE>(v >> (8 * i));
  }
};

// ---------------------------------------------------------------------------
// The windowless exports of libZLFace.so, as a host resolves them. A handle
// is the library's handle object; hosts only pass it back.
struct strHostDevice0;
struct strHostDevice1;
typedef void* ZLFACE_HANDLE;
typedef ZLFACE_HANDLE (*PFN_ZLFace_Init)(ZL_CMD_CALLBACK* pCallback);
typedef int (*PFN_ZLFace_Execute)(ZLFACE_HANDLE hHandle, ZL_CMD* pCmd);
typedef void (*PFN_ZLFace_Uninit)(ZLFACE_HANDLE hHandle);
typedef ZLFACE_HANDLE (*PFN_ZLFace_Enroll_Connect)(int nEnrollMode, const strHostDevice0* pDevice);
typedef int (*PFN_ZLFace_Enroll_Disconnect)(ZLFACE_HANDLE hHandle);
typedef int (*PFN_ZLFace_Enroll_Input)(ZLFACE_HANDLE hHandle, strEnrollInput* pInput);
typedef int (*PFN_ZLFace_Enroll_Execute)(ZLFACE_HANDLE hHandle, ZL_CMD* pCmd);

extern "C" {
__declspec(dllexport) ZLFACE_HANDLE ZLFace_Init(ZL_CMD_CALLBACK* pCallback);
__declspec(dllexport) int ZLFace_Execute(ZLFACE_HANDLE hHandle, ZL_CMD* pCmd);
__declspec(dllexport) void ZLFace_Uninit(ZLFACE_HANDLE hHandle);
__declspec(dllexport) ZLFACE_HANDLE ZLFace_Enroll_Connect(int nEnrollMode, const strHostDevice0* pDevice);
__declspec(dllexport) int ZLFace_Enroll_Disconnect(ZLFACE_HANDLE hHandle);
__declspec(dllexport) int ZLFace_Enroll_Input(ZLFACE_HANDLE hHandle, strEnrollInput* pInput);
__declspec(dllexport) int ZLFace_Enroll_Execute(ZLFACE_HANDLE hHandle, ZL_CMD* pCmd);
// Live enrollment from a YUYV 4:2:2 frame (width x height x 2 bytes): 0 the window ran,
// 2 no device to enroll to. The playback form hands back the enrolled name (ANSI).
__declspec(dllexport) int ZLFace_LiveEnroll(void* pUnused, int nCount, const strHostDevice1* pHosts, int nCamera,
                                            const BYTE* pFrame, int nWidth, int nHeight);
__declspec(dllexport) int ZLFace_LiveEnroll_Playback(void* pUnused, int nCount, const strHostDevice1* pHosts,
                                                     int nCamera, const BYTE* pFrame, int nWidth, int nHeight,
                                                     char* pNameBuf, int nNameBufSize);
}

// The synchronization window's exports (the first argument is not read).
struct strHostDevice1;
typedef int (*PFN_ZLFace_SyncDB)(void* pUnused, int nCount, const strHostDevice1* pHosts, int nSource);
typedef int (*PFN_ZLFace_SyncDB_Create)(void* pUnused, int nCount, const strHostDevice1* pHosts, int nSource);
typedef int (*PFN_ZLFace_SyncDB_Close)();
typedef int (*PFN_ZLFace_SyncDB_IsDialogOpen)();
extern "C" {
__declspec(dllexport) int ZLFace_SyncDB(void* pUnused, int nCount, const strHostDevice1* pHosts, int nSource);
__declspec(dllexport) int ZLFace_SyncDB_Create(void* pUnused, int nCount, const strHostDevice1* pHosts, int nSource);
__declspec(dllexport) int ZLFace_SyncDB_Close();
__declspec(dllexport) int ZLFace_SyncDB_IsDialogOpen();
}

// The device-list window. The first argument is not read.
struct strHostDevice2;
typedef int (*PFN_ZLFace_CamSearch)(void* pUnused, int nAppMode);
typedef int (*PFN_ZLFace_FRManager)(void* pUnused, int nCount, const strHostDevice2* pHosts);
typedef int (*PFN_ZLFace_IsFRSvr)();
typedef void (*PFN_ZLFace_IOTool)();
extern "C" {
__declspec(dllexport) int ZLFace_CamSearch(void* pUnused, int nAppMode);
__declspec(dllexport) int ZLFace_FRManager(void* pUnused, int nCount, const strHostDevice2* pHosts);
__declspec(dllexport) int ZLFace_IsFRSvr();
__declspec(dllexport) void ZLFace_IOTool();
}

// ---------------------------------------------------------------------------
// Face-database import work item, one per target device. Needs CString.
#if __has_include("afx.h")
#include "afx.h"

struct strImportWork {
  void* pOwner = nullptr;          // the window that queued the work
  CString strArchivePath;          // path of the archive to import
  void* pEntry = nullptr;          // the target's device entry
  strHostLink link;                // host link of the target
  INT32 nDataLen = 0;              // device type 9 only: archive held in memory
  BYTE* pData = nullptr;
  strImportWork() {}
};
#endif

// ---------------------------------------------------------------------------
// Layouts.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define ZL_OFF(T, f, o) static_assert(offsetof(T, f) == (o), #T "::" #f)

ZL_OFF(ZL_CMD, nCmdID, 8);
static_assert(sizeof(ZL_CMD) == 16);
ZL_OFF(ZL_CMDEX, nSize, 12);
static_assert(sizeof(ZL_CMDEX) == 16);

ZL_OFF(strZLFace_OpenFRManager, szOperator, 12);
ZL_OFF(strZLFace_OpenFRManager, nCount, 276);
ZL_OFF(strZLFace_OpenFRManager, pHosts, 280);
ZL_OFF(strZLFace_OpenFRManager, nResult, 288);
static_assert(sizeof(strZLFace_OpenFRManager) == 296);

ZL_OFF(strZLFace_OpenFRManagerEx, szOperator, 12);
ZL_OFF(strZLFace_OpenFRManagerEx, nControlCenter, 276);
ZL_OFF(strZLFace_OpenFRManagerEx, nLayout, 280);
ZL_OFF(strZLFace_OpenFRManagerEx, nCount, 284);
ZL_OFF(strZLFace_OpenFRManagerEx, pHosts, 288);
ZL_OFF(strZLFace_OpenFRManagerEx, nResult, 296);
static_assert(sizeof(strZLFace_OpenFRManagerEx) == 304);

ZL_OFF(strZLFace_GetHostList, nCapacity, 12);
ZL_OFF(strZLFace_GetHostList, pHosts, 16);
ZL_OFF(strZLFace_GetHostList, nFlag, 24);
ZL_OFF(strZLFace_GetHostList, nCount, 28);
static_assert(sizeof(strZLFace_GetHostList) == 32);

ZL_OFF(strZLFace_LiveEnroll, nCount, 16);
ZL_OFF(strZLFace_LiveEnroll, pHosts, 24);
ZL_OFF(strZLFace_LiveEnroll, nCamera, 32);
ZL_OFF(strZLFace_LiveEnroll, pFrame, 40);
ZL_OFF(strZLFace_LiveEnroll, nWidth, 48);
ZL_OFF(strZLFace_LiveEnroll, nHeight, 52);
ZL_OFF(strZLFace_LiveEnroll, nResult, 56);
static_assert(sizeof(strZLFace_LiveEnroll) == 64);

ZL_OFF(strZLFace_LiveEnrollPlayback, pNameBuf, 56);
ZL_OFF(strZLFace_LiveEnrollPlayback, nNameBufSize, 64);
ZL_OFF(strZLFace_LiveEnrollPlayback, nResult, 68);
static_assert(sizeof(strZLFace_LiveEnrollPlayback) == 72);

ZL_OFF(strZLFace_IsFRServer, nResult, 16);
static_assert(sizeof(strZLFace_IsFRServer) == 24);

ZL_OFF(strZLFace_HostLinkPacket, nPacketLen, 12);
ZL_OFF(strZLFace_HostLinkPacket, pPacket, 16);
ZL_OFF(strZLFace_HostLinkPacket, nResult, 24);
ZL_OFF(strZLFace_HostLinkPacket, nTransferCode, 28);
ZL_OFF(strZLFace_HostLinkPacket, nReplyKind, 32);
ZL_OFF(strZLFace_HostLinkPacket, nReplyLen, 36);
ZL_OFF(strZLFace_HostLinkPacket, pReply, 40);
ZL_OFF(strZLFace_HostLinkPacket, pArchivePath, 48);
static_assert(sizeof(strZLFace_HostLinkPacket) == 56);

ZL_OFF(strZLFace_LiveEnrollPlaybackEx, szText1, 68);
ZL_OFF(strZLFace_LiveEnrollPlaybackEx, szText2, 588);
ZL_OFF(strZLFace_LiveEnrollPlaybackEx, nResult, 1108);
static_assert(sizeof(strZLFace_LiveEnrollPlaybackEx) == 1112);

ZL_OFF(strZLFace_LiveEnrollEx, nLayout, 16);
ZL_OFF(strZLFace_LiveEnrollEx, nCount, 20);
ZL_OFF(strZLFace_LiveEnrollEx, pHosts, 24);
ZL_OFF(strZLFace_LiveEnrollEx, pFrame, 32);
ZL_OFF(strZLFace_LiveEnrollEx, nWidth, 40);
ZL_OFF(strZLFace_LiveEnrollEx, nHeight, 44);
ZL_OFF(strZLFace_LiveEnrollEx, nCamera, 48);
ZL_OFF(strZLFace_LiveEnrollEx, nCamera2, 52);
ZL_OFF(strZLFace_LiveEnrollEx, nResult, 56);
static_assert(sizeof(strZLFace_LiveEnrollEx) == 64);

ZL_OFF(strZLFace_GwdRemoteEnroll, pRequest, 16);
ZL_OFF(strZLFace_GwdRemoteEnroll, nResult, 32);
ZL_OFF(strZLFace_GwdRemoteEnroll, pReply, 40);
ZL_OFF(strZLFace_GwdRemoteEnroll, nReplyLen, 48);
static_assert(sizeof(strZLFace_GwdRemoteEnroll) == 56);

ZL_OFF(strZLFace_GwdUpdateRule, bEnable, 12);
ZL_OFF(strZLFace_GwdUpdateRule, szName, 16);
ZL_OFF(strZLFace_GwdUpdateRule, szAddress, 536);
ZL_OFF(strZLFace_GwdUpdateRule, szMac, 1056);
ZL_OFF(strZLFace_GwdUpdateRule, szGwdId, 1576);
ZL_OFF(strZLFace_GwdUpdateRule, nCameraIndex, 2096);
ZL_OFF(strZLFace_GwdUpdateRule, nResult, 2100);
ZL_OFF(strZLFace_GwdUpdateRule, szMessage, 2104);
static_assert(sizeof(strZLFace_GwdUpdateRule) == 2624);

ZL_OFF(strZLFace_SetGwdConnectInfo, szIP, 12);
ZL_OFF(strZLFace_SetGwdConnectInfo, szGUID, 532);
ZL_OFF(strZLFace_SetGwdConnectInfo, szName, 1052);
ZL_OFF(strZLFace_SetGwdConnectInfo, szVersion, 1572);
ZL_OFF(strZLFace_SetGwdConnectInfo, nPort, 2092);
ZL_OFF(strZLFace_SetGwdConnectInfo, bHttps, 2096);
ZL_OFF(strZLFace_SetGwdConnectInfo, nResult, 2100);
ZL_OFF(strZLFace_SetGwdConnectInfo, szMessage, 2104);
static_assert(sizeof(strZLFace_SetGwdConnectInfo) == 2624);

ZL_OFF(strZLFace_SetDateTime, stTime, 12);
ZL_OFF(strZLFace_SetDateTime, nResult, 28);
ZL_OFF(strZLFace_SetDateTime, szErrorCode, 32);
static_assert(sizeof(strZLFace_SetDateTime) == 296);

ZL_OFF(strZLFace_BypassCmd, nTargetId, 12);
ZL_OFF(strZLFace_BypassCmd, nPacketLen, 16);
ZL_OFF(strZLFace_BypassCmd, pPacket, 24);
ZL_OFF(strZLFace_BypassCmd, bReply, 32);
ZL_OFF(strZLFace_BypassCmd, nReserved, 36);
ZL_OFF(strZLFace_BypassCmd, nReplyLen, 40);
ZL_OFF(strZLFace_BypassCmd, pReply, 48);
static_assert(sizeof(strZLFace_BypassCmd) == 56);

ZL_OFF(strZLFace_LiveEnrollEntry, szUUID, 4);
ZL_OFF(strZLFace_LiveEnrollEntry, szName, 524);
ZL_OFF(strZLFace_LiveEnrollEntry, nGroup, 1044);
static_assert(sizeof(strZLFace_LiveEnrollEntry) == 1048);

ZL_OFF(strZLFace_LiveEnrollInfo, nCount, 12);
ZL_OFF(strZLFace_LiveEnrollInfo, pEntries, 16);
ZL_OFF(strZLFace_LiveEnrollInfo, nImageLen, 24);
ZL_OFF(strZLFace_LiveEnrollInfo, pImage, 32);
ZL_OFF(strZLFace_LiveEnrollInfo, nReserved, 40);
static_assert(sizeof(strZLFace_LiveEnrollInfo) == 48);

static_assert(sizeof(ZLADB_CMD_CREATE_LOGCLIENT_DATA) == 16);
ZL_OFF(ZLADB_CMD_ADD_DATA, nFixed, 16);
ZL_OFF(ZLADB_CMD_ADD_DATA, stTime, 52);
ZL_OFF(ZLADB_CMD_ADD_DATA, szText, 68);
ZL_OFF(ZLADB_CMD_ADD_DATA, byZero, 588);
static_assert(sizeof(ZLADB_CMD_ADD_DATA) == 5336);

static_assert(sizeof(ZLAVP_Face_ServerRow) == 652);
ZL_OFF(ZLAVP_Face_SettingDlg, nServerCount, 12);
ZL_OFF(ZLAVP_Face_SettingDlg, pServers, 16);
ZL_OFF(ZLAVP_Face_SettingDlg, nCameraCount, 24);
ZL_OFF(ZLAVP_Face_SettingDlg, pCameras, 32);
static_assert(sizeof(ZLAVP_Face_SettingDlg) == 64);
ZL_OFF(ZLAVP_Face_SettingInfo, nOperation, 12);
ZL_OFF(ZLAVP_Face_SettingInfo, szAddress, 20);
ZL_OFF(ZLAVP_Face_SettingInfo, byReserved, 1044);
static_assert(sizeof(ZLAVP_Face_SettingInfo) == 1072);
ZL_OFF(ZLAVP_Face_DBSetting, byReserved, 12);
static_assert(sizeof(ZLAVP_Face_DBSetting) == 168);
ZL_OFF(ZLAVP_Face_GPDRSetting, byAllowed, 12);
static_assert(sizeof(ZLAVP_Face_GPDRSetting) == 40);

ZL_OFF(strEnrollInput, szUUID, 4);
ZL_OFF(strEnrollInput, szName, 524);
ZL_OFF(strEnrollInput, szOrganization, 1044);
ZL_OFF(strEnrollInput, szID1, 1564);
ZL_OFF(strEnrollInput, szID2, 2084);
ZL_OFF(strEnrollInput, szSchedule, 2604);
ZL_OFF(strEnrollInput, nGroup, 6244);
ZL_OFF(strEnrollInput, nCardType, 6248);
ZL_OFF(strEnrollInput, byCardCode, 6252);
ZL_OFF(strEnrollInput, nImageCount, 6260);
ZL_OFF(strEnrollInput, pImagePath, 6264);
ZL_OFF(strEnrollInput, szResult, 6424);
ZL_OFF(strEnrollInput, szEmail, 6944);
ZL_OFF(strEnrollInput, szPIN, 7464);
static_assert(sizeof(strEnrollInput) == 7984);

ZL_OFF(strHostLink, pHostCmd, 8);
ZL_OFF(strHostLink, phMutex, 16);
ZL_OFF(strHostLink, nTargetId, 24);
ZL_OFF(strHostLink, szText, 28);
ZL_OFF(strHostLink, nLast, 288);
static_assert(sizeof(strHostLink) == 296);

#undef ZL_OFF
#pragma GCC diagnostic pop
