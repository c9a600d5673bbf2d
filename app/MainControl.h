#pragma once
// The object behind every handle of the windowless API, and the local working
// object of the windowed exports.
#include "HostDevice.h"
#include "UserList.h"
#include "ZLFaceCmd.h"
#include "afx.h"
#include "FaceCmdParser.h"
#include "windows.h"
#include "../siblings/ZLAccessDB/ZLAccessDB.h"

#include <string>

class CJsonParser;
class CVMSParser;
namespace Json {
class Value;
}

// The reply packet of relayed device commands: grown on demand, never shrunk.
struct strReplyBuffer {
  int nCapacity = 0;
  BYTE* pData = nullptr;
  int nSpare = 0;
};

// The group number of a remote-enrollment request's object: "adv_group" as a
// number (cut toward zero) or as a text's leading decimal integer; 0 otherwise,
// also for values outside the int range. Never throws.
int ReadAdvGroup(const Json::Value& value);

// The camera of command 0x5B080009: the first number unless -1, else the second
// plus 5000 unless -1, else -1.
int LiveEnrollCamera(int nCamera, int nCamera2);

class CMainControl {
 public:
  typedef int (CMainControl::*CommandHandler)(ZL_CMD* pCmd);

  explicit CMainControl(ZL_CMD_CALLBACK* pHostCmd);
  ~CMainControl();
  CMainControl(const CMainControl&) = delete;
  CMainControl& operator=(const CMainControl&) = delete;

  void BuildCommandMap();
  // 0 for a null record or an id without handler; else the handler's result.
  int ExecuteCommand(ZL_CMD* pCmd);
  // A new array of nCount records (delete[]), or null. Layout 3 links its
  // devices to this handle's host callback and mutex.
  strHostDevice* ConvertHostList(int nCount, const void* pHosts, int nLayout);

  // Enrollment connection (ZLFace_Enroll_*).
  int EnrollInput(strEnrollInput* pInput);
  int Disconnect();
  // Sets up the connection of ZLFace_Enroll_Connect: enroll mode, device,
  // GDI+ session and the device connection object.
  void Connect(int nEnrollMode, const strHostDevice0& dev);
  // The parameters ZLFace_Enroll_Connect compares for reuse.
  bool ConnectsTo(int nEnrollMode, const strHostDevice0& dev) const;

  // Operation 4 and the person operations of EnrollInput.
  int CleanFaceLog(strLog& log);
  int PersonOperation(const strEnrollInput& in, strLog& log);

  // Controller and time commands (ControllerCommands.cpp).
  int OnGwdUpdateRule(ZL_CMD* pCmd);
  int OnSetGwdConnectInfo(ZL_CMD* pCmd);
  int OnSetDateTime(ZL_CMD* pCmd);

  // Remote enrollment requests of the access-control manager (RemoteEnrollRequests.cpp).
  int LoadAccessDb();
  int OnGwdRemoteEnroll(ZL_CMD* pCmd);

  // The person editor behind ZLFace_DoModal and ZLFace_DoModal2 (EditorExports.cpp):
  // 0 when it ran, 2 when its set-up refused the device.
  int RunUserDialog(strHostDevice0 dev, const BYTE* pFrame, int nWidth, int nHeight);

  // Live enrollment (LiveEnrollCommands.cpp): the window runs modally; 0 it ran, 2 its
  // set-up failed. In playback mode the enrolled name goes to the caller's buffer.
  int RunLiveEnroll(int nCount, int nLayout, const void* pHosts, int nCamera, const BYTE* pFrame, int nWidth,
                    int nHeight, int nMode, char* pNameBuf, int nNameBufSize, ZL_CMD_CALLBACK* pHostCmd,
                    LPCWSTR pszText1, LPCWSTR pszText2);
  int OnLiveEnroll(ZL_CMD* pCmd);
  int OnLiveEnrollPlayback(ZL_CMD* pCmd);
  int OnLiveEnrollPlaybackEx(ZL_CMD* pCmd);
  int OnLiveEnrollEx(ZL_CMD* pCmd);

  // The device-list window (CamSearchCommands.cpp).
  int IsFRServer();
  int OnOpenFRManager(ZL_CMD* pCmd);
  int OnOpenFRManagerEx(ZL_CMD* pCmd);
  int OnGetHostList(ZL_CMD* pCmd);
  int OnIsFRServer(ZL_CMD* pCmd);

  // Relayed device commands (RelayedCommands.cpp).
  int OnHostLinkPacket(ZL_CMD* pCmd);

  // The handle's host-application adapter, made on first use (device type 9),
  // linked to the host callback and this handle's mutex when there is a callback.
  CVMSParser* EnsureVMSParser();
  // Makes the reply buffer hold at least nBytes; its storage, or null.
  BYTE* ReplyStorage(int nBytes);
  // Removes the archive folder of the last relayed export, when there is one.
  void RemoveRelayArchive();

  ULONG_PTR m_gdiplusToken;
  int m_nEnrollMode;
  strDeviceConn m_device;
  CFaceCmdParser* m_pFaceCmd;
  UserFacesList* m_pUserList;
  ZL_CMD_CALLBACK* m_pHostCmd;
  CHandleHolder* m_pHostMutex;
  CJsonParser* m_pJsonParser;
  CVMSParser* m_pVMSParser;
  strReplyBuffer* m_pReplyBuffer;
  HMODULE m_hAccessDb;
  PFN_ZlAccessDBDll_Init m_pfnAccessDbInit;
  PFN_ZlAccessDBDll_Uninit m_pfnAccessDbUninit;
  PFN_ZlAccessDBDll_Execute m_pfnAccessDbExecute;
  void* m_hAccessDbContext;
  CMap<DWORD, DWORD, CommandHandler, CommandHandler> m_commandMap;
  CStringA m_strReply;
  // The per-job folder holding the archive of the last relayed export; the host
  // reads the file until the next relayed command or the handle's end.
  std::string m_strRelayArchiveDir;

  // Guarded by the handle-list lock (Exports.cpp): the calls running on the handle,
  // and whether it has left the list (the last running call then destroys it).
  int m_nRunning = 0;
  bool m_bRemoved = false;
  bool m_bDisconnectAtEnd = false;
};
