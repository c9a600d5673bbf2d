#include "DlgConnectInfo.h"

#include <cstdlib>
#include <cstring>

#include "DlgCamSearch.h"  // AnsiToWide
#include "LanguageFrame.h"

IMPLEMENT_DYNAMIC(CDlgConnectInfo, CDialog)

BEGIN_MESSAGE_MAP(CDlgConnectInfo, CDialog)
  ON_BN_CLICKED(IDOK, OnBnClickedOk)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgConnectInfo::CDlgConnectInfo(UINT nIDTemplate, CWnd*) : CDialog(nIDTemplate, nullptr) {}

CDlgConnectInfo::~CDlgConnectInfo() {
  m_strPassword.Empty();
  m_Conn.strPassword.Empty();
}

std::vector<CDlgConnectInfo::HostType> CDlgConnectInfo::HostTypes(int nHostMode) {
  switch (nHostMode) {
    case 0:
      return {{u"ZL-Ardent", 3}, {u"ZL-Bastion", 8}};
    case 3:
    case 5:
      return {{u"ZL-Ardent", 3}, {u"ZL-Bastion", 8}, {u"ZL-Dorado", 7}, {u"ZL-Fennel", 10}};
    case 7:
      return {{u"ZL-Ardent", 3}, {u"ZL-Bastion", 8}, {u"ZL-Kestrel", 1}, {u"ZL-Dorado", 7}, {u"ZL-Fennel", 10}};
    default:
      return {};
  }
}

int CDlgConnectInfo::DefaultDeviceType(int nHostMode) {
  if (nHostMode == 0) return 3;
  if (nHostMode >= 1 && nHostMode <= 5) return nHostMode;
  return 0;
}

void CDlgConnectInfo::SetConnectInfo(const strDeviceConn& conn, CString strName, CString strNote, int nHostMode) {
  m_Conn = conn;
  m_strID = AnsiToWide(conn.strUser.GetString());
  m_strPassword = AnsiToWide(conn.strPassword.GetString());
  m_nPort = conn.nPort;
  m_strName = strName;
  m_strNote = strNote;
  m_nHostMode = nHostMode;
  m_nInitialType = conn.nDeviceType;
}

void CDlgConnectInfo::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CONNECT_ID, m_strID);
  DDX_Text(pDX, IDC_CONNECT_PASSWORD, m_strPassword);
  DDX_Text(pDX, IDC_CONNECT_PORT, m_nPort);
  DDX_Control(pDX, IDC_CONNECT_IP, m_IPCtrl);
  DDX_Text(pDX, IDC_CONNECT_NAME, m_strName);
  DDX_Text(pDX, IDC_CONNECT_NOTE, m_strNote);
  DDX_Control(pDX, IDC_CONNECT_TYPE, m_cbType);
}

BOOL CDlgConnectInfo::OnInitDialog() {
  CDialog::OnInitDialog();

  // "a.b.c.d": each part read as a decimal number; an empty address gives 0.0.0.0.
  BYTE fields[4] = {};
  const char* p = m_Conn.strAddress.GetString();
  for (int i = 0; i < 4 && p && *p; ++i) {
    fields[i] = static_cast<BYTE>(std::atoi(p));
    p = std::strchr(p, '.');
    if (p) ++p;
  }
  m_IPCtrl.SetAddress(fields[0], fields[1], fields[2], fields[3]);

  const std::vector<HostType> types = HostTypes(m_nHostMode);
  m_cbType.ResetContent();
  if (types.empty()) {
    m_cbType.ShowWindow(SW_HIDE);
    if (CWnd* label = GetDlgItem(IDC_CONNECT_TYPE_LABEL)) label->ShowWindow(SW_HIDE);
  } else {
    int sel = 0;
    for (size_t i = 0; i < types.size(); ++i) {
      const int row = m_cbType.InsertString(static_cast<int>(i), types[i].label);
      m_cbType.SetItemData(row, static_cast<DWORD_PTR>(types[i].type));
      if (types[i].type == m_nInitialType) sel = static_cast<int>(i);
    }
    m_cbType.SetCurSel(sel);
    // The device type of an existing entry cannot be changed.
    m_cbType.EnableWindow(!m_bEditing);
  }

  if (g_pLangFont) SetFont(g_pLangFont);
  SetItemLangTextByKey(this, IDC_CONNECT_IP_LABEL, u"IP");
  SetItemLangTextByKey(this, IDC_CONNECT_ID_LABEL, u"ID");
  SetItemLangTextByKey(this, IDC_CONNECT_PASSWORD_LABEL, u"Password");
  SetItemLangTextByKey(this, IDC_CONNECT_PORT_LABEL, u"Port");
  SetItemLangTextByKey(this, IDC_CONNECT_NAME_LABEL, u"Name2");
  SetItemLangTextByKey(this, IDC_CONNECT_NOTE_LABEL, u"Note");
  SetItemLangTextByKey(this, IDC_CONNECT_TYPE_LABEL, u"HostType");
  SetWindowText(GetLangText(u"HostInfo", u"Host Information"));
  m_IPCtrl.SetFocus();
  UpdateData(FALSE);
  return TRUE;
}

BOOL CDlgConnectInfo::Refuse(int nID, const CString& strText) {
  if (CWnd* ctrl = GetDlgItem(nID)) ctrl->SetFocus();
  MessageBox(strText, GetLangText(u"Orvanel", u"Orvanel"), MB_OK);
  return FALSE;
}

void CDlgConnectInfo::OnBnClickedOk() {
  if (!UpdateData(TRUE)) return;
  BYTE ip[4] = {};
  m_IPCtrl.GetAddress(ip[0], ip[1], ip[2], ip[3]);

  const CString blank = GetLangText(u"TIP_6", u"Some fields can not be blank");
  if (ip[0] == 0) {
    Refuse(IDC_CONNECT_IP, blank);
    return;
  }
  if (m_strID.IsEmpty()) {
    Refuse(IDC_CONNECT_ID, blank);
    return;
  }
  if (m_strPassword.IsEmpty()) {
    Refuse(IDC_CONNECT_PASSWORD, blank);
    return;
  }
  if (m_nPort == 0) {
    Refuse(IDC_CONNECT_PORT, blank);
    return;
  }
  if (m_nPort < 1 || m_nPort > 65535) {
    Refuse(IDC_CONNECT_PORT, GetLangText(u"PortRange", u"The port must be a number from 1 to 65535."));
    return;
  }
  if (m_strName.IsEmpty()) {
    Refuse(IDC_CONNECT_NAME, blank);
    return;
  }

  m_Conn.strAddress.Format("%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
  m_Conn.strUser = CStringA(m_strID);
  m_Conn.strPassword = CStringA(m_strPassword);
  m_Conn.nPort = m_nPort;
  const std::vector<HostType> types = HostTypes(m_nHostMode);
  const int sel = m_cbType.GetCurSel();
  if (!types.empty() && sel >= 0 && sel < static_cast<int>(types.size())) {
    m_Conn.nDeviceType = static_cast<int>(m_cbType.GetItemData(sel));
    // Shown again (an address already listed), the box starts at the type chosen.
    m_nInitialType = m_Conn.nDeviceType;
  }
  CDialog::OnOK();
}

void CDlgConnectInfo::OnDestroy() { CDialog::OnDestroy(); }
