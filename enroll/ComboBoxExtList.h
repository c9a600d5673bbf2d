#pragma once
// The drop list of a CComboBoxExt: item tooltips, and an exact built-in search.
#include "afxwin.h"

class CComboBoxExt;

class CComboBoxExtList : public CListBox {
 public:
  CComboBoxExtList();
  ~CComboBoxExtList() override;

  int m_bToolTips;      // 1: hovering an item shows a tooltip
  int m_bItemTips;      // 1: the item's tooltip text from the combo; 0: its display text
  int m_bTipAtLeft;     // item tips: at the item's left edge, else right after it
  CComboBoxExt* m_pOwner;
  int m_nHoverItem;
  int m_bTipShown;

  // Hides the item tip (the combo calls it at close-up).
  void HideTip();
  HWND GetTipWindow() const { return m_hTip; }

 protected:
  void PreSubclassWindow() override;
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnFindString(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowTipAt(const CString& strText, int x, int y);
  void HideTipAndArm();

  HWND m_hTip;
  TOOLINFO m_ti;
  CString m_strTip;
};
