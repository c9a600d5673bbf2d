#pragma once
// Look helpers shared by the synchronization and face selection windows: the display
// scale that picks their images, and icon buttons on the dialog's own background.
#include "ButtonST.h"
#include "afxwin.h"

// MulDiv(1, LOGPIXELSX, 96); 1 at 96 DPI or when the screen reports nothing.
inline int DisplayScale(CWnd* pWnd) {
  int nScale = 1;
  if (CDC* pDC = pWnd->GetDC()) {
    int dpi = pDC->GetDeviceCaps(LOGPIXELSX);
    if (dpi > 0 && dpi != 96) nScale = ::MulDiv(1, dpi, 96);
    pWnd->ReleaseDC(pDC);
  }
  return nScale < 1 ? 1 : nScale;
}

// Every background colour of the button becomes the dialog's (from WM_CTLCOLORDLG).
inline void MatchDialogBackground(CWnd* pDlg, CButtonST& button) {
  COLORREF crBack = ::GetSysColor(COLOR_BTNFACE);
  if (CDC* pDC = pDlg->GetDC()) {
    HBRUSH hbr = reinterpret_cast<HBRUSH>(pDlg->SendMessage(
        WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()), reinterpret_cast<LPARAM>(pDlg->GetSafeHwnd())));
    LOGBRUSH lb{};
    if (hbr && ::GetObjectW(hbr, sizeof lb, &lb)) crBack = lb.lbColor;
    pDlg->ReleaseDC(pDC);
  }
  button.SetColor(CButtonST::BTNST_COLOR_BK_IN, crBack);
  button.SetColor(CButtonST::BTNST_COLOR_BK_OUT, crBack);
  button.SetColor(CButtonST::BTNST_COLOR_BK_FOCUS, crBack);
}
