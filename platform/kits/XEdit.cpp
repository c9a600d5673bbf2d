// In-place edit of a list cell.
#include "XEdit.h"

// Ends the editing of a cell: Enter, Escape and a lost focus lead to Finish, which posts the
// outcome to the parent so that the edit is not destroyed inside its own handler.
const UINT WM_XEDIT_DONE = ::RegisterWindowMessageW(u"ZLKits.XEdit.Done");

IMPLEMENT_DYNAMIC(CXEdit, CEdit)

BEGIN_MESSAGE_MAP(CXEdit, CEdit)
  ON_CONTROL_REFLECT(EN_KILLFOCUS, OnKillFocusReflect)
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CXEdit::Finish(BOOL take) {
  // The first outcome stands: after Escape has stored 0, a later focus loss cannot turn it into a
  // take.
  if (m_result >= 0) return;
  m_result = take ? 1 : 0;
  if (CWnd* list = GetParent()) list->PostMessage(WM_XEDIT_DONE, take ? 1 : 0, reinterpret_cast<LPARAM>(m_hWnd));
}

BOOL CXEdit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    Finish(pMsg->wParam == VK_RETURN);
    return TRUE;
  }
  return CEdit::PreTranslateMessage(pMsg);
}

void CXEdit::OnKillFocusReflect() { Finish(TRUE); }

void CXEdit::OnKillFocus(CWnd* newWnd) {
  CEdit::OnKillFocus(newWnd);
  Finish(TRUE);
}
