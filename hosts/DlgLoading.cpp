#include "DlgLoading.h"

#include "dlgtemplate.h"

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

// The templates (until the resource folder holds them): 259 x 24 units, a pop-up
// with a thin border and no caption, the text centred.
namespace {
const ZLDialogItem kLoadingItems[] = {{u"Static", IDC_LOADING_TEXT, u"", 4, 7, 251, 10, SS_CENTER, 0}};
const ZLDialogTemplate kLoading = {IDD_DLG_LOADING, 259, 24, WS_POPUP | WS_BORDER | DS_SETFONT, 0, u"",
                                   u"MS Shell Dlg", 8, kLoadingItems, 1};
const ZLDialogTemplate kLoadingRtl = {IDD_DLG_LOADING_RTL, 259, 24, WS_POPUP | WS_BORDER | DS_SETFONT,
                                      WS_EX_LAYOUTRTL, u"", u"MS Shell Dlg", 8, kLoadingItems, 1};
ZLRegisterTemplate regLoading(&kLoading);
ZLRegisterTemplate regLoadingRtl(&kLoadingRtl);
}  // namespace
