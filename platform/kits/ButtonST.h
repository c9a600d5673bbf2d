#pragma once
// Owner-drawn icon button: one icon per state (mouse over, normal, disabled), a
// background and text colour per state (mouse over, normal, focused), an optional
// border, and a tooltip whose literal "\r\n" pairs become line breaks.
#include "afxwin.h"

#define BTNST_OK 0
#define BTNST_INVALIDRESOURCE 1
#define BTNST_FAILEDMASK 2
#define BTNST_INVALIDINDEX 3
#define BTNST_INVALIDALIGN 4
#define BTNST_BADPARAM 5

#define BTNST_AUTO_GRAY (reinterpret_cast<HICON>(static_cast<INT_PTR>(-1)))

class CButtonST : public CButton {
  DECLARE_DYNAMIC(CButtonST)
 public:
  enum {
    ST_ALIGN_HORIZ = 0,
    ST_ALIGN_VERT,
    ST_ALIGN_HORIZ_RIGHT,
    ST_ALIGN_OVERLAP,
  };
  enum {
    BTNST_COLOR_BK_IN = 0,  // background, mouse over the button
    BTNST_COLOR_FG_IN,      // text, mouse over the button
    BTNST_COLOR_BK_OUT,     // background, mouse elsewhere
    BTNST_COLOR_FG_OUT,
    BTNST_COLOR_BK_FOCUS,   // background, focused
    BTNST_COLOR_FG_FOCUS,
    BTNST_MAX_COLORS,
  };

  CButtonST();
  ~CButtonST() override;

  BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Icons by resource id at their natural size, or at the given size; the button owns them.
  DWORD SetIcon(int iconIn, int iconOut = 0, int iconDis = 0);
  DWORD SetIcon(int iconIn, int cx, int cy, int iconOut, int iconDis);
  DWORD SetIcon(HICON iconIn, HICON iconOut = nullptr, HICON iconDis = nullptr);

  DWORD SetColor(BYTE index, COLORREF color, BOOL repaint = TRUE);
  DWORD GetColor(BYTE index, COLORREF* color) const;
  DWORD SetDefaultColors(BOOL repaint = TRUE);
  DWORD OffsetColor(BYTE index, short offset, BOOL repaint = TRUE);

  DWORD SetFlat(BOOL flat = TRUE, BOOL repaint = TRUE);
  DWORD DrawBorder(BOOL drawBorder = TRUE, BOOL repaint = TRUE);
  DWORD DrawFlatFocus(BOOL drawFlatFocus, BOOL repaint = TRUE);
  DWORD SetAlign(BYTE align, BOOL repaint = TRUE);
  DWORD SetBtnCursor(int cursorId = 0, BOOL repaint = TRUE);
  BOOL GetDefault() const { return m_bIsDefault; }

  void SetTooltipText(LPCTSTR text, BOOL activate = TRUE);
  void ActivateTooltip(BOOL activate = TRUE);
  // The tooltip as shown (line breaks already made).
  CString GetTooltipText() const { return m_strTooltip; }

  // State, for drawing and for tests.
  BOOL IsMouseOver() const { return m_bMouseOnButton; }
  HICON GetStateIcon(int index) const { return (index >= 0 && index < 3) ? m_icons[index].hIcon : nullptr; }
  // The icon and background colour the next paint uses (ODS_* state bits).
  HICON IconForState(UINT itemState) const;
  COLORREF BackgroundForState(UINT itemState) const;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 protected:
  void PreSubclassWindow() override;
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnKillFocus(CWnd* newWnd);
  afx_msg void OnCaptureChanged(CWnd* wnd);
  afx_msg void OnEnable(BOOL enable);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  struct STRUCT_ICONS {
    HICON hIcon = nullptr;
    DWORD dwWidth = 0;
    DWORD dwHeight = 0;
  };
  void FreeResources();
  void InitToolTip();
  void CancelHover();
  static bool IconSize(HICON icon, DWORD* cx, DWORD* cy);

  STRUCT_ICONS m_icons[3];
  COLORREF m_crColors[BTNST_MAX_COLORS];
  BOOL m_bIsFlat = TRUE;
  BOOL m_bDrawBorder = TRUE;
  BOOL m_bDrawFlatFocus = FALSE;
  BOOL m_bIsDefault = FALSE;
  BOOL m_bMouseOnButton = FALSE;
  BYTE m_byAlign = ST_ALIGN_HORIZ;
  HCURSOR m_hCursor = nullptr;
  CToolTipCtrl m_ToolTip;
  CString m_strTooltip;
  BOOL m_bTooltipActive = FALSE;
};
