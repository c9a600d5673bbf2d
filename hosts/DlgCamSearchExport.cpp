// The device list's database export and import: the starting operations on the
// window's thread, the loading indicator, and the worker's jobs (export, import,
// group update), which post WM_USER+106 with wParam 5, 6 or 7 when they end.
#include <cstring>
#include <vector>

#include "DatabaseJob.h"
#include "DlgCamSearch.h"
#include "DlgLoading.h"
#include "FaceCmdParser.h"
#include "LanguageFrame.h"
#include "afxdlgs.h"

namespace {

// The type code of a backup file name.
CString BackupTypeCode(const CDeviceInfo_Search& e) {
  switch (e.nDeviceType) {
    case 1: return e.m_strModel.IsEmpty() ? CString(u"ZLKestrel") : e.m_strModel;
    case 3: return u"ZLArdent";
    case 4: return e.m_strModel.IsEmpty() ? CString(u"ZLEgret") : e.m_strModel;
    case 5: return u"ZLCOBALT";
    case 7: return u"ZLDorado";
    case 8: return u"ZLBastion";
    case 9: return u"ZL-Galleon";
    default: return CString();
  }
}

}  // namespace

void OnLoadingAbort() {
  if (CDlgCamSearch::s_pActive) CDlgCamSearch::s_pActive->m_nCancelRequest = 1;
}

CString CDlgCamSearch::ProposedBackupName(const CDeviceInfo_Search& entry, const SYSTEMTIME& now) {
  CString name;
  name.Format(u"%04d%02d%02dFaceBackup_%s", now.wYear, now.wMonth, now.wDay, BackupTypeCode(entry).GetString());
  return name;
}

BOOL CDlgCamSearch::BeginDatabaseExport(CDeviceInfo_Search* pEntry, int* pResult, int nOption) {
  int unused = 0;
  int& result = pResult ? *pResult : unused;
  m_pTransferEntry = pEntry;
  m_nExportOption = nOption;
  if (!pEntry) {
    result = DBJOB_NO_ENTRY;
    return FALSE;
  }
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  CFileDialog dlg(FALSE, u"fdb", ProposedBackupName(*pEntry, now), OFN_OVERWRITEPROMPT | OFN_EXPLORER,
                  u"*.fdb|*.fdb|", this);
  if (dlg.DoModal() != IDOK) {
    result = DBJOB_NO_FILE;
    return FALSE;
  }
  const CString path = dlg.GetPathName();
  // A full path only (the separator of this platform).
  if (path.Find(u'/') < 0) {
    result = DBJOB_NO_FILE;
    return FALSE;
  }
  if (!m_hWorkerEvents[1]) {
    result = DBJOB_NO_EVENT;
    return FALSE;
  }
  m_strTransferPath = path;
  StartLoading(GetLangText(u"ExportData", u"Export Data"));
  m_nCancelRequest = 0;
  ::SetEvent(m_hWorkerEvents[1]);
  return TRUE;
}

BOOL CDlgCamSearch::BeginDatabaseImport(BOOL bAllOfType, int nType, CDeviceInfo_Search* pEntry, int* pResult) {
  int unused = 0;
  int& result = pResult ? *pResult : unused;
  m_pTransferEntry = pEntry;
  m_bImportToAll = bAllOfType;
  m_nImportType = nType;
  CFileDialog dlg(TRUE, u"fdb", nullptr, OFN_EXPLORER, u"*.fdb|*.fdb|", this);
  if (dlg.DoModal() != IDOK) {
    result = DBJOB_NO_FILE;
    return FALSE;
  }
  if (MessageBox(GetLangText(u"TIP_15", u"Are you sure to import the database? (The current database will be replaced)"),
                 GetLangText(u"Orvanel", u"Orvanel"), MB_YESNO) != IDYES ||
      !m_hWorkerEvents[2]) {
    result = DBJOB_NO_EVENT;
    return FALSE;
  }
  m_strTransferPath = dlg.GetPathName();
  StartLoading(GetLangText(u"ImportData", u"Import Data"));
  m_nCancelRequest = 0;
  ::SetEvent(m_hWorkerEvents[2]);
  return TRUE;
}

void CDlgCamSearch::StartLoading(CString strOperation) {
  if (!m_pLoading) {
    const UINT id = g_bRtlLayout ? IDD_DLG_LOADING_RTL : IDD_DLG_LOADING;
    m_pLoading = new CDlgLoading(id);
    m_pLoading->m_nCancelOption = 1;
    m_pLoading->m_pfnCancel = OnLoadingAbort;
    if (!m_pLoading->Create(id, this)) {
      delete m_pLoading;
      m_pLoading = nullptr;
    }
  }
  m_strOperation = strOperation;
  m_strProgress.Empty();
  m_dwPrepareTick = 0;
  if (m_pLoading) {
    m_pLoading->SetMessage(strOperation);
    m_pLoading->StepAnimation();
    if (!m_pLoading->IsWindowVisible()) m_pLoading->ShowWindow(SW_SHOW);
    CRect mine, its;
    GetWindowRect(&mine);
    m_pLoading->GetWindowRect(&its);
    m_pLoading->SetWindowPos(nullptr, (mine.left + mine.right) / 2 - its.Width() / 2,
                             (mine.top + mine.bottom) / 2 - its.Height() / 2, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER);
  }
  m_nLoadingTimer = SetTimer(1, 500, nullptr);
  EnableWindow(FALSE);
}

void CDlgCamSearch::PrepareDatabaseJob(CDatabaseJob& job) {
  job.m_pHostList = &m_HostList;
  job.m_hHostListMutex = m_hHostListMutex;
  job.m_hWnd = m_hWnd;
  job.m_hStop = m_hWorkerEvents[0];
  job.m_strFilePath = m_strTransferPath;
  job.m_strOperation = m_strOperation;
  job.m_fnCancelled = [this] { return m_nCancelRequest != 0; };
  job.m_fnProgress = [this](DWORD dwTick, const CString& strText) {
    {
      std::lock_guard<std::mutex> lock(m_ProgressLock);
      m_strProgress = strText;
    }
    m_dwPrepareTick = dwTick;
    PostMessage(WM_DEVICE_LIST_UPDATE, LIST_UPDATE_PROGRESS, 0);
  };
  job.m_fnRequeryType = [this](int nType) { ConnectHosts(FALSE, nType); };
}

BOOL CDlgCamSearch::ExportDatabase(CDeviceInfo_Search* pEntry, int* pResult, int nOption) {
  CDatabaseJob job;
  PrepareDatabaseJob(job);
  const BOOL ok = job.ExportDatabase(pEntry, pResult, nOption);
  m_strExportError = job.m_strExportError;
  return ok;
}

BOOL CDlgCamSearch::ImportDatabase(BOOL bAllOfType, int nType, CDeviceInfo_Search* pEntry, int* pResult) {
  CDatabaseJob job;
  PrepareDatabaseJob(job);
  const BOOL ok = job.ImportDatabase(bAllOfType, nType, pEntry, pResult);
  m_strImportError = job.m_strImportError;
  return ok;
}

void CDlgCamSearch::RunWorkerJob(int nEvent) {
  switch (nEvent) {
    case 1:
      ExportDatabase(m_pTransferEntry, &m_nTransferResult, m_nExportOption);
      PostMessage(WM_DEVICE_LIST_UPDATE, LIST_UPDATE_EXPORT_END, 0);
      break;
    case 2:
      ImportDatabase(m_bImportToAll, m_nImportType, m_pTransferEntry, &m_nTransferResult);
      PostMessage(WM_DEVICE_LIST_UPDATE, LIST_UPDATE_IMPORT_END, 0);
      break;
    case 3: {
      // The targets are copied under the host-list mutex; the device calls run
      // without it, each on a connection of its own.
      struct Target {
        strDeviceConn conn;
        strHostLink link;
      };
      std::vector<Target> targets;
      {
        CHostListLock lock(m_hHostListMutex);
        for (POSITION pos = m_HostList.GetHeadPosition(); pos;) {
          CDeviceInfo_Search* e = m_HostList.GetNext(pos);
          if (!e || !e->m_pConnection || e->m_nState != DEVICE_STATE_READY) continue;
          const int t = e->nDeviceType;
          const bool camera = (t == 1 || t == 4 || t == 5 || t == 7) && m_bUpdateCameraGroups;
          const bool server = (t == 3 || t == 8) && m_bUpdateServerGroups;
          if (camera || server) targets.push_back({static_cast<const strDeviceConn&>(*e), e->m_HostLink});
        }
      }
      for (const Target& t : targets) {
        if (::WaitForSingleObject(m_hWorkerEvents[0], 0) == WAIT_OBJECT_0) {
          ::SetEvent(m_hWorkerEvents[0]);  // the worker's loop ends on it
          break;
        }
        CFaceCmdParser parser(&t.conn, &t.link);
        parser.DB_UpdateGroups(m_nHostMode != 0);
      }
      PostMessage(WM_DEVICE_LIST_UPDATE, LIST_UPDATE_GROUPS_END, 0);
      break;
    }
    default:
      break;
  }
}
