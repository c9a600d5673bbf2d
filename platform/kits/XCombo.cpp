// In-place combo of a list cell.
#include "XCombo.h"

const UINT WM_XCOMBO_DONE = ::RegisterWindowMessageW(u"ZLKits.XCombo.Done");

IMPLEMENT_DYNAMIC(CXCombo, CAdvComboBox)

BEGIN_MESSAGE_MAP(CXCombo, CAdvComboBox)
  ON_CONTROL_REFLECT(CBN_SELENDOK, OnSelEndOk)
  ON_CONTROL_REFLECT(CBN_KILLFOCUS, OnKillFocusReflect)
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CXCombo::Finish(BOOL take) {
  if (m_result >= 0) return;
  m_result = take ? 1 : 0;
  // Posted: the list destroys the combo, which must not happen inside its own notification.
  if (CWnd* list = GetParent()) list->PostMessage(WM_XCOMBO_DONE, take ? 1 : 0, reinterpret_cast<LPARAM>(m_hWnd));
}

BOOL CXCombo::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    Finish(pMsg->wParam == VK_RETURN);
    return TRUE;
  }
  return CAdvComboBox::PreTranslateMessage(pMsg);
}

void CXCombo::OnSelEndOk() { Finish(TRUE); }

// Losing the focus takes the choice, except to the combo's own drop list.
void CXCombo::OnKillFocusReflect() {
  if (!GetDroppedState()) Finish(TRUE);
}

void CXCombo::OnKillFocus(CWnd* newWnd) {
  CAdvComboBox::OnKillFocus(newWnd);
  if (!GetDroppedState()) Finish(TRUE);
}
