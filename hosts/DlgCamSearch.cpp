// The device-list window: construction, host records, initialization, layout and
// destruction.
#include "DlgCamSearch.h"

#include <algorithm>
#include <cstring>

#include "DlgLoading.h"
#include "FileHelpers.h"  // ReadHostStyleFlag
#include "LanguageFrame.h"

IMPLEMENT_DYNAMIC(CDlgCamSearch, CDialog)

CDlgCamSearch* CDlgCamSearch::s_pActive = nullptr;

BEGIN_MESSAGE_MAP(CDlgCamSearch, CDialog)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_CAMSEARCH_SETUP, OnBnClickedSetup)
  ON_BN_CLICKED(IDC_CAMSEARCH_ADD, OnBnClickedAdd)
  ON_BN_CLICKED(IDC_CAMSEARCH_SEARCH, OnBnClickedSearch)
  ON_BN_CLICKED(IDC_CAMSEARCH_SYNC, OnBnClickedSync)
  ON_BN_CLICKED(IDC_CAMSEARCH_REMOVE, OnBnClickedRemove)
  ON_BN_CLICKED(IDC_CAMSEARCH_ENROLL, OnBnClickedEnroll)
  ON_BN_CLICKED(IDC_CAMSEARCH_GROUP, OnBnClickedGroup)
  ON_MESSAGE(WM_DEVICE_LIST_UPDATE, OnListUpdate)
  ON_WM_TIMER()
  ON_NOTIFY(NM_CLICK, IDC_CAMSEARCH_LIST, OnListClick)
  ON_NOTIFY(NM_RCLICK, IDC_CAMSEARCH_LIST, OnListRClick)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_CAMSEARCH_LIST, OnListItemChanged)
  ON_NOTIFY(HDN_ENDTRACKW, 0, OnHeaderEndTrack)
  ON_WM_SIZE()
  ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

// ---------------------------------------------------------------- helpers

CHostListLock::CHostListLock(HANDLE hMutex) : m_hMutex(hMutex) {
  if (m_hMutex && ::WaitForSingleObject(m_hMutex, INFINITE) != WAIT_OBJECT_0) m_hMutex = nullptr;
}

CHostListLock::~CHostListLock() {
  if (m_hMutex) ::ReleaseMutex(m_hMutex);
}

CString AnsiToWide(const char* psz) {
  if (!psz || !*psz) return CString();
  int n = ::MultiByteToWideChar(CP_THREAD_ACP, 0, psz, -1, nullptr, 0);
  if (n <= 1) return CString();
  CString out;
  WCHAR* buf = out.GetBuffer(n);
  ::MultiByteToWideChar(CP_THREAD_ACP, 0, psz, -1, buf, n);
  out.ReleaseBuffer(n - 1);
  return out;
}

static int AnsiLength(const WCHAR* p, int n) {
  return n <= 0 ? 0 : ::WideCharToMultiByte(CP_THREAD_ACP, 0, p, n, nullptr, 0, nullptr, nullptr);
}

void WideToAnsiField(const CString& str, char* pField, int nBytes) {
  std::memset(pField, 0, static_cast<size_t>(nBytes));
  int n = str.GetLength();
  const WCHAR* p = str.GetString();
  // Cut whole characters (a surrogate pair stays together) until the text fits.
  while (n > 0 && AnsiLength(p, n) > nBytes - 1) {
    --n;
    if (n > 0 && p[n] >= 0xDC00 && p[n] <= 0xDFFF && p[n - 1] >= 0xD800 && p[n - 1] <= 0xDBFF) --n;
  }
  if (n > 0) ::WideCharToMultiByte(CP_THREAD_ACP, 0, p, n, pField, nBytes - 1, nullptr, nullptr);
}

void AnsiToField(const CStringA& str, char* pField, int nBytes) {
  std::memset(pField, 0, static_cast<size_t>(nBytes));
  if (str.GetLength() <= nBytes - 1) {
    std::memcpy(pField, str.GetString(), static_cast<size_t>(str.GetLength()));
    return;
  }
  WideToAnsiField(AnsiToWide(str.GetString()), pField, nBytes);
}

// ---------------------------------------------------------------- construction

CDlgCamSearch::CDlgCamSearch(UINT nIDTemplate, CWnd*) : CDialog(nIDTemplate, nullptr) {
  m_hHostListMutex = ::CreateMutexW(nullptr, FALSE, nullptr);
}

CDlgCamSearch::~CDlgCamSearch() {
  if (s_pActive == this) s_pActive = nullptr;
  ClearHostList();
  ClearFoundDevices();
  if (m_hHostListMutex) ::CloseHandle(m_hHostListMutex);
  m_hHostListMutex = nullptr;
  SecureZeroMemory(&m_Login, sizeof m_Login);
}

void CDlgCamSearch::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CAMSEARCH_LIST, m_List);
  DDX_Control(pDX, IDC_CAMSEARCH_ADD, m_btnAdd);
  DDX_Control(pDX, IDC_CAMSEARCH_SEARCH, m_btnSearch);
  DDX_Control(pDX, IDC_CAMSEARCH_SYNC, m_btnSync);
  DDX_Control(pDX, IDC_CAMSEARCH_SETUP, m_btnSetup);
  DDX_Control(pDX, IDC_CAMSEARCH_REMOVE, m_btnRemove);
  DDX_Control(pDX, IDC_CAMSEARCH_ENROLL, m_btnEnroll);
  DDX_Control(pDX, IDC_CAMSEARCH_GROUP, m_btnGroup);
}

BOOL CDlgCamSearch::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

int CDlgCamSearch::OnCommand(ZL_CMD*) { return 1; }

// ---------------------------------------------------------------- host records

int CDlgCamSearch::SetHosts(int nCount, strHostDevice* pHosts, int nControlCenter, int) {
  if (nControlCenter == 0)
    m_nHostMode = 0;
  else if (nControlCenter == 1)
    m_nHostMode = 6;
  {
    CHostListLock lock(m_hHostListMutex);
    auto accepted = [this](const strHostDevice& d) { return m_nHostMode != 0 || d.nType == 1 || d.nType == 4; };
    auto add = [this](const strHostDevice& d) {
      auto* e = new CDeviceInfo_Search;
      e->m_strName = AnsiToWide(d.szName);
      e->m_strNote = AnsiToWide(d.szNote);
      e->nDeviceType = d.nType;
      e->nCamera = d.nCamera;
      e->strAddress = d.szAddress;
      e->strUser = d.szUser;
      e->strPassword = d.szPassword;
      e->nPort = d.nPort;
      e->m_HostLink = d.link;
      m_HostList.AddTail(e);
    };
    std::vector<int> targets;
    for (int i = 0; pHosts && i < nCount; ++i) {
      if (!accepted(pHosts[i])) continue;
      if (pHosts[i].link.nMode != 1) {
        add(pHosts[i]);
      } else if (std::find(targets.begin(), targets.end(), pHosts[i].link.nTargetId) == targets.end()) {
        targets.push_back(pHosts[i].link.nTargetId);
      }
    }
    for (int target : targets)
      for (int i = 0; i < nCount; ++i)
        if (accepted(pHosts[i]) && pHosts[i].link.nMode == 1 && pHosts[i].link.nTargetId == target) add(pHosts[i]);
  }
  LoadHostFile(m_nHostMode);
  return 1;
}

int CDlgCamSearch::GetHostList(int nCapacity, strHostDevice3* pOut) {
  auto isServer = [](const CDeviceInfo_Search* e) {
    return e->nDeviceType == 3 || e->nDeviceType == 5 || e->nDeviceType == 8;
  };
  int count = 0;
  for (POSITION pos = m_HostList.GetHeadPosition(); pos;)
    if (isServer(m_HostList.GetNext(pos))) ++count;
  if (!pOut || count == 0 || nCapacity < count) return count;
  int i = 0;
  for (POSITION pos = m_HostList.GetHeadPosition(); pos;) {
    CDeviceInfo_Search* e = m_HostList.GetNext(pos);
    if (!isServer(e)) continue;
    strHostDevice3& r = pOut[i++];
    r.nType = e->nDeviceType;
    r.nCamera = e->nCamera;
    WideToAnsiField(e->m_strName, r.szName, sizeof r.szName);
    WideToAnsiField(e->m_strNote, r.szNote, sizeof r.szNote);
    AnsiToField(e->strAddress, r.szAddress, sizeof r.szAddress);
    AnsiToField(e->strUser, r.szUser, sizeof r.szUser);
    AnsiToField(e->strPassword, r.szPassword, sizeof r.szPassword);
    r.nPort = e->nPort;
  }
  return count;
}

// ---------------------------------------------------------------- entries

BOOL CDlgCamSearch::QueueEntry(CDeviceInfo_Search* pEntry) { return pEntry && pEntry->QueueQuery(m_hWnd); }

void CDlgCamSearch::ConnectHosts(BOOL bAll, int nDeviceType) {
  CHostListLock lock(m_hHostListMutex);
  for (POSITION pos = m_HostList.GetHeadPosition(); pos;) {
    CDeviceInfo_Search* e = m_HostList.GetNext(pos);
    if (bAll || e->nDeviceType == nDeviceType) QueueEntry(e);
  }
}

void CDlgCamSearch::ClearHostList() {
  CHostListLock lock(m_hHostListMutex);
  while (!m_HostList.IsEmpty()) delete m_HostList.RemoveHead();
}

void CDlgCamSearch::ClearFoundDevices() {
  CHostListLock lock(m_hHostListMutex);
  while (!m_FoundDevices.IsEmpty()) delete m_FoundDevices.RemoveHead();
}

// ---------------------------------------------------------------- initialization

namespace {

struct IconSet {
  int hover, normal, disabled;
};
// Per button (Add, Remove, Enroll, Group, Search, Sync, Setup) and icon set:
// [style flag][scale is 1].
const IconSet kIcons[7][2][2] = {
    {{{4113, 4114, 0}, {4068, 4069, 0}}, {{4186, 4187, 0}, {4137, 4139, 0}}},
    {{{4115, 4116, 0}, {4162, 4160, 4163}}, {{4188, 4189, 4208}, {4140, 4141, 4173}}},
    {{{4117, 4118, 0}, {4083, 4084, 4171}}, {{4190, 4191, 4209}, {4142, 4143, 4174}}},
    {{{4119, 4120, 0}, {4087, 4088, 0}}, {{4192, 4193, 0}, {4144, 4145, 0}}},
    {{{4121, 4122, 0}, {4070, 4071, 0}}, {{4194, 4195, 0}, {4146, 4147, 0}}},
    {{{4123, 4124, 0}, {4074, 4075, 4164}}, {{4196, 4197, 4210}, {4148, 4149, 4175}}},
    {{{4125, 4126, 0}, {4072, 4073, 4172}}, {{4198, 4199, 4211}, {4150, 4151, 4176}}},
};

}  // namespace

BOOL CDlgCamSearch::OnInitDialog() {
  CDialog::OnInitDialog();
  if (g_pLangFont) SetFont(g_pLangFont);

  // DPI scale: 1 at 96 (and 120) DPI, 2 at 144 and 192.
  {
    CClientDC dc(this);
    const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
    m_nScale = 1;
    if (dpi >= 1 && dpi != 96) m_nScale = MulDiv(1, dpi, 96);
    if (m_nScale < 1) m_nScale = 1;
  }

  // Icons: by host style flag and scale.
  const int style = ReadHostStyleFlag() ? 1 : 0;
  const int one = m_nScale == 1 ? 1 : 0;
  CButtonST* buttons[7] = {&m_btnAdd, &m_btnRemove, &m_btnEnroll, &m_btnGroup, &m_btnSearch, &m_btnSync, &m_btnSetup};
  for (int i = 0; i < 7; ++i) {
    const IconSet& s = kIcons[i][style][one];
    buttons[i]->SetIcon(s.hover, s.normal, s.disabled);
  }
  m_nButtonSize = one ? 56 : 77;
  m_nListWidth = one ? 680 : 1360;
  m_nListMinHeight = one ? 450 : 900;

  const COLORREF bk = ::GetSysColor(COLOR_BTNFACE);
  for (CButtonST* b : buttons) {
    b->SetColor(CButtonST::BTNST_COLOR_BK_IN, bk, FALSE);
    b->SetColor(CButtonST::BTNST_COLOR_BK_OUT, bk, FALSE);
    b->SetColor(CButtonST::BTNST_COLOR_BK_FOCUS, bk, FALSE);
    b->SetWindowText(u"");
    b->Invalidate();
  }

  // Tooltips.
  if (m_nHostMode == 1 || m_nHostMode == 4 || m_nHostMode == 5) {
    m_btnAdd.SetTooltipText(GetLangText(u"AddCamera", u"Add Camera"));
    m_btnRemove.SetTooltipText(GetLangText(u"RemvoeCamera", u"Remove Camera"));
  } else if (m_nHostMode == 0 || m_nHostMode == 3 || m_nHostMode == 7) {
    m_btnAdd.SetTooltipText(GetLangText(u"AddHost", u"Add Host"));
    m_btnRemove.SetTooltipText(GetLangText(u"RemoveHost", u"Remove Selected Host"));
  }
  m_btnSetup.SetTooltipText(GetLangText(u"Configure", u"Setting"));
  m_btnSearch.SetTooltipText(GetLangText(u"SearchCam", u"Search Host"));
  m_btnEnroll.SetTooltipText(GetLangText(u"FaceEnroll", u"Face Enrollment"));
  m_btnGroup.SetTooltipText(GetLangText(u"GroupSetup", u"Group Setup"));
  m_btnSync.SetTooltipText(GetLangText(u"FaceDatabaseSynchronization", u"Face Database Synchronization"));

  LayoutControls();
  InitListColumns();
  m_btnRemove.EnableWindow(FALSE);
  m_btnSync.EnableWindow(FALSE);

  if (m_nHostMode == 1 || m_nHostMode == 7) {
    m_arrCameraModels.RemoveAll();
    for (const char16_t* name : {u"Quellane_IP Camera", u"ZL-Kestrel", u"Manufacturer_IP Camera",
                                 u"AI_IPCam_IP Camera", u"IP Camera", u"ZL-Kestrel-FR"})
      m_arrCameraModels.Add(CString(name));
  }

  LoadNetworkAdapters();

  LoadDll();

  for (HANDLE& h : m_hWorkerEvents) h = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hWorker = ::CreateThread(nullptr, 0, WorkerThread, this, 0, nullptr);

  if (m_nHostMode == 0) SetupVideoAnalytics();

  PostMessage(WM_DEVICE_LIST_UPDATE, LIST_UPDATE_PLACE, 0);
  ConnectHosts(TRUE, 0);

  SetWindowText(GetLangText(u"Orvanel", u"Orvanel"));
  SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  s_pActive = this;
  m_bInitialized = 1;
  return TRUE;
}

void CDlgCamSearch::LayoutControls() {
  const int s = m_nButtonSize;
  int y = 0;
  auto place = [&](CButtonST& b, bool shown) {
    if (!shown) {
      b.ShowWindow(SW_HIDE);
      return;
    }
    b.ShowWindow(SW_SHOW);
    b.MoveWindow(0, y, s, s);
    y += s;
  };
  const bool addRemove = m_nHostMode != 6;
  const bool search = m_nHostMode == 0 || m_nHostMode == 1 || m_nHostMode == 4 || m_nHostMode == 7;
  place(m_btnAdd, addRemove);
  place(m_btnRemove, addRemove);
  place(m_btnSearch, search);
  place(m_btnEnroll, true);
  place(m_btnGroup, true);
  place(m_btnSync, true);
  place(m_btnSetup, true);
  const int listHeight = std::max(m_nListMinHeight, y);
  m_List.MoveWindow(s, 0, m_nListWidth, listHeight);
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->ShowWindow(SW_HIDE);

  // The smallest window holds the list with a margin of 20 pixels.
  m_nMinWidth = s + m_nListWidth + 20;
  m_nMinHeight = listHeight + 20 + ::GetSystemMetrics(SM_CYCAPTION);
  SetWindowPos(nullptr, 0, 0, m_nMinWidth, m_nMinHeight, SWP_NOMOVE | SWP_NOZORDER);

  CRect lr, cr;
  m_List.GetWindowRect(&lr);
  ScreenToClient(&lr);
  GetClientRect(&cr);
  m_nListLeft = lr.left;
  m_nListTop = lr.top;
  m_nListMarginX = cr.Width() - lr.Width();
  m_nListMarginY = cr.Height() - lr.Height();
}

void CDlgCamSearch::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (!m_bInitialized || !m_List.GetSafeHwnd()) return;
  m_List.SetWindowPos(nullptr, 0, 0, std::max(0, cx - m_nListMarginX), std::max(0, cy - m_nListMarginY),
                      SWP_NOMOVE | SWP_NOZORDER);
}

void CDlgCamSearch::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  lpMMI->ptMinTrackSize.x = m_nMinWidth;
  lpMMI->ptMinTrackSize.y = m_nMinHeight;
  CDialog::OnGetMinMaxInfo(lpMMI);
}

void CDlgCamSearch::OnHeaderEndTrack(NMHDR*, LRESULT* pResult) {
  m_List.Invalidate();
  m_List.UpdateWindow();
  *pResult = 0;
}

// ---------------------------------------------------------------- worker

DWORD WINAPI CDlgCamSearch::WorkerThread(LPVOID pParam) {
  auto* self = static_cast<CDlgCamSearch*>(pParam);
  for (;;) {
    const DWORD r = ::WaitForMultipleObjects(4, self->m_hWorkerEvents, FALSE, INFINITE);
    if (r == WAIT_OBJECT_0 || r == WAIT_FAILED) return 0;
    if (r > WAIT_OBJECT_0 && r < WAIT_OBJECT_0 + 4) self->RunWorkerJob(static_cast<int>(r - WAIT_OBJECT_0));
  }
}

// ---------------------------------------------------------------- destruction

void CDlgCamSearch::OnDestroy() {
  if (s_pActive == this) s_pActive = nullptr;
  CDialog::OnDestroy();

  if (m_hWorker) {
    ::SetEvent(m_hWorkerEvents[0]);
    ::WaitForSingleObject(m_hWorker, INFINITE);
    ::CloseHandle(m_hWorker);
    m_hWorker = nullptr;
  }
  for (HANDLE& h : m_hWorkerEvents) {
    if (h) ::CloseHandle(h);
    h = nullptr;
  }

  if (m_hAvpHandle && m_pfnAvpUninit) m_pfnAvpUninit(m_hAvpHandle);
  m_hAvpHandle = nullptr;
  if (m_hVideoAnalytics) ::FreeLibrary(m_hVideoAnalytics);
  m_hVideoAnalytics = nullptr;
  m_pfnAvpInit = nullptr;
  m_pfnAvpExecute = nullptr;
  m_pfnAvpUninit = nullptr;

  for (CDialog** pp : {&m_pSearchProgress, reinterpret_cast<CDialog**>(&m_pLoading), &m_pToolWnd}) {
    if (*pp) {
      if ((*pp)->GetSafeHwnd()) (*pp)->DestroyWindow();
      delete *pp;
      *pp = nullptr;
    }
  }

  m_nSearchStart = -1;
  if (m_nSearchTimer) KillTimer(m_nSearchTimer);
  m_nSearchTimer = 0;
  if (m_nLoadingTimer) KillTimer(m_nLoadingTimer);
  m_nLoadingTimer = 0;

  if (m_pfnIPCam5SetInfo) {
    m_pfnIPCam5SetInfo(0, 0, IPCAM_SEARCH_END, nullptr);
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  if (m_hIPCam) ::FreeLibrary(m_hIPCam);
  m_hIPCam = nullptr;
  m_pfnIPCam5SetInfo = nullptr;

  if (m_hAccessDb) {
    if (m_hAccessDbHandle && m_pfnAccessDbUninit) m_pfnAccessDbUninit(m_hAccessDbHandle);
    ::FreeLibrary(m_hAccessDb);
  }
  m_hAccessDb = nullptr;
  m_hAccessDbHandle = nullptr;
  m_pfnAccessDbInit = nullptr;
  m_pfnAccessDbUninit = nullptr;
  m_pfnAccessDbExecute = nullptr;

  SaveHostFile();
  ClearHostList();

  delete m_pImageList;
  m_pImageList = nullptr;
}

