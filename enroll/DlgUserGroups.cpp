// The person editor's set-up: the device, the other devices of its type, the device
// groups, the group configuration and its mappings, the video frame.
#include <cstring>

#include "DlgUser.h"
#include "FaceDataParser.h"
#include "FaceGroupConfig.h"
#include "LanguageFrame.h"
#include "SyncData.h"

namespace {

void ConnFromDevice(const strHostDevice& dev, strDeviceConn& conn) {
  conn.nCamera = dev.nCamera;
  conn.nDeviceType = dev.nType;
  conn.strAddress = dev.szAddress;
  conn.strUser = dev.szUser;
  conn.strPassword = dev.szPassword;
  conn.nPort = dev.nPort;
}

CString AnsiToWide(const char* psz) {
  WCHAR sz[520] = {};
  ::MultiByteToWideChar(CP_ACP, 0, psz, -1, sz, 519);
  return CString(sz);
}

bool FileExists(const CString& strPath) { return ::GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int CDlgUser::EnsureGroupSettings(strHostDevice dev, int nHostMode, const BYTE* pFrame, int nWidth, int nHeight,
                                  int nOthers, const strHostDevice* pOthers, CString strDisplayName,
                                  const CString* pOtherNames) {
  const int nType = dev.nType;
  if (nType == 0 || nType == 2) return 0;
  m_Device = dev;
  m_strDisplayName = strDisplayName;
  m_nHostMode = nHostMode;

  for (int i = 0; pOthers && i < nOthers; ++i) {
    const strHostDevice& other = pOthers[i];
    if (other.nType != nType) continue;
    auto* pTarget = new strSyncData;
    ConnFromDevice(other, pTarget->m_Device);
    pTarget->m_Device.m_strName = pOtherNames ? pOtherNames[i] : AnsiToWide(other.szAddress);
    pTarget->m_HostLink = other.link;
    pTarget->OpenConnection();
    m_SyncTargets.AddTail(pTarget);
  }

  ConnFromDevice(m_Device, m_Conn);
  delete m_pCmdParser;
  m_pCmdParser = new CFaceCmdParser(&m_Conn, &m_Device.link);

  switch (nType) {
    case 1: case 3: case 4: case 5: case 7: case 8: case 9: case 10:
      m_pParser = m_pCmdParser->m_pParser;
      break;
    default:
      return 0;
  }

  const BOOL bGroupsRead = m_pCmdParser->DB_GetGroupList(m_nDeviceGroupCount, m_pDeviceGroups);

  CFaceGroupConfig config;
  const bool bAskable = nType == 1 || nType == 3 || nType == 4 || nType == 5 || nType == 7 || nType == 8;
  if (FileExists(config.m_strPath) || !bAskable) {
    config.Load();
  } else {
    const CString strTitle = GetLangText(u"FaceEnroll", u"Face Enrollment");
    const CString strContent =
        GetLangText(u"NoGroupTip",
                    u"There is no group setting in current computer. Do you want to download group setting or "
                    u"use default setting?");
    const CString strDownload =
        (nType == 1 || nType == 4) ? GetLangText(u"NoGroup_Download_Cam", u"Import group settings from camera")
                                   : GetLangText(u"NoGroup_Download_Dorado", u"Import group settings from ZL-Dorado");
    const CString strDefault = GetLangText(u"NoGroup_Default", u"Use default setting");
    const TASKDIALOG_BUTTON buttons[2] = {{1, strDownload.GetString()}, {7, strDefault.GetString()}};
    TASKDIALOGCONFIG cfg;
    memset(&cfg, 0, sizeof(cfg));
    cfg.cbSize = sizeof(cfg);
    cfg.hInstance = AfxGetInstanceHandle();
    cfg.pszWindowTitle = strTitle.GetString();
    cfg.pszContent = strContent.GetString();
    cfg.cButtons = 2;
    cfg.pButtons = buttons;
    cfg.nDefaultButton = 1;
    int nButton = 0;
    if (FAILED(::TaskDialogIndirect(&cfg, &nButton, nullptr, nullptr))) nButton = 0;
    int bChanged = 0, bNotify = 0;
    if (nButton == 1) {
      if (m_nDeviceGroupCount > 0) {
        config.MergeDeviceGroups(m_nDeviceGroupCount, m_pDeviceGroups);
        config.Save(&bChanged, &bNotify);
      }
      config.Load();
    } else if (nButton == 7) {
      config.Load();
      // Every group counts as changed, so the defaults are written whole.
      for (int i = 0; i < config.m_groups.GetSize(); ++i) config.m_groups[i].bChanged = 1;
      config.m_alert[0].bChanged = config.m_alert[1].bChanged = 1;
      config.Save(&bChanged, &bNotify);
    }
  }

  ClearGroupMappings();
  m_DisabledGroups.RemoveAll();
  for (int i = 0; i < config.m_groups.GetSize(); ++i) {
    const strGroup& g = config.m_groups[i];
    if (!g.bEnable) {
      strGroupMapping off;
      off.nNo = g.nNo;
      off.strName = g.strName;
      m_DisabledGroups.AddTail(off);
      for (POSITION pos = m_GroupMappings.GetHeadPosition(); pos;) {
        const POSITION cur = pos;
        strGroupMapping* pMap = m_GroupMappings.GetNext(pos);
        if (pMap->nNo == g.nNo) {
          delete pMap;
          m_GroupMappings.RemoveAt(cur);
        }
      }
      continue;
    }
    strGroupMapping* pFound = nullptr;
    for (POSITION pos = m_GroupMappings.GetHeadPosition(); pos && !pFound;) {
      strGroupMapping* pMap = m_GroupMappings.GetNext(pos);
      if (pMap->nNo == g.nNo) pFound = pMap;
    }
    if (!pFound) {
      pFound = new strGroupMapping;
      pFound->nNo = g.nNo;
      m_GroupMappings.AddTail(pFound);
    }
    pFound->strName = g.strName;
    pFound->nInterval = g.nInterval;
    pFound->crColor = g.crColor;
  }
  // The colours go to the devices when a configured colour differs from the device's.
  m_bGroupColorChanged = FALSE;
  for (POSITION pos = m_GroupMappings.GetHeadPosition(); pos;) {
    const strGroupMapping* pMap = m_GroupMappings.GetNext(pos);
    for (int i = 0; i < m_nDeviceGroupCount && m_pDeviceGroups; ++i)
      if (m_pDeviceGroups[i].nNo == pMap->nNo && m_pDeviceGroups[i].crColor != pMap->crColor)
        m_bGroupColorChanged = TRUE;
  }
  // The device's ignore intervals go onto the mappings just made.
  if (bGroupsRead) SendIgnoreIntervalList();

  delete[] m_pFrame;
  m_pFrame = nullptr;
  m_nFrameWidth = m_nFrameHeight = 0;
  if (pFrame && nWidth > 0 && nHeight > 0) {
    const size_t nBytes = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 2;
    m_pFrame = new BYTE[nBytes];
    memcpy(m_pFrame, pFrame, nBytes);
    m_nFrameWidth = nWidth;
    m_nFrameHeight = nHeight;
  }
  return 1;
}

int CDlgUser::SendIgnoreIntervalList() {
  if (m_Conn.nDeviceType != 1 || !m_pParser) return 0;
  CString strBody;
  strBody.Format(u"\"command\":\"%s\"", u"ignore_interval_list");
  CStringA strReply;
  if (m_pParser->SendCommand(strReply, m_Conn.strAddress, m_Conn.nPort, m_Conn.strUser, m_Conn.strPassword,
                             strBody) != 0)
    return 0;
  if (!m_pParser->HasSuccess(strReply)) return 0;
  const int nCount = m_pParser->ParseIgnoreIntervalList(strReply, 0, nullptr);
  if (nCount > 0) {
    auto* pEntries = new strGroupMapping[static_cast<size_t>(nCount)];
    const int nParsed = m_pParser->ParseIgnoreIntervalList(strReply, nCount, pEntries);
    for (int i = 0; i < nParsed && i < nCount; ++i) {
      for (POSITION pos = m_GroupMappings.GetHeadPosition(); pos;) {
        strGroupMapping* pMap = m_GroupMappings.GetNext(pos);
        if (pMap->nNo == pEntries[i].nNo) {
          pMap->nInterval = pEntries[i].nInterval;
          pMap->nFlag = 1;
        }
      }
    }
    delete[] pEntries;
  }
  return 1;
}
