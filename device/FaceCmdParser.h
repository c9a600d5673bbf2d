#pragma once
// CFaceCmdParser: the connection to one device. Built from the device's connection
// record and host link; every operation speaks the protocol of the device type.
#include "DeviceRecords.h"
#include "FaceRecords.h"
#include "UserList.h"

class CJsonParser;
class CFaceDataParser;
class CVMSParser;
class CHumanDetection;

typedef CHumanDetection* (*PFN_CreateHumanDetectionFn)();
typedef void (*PFN_ReleaseHumanDetectionFn)(CHumanDetection*);

class CFaceCmdParser {
 public:
  CFaceCmdParser(const strDeviceConn* pConn, const strHostLink* pHostLink);
  ~CFaceCmdParser();
  CFaceCmdParser(const CFaceCmdParser&) = delete;
  CFaceCmdParser& operator=(const CFaceCmdParser&) = delete;

  // People and faces.
  int DB_GetUserList(int bWantList, int* pnCount, UserFacesList* pList, strDeviceVersionInfo* pVersion);
  int DB_GetUserFaces(strUserFaces* pNode, int nLimit);
  // Removal (UserRemoval.cpp): 1 removed, 0 not.
  int DB_RemoveUser(strUserFaces* pNode, strLog* pLog, int bKeepLog);
  int DB_RemoveUserXml(strUserFaces* pNode, strLog* pLog, int nMatch);
  int DB_RemoveAllUsers(strLog* pLog, int bRemoveLog);
  // Registration (UserRegistration.cpp): 0 registered, else a failure code 1-7.
  int DB_RegisterUser(strUserFaces* pNode, int nFaceSelection, CString strSchedule, strLog* pLog,
                      strCardCode* pCard = nullptr);
  // Update (UserUpdate.cpp): 1 taken, 0 not.
  int DB_UpdateUser(strUserFaces* pNode, CString strSchedule, strLog* pLog, strCardCode* pCard = nullptr);

  // Person fragments of the registration and update bodies.
  CString BuildScheduleJson(strUserFaces* pNode);
  CString AppendWelcomePicJson(strUserFaces* pNode);
  CString AppendNote2Json(strFaceUser* pUser, strCardCode* pCard);
  CString AppendCustomInfoJson(strFaceUser* pUser, strCardCode* pCard);
  CString EncodeWiegandCode(strCardCode* pCard);

  // Panel session (type 7): sets the session up (init_connect, init_session);
  // 1 when both exchanges went through. Then one encrypted command per call, the
  // decrypted reply in strReply; 1 on success; the Utf8 form takes a text that is
  // UTF-8 already (texts from replies travel on unchanged). (PanelSession.cpp)
  int InitSession();
  int SendEncryptedCommand(const CString& strCommand, CStringA& strReply);
  int SendEncryptedCommandUtf8(const CStringA& strUtf8Command, CStringA& strReply);

  // Groups and device time (GroupsAndTime.cpp). DB_GetGroupList hands out a new[]
  // array that the caller frees with delete[].
  int DB_GetGroupList(int& nCount, strGroupMapping*& pGroups);
  int DB_UpdateGroups(int bSendColors);
  int DB_SetDateTime(strZLFace_SetDateTime* pRecord);
  // The time server named in the device time body; a setting, default "pool.ntp.org"
  // (ZLFACE_NTP_SERVER at start-up).
  static void SetNtpServerName(const char* pszHost);
  static CStringA GetNtpServerName();

  // Panel information and controller link (DeviceInfo.cpp).
  int DB_GetDeviceInfo(strDeviceVersionInfo* pInfo);
  int DB_SetGwdConnectInfo(strZLFace_SetGwdConnectInfo* pRecord);

  // Controller rule of the access-control manager (TriggerRules.cpp): one command
  // for types 3 and 8, fwc device and triggers over the session for the panel.
  // The record's result (1 or 0); the session form needs InitSession first.
  int DB_UpdateGwdRule(strZLFace_GwdUpdateRule* pRecord);
  int DoradoNewProtocal_SetCommand(strZLFace_GwdUpdateRule* pRecord);

  // Remote enrollment (type 11, RemoteEnroll.cpp): 1 when the device answered "SUCCESS".
  int DB_RemoteEnroll(strEnrollInput* pInput, strLog* pLog);

  // Members, in this order.
  int m_nScheduleSetCount = 0;
  int* m_pScheduleSetNo = nullptr;           // 256 entries, -1 when unused
  HMODULE m_hEngineModule = nullptr;
  PFN_CreateHumanDetectionFn m_pfnCreateHumanDetection = nullptr;
  PFN_ReleaseHumanDetectionFn m_pfnReleaseHumanDetection = nullptr;
  strHostLink m_HostLink;
  strDeviceSession m_Session;
  strDeviceConn m_Conn;
  CFaceDataParser* m_pParser = nullptr;      // the current protocol object
  CJsonParser* m_pJsonParser = nullptr;      // owned
  CVMSParser* m_pVMSParser = nullptr;        // owned; type 9
  CHumanDetection* m_pEngine = nullptr;      // type 2

 private:
  void LoadFaceEngine();
  // The local store of the connection's camera (type 2).
  CString StoreIndexPath() const;
  CString StorePicturePath(int nEntry) const;
};

// The folder of the loaded local engine module (else of the host executable),
// without a trailing separator.
CString GetHeadDetectionDllFolder();
// UTF-16 to UTF-8: 1 when the output was set; 0 for an empty text or a failed conversion.
int WideToUtf8(const CString& strText, CStringA& strOut);

// Card codes.
BOOL BuildCardCode(const strFaceUser* pUser, strCardCode* pCard);
CString EncodeCardCodeBase64(const strCardCode* pCard);
CString FormatCardHex(strCardCode* pCard);
void FormatCardCode(int nCardType, const BYTE* pCardCode, CString& strOut);

// The panel's update_triggers command text (compact, ending in a line feed) from
// its decrypted get_triggers reply: the triggers of output 2 named and enabled for
// the controller, the registered-face and unknown-face triggers added when missing.
// False, with an empty text, unless the reply holds "triggers" with a "list" array.
bool BuildUpdateTriggers(const CStringA& strReply, CStringA& strOut);
