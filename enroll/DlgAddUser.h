#pragma once
// CDlgAddUser: asks for the name of a new person, lets the consent form record the
// person's consent and returns the person with a new UUID.
#include <functional>

#include "FaceRecords.h"
#include "afxwin.h"

#define IDD_ADD_USER 4004
#define IDD_ADD_USER_RTL 4095
#define IDC_AU_NAME 4003
#define IDC_AU_NAME_LABEL 4006

class CDlgAddUser : public CDialog {
  DECLARE_DYNAMIC(CDlgAddUser)
 public:
  explicit CDlgAddUser(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CDlgAddUser() override;

  CString m_strName;
  int m_nDeviceType = 0;
  // 1 when no one of the list the window adds to has the name.
  std::function<int(CString)> m_pfnNameCheck;
  strFaceUser m_User;

  BOOL OnInitDialog() override;
  void InitTexts();
  // The product label of the consent form from the host executable's base name.
  static CString ProductLabel(const CString& strBaseName);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnBnClickedOk();
  afx_msg void OnBnClickedCancel() { CDialog::OnCancel(); }
  DECLARE_MESSAGE_MAP()
};
