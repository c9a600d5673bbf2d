// Memory device context.
#include "MemDC.h"

CMemDC::CMemDC(CDC* pDC, const CRect* rect, CWnd* wnd) : m_pDC(pDC) {
  if (!pDC) return;
  if (rect) {
    m_rect = *rect;
  } else if (wnd && ::IsWindow(wnd->m_hWnd)) {
    wnd->GetClientRect(m_rect);
  } else {
    m_rect.SetRect(0, 0, 0, 0);
  }
  if (m_rect.Width() > 0 && m_rect.Height() > 0 && CreateCompatibleDC(pDC) &&
      m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height())) {
    m_oldBitmap = ::SelectObject(m_hDC, m_bitmap.m_hObject);
    SetViewportOrg(-m_rect.left, -m_rect.top);
    // Start from the target's background colour, as an erased window would.
    FillSolidRect(m_rect, pDC->GetBkColor());
    m_bMemDC = TRUE;
  } else {
    if (m_hDC) DeleteDC();
    // No off-screen bitmap: draw on the target itself.
    m_hDC = pDC->m_hDC;
    m_hAttribDC = pDC->m_hAttribDC;
  }
}

CMemDC::~CMemDC() {
  if (m_bMemDC) {
    SetViewportOrg(0, 0);
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, 0, 0, SRCCOPY);
    ::SelectObject(m_hDC, m_oldBitmap);
    DeleteDC();
  } else {
    // The target's handle is not ours to delete.
    m_hDC = m_hAttribDC = nullptr;
  }
}
