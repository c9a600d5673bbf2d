#pragma once
// The network search settings: the adapter to search from, the port, the search time
// and the ID and password given to every device found.
#include "HostFileRecords.h"  // strSearchSetting
#include "afxwin.h"

#define IDD_DLG_CAMSEARCHSETUP 4056
#define IDD_DLG_CAMSEARCHSETUP_RTL 4097
#define IDC_SEARCHSETUP_ADAPTER 4062
#define IDC_SEARCHSETUP_PORT 1001
#define IDC_SEARCHSETUP_TIME 4020
#define IDC_SEARCHSETUP_ID 1002
#define IDC_SEARCHSETUP_PASSWORD 1003

class CDlgCamSearchSetup : public CDialog {
  DECLARE_DYNAMIC(CDlgCamSearchSetup)
 public:
  CDlgCamSearchSetup(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CDlgCamSearchSetup() override;

  BOOL OnInitDialog() override;

  strSearchSetting* m_pSetting = nullptr;
  CString m_strID;
  CString m_strPassword;
  CComboBox m_cbAdapter;
  int m_nPort = 0;
  int m_nSearchTime = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void InitTexts();
  afx_msg void CDialogDestroyHandler();
  afx_msg void OnBnClickedOk();
  DECLARE_MESSAGE_MAP()
};
