#include "DlgLogin.h"

#include "DlgFirstLogin.h"  // the shared control ids
#include "LanguageFrame.h"

IMPLEMENT_DYNAMIC(CDlgLogin, CDialog)

BEGIN_MESSAGE_MAP(CDlgLogin, CDialog)
  ON_BN_CLICKED(IDC_LOGIN_FORGOT, OnForgotPassword)
END_MESSAGE_MAP()

CDlgLogin::CDlgLogin(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CDlgLogin::~CDlgLogin() { m_strPassword.Empty(); }

void CDlgLogin::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LOGIN_ID, m_strID);
  DDX_Text(pDX, IDC_LOGIN_PW, m_strPassword);
}

BOOL CDlgLogin::OnInitDialog() {
  if (g_pLangFont) SetFont(g_pLangFont);
  CDialog::OnInitDialog();
  SetItemLangTextByKey(this, IDC_LOGIN_ID_LABEL, u"ID");
  SetItemLangTextByKey(this, IDC_LOGIN_PW_LABEL, u"Password");
  SetItemLangTextByKey(this, IDC_LOGIN_FORGOT, u"ForgotPassword");
  SetItemLangTextByKey(this, IDOK, u"OK");
  SetItemLangTextByKey(this, IDCANCEL, u"Cancel");
  if (m_nMode == 1) {
    if (CWnd* w = GetDlgItem(IDC_LOGIN_FORGOT)) w->ShowWindow(SW_HIDE);
  }
  SetWindowText(m_nMode == 0 ? GetLangText(u"Login", u"Login")
                             : GetLangText(u"IDPW_CONFIRM", u"ID and password confirmation"));
  return TRUE;
}

void CDlgLogin::OnForgotPassword() { MessageBox(m_strHint, GetLangText(u"Hint2", u"Hint"), MB_OK); }
