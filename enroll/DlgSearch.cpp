#include "DlgSearch.h"

#include "LanguageFrame.h"
#include "UserList.h"

namespace {
// Holds a mutex for a scope.
class CMutexHold {
 public:
  explicit CMutexHold(HANDLE h) : m_h(h) { ::WaitForSingleObject(m_h, INFINITE); }
  ~CMutexHold() { ::ReleaseMutex(m_h); }
  CMutexHold(const CMutexHold&) = delete;
  CMutexHold& operator=(const CMutexHold&) = delete;

 private:
  HANDLE m_h;
};
}  // namespace

IMPLEMENT_DYNAMIC(CDlgSearch, CDialog)

BEGIN_MESSAGE_MAP(CDlgSearch, CDialog)
  ON_WM_DESTROY()
  ON_EN_CHANGE(IDC_US_TEXT, OnEnChangeSearchText)
  ON_EN_UPDATE(IDC_US_TEXT, OnEnUpdateSearchText)
  ON_BN_CLICKED(IDOK, OnBnClickedOk)
  ON_MESSAGE(WM_US_RESULT, OnSearchResult)
END_MESSAGE_MAP()

CDlgSearch::CDlgSearch(UINT nIDTemplate)
    : CDialog(nIDTemplate, nullptr),
      m_hFlagMutex(::CreateMutexW(nullptr, FALSE, nullptr)),
      m_hResultMutex(::CreateMutexW(nullptr, FALSE, nullptr)) {}

CDlgSearch::~CDlgSearch() {
  ::CloseHandle(m_hFlagMutex);
  ::CloseHandle(m_hResultMutex);
}

void CDlgSearch::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_US_TEXT, m_strSearch);
  DDX_Control(pDX, IDC_US_RESULTS, m_Results);
}

void CDlgSearch::SetUserList(const CListCtrl& list) {
  const int nRows = list.GetItemCount();
  for (int i = 0; i < nRows; ++i) {
    auto* pUser = reinterpret_cast<strUserFaces*>(list.GetItemData(i));
    const CString strName = pUser ? pUser->user.strName : list.GetItemText(i, 0);
    CString strLower(strName);
    strLower.MakeLower();
    m_arNames.Add(strName);
    m_arLowerNames.Add(strLower);
  }
}

BOOL CDlgSearch::OnInitDialog() {
  CDialog::OnInitDialog();
  m_hQuitEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hSearchEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hThread = ::CreateThread(nullptr, 0, SearchThread, this, 0, nullptr);
  if (g_pLangFont) SetFont(g_pLangFont);
  SetWindowText(GetLangText(u"Search", u"Search"));
  SetItemLangTextByKey(this, IDOK, u"OK");
  SetItemLangTextByKey(this, IDCANCEL, u"Cancel");
  return TRUE;
}

void CDlgSearch::OnEnUpdateSearchText() {
  {
    CMutexHold hold(m_hFlagMutex);
    GetDlgItemText(IDC_US_TEXT, m_strSearch);
    m_bValid = 0;
  }
  ::SetEvent(m_hSearchEvent);
}

DWORD WINAPI CDlgSearch::SearchThread(LPVOID pParam) {
  auto* pDlg = static_cast<CDlgSearch*>(pParam);
  HANDLE events[2] = {pDlg->m_hQuitEvent, pDlg->m_hSearchEvent};
  for (;;) {
    const DWORD w = ::WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (w == WAIT_OBJECT_0 + 1)
      pDlg->DoSearch();
    else
      break;
  }
  return 0;
}

void CDlgSearch::DoSearch() {
  CString strText;
  {
    CMutexHold hold(m_hFlagMutex);
    strText = m_strSearch;
    m_bValid = 1;
  }
  strText.MakeLower();
  {
    CMutexHold results(m_hResultMutex);
    m_arResults.RemoveAll();
    for (int i = 0; i < m_arLowerNames.GetSize(); ++i) {
      {
        CMutexHold hold(m_hFlagMutex);
        if (!m_bValid) return;
      }
      if (m_arLowerNames[i].Find(strText) >= 0) m_arResults.Add(m_arNames[i]);
    }
  }
  PostMessage(WM_US_RESULT, 0, 0);
}

LRESULT CDlgSearch::OnSearchResult(WPARAM, LPARAM) {
  m_Results.ResetContent();
  m_Results.SetRedraw(FALSE);
  {
    CMutexHold results(m_hResultMutex);
    for (int i = 0; i < m_arResults.GetSize(); ++i) {
      {
        CMutexHold hold(m_hFlagMutex);
        if (!m_bValid) {
          m_Results.SetRedraw(TRUE);
          return 0;
        }
      }
      m_Results.InsertString(i, m_arResults[i]);
    }
  }
  m_Results.SetRedraw(TRUE);
  m_Results.Invalidate();
  return 0;
}

void CDlgSearch::OnBnClickedOk() {
  const int nSel = m_Results.GetCurSel();
  if (nSel >= 0) {
    m_Results.GetText(nSel, m_strChosen);
    CDialog::OnOK();
    return;
  }
  MessageBox(GetLangText(u"ChooseUser", u"Please choose a name"), GetLangText(u"Orvanel", u"Orvanel"), MB_OK);
  m_Results.SetFocus();
}

void CDlgSearch::OnDestroy() {
  CDialog::OnDestroy();
  if (m_hThread) {
    ::SetEvent(m_hQuitEvent);
    ::WaitForSingleObject(m_hThread, INFINITE);
    ::CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  for (HANDLE* ph : {&m_hQuitEvent, &m_hSearchEvent}) {
    if (*ph) ::CloseHandle(*ph);
    *ph = nullptr;
  }
}
