#pragma once
// Report list with per-row and per-cell colours, 3-state check boxes (-1 no box,
// 0 unticked, 1 ticked), per-row enabled state, per-cell tooltips, header check images,
// and combo and edit cells. A click on a check box of an enabled row toggles it and
// sends the registered message WM_XLISTCTRL_CHECKBOX_CLICKED (wParam row, lParam
// column) to the parent. A click on the header of a column with a header box ticks or
// unticks every box of the column.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "XCombo.h"
#include "XEdit.h"
#include "XHeaderCtrl.h"
#include "afxwin.h"

extern const UINT WM_XLISTCTRL_COMBO_SELECTION;   // wParam row, lParam column
extern const UINT WM_XLISTCTRL_EDIT_END;          // wParam row, lParam column
extern const UINT WM_XLISTCTRL_CHECKBOX_CLICKED;  // wParam row, lParam column

struct XLISTCTRLDATA {
  // Row-wide values live in the first cell.
  BOOL bEnabled = TRUE;
  DWORD_PTR dwItemData = 0;
  // Per cell.
  int nCheckedState = -1;
  COLORREF crText = CLR_DEFAULT;        // CLR_DEFAULT: the list's normal colours
  COLORREF crBackground = CLR_DEFAULT;
  BOOL bBold = FALSE;
  BOOL bCombo = FALSE;
  std::vector<CString> comboItems;
  int nComboListHeight = 0;
  int nInitialComboSel = 0;
  BOOL bEdit = FALSE;
  CString strToolTip;
  BOOL bModified = FALSE;
};

class CXListCtrl : public CListCtrl {
  DECLARE_DYNAMIC(CXListCtrl)
 public:
  CXListCtrl();
  ~CXListCtrl() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Rows.
  int InsertItem(int item, LPCTSTR text);
  int InsertItem(int item, LPCTSTR text, COLORREF textColor, COLORREF bkColor);
  int InsertItem(const LVITEM* item);
  int InsertItem(int item, LPCTSTR text, int image);
  int InsertItem(UINT mask, int item, LPCTSTR text, UINT state, UINT stateMask, int image, LPARAM lParam);
  // LVIF_PARAM reads and writes the row's own data.
  BOOL SetItem(const LVITEM* item);
  BOOL GetItem(LVITEM* item) const;
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  int GetColumns() const;
  // The compare function gets the rows' own data (SetItemData), as with a plain list.
  BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);
  int GetCurSel() const;
  BOOL SetCurSel(int item, BOOL ensureVisible = FALSE);

  // Cells.
  BOOL SetItemText(int item, int subItem, LPCTSTR text);
  BOOL SetItemText(int item, int subItem, LPCTSTR text, COLORREF textColor, COLORREF bkColor);
  BOOL SetItemTextColor(int item, int subItem, COLORREF color);
  COLORREF GetItemTextColor(int item, int subItem) const;
  BOOL SetItemBkColor(int item, int subItem, COLORREF color);
  COLORREF GetItemBkColor(int item, int subItem) const;
  BOOL SetBold(int item, int subItem, BOOL bold);
  BOOL GetBold(int item, int subItem) const;
  CString GetItemText(int item, int subItem) const;
  BOOL SetItemToolTipText(int item, int subItem, LPCTSTR text);
  CString GetItemToolTipText(int item, int subItem) const;
  void DeleteAllToolTips();
  void UpdateSubItem(int item, int subItem);

  // The row's own data (the list keeps its cell records behind the items).
  BOOL SetItemData(int item, DWORD_PTR data);
  DWORD_PTR GetItemData(int item) const;

  // Check boxes.
  BOOL SetCheckbox(int item, int subItem, int checkedState);
  int GetCheckbox(int item, int subItem) const;
  int CountCheckedItems(int subItem) const;
  BOOL SetHeaderCheckedState(int subItem, int checkedState);
  int GetHeaderCheckedState(int subItem) const;
  // Check-box images: a strip of three images (no box, unticked, ticked) cut cx wide
  // from a bitmap resource, mask colour transparent; the header shows them too.
  BOOL LoadCheckboxImages(UINT bitmapId, int cx, COLORREF mask);

  // Rows that are disabled show grey text and take no clicks.
  BOOL SetEnabled(int item, BOOL enable);
  BOOL GetEnabled(int item) const;

  // Combo and edit cells.
  BOOL SetComboBox(int item, int subItem, BOOL enableCombo, CStringArray* items, int comboListHeight,
                   int initialComboSel, BOOL sort = FALSE);
  CString GetComboText(int item, int subItem) const;
  BOOL SetEdit(int item, int subItem);
  // The in-place editor while one is open (for the dialog and tests), else null.
  CXCombo* GetActiveCombo() const { return m_pCombo.get(); }
  CXEdit* GetActiveEdit() const { return m_pEdit.get(); }

  // Tooltips per cell (TRUE: the cell tooltips show while the mouse is over the cell).
  BOOL EnableToolTips(BOOL enable = TRUE);
  // The tooltip of the cell under a client point, as the list shows it.
  CString ToolTipAt(CPoint point) const;
  // Which cell lies under a client point; FALSE when none.
  BOOL CellFromPoint(CPoint point, int* item, int* subItem) const;
  // For column 0 the cell only (not the whole row as the list view gives it).
  BOOL GetSubItemRect(int item, int subItem, int area, CRect& rect) const;

  CXHeaderCtrl m_HeaderCtrl;
  CImageList m_cImageList;  // check-box images (also the header's)

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void PreSubclassWindow() override;
  afx_msg void OnCustomDraw(NMHDR* hdr, LRESULT* result);
  afx_msg BOOL OnColumnClick(NMHDR* hdr, LRESULT* result);
  afx_msg BOOL OnDeleteItemNotify(NMHDR* hdr, LRESULT* result);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnComboDone(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditDone(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // Readers may be called from worker threads (on Windows they are messages to the list):
  // off the list's thread they run on it through SendMessage. dead: the value when the
  // window is gone.
  template <class T>
  T OnListThread(const std::function<T()>& fn, T dead) const {
    if (!m_threadId || ::GetCurrentThreadId() == m_threadId) return fn();
    T result = dead;
    std::function<void()> call = [&] { result = fn(); };
    const_cast<CXListCtrl*>(this)->SendMessage(ListCallMessage(), 0, reinterpret_cast<LPARAM>(&call));
    return result;
  }
  static UINT ListCallMessage();
  void NoteThread() { if (!m_threadId) m_threadId = ::GetCurrentThreadId(); }

  struct Row {
    std::vector<XLISTCTRLDATA> cells;
  };
  Row* RowOf(int item) const;
  XLISTCTRLDATA* Cell(int item, int subItem) const;  // grows the row to the column
  Row* NewRow();
  void FreeRow(Row* row);
  void SubclassHeader();
  void UpdateHeaderBox(int subItem);
  bool HandleClick(CPoint point);
  void OpenCombo(int item, int subItem);
  void OpenEdit(int item, int subItem);
  void CloseEditors();
  void DrawCell(NMLVCUSTOMDRAW* cd);
  void DrawCheckbox(CDC* dc, CRect& rc, int state, bool enabled);
  int BoxSize() const;

  std::unordered_map<Row*, std::unique_ptr<Row>> m_rows;
  DWORD m_threadId = 0;  // the thread the list lives on
  CFont m_boldFont;      // the list's font in bold, made on first use
  BOOL m_bToolTips = FALSE;
  CToolTipCtrl m_ToolTip;
  CString m_strTip;
  int m_tipItem = -1, m_tipSubItem = -1;
  std::unique_ptr<CXCombo> m_pCombo;
  std::unique_ptr<CXEdit> m_pEdit;
  int m_editItem = -1, m_editSubItem = -1;
  BOOL m_bListModified = FALSE;
};
