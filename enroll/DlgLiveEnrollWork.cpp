// The live enrollment's work on its worker thread: the face of the outlined
// rectangle registered on each ticked device, the rows of the event log, and the
// report to the host's callback.
#include <algorithm>
#include <memory>
#include <vector>

#include "Base64.h"
#include "CropImage.h"
#include "DlgList.h"
#include "DlgLiveEnroll.h"
#include "FaceCmdParser.h"
#include "LanguageFrame.h"
#include "PersonLimits.h"
#include "Utf8Text.h"

namespace {

strDeviceConn ConnOf(const strHostDevice& d) {
  strDeviceConn conn;
  conn.nCamera = d.nCamera;
  conn.nDeviceType = d.nType;
  conn.strAddress = d.szAddress;
  conn.strUser = d.szUser;
  conn.strPassword = d.szPassword;
  conn.nPort = d.nPort;
  return conn;
}

}  // namespace

int CDlgLiveEnroll::EnrollToSelectedDevices() {
  std::vector<strZLFace_LiveEnrollEntry> entries;
  if (m_pHostCmd) entries.resize(static_cast<size_t>(m_nDeviceCount));
  int nTaken = 0;  // entries of devices that took the face
  for (int i = 0; i < m_nDeviceCount && i < m_Ticked.GetSize(); ++i) {
    if (!m_Ticked[i]) continue;
    // A stop request ends the run between devices (left set for the worker's loop).
    if (m_hStopEvent && ::WaitForSingleObject(m_hStopEvent, 0) == WAIT_OBJECT_0) {
      ::SetEvent(m_hStopEvent);
      break;
    }
    strZLFace_LiveEnrollEntry entry;
    const int nRowsBefore = static_cast<int>(m_Rows.GetCount());
    if (!EnrollToDevice(&m_pDevices[i], m_strName, m_pHostCmd ? &entry : nullptr)) continue;
    // Only a device that registered the person is reported.
    if (m_pHostCmd && static_cast<int>(m_Rows.GetCount()) > nRowsBefore && m_Rows.GetTail()->nResult)
      entries[static_cast<size_t>(nTaken++)] = entry;
  }
  if (m_pHostCmd && nTaken > 0 && m_pFrameImage) {
    strFaceImage face(0, 0, CString(), m_pFrameImage->strImage);
    if (!::IsRectEmpty(&m_rcFace)) {
      RECT rc = FaceRectInFrame();
      CropImageToTempFile(&face, &rc, TRUE);  // a failed crop leaves the whole frame
    }
    CStringA bytes = Base64Decode(face.strImage);
    strZLFace_LiveEnrollInfo info;
    info.nCount = nTaken;
    info.pEntries = entries.data();
    info.nImageLen = bytes.GetLength();
    info.pImage = bytes.IsEmpty() ? nullptr : reinterpret_cast<BYTE*>(bytes.GetBuffer());
    m_pHostCmd->OnCommand(&info);
  }
  ::PostMessageW(GetSafeHwnd(), WM_LIVE_ENROLL_NOTIFY, 0, 0);
  return 1;
}

int CDlgLiveEnroll::EnrollToDevice(strHostDevice* pDevice, CString strName, strZLFace_LiveEnrollEntry* pEntry) {
  if (!m_pUserList || !pDevice || pDevice->nType == 2 || !m_pFrameImage) return 0;
  const strDeviceConn conn = ConnOf(*pDevice);
  CFaceCmdParser connection(&conn, &pDevice->link);

  auto row = std::make_unique<strLog>();
  row->strDeviceAddr = CString(pDevice->szAddress);
  row->strDeviceName = CString(pDevice->szName);
  row->strPerson = strName;

  UserFacesList people;
  int nCount = 0;
  const int bRead = connection.DB_GetUserList(1, &nCount, &people, nullptr);
  std::unique_ptr<strUserFaces> pOwned;
  strUserFaces* pPerson = nullptr;
  if (!bRead) {
    // Without the device's people a new person could duplicate one already there.
    row->nResult = 0;
    row->strMessage = GetLangText(u"ErrorGetUserList", u"Get user lsit Failed");
  } else if (Utf8ByteLength(strName) > PersonNameByteLimit(pDevice->nType)) {
    row->nResult = 0;
    row->strMessage = GetLangText(u"FaceNameSize", u"Face name is limited to 100 characters");
  } else {
    for (strUserFaces* p : people)
      if (p && p->nState != 2 && p->user.strName == strName) {
        pPerson = p;
        break;
      }
    if (!pPerson) {
      strFaceUser user;
      user.strUUID = NewPersonUuid();
      user.strName = strName;
      user.nGroup = m_nGroup;
      pOwned = std::make_unique<strUserFaces>(&user, 0);
      pOwned->nState = 0;
      pOwned->nNextFaceNo = 0;
      pPerson = pOwned.get();
    }
    if (pDevice->nType == 9 && !m_strPresetName.IsEmpty() && strName == m_strPresetName) {
      pPerson->bFromDevice = 1;
      pPerson->user.strUUID = m_strPresetUUID;
    }

    strFaceImage face(0, 0, CString(), m_pFrameImage->strImage);
    if (!::IsRectEmpty(&m_rcFace)) {
      RECT rc = FaceRectInFrame();
      CropImageToTempFile(&face, &rc, pDevice->nType == 9 ? FALSE : TRUE);  // failure: the whole frame
    }
    int nMode = 1;
    if (pDevice->nType == 7 || pDevice->nType == 9) {
      if (!pOwned) connection.DB_GetUserFaces(pPerson, 0);
      nMode = pDevice->nType == 7 ? 0 : 3;
    }
    pPerson->AddFace(0, CString(), face.strImage);
    const CString strSchedule = connection.BuildScheduleJson(pPerson);
    connection.DB_RegisterUser(pPerson, nMode, strSchedule, row.get(), nullptr);
  }

  if (pEntry) {
    pEntry->nDeviceType = pDevice->nType;
    const strFaceUser* pUser = pPerson ? &pPerson->user : nullptr;
    CopyFixedText(pEntry->szUUID, 260, pUser ? pUser->strUUID : CString());
    CopyFixedText(pEntry->szName, 260, strName);
    pEntry->nGroup = pUser ? pUser->nGroup : m_nGroup;
  }
  m_Rows.AddTail(row.release());
  ClearUserList(&people);
  return 1;
}

void CDlgLiveEnroll::RunEnrollLog() {
  CDlgList log(CDlgList::TemplateId());
  log.m_pLogs = &m_Rows;
  log.m_nMode = 1;
  log.m_nHideContinue = m_nMode;
  if (log.DoModal() == IDOK) {
    POSITION pos = m_Rows.GetHeadPosition();
    while (pos)
      if (m_Rows.GetNext(pos)->nResult) {
        m_strResultName = m_strName;
        break;
      }
    EndDialog(IDOK);
    return;
  }
  m_cbEnrolled.SetCurSel(0);
  OnCbnSelchangeEnrolledFace();
  m_strNameText.Empty();
  ::SetRectEmpty(&m_rcFace);
  UpdateData(FALSE);
  Invalidate(FALSE);
}
