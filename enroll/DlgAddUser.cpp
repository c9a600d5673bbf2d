/*
 * Takes a new person's name through a chain of checks and hands the person back in m_User.
 * OnBnClickedOk does the work: empty name, length, duplicate, consent, then the UUID, and a
 * failing step returns with the dialog still open. m_User is filled only after the last check,
 * just before the dialog closes.
 */
#include "DlgAddUser.h"

#if __has_include("GDPRForm.h")
#include "GDPRForm.h"
#define ZL_HAVE_CONSENT_FORM 1
#endif
#include "LanguageFrame.h"
#include "PersonLimits.h"

IMPLEMENT_DYNAMIC(CDlgAddUser, CDialog)

BEGIN_MESSAGE_MAP(CDlgAddUser, CDialog)
  ON_BN_CLICKED(IDOK, OnBnClickedOk)
  ON_BN_CLICKED(IDCANCEL, OnBnClickedCancel)
END_MESSAGE_MAP()

CDlgAddUser::CDlgAddUser(UINT nIDTemplate, CWnd* /*pParent*/) : CDialog(nIDTemplate, nullptr) {}
CDlgAddUser::~CDlgAddUser() = default;

void CDlgAddUser::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_AU_NAME, m_strName);
}

BOOL CDlgAddUser::OnInitDialog() {
  CDialog::OnInitDialog();
  InitTexts();
  return TRUE;
}

void CDlgAddUser::InitTexts() {
  if (g_pLangFont) SetFont(g_pLangFont);
  SetItemLangTextByKey(this, IDC_AU_NAME_LABEL, u"Name2");
  SetItemLangTextByKey(this, IDOK, u"OK");
  SetItemLangTextByKey(this, IDCANCEL, u"Cancel");
  SetWindowText(GetLangText(u"AddUser", u"Add User"));
}

CString CDlgAddUser::ProductLabel(const CString& strBaseName) {
  if (strBaseName == u"DudIvedar") return u"ZL-Harbor";
  return strBaseName;
}

void CDlgAddUser::OnBnClickedOk() {
  UpdateData(TRUE);
  const CString strTitle = GetLangText(u"Orvanel", u"Orvanel");
  CWnd* pName = GetDlgItem(IDC_AU_NAME);
  if (m_strName == u"") {
    MessageBox(GetLangText(u"TIP_1", u"User name can not be empty"), strTitle, MB_OK);
    if (pName) pName->SetFocus();
    return;
  }
  // The limit counts UTF-8 bytes, not characters, and depends on the device type: "é" uses two of
  // them.
  if (Utf8ByteLength(m_strName) > PersonNameByteLimit(m_nDeviceType)) {
    MessageBox(GetLangText(u"TIP_7", u"Over field length limit"), strTitle, MB_OK);
    if (pName) pName->SetFocus();
    return;
  }
  // A duplicate name is only a warning: Yes goes back to the field, No carries on with the same
  // name. Without a callback the check is skipped.
  if (m_pfnNameCheck && !m_pfnNameCheck(m_strName)) {
    if (MessageBox(GetLangText(u"TIP_2", u"User name already existed. Do you want to change?"), strTitle,
                   MB_YESNO) == IDYES) {
      if (pName) pName->SetFocus();
      return;
    }
  }
#ifdef ZL_HAVE_CONSENT_FORM
  const int nConsent = GDPR_DoModal(m_hWnd);
#else
  const int nConsent = 0;
#endif
  // A result of 2 stops here with nothing stored, 1 fills the form below, and any other value goes
  // on without it.
  if (nConsent == 2) return;
#ifdef ZL_HAVE_CONSENT_FORM
  if (nConsent == 1) {
    WCHAR szExe[520] = {};
    ::GetModuleFileNameW(nullptr, szExe, 520);
    CString strBase(szExe);
    int nSlash = strBase.ReverseFind(u'/');
    if (nSlash < 0) nSlash = strBase.ReverseFind(u'\\');
    // With no separator nSlash is -1 and Mid(0) keeps the whole string. Only the last extension is
    // cut: "C:\App\Tool.v2.exe" gives "Tool.v2".
    strBase = strBase.Mid(nSlash + 1);
    const int nDot = strBase.ReverseFind(u'.');
    if (nDot >= 0) strBase = strBase.Left(nDot);
    const CString strProduct = ProductLabel(strBase);
    // The product label and, in the field after the purpose, the person's name.
    strGDPRForm form = {};
    // The form only borrows these buffers, so strProduct and m_strName must stay unchanged until
    // GDPR_FillForm returns.
    form.pLabel = strProduct.GetString();
    form.pOperator = m_strName.GetString();
    GDPR_FillForm(&form);
  }
#endif
  const CString strUuid = NewPersonUuid();
  if (strUuid.IsEmpty()) {
    // Without an id the person could not be told apart on the device.
    MessageBox(GetLangText(u"NoPersonId", u"No id could be made for the new person."), strTitle, MB_OK);
    return;
  }
  m_User.strUUID = strUuid;
  m_User.strName = m_strName;
  CDialog::OnOK();
}
