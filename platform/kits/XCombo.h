#pragma once
// In-place combo of a list cell. It tells its list when the choice is made (Enter, a
// chosen item, focus lost) or abandoned (Escape) with the registered message
// WM_XCOMBO_DONE (wParam 1 = take the selection, 0 = abandon); the list removes it.
#include "AdvComboBox.h"

extern const UINT WM_XCOMBO_DONE;

class CXCombo : public CAdvComboBox {
  DECLARE_DYNAMIC(CXCombo)
 public:
  CXCombo() = default;
  ~CXCombo() override = default;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Tells the list once: later calls do nothing.
  void Finish(BOOL take);
  // -1 while open, else what Finish was told (1 take, 0 abandon).
  int Result() const { return m_result; }

 protected:
  afx_msg void OnSelEndOk();
  afx_msg void OnKillFocusReflect();
  afx_msg void OnKillFocus(CWnd* newWnd);
  DECLARE_MESSAGE_MAP()

 private:
  int m_result = -1;
};
