#pragma once
// The connection data of one host: address, ID, password, port, name, note and
// (in some host modes) the host type.
#include <vector>

#include "DeviceRecords.h"
#include "afxcmn.h"
#include "afxwin.h"

#define IDD_DLG_CONNECTINFO 4082
#define IDD_DLG_CONNECTINFO_RTL 4098
#define IDC_CONNECT_PORT 1001
#define IDC_CONNECT_ID 1002
#define IDC_CONNECT_PASSWORD 1003
#define IDC_CONNECT_NAME 1004
#define IDC_CONNECT_NOTE 1005
#define IDC_CONNECT_IP 4068
#define IDC_CONNECT_TYPE 4071
#define IDC_CONNECT_IP_LABEL 4043
#define IDC_CONNECT_PORT_LABEL 4044
#define IDC_CONNECT_ID_LABEL 4045
#define IDC_CONNECT_PASSWORD_LABEL 4046
#define IDC_CONNECT_NAME_LABEL 4047
#define IDC_CONNECT_NOTE_LABEL 4048
#define IDC_CONNECT_TYPE_LABEL 4049

class CDlgConnectInfo : public CDialog {
  DECLARE_DYNAMIC(CDlgConnectInfo)
 public:
  // The parent is not used: the framework picks the owner when the window runs.
  explicit CDlgConnectInfo(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CDlgConnectInfo() override;

  // Called before DoModal. ID and password come from the connection's ANSI texts.
  void SetConnectInfo(const strDeviceConn& conn, CString strName, CString strNote, int nHostMode);

  // The host-type box by host mode: label and device type of each position; an empty
  // list when the mode hides the box.
  struct HostType {
    const char16_t* label;
    int type;
  };
  static std::vector<HostType> HostTypes(int nHostMode);
  // The device type a new entry of the host mode starts with.
  static int DefaultDeviceType(int nHostMode);

  strDeviceConn m_Conn;      // what the caller reads after IDOK
  int m_nHostMode = 0;
  int m_nInitialType = 0;    // chooses the starting position of the host-type box
  BOOL m_bEditing = FALSE;   // an existing entry: its host type cannot change
  CString m_strID;
  CString m_strPassword;
  int m_nPort = 80;
  CIPAddressCtrl m_IPCtrl;
  CString m_strName;
  CString m_strNote;
  CComboBox m_cbType;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnBnClickedOk();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  BOOL Refuse(int nID, const CString& strText);
};
