#pragma once
// The search result window: the devices a network search found, grouped by device
// type, each with a check box; OK marks the ticked ones as chosen (placed flag 1).
#include "DeviceInfo.h"
#include "XListCtrl.h"
#include "afxtempl.h"
#include "afxwin.h"

#define IDD_DLG_SEARCHRESULT 4093
#define IDD_DLG_SEARCHRESULT_RTL 4105
#define IDC_SEARCHRESULT_LIST 4029

class CDlgSearchResult : public CDialog {
  DECLARE_DYNAMIC(CDlgSearchResult)
 public:
  CDlgSearchResult(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CDlgSearchResult() override;

  BOOL OnInitDialog() override;

  // The model label of a device type's group in the list, empty for types not listed.
  static CString GroupLabel(int nDeviceType);

  int m_bOKPressed = 0;
  CList<CDeviceInfo_Search*, CDeviceInfo_Search*>* m_pFoundDevices = nullptr;
  CXListCtrl m_List;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnDestroy();
  afx_msg void OnBnClickedOk();
  DECLARE_MESSAGE_MAP()
};
