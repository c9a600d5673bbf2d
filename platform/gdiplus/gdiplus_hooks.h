#pragma once
// What the image layer needs from the window layer to draw on device contexts. The window
// layer installs the functions once at start-up; without them Graphics(HDC) and
// CImage::Draw fail with InvalidParameter / FALSE.
#include "wintypes.h"

class QPainter;

namespace zlgdiplus {

struct DCHooks {
  // The painter that draws on the device context, ready for use, and the DC's logical DPI
  // (96 when left unset). Null when the DC cannot be drawn on.
  QPainter* (*beginPaint)(HDC hdc, int* dpi) = nullptr;
  // The image layer is done with the painter it got from beginPaint (optional).
  void (*endPaint)(HDC hdc, QPainter* painter) = nullptr;
  // A device context for drawing on a window, and its release (for Graphics(HWND)).
  HDC (*getWindowDC)(HWND hwnd) = nullptr;
  void (*releaseWindowDC)(HWND hwnd, HDC hdc) = nullptr;
};

void SetDCHooks(const DCHooks& hooks);
DCHooks GetDCHooks();

// Number of GdiplusStartup sessions not yet shut down.
int ActiveSessions();

}  // namespace zlgdiplus
