#include "DlgLoading.h"

IMPLEMENT_DYNAMIC(CDlgLoading, CDialog)

int CDlgLoading::s_nAnimation = 0;

BEGIN_MESSAGE_MAP(CDlgLoading, CDialog)
  {WM_DESTROY, 0, 0, 0, AfxSig_vv, ZL_PMSG(void (CWnd::*)(), &ThisClass::CDialogDestroyHandler)},
END_MESSAGE_MAP()

CDlgLoading::CDlgLoading(UINT nIDTemplate) : CDialog(nIDTemplate, nullptr) {}

CDlgLoading::~CDlgLoading() = default;

void CDlgLoading::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LOADING_TEXT, m_strShown);
}

BOOL CDlgLoading::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

void CDlgLoading::CDialogDestroyHandler() { CDialog::OnDestroy(); }

void CDlgLoading::SetMessage(CString strMessage) { m_strMessage = strMessage; }

void CDlgLoading::StepAnimation() {
  const int n = s_nAnimation;
  CString text;
  for (int i = 0; i < n; ++i) text += u"  ";
  text += m_strMessage;
  for (int i = 0; i < n; ++i) text += u" .";
  m_strShown = text;
  s_nAnimation = n + 1 > 5 ? 0 : n + 1;
  if (GetSafeHwnd()) UpdateData(FALSE);
}

BOOL CDlgLoading::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) &&
      m_nCancelOption == 1) {
    if (m_pfnCancel) m_pfnCancel();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(pMsg);
}

