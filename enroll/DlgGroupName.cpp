#include "DlgGroupName.h"

#include "LanguageFrame.h"

IMPLEMENT_DYNAMIC(CDlgGroupName, CDialog)

BEGIN_MESSAGE_MAP(CDlgGroupName, CDialog)
  ON_BN_CLICKED(IDOK, OnBnClickedOk)
END_MESSAGE_MAP()

void CDlgGroupName::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_GN_NAME, m_strName);
  DDX_Text(pDX, IDC_GN_INTERVAL, m_nInterval);
}

BOOL CDlgGroupName::OnInitDialog() {
  CDialog::OnInitDialog();
  InitTexts();
  return TRUE;
}

void CDlgGroupName::InitTexts() {
  if (g_pLangFont) SetFont(g_pLangFont);
  SetItemLangTextByKey(this, IDC_GN_NAME_LABEL, u"GroupName");
  SetItemLangTextByKey(this, IDC_GN_INTERVAL_LABEL, u"Interval");
  SetItemLangTextByKey(this, IDC_GN_SEC, u"SEC");
  SetItemLangTextByKey(this, IDOK, u"OK");
  SetItemLangTextByKey(this, IDCANCEL, u"Cancel");
  SetWindowText(GetLangText(u"GroupSetup", u"Group Setup"));
}

void CDlgGroupName::OnBnClickedOk() {
  if (!UpdateData(TRUE)) return;
  const CString strTitle = GetLangText(u"Orvanel", u"Orvanel");
  if (m_strName.IsEmpty()) {
    MessageBox(GetLangText(u"GroupEmpty", u"Group Name is Empty!"), strTitle, MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* p = GetDlgItem(IDC_GN_NAME)) p->SetFocus();
    return;
  }
  if (static_cast<unsigned>(m_nInterval) > 7200u) {
    CString strText;
    strText.Format(GetLangText(u"INT_RANGE", u"Please enter an integer between %d and %d."), 0, 7200);
    MessageBox(strText, strTitle, MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* p = GetDlgItem(IDC_GN_INTERVAL)) p->SetFocus();
    return;
  }
  CDialog::OnOK();
}
