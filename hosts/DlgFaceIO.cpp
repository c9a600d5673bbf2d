#include "DlgFaceIO.h"

#include <memory>
#include <mutex>

#include "DlgCamSearch.h"
#include "DlgList.h"
#include "DlgLoading.h"
#include "FaceCmdParser.h"
#include "FaceGroupConfig.h"
#include "FaceImage.h"
#include "LanguageFrame.h"
#include "PersonLimits.h"
#include "UserList.h"
#include "UserTableList.h"
#include "gdiplus.h"

IMPLEMENT_DYNAMIC(CDlgFaceIO, CDialog)

std::atomic<CDlgFaceIO*> CDlgFaceIO::s_pCurrent{nullptr};
UINT CDlgFaceIO::s_nTestTemplate = 0;

BEGIN_MESSAGE_MAP(CDlgFaceIO, CDialog)
  ON_BN_CLICKED(IDC_FACEIO_EXECUTE, Run)
  ON_BN_CLICKED(IDC_FACEIO_CANCEL, CDialogCancelHandler)
  ON_BN_CLICKED(IDC_FACEIO_IMPORT_NAMES, OnImportFaceNameList)
  ON_BN_CLICKED(IDC_FACEIO_EXPORT_NAMES, OnExportFaceNameList)
  ON_BN_CLICKED(IDC_FACEIO_IMPORT_CARDS, OnImportCardList)
  ON_MESSAGE(WM_FACEIO_RESULT, OnBatchResult)
  ON_MESSAGE(WM_FACEIO_LOAD, OnLoadSource)
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

// A person list read on the window's thread for the worker. Shared, so that a worker
// that stops waiting (the window went away) leaves nothing dangling.
struct CDlgFaceIO::LoadRequest {
  CUserTableList list;
  BOOL bImages = TRUE;
  int nStatus = USERTABLE_NOTHING;
  HANDLE hDone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~LoadRequest() {
    if (hDone) ::CloseHandle(hDone);
  }
};

namespace {

const int kLoadingTimer = 1;

CString Lang(const char16_t* key, const char16_t* def) { return GetLangText(key, def); }

// A refused or failed row of the run's log.
strLog* FailedRow(const CString& strName, const CString& strMessage) {
  auto* row = new strLog;
  row->nResult = 0;
  row->strPerson = strName;
  row->strMessage = strMessage;
  return row;
}

}  // namespace

CDlgFaceIO::CDlgFaceIO(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CDlgFaceIO::~CDlgFaceIO() {
  ClearLog();
  delete m_pParser;
}

UINT CDlgFaceIO::TemplateId() {
  if (s_nTestTemplate) return s_nTestTemplate;
  return g_bRtlLayout ? IDD_DLG_FACEIO_RTL : IDD_DLG_FACEIO;
}

void CDlgFaceIO::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_FACEIO_IP, m_strAddress);
  DDX_Text(pDX, IDC_FACEIO_PORT, m_strPort);
  DDX_Text(pDX, IDC_FACEIO_ID, m_strUser);
  DDX_Text(pDX, IDC_FACEIO_PASSWORD, m_strPassword);
  DDX_Control(pDX, IDC_FACEIO_CAMERA, m_cbCamera);
}

BOOL CDlgFaceIO::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

BOOL CDlgFaceIO::OnInitDialog() {
  CDialog::OnInitDialog();
  m_pLoading = nullptr;
  delete m_pParser;
  m_pParser = nullptr;
  CheckDlgButton(IDC_FACEIO_IMPORT_NAMES, BST_CHECKED);
  CheckDlgButton(IDC_FACEIO_EXPORT_NAMES, BST_UNCHECKED);
  CheckDlgButton(IDC_FACEIO_IMPORT_CARDS, BST_UNCHECKED);
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
  m_hQuitEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hWorkEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (m_hQuitEvent && m_hWorkEvent) m_hThread = ::CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
  if (!m_hThread) {
    // Without its worker the tool can do nothing: the creation fails.
    DestroyWindow();
    return FALSE;
  }
  s_pCurrent = this;
  return TRUE;
}

void CDlgFaceIO::EnableForm(BOOL bEnable) {
  static const int kIds[] = {4043, 4044, 4045, 4046, IDC_FACEIO_IP, IDC_FACEIO_PORT, IDC_FACEIO_ID,
                             IDC_FACEIO_PASSWORD, IDC_FACEIO_CAMERA_LABEL, IDC_FACEIO_CAMERA};
  for (int id : kIds)
    if (CWnd* p = GetDlgItem(id)) p->EnableWindow(bEnable);
}

void CDlgFaceIO::OnImportFaceNameList() {
  CheckDlgButton(IDC_FACEIO_IMPORT_NAMES, BST_CHECKED);
  CheckDlgButton(IDC_FACEIO_EXPORT_NAMES, BST_UNCHECKED);
  CheckDlgButton(IDC_FACEIO_IMPORT_CARDS, BST_UNCHECKED);
  EnableForm(TRUE);
}

void CDlgFaceIO::OnExportFaceNameList() {
  CheckDlgButton(IDC_FACEIO_EXPORT_NAMES, BST_CHECKED);
  CheckDlgButton(IDC_FACEIO_IMPORT_NAMES, BST_UNCHECKED);
  CheckDlgButton(IDC_FACEIO_IMPORT_CARDS, BST_UNCHECKED);
  EnableForm(TRUE);
}

void CDlgFaceIO::OnImportCardList() {
  CheckDlgButton(IDC_FACEIO_IMPORT_CARDS, BST_CHECKED);
  CheckDlgButton(IDC_FACEIO_IMPORT_NAMES, BST_UNCHECKED);
  CheckDlgButton(IDC_FACEIO_EXPORT_NAMES, BST_UNCHECKED);
}

void CDlgFaceIO::Run() {
  UpdateData(TRUE);
  delete m_pParser;
  m_pParser = new CFaceCmdParser(&m_Conn, &m_HostLink);
  m_nDeviceType = m_Conn.nDeviceType;
  StartImport();
}

BOOL CDlgFaceIO::StartImport() {
  const bool bNew = m_pLoading == nullptr;
  if (bNew) {
    const UINT id = g_bRtlLayout ? IDD_DLG_LOADING_RTL : IDD_DLG_LOADING;
    m_pLoading = new CDlgLoading(id);
    m_pLoading->m_nCancelOption = 1;
    m_pLoading->m_pfnCancel = AbortImport;
    CWnd* pParent = m_pOwner ? static_cast<CWnd*>(m_pOwner) : static_cast<CWnd*>(this);
    if (!m_pLoading->Create(id, pParent)) {
      delete m_pLoading;
      m_pLoading = nullptr;
    }
  }
  if (m_pLoading) {
    m_pLoading->SetMessage(Lang(u"Updateuser", u"Update user"));
    m_pLoading->StepAnimation();
    m_pLoading->ShowWindow(SW_SHOW);
    CWnd* pRef = bNew && m_pOwner ? static_cast<CWnd*>(m_pOwner) : static_cast<CWnd*>(this);
    CRect ref, its;
    pRef->GetWindowRect(&ref);
    m_pLoading->GetWindowRect(&its);
    m_pLoading->SetWindowPos(nullptr, (ref.left + ref.right) / 2 - its.Width() / 2,
                             (ref.top + ref.bottom) / 2 - its.Height() / 2, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::SetEvent(m_hWorkEvent);
  SetTimer(kLoadingTimer, 500, nullptr);
  EnableWindow(FALSE);
  return TRUE;
}

DWORD WINAPI CDlgFaceIO::ThreadProc(LPVOID pParam) {
  auto* self = static_cast<CDlgFaceIO*>(pParam);
  HANDLE events[2] = {self->m_hQuitEvent, self->m_hWorkEvent};
  for (;;) {
    const DWORD w = ::WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (w != WAIT_OBJECT_0 + 1 || self->m_bQuit) return 0;
    self->ImportWorker();
    if (self->m_bQuit) return 0;
  }
}

void CDlgFaceIO::AbortImport() {
  if (CDlgFaceIO* p = s_pCurrent.load()) p->m_bRunning = 0;
}

void CDlgFaceIO::PostResult(int nCode, int nKind) {
  if (m_hWnd) ::PostMessageW(m_hWnd, WM_FACEIO_RESULT, static_cast<WPARAM>(nCode), nKind);
}

int CDlgFaceIO::LoadSourceOnUiThread(const std::shared_ptr<LoadRequest>& req) {
  if (!req->hDone) return -1;
  {
    std::lock_guard<std::mutex> lock(m_LoadLock);
    m_pLoadRequest = req;
  }
  if (!m_hWnd || !::PostMessageW(m_hWnd, WM_FACEIO_LOAD, 0, 0)) return -1;
  HANDLE events[2] = {m_hQuitEvent, req->hDone};
  const DWORD w = ::WaitForMultipleObjects(2, events, FALSE, INFINITE);
  if (w != WAIT_OBJECT_0 + 1) {
    m_bQuit = 1;
    return -1;
  }
  return req->nStatus;
}

LRESULT CDlgFaceIO::OnLoadSource(WPARAM, LPARAM) {
  std::shared_ptr<LoadRequest> req;
  {
    std::lock_guard<std::mutex> lock(m_LoadLock);
    req.swap(m_pLoadRequest);
  }
  if (!req) return 0;
  req->list.Load(req->bImages, &req->nStatus);
  ::SetEvent(req->hDone);
  return 0;
}

int CDlgFaceIO::SendPerson(strUserFaces* pPerson, bool bOnDevice, strLog* pLog) {
  const CString strSchedule = m_pParser->BuildScheduleJson(pPerson);
  if (m_nDeviceType == 7) return m_pParser->DB_RegisterUser(pPerson, 0, strSchedule, pLog);
  if (m_nDeviceType == 10 && bOnDevice && pPerson->bFromDevice) {
    // The device's own record carries the fields the update edits.
    strFaceUser copy(pPerson->user);
    if (!m_pParser->DB_GetUserFaces(pPerson, 0)) {
      pLog->nResult = 0;
      pLog->strMessage = Lang(u"Fail", u"Failed");
      return 1;
    }
    copy.strDeviceData = pPerson->user.strDeviceData;
    pPerson->user = copy;
    return m_pParser->DB_UpdateUser(pPerson, strSchedule, pLog) ? 0 : 1;
  }
  return m_pParser->DB_RegisterUser(pPerson, 1, strSchedule, pLog);
}

void CDlgFaceIO::ImportWorker() {
  auto req = std::make_shared<LoadRequest>();
  req->bImages = m_nMode == FACEIO_MODE_IMAGES;
  const int nStatus = LoadSourceOnUiThread(req);
  if (nStatus < 0) return;  // the window went away
  switch (nStatus) {
    case USERTABLE_OK: break;
    case USERTABLE_LIST_FAILED: PostResult(FACEIO_OPEN_FAILED, 0); return;
    case USERTABLE_EMPTY: PostResult(FACEIO_NO_USER, 0); return;
    default: PostResult(FACEIO_CANCELLED, 0); return;
  }
  CUserTableList& list = req->list;

  CFaceGroupConfig groups;
  groups.Load();
  UserFacesList onDevice;
  int nCount = 0;
  if (!m_pParser || !m_pParser->DB_GetUserList(1, &nCount, &onDevice, nullptr)) {
    ClearUserList(&onDevice);
    PostResult(FACEIO_CONNECT_FAILED, 0);
    return;
  }
  const int nLimit = DevicePersonLimit(m_Conn.nDeviceType);
  const int nNameLimit = PersonNameByteLimit(m_Conn.nDeviceType);
  const int nImageLimit = FaceFileByteLimit(m_nDeviceType);
  m_nTotal = static_cast<int>(list.m_lstRows.GetCount());
  m_bRunning = 1;
  ClearLog();
  bool bFull = static_cast<int>(onDevice.size()) >= nLimit;
  int nStored = nCount;
  int nStreak = 0;
  int nEnd = FACEIO_DONE;
  int nRow = 0;
  for (POSITION pos = list.m_lstRows.GetHeadPosition(); pos && m_bRunning && !m_bQuit;) {
    strUserTable* row = list.m_lstRows.GetNext(pos);
    PostResult(++nRow, 3);
    strUserFaces* pDevice = nullptr;
    for (strUserFaces* p : onDevice)
      if (p->nState != 2 && p->user.strName == row->strName) {
        pDevice = p;
        break;
      }
    CString strRefusal;
    if (row->strName.IsEmpty())
      strRefusal = Lang(u"TIP_6", u"Some fields can not be blank");
    else if (bFull && !pDevice)
      strRefusal = Lang(u"fail_user_overamount", u"The camera\u2019s database has reached its user limit.");
    else if (row->bCardError)
      strRefusal = Lang(u"CradInfoError", u"Card number information is incorrect");
    else if (row->nGroup < 0 || row->nGroup >= groups.m_nGroupCount || row->nGroup >= groups.m_groups.GetSize() ||
             !groups.m_groups[row->nGroup].bEnable)
      strRefusal = Lang(u"TIP_GroupDeleted", u"Please select a valid group");
    else if (Utf8ByteLength(row->strName) > nNameLimit)
      strRefusal = Lang(u"FaceIDNameSizeTip", u"Face ID name exceeded max size");
    if (!strRefusal.IsEmpty()) {
      m_Logs.AddTail(FailedRow(row->strName, strRefusal));
      continue;
    }

    std::unique_ptr<strUserFaces> pNew;
    strUserFaces* pPerson = pDevice;
    if (!pPerson) {
      strFaceUser user;
      user.strUUID = NewPersonUuid();
      user.strName = row->strName;
      pNew = std::make_unique<strUserFaces>(&user, 0);
      pPerson = pNew.get();
    }
    // Photos that cannot be read are left out and named in the row.
    CString strSkipped;
    int nLoaded = 0;
    for (INT_PTR i = 0; i < row->arrPhotos.GetSize(); ++i) {
      CString strPath;
      strPath.Format(u"%s\\%s", list.m_strFolder.GetString(), row->arrPhotos[i].GetString());
      const CStringA strImage = LoadFaceImageBase64(strPath, nImageLimit, 1);
      if (strImage.IsEmpty()) {
        if (!strSkipped.IsEmpty()) strSkipped += u", ";
        strSkipped += row->arrPhotos[i];
        continue;
      }
      pPerson->AddFace(0, CString(), strImage);
      ++nLoaded;
    }
    CString strPhotoNote;
    if (!strSkipped.IsEmpty())
      strPhotoNote.Format(u"%s - %s", Lang(u"TIP_9", u"Some images do not meet the requirements").GetString(),
                          strSkipped.GetString());
    if (nLoaded == 0) {
      strLog* failed = FailedRow(row->strName, Lang(u"TIP_9", u"Some images do not meet the requirements"));
      failed->strDetail = strSkipped;
      m_Logs.AddTail(failed);
      continue;
    }

    pPerson->user.nGroup = row->nGroup;
    if (!row->strID1.IsEmpty()) pPerson->user.strID1 = row->strID1;
    if (!row->strID2.IsEmpty()) pPerson->user.strID2 = row->strID2;
    if (!row->strEmail.IsEmpty()) pPerson->user.strEmail = row->strEmail;
    pPerson->user.nCardType = row->nCardType;
    pPerson->user.strCardNo = row->strCardNo;
    if (m_Conn.nDeviceType == 10) pPerson->user.strOrg = row->strCardNo;

    auto* log = new strLog;
    log->strPerson = row->strName;
    const int nSent = SendPerson(pPerson, pDevice != nullptr, log);
    if (!strPhotoNote.IsEmpty()) log->strDetail = strPhotoNote;
    m_Logs.AddTail(log);

    bool bStop = false;
    if (nSent == 3) {
      bStop = true;
    } else if (nSent == 6) {
      bFull = true;
    } else if (nSent == 7) {
      ++nStreak;
    } else {
      nStreak = 0;
      if (nSent == 0 && !pDevice && ++nStored >= nLimit) bFull = true;
    }
    if (pDevice) {
      onDevice.remove(pDevice);
      delete pDevice;
    }
    if (bStop) {
      nEnd = FACEIO_DB_FULL;
      break;
    }
    if (nStreak >= 3) {
      nEnd = FACEIO_UNREACHABLE;
      break;
    }
  }
  ClearUserList(&onDevice);
  PostResult(nEnd, 0);
}

LRESULT CDlgFaceIO::OnBatchResult(WPARAM wParam, LPARAM lParam) {
  const int nCode = static_cast<int>(wParam);
  if (lParam == 3) {
    if (m_pLoading) {
      CString text;
      text.Format(u"%s%s -> %d/%d", Lang(u"Updateuser", u"Update user").GetString(),
                  Lang(u"PressEsc", u"(Press Esc to cancel.)").GetString(), nCode, m_nTotal);
      m_pLoading->SetMessage(text);
      m_pLoading->StepAnimation();
    }
    return 0;
  }
  if (lParam != 0) return 0;

  m_bCompleted = 0;
  KillTimer(kLoadingTimer);
  if (m_pLoading) {
    if (m_pLoading->GetSafeHwnd()) m_pLoading->DestroyWindow();
    delete m_pLoading;
    m_pLoading = nullptr;
  }
  const CString strTitle = Lang(u"Orvanel", u"Orvanel");
  auto box = [&](const CString& text) { MessageBox(text, strTitle, MB_OK); };
  switch (nCode) {
    case FACEIO_CONNECT_FAILED: box(Lang(u"ConnectFail", u"Connection Failed")); break;
    case FACEIO_OPEN_FAILED: box(Lang(u"BatchOpenFile", u"Open error")); break;
    case FACEIO_NO_USER: box(Lang(u"BatchNoUser", u"User not found!")); break;
    case FACEIO_DONE:
    case FACEIO_DB_FULL:
    case FACEIO_UNREACHABLE: {
      ShowWindow(SW_HIDE);
      if (nCode == FACEIO_DB_FULL) box(Lang(u"Msg_DBFull", u"Storage space is full"));
      if (nCode == FACEIO_UNREACHABLE) box(Lang(u"ConnectFail", u"Connection Failed"));
      if (!m_Logs.IsEmpty()) {
        CDlgList results(CDlgList::TemplateId());
        results.m_nMode = 0;
        results.m_pLogs = &m_Logs;
        results.DoModal();
      }
      m_bCompleted = 1;
      break;
    }
    default: break;
  }
  if (m_nMode == FACEIO_MODE_IMAGES || m_nMode == FACEIO_MODE_TEXT_LIST) CDialog::OnOK();
  if (m_pOwner && m_pOwner->GetSafeHwnd())
    ::PostMessageW(m_pOwner->GetSafeHwnd(), WM_DEVICE_LIST_UPDATE, LIST_UPDATE_TOOL_END, 0);
  EnableWindow(TRUE);
  return 0;
}

void CDlgFaceIO::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kLoadingTimer && m_pLoading) m_pLoading->StepAnimation();
  CDialog::OnTimer(nIDEvent);
}

void CDlgFaceIO::OnDestroy() {
  CDialog::OnDestroy();
  CDlgFaceIO* self = this;
  s_pCurrent.compare_exchange_strong(self, nullptr);
  KillTimer(kLoadingTimer);
  // A run stops before its next person; a worker waiting for the person list stops
  // waiting.
  m_bRunning = 0;
  m_bQuit = 1;
  if (m_hThread) {
    ::SetEvent(m_hQuitEvent);
    ::WaitForSingleObject(m_hThread, INFINITE);
    ::CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  for (HANDLE* ph : {&m_hQuitEvent, &m_hWorkEvent}) {
    if (*ph) ::CloseHandle(*ph);
    *ph = nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(m_LoadLock);
    m_pLoadRequest.reset();
  }
  if (m_pLoading) {
    if (m_pLoading->GetSafeHwnd()) m_pLoading->DestroyWindow();
    delete m_pLoading;
    m_pLoading = nullptr;
  }
  delete m_pParser;
  m_pParser = nullptr;
  ClearLog();
  if (m_gdiplusToken) Gdiplus::GdiplusShutdown(m_gdiplusToken);
  m_gdiplusToken = 0;
}

void CDlgFaceIO::ClearLog() {
  while (!m_Logs.IsEmpty()) delete m_Logs.RemoveHead();
}
