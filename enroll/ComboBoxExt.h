#pragma once
// An editable combo box that keeps a record per item (user data, tooltip, flags),
// opens and sizes its drop list while the user types, completes the typed text with
// the first item, and shows tooltips for texts that do not fit.
#include "afxtempl.h"
#include "afxwin.h"

#include "ComboBoxExtList.h"

// Posted to the combo after its drop list closed up; lParam points to the edit text.
#define WM_COMBOEXT_AFTERCLOSEUP (WM_USER + 64)

class CComboBoxExt : public CComboBox {
 public:
  class CItemData : public CObject {
   public:
    CItemData() = default;
    ~CItemData() override = default;
    DWORD_PTR m_dwUserData = static_cast<DWORD_PTR>(-1);
    CString m_strText;
    CString m_strTip;
    int m_bListed = 1;
    int m_bTipFlag = 1;
  };

  CComboBoxExt();
  ~CComboBoxExt() override;

  virtual int AddString(LPCTSTR lpszText, LPCTSTR lpszTip = nullptr, int bTipFlag = 1);
  virtual int InsertString(int nIndex, LPCTSTR lpszText, LPCTSTR lpszTip = nullptr, int bTipFlag = 1);
  virtual int SetItemTip(int nIndex, LPCTSTR lpszTip, int bTipFlag);
  virtual void GetItemTip(int nIndex, CString& strTip) const;
  virtual void SetItemTipFlag(int nIndex, int bTipFlag);
  virtual int GetItemTipFlag(int nIndex) const;
  virtual int FindString(int nStartAfter, LPCTSTR lpszText) const;
  virtual int FindStringExact(int nStartAfter, LPCTSTR lpszText) const;
  virtual int SelectString(int nStartAfter, LPCTSTR lpszText);
  virtual DWORD_PTR GetItemData(int nIndex) const;
  virtual int SetItemData(int nIndex, DWORD_PTR dwData);
  virtual void AdjustDroppedHeight();
  virtual int ShowItem(CItemData* pItem);
  virtual int HideItem(CItemData* pItem);

  // The height of an open drop list: the border plus one item after another until the
  // sum passes nLimit (that item included) or the items end.
  static int DroppedListHeight(int nBorder, int nCount, int (*pfnItemHeight)(void*, int), void* pCtx, int nLimit);

  // Settings (the owner sets them after construction).
  int m_nCompletion;        // 0 plain; 1 the list follows typing; 2 also completes the text
  int m_bToolTips;
  int m_bItemTips;
  int m_bTipAtLeft;
  int m_bTipAbove;
  int m_bFitDropWidth;
  int m_bTextColorSet;
  COLORREF m_crText;
  int m_bBkColorSet;
  COLORREF m_crBk;
  CBrush* m_pBkBrush;       // the owner's brush for the edit background
  int m_bCompletionAllowed;

  CComboBoxExtList m_listBox;

  // State, for the owner and for tests.
  int IsEditing() const { return m_bEditing; }
  int IsCompleted() const { return m_bCompleted; }
  int IsTipShown() const { return m_bTipShown; }
  HWND GetTipWindow() const { return m_hTip; }
  CItemData* RecordOf(int nIndex) const;
  int RecordCount() const { return static_cast<int>(m_records.GetCount()); }
  void HideTip();

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void PreSubclassWindow() override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  afx_msg void OnDestroy();
  afx_msg void OnCbnDropdown();
  afx_msg void OnCbnSelchange();
  afx_msg void OnCbnSelendok();
  afx_msg void OnCbnEditchange();
  afx_msg void OnCbnCloseup();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnAddString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDeleteString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnResetContent(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnAfterCloseup(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  DWORD ComboType() const { return GetStyle() & 3; }
  CRect TipArea() const;
  void DeleteRecord(CItemData* pItem);
  void DeleteAllRecords();
  void ShowAllItems();

  CTypedPtrList<CPtrList, CItemData*> m_records;
  HWND m_hTip;
  TOOLINFO m_ti;
  CString m_strEdit;        // the edit text of the last edit change
  CString m_strCloseText;   // the edit text posted at close-up
  int m_nSelStart;
  int m_nSelEnd;
  int m_bEditing;
  int m_bCompleted;
  int m_bTipShown;
  int m_bInternalChange;    // set while ShowItem/HideItem re-add or delete an item
};
