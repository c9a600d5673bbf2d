#pragma once
// GDI object handles shared by the image and window layers. Every HBITMAP, HBRUSH,
// HPEN, HFONT... is a ZLGdiObject; live objects are registered, so a handle can be
// checked before use and a dead or foreign handle is refused instead of followed.
#include <QImage>

#include "wintypes.h"

struct ZLGdiObject {
  enum Kind { KindBitmap = 1, KindBrush, KindPen, KindFont, KindRegion, KindPalette, KindOther };
  explicit ZLGdiObject(Kind k);
  virtual ~ZLGdiObject();
  ZLGdiObject(const ZLGdiObject&) = delete;
  ZLGdiObject& operator=(const ZLGdiObject&) = delete;

  // The live object behind a handle, or null when the handle names none.
  static ZLGdiObject* FromHandle(const void* handle);

  const Kind kind;
};

// A bitmap: 32-bit images are QImage::Format_ARGB32_Premultiplied (with alpha) or
// Format_RGB32; 24-bit ones Format_BGR888. Rows are top-down.
struct ZLBitmapObject : ZLGdiObject {
  explicit ZLBitmapObject(QImage img = QImage()) : ZLGdiObject(KindBitmap), image(std::move(img)) {}
  QImage image;

  HBITMAP Handle() { return reinterpret_cast<HBITMAP>(static_cast<ZLGdiObject*>(this)); }
  static ZLBitmapObject* FromHandle(HBITMAP h);
};

// A new bitmap handle holding the image (owned by the caller; ZLDeleteGdiObject frees it).
HBITMAP ZLCreateBitmap(QImage image);
// Frees a live GDI object; false when the handle names none.
bool ZLDeleteGdiObject(HGDIOBJ h);
