#pragma once
// In-place edit of a list cell. Enter or losing the focus takes the text, Escape
// abandons it; the list is told with the registered message WM_XEDIT_DONE (wParam 1 =
// take, 0 = abandon) and removes the edit.
#include "afxwin.h"

extern const UINT WM_XEDIT_DONE;

class CXEdit : public CEdit {
  DECLARE_DYNAMIC(CXEdit)
 public:
  CXEdit() = default;
  ~CXEdit() override = default;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void Finish(BOOL take);
  // -1 while open, else what Finish was told (1 take, 0 abandon).
  int Result() const { return m_result; }

 protected:
  afx_msg void OnKillFocusReflect();
  afx_msg void OnKillFocus(CWnd* newWnd);
  DECLARE_MESSAGE_MAP()

 private:
  int m_result = -1;
};
