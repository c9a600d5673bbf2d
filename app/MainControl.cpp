// The handle object: command table, host records, enrollment connection.
#include "MainControl.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "FaceCmdParser.h"
#include "FaceDataParser.h"
#include "FaceImage.h"
#include "Utf8Text.h"
#include "JsonParser.h"
#include "LanguageFrame.h"
#include "VMSParser.h"
#include "gdiplus.h"

namespace {

// A host text of a 260-character field, read up to its terminator or the field's end.
CString FieldText(const WCHAR (&field)[260]) {
  int n = 0;
  while (n < 260 && field[n] != 0) ++n;
  return CString(field, n);
}

// Writes a text into a 260-unit field, cut on a character boundary.
void SetFieldText(WCHAR (&field)[260], const CString& text) { CopyFixedText(field, 260, text); }

// Longest host path we read through a path pointer.
constexpr size_t kMaxHostPath = 32767;

// The path the host gave: up to its terminator, bounded.
CString HostPath(const WCHAR* p) {
  size_t n = 0;
  while (n < kMaxHostPath && p[n] != 0) ++n;
  return CString(p, static_cast<int>(n));
}

// A usable image path names a folder (it holds the separator) and an
// existing regular file. A text that names no file name of this system
// (broken UTF-16) is not usable.
bool IsUsableImagePath(const CString& path) {
  if (path.Find(u'/') < 0) return false;
  const WCHAR* p = path;
  std::error_code ec;
  try {
    return std::filesystem::is_regular_file(std::filesystem::path(std::u16string(p, path.GetLength())), ec);
  } catch (const std::exception&) {
    return false;
  }
}

// Texts of a host record copied as the connection keeps them (at most 259 bytes).
CStringA HostText(const char (&field)[260]) {
  char buf[260];
  CopyHostText(buf, field);
  return CStringA(buf);
}

int ImageByteLimit(int nType) {
  switch (nType) {
    case 7: return 51200;
    case 10: return 204800;
    default: return 358400;
  }
}

}  // namespace

CMainControl::CMainControl(ZL_CMD_CALLBACK* pHostCmd)
    : m_gdiplusToken(0),
      m_nEnrollMode(0),
      m_pFaceCmd(nullptr),
      m_pUserList(nullptr),
      m_pHostCmd(pHostCmd),
      m_pHostMutex(nullptr),
      m_pJsonParser(nullptr),
      m_pVMSParser(nullptr),
      m_pReplyBuffer(nullptr),
      m_hAccessDb(nullptr),
      m_pfnAccessDbInit(nullptr),
      m_pfnAccessDbUninit(nullptr),
      m_pfnAccessDbExecute(nullptr),
      m_hAccessDbContext(nullptr),
      m_commandMap(10) {
  m_pHostMutex = new CHandleHolder(::CreateMutexW(nullptr, FALSE, nullptr));
  BuildCommandMap();
}

CMainControl::~CMainControl() {
  Disconnect();
  delete m_pHostMutex;
  m_pHostMutex = nullptr;
  delete m_pJsonParser;
  m_pJsonParser = nullptr;
  delete m_pVMSParser;
  m_pVMSParser = nullptr;
  if (m_hAccessDbContext && m_pfnAccessDbUninit) m_pfnAccessDbUninit(m_hAccessDbContext);
  if (m_hAccessDb) ::FreeLibrary(m_hAccessDb);
  m_hAccessDb = nullptr;
  m_pfnAccessDbInit = nullptr;
  m_pfnAccessDbUninit = nullptr;
  m_pfnAccessDbExecute = nullptr;
  m_hAccessDbContext = nullptr;
  if (m_pReplyBuffer) {
    delete[] m_pReplyBuffer->pData;
    delete m_pReplyBuffer;
    m_pReplyBuffer = nullptr;
  }
  RemoveRelayArchive();
}

void CMainControl::BuildCommandMap() {
  m_commandMap.InitHashTable(997);
  // The handlers of the window commands register here as they are added.
  m_commandMap.SetAt(ZLFACE_CMD_OPEN_FRMANAGER, &CMainControl::OnOpenFRManager);
  m_commandMap.SetAt(ZLFACE_CMD_OPEN_FRMANAGER_EX, &CMainControl::OnOpenFRManagerEx);
  m_commandMap.SetAt(ZLFACE_CMD_GET_HOSTLIST, &CMainControl::OnGetHostList);
  m_commandMap.SetAt(ZLFACE_CMD_IS_FRSERVER, &CMainControl::OnIsFRServer);
  m_commandMap.SetAt(ZLFACE_CMD_HOSTLINK_PACKET, &CMainControl::OnHostLinkPacket);
  m_commandMap.SetAt(ZLFACE_CMD_GWD_REMOTE_ENROLL, &CMainControl::OnGwdRemoteEnroll);
  m_commandMap.SetAt(ZLFACE_CMD_GWD_UPDATE_RULE, &CMainControl::OnGwdUpdateRule);
  m_commandMap.SetAt(ZLFACE_CMD_SET_GWD_CONNECT_INFO, &CMainControl::OnSetGwdConnectInfo);
  m_commandMap.SetAt(ZLFACE_CMD_SET_DATETIME, &CMainControl::OnSetDateTime);
  m_commandMap.SetAt(ZLFACE_CMD_LIVE_ENROLL, &CMainControl::OnLiveEnroll);
  m_commandMap.SetAt(ZLFACE_CMD_LIVE_ENROLL_PLAYBACK, &CMainControl::OnLiveEnrollPlayback);
  m_commandMap.SetAt(ZLFACE_CMD_LIVE_ENROLL_PLAYBACK_EX, &CMainControl::OnLiveEnrollPlaybackEx);
  m_commandMap.SetAt(ZLFACE_CMD_LIVE_ENROLL_EX, &CMainControl::OnLiveEnrollEx);
}

int CMainControl::ExecuteCommand(ZL_CMD* pCmd) {
  if (!pCmd) return 0;
  CommandHandler handler = nullptr;
  if (!m_commandMap.Lookup(pCmd->nCmdID, handler) || !handler) return 0;
  return (this->*handler)(pCmd);
}

strHostDevice* CMainControl::ConvertHostList(int nCount, const void* pHosts, int nLayout) {
  return ConvertHostRecords(nCount, pHosts, nLayout, m_pHostCmd, m_pHostMutex ? m_pHostMutex->Ptr() : nullptr);
}

int CMainControl::Disconnect() {
  if (m_pFaceCmd) {
    delete m_pFaceCmd;
    m_pFaceCmd = nullptr;
  }
  if (m_pUserList) {
    FreeUserList(m_pUserList);
    m_pUserList = nullptr;
  }
  if (m_gdiplusToken) {
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
    m_gdiplusToken = 0;
  }
  return 1;
}

void CMainControl::Connect(int nEnrollMode, const strHostDevice0& dev) {
  Disconnect();
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
  m_nEnrollMode = nEnrollMode;
  m_device.nCamera = 0;
  m_device.nDeviceType = dev.nType;
  m_device.strAddress = HostText(dev.szAddress);
  m_device.strUser = HostText(dev.szUser);
  m_device.strPassword = HostText(dev.szPassword);
  m_device.nPort = dev.nPort;
  strHostLink link;
  link.nMode = 2;
  m_pFaceCmd = new CFaceCmdParser(&m_device, &link);
}

bool CMainControl::ConnectsTo(int nEnrollMode, const strHostDevice0& dev) const {
  // Only a handle that owns a device connection is reused.
  return m_pFaceCmd && m_nEnrollMode == nEnrollMode && m_device.nDeviceType == dev.nType &&
         m_device.nPort == dev.nPort && m_device.strUser == HostText(dev.szUser) &&
         m_device.strPassword == HostText(dev.szPassword) && m_device.strAddress == HostText(dev.szAddress);
}

int CMainControl::EnrollInput(strEnrollInput* pIn) {
  if (!pIn) return 0;
  if (!m_pFaceCmd) {
    SetFieldText(pIn->szResult, u"Not initial yet.");
    return 0;
  }
  if (m_nEnrollMode == 1) {
    SetFieldText(pIn->szResult, u"Not support enrolled by GUID.");
    return 0;
  }
  strLog log;
  log.strDeviceAddr = CString(m_device.strAddress);
  log.strDeviceName = CString(m_device.strUser);
  const int nType = m_device.nDeviceType;
  int nResult = 0;

  if (nType == 11) {
    nResult = m_pFaceCmd->DB_RemoteEnroll(pIn, &log);
  } else if (pIn->nOperation == ZLFACE_ENROLL_REMOVE_ALL) {
    nResult = m_pFaceCmd->DB_RemoveAllUsers(&log, 0);
  } else if (pIn->nOperation == ZLFACE_ENROLL_CLEAN_LOG) {
    nResult = CleanFaceLog(log);
  } else if (pIn->nOperation == ZLFACE_ENROLL_ADD || pIn->nOperation == ZLFACE_ENROLL_UPDATE ||
             pIn->nOperation == ZLFACE_ENROLL_REMOVE) {
    nResult = PersonOperation(*pIn, log);
  }
  SetFieldText(pIn->szResult, log.strMessage);
  return nResult;
}

int CMainControl::CleanFaceLog(strLog& log) {
  const int nType = m_pFaceCmd->m_Conn.nDeviceType;
  CFaceDataParser* pParser = m_pFaceCmd->m_pParser;
  if ((nType != 3 && nType != 7 && nType != 8) || !pParser) return 0;
  CStringA strReply;
  int nSent = pParser->SendCommand(strReply, m_device.strAddress, m_device.nPort, m_device.strUser,
                                   m_device.strPassword, CString(u"\"command\":\"clean_face_log\""), 1);
  if (nSent != 0) {
    log.strMessage = GetLangText(u"ConnectFailed", u"Connect Failed");
    return 0;
  }
  if (pParser->HasSuccess(strReply)) {
    log.strMessage = u"SUCCESS";
    return 1;
  }
  CString strStatus;
  pParser->GetStatus(strReply, strStatus);  // the device's status text, when it sent one
  if (strStatus.IsEmpty()) strStatus = GetLangText(u"UnknownError", u"Unknown Error");
  log.strMessage = strStatus;
  return 0;
}

int CMainControl::PersonOperation(const strEnrollInput& in, strLog& log) {
  const int nType = m_device.nDeviceType;
  strFaceUser user;
  user.strUUID = FieldText(in.szUUID);
  user.strName = FieldText(in.szName);
  if (nType != 10) user.strOrg = FieldText(in.szOrganization);
  user.nGroup = in.nGroup;
  user.nScheduleNo = 0;
  for (int d = 0; d < 7; ++d) user.strSchedule[d] = FieldText(in.szSchedule[d]);
  user.strID1 = FieldText(in.szID1);
  user.strID2 = FieldText(in.szID2);
  user.strEmail = FieldText(in.szEmail);
  user.strPinCode = FieldText(in.szPIN);

  strUserFaces node(&user, 1);
  strCardCode card;
  std::memset(&card, 0, sizeof card);
  card.nCardType = in.nCardType;
  std::memcpy(card.byCardCode, in.byCardCode, sizeof card.byCardCode);

  // Face images: the named paths, at most the 20 the record holds.
  const int nPaths = std::clamp(in.nImageCount, 0, 20);
  bool bNamesPath = false;   // the record names at least one image path
  bool bHasFace = false;     // at least one of them gave an image
  for (int i = 0; i < nPaths; ++i) {
    if (!in.pImagePath[i]) continue;
    bNamesPath = true;
    CString strPath = HostPath(in.pImagePath[i]);
    if (!IsUsableImagePath(strPath)) continue;
    CStringA strImage = LoadFaceImageBase64(strPath, ImageByteLimit(nType), 1);
    if (!strImage.IsEmpty()) bHasFace = true;
    node.AddFace(0, CString(), strImage);
  }

  // Registration and update take the schedule member built for this person.
  auto Register = [&] {
    return m_pFaceCmd->DB_RegisterUser(&node, 0, m_pFaceCmd->BuildScheduleJson(&node), &log, &card);
  };
  auto Update = [&] { return m_pFaceCmd->DB_UpdateUser(&node, m_pFaceCmd->BuildScheduleJson(&node), &log, &card); };

  int nResult = 0;
  switch (in.nOperation) {
    case ZLFACE_ENROLL_ADD:
      // The old person is removed only when there is a face to register in
      // its place, so a failed add never loses the existing record.
      if (bHasFace) {
        if (nType == 10)
          m_pFaceCmd->DB_RemoveUserXml(&node, &log, 1);
        else if (nType != 7)
          m_pFaceCmd->DB_RemoveUser(&node, &log, 1);
      }
      nResult = Register() == 0;
      break;
    case ZLFACE_ENROLL_UPDATE:
      if (nType == 7) {
        m_pFaceCmd->DB_GetUserFaces(&node, 0);
        nResult = Register() == 0;
      }
      if (nType == 10) {
        if (bNamesPath) {
          if (bHasFace) m_pFaceCmd->DB_RemoveUserXml(&node, &log, 1);
          if (Register() == 0) nResult = 1;
        }
      } else if (bNamesPath) {
        if (Register() == 0) nResult = 1;
      } else {
        nResult = Update();
      }
      break;
    case ZLFACE_ENROLL_REMOVE:
      if (nType == 10)
        nResult = m_pFaceCmd->DB_RemoveUserXml(&node, &log, 1);
      else
        nResult = m_pFaceCmd->DB_RemoveUser(&node, &log, 0);
      break;
    default:
      break;
  }
  return nResult;
}
