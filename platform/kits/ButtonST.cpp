// Owner-drawn icon button.
#include "ButtonST.h"

IMPLEMENT_DYNAMIC(CButtonST, CButton)

BEGIN_MESSAGE_MAP(CButtonST, CButton)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_KILLFOCUS()
  ON_WM_CAPTURECHANGED()
  ON_WM_ENABLE()
  ON_WM_SETCURSOR()
  ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
END_MESSAGE_MAP()

CButtonST::CButtonST() { SetDefaultColors(FALSE); }

CButtonST::~CButtonST() { FreeResources(); }

BOOL CButtonST::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (style & BS_DEFPUSHBUTTON) m_bIsDefault = TRUE;
  return CButton::Create(text, (style & ~BS_TYPEMASK) | BS_OWNERDRAW, rect, parent, id);
}

void CButtonST::PreSubclassWindow() {
  UINT bs = GetButtonStyle();
  if ((bs & BS_TYPEMASK) == BS_DEFPUSHBUTTON) m_bIsDefault = TRUE;
  if ((bs & BS_TYPEMASK) != BS_OWNERDRAW) ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
  CButton::PreSubclassWindow();
}

// ---------------------------------------------------------------- icons
bool CButtonST::IconSize(HICON icon, DWORD* cx, DWORD* cy) {
  ICONINFO ii{};
  if (!icon || !::GetIconInfo(icon, &ii)) return false;
  BITMAP bm{};
  HBITMAP probe = ii.hbmColor ? ii.hbmColor : ii.hbmMask;
  if (probe && ::GetObjectW(probe, sizeof bm, &bm) && bm.bmWidth > 0) {
    *cx = static_cast<DWORD>(bm.bmWidth);
    *cy = static_cast<DWORD>(ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2);
  } else {
    *cx = ii.xHotspot * 2;
    *cy = ii.yHotspot * 2;
  }
  if (ii.hbmColor) ::DeleteObject(ii.hbmColor);
  if (ii.hbmMask) ::DeleteObject(ii.hbmMask);
  return true;
}

void CButtonST::FreeResources() {
  // The same icon may serve several states: each is destroyed once.
  for (int i = 0; i < 3; ++i) {
    HICON h = m_icons[i].hIcon;
    bool seen = false;
    for (int j = 0; j < i; ++j) seen = seen || (h && m_icons[j].hIcon == h);
    if (h && !seen) ::DestroyIcon(h);
  }
  for (auto& ic : m_icons) ic = STRUCT_ICONS{};
}

DWORD CButtonST::SetIcon(int iconIn, int iconOut, int iconDis) { return SetIcon(iconIn, 0, 0, iconOut, iconDis); }

DWORD CButtonST::SetIcon(int iconIn, int cx, int cy, int iconOut, int iconDis) {
  auto load = [&](int id) -> HICON {
    if (!id) return nullptr;
    return static_cast<HICON>(::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON, cx, cy, 0));
  };
  HICON in = load(iconIn);
  if (iconIn && !in) {
    FreeResources();
    if (::IsWindow(m_hWnd)) Invalidate();
    return BTNST_INVALIDRESOURCE;
  }
  return SetIcon(in, load(iconOut), load(iconDis));
}

DWORD CButtonST::SetIcon(HICON iconIn, HICON iconOut, HICON iconDis) {
  FreeResources();
  if (iconIn) {
    HICON icons[3] = {iconIn, iconOut, iconDis};
    if (iconOut == BTNST_AUTO_GRAY) icons[1] = ::CopyIcon(iconIn);
    if (iconDis == BTNST_AUTO_GRAY) icons[2] = nullptr;  // drawn grayed from the normal icon
    for (int i = 0; i < 3; ++i) {
      if (!icons[i]) continue;
      m_icons[i].hIcon = icons[i];
      if (!IconSize(icons[i], &m_icons[i].dwWidth, &m_icons[i].dwHeight)) {
        FreeResources();
        return BTNST_INVALIDRESOURCE;
      }
    }
  }
  if (::IsWindow(m_hWnd)) Invalidate();
  return BTNST_OK;
}

// ---------------------------------------------------------------- colours and looks
DWORD CButtonST::SetDefaultColors(BOOL repaint) {
  m_crColors[BTNST_COLOR_BK_IN] = ::GetSysColor(COLOR_BTNFACE);
  m_crColors[BTNST_COLOR_FG_IN] = ::GetSysColor(COLOR_BTNTEXT);
  m_crColors[BTNST_COLOR_BK_OUT] = ::GetSysColor(COLOR_BTNFACE);
  m_crColors[BTNST_COLOR_FG_OUT] = ::GetSysColor(COLOR_BTNTEXT);
  m_crColors[BTNST_COLOR_BK_FOCUS] = ::GetSysColor(COLOR_BTNFACE);
  m_crColors[BTNST_COLOR_FG_FOCUS] = ::GetSysColor(COLOR_BTNTEXT);
  if (repaint && ::IsWindow(m_hWnd)) Invalidate();
  return BTNST_OK;
}

DWORD CButtonST::SetColor(BYTE index, COLORREF color, BOOL repaint) {
  if (index >= BTNST_MAX_COLORS) return BTNST_INVALIDINDEX;
  m_crColors[index] = color;
  if (repaint && ::IsWindow(m_hWnd)) Invalidate();
  return BTNST_OK;
}

DWORD CButtonST::GetColor(BYTE index, COLORREF* color) const {
  if (index >= BTNST_MAX_COLORS) return BTNST_INVALIDINDEX;
  if (!color) return BTNST_BADPARAM;
  *color = m_crColors[index];
  return BTNST_OK;
}

DWORD CButtonST::OffsetColor(BYTE index, short offset, BOOL repaint) {
  if (index >= BTNST_MAX_COLORS) return BTNST_INVALIDINDEX;
  if (offset < -255 || offset > 255) return BTNST_BADPARAM;
  auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
  COLORREF c = m_crColors[index];
  m_crColors[index] = RGB(clamp(GetRValue(c) + offset), clamp(GetGValue(c) + offset), clamp(GetBValue(c) + offset));
  if (repaint && ::IsWindow(m_hWnd)) Invalidate();
  return BTNST_OK;
}

DWORD CButtonST::SetFlat(BOOL flat, BOOL repaint) {
  m_bIsFlat = flat;
  if (repaint && ::IsWindow(m_hWnd)) Invalidate();
  return BTNST_OK;
}

DWORD CButtonST::DrawBorder(BOOL drawBorder, BOOL repaint) {
  m_bDrawBorder = drawBorder;
  if (repaint && ::IsWindow(m_hWnd)) Invalidate();
  return BTNST_OK;
}

DWORD CButtonST::DrawFlatFocus(BOOL drawFlatFocus, BOOL repaint) {
  m_bDrawFlatFocus = drawFlatFocus;
  if (repaint && ::IsWindow(m_hWnd)) Invalidate();
  return BTNST_OK;
}

DWORD CButtonST::SetAlign(BYTE align, BOOL repaint) {
  if (align > ST_ALIGN_OVERLAP) return BTNST_INVALIDALIGN;
  m_byAlign = align;
  if (repaint && ::IsWindow(m_hWnd)) Invalidate();
  return BTNST_OK;
}

DWORD CButtonST::SetBtnCursor(int cursorId, BOOL repaint) {
  m_hCursor = cursorId ? ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(cursorId)) : nullptr;
  if (repaint && ::IsWindow(m_hWnd)) Invalidate();
  return (cursorId && !m_hCursor) ? BTNST_INVALIDRESOURCE : BTNST_OK;
}

// ---------------------------------------------------------------- tooltip
void CButtonST::InitToolTip() {
  if (m_ToolTip.m_hWnd || !::IsWindow(m_hWnd)) return;
  m_ToolTip.Create(this);
  m_ToolTip.Activate(FALSE);
  m_ToolTip.SetMaxTipWidth(400);
}

void CButtonST::SetTooltipText(LPCTSTR text, BOOL activate) {
  if (!text) return;
  CString tip(text);
  // Texts from the language table write line breaks as the two characters \r\n.
  tip.Replace(u"\\r\\n", u"\r\n");
  m_strTooltip = tip;
  InitToolTip();
  if (m_ToolTip.m_hWnd) {
    if (m_ToolTip.GetToolCount() == 0) {
      CRect rc;
      GetClientRect(rc);
      m_ToolTip.AddTool(this, m_strTooltip.GetString(), rc, 1);
    } else {
      m_ToolTip.UpdateTipText(m_strTooltip.GetString(), this, 1);
    }
  }
  ActivateTooltip(activate);
}

void CButtonST::ActivateTooltip(BOOL activate) {
  m_bTooltipActive = activate;
  if (m_ToolTip.m_hWnd && m_ToolTip.GetToolCount() > 0) m_ToolTip.Activate(activate);
}

BOOL CButtonST::PreTranslateMessage(MSG* pMsg) {
  InitToolTip();
  if (m_ToolTip.m_hWnd) m_ToolTip.RelayEvent(pMsg);
  return CButton::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------- mouse
void CButtonST::OnMouseMove(UINT flags, CPoint point) {
  CButton::OnMouseMove(flags, point);
  if (!m_bMouseOnButton) {
    m_bMouseOnButton = TRUE;
    Invalidate();
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = m_hWnd;
    ::TrackMouseEvent(&tme);
  }
}

void CButtonST::CancelHover() {
  if (m_bMouseOnButton) {
    m_bMouseOnButton = FALSE;
    Invalidate();
  }
}

void CButtonST::OnMouseLeave() {
  CancelHover();
  CButton::OnMouseLeave();
}

void CButtonST::OnKillFocus(CWnd* newWnd) {
  CButton::OnKillFocus(newWnd);
  CancelHover();
}

void CButtonST::OnCaptureChanged(CWnd* wnd) {
  CButton::OnCaptureChanged(wnd);
}

void CButtonST::OnEnable(BOOL enable) {
  CButton::OnEnable(enable);
  if (!enable) CancelHover();
  Invalidate();
}

BOOL CButtonST::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (m_hCursor) {
    ::SetCursor(m_hCursor);
    return TRUE;
  }
  return CButton::OnSetCursor(wnd, hitTest, message);
}

LRESULT CButtonST::OnSetStyle(WPARAM wParam, LPARAM lParam) {
  // The dialog manager moves the default-button look with BM_SETSTYLE: keep owner drawing.
  UINT type = static_cast<UINT>(wParam) & BS_TYPEMASK;
  m_bIsDefault = (type == BS_DEFPUSHBUTTON) ? TRUE : FALSE;
  return DefWindowProc(BM_SETSTYLE, (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW, lParam);
}

// ---------------------------------------------------------------- drawing
HICON CButtonST::IconForState(UINT itemState) const {
  const bool pressed = (itemState & ODS_SELECTED) != 0;
  if (itemState & ODS_DISABLED) {
    if (m_icons[2].hIcon) return m_icons[2].hIcon;
    return m_icons[1].hIcon ? m_icons[1].hIcon : m_icons[0].hIcon;
  }
  if (pressed || m_bMouseOnButton) return m_icons[0].hIcon;
  return m_icons[1].hIcon ? m_icons[1].hIcon : m_icons[0].hIcon;
}

COLORREF CButtonST::BackgroundForState(UINT itemState) const {
  if (!(itemState & ODS_DISABLED) && (m_bMouseOnButton || (itemState & ODS_SELECTED))) return m_crColors[BTNST_COLOR_BK_IN];
  if (itemState & ODS_FOCUS) return m_crColors[BTNST_COLOR_BK_FOCUS];
  return m_crColors[BTNST_COLOR_BK_OUT];
}

void CButtonST::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis || !dis->hDC) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  CRect rc(dis->rcItem);
  const UINT state = dis->itemState;
  const bool pressed = (state & ODS_SELECTED) != 0;
  const bool disabled = (state & ODS_DISABLED) != 0;
  const bool hot = !disabled && (m_bMouseOnButton || pressed);

  dc->SetBkMode(TRANSPARENT);
  dc->FillSolidRect(rc, BackgroundForState(state));

  if (m_bDrawBorder) {
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    if (pressed) {
      dc->Draw3dRect(rc, shadow, light);
    } else if (!m_bIsFlat || hot) {
      dc->Draw3dRect(rc, light, shadow);
    }
  }

  // Icon, centred when there is no text, else on the left of it.
  CString text;
  GetWindowText(text);
  HICON icon = IconForState(state);
  int idx = -1;
  for (int i = 0; i < 3; ++i)
    if (m_icons[i].hIcon && m_icons[i].hIcon == icon) idx = i;
  CRect textRect(rc);
  if (icon && idx >= 0) {
    const int cx = static_cast<int>(m_icons[idx].dwWidth), cy = static_cast<int>(m_icons[idx].dwHeight);
    int x = rc.left + (rc.Width() - cx) / 2;
    int y = rc.top + (rc.Height() - cy) / 2;
    if (!text.IsEmpty() && m_byAlign != ST_ALIGN_OVERLAP) {
      if (m_byAlign == ST_ALIGN_VERT) {
        y = rc.top + 3;
        textRect.top = y + cy;
      } else if (m_byAlign == ST_ALIGN_HORIZ_RIGHT) {
        x = rc.right - cx - 3;
        textRect.right = x;
      } else {
        x = rc.left + 3;
        textRect.left = x + cx;
      }
    }
    if (pressed) {
      ++x;
      ++y;
    }
    if (disabled && !m_icons[2].hIcon) dc->DrawState(CPoint(x, y), CSize(cx, cy), icon, DSS_DISABLED);
    else ::DrawIconEx(dis->hDC, x, y, icon, cx, cy, 0, nullptr, DI_NORMAL);
  }

  if (!text.IsEmpty()) {
    COLORREF fg = m_crColors[BTNST_COLOR_FG_OUT];
    if (hot) fg = m_crColors[BTNST_COLOR_FG_IN];
    else if (state & ODS_FOCUS) fg = m_crColors[BTNST_COLOR_FG_FOCUS];
    if (disabled) fg = ::GetSysColor(COLOR_GRAYTEXT);
    dc->SetTextColor(fg);
    if (pressed) textRect.OffsetRect(1, 1);
    dc->DrawText(text, textRect, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  }
}
