// The person editor's apply: the copy question, the command sequences on the editor's
// device, the copies to the other devices of its type, the results, and the person
// list buttons and timers around it.
#include <algorithm>
#include <memory>
#include <vector>

#include "DlgAddUser.h"
#include "DlgList.h"
#include "DlgLoading.h"
#include "DlgUser.h"
#include "LanguageFrame.h"
#include "PersonLimits.h"
#include "SyncData.h"

namespace {

constexpr UINT kTimerApply = 1, kTimerLoad = 2, kTimerPlace = 3;

CString AddressText(const char* pszAddress) {
  WCHAR sz[520] = {};
  ::MultiByteToWideChar(CP_THREAD_ACP, 0, pszAddress, -1, sz, 519);
  return CString(sz);
}

CString AddressText(const CStringA& strAddress) { return AddressText(strAddress.GetString()); }

strLog* CopyRow(const strLog& row) {
  auto* p = new strLog;
  *p = row;
  return p;
}

// A copy of the person with its own images, for one work item.
strUserFaces* CopyPerson(const strUserFaces* pUser) {
  auto* pCopy = new strUserFaces(&pUser->user, pUser->bFromDevice);
  pCopy->nState = pUser->nState;
  pCopy->bFacesLoaded = pUser->bFacesLoaded;
  for (const strFaceImage* pFace : pUser->faces) {
    if (!pFace) continue;
    pCopy->AddFace(pFace->bFromDevice, pFace->strName, pFace->strImage);
    pCopy->faces.back()->nState = pFace->nState;
  }
  if (pUser->pWelcome) pCopy->SetWelcomeImage(pUser->pWelcome->nState, pUser->pWelcome->strImage);
  return pCopy;
}

// Waits for every handle, 64 at a time.
void WaitAll(const std::vector<HANDLE>& handles) {
  for (size_t i = 0; i < handles.size(); i += MAXIMUM_WAIT_OBJECTS) {
    const DWORD n = static_cast<DWORD>(std::min<size_t>(MAXIMUM_WAIT_OBJECTS, handles.size() - i));
    ::WaitForMultipleObjects(n, handles.data() + i, TRUE, INFINITE);
  }
}

}  // namespace

int CDlgUser::KindOfChange(const strUserFaces* pUser) {
  if (!pUser->bFromDevice) return kNewPerson;
  if (pUser->nState == 2) return kRemoval;
  for (const strFaceImage* pFace : pUser->faces) {
    if (!pFace) continue;
    if (!pFace->bFromDevice) return kFaceAdded;
    if (pFace->nState == 2 || pFace->nState == 3) return kFaceChanged;
  }
  return pUser->nState != 0 ? kFieldsOnly : kNothing;
}

void CDlgUser::SetProgressText(const CString& strText) {
  {
    std::lock_guard<std::mutex> lock(m_progressMutex);
    m_strProgress = strText;
  }
  PostMessage(WM_PE_PROGRESS, 0, 0);
}

LRESULT CDlgUser::OnProgressText(WPARAM, LPARAM) {
  CString strText;
  {
    std::lock_guard<std::mutex> lock(m_progressMutex);
    strText = m_strProgress;
  }
  if (m_pLoading) m_pLoading->SetMessage(strText);
  return 0;
}

void CDlgUser::CenterLoadingWindow() {
  if (!m_pLoading || !::IsWindow(m_pLoading->GetSafeHwnd())) return;
  CRect rcEditor, rcLoading;
  GetWindowRect(&rcEditor);
  m_pLoading->GetWindowRect(&rcLoading);
  const int x = (rcEditor.left + rcEditor.right) / 2 - rcLoading.Width() / 2;
  const int y = (rcEditor.top + rcEditor.bottom) / 2 - rcLoading.Height() / 2;
  m_pLoading->SetWindowPos(&CWnd::wndTop, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

int CDlgUser::AskSyncAndApply() {
  m_bSyncOthers = FALSE;
  if (!m_SyncTargets.IsEmpty()) {
    bool bChanged = false;
    for (const strUserFaces* pUser : *m_pUserList)
      if (HasPendingChange(pUser, FALSE)) {
        bChanged = true;
        break;
      }
    if (bChanged && MessageBoxText(GetLangText(u"SyncTip", u"Sync changes to other devices of the same model?"),
                                   MB_YESNO) == IDYES)
      m_bSyncOthers = TRUE;
  }
  if (!m_pLoading) {
    const UINT nTemplate = g_bRtlLayout ? 4112 : 4003;
    m_pLoading = new CDlgLoading(nTemplate);
    if (m_pLoading->Create(nTemplate, this)) {
      m_pLoading->SetMessage(GetLangText(u"Updating", u"Updating"));
      m_pLoading->ShowWindow(SW_SHOW);
    } else {
      delete m_pLoading;
      m_pLoading = nullptr;
    }
  }
  CenterLoadingWindow();
  ::SetEvent(m_hApplyEvent);
  SetTimer(kTimerApply, 500);
  EnableWindow(FALSE);
  return 1;
}

// 1 success, 0 failure, 2 removed but not registered again.
int CDlgUser::RunCommandSequence(strUserFaces* pUser, int nKind, strLog* pLog) {
  CFaceCmdParser* p = m_pCmdParser;
  if (!p) return 0;
  const int nType = m_Conn.nDeviceType;
  auto schedule = [&] { return p->BuildScheduleJson(pUser); };
  if (nKind == kNewPerson) return p->DB_RegisterUser(pUser, 0, schedule(), pLog) == 0;
  if (nKind == kRemoval) {
    if (nType == 10) return p->DB_RemoveUserXml(pUser, pLog, 0) ? 1 : 0;
    return p->DB_RemoveUser(pUser, pLog, 0) ? 1 : 0;
  }
  if (nType == 7) return p->DB_RegisterUser(pUser, 0, schedule(), pLog) == 0;
  if (nType == 10) return p->DB_UpdateUser(pUser, CString(), pLog) ? 1 : 0;
  switch (nKind) {
    case kFaceChanged: {
      if (!p->DB_RemoveUser(pUser, pLog, 1)) return 0;
      if (p->DB_RegisterUser(pUser, 2, schedule(), pLog) == 0) return 1;
      return 2;
    }
    case kFaceAdded: return p->DB_RegisterUser(pUser, 1, schedule(), pLog) == 0;
    case kFieldsOnly: return p->DB_UpdateUser(pUser, schedule(), pLog) ? 1 : 0;
    default: return 0;
  }
}

int CDlgUser::ApplyChangesToDevices() {
  // The other devices that answer their person list take part.
  std::vector<strApplyWork> slots;
  if (m_bSyncOthers && !m_SyncTargets.IsEmpty()) {
    for (POSITION pos = m_SyncTargets.GetHeadPosition(); pos;) {
      strSyncData* pTarget = m_SyncTargets.GetNext(pos);
      if (!pTarget) continue;
      pTarget->OpenConnection();
      int nCount = 0;
      if (pTarget->m_pConnection && pTarget->m_pUserList &&
          pTarget->m_pConnection->DB_GetUserList(1, &nCount, pTarget->m_pUserList, nullptr)) {
        strApplyWork slot;
        slot.pEditor = this;
        slot.pTarget = pTarget;
        slot.pByName = std::make_shared<std::unordered_map<std::u16string, strUserFaces*>>();
        slot.pByName->reserve(pTarget->m_pUserList->size());
        for (strUserFaces* pOther : *pTarget->m_pUserList)
          slot.pByName->emplace(std::u16string(pOther->user.strName.GetString(), pOther->user.strName.GetLength()),
                                pOther);
        slots.push_back(slot);
      }
    }
  }
  const size_t R = slots.size();
  ClearSyncLists();

  SetProgressText(GetLangText(u"UpdateGroup", u"Update Group"));
  if (m_pCmdParser) m_pCmdParser->DB_UpdateGroups(m_bGroupColorChanged);
  if (m_bSyncOthers) {
    for (POSITION pos = m_SyncTargets.GetHeadPosition(); pos;) {
      strSyncData* pTarget = m_SyncTargets.GetNext(pos);
      if (pTarget && pTarget->m_pConnection) pTarget->m_pConnection->DB_UpdateGroups(m_bGroupColorChanged);
    }
  }

  strLog row;
  row.strDeviceAddr = AddressText(m_Device.szAddress);
  row.strDeviceName = m_strDisplayName;
  const CString strFailed = GetLangText(u"RemovedNotRegistered", u"Removed, not registered again");
  for (auto it = m_pUserList->begin(); it != m_pUserList->end(); ++it) {
    strUserFaces* pUser = *it;
    row.strPerson = pUser->user.strName;
    const int nKind = KindOfChange(pUser);
    if (nKind == kNothing) continue;
    if (nKind == kNewPerson && pUser->user.strUUID.IsEmpty()) pUser->user.strUUID = NewPersonUuid();
    row.strOperation = nKind == kNewPerson ? GetLangText(u"Registeruser", u"Register user")
                       : nKind == kRemoval ? GetLangText(u"Removeuser", u"Remove user")
                                           : GetLangText(u"Updateuser", u"Update user");
    CString strProgress;
    strProgress.Format(u"%s : %s", row.strOperation.GetString(), row.strPerson.GetString());
    SetProgressText(strProgress);

    const int nOutcome = RunCommandSequence(pUser, nKind, &row);
    row.nResult = nOutcome == 1 ? 1 : 0;
    if (nOutcome == 2) {
      // Gone from the device: the person stays in the editor as a new one to retry.
      row.strDetail = row.strMessage + (row.strDetail.IsEmpty() ? CString() : u" " + row.strDetail);
      row.strMessage = strFailed;
      pUser->bFromDevice = 0;
      pUser->nState = 0;
      for (auto f = pUser->faces.begin(); f != pUser->faces.end();) {
        if ((*f)->nState == 2) {
          delete *f;
          f = pUser->faces.erase(f);
        } else {
          (*f)->bFromDevice = 0;
          (*f)->nState = 0;
          ++f;
        }
      }
      m_KeepUsers.push_back(pUser);
    }
    strProgress.Format(row.nResult ? u"%s : %s Success" : u"%s : %s Fail", row.strOperation.GetString(),
                       row.strPerson.GetString());
    SetProgressText(strProgress);

    if (R == 0) {
      m_Logs.AddTail(CopyRow(row));
      continue;
    }
    auto* pResult = new strSyncUser;
    pResult->m_strName = pUser->user.strName;
    pResult->m_Rows.AddTail(CopyRow(row));
    if (!row.nResult) {
      for (strApplyWork& slot : slots) {
        strLog* pRow = CopyRow(row);
        pRow->strDeviceAddr = AddressText(slot.pTarget->m_Device.strAddress);
        pRow->strDeviceName = slot.pTarget->m_Device.m_strName;
        pResult->m_Rows.AddTail(pRow);
      }
    } else {
      BOOL bFaces = TRUE;
      if (nKind != kRemoval) {
        pUser->ClearFaces();
        bFaces = m_pCmdParser->DB_GetUserFaces(pUser, 0) ? TRUE : FALSE;
      }
      std::vector<HANDLE> waits;
      std::vector<std::unique_ptr<strUserFaces>> copies;
      for (strApplyWork& slot : slots) {
        auto* pRow = new strLog;
        pRow->strOperation = row.strOperation;
        pRow->strDeviceAddr = AddressText(slot.pTarget->m_Device.strAddress);
        pRow->strDeviceName = slot.pTarget->m_Device.m_strName;
        pRow->strPerson = pUser->user.strName;
        pResult->m_Rows.AddTail(pRow);
        if (nKind != kRemoval && !bFaces) {
          pRow->strMessage = u"Get Source Image Fail !";
          continue;
        }
        copies.emplace_back(CopyPerson(pUser));
        slot.pUser = copies.back().get();
        slot.pLog = pRow;
        slot.nKind = nKind;
        HANDLE hDone = slot.pTarget->m_Device.m_hEvent2;
        ::ResetEvent(hDone);
        if (::QueueUserWorkItem(DeviceWorkItem, &slot, WT_EXECUTEDEFAULT)) waits.push_back(hDone);
      }
      WaitAll(waits);
      for (strApplyWork& slot : slots) slot.pUser = nullptr, slot.pLog = nullptr;
      if (nOutcome != 2) pUser->ClearFaces();
    }
    m_SyncUsers.AddTail(pResult);
  }
  // Persons to retry leave the list that the next read refills.
  for (strUserFaces* pKeep : m_KeepUsers) m_pUserList->remove(pKeep);
  PostMessage(WM_PE_RESULT, 0, 0);
  return 1;
}

DWORD WINAPI CDlgUser::DeviceWorkItem(LPVOID pParam) {
  auto* pWork = static_cast<strApplyWork*>(pParam);
  if (!pWork || !pWork->pEditor) return 0;
  strSyncData* pTarget = pWork->pTarget;
  strUserFaces* pUser = pWork->pUser;
  strLog* pLog = pWork->pLog;
  CFaceCmdParser* p = pTarget->m_pConnection;
  const int nType = pTarget->m_Device.nDeviceType;
  if (p && pUser && pLog) {
    const bool bRemoval = pWork->nKind == kRemoval;
    if (nType == 10) {
      const int bRemoved = p->DB_RemoveUserXml(pUser, pLog, 1);
      if (bRemoval)
        pLog->nResult = bRemoved ? 1 : 0;
      else
        pLog->nResult = p->DB_RegisterUser(pUser, 0, p->BuildScheduleJson(pUser), pLog) == 0 ? 1 : 0;
    } else {
      strUserFaces* pSame = nullptr;
      if (pWork->pByName) {
        auto found = pWork->pByName->find(
            std::u16string(pUser->user.strName.GetString(), pUser->user.strName.GetLength()));
        if (found != pWork->pByName->end()) pSame = found->second;
      }
      if (bRemoval) {
        if (pSame) pLog->nResult = p->DB_RemoveUser(pSame, pLog, 0) ? 1 : 0;
      } else {
        if (nType != 7 && pSame) p->DB_RemoveUser(pSame, pLog, 1);
        pLog->nResult = p->DB_RegisterUser(pUser, 0, p->BuildScheduleJson(pUser), pLog) == 0 ? 1 : 0;
      }
    }
  }
  ::SetEvent(pTarget->m_Device.m_hEvent2);
  return 0;
}

LRESULT CDlgUser::OnUserListResult(WPARAM wParam, LPARAM lParam) {
  if (lParam == 3 || lParam == 4) {
    if (lParam == 4) FillUserList();
    ReselectRow(m_pCurrentUser);
    return 0;
  }
  if (lParam == 2) {
    // A person's faces were read: finish the switch to that person.
    strUserFaces* pUser = m_pFacesUser;
    m_pFacesUser = nullptr;
    if (pUser) ShowPerson(pUser);
    EnableWindow(TRUE);
    EndWaitCursor();
    return 0;
  }
  if (lParam == 0) {
    KillTimer(kTimerApply);
    EnableWindow(TRUE);
    DestroyLoadingWindow();
    if (!m_Logs.IsEmpty() || !m_SyncUsers.IsEmpty()) {
      CDlgList dlg(CDlgList::TemplateId());
      if (!m_Logs.IsEmpty()) {
        dlg.m_nMode = 0;
        dlg.m_pLogs = &m_Logs;
      } else {
        dlg.m_nMode = 2;
        dlg.m_pSyncUsers = &m_SyncUsers;
      }
      dlg.m_nHideContinue = 1;
      dlg.DoModal();
    }
    if (m_KeepUsers.empty()) {
      CDialog::OnOK();
      return 0;
    }
    // Persons that were removed but not registered again: read the device anew and
    // keep them as new persons, so the user can try again.
    m_pCurrentUser = nullptr;
    m_UserList.DeleteAllItems();
    EnableWindow(FALSE);
    StartLoadingWindow();
    BeginWaitCursor();
    ::SetEvent(m_hListEvent);
    return 0;
  }

  for (strUserFaces* pKeep : m_KeepUsers) m_pUserList->push_back(pKeep);
  m_KeepUsers.clear();
  KillTimer(kTimerLoad);
  EnableWindow(TRUE);
  EndWaitCursor();
  DestroyLoadingWindow();
  if (wParam != 0) {
    if (m_Conn.nDeviceType == 3 || m_Conn.nDeviceType == 8)
      for (CButtonST* pButton : {&m_btnAddWelcome, &m_btnRemoveWelcome, &m_btnCropWelcome})
        pButton->EnableWindow(FALSE);
    MessageBoxText(GetLangText(u"ErrorGetUserList", u"Get user lsit Failed"), MB_OK);
    CDialog::OnOK();
    return 0;
  }
  FillUserList();
  UpdateFaceCount();
  const int nRows = m_UserList.GetItemCount();
  m_btnAddUser.EnableWindow(nRows < GetMaxUsers());
  m_btnRemoveUser.EnableWindow(nRows > 0);
  EnableImageButtons(m_pCurrentUser);
  if (nRows > 0) m_UserList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  return 0;
}

void CDlgUser::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kTimerApply || nIDEvent == kTimerLoad) {
    if (m_pLoading) m_pLoading->StepAnimation();
  } else if (nIDEvent == kTimerPlace) {
    if (m_pLoading) {
      CRect rcEditor, rcLoading;
      GetWindowRect(&rcEditor);
      m_pLoading->GetClientRect(&rcLoading);
      const int x = (rcEditor.left + rcEditor.right) / 2 - rcLoading.Width() / 2;
      const int y = (rcEditor.top + rcEditor.bottom) / 2 - rcLoading.Height() / 2;
      m_pLoading->SetWindowPos(&CWnd::wndTop, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
      m_pLoading->ShowWindow(SW_SHOW);
    }
    KillTimer(kTimerPlace);
  }
  CDialog::OnTimer(nIDEvent);
}

void CDlgUser::OnBnClickedAddUser() {
  if (m_pCurrentUser) {
    if (!ValidateUser(TRUE)) return;
    ExchangeUserFields(m_pCurrentUser, TRUE);
  }
  CDlgAddUser dlg(g_bRtlLayout ? IDD_ADD_USER_RTL : IDD_ADD_USER);
  dlg.m_nDeviceType = m_Conn.nDeviceType;
  // The check looks at this editor's rows: another editor may be open at the same time.
  dlg.m_pfnNameCheck = [this](CString strName) { return IsUserNameFree(this, strName); };
  if (dlg.DoModal() != IDOK) return;
  dlg.m_User.nScheduleNo = 2;
  strUserFaces* pNew = FindOrAddUser(m_pUserList, &dlg.m_User, 0);
  FillUserList();
  SelectUserRow(pNew);
  UpdateFaceCount();
  const int nRows = m_UserList.GetItemCount();
  if (nRows >= GetMaxUsers()) m_btnAddUser.EnableWindow(FALSE);
  if (nRows > 0) m_btnRemoveUser.EnableWindow(TRUE);
}

void CDlgUser::OnBnClickedRemoveUser() {
  const int nRow = m_UserList.GetNextItem(-1, LVNI_SELECTED);
  if (nRow < 0) return;
  auto* pUser = reinterpret_cast<strUserFaces*>(m_UserList.GetItemData(nRow));
  if (!pUser) return;
  CString strAsk;
  strAsk.Format(GetLangText(u"TIP_3", u"Do you want to remove %s?"), pUser->user.strName.GetString());
  if (MessageBoxText(strAsk, MB_YESNO) != IDYES) return;
  // The selected person itself, whatever other entry may share its UUID.
  m_pCurrentUser = nullptr;
  m_UserList.DeleteItem(nRow);
  if (!pUser->bFromDevice) {
    m_pUserList->remove(pUser);
    delete pUser;
  } else {
    pUser->nState = 2;
  }
  const int nRows = m_UserList.GetItemCount();
  if (nRows > 0) {
    const int nNext = nRow < nRows ? nRow : nRows - 1;
    m_UserList.SetItemState(nNext, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  UpdateFaceCount();
  if (nRows < GetMaxUsers()) m_btnAddUser.EnableWindow(TRUE);
  if (nRows == 0) m_btnRemoveUser.EnableWindow(FALSE);
}
