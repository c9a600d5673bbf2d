#pragma once
// Memory device context: drawing goes to an off-screen bitmap of the target rectangle
// (in the target's coordinates) and is copied onto the target when the object goes.
#include "afxwin.h"

class CMemDC : public CDC {
 public:
  // rect: the area of pDC to draw (target coordinates); null = the window's client area.
  explicit CMemDC(CDC* pDC, const CRect* rect = nullptr, CWnd* wnd = nullptr);
  ~CMemDC() override;
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;

  CMemDC* operator->() { return this; }
  operator CMemDC*() { return this; }
  // FALSE when no off-screen bitmap could be made; drawing then goes straight to the target.
  BOOL IsMemDC() const { return m_bMemDC; }
  const CRect& GetRect() const { return m_rect; }

 private:
  CDC* m_pDC;
  CBitmap m_bitmap;
  HGDIOBJ m_oldBitmap = nullptr;
  CRect m_rect;
  BOOL m_bMemDC = FALSE;
};
