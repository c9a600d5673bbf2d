// Whole-database synchronization: the source exports one archive, every ticked
// target of the source's device type imports it in parallel.
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "DatabaseTransfer.h"
#include "DlgSyncDB.h"
#include "FaceCmdParser.h"
#include "FileHelpers.h"
#include "LanguageFrame.h"
#include "TextConv.h"
#include "VMSParser.h"

namespace {

INT32 ReadI32(const BYTE* p) {
  INT32 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A new empty file of this job in the temporary folder, named "...DBT.zip".
bool MakeJobArchive(CString& strPath) {
  std::string templ = ToUtf8(GetTempFolderPath());
  if (templ.empty()) return false;
  if (templ.back() != '/') templ += '/';
  templ += "zlsync.XXXXXX.DBT.zip";
  int fd = ::mkstemps(templ.data(), 8);
  if (fd < 0) return false;
  ::close(fd);
  strPath = FromUtf8(templ);
  return true;
}

struct strTargetState {
  strSyncData* pTarget = nullptr;
  bool bQueued = false;
  CString strReason;  // why a target that was not queued failed
};

}  // namespace

void CDlgSyncDB::SyncWholeDatabase() {
  CString strArchive;
  if (!MakeJobArchive(strArchive)) {
    Post(WM_SYNC_PROGRESS, 0, SYNC_NO_TEMP);
    return;
  }
  struct Cleanup {
    CString path;
    BYTE* data = nullptr;
    ~Cleanup() {
      delete[] data;
      ::DeleteFileW(path);
    }
  } job{strArchive};
  if (!m_bRunning) {
    Post(WM_SYNC_PROGRESS, 0, SYNC_WHOLE_STOPPED);
    return;
  }

  strSyncData* pSource = m_pJobSource;
  int nDataSize = 0;
  if (!pSource) {
    Post(WM_SYNC_PROGRESS, 0, SYNC_EXPORT_FAILED);
    return;
  }
  const int nSourceType = pSource->m_Device.nDeviceType;
  if (nSourceType == 9) {
    const BYTE* pExport = nullptr;
    int nExport = 0;
    CVMSParser* pVms = pSource->m_pConnection ? pSource->m_pConnection->m_pVMSParser : nullptr;
    if (!pVms || !pVms->ExportDatabase(&pExport, &nExport) || !pExport || nExport <= 16 || ReadI32(pExport + 8) <= 0) {
      Post(WM_SYNC_PROGRESS, 0, SYNC_EXPORT_FAILED);
      return;
    }
    // The import package: 16-bit 5, a reserved word, the record count, the records.
    nDataSize = nExport - 8;
    job.data = new BYTE[static_cast<size_t>(nDataSize)];
    std::memset(job.data, 0, 8);
    job.data[0] = 5;
    std::memcpy(job.data + 4, pExport + 8, 4);
    std::memcpy(job.data + 8, pExport + 16, static_cast<size_t>(nExport - 16));
  } else if (!ExportSourceDatabase(pSource, pSource->m_HostLink, strArchive)) {
    Post(WM_SYNC_PROGRESS, 0, SYNC_EXPORT_FAILED);
    return;
  }
  if (!m_bRunning) {
    Post(WM_SYNC_PROGRESS, 0, SYNC_WHOLE_STOPPED);
    return;
  }

  std::vector<strTargetState> targets(m_jobTargets.size());
  std::vector<strSyncImportWork> items(m_jobTargets.size());
  std::vector<HANDLE> waits;
  Post(WM_SYNC_PROGRESS, 0, SYNC_IMPORTS_START);
  for (size_t i = 0; i < m_jobTargets.size(); ++i) {
    strTargetState& t = targets[i];
    t.pTarget = m_jobTargets[i];
    if (!t.pTarget) {
      t.strReason = GetLangText(u"SyncNoDevice", u"No device for this row");
      continue;
    }
    // The archive is in the source's own format: it goes only to devices of its type.
    if (t.pTarget->m_Device.nDeviceType != nSourceType) {
      t.strReason = GetLangText(u"SyncTypeMismatch", u"Device type differs from the source");
      continue;
    }
    ::ResetEvent(t.pTarget->m_Device.m_hEvent2);
    strSyncImportWork& w = items[i];
    w.pWindow = this;
    w.strArchivePath = strArchive;
    w.pTarget = t.pTarget;
    w.link = t.pTarget->m_HostLink;
    w.nDataSize = nDataSize;
    w.pData = job.data;
    if (::QueueUserWorkItem(ImportDatabaseWork, &w, WT_EXECUTEDEFAULT)) {
      t.bQueued = true;
      waits.push_back(t.pTarget->m_Device.m_hEvent2);
    } else {
      t.strReason = GetLangText(u"SyncNotQueued", u"The copy could not be started");
    }
  }
  WaitForAll(waits);

  CString strList;
  ClearSyncLists();
  for (const strTargetState& t : targets) {
    bool bFailed = !t.bQueued || t.pTarget->m_Device.m_nFlag != 0;
    auto* pRow = new strLog;
    pRow->nResult = bFailed ? 0 : 1;
    if (t.pTarget) {
      pRow->strDeviceAddr = FromAnsi(t.pTarget->m_Device.strAddress);
      pRow->strDeviceName = t.pTarget->m_Device.m_strName;
    }
    pRow->strMessage = t.bQueued ? t.pTarget->m_Device.m_strStatus : t.strReason;
    m_Rows.AddTail(pRow);
    if (bFailed) {
      if (!strList.IsEmpty()) strList += u"\r\n";
      CString strEntry;
      strEntry.Format(u"%s(%s)", pRow->strDeviceName.GetString(), pRow->strDeviceAddr.GetString());
      strList += strEntry;
    }
  }
  if (strList.IsEmpty()) {
    Post(WM_SYNC_PROGRESS, 0, SYNC_WHOLE_DONE);
  } else {
    m_strFailure = GetLangText(u"TIP_17", u"Some camera updated failed") + u"\r\n" + strList;
    Post(WM_SYNC_PROGRESS, reinterpret_cast<WPARAM>(&m_strFailure), SYNC_SOME_FAILED);
  }
}

BOOL CDlgSyncDB::ExportSourceDatabase(strSyncData* pSource, const strHostLink& link, const CString& strPath) {
  if (!pSource) return FALSE;
  const strDeviceConn& dev = pSource->m_Device;
  int nType = dev.nDeviceType;
  if (!(nType == 1 || nType == 3 || nType == 4 || nType == 5 || nType == 7 || nType == 8 || nType == 10)) return FALSE;

  if (link.nMode == 1) {
    if (!link.pHostCmd || !link.phMutex || !*link.phMutex) return FALSE;
    auto packet = std::make_unique<strHostLinkPacket>();
    std::memset(packet.get(), 0, sizeof *packet);
    packet->nHead = 1;
    packet->nRequestId = rand();
    packet->nDeviceType = nType;
    std::strncpy(packet->szAddress, dev.strAddress.GetString(), sizeof packet->szAddress - 1);
    std::strncpy(packet->szUser, dev.strUser.GetString(), sizeof packet->szUser - 1);
    std::strncpy(packet->szPassword, dev.strPassword.GetString(), sizeof packet->szPassword - 1);
    packet->nPort = dev.nPort;
    packet->nSubCommand = HOSTLINK_SUB_EXPORT;
    packet->nDataLength = 0;
    packet->nOption = 0;  // face data only
    strZLFace_BypassCmd cmd;
    cmd.nTargetId = link.nTargetId;
    cmd.nPacketLen = HOSTLINK_PACKET_HEAD;
    cmd.pPacket = reinterpret_cast<BYTE*>(packet.get());
    DWORD w = ::WaitForSingleObject(*link.phMutex, INFINITE);
    if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) return FALSE;
    BOOL bOk = FALSE;
    if (link.pHostCmd->OnCommand(&cmd) && cmd.bReply && cmd.nReplyLen > HOSTLINK_REPLY_HEAD && cmd.pReply) {
      // The reply buffer is the host's: a reply head, then the archive.
      strHostLinkReply head;
      std::memcpy(&head, cmd.pReply, sizeof head);
      bool bValid = head.nRequestId == packet->nRequestId && head.nSubCommand == HOSTLINK_SUB_EXPORT &&
                    head.nDataLength > 0 && head.nDataLength <= cmd.nReplyLen - HOSTLINK_REPLY_HEAD;
      CFile file;
      if (bValid && file.Open(strPath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone)) {
        bOk = file.Write(cmd.pReply + HOSTLINK_REPLY_HEAD, static_cast<UINT>(head.nDataLength));
        file.Close();
      }
    }
    ::ReleaseMutex(*link.phMutex);
    return bOk;
  }

  CFile file;
  if (!file.Open(strPath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone)) return FALSE;
  std::unique_ptr<CJsonParser> parser(CreateJsonParser(nType, &link));
  if (!parser) return FALSE;
  BOOL bOk = FALSE;
  if (nType == 7) {
    CStringA strStatus;
    bOk = PanelExportToFile(*parser, strStatus, &file, dev.strAddress, dev.nPort, dev.strUser, dev.strPassword, 0,
                            m_hStopEvent) == PANEL_EXPORT_DONE;
  } else {
    CStringA strToken;
    if (parser->ExportRequest(strToken, dev.strAddress, dev.nPort, dev.strUser, dev.strPassword, "Export=1") == 0 &&
        !strToken.IsEmpty()) {
      CStringA strQuery;
      strQuery.Format("%s%s", "Download=", strToken.GetString());
      bOk = parser->ExportDownload(&file, dev.strAddress, dev.nPort, dev.strUser, dev.strPassword, strQuery) == 0;
    }
  }
  file.Close();
  return bOk;
}

DWORD WINAPI CDlgSyncDB::ImportDatabaseWork(LPVOID pParam) {
  auto* w = static_cast<strSyncImportWork*>(pParam);
  strSyncData* pTarget = w ? w->pTarget : nullptr;
  if (!w || !w->pWindow || !pTarget) {
    if (pTarget) ::SetEvent(pTarget->m_Device.m_hEvent2);
    return 0;
  }
  CDeviceInfo& dev = pTarget->m_Device;
  dev.m_nFlag = 1;
  dev.m_strStatus.Empty();
  bool bOk = false;
  if (dev.nDeviceType == 9) {
    CVMSParser vms;
    vms.m_HostLink = w->link;
    if (w->pData && w->nDataSize > 0) {
      const BYTE* pReply = nullptr;
      int nReply = 0;
      bOk = vms.ImportDatabase(w->pData, static_cast<unsigned int>(w->nDataSize), &pReply, &nReply) && pReply &&
            nReply >= 44 && ReadI32(pReply) != 0;
    }
    if (bOk) dev.m_strStatus = u"SUCCESS";
  } else {
    std::unique_ptr<CJsonParser> parser(CreateJsonParser(dev.nDeviceType, &w->link));
    if (parser && w->pWindow->m_bRunning) {
      CStringA strReply;
      WCHAR szUnused[260] = {};
      CStringA strPath = ToAnsi(w->strArchivePath);
      if (parser->ImportDatabase(strReply, dev.strAddress, dev.nPort, dev.strUser, dev.strPassword, strPath,
                                 szUnused) == 0) {
        switch (dev.nDeviceType) {
          case 7:
            bOk = strReply.Find("SUCCESS") >= 0;
            if (bOk) dev.m_strStatus = u"SUCCESS";
            break;
          case 10: {
            CStringA strLower = strReply;
            strLower.MakeLower();
            bOk = strLower.Find("success") >= 0 || strLower.Find("import_ok") >= 0;
            dev.m_strStatus = FromUtf8(strReply);
            break;
          }
          default:
            bOk = strReply.Find("import_ok") >= 0;
            dev.m_strStatus = FromUtf8(strReply);
            break;
        }
      }
    }
  }
  if (bOk) {
    dev.m_nFlag = 0;
    dev.m_nLoaded = 0;
  }
  ::SetEvent(dev.m_hEvent2);
  return 0;
}
