#include "DlgCamSearchSetup.h"

#include "LanguageFrame.h"

IMPLEMENT_DYNAMIC(CDlgCamSearchSetup, CDialog)

BEGIN_MESSAGE_MAP(CDlgCamSearchSetup, CDialog)
  {WM_DESTROY, 0, 0, 0, AfxSig_vv, ZL_PMSG(void (CWnd::*)(), &ThisClass::CDialogDestroyHandler)},
  ON_BN_CLICKED(IDOK, OnBnClickedOk)
END_MESSAGE_MAP()

CDlgCamSearchSetup::CDlgCamSearchSetup(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CDlgCamSearchSetup::~CDlgCamSearchSetup() = default;

void CDlgCamSearchSetup::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SEARCHSETUP_ID, m_strID);
  DDX_Text(pDX, IDC_SEARCHSETUP_PASSWORD, m_strPassword);
  DDX_Control(pDX, IDC_SEARCHSETUP_ADAPTER, m_cbAdapter);
  DDX_Text(pDX, IDC_SEARCHSETUP_PORT, m_nPort);
  DDX_Text(pDX, IDC_SEARCHSETUP_TIME, m_nSearchTime);
}

void CDlgCamSearchSetup::CDialogDestroyHandler() { CDialog::OnDestroy(); }

BOOL CDlgCamSearchSetup::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_pSetting) {
    for (INT_PTR i = 0; i < m_pSetting->arrAdapterText.GetSize(); ++i) m_cbAdapter.AddString(m_pSetting->arrAdapterText[i]);
    AdjustComboDroppedWidth(&m_cbAdapter);
    // The adapter chosen before stays chosen.
    const int count = m_cbAdapter.GetCount();
    if (count > 0) m_cbAdapter.SetCurSel(m_pSetting->nAdapter >= 0 && m_pSetting->nAdapter < count ? m_pSetting->nAdapter : 0);
    m_nPort = m_pSetting->nPort;
    m_nSearchTime = m_pSetting->nSearchTime;
    m_strID = m_pSetting->strID;
    m_strPassword = m_pSetting->strPassword;
  }
  InitTexts();
  UpdateData(FALSE);
  return TRUE;
}

void CDlgCamSearchSetup::InitTexts() {
  if (g_pLangFont) SetFont(g_pLangFont);
  const struct {
    int id;
    const char16_t* key;
  } texts[] = {{4063, u"NetworkSetting"}, {4065, u"NetworkAdapter"}, {4044, u"Port"},
               {4067, u"SearchTime"},     {4064, u"AutoConnect"},    {4045, u"ID"},
               {4046, u"Password"},       {IDOK, u"OK"},             {IDCANCEL, u"Cancel"}};
  for (const auto& t : texts) SetItemLangTextByKey(this, t.id, t.key);
  SetWindowText(GetLangText(u"Configure", u"Configure"));
}

void CDlgCamSearchSetup::OnBnClickedOk() {
  if (!UpdateData(TRUE)) return;
  const CString format = GetLangText(u"INT_RANGE", u"Please enter an integer between %d and %d.");
  auto refuse = [&](int lo, int hi, int id) {
    CString text;
    text.Format(format, lo, hi);
    MessageBox(text, GetLangText(u"Orvanel", u"Orvanel"), MB_OK);
    if (CWnd* field = GetDlgItem(id)) field->SetFocus();
  };
  if (m_nPort < 1 || m_nPort > 65535) {
    refuse(1, 65535, IDC_SEARCHSETUP_PORT);
    return;
  }
  if (m_nSearchTime < 5 || m_nSearchTime > 60) {
    refuse(5, 60, IDC_SEARCHSETUP_TIME);
    return;
  }
  if (m_pSetting) {
    const int sel = m_cbAdapter.GetCurSel();
    m_pSetting->nAdapter = sel;
    if (sel >= 0 && sel < m_pSetting->arrAdapterAddress.GetSize()) m_pSetting->strAdapterAddress = m_pSetting->arrAdapterAddress[sel];
    m_pSetting->nPort = m_nPort;
    m_pSetting->nSearchTime = m_nSearchTime;
    m_pSetting->strID = m_strID;
    m_pSetting->strPassword = m_strPassword;
  }
  EndDialog(IDOK);
}
