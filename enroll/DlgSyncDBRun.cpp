// Starting, stopping and ending a synchronization.
#include <cstring>

#include "DlgList.h"
#include "DlgLoading.h"
#include "DlgSyncDB.h"
#include "LanguageFrame.h"
#include "TextConv.h"

namespace {
const UINT_PTR kAnimationTimer = 1;

CString Title() { return GetLangText(u"Orvanel", u"Orvanel"); }

bool ComparesEngine(int nType) { return nType == 3 || nType == 7 || nType == 8; }
}  // namespace

int CDlgSyncDB::ConfirmStop() {
  if (!m_bRunning) return 2;
  if (MessageBox(GetLangText(u"TIP_24", u"Synchronization has not yet completed, are you sure?"), Title(),
                 MB_YESNO) != IDYES) {
    return 1;
  }
  if (CWnd* pStart = GetDlgItem(IDC_SYNC_START)) pStart->EnableWindow(FALSE);
  ClearRunning();
  PostMessage(WM_SYNC_PROGRESS, 0, SYNC_STOP_CONFIRMED);
  return 0;
}

void CDlgSyncDB::OnBnClickedSyncData() {
  int nStop = ConfirmStop();
  if (nStop == 0) {
    if (CWnd* pStart = GetDlgItem(IDC_SYNC_START)) pStart->EnableWindow(FALSE);
    return;
  }
  if (nStop == 1) return;

  int nSource = SourceRow();
  std::vector<strSyncData*> targets;
  for (int nRow = 0, n = m_lstTargets.GetItemCount(); nRow < n; ++nRow) {
    if (nRow == nSource) continue;
    DWORD_PTR data = m_lstTargets.GetItemData(nRow);
    if (data && m_lstTargets.GetCheckbox(nRow, 0) != 1) continue;
    auto* pRec = reinterpret_cast<strSyncData*>(data);
    targets.push_back(pRec && m_Devices.Find(pRec) ? pRec : nullptr);
  }
  if (targets.empty()) {
    MessageBox(GetLangText(u"TIP_14", u"Please select at least one host"), Title(), MB_OK);
    return;
  }
  strSyncData* pSource = GetSourceRecord();
  if (!pSource) {
    MessageBox(u"Source Camera Data Error!", Title(), MB_OK);
    return;
  }
  int nChosen = 0;
  bool bAllChosen = true;
  if (pSource->m_pUserList) {
    for (strUserFaces* p : *pSource->m_pUserList) {
      if (p->bSelected) ++nChosen;
      else bAllChosen = false;
    }
  }
  if (!pSource->m_pUserList || pSource->m_pUserList->empty() || nChosen == 0) {
    MessageBox(GetLangText(u"SelectFace", u"Please select at least one face"), Title(), MB_OK);
    return;
  }
  m_nChosenCount = nChosen;

  CString strQuestion;
  strQuestion.Format(u"\r\n%s(%s, %s = %d)", GetLangText(u"SourceCam", u"Source Camera").GetString(),
                     FromAnsi(pSource->m_Device.strAddress).GetString(),
                     GetLangText(u"SelFaceNo", u"Selected face number").GetString(), nChosen);
  bool bWhole = false;
  bool bMismatch = false;
  if (bAllChosen) {
    for (strSyncData* pTarget : targets) {
      if (pTarget && ComparesEngine(pTarget->m_Device.nDeviceType) &&
          std::strncmp(pTarget->m_VersionInfo.szEngineType, pSource->m_VersionInfo.szEngineType,
                       sizeof pSource->m_VersionInfo.szEngineType) != 0) {
        bMismatch = true;
      }
    }
    CString strContent = GetLangText(u"TIP_15_2",
                                     u"Confirm before importing: When importing a full database or select face IDs, "
                                     u"the current database or any coexisting face IDs will be replaced.") +
                         strQuestion;
    CString strTitle = GetLangText(u"FaceDatabaseSynchronization", u"Face Database Synchronization");
    CString strAll = GetLangText(u"ReplaceAll", u"Replace current database");
    CString strSelected = GetLangText(u"ReplaceSelect", u"Only selected face");
    TASKDIALOG_BUTTON buttons[2] = {{1, strAll.GetString()}, {7, strSelected.GetString()}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = nullptr;
    config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
    config.pszWindowTitle = strTitle.GetString();
    config.pszContent = strContent.GetString();
    config.cButtons = 2;
    config.pButtons = buttons;
    int nButton = 0;
    if (FAILED(::TaskDialogIndirect(&config, &nButton, nullptr, nullptr))) return;
    if (nButton == 1) bWhole = true;
    else if (nButton != 7) return;
  } else {
    CString strText =
        GetLangText(u"TIP_15_1", u"Confirm to update the selected face IDs. Any coexisting face IDs will be replaced.") +
        strQuestion;
    if (MessageBox(strText, Title(), MB_YESNO | MB_DEFBUTTON2) != IDYES) return;
  }

  ::WaitForSingleObject(m_hMutex, INFINITE);
  m_bRunning = TRUE;
  m_bQueryAllowed = FALSE;
  m_bWholeMode = bWhole && !bMismatch;
  ::ReleaseMutex(m_hMutex);
  ::ResetEvent(m_hStopEvent);
  m_pJobSource = pSource;
  m_jobTargets = targets;
  if (bWhole && !bMismatch) ::SetEvent(m_hWholeEvent);
  else if (bWhole) ::SetEvent(m_hChosenReplaceEvent);
  else ::SetEvent(m_hChosenEvent);

  SetSyncingState(TRUE);
  if (!m_pLoading) {
    m_pLoading = new CDlgLoading(g_bRtlLayout ? IDD_DLG_LOADING_RTL : IDD_DLG_LOADING);
    if (!m_pLoading->Create(g_bRtlLayout ? IDD_DLG_LOADING_RTL : IDD_DLG_LOADING, this)) {
      delete m_pLoading;
      m_pLoading = nullptr;
    } else {
      m_pLoading->SetMessage(m_bWholeMode ? GetLangText(u"Download", u"Download") : GetLangText(u"Updateuser", u"Update user"));
      CenterLoading();
      m_pLoading->StepAnimation();
      m_pLoading->m_nCancelOption = 1;
      m_pLoading->m_pfnCancel = nullptr;
      m_pLoading->ShowWindow(SW_SHOW);
      m_pLoading->EnableWindow(FALSE);
    }
  }
  SetTimer(kAnimationTimer, 500);
  SetFocus();
}

void CDlgSyncDB::CenterLoading() {
  if (!m_pLoading || !m_pLoading->GetSafeHwnd()) return;
  CRect rcWnd, rcLoading;
  GetWindowRect(&rcWnd);
  m_pLoading->GetWindowRect(&rcLoading);
  int x = (rcWnd.left + rcWnd.right) / 2 - rcLoading.Width() / 2;
  int y = (rcWnd.top + rcWnd.bottom) / 2 - rcLoading.Height() / 2;
  m_pLoading->SetWindowPos(&CWnd::wndTop, x, y, 0, 0, SWP_NOSIZE);
}

void CDlgSyncDB::SetSyncingState(BOOL bRunning) {
  if (CMenu* pMenu = GetSystemMenu(FALSE)) pMenu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | (bRunning ? MF_GRAYED : MF_ENABLED));
  for (int nID : {IDC_SYNC_TARGETS, IDC_SYNC_SOURCE, IDC_SYNC_SELECT_FACES}) {
    if (CWnd* p = GetDlgItem(nID)) p->EnableWindow(!bRunning);
  }
  if (CWnd* pStart = GetDlgItem(IDC_SYNC_START)) {
    CString strCurrent;
    pStart->GetWindowText(strCurrent);
    pStart->SetWindowText(bRunning ? GetLangText(u"Stop", strCurrent) : GetLangText(u"SyncData", u"Sync Data"));
  }
}

DWORD WINAPI CDlgSyncDB::SyncThread(LPVOID pParam) {
  auto* pThis = static_cast<CDlgSyncDB*>(pParam);
  HANDLE events[4] = {pThis->m_hQuit, pThis->m_hWholeEvent, pThis->m_hChosenEvent, pThis->m_hChosenReplaceEvent};
  for (;;) {
    DWORD r = ::WaitForMultipleObjects(4, events, FALSE, INFINITE);
    if (r == WAIT_OBJECT_0 || r > WAIT_OBJECT_0 + 3) break;
    // The device readings of the last pass end before a copy touches the same devices.
    pThis->WaitForQueries();
    if (r == WAIT_OBJECT_0 + 1) pThis->SyncWholeDatabase();
    else if (r == WAIT_OBJECT_0 + 2) pThis->SyncSelectedUsers(0);
    else pThis->SyncSelectedUsers(1);
  }
  return 0;
}

LRESULT CDlgSyncDB::OnSyncProgress(WPARAM wParam, LPARAM lParam) {
  switch (lParam) {
    case SYNC_IMPORTS_START:
      if (m_pLoading) m_pLoading->SetMessage(GetLangText(u"FaceDatabaseSynchronization", u"Face Database Synchronization"));
      return 0;
    case SYNC_NEXT_PERSON:
      if (m_pLoading && wParam) {
        auto* p = reinterpret_cast<strSyncUser*>(wParam);
        CString strText;
        strText.Format(u"%s : %s(%d/%d)", GetLangText(u"Updateuser", u"Update user").GetString(),
                       p->m_strName.GetString(), p->m_nOrdinal, m_nChosenCount);
        m_strProgress = strText;
        const ULONGLONG now = ::GetTickCount64();
        m_bProgressPending = now - m_nProgressShown < 100;
        if (!m_bProgressPending) {
          m_pLoading->SetMessage(strText);
          m_nProgressShown = now;
        }
      }
      return 0;
    case SYNC_STOP_CONFIRMED:
      m_bProgressPending = false;
      if (m_pLoading) m_pLoading->SetMessage(GetLangText(u"StopSynchronizing", u"Stop synchronizing"));
      return 0;
    default:
      break;
  }

  KillTimer(kAnimationTimer);
  m_bProgressPending = false;
  if (m_pLoading) {
    if (m_pLoading->GetSafeHwnd()) m_pLoading->DestroyWindow();
    delete m_pLoading;
    m_pLoading = nullptr;
  }
  SetFlag(m_bRunning, FALSE);

  bool bLog = false;
  switch (lParam) {
    case SYNC_EXPORT_FAILED:
      MessageBox(GetLangText(u"TIP_16", u"Fail to download data"), Title(), MB_OK);
      break;
    case SYNC_SOME_FAILED:
      MessageBox(m_strFailure, Title(), MB_OK);
      bLog = true;
      break;
    case SYNC_NO_TEMP:
      MessageBox(GetLangText(u"TIP_20", u"Fail to open temp folder"), Title(), MB_OK);
      break;
    case SYNC_WHOLE_STOPPED:
      MessageBox(GetLangText(u"UpdateFail", u"Update Failed!"), Title(), MB_OK);
      break;
    default:
      bLog = true;
      break;
  }
  if (bLog) {
    UINT nTemplate = g_bRtlLayout ? IDD_EVENT_LOG_RTL : IDD_EVENT_LOG;
    if (m_bWholeMode) {
      CDlgList dlg(nTemplate);
      dlg.m_nMode = 3;
      dlg.m_pLogs = &m_Rows;
      dlg.DoModal();
    } else if (!m_SyncUsers.IsEmpty()) {
      CDlgList dlg(nTemplate);
      dlg.m_nMode = 2;
      dlg.m_pSyncUsers = &m_SyncUsers;
      dlg.DoModal();
    }
  }
  for (int nRow = 0, n = m_lstTargets.GetItemCount(); nRow < n; ++nRow) m_lstTargets.SetCheckbox(nRow, 0, 0);
  SetSyncingState(FALSE);
  UpdateControls();
  if (CWnd* pStart = GetDlgItem(IDC_SYNC_START)) pStart->EnableWindow(TRUE);
  SetFlag(m_bQueryAllowed, TRUE);
  ::SetEvent(m_hQueryStart);
  return 0;
}

void CDlgSyncDB::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kAnimationTimer && m_pLoading) {
    if (m_bProgressPending) {
      m_pLoading->SetMessage(m_strProgress);
      m_nProgressShown = ::GetTickCount64();
      m_bProgressPending = false;
    }
    m_pLoading->StepAnimation();
  }
  CDialog::OnTimer(nIDEvent);
}
