#include "DlgProgress.h"

#include "DialogLook.h"   // DisplayScale, MatchDialogBackground
#include "DlgCamSearch.h"
#include "FileHelpers.h"  // ReadHostStyleFlag
#include "LanguageFrame.h"
#include "gdiplus.h"

IMPLEMENT_DYNAMIC(CDlgProgress, CDialog)

DWORD (*CDlgProgress::s_pfnTick)() = &::GetTickCount;

BEGIN_MESSAGE_MAP(CDlgProgress, CDialog)
  ON_BN_CLICKED(IDOK, OnBnClickedEndSearch)
  ON_WM_DESTROY()
  ON_WM_TIMER()
END_MESSAGE_MAP()

CDlgProgress::CDlgProgress(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CDlgProgress::~CDlgProgress() = default;

void CDlgProgress::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnEndSearch);
  DDX_Text(pDX, IDC_PROGRESS_TEXT, m_strShown);
}

// The device-list window's rule: Enter and Escape do nothing here.
BOOL CDlgProgress::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

namespace {

// A child's rectangle in client pixels, as a left-to-right layout would have it.
CRect LogicalRect(CWnd* pDlg, CWnd* pChild, int nClientWidth) {
  CRect rc;
  pChild->GetWindowRect(&rc);
  pDlg->ScreenToClient(&rc);
  if (g_bRtlLayout && rc.left > rc.right) std::swap(rc.left, rc.right);
  if (g_bRtlLayout) rc = CRect(nClientWidth - rc.right, rc.top, nClientWidth - rc.left, rc.bottom);
  return rc;
}

}  // namespace

BOOL CDlgProgress::OnInitDialog() {
  CDialog::OnInitDialog();
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);

  CRect client;
  GetClientRect(&client);
  CWnd* pText = GetDlgItem(IDC_PROGRESS_TEXT);
  if (pText && m_btnEndSearch.GetSafeHwnd()) {
    const CRect text = LogicalRect(this, pText, client.Width());
    const CRect button = LogicalRect(this, &m_btnEndSearch, client.Width());
    m_rcBar.left = text.left;
    m_rcBar.top = (button.top + button.bottom - 10) / 2;
    m_rcBar.bottom = m_rcBar.top + 10;
    m_rcBar.right = button.left - m_rcBar.left;
    if (g_bRtlLayout) m_rcBar = CRect(client.Width() - m_rcBar.right, m_rcBar.top, client.Width() - m_rcBar.left,
                                      m_rcBar.bottom);
  }

  m_strSearching = GetLangText(u"Searching", u"Searching");
  m_strSec = GetLangText(u"SEC", u"Sec");
  m_strShown.Format(u"%s(%d%s)", static_cast<LPCWSTR>(m_strSearching), m_nTotalTime / 1000,
                    static_cast<LPCWSTR>(m_strSec));

  const bool one = DisplayScale(this) == 1;
  if (ReadHostStyleFlag() == 1)
    m_btnEndSearch.SetIcon(one ? 4159 : 4207, one ? 4158 : 4206);
  else
    m_btnEndSearch.SetIcon(one ? 4078 : 4131, one ? 4077 : 4132);
  MatchDialogBackground(this, m_btnEndSearch);
  m_btnEndSearch.SetWindowText(u"");
  m_btnEndSearch.SetTooltipText(GetLangText(u"End_Search", u"End Search"));

  UpdateData(FALSE);
  m_dwStartTick = m_pfnTick();
  m_nTimer = SetTimer(1, 50, nullptr);
  return TRUE;
}

void CDlgProgress::DrawBar(DWORD dwElapsed) {
  if (m_rcBar.Width() <= 0) return;
  Gdiplus::Graphics g(m_hWnd);
  const Gdiplus::Pen pen(Gdiplus::Color(0x96, 0, 0, 0), 1.0f);
  g.DrawRectangle(&pen, m_rcBar.left, m_rcBar.top, m_rcBar.Width(), m_rcBar.Height());
  const double part = m_nTotalTime > 0 ? static_cast<double>(dwElapsed) / m_nTotalTime : 1.0;
  const int filled = static_cast<int>(m_rcBar.Width() * (part > 1.0 ? 1.0 : part));
  if (filled <= 0) return;
  const Gdiplus::SolidBrush brush(Gdiplus::Color(0xC8, 0, 0, 0));
  const int x = g_bRtlLayout ? m_rcBar.right - filled : m_rcBar.left;
  g.FillRectangle(&brush, x, m_rcBar.top, filled, m_rcBar.Height());
}

void CDlgProgress::OnTimer(UINT_PTR nIDEvent) {
  const DWORD elapsed = m_pfnTick() - m_dwStartTick;
  if (static_cast<long long>(elapsed) > m_nTotalTime) {
    if (m_nTimer) KillTimer(m_nTimer);
    m_nTimer = 0;
    if (m_pOwner && m_pOwner->GetSafeHwnd())
      m_pOwner->PostMessage(WM_DEVICE_LIST_UPDATE, LIST_UPDATE_SEARCH_END, 0);
  } else {
    const long long left = m_nTotalTime - static_cast<long long>(elapsed);
    m_strShown.Format(u"%s(%d%s)", static_cast<LPCWSTR>(m_strSearching), static_cast<int>((left + 999) / 1000),
                      static_cast<LPCWSTR>(m_strSec));
    DrawBar(elapsed);
    SetDlgItemText(IDC_PROGRESS_TEXT, m_strShown);
  }
  CDialog::OnTimer(nIDEvent);
}

// The next tick ends the search.
void CDlgProgress::OnBnClickedEndSearch() {
  m_nTotalTime = 0;
  CDialog::OnOK();
}

void CDlgProgress::OnDestroy() {
  CDialog::OnDestroy();
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  if (m_gdiplusToken) Gdiplus::GdiplusShutdown(m_gdiplusToken);
  m_gdiplusToken = 0;
}
