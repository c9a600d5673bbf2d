// The synchronization window: set-up, the background reading of the devices, the
// choice of the source, closing and destruction.
#include "DlgSyncDB.h"

#include <curl/curl.h>

#include <algorithm>

#include "DlgLoading.h"
#include "DlgUserListImage.h"
#include "DialogLook.h"
#include "FaceCmdParser.h"
#include "LanguageFrame.h"
#include "TextConv.h"
#include "ZLFaceApp.h"
#include "gdiplus.h"

CDlgSyncDB* g_pDlgSyncDB = nullptr;

namespace {

bool IsHttpType(int nType) {
  return nType == 1 || nType == 3 || nType == 4 || nType == 5 || nType == 7 || nType == 8 || nType == 10;
}
bool IsListedType(int nType) { return IsHttpType(nType) || nType == 9; }



}  // namespace

BEGIN_MESSAGE_MAP(CDlgSyncDB, CDialog)
  ON_CBN_SELCHANGE(IDC_SYNC_SOURCE, OnCbnSelchangeSource)
  ON_BN_CLICKED(IDC_SYNC_START, OnBnClickedSyncData)
  ON_BN_CLICKED(IDC_SYNC_SELECT_FACES, OnBnClickedSelectFaces)
  ON_WM_DESTROY()
  ON_MESSAGE(WM_SYNC_PROGRESS, OnSyncProgress)
  ON_MESSAGE(WM_SYNC_QUERY_RESULT, OnQueryResult)
  ON_WM_TIMER()
  ON_WM_NCDESTROY()
  ON_WM_CLOSE()
  ON_WM_MOVE()
END_MESSAGE_MAP()

CDlgSyncDB::CDlgSyncDB(UINT nTemplateId, CWnd* pParent)
    : CDialog(nTemplateId, pParent),
      m_nHostCount(0),
      m_pHosts(nullptr),
      m_nSourceCamera(0),
      m_hMutex(::CreateMutexW(nullptr, FALSE, nullptr)),
      m_hQueryThread(nullptr),
      m_hQueryStop(nullptr),
      m_hQueryStart(nullptr),
      m_hSyncThread(nullptr),
      m_hQuit(nullptr),
      m_hWholeEvent(nullptr),
      m_hChosenEvent(nullptr),
      m_hChosenReplaceEvent(nullptr),
      m_gdiplusToken(0),
      m_pLoading(nullptr),
      m_bQueryAllowed(FALSE),
      m_nChosenCount(0),
      m_bRunning(FALSE),
      m_bModal(TRUE),
      m_bWholeMode(FALSE),
      m_pJobSource(nullptr),
      m_hStopEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_hWndSelf(nullptr),
      m_bCurlInit(FALSE),
      m_bClosing(false),
      m_nQueriesInFlight(0),
      m_language(HoldLanguage()) {
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
}

CDlgSyncDB::~CDlgSyncDB() {
  // A window that was never created (or whose creation failed) still owns its copy.
  delete[] m_pHosts;
  m_pHosts = nullptr;
  if (m_gdiplusToken) Gdiplus::GdiplusShutdown(m_gdiplusToken);
  if (m_hStopEvent) ::CloseHandle(m_hStopEvent);
  if (m_hMutex) ::CloseHandle(m_hMutex);
}

void CDlgSyncDB::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SYNC_SOURCE, m_cbSource);
  DDX_Control(pDX, IDC_SYNC_TARGETS, m_lstTargets);
  DDX_Control(pDX, IDC_SYNC_SELECT_FACES, m_btnSelectFaces);
}

BOOL CDlgSyncDB::SetHostList(int nCount, const strHostDevice* pHosts, int nSourceCamera, BOOL bModal) {
  // How the window closes holds even when it gets no device.
  m_bModal = bModal;
  if (nCount < 1 || !pHosts) return FALSE;
  int nKept = 0;
  for (int i = 0; i < nCount; ++i) nKept += (pHosts[i].nType != 0 && pHosts[i].nType != 2) ? 1 : 0;
  if (nKept == 0) return FALSE;
  auto* pCopy = new strHostDevice[static_cast<size_t>(nKept)];
  for (int i = 0, k = 0; i < nCount; ++i) {
    if (pHosts[i].nType != 0 && pHosts[i].nType != 2) pCopy[k++] = pHosts[i];
  }
  delete[] m_pHosts;
  m_pHosts = pCopy;
  m_nHostCount = nKept;
  m_nSourceCamera = nSourceCamera;
  m_bModal = bModal;
  return TRUE;
}

BOOL CDlgSyncDB::AnyHttpDevice() const {
  for (int i = 0; i < m_nHostCount; ++i) {
    if (IsHttpType(m_pHosts[i].nType)) return TRUE;
  }
  return FALSE;
}

void CDlgSyncDB::SetFlag(std::atomic<BOOL>& flag, BOOL bValue) {
  ::WaitForSingleObject(m_hMutex, INFINITE);
  flag = bValue;
  ::ReleaseMutex(m_hMutex);
}

void CDlgSyncDB::ClearRunning() {
  SetFlag(m_bRunning, FALSE);
  ::SetEvent(m_hStopEvent);
}

void CDlgSyncDB::Post(UINT nMsg, WPARAM wParam, LPARAM lParam) const {
  if (m_hWndSelf) ::PostMessageW(m_hWndSelf, nMsg, wParam, lParam);
}

BOOL CDlgSyncDB::OnInitDialog() {
  CDialog::OnInitDialog();
  m_hWndSelf = m_hWnd;
  if (AnyHttpDevice()) m_bCurlInit = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;

  int nScale = DisplayScale(this);
  CRect rcList;
  m_lstTargets.GetClientRect(&rcList);
  int nUnit = rcList.Width() / 10;
  m_lstTargets.InsertColumn(0, GetLangText(u"CameraName", u"Camera Name"), LVCFMT_LEFT, 4 * nUnit - 3);
  m_lstTargets.InsertColumn(1, GetLangText(u"EnrolledFaceNo", u"Enrolled Face No."), LVCFMT_LEFT, 3 * nUnit - 3);
  m_lstTargets.InsertColumn(2, u"IP", LVCFMT_LEFT, 3 * nUnit - 3);
  m_lstTargets.LoadCheckboxImages(nScale != 1 ? 4095 : 4008, nScale != 1 ? 26 : 13, RGB(255, 0, 255));
  m_lstTargets.SetHeaderCheckedState(0, XHEADERCTRL_UNCHECKED_IMAGE);
  m_lstTargets.SetHeaderCheckedState(1, XHEADERCTRL_NO_IMAGE);
  m_lstTargets.SetHeaderCheckedState(2, XHEADERCTRL_NO_IMAGE);

  const CString strQuery = GetLangText(u"Query", u"Query...");
  int nSourceRow = 0;
  for (int i = 0; i < m_nHostCount; ++i) {
    const strHostDevice& h = m_pHosts[i];
    if (!IsListedType(h.nType)) continue;
    auto* pRec = new strSyncData;
    pRec->m_Device.nCamera = h.nCamera;
    pRec->m_Device.nDeviceType = h.nType;
    pRec->m_Device.strAddress = h.szAddress;
    pRec->m_Device.strUser = h.szUser;
    pRec->m_Device.strPassword = h.szPassword;
    pRec->m_Device.nPort = h.nPort;
    pRec->m_Device.m_strName = FromAnsi(h.szName);
    pRec->m_HostLink = h.link;
    pRec->OpenConnection();
    m_Devices.AddTail(pRec);

    CString strAddress = FromAnsi(h.szAddress);
    CString strItem;
    strItem.Format(u"%s(%s)", pRec->m_Device.m_strName.GetString(), strAddress.GetString());
    int nItem = m_cbSource.AddString(strItem);
    m_cbSource.SetItemDataPtr(nItem, pRec);
    int nRow = m_lstTargets.GetItemCount();
    m_lstTargets.InsertItem(nRow, pRec->m_Device.m_strName);
    m_lstTargets.SetItemText(nRow, 2, strAddress);
    m_lstTargets.SetItemText(nRow, 1, strQuery);
    m_lstTargets.SetCheckbox(nRow, 0, 0);
    m_lstTargets.SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pRec));
    if (h.nCamera == m_nSourceCamera) nSourceRow = nRow;
  }
  AdjustComboDroppedWidth(&m_cbSource);
  m_cbSource.SetCurSel(m_Devices.IsEmpty() ? -1 : nSourceRow);
  strSyncData* pSource = GetSourceRecord();
  m_btnSelectFaces.EnableWindow(pSource && pSource->m_Device.m_nLoaded);
  OnCbnSelchangeSource();

  if (nScale != 1) m_btnSelectFaces.SetIcon(4129, 4130, 4222);
  else m_btnSelectFaces.SetIcon(4035, 4036, 4221);
  MatchDialogBackground(this, m_btnSelectFaces);

  if (g_pLangFont) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(g_pLangFont->GetSafeHandle()), TRUE);
  SetItemLangTextByKey(this, IDC_SYNC_SOURCE_LABEL, u"SelectSourceCamera");
  SetItemLangTextByKey(this, IDC_SYNC_TARGET_LABEL, u"SelectSyncCamera");
  SetItemLangTextByKey(this, IDC_SYNC_START, u"SyncData");
  m_btnSelectFaces.SetWindowText(u"");
  m_btnSelectFaces.SetTooltipText(GetLangText(u"SelectSyncFace", u"Select Sync Face"));
  SetWindowText(GetLangText(u"FaceDatabaseSynchronization", u"Face Database Synchronization"));

  g_pDlgSyncDB = this;

  m_hQueryStop = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hQueryStart = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hQueryThread = ::CreateThread(nullptr, 0, QueryThread, this, 0, nullptr);
  m_hQuit = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hWholeEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hChosenEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hChosenReplaceEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hSyncThread = ::CreateThread(nullptr, 0, SyncThread, this, 0, nullptr);

  SetFlag(m_bQueryAllowed, TRUE);
  ::SetEvent(m_hQueryStart);
  return TRUE;
}

int CDlgSyncDB::SourceRow() const {
  return m_cbSource.GetSafeHwnd() ? m_cbSource.GetCurSel() : -1;
}

strSyncData* CDlgSyncDB::GetSourceRecord() const {
  int nRow = SourceRow();
  if (nRow < 0) return nullptr;
  DWORD_PTR data = m_cbSource.GetItemData(nRow);
  if (data == static_cast<DWORD_PTR>(CB_ERR)) return nullptr;
  auto* p = reinterpret_cast<strSyncData*>(data);
  return m_Devices.Find(p) ? p : nullptr;
}

// ---------------------------------------------------------------- reading the devices

void CDlgSyncDB::QueryStarted() {
  std::lock_guard<std::mutex> lock(m_queryLock);
  ++m_nQueriesInFlight;
}

void CDlgSyncDB::QueryEnded() {
  std::lock_guard<std::mutex> lock(m_queryLock);
  if (--m_nQueriesInFlight == 0) m_queryIdle.notify_all();
}

void CDlgSyncDB::WaitForQueries() {
  std::unique_lock<std::mutex> lock(m_queryLock);
  m_queryIdle.wait(lock, [this] { return m_nQueriesInFlight == 0; });
}

DWORD WINAPI CDlgSyncDB::QueryThread(LPVOID pParam) {
  auto* pThis = static_cast<CDlgSyncDB*>(pParam);
  HANDLE events[2] = {pThis->m_hQueryStop, pThis->m_hQueryStart};
  for (;;) {
    DWORD r = ::WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (r != WAIT_OBJECT_0 + 1) break;
    pThis->RunQueryPass();
  }
  return 0;
}

void CDlgSyncDB::WaitForAll(const std::vector<HANDLE>& handles) {
  for (size_t at = 0; at < handles.size(); at += MAXIMUM_WAIT_OBJECTS) {
    DWORD n = static_cast<DWORD>(std::min<size_t>(MAXIMUM_WAIT_OBJECTS, handles.size() - at));
    ::WaitForMultipleObjects(n, handles.data() + at, TRUE, INFINITE);
  }
}

void CDlgSyncDB::RunQueryPass() {
  std::vector<HANDLE> waits;
  for (POSITION pos = m_Devices.GetHeadPosition(); pos;) {
    strSyncData* pRec = m_Devices.GetNext(pos);
    if (!m_bQueryAllowed) return;  // a copy starts: the pass is abandoned
    ::ResetEvent(pRec->m_Device.m_hEvent1);
    auto* pWork = new strSyncQueryWork{this, pRec};
    QueryStarted();
    if (::QueueUserWorkItem(QueryDeviceWork, pWork, WT_EXECUTEDEFAULT)) {
      waits.push_back(pRec->m_Device.m_hEvent1);
    } else {
      QueryEnded();
      delete pWork;
    }
  }
  WaitForAll(waits);
}

DWORD WINAPI CDlgSyncDB::QueryDeviceWork(LPVOID pParam) {
  std::unique_ptr<strSyncQueryWork> pWork(static_cast<strSyncQueryWork*>(pParam));
  CDlgSyncDB* pWnd = pWork->pWindow;
  strSyncData* pRec = pWork->pRecord;
  if (pWnd && !pWnd->m_bClosing && !pRec->m_Device.m_nLoaded) {
    if (!pRec->m_pConnection || !pRec->m_pUserList) {
      pWnd->Post(WM_SYNC_QUERY_RESULT, reinterpret_cast<WPARAM>(pRec), SYNC_QUERY_NO_CONNECTION);
    } else {
      int nType = pRec->m_Device.nDeviceType;
      if (nType == 7) pRec->m_pConnection->DB_GetDeviceInfo(&pRec->m_VersionInfo);
      int nCount = -1;
      strDeviceVersionInfo* pInfo = (nType == 3 || nType == 8) ? &pRec->m_VersionInfo : nullptr;
      if (pRec->m_pConnection->DB_GetUserList(1, &nCount, pRec->m_pUserList, pInfo)) {
        SortUserList(pRec->m_pUserList);
        if (!pWnd->m_bClosing) {
          pRec->m_Device.m_nLoaded = 1;
          pWnd->Post(WM_SYNC_QUERY_RESULT, reinterpret_cast<WPARAM>(pRec), SYNC_QUERY_READ);
        }
      } else {
        pWnd->Post(WM_SYNC_QUERY_RESULT, reinterpret_cast<WPARAM>(pRec), SYNC_QUERY_FAILED);
      }
    }
  }
  ::SetEvent(pRec->m_Device.m_hEvent1);
  if (pWnd) pWnd->QueryEnded();
  return 0;
}

LRESULT CDlgSyncDB::OnQueryResult(WPARAM wParam, LPARAM lParam) {
  auto* pRec = reinterpret_cast<strSyncData*>(wParam);
  if (!pRec || !m_Devices.Find(pRec)) return 0;
  for (int nRow = 0, n = m_lstTargets.GetItemCount(); nRow < n; ++nRow) {
    if (m_lstTargets.GetItemData(nRow) != reinterpret_cast<DWORD_PTR>(pRec)) continue;
    CString strText;
    if (lParam == SYNC_QUERY_READ) strText.Format(u"%d", pRec->m_pUserList ? static_cast<int>(pRec->m_pUserList->size()) : 0);
    else strText = GetLangText(u"ConnectFailed", u"Connect Failed");
    m_lstTargets.SetItemText(nRow, 1, strText);
    break;
  }
  UpdateControls();
  return 0;
}

void CDlgSyncDB::UpdateControls() {
  if (m_bRunning) return;
  strSyncData* pSource = GetSourceRecord();
  m_btnSelectFaces.EnableWindow(pSource && pSource->m_Device.m_nLoaded);
}

void CDlgSyncDB::OnCbnSelchangeSource() {
  UpdateControls();
  int nSource = SourceRow();
  for (int nRow = 0, n = m_lstTargets.GetItemCount(); nRow < n; ++nRow) {
    m_lstTargets.SetEnabled(nRow, nRow != nSource);
    if (nRow == nSource) m_lstTargets.SetCheckbox(nRow, 0, 0);
  }
}

void CDlgSyncDB::OnBnClickedSelectFaces() {
  strSyncData* pSource = GetSourceRecord();
  if (!pSource) return;
  auto* pDlg = new CDlgUserListImage(g_bRtlLayout ? 4115 : 4047);
  pDlg->m_pSource = pSource;
  pDlg->m_pUserList = pSource->m_pUserList;
  pDlg->DoModal();
  delete pDlg;
}

// ---------------------------------------------------------------- closing

BOOL CDlgSyncDB::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

void CDlgSyncDB::OnClose() {
  if (ConfirmStop() == 1) return;
  if (m_bModal) {
    CDialog::OnClose();
    return;
  }
  DestroyWindow();
  if (theApp.m_pDlgSyncDB == this) theApp.m_pDlgSyncDB = nullptr;
  delete this;
}

void CDlgSyncDB::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  CenterLoading();
}

void CDlgSyncDB::OnNcDestroy() { CDialog::OnNcDestroy(); }

void CDlgSyncDB::ClearSyncLists() {
  for (POSITION pos = m_Rows.GetHeadPosition(); pos;) delete m_Rows.GetNext(pos);
  m_Rows.RemoveAll();
  for (POSITION pos = m_SyncUsers.GetHeadPosition(); pos;) delete m_SyncUsers.GetNext(pos);
  m_SyncUsers.RemoveAll();
}

void CDlgSyncDB::OnDestroy() {
  CDialog::OnDestroy();
  if (g_pDlgSyncDB == this) g_pDlgSyncDB = nullptr;
  ::WaitForSingleObject(m_hMutex, INFINITE);
  m_bQueryAllowed = FALSE;
  m_bClosing = true;
  ::ReleaseMutex(m_hMutex);
  if (m_hQueryStop) ::SetEvent(m_hQueryStop);
  if (m_hQuit) ::SetEvent(m_hQuit);
  for (HANDLE* ph : {&m_hQueryThread, &m_hSyncThread}) {
    if (!*ph) continue;
    ::WaitForSingleObject(*ph, INFINITE);
    ::CloseHandle(*ph);
    *ph = nullptr;
  }
  // Query items of an abandoned pass may still be queued or running.
  WaitForQueries();
  for (HANDLE* ph : {&m_hQueryStop, &m_hQueryStart, &m_hQuit, &m_hWholeEvent, &m_hChosenEvent, &m_hChosenReplaceEvent}) {
    if (*ph) ::CloseHandle(*ph);
    *ph = nullptr;
  }
  ClearSyncLists();
  if (m_pLoading) {
    if (m_pLoading->GetSafeHwnd()) m_pLoading->DestroyWindow();
    delete m_pLoading;
    m_pLoading = nullptr;
  }
  for (POSITION pos = m_Devices.GetHeadPosition(); pos;) {
    strSyncData* pRec = m_Devices.GetNext(pos);
    pRec->CloseConnection();
    delete pRec;
  }
  m_Devices.RemoveAll();
  m_pJobSource = nullptr;
  m_jobTargets.clear();
  if (m_bCurlInit) curl_global_cleanup();
  m_bCurlInit = FALSE;
  delete[] m_pHosts;
  m_pHosts = nullptr;
  m_nHostCount = 0;
  m_hWndSelf = nullptr;
}
