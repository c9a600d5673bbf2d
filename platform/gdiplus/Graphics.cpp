// Gdiplus::Graphics on an image (its own QPainter) or on a device context (the window
// layer's painter, through the hooks).
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <cmath>

#include "GdiplusPrivate.h"
#include "gdiplus_hooks.h"

using namespace Gdiplus;

// Draws rectangles and images through a QPainter that is either owned and opened on an image, or
// borrowed from the window layer for a device context. The constructors pick the painter and
// record what the destructor has to give back; a failed one leaves the painter null, and later
// drawing calls return the stored status. Setters only store state, which Prepare applies to the
// painter at the start of a drawing call. The overloads convert their arguments and funnel into
// one RectF version per shape, and into DrawImageImpl for images.
struct ZLGraphicsData {
  QPainter own;
  // Null until a constructor succeeds. Pointing at own marks an image target; another non-null
  // value is borrowed and must go back through the hooks.
  QPainter* painter = nullptr;
  ZLImageData* target = nullptr;
  HDC hdc = nullptr;
  HWND hwnd = nullptr;
  zlgdiplus::DCHooks hooks;
  // The transform a borrowed painter had on arrival, so that page coordinates land where the
  // window layer placed the surface. It stays the identity for images.
  QTransform base;
  REAL dpiX = 96.0f;
  REAL dpiY = 96.0f;
  Status initStatus = Ok;
  InterpolationMode interpolation = InterpolationModeBilinear;
  SmoothingMode smoothing = SmoothingModeNone;
  PixelOffsetMode pixelOffset = PixelOffsetModeNone;
  CompositingMode compositing = CompositingModeSourceOver;
  CompositingQuality compositingQuality = CompositingQualityDefault;
  Unit pageUnit = UnitDisplay;
  REAL pageScale = 1.0f;
};

namespace {

// Pixels per unit at the given DPI.
double UnitScale(Unit unit, double dpi) {
  // World, display and pixel units take the default and map one to one. At 96 DPI a point is 96 /
  // 72 = 1.33 pixels and a millimetre 96 / 25.4 = 3.78.
  switch (unit) {
    case UnitPoint: return dpi / 72.0;
    case UnitInch: return dpi;
    case UnitDocument: return dpi / 300.0;
    case UnitMillimeter: return dpi / 25.4;
    default: return 1.0;
  }
}

bool HighQuality(InterpolationMode m) {
  return m == InterpolationModeHighQuality || m == InterpolationModeHighQualityBicubic ||
         m == InterpolationModeHighQualityBilinear || m == InterpolationModeBicubic;
}

bool Finite(const RectF& r) {
  return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height);
}

bool Integral(double v) { return v == std::floor(v); }

QColor ToQColor(const Color& c) { return QColor(c.GetR(), c.GetG(), c.GetB(), c.GetA()); }

// Page-unit to device transform, and the painter set up for one drawing call.
QTransform PageTransform(const ZLGraphicsData* d) {
  double sx = UnitScale(d->pageUnit, d->dpiX) * d->pageScale;
  double sy = UnitScale(d->pageUnit, d->dpiY) * d->pageScale;
  // Qt applies the left factor first: page units become pixels, then base moves them into place.
  // With points at 96 DPI, x = 72 becomes 96 before base is applied.
  return QTransform::fromScale(sx, sy) * d->base;
}

void Prepare(ZLGraphicsData* d) {
  QPainter* p = d->painter;
  // Replaces the transform instead of multiplying into it, so repeated calls do not pile up and
  // whatever the previous drawing call left behind is dropped.
  p->setTransform(PageTransform(d));
  p->setRenderHint(QPainter::Antialiasing,
                   d->smoothing == SmoothingModeAntiAlias || d->smoothing == SmoothingModeAntiAlias8x8);
  // Source copy overwrites the destination, alpha included, while source over blends with it.
  p->setCompositionMode(d->compositing == CompositingModeSourceCopy ? QPainter::CompositionMode_Source
                                                                    : QPainter::CompositionMode_SourceOver);
}

}  // namespace

namespace Gdiplus {

Graphics::Graphics(Image* image) : data_(new ZLGraphicsData), lastResult(Ok) {
  if (!image || !image->nativeImage) {
    data_->initStatus = lastResult = InvalidParameter;
    return;
  }
  ZLImageData* target = image->nativeImage;
  // One Graphics at a time draws on an image.
  if (target->painters > 0) {
    data_->initStatus = lastResult = ObjectBusy;
    return;
  }
  // The painter, the target and the count are set only after this succeeds, because the destructor
  // ends the painter and lowers the count whenever painter points at own.
  if (!data_->own.begin(&target->image)) {
    data_->initStatus = lastResult = OutOfMemory;
    return;
  }
  data_->painter = &data_->own;
  data_->target = target;
  data_->dpiX = target->dpiX;
  data_->dpiY = target->dpiY;
  ++target->painters;
}

Graphics::Graphics(HDC hdc) : data_(new ZLGraphicsData), lastResult(Ok) {
  // A copy is kept for the life of the object, so the painter is returned through the same hooks
  // that supplied it, even if SetDCHooks installs others meanwhile.
  data_->hooks = zlgdiplus::GetDCHooks();
  int dpi = 96;
  QPainter* p = hdc && data_->hooks.beginPaint ? data_->hooks.beginPaint(hdc, &dpi) : nullptr;
  if (!p) {
    data_->initStatus = lastResult = InvalidParameter;
    return;
  }
  data_->hdc = hdc;
  data_->painter = p;
  // A hook that leaves the DPI alone, or reports zero or less, gives 96, which keeps the unit
  // scales positive.
  data_->dpiX = data_->dpiY = static_cast<REAL>(dpi > 0 ? dpi : 96);
  // Paired with restore in the destructor: the pen, hints, modes and transform set while drawing
  // do not leak into the window layer's own painting.
  p->save();
  data_->base = p->transform();
}

Graphics::Graphics(HWND hwnd, BOOL) : data_(new ZLGraphicsData), lastResult(Ok) {
  data_->hooks = zlgdiplus::GetDCHooks();
  HDC hdc = hwnd && data_->hooks.getWindowDC ? data_->hooks.getWindowDC(hwnd) : nullptr;
  int dpi = 96;
  QPainter* p = hdc && data_->hooks.beginPaint ? data_->hooks.beginPaint(hdc, &dpi) : nullptr;
  if (!p) {
    // The painter stays null on this path, so the destructor will not release the DC; it has to be
    // given back here.
    if (hdc && data_->hooks.releaseWindowDC) data_->hooks.releaseWindowDC(hwnd, hdc);
    data_->initStatus = lastResult = InvalidParameter;
    return;
  }
  data_->hwnd = hwnd;
  data_->hdc = hdc;
  data_->painter = p;
  data_->dpiX = data_->dpiY = static_cast<REAL>(dpi > 0 ? dpi : 96);
  p->save();
  data_->base = p->transform();
}

Graphics* Graphics::FromImage(Image* image) { return new Graphics(image); }
Graphics* Graphics::FromHDC(HDC hdc) { return new Graphics(hdc); }
Graphics* Graphics::FromHWND(HWND hwnd, BOOL icm) { return new Graphics(hwnd, icm); }

Graphics::~Graphics() {
  // The image record must outlive this object, since its painter count is lowered here. For a
  // device context the order undoes the constructor: painter state first, then the paint session,
  // then the window's DC, which is held only when hwnd was set.
  if (data_->painter == &data_->own) {
    data_->own.end();
    --data_->target->painters;
  } else if (data_->painter) {
    data_->painter->restore();
    if (data_->hooks.endPaint) data_->hooks.endPaint(data_->hdc, data_->painter);
    if (data_->hwnd && data_->hooks.releaseWindowDC) data_->hooks.releaseWindowDC(data_->hwnd, data_->hdc);
  }
  delete data_;
}

Status Graphics::SetStatus(Status status) const {
  // Success does not overwrite an earlier failure, so the first call to GetLastStatus after a run
  // of drawing calls still reports the latest error among them.
  if (status != Ok) lastResult = status;
  return status;
}

Status Graphics::GetLastStatus() const {
  // A failed construction is reported on every call. Other errors are cleared by reading them, so
  // a second read gives Ok.
  if (!data_->painter) return data_->initStatus;
  Status s = lastResult;
  lastResult = Ok;
  return s;
}

VOID Graphics::Flush(INT) {}

Status Graphics::SetInterpolationMode(InterpolationMode mode) {
  if (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic) return SetStatus(InvalidParameter);
  // Aliases are folded into the mode they stand for, and the getter returns the folded one: after
  // setting HighQuality it gives HighQualityBicubic.
  if (mode == InterpolationModeDefault || mode == InterpolationModeLowQuality) mode = InterpolationModeBilinear;
  if (mode == InterpolationModeHighQuality) mode = InterpolationModeHighQualityBicubic;
  data_->interpolation = mode;
  return Ok;
}
InterpolationMode Graphics::GetInterpolationMode() const { return data_->interpolation; }

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
  if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8) return SetStatus(InvalidParameter);
  // The same folding as for interpolation: Default and HighSpeed read back as None, HighQuality as
  // AntiAlias.
  if (mode == SmoothingModeDefault || mode == SmoothingModeHighSpeed) mode = SmoothingModeNone;
  if (mode == SmoothingModeHighQuality) mode = SmoothingModeAntiAlias;
  data_->smoothing = mode;
  return Ok;
}
SmoothingMode Graphics::GetSmoothingMode() const { return data_->smoothing; }

Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode) {
  if (mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf) return SetStatus(InvalidParameter);
  data_->pixelOffset = mode;
  return Ok;
}
PixelOffsetMode Graphics::GetPixelOffsetMode() const { return data_->pixelOffset; }

Status Graphics::SetCompositingMode(CompositingMode mode) {
  if (mode != CompositingModeSourceOver && mode != CompositingModeSourceCopy) return SetStatus(InvalidParameter);
  data_->compositing = mode;
  return Ok;
}
CompositingMode Graphics::GetCompositingMode() const { return data_->compositing; }

Status Graphics::SetCompositingQuality(CompositingQuality quality) {
  if (quality < CompositingQualityDefault || quality > CompositingQualityAssumeLinear) return SetStatus(InvalidParameter);
  data_->compositingQuality = quality;
  return Ok;
}
CompositingQuality Graphics::GetCompositingQuality() const { return data_->compositingQuality; }

Status Graphics::SetPageUnit(Unit unit) {
  if (unit < UnitWorld || unit > UnitMillimeter || unit == UnitWorld) return SetStatus(InvalidParameter);
  data_->pageUnit = unit;
  return Ok;
}
Unit Graphics::GetPageUnit() const { return data_->pageUnit; }

Status Graphics::SetPageScale(REAL scale) {
  // Written as a negated comparison so that NaN is refused too. DrawImage divides by this scale,
  // so zero must not get in.
  if (!(scale > 0) || !std::isfinite(scale)) return SetStatus(InvalidParameter);
  data_->pageScale = scale;
  return Ok;
}
REAL Graphics::GetPageScale() const { return data_->pageScale; }
REAL Graphics::GetDpiX() const { return data_->dpiX; }
REAL Graphics::GetDpiY() const { return data_->dpiY; }

Status Graphics::Clear(const Color& color) {
  if (!data_->painter) return SetStatus(data_->initStatus);
  QPainter* p = data_->painter;
  p->save();
  // With the identity transform the rectangle is in device pixels, so page unit and scale do not
  // matter. Source mode makes a translucent colour replace the old pixels instead of blending with
  // them.
  p->setTransform(QTransform());
  p->setCompositionMode(QPainter::CompositionMode_Source);
  p->fillRect(QRect(0, 0, p->device()->width(), p->device()->height()), ToQColor(color));
  p->restore();
  return Ok;
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
  // The integer versions go through REAL, which holds whole numbers exactly up to 16777216; larger
  // coordinates may be rounded.
  return FillRectangle(brush, RectF(static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                                    static_cast<REAL>(height)));
}
Status Graphics::FillRectangle(const Brush* brush, const Rect& r) { return FillRectangle(brush, r.X, r.Y, r.Width, r.Height); }
Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  return FillRectangle(brush, RectF(x, y, width, height));
}
Status Graphics::FillRectangle(const Brush* brush, const RectF& rect) {
  if (!data_->painter) return SetStatus(data_->initStatus);
  // A null brush also ends up as a null result here, so it is refused together with brushes that
  // are not solid.
  const auto* solid = dynamic_cast<const SolidBrush*>(brush);
  if (!solid || !Finite(rect)) return SetStatus(InvalidParameter);
  // Zero and negative sizes draw nothing and count as success; unlike in DrawImage, a negative
  // size does not mirror.
  if (rect.Width <= 0 || rect.Height <= 0) return Ok;
  Color c;
  solid->GetColor(&c);
  Prepare(data_);
  data_->painter->fillRect(QRectF(rect.X, rect.Y, rect.Width, rect.Height), ToQColor(c));
  return Ok;
}

Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height) {
  return DrawRectangle(pen, RectF(static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                                  static_cast<REAL>(height)));
}
Status Graphics::DrawRectangle(const Pen* pen, const Rect& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
  return DrawRectangle(pen, RectF(x, y, width, height));
}
Status Graphics::DrawRectangle(const Pen* pen, const RectF& rect) {
  if (!data_->painter) return SetStatus(data_->initStatus);
  if (!pen || !Finite(rect)) return SetStatus(InvalidParameter);
  Color c;
  pen->GetColor(&c);
  REAL w = pen->GetWidth();
  QRectF r(rect.X, rect.Y, rect.Width, rect.Height);
  // An inset pen keeps its whole stroke inside the rectangle by moving the outline in by half the
  // pen width. For a 10 by 10 rectangle at the origin and a width of 4, the outline runs from 2 to
  // 8 and the stroke covers 0 to 10.
  if (pen->GetAlignment() == PenAlignmentInset && w > 1) r.adjust(w / 2, w / 2, -w / 2, -w / 2);
  Prepare(data_);
  QPen qpen(ToQColor(c));
  qpen.setWidthF(w > 0 ? w : 1.0);
  qpen.setJoinStyle(Qt::MiterJoin);
  qpen.setCapStyle(Qt::SquareCap);
  // A cosmetic pen ignores the transform, so a thin outline keeps its width in device pixels
  // whatever the page scale.
  if (w <= 1.0f) qpen.setCosmetic(true);
  data_->painter->setPen(qpen);
  data_->painter->setBrush(Qt::NoBrush);
  data_->painter->drawRect(r);
  return Ok;
}

// ---- DrawImage -----------------------------------------------------------------------

Status Graphics::DrawImage(Image* image, INT x, INT y) {
  return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y));
}
Status Graphics::DrawImage(Image* image, const Point& pt) { return DrawImage(image, pt.X, pt.Y); }
Status Graphics::DrawImage(Image* image, const PointF& pt) { return DrawImage(image, pt.X, pt.Y); }
Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
  if (!image || !image->nativeImage) return SetStatus(InvalidParameter);
  REAL w = static_cast<REAL>(image->nativeImage->image.width());
  REAL h = static_cast<REAL>(image->nativeImage->image.height());
  // Goes to the overload that keeps the physical size, so the image is drawn at its pixel size
  // only when its DPI matches the surface and page units are pixels.
  return DrawImage(image, x, y, 0.0f, 0.0f, w, h, UnitPixel);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
  return DrawImage(image, RectF(static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                                static_cast<REAL>(height)));
}
Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) {
  return DrawImage(image, RectF(x, y, width, height));
}
Status Graphics::DrawImage(Image* image, const Rect& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }
Status Graphics::DrawImage(Image* image, const RectF& rect) {
  if (!image || !image->nativeImage) return SetStatus(InvalidParameter);
  RectF src(0, 0, static_cast<REAL>(image->nativeImage->image.width()),
            static_cast<REAL>(image->nativeImage->image.height()));
  // The rectangle alone sets the size here, so the image's DPI has no influence.
  return DrawImageImpl(image, rect, src, UnitPixel);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit srcUnit) {
  return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(srcx),
                   static_cast<REAL>(srcy), static_cast<REAL>(srcwidth), static_cast<REAL>(srcheight), srcUnit);
}
Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                           Unit srcUnit) {
  if (!image || !image->nativeImage) return SetStatus(InvalidParameter);
  // The part keeps its physical size: image pixels -> inches -> this surface's page units.
  const ZLImageData* img = image->nativeImage;
  double pxW = srcwidth * UnitScale(srcUnit, img->dpiX), pxH = srcheight * UnitScale(srcUnit, img->dpiY);
  // The page settings have usable defaults even after a failed constructor, so this can run before
  // DrawImageImpl checks the painter.
  double pageX = UnitScale(data_->pageUnit, data_->dpiX) * data_->pageScale;
  double pageY = UnitScale(data_->pageUnit, data_->dpiY) * data_->pageScale;
  // An image 300 pixels wide at 300 DPI is one inch, so on a 96 DPI surface it takes 300 * 96 /
  // 300 = 96 pixels, or 1 unit when the page unit is the inch. An image DPI of zero yields an
  // infinite or NaN size, which DrawImageImpl refuses.
  REAL w = static_cast<REAL>(pxW * data_->dpiX / img->dpiX / pageX);
  REAL h = static_cast<REAL>(pxH * data_->dpiY / img->dpiY / pageY);
  return DrawImageImpl(image, RectF(x, y, w, h), RectF(srcx, srcy, srcwidth, srcheight), srcUnit);
}

Status Graphics::DrawImage(Image* image, const Rect& destRect, INT srcx, INT srcy, INT srcwidth, INT srcheight,
                           Unit srcUnit, const ImageAttributes*, DrawImageAbort, VOID*) {
  RectF dest(static_cast<REAL>(destRect.X), static_cast<REAL>(destRect.Y), static_cast<REAL>(destRect.Width),
             static_cast<REAL>(destRect.Height));
  RectF src(static_cast<REAL>(srcx), static_cast<REAL>(srcy), static_cast<REAL>(srcwidth), static_cast<REAL>(srcheight));
  return DrawImageImpl(image, dest, src, srcUnit);
}

Status Graphics::DrawImage(Image* image, const RectF& destRect, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                           Unit srcUnit, const ImageAttributes*, DrawImageAbort, VOID*) {
  return DrawImageImpl(image, destRect, RectF(srcx, srcy, srcwidth, srcheight), srcUnit);
}

// Where the DrawImage overloads end up. It turns the source into pixels, settles mirroring, clips
// to the image, takes a private piece where one is needed, and then either resamples that piece to
// device size or lets the painter scale it.
Status Graphics::DrawImageImpl(Image* image, const RectF& destIn, const RectF& srcIn, Unit srcUnit) {
  if (!data_->painter) return SetStatus(data_->initStatus);
  if (!image || !image->nativeImage || !Finite(destIn) || !Finite(srcIn)) return SetStatus(InvalidParameter);
  if (srcUnit < UnitWorld || srcUnit > UnitMillimeter) return SetStatus(InvalidParameter);
  const ZLImageData* img = image->nativeImage;
  const QImage& pixels = img->image;

  // Source in pixels; negative sizes mirror.
  double kx = UnitScale(srcUnit, img->dpiX), ky = UnitScale(srcUnit, img->dpiY);
  QRectF src(srcIn.X * kx, srcIn.Y * ky, srcIn.Width * kx, srcIn.Height * ky);
  QRectF dest(destIn.X, destIn.Y, destIn.Width, destIn.Height);
  if (src.width() == 0 || src.height() == 0 || dest.width() == 0 || dest.height() == 0) return Ok;
  // Only one negative side mirrors; when source and destination are both negative, the flips
  // cancel out. This must be read before normalized() makes the sizes positive.
  bool mirrorX = (src.width() < 0) != (dest.width() < 0);
  bool mirrorY = (src.height() < 0) != (dest.height() < 0);
  src = src.normalized();
  dest = dest.normalized();

  // Only what lies inside the image is drawn; the destination shrinks with it.
  QRectF clipped = src & QRectF(0, 0, pixels.width(), pixels.height());
  if (clipped.isEmpty()) return Ok;
  double sx = dest.width() / src.width(), sy = dest.height() / src.height();
  // The part cut off before the clipped area, measured from the side that ends up on the left.
  // Take a 100-pixel image, a source from -50 to 50 and a destination from 0 to 200: the scale is
  // 2 and the clipped source is 0 to 50. Unmirrored, left is 50 and the destination becomes 100 to
  // 200; mirrored, left is 0 and it becomes 0 to 100.
  double left = mirrorX ? src.right() - clipped.right() : clipped.left() - src.left();
  double top = mirrorY ? src.bottom() - clipped.bottom() : clipped.top() - src.top();
  dest = QRectF(dest.left() + left * sx, dest.top() + top * sy, clipped.width() * sx, clipped.height() * sy);
  src = clipped;

  const bool integral = Integral(src.left()) && Integral(src.top()) && Integral(src.right()) && Integral(src.bottom());
  QImage piece;
  QRectF pieceSrc;
  // On whole pixel bounds the source is cut out exactly, so smoothing at the edges cannot pull in
  // neighbouring pixels. Drawing an image onto itself also needs the copy, as the painter would
  // otherwise read pixels it is writing.
  if (integral && (mirrorX || mirrorY || img == data_->target || src != QRectF(pixels.rect()))) {
    piece = pixels.copy(src.toRect());
    pieceSrc = QRectF(piece.rect());
  } else if (img == data_->target) {
    piece = pixels.copy();
    pieceSrc = src;
  } else {
    // No pixels are copied here: QImage shares its data until one side is modified.
    piece = pixels;
    pieceSrc = src;
  }
  if (mirrorX || mirrorY) {
    if (!integral) {
      piece = piece.copy(pieceSrc.toAlignedRect());
      pieceSrc = QRectF(pieceSrc.topLeft() - pieceSrc.toAlignedRect().topLeft(), pieceSrc.size());
    }
    piece = piece.mirrored(mirrorX, mirrorY);
  }
  // The clipped source is not empty at this point, so a null piece means the copy could not be
  // allocated.
  if (piece.isNull()) return SetStatus(OutOfMemory);

  Prepare(data_);
  QPainter* p = data_->painter;
  QTransform t = p->transform();
  QRectF device = t.mapRect(dest);
  // Resampled once to the device size, then placed pixel for pixel; targets far larger
  // than the surface are left to the painter, which only fills what is visible.
  const double surface = 4.0 * p->device()->width() * p->device()->height() + 1e6;
  // Needs a transform without rotation or shear, because the scaled copy is placed as an upright
  // rectangle, and whole source pixels, because scaled() takes the entire piece.
  if (HighQuality(data_->interpolation) && integral && t.type() <= QTransform::TxScale &&
      device.width() * device.height() <= surface) {
    int w = static_cast<int>(std::lround(device.width())), h = static_cast<int>(std::lround(device.height()));
    // A destination that rounds to no pixels in one direction draws nothing, and that is not an
    // error.
    if (w <= 0 || h <= 0) return Ok;
    QImage scaled = (w == piece.width() && h == piece.height())
                        ? piece
                        : piece.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) return SetStatus(OutOfMemory);
    // The copy is already in device pixels, so the page transform must not scale it again. The
    // next Prepare puts that transform back.
    p->setTransform(QTransform());
    p->drawImage(QPointF(std::round(device.left()), std::round(device.top())), scaled);
    return Ok;
  }
  // Set on every pass because the hint stays on the painter and Prepare does not touch it; a
  // nearest neighbour draw would otherwise inherit smoothing from an earlier one.
  p->setRenderHint(QPainter::SmoothPixmapTransform, data_->interpolation != InterpolationModeNearestNeighbor);
  p->drawImage(dest, piece, pieceSrc);
  return Ok;
}

}  // namespace Gdiplus
