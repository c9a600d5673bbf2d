#pragma once
// The loading indicator: a small modeless window without a caption with one line of
// text and an animated row of dots. Enter and Escape may call a cancel callback.
#include "afxwin.h"

#define IDD_DLG_LOADING 4003
#define IDD_DLG_LOADING_RTL 4112
#define IDC_LOADING_TEXT 4016

class CDlgLoading : public CDialog {
  DECLARE_DYNAMIC(CDlgLoading)
 public:
  explicit CDlgLoading(UINT nIDTemplate);
  ~CDlgLoading() override;

  // Shown at the next animation step.
  void SetMessage(CString strMessage);
  // The next step: counter n gives n double blanks, the message, n " ." (0..5 dots).
  void StepAnimation();
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;

  CString m_strMessage;
  int m_nCancelOption = 0;              // 1: Enter and Escape cancel
  void (*m_pfnCancel)() = nullptr;      // called on Enter or Escape with the option set
  CString m_strShown;                   // the text of static 4016

  // The animation counter shared by every loading window.
  static int s_nAnimation;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void CDialogDestroyHandler();
  DECLARE_MESSAGE_MAP()
};
