#pragma once
// CDlgGroupName: edits a group's name and its interval in seconds.
#include "afxwin.h"

#define IDD_GROUP_NAME 4005
#define IDD_GROUP_NAME_RTL 4104
#define IDC_GN_NAME 4003
#define IDC_GN_INTERVAL 4004
#define IDC_GN_NAME_LABEL 4031
#define IDC_GN_INTERVAL_LABEL 4032
#define IDC_GN_SEC 4033

class CDlgGroupName : public CDialog {
  DECLARE_DYNAMIC(CDlgGroupName)
 public:
  explicit CDlgGroupName(UINT nIDTemplate) : CDialog(nIDTemplate, nullptr) {}
  CString m_strName;
  int m_nInterval = 0;

  BOOL OnInitDialog() override;
  void InitTexts();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnBnClickedOk();
  DECLARE_MESSAGE_MAP()
};
