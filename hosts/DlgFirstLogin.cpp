#include "DlgFirstLogin.h"

#include "LanguageFrame.h"

IMPLEMENT_DYNAMIC(CDlgFirstLogin, CDialog)

BEGIN_MESSAGE_MAP(CDlgFirstLogin, CDialog)
END_MESSAGE_MAP()

CDlgFirstLogin::CDlgFirstLogin(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CDlgFirstLogin::~CDlgFirstLogin() {
  m_strPassword.Empty();
  m_strConfirm.Empty();
}

void CDlgFirstLogin::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LOGIN_ID, m_strID);
  DDX_Text(pDX, IDC_LOGIN_PW, m_strPassword);
  DDX_Text(pDX, IDC_LOGIN_CONFIRM, m_strConfirm);
  DDX_Text(pDX, IDC_LOGIN_HINT, m_strHint);
}

BOOL CDlgFirstLogin::OnInitDialog() {
  if (g_pLangFont) SetFont(g_pLangFont);
  CDialog::OnInitDialog();
  SetItemLangTextByKey(this, IDC_LOGIN_TIP, m_nMode == 0 ? u"FirstLoginTip" : u"NewIDPW");
  SetItemLangTextByKey(this, IDC_LOGIN_ID_LABEL, u"ID");
  SetItemLangTextByKey(this, IDC_LOGIN_PW_LABEL, u"Password");
  SetItemLangTextByKey(this, IDC_LOGIN_CONFIRM_LABEL, u"PW_CONFIRM");
  SetItemLangTextByKey(this, IDC_LOGIN_HINT_LABEL, u"Hint");
  SetItemLangTextByKey(this, IDOK, u"OK");
  SetItemLangTextByKey(this, IDCANCEL, u"Cancel");
  SetWindowText(m_nMode == 0 ? GetLangText(u"FirstLoginTitle", u"First Execution of Orvanel")
                             : GetLangText(u"ChangeIDPW", u"Change username and password"));
  return TRUE;
}

void CDlgFirstLogin::OnOK() {
  if (!UpdateData(TRUE)) return;
  const CString title = GetLangText(u"Orvanel", u"Orvanel");
  if (m_strID.IsEmpty() || m_strPassword.IsEmpty()) {
    MessageBox(GetLangText(u"NoIDPW", u"Please enter ID and password!"), title, MB_OK);
    if (CWnd* w = GetDlgItem(m_strID.IsEmpty() ? IDC_LOGIN_ID : IDC_LOGIN_PW)) w->SetFocus();
    return;
  }
  if (m_strPassword != m_strConfirm) {
    MessageBox(GetLangText(u"IDS_PASS_NEW_PW",
                           u"The sections of password and confirmation are not the same!Please recheck again."),
               title, MB_OK);
    if (CWnd* w = GetDlgItem(IDC_LOGIN_PW)) w->SetFocus();
    return;
  }
  EndDialog(IDOK);
}
