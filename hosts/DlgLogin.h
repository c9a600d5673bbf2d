#pragma once
// Entering the login (mode 0), or confirming ID and password (mode 1).
#include "afxwin.h"

#define IDD_DLG_LOGIN 4090
#define IDD_DLG_LOGIN_RTL 4108
#define IDC_LOGIN_FORGOT 4027

class CDlgLogin : public CDialog {
  DECLARE_DYNAMIC(CDlgLogin)
 public:
  explicit CDlgLogin(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CDlgLogin() override;
  BOOL OnInitDialog() override;

  CString m_strHint;   // set by the caller
  int m_nMode = 0;     // 0 login, 1 confirmation
  CString m_strID;
  CString m_strPassword;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnForgotPassword();
  DECLARE_MESSAGE_MAP()
};
