/*
 * Shows a tracking tooltip for the drop list item under the mouse, and narrows the list's prefix
 * search to exact matches. PreSubclassWindow creates the tooltip window; from then on OnMouseMove
 * picks the text and calls ShowTipAt or HideTipAndArm. m_nHoverItem and m_bTipShown carry the
 * state from one move to the next, and a timer armed while hiding notices that the pointer or the
 * list has gone.
 */
#include "ComboBoxExtList.h"

#include "ComboBoxExt.h"

namespace {
const UINT_PTR kTipTimer = 1;
const UINT kTipTimerMs = 80;
}  // namespace

BEGIN_MESSAGE_MAP(CComboBoxExtList, CListBox)
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_MESSAGE(LB_FINDSTRING, OnFindString)
END_MESSAGE_MAP()

CComboBoxExtList::CComboBoxExtList()
    : m_bToolTips(1), m_bItemTips(0), m_bTipAtLeft(0), m_pOwner(nullptr), m_nHoverItem(-1), m_bTipShown(0),
      m_hTip(nullptr), m_ti{} {}

CComboBoxExtList::~CComboBoxExtList() {
  if (m_hTip && ::IsWindow(m_hTip)) ::DestroyWindow(m_hTip);
  m_hTip = nullptr;
}

void CComboBoxExtList::PreSubclassWindow() {
  m_hTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                             nullptr, nullptr, nullptr, nullptr);
  m_ti = TOOLINFO{};
  m_ti.cbSize = sizeof m_ti;
  // With TTF_TRACK the tip appears only where and when ShowTipAt puts it; TTF_TRANSPARENT passes
  // mouse messages on to the window below. The tooltip knows its tool by hwnd and uId, so later
  // messages must carry the same pair.
  m_ti.uFlags = TTF_TRACK | TTF_TRANSPARENT;
  m_ti.hwnd = m_hWnd;
  m_ti.uId = 0;
  if (m_hTip) {
    ::SendMessageW(m_hTip, TTM_SETMAXTIPWIDTH, 0, 32767);
    ::SendMessageW(m_hTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&m_ti));
  }
  CListBox::PreSubclassWindow();
}

// The combo's own search while typing: only exact matches.
LRESULT CComboBoxExtList::OnFindString(WPARAM wParam, LPARAM lParam) {
  // A search for "Ann" does not find "Anna", which LB_FINDSTRING would accept as a prefix match.
  return DefWindowProc(LB_FINDSTRINGEXACT, wParam, lParam);
}

void CComboBoxExtList::HideTip() {
  if (m_hTip) ::SendMessageW(m_hTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_ti));
  m_bTipShown = 0;
}

void CComboBoxExtList::HideTipAndArm() {
  HideTip();
  SetTimer(kTipTimer, kTipTimerMs);
}

void CComboBoxExtList::ShowTipAt(const CString& strText, int x, int y) {
  if (!m_hTip) return;
  // The member holds the text while lpszText points into it; the pointer is cleared after the
  // update so that m_ti keeps no stale one.
  m_strTip = strText;
  m_ti.lpszText = const_cast<LPWSTR>(m_strTip.GetString());
  ::SendMessageW(m_hTip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&m_ti));
  m_ti.lpszText = nullptr;
  ::SendMessageW(m_hTip, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
  ::SendMessageW(m_hTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&m_ti));
  m_bTipShown = 1;
}

void CComboBoxExtList::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_pOwner && m_bToolTips) {
    CRect rcClient;
    GetClientRect(&rcClient);
    if (rcClient.PtInRect(point)) {
      BOOL bOutside = TRUE;
      int nItem = static_cast<int>(ItemFromPoint(point, bOutside));
      bool bShown = false;
      if (!bOutside) {
        // Another item clears the flag so that ShowTipAt runs again with the new text; on the same
        // item a visible tip stays untouched.
        if (nItem != m_nHoverItem) {
          m_nHoverItem = nItem;
          m_bTipShown = 0;
        }
        CString strText;
        if (m_bItemTips) m_pOwner->GetItemTip(nItem, strText);
        else GetText(nItem, strText);
        CRect rcItem;
        GetItemRect(nItem, &rcItem);
        ClientToScreen(&rcItem);
        if (m_bItemTips) {
          if (m_pOwner->GetItemTipFlag(nItem) == 1 && !strText.IsEmpty()) {
            if (!m_bTipShown) ShowTipAt(strText, m_bTipAtLeft ? rcItem.left : rcItem.right + 1, rcItem.top);
            bShown = true;
          }
        } else {
          CClientDC dc(this);
          CFont* pOld = dc.SelectObject(GetFont());
          int cx = dc.GetTextExtent(strText).cx;
          dc.SelectObject(pOld);
          // In an item 120 pixels wide, a text of 117 pixels gets no tip and one of 118 does.
          if (cx > rcItem.Width() - 3) {
            if (!m_bTipShown) ShowTipAt(strText, rcItem.left, rcItem.top);
            bShown = true;
          }
        }
      }
      if (!bShown) HideTipAndArm();
    } else {
      HideTipAndArm();
      m_nHoverItem = -1;
    }
  }
  CListBox::OnMouseMove(nFlags, point);
}

void CComboBoxExtList::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kTipTimer) {
    CListBox::OnTimer(nIDEvent);
    return;
  }
  CPoint pt;
  ::GetCursorPos(&pt);
  ScreenToClient(&pt);
  CRect rcClient;
  GetClientRect(&rcClient);
  // The list gets no moves once the pointer is outside, so its position is polled. The timer ends
  // itself here; HideTipAndArm starts it again.
  if (!rcClient.PtInRect(pt) || !IsWindowVisible()) {
    KillTimer(kTipTimer);
    HideTip();
    m_nHoverItem = -1;
  }
}
