#pragma once
// A report-view list control that draws chosen cells with a background colour of
// their own; the colours stay with their rows through inserts and deletions.
#include "afxtempl.h"
#include "afxwin.h"

struct strCellColor {
  COLORREF crColor;
  int nRow;
  int nColumn;
};

class CColorListCtrl : public CListCtrl {
  DECLARE_DYNCREATE(CColorListCtrl)
 public:
  CColorListCtrl();
  ~CColorListCtrl() override;

  // The cell colours, in the order they were added (the owner appends to it).
  CArray<strCellColor, const strCellColor&> m_arrCellColors;

 protected:
  void PreSubclassWindow() override;
  afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDeleteAllItems(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnInsertItem(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};
