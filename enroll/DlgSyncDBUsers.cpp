// Synchronization of chosen people: person after person, each to every target in
// parallel; a person of the same name on a target is removed and registered anew.
#include <algorithm>

#include "DlgSyncDB.h"
#include "FaceCmdParser.h"
#include "LanguageFrame.h"
#include "PersonWrite.h"
#include "TextConv.h"

void CDlgSyncDB::SyncSelectedUsers(int bReplace) {
  strSyncData* pSource = m_pJobSource;
  ClearSyncLists();
  std::vector<strSyncWork> slots;
  for (strSyncData* pTarget : m_jobTargets) {
    if (!pTarget) continue;  // a row without a device has nothing to copy to
    pTarget->m_Device.m_nLoaded = 0;
    strSyncWork w;
    w.pWindow = this;
    w.pTarget = pTarget;
    slots.push_back(w);
    if (bReplace && pTarget->m_pConnection) {
      strLog row;
      pTarget->m_pConnection->DB_RemoveAllUsers(&row, 1);
    }
  }

  if (pSource && pSource->m_pConnection && pSource->m_pUserList) {
    int n = 0;
    for (strUserFaces* pPerson : *pSource->m_pUserList) {
      if (!m_bRunning) break;
      if (!pPerson->bSelected) continue;
      pPerson->ClearFaces();
      if (!pSource->m_pConnection->DB_GetUserFaces(pPerson, 0)) continue;
      // Registering scales faces above 750 pixels in place; that happens here once,
      // so the items of all targets only read the person.
      for (strFaceImage* pFace : pPerson->faces) personwrite::PrepareFaceImage(pFace);
      ++n;
      auto* pResult = new strSyncUser;
      pResult->m_strName = pPerson->user.strName;
      pResult->m_nOrdinal = std::min(n, m_nChosenCount);
      Post(WM_SYNC_PROGRESS, reinterpret_cast<WPARAM>(pResult), SYNC_NEXT_PERSON);
      std::vector<HANDLE> waits;
      for (strSyncWork& w : slots) {
        auto* pRow = new strLog;
        pRow->strDeviceAddr = FromAnsi(w.pTarget->m_Device.strAddress);
        pRow->strDeviceName = w.pTarget->m_Device.m_strName;
        pRow->strPerson = pPerson->user.strName;
        pResult->m_Rows.AddTail(pRow);
        w.pPerson = pPerson;
        w.pRow = pRow;
        ::ResetEvent(w.pTarget->m_Device.m_hEvent2);
        if (::QueueUserWorkItem(SyncUserWork, &w, WT_EXECUTEDEFAULT)) waits.push_back(w.pTarget->m_Device.m_hEvent2);
      }
      WaitForAll(waits);
      pPerson->ClearFaces();
      m_SyncUsers.AddTail(pResult);
    }
  }
  Post(WM_SYNC_PROGRESS, 0, m_bRunning ? SYNC_CHOSEN_DONE : SYNC_CHOSEN_STOPPED);
}

DWORD WINAPI CDlgSyncDB::SyncUserWork(LPVOID pParam) {
  auto* w = static_cast<strSyncWork*>(pParam);
  strSyncData* pTarget = w ? w->pTarget : nullptr;
  if (!w || !w->pWindow || !pTarget) {
    if (pTarget) ::SetEvent(pTarget->m_Device.m_hEvent2);
    return 0;
  }
  CFaceCmdParser* pConn = pTarget->m_pConnection;
  strUserFaces* pPerson = w->pPerson;
  strLog* pRow = w->pRow;
  if (pConn && pPerson && pRow) {
    int nType = pTarget->m_Device.nDeviceType;
    int bRemoved = 0;
    if (nType == 10) {
      bRemoved = pConn->DB_RemoveUserXml(pPerson, pRow, 1);
    } else if (nType != 7 && pTarget->m_pUserList) {
      if (strUserFaces* pNamesake = FindUserNode(pTarget->m_pUserList, pPerson->user.strName)) {
        bRemoved = pConn->DB_RemoveUser(pNamesake, pRow, 1);
      }
    }
    CString strSchedule = pConn->BuildScheduleJson(pPerson);
    if (pConn->DB_RegisterUser(pPerson, 0, strSchedule, pRow) == 0) {
      pRow->nResult = 1;
    } else if (bRemoved) {
      // The device's person of this name is gone and the copy did not take its place.
      CString strNote = GetLangText(u"SyncRemovedNotRegistered",
                                    u"The person of this name was removed from the device; registering the copy failed");
      pRow->strDetail = pRow->strDetail.IsEmpty() ? strNote : strNote + u" " + pRow->strDetail;
    }
  }
  ::SetEvent(pTarget->m_Device.m_hEvent2);
  return 0;
}
