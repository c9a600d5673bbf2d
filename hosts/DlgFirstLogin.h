#pragma once
// Creating a login (first use), or a new ID and password.
#include "afxwin.h"

#define IDD_DLG_FIRSTLOGIN 4089
#define IDD_DLG_FIRSTLOGIN_RTL 4102
#define IDC_LOGIN_TIP 4069
#define IDC_LOGIN_ID_LABEL 4045
#define IDC_LOGIN_PW_LABEL 4046
#define IDC_LOGIN_CONFIRM_LABEL 4047
#define IDC_LOGIN_HINT_LABEL 4048
#define IDC_LOGIN_ID 1002
#define IDC_LOGIN_PW 1003
#define IDC_LOGIN_CONFIRM 1004
#define IDC_LOGIN_HINT 1005

class CDlgFirstLogin : public CDialog {
  DECLARE_DYNAMIC(CDlgFirstLogin)
 public:
  explicit CDlgFirstLogin(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CDlgFirstLogin() override;
  BOOL OnInitDialog() override;

  int m_nMode = 0;  // 0 first login, 1 new ID and password
  CString m_strID;
  CString m_strPassword;
  CString m_strConfirm;
  CString m_strHint;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  DECLARE_MESSAGE_MAP()
};
