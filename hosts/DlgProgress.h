#pragma once
// The search progress window: a caption-less pop-up that counts the search time down
// with a drawn bar, and an End Search button. When the time is over it posts
// WM_USER+106 wParam 1 to its owner.
#include "ButtonST.h"
#include "afxwin.h"

#define IDD_DLG_PROGRESS 4076
#define IDD_DLG_PROGRESS_RTL 4109
#define IDC_PROGRESS_TEXT 4016

class CDlgCamSearch;

class CDlgProgress : public CDialog {
  DECLARE_DYNAMIC(CDlgProgress)
 public:
  CDlgProgress(UINT nIDTemplate, CWnd* pParent);
  ~CDlgProgress() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;

  CDlgCamSearch* m_pOwner = nullptr;
  int m_nTotalTime = 0;            // ms
  DWORD m_dwStartTick = 0;
  UINT_PTR m_nTimer = 0;
  CString m_strSearching, m_strSec;
  CRect m_rcBar;                   // client pixels
  ULONG_PTR m_gdiplusToken = 0;
  CButtonST m_btnEndSearch;
  CString m_strShown;
  // The tick source; new windows take s_pfnTick (GetTickCount), tests give their own clock.
  static DWORD (*s_pfnTick)();
  DWORD (*m_pfnTick)() = s_pfnTick;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawBar(DWORD dwElapsed);
  afx_msg void OnBnClickedEndSearch();
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()
};
