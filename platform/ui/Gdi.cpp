// GDI over QPainter: device contexts, fonts, brushes, pens, bitmaps, icons, image
// lists, resources by id, system colours and metrics, and the DPI.
#include <QApplication>
#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPalette>
#include <QPolygonF>
#include <QScreen>
#include <mutex>

#include "dlgtemplate.h"
#include "gdiplus_hooks.h"
#include "uiimpl.h"

namespace zlui {

// ---------------------------------------------------------------- DPI
namespace {
// Zero or less means no override, and Dpi() then asks the screen.
std::atomic<int> g_dpi{0};
}
int Dpi() {
  int d = g_dpi.load();
  if (d > 0) return d;
  // The screen's logical DPI in device pixels (tests set theirs through testing::SetDpi).
  if (UiExists() && QGuiApplication::primaryScreen()) {
    QScreen* s = QGuiApplication::primaryScreen();
    // Qt reports DPI in its own logical pixels; the pixel ratio turns it into device pixels. 96 at
    // a ratio of 1.5 gives 144.
    int v = qRound(s->logicalDotsPerInchX() * s->devicePixelRatio());
    if (v > 0) return v;
  }
  return 96;
}

// Device pixels per Qt pixel. The window code works in device pixels and the widgets in Qt pixels,
// so the ToQt and FromQt helpers sit on that border.
double Ratio() {
  if (!UiExists() || !QGuiApplication::primaryScreen()) return 1.0;
  double r = QGuiApplication::primaryScreen()->devicePixelRatio();
  return r > 0 ? r : 1.0;
}
// Rounding can lose a pixel on the way back: at a ratio of 1.5, 100 device pixels become 67 Qt
// pixels, and FromQt makes 101 of them.
int ToQt(int px) { double r = Ratio(); return r == 1.0 ? px : qRound(px / r); }
int FromQt(int q) { double r = Ratio(); return r == 1.0 ? q : qRound(q * r); }
QPoint ToQt(QPoint p) { return QPoint(ToQt(p.x()), ToQt(p.y())); }
QPoint FromQt(QPoint p) { return QPoint(FromQt(p.x()), FromQt(p.y())); }
// Position and size are rounded separately, so the right edge may differ by a pixel from
// converting that edge directly.
QRect ToQt(const QRect& r) { return QRect(ToQt(r.x()), ToQt(r.y()), ToQt(r.width()), ToQt(r.height())); }
QRect FromQt(const QRect& r) { return QRect(FromQt(r.x()), FromQt(r.y()), FromQt(r.width()), FromQt(r.height())); }
// Fonts are kept in device pixels for GDI drawing, while a widget wants Qt pixels. A font sized in
// points reports a pixel size of -1 and is left as it is.
QFont ForWidget(QFont f) {
  double r = Ratio();
  if (r != 1.0 && f.pixelSize() > 0) f.setPixelSize(std::max(1, qRound(f.pixelSize() / r)));
  return f;
}
QPixmap DevicePixmap(const QImage& img) {
  QPixmap pm = QPixmap::fromImage(img);
  // Marks the pixels as device pixels, so Qt draws the image at its real size instead of enlarging
  // it by the ratio.
  pm.setDevicePixelRatio(Ratio());
  return pm;
}
void SetDpiValue(int dpi) { g_dpi.store(dpi); }
// Converts a size given for 96 DPI to the current one: 17 becomes 26 at 144 DPI (25.5 rounded).
int Scale(int px96) { return MulDiv(px96, Dpi(), 96); }

// The application font, or Qt's default before a QApplication exists (fonts are
// made by windowless calls too, e.g. the language table's UI font).
QFont BaseFont() {
  if (OnUiThread()) return QApplication::font();
  // Kept in a local until the function returns, so that testing for the application and reading
  // its font both happen while the setup is held.
  auto settled = HoldUiSetup();
  return QCoreApplication::instance() ? QApplication::font() : QFont();
}

QFont DefaultGuiFont() {
  QFont f = BaseFont();
  f.setPixelSize(std::max(1, MulDiv(8, Dpi(), 72)));
  return f;
}

// ---------------------------------------------------------------- fonts
QFont FontOf(HFONT h) {
  auto* f = dynamic_cast<FontObject*>(ZLGdiObject::FromHandle(h));
  // A handle that is not a font, as in a DC with none selected, falls back to the default GUI
  // font.
  return f ? f->font : DefaultGuiFont();
}

// Creates an object that the caller owns and releases through DeleteObject. With lf given, that
// description is stored unchanged, so GetObjectW can return exactly what was asked for.
HFONT MakeFont(const QFont& f, const LOGFONTW* lf) {
  auto* o = new FontObject;
  o->font = f;
  if (lf) o->lf = *lf;
  else {
    // A negative height stands for the character height, which is what the pixel size is; a
    // positive one would be read as the cell height.
    o->lf.lfHeight = -f.pixelSize();
    o->lf.lfWeight = f.bold() ? FW_BOLD : FW_NORMAL;
    // Cut one short of the array so that the last element is left for the terminator.
    QString fam = f.family().left(LF_FACESIZE - 1);
    for (qsizetype i = 0; i < fam.size(); ++i) o->lf.lfFaceName[i] = fam.at(i).unicode();
  }
  // The handle is the address of the ZLGdiObject base, and FromHandle gives that base back.
  // Casting to the base first keeps this right whatever the object's layout.
  return reinterpret_cast<HFONT>(static_cast<ZLGdiObject*>(o));
}

HFONT WindowFont(Window* w) { return w ? w->font : nullptr; }

// ---------------------------------------------------------------- DCs
namespace {
// Guards the table and the counter, not the DCObjects themselves.
std::mutex g_dcMutex;
std::map<HDC, DCObject*> g_dcs;
// Handles are counted up, not derived from addresses, so a freed HDC is not handed out again and a
// stale one is simply not found.
uintptr_t g_nextDc = 0x5000;
}

// The pointer is used after the lock is gone; it stays valid until FreeDC for this handle.
DCObject* DCFrom(HDC h) {
  std::lock_guard<std::mutex> l(g_dcMutex);
  auto it = g_dcs.find(h);
  return it == g_dcs.end() ? nullptr : it->second;
}

// painter is borrowed, and may be null for a DC that measures and holds state but draws nothing. A
// painter belonging to the DC has to be put in ownPainter by the caller.
HDC MakeDC(QPainter* painter, HWND hwnd, int mirrorWidth) {
  auto* d = new DCObject;
  d->painter = painter;
  d->hwnd = hwnd;
  d->mirrorWidth = mirrorWidth;
  // Window records are looked up on the UI thread only; on other threads the DC starts without the
  // window's font and is mirrored just as the caller says.
  if (Window* w = OnUiThread() ? Get(hwnd) : nullptr) {
    d->font = w->font;
    // A caller that passes 0 still gets a mirrored DC when the window is mirrored and there is
    // something to draw on.
    if (!mirrorWidth && IsMirrored(w) && painter) d->mirrorWidth = ClientSize(w).width();
  }
  d->text = GetSysColor(COLOR_WINDOWTEXT);
  d->bk = GetSysColor(COLOR_WINDOW);
  std::lock_guard<std::mutex> l(g_dcMutex);
  g_nextDc += 4;
  HDC h = reinterpret_cast<HDC>(g_nextDc);
  g_dcs[h] = d;
  return h;
}

void FreeDC(HDC h) {
  DCObject* d = nullptr;
  {
    std::lock_guard<std::mutex> l(g_dcMutex);
    auto it = g_dcs.find(h);
    if (it == g_dcs.end()) return;
    d = it->second;
    // Taken out of the table under the lock but destroyed outside it, so ending a painter does not
    // block other DC calls.
    g_dcs.erase(it);
  }
  // Only a painter the DC owns is ended; a borrowed one stays active for whoever supplied it.
  if (d->ownPainter && d->ownPainter->isActive()) d->ownPainter->end();
  delete d;
}

QRect MapRect(DCObject* dc, const RECT& r) {
  // RECT excludes its right and bottom edges while a QRect built from two points includes them,
  // hence the - 1. RECT{10, 5, 30, 15} becomes x 10 to 29, which is 20 wide.
  QRect q(QPoint(r.left + dc->org.x(), r.top + dc->org.y()), QPoint(r.right - 1 + dc->org.x(), r.bottom - 1 + dc->org.y()));
  // Turns a negative extent round: left 10 with right 9 becomes the single column 9. Draw3dRect
  // relies on this. A zero extent stays empty.
  q = q.normalized();
  // Reflects the whole rectangle within the width: 20 wide at x = 10 in a mirrorWidth of 100 moves
  // to 100 - 10 - 20 = 70.
  if (dc->mirrorWidth > 0) q.moveLeft(dc->mirrorWidth - q.left() - q.width());
  return q;
}

static QPoint MapPt(DCObject* dc, int x, int y) {
  QPoint p(x + dc->org.x(), y + dc->org.y());
  // A point is one pixel, so the last column is mirrorWidth - 1: with 100, x = 0 maps to 99 and x
  // = 99 to 0.
  if (dc->mirrorWidth > 0) p.setX(dc->mirrorWidth - 1 - p.x());
  return p;
}

// The gate for drawing: null means the DC is unknown, has no painter, or its painter has ended.
// Drawing functions treat a known DC without a painter as success and skip the drawing.
static QPainter* PainterOf(DCObject* d) {
  if (!d) return nullptr;
  if (!d->painter || !d->painter->isActive()) return nullptr;
  // While a Gdiplus::Graphics draws on the DC the painter may carry its transform (it
  // sets its own before each of its calls): GDI draws with the DC's own.
  if (!d->gdipSaved.empty()) d->painter->setTransform(d->gdipSaved.front());
  return d->painter;
}
QPainter* GdiPainter(DCObject* d) { return PainterOf(d); }

// A null image stands for a handle that is not a bitmap. The copy shares its pixels with the
// bitmap until either side is written to.
QImage BitmapImage(HBITMAP b) {
  ZLBitmapObject* o = ZLBitmapObject::FromHandle(b);
  return o ? o->image : QImage();
}

}  // namespace zlui

using namespace zlui;

// GDI+ draws on our DCs through these hooks.
namespace {
// Begins GDI+ drawing on a DC and saves the painter's transform for HookEnd. The DPI is reported
// even if there is no painter to return.
QPainter* HookBegin(HDC hdc, int* dpi) {
  if (dpi) *dpi = Dpi();
  DCObject* d = DCFrom(hdc);
  QPainter* p = PainterOf(d);
  if (!p) return nullptr;
  // A mirrored DC mirrors what GDI+ draws on it as well: x becomes mirrorWidth - x.
  d->gdipSaved.push_back(p->transform());
  // Qt applies the left factor first, so x is flipped in DC coordinates before the painter's own
  // offset and scale: with a mirrorWidth of 100, x = 10 goes to 90.
  if (d->mirrorWidth > 0) p->setTransform(QTransform(-1, 0, 0, 1, d->mirrorWidth, 0) * p->transform());
  return p;
}
void HookEnd(HDC hdc, QPainter* p) {
  DCObject* d = DCFrom(hdc);
  // An end without a matching begin changes nothing, so the stack cannot underflow.
  if (!d || !p || d->gdipSaved.empty()) return;
  // Each end restores what its own begin saved, so nested pairs have to close in reverse order.
  if (p->isActive()) p->setTransform(d->gdipSaved.back());
  d->gdipSaved.pop_back();
}
HDC HookGetDC(HWND h) { return GetDC(h); }
void HookReleaseDC(HWND h, HDC dc) { ReleaseDC(h, dc); }
// The hooks are installed by the constructor of a global object, during static initialization, so
// no explicit setup call is needed.
struct InstallHooks {
  InstallHooks() {
    zlgdiplus::DCHooks hooks;
    hooks.beginPaint = &HookBegin;
    hooks.endPaint = &HookEnd;
    hooks.getWindowDC = &HookGetDC;
    hooks.releaseWindowDC = &HookReleaseDC;
    zlgdiplus::SetDCHooks(hooks);
  }
} g_installHooks;
}  // namespace

namespace zlui {
// Shows what window DCs have drawn on top of the widget's own painting, so it has to come after
// that painting.
void PaintOverlay(Window* w, QWidget* widget) {
  if (!w || !w->overlay || !widget) return;
  QPainter p(widget);
  p.drawImage(0, 0, *w->overlay);
}
// Cuts open window DCs off from the overlay while their handles stay valid for measuring and for a
// later ReleaseDC.
void EndWindowDCs(Window* w) {
  if (!w || !w->overlayDCs) return;
  std::lock_guard<std::mutex> l(g_dcMutex);
  for (auto& [h, d] : g_dcs) {
    if (!d->windowDC || d->hwnd != w->h) continue;
    if (d->ownPainter && d->ownPainter->isActive()) d->ownPainter->end();
    d->painter = nullptr;
    // Clearing the flag stops ReleaseDC from counting this DC down again, since the counter is
    // reset to zero below.
    d->windowDC = false;
  }
  w->overlayDCs = 0;
}
// Called with null to drop the whole overlay, or with a rectangle in widget coordinates, which are
// the overlay's own.
void ClearOverlay(Window* w, const QRect* widgetRect) {
  if (!w || !w->overlay) return;
  // While a window DC still draws into it, the image stays as it is.
  if (w->overlayDCs) return;
  if (!widgetRect) { w->overlay.reset(); return; }
  QPainter p(w->overlay.get());
  // Painting a transparent colour in the normal mode would leave the pixels as they are; Clear
  // really erases them.
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.fillRect(*widgetRect, Qt::transparent);
}
}  // namespace zlui

HDC GetDC(HWND hWnd) {
  // On the UI thread a window DC draws into the window's overlay, shown over its own
  // painting until the area is invalidated. Elsewhere (and for the screen) it measures
  // and reports only.
  Window* w = hWnd && OnUiThread() ? Get(hWnd) : nullptr;
  // No painter here, so text can be measured and state set, but drawing has no effect.
  if (!w || !w->w) return MakeDC(nullptr, hWnd, 0);
  // A painter cannot begin on an empty image, so a widget of zero size still gets one pixel.
  QSize size = w->w->size().expandedTo(QSize(1, 1));
  // A changed widget size calls for a new image, but not while another DC has a painter on the old
  // one, because replacing it would pull the image from under that painter.
  if (!w->overlay || (w->overlay->size() != size && !w->overlayDCs)) {
    auto img = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
    img->fill(Qt::transparent);
    // What was drawn before the resize is carried over from the top left corner.
    if (w->overlay) { QPainter p(img.get()); p.drawImage(0, 0, *w->overlay); }
    w->overlay = std::move(img);
  }
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(w->overlay.get())) return MakeDC(nullptr, hWnd, 0);
  QRect c = ClientRectQt(w);
  painter->translate(c.topLeft());
  // Set before the scale, because the client rectangle is in Qt pixels; after it, the clip would
  // shrink by the ratio.
  painter->setClipRect(QRect(QPoint(0, 0), c.size()));
  painter->scale(1 / Ratio(), 1 / Ratio());   // GDI draws in device pixels
  // Taken before the unique_ptr is moved into the DC, which needs both the plain pointer and the
  // ownership.
  QPainter* raw = painter.get();
  HDC dc = MakeDC(raw, hWnd, IsMirrored(w) ? ClientSize(w).width() : 0);
  DCObject* d = DCFrom(dc);
  d->ownPainter = std::move(painter);
  d->windowDC = true;
  // While this count is above zero the overlay is neither resized nor cleared; ReleaseDC brings it
  // down.
  ++w->overlayDCs;
  return dc;
}
HDC GetWindowDC(HWND hWnd) { return GetDC(hWnd); }
int ReleaseDC(HWND, HDC hdc) {
  DCObject* d = DCFrom(hdc);
  if (!d) return 0;
  // Read before FreeDC, which deletes the object d points to.
  bool shown = d->windowDC;
  HWND owner = d->hwnd;
  FreeDC(hdc);
  // The window may be gone by now, so it is looked up again. The update makes the widget repaint
  // and so brings the overlay to the screen.
  if (shown) if (Window* w = Get(owner)) {
    if (w->overlayDCs > 0) --w->overlayDCs;
    if (w->w) w->w->update();
  }
  return 1;
}

namespace {
// Owns the painters made by BeginPaint. A stack per thread lets a paint begin inside another one,
// as long as the ends come in reverse order.
thread_local std::vector<std::unique_ptr<QPainter>> t_paintStack;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT ps) {
  Window* w = Get(hWnd);
  if (!w || !w->w) return nullptr;
  auto painter = std::make_unique<QPainter>();
  QWidget* target = w->w.data();
  // Beginning fails if the widget cannot be painted on at this moment; no DC is made then and
  // nothing is pushed.
  if (!painter->begin(target)) return nullptr;
  QRect c = ClientRectQt(w);
  painter->translate(c.topLeft());
  painter->scale(1 / Ratio(), 1 / Ratio());   // GDI draws in device pixels
  QPainter* raw = painter.get();
  // The stack takes ownership and the DC just borrows the pointer, so FreeDC does not end this
  // painter.
  t_paintStack.push_back(std::move(painter));
  HDC dc = MakeDC(raw, hWnd, IsMirrored(w) ? ClientSize(w).width() : 0);
  if (ps) {
    *ps = PAINTSTRUCT{};
    ps->hdc = dc;
    // Reports the whole client area, not the invalid part, in device pixels.
    ps->rcPaint = RECT{0, 0, ClientSize(w).width(), ClientSize(w).height()};
  }
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  // The DC goes first because it still points at the painter that is ended next.
  if (ps) FreeDC(ps->hdc);
  if (!t_paintStack.empty()) {
    t_paintStack.back()->end();
    t_paintStack.pop_back();
  }
  return TRUE;
}

HDC CreateCompatibleDC(HDC) {
  HDC h = MakeDC(nullptr, nullptr, 0);
  DCObject* d = DCFrom(h);
  // Marks the DC as one that accepts bitmaps in SelectObject and can be the source of StretchBlt.
  d->memory = true;
  // A one-pixel placeholder, so the first SelectObject of a bitmap has an old handle to return.
  // The DC owns it and DeleteDC deletes it. Until a bitmap is selected, the DC has no painter.
  d->initialBitmap = ZLCreateBitmap(QImage(1, 1, QImage::Format_ARGB32_Premultiplied));
  d->selectedBitmap = d->initialBitmap;
  return h;
}

BOOL DeleteDC(HDC hdc) {
  DCObject* d = DCFrom(hdc);
  if (!d) return FALSE;
  // The painter may be drawing into a bitmap's image, so it must end before the placeholder can be
  // deleted.
  if (d->ownPainter && d->ownPainter->isActive()) d->ownPainter->end();
  // Copied out because FreeDC deletes d. A bitmap that the caller selected is not deleted here and
  // stays the caller's.
  HBITMAP init = d->initialBitmap;
  FreeDC(hdc);
  if (init) ZLDeleteGdiObject(init);
  return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC, int cx, int cy) {
  // Sizes below 1 are raised to 1, so the bitmap has a usable image to paint on.
  QImage img(std::max(1, cx), std::max(1, cy), QImage::Format_RGB32);
  img.fill(Qt::black);
  return ZLCreateBitmap(img);
}

HBITMAP CreateBitmap(int cx, int cy, UINT, UINT bits, const void* data) {
  QImage img(std::max(1, cx), std::max(1, cy), bits == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  img.fill(0);
  if (data && bits == 32) {
    // The source is read as packed rows of cx * 4 bytes, top row first, with the colours already
    // multiplied by alpha. Copying by row lets the image use its own line length.
    for (int y = 0; y < cy; ++y) memcpy(img.scanLine(y), static_cast<const uint8_t*>(data) + static_cast<size_t>(y) * cx * 4, static_cast<size_t>(cx) * 4);
  }
  return ZLCreateBitmap(img);
}

// Puts the object in the slot for its kind and returns the previous occupant, which the caller is
// expected to select back. Ownership does not change, so the object has to outlive its time in the
// DC. Null means a bad handle, or a bitmap for a DC that is not a memory DC.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  DCObject* d = DCFrom(hdc);
  ZLGdiObject* o = ZLGdiObject::FromHandle(obj);
  if (!d || !o) return nullptr;
  switch (o->kind) {
    case ZLGdiObject::KindFont: { HGDIOBJ old = d->font; d->font = static_cast<HFONT>(obj); return old; }
    case ZLGdiObject::KindPen: { HGDIOBJ old = d->pen; d->pen = static_cast<HPEN>(obj); return old; }
    case ZLGdiObject::KindBrush: { HGDIOBJ old = d->brush; d->brush = static_cast<HBRUSH>(obj); return old; }
    case ZLGdiObject::KindBitmap: {
      if (!d->memory) return nullptr;
      HGDIOBJ old = d->selectedBitmap;
      // The painter still targets the old bitmap's image and has to let go of it before it can
      // begin on the new one.
      if (d->ownPainter && d->ownPainter->isActive()) d->ownPainter->end();
      d->selectedBitmap = static_cast<HBITMAP>(obj);
      ZLBitmapObject* b = ZLBitmapObject::FromHandle(d->selectedBitmap);
      if (!d->ownPainter) d->ownPainter = std::make_unique<QPainter>();
      if (b && !b->image.isNull()) {
        // The bitmap object itself is converted, so the handle stays the same but later reads see
        // RGB32. An indexed image cannot be painted on.
        if (b->image.format() == QImage::Format_BGR888 || b->image.format() == QImage::Format_Indexed8) b->image = b->image.convertToFormat(QImage::Format_RGB32);
        // Paints straight into the bitmap's own image, so the result is in the bitmap with no
        // copying back.
        d->ownPainter->begin(&b->image);
      }
      d->painter = d->ownPainter.get();
      return old;
    }
    default: return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ obj) {
  ZLGdiObject* o = ZLGdiObject::FromHandle(obj);
  if (!o) return FALSE;
  // Shared stock objects are reported as deleted but kept, so callers may treat them like their
  // own.
  if (auto* b = dynamic_cast<BrushObject*>(o); b && b->stock) return TRUE;
  if (auto* p = dynamic_cast<PenObject*>(o); p && p->stock) return TRUE;
  if (auto* f = dynamic_cast<FontObject*>(o); f && f->stock) return TRUE;
  return ZLDeleteGdiObject(obj) ? TRUE : FALSE;
}

HGDIOBJ GetStockObject(int index) {
  static std::mutex m;
  // On the heap and not freed, so stock handles remain usable during shutdown.
  static auto* stockObjects = new std::map<int, HGDIOBJ>;
  auto& stock = *stockObjects;
  std::lock_guard<std::mutex> l(m);
  auto it = stock.find(index);
  if (it != stock.end()) return it->second;
  HGDIOBJ h = nullptr;
  switch (index) {
    case WHITE_BRUSH: case LTGRAY_BRUSH: case GRAY_BRUSH: case DKGRAY_BRUSH: case BLACK_BRUSH: case NULL_BRUSH: {
      auto* b = new BrushObject;
      // Indexed directly by the stock constant, so the order from WHITE_BRUSH to NULL_BRUSH has to
      // match the constants' values.
      static const COLORREF c[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64), RGB(0, 0, 0), 0};
      b->color = c[index];
      // The colour of the null brush is just a filler; drawing code tests this flag first.
      b->null = index == NULL_BRUSH;
      b->stock = true;
      h = static_cast<ZLGdiObject*>(b);
      break;
    }
    case WHITE_PEN: case BLACK_PEN: case NULL_PEN: {
      auto* p = new PenObject;
      p->color = index == WHITE_PEN ? RGB(255, 255, 255) : 0;
      p->style = index == NULL_PEN ? PS_NULL : PS_SOLID;
      p->stock = true;
      h = static_cast<ZLGdiObject*>(p);
      break;
    }
    case DEFAULT_GUI_FONT: case SYSTEM_FONT: {
      // Built on first request and cached, so it keeps the size for the DPI in force at that time.
      h = MakeFont(DefaultGuiFont(), nullptr);
      static_cast<FontObject*>(ZLGdiObject::FromHandle(h))->stock = true;
      break;
    }
    // Leaves before the cache is written, so unknown indexes take no entry.
    default: return nullptr;
  }
  stock[index] = h;
  return h;
}

// With a null buffer the return value is the size needed; a buffer that is too small gets nothing
// and 0 is returned.
int GetObjectW(HGDIOBJ obj, int size, LPVOID out) {
  ZLGdiObject* o = ZLGdiObject::FromHandle(obj);
  if (!o) return 0;
  if (auto* f = dynamic_cast<FontObject*>(o)) {
    if (!out) return sizeof(LOGFONTW);
    if (size < static_cast<int>(sizeof(LOGFONTW))) return 0;
    // Gives back the description kept by MakeFont, so a font can be read, altered and created
    // again.
    memcpy(out, &f->lf, sizeof(LOGFONTW));
    return sizeof(LOGFONTW);
  }
  if (auto* b = dynamic_cast<ZLBitmapObject*>(o)) {
    if (!out) return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP bm{};
    bm.bmWidth = b->image.width();
    bm.bmHeight = b->image.height();
    bm.bmBitsPixel = static_cast<WORD>(b->image.depth());
    bm.bmPlanes = 1;
    bm.bmWidthBytes = static_cast<LONG>(b->image.bytesPerLine());
    memcpy(out, &bm, sizeof(bm));
    return sizeof(BITMAP);
  }
  if (auto* br = dynamic_cast<BrushObject*>(o)) {
    if (!out) return sizeof(LOGBRUSH);
    if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
    LOGBRUSH lb{br->null ? static_cast<UINT>(BS_NULL) : static_cast<UINT>(BS_SOLID), br->color, 0};
    memcpy(out, &lb, sizeof(lb));
    return sizeof(LOGBRUSH);
  }
  return 0;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new BrushObject;
  // Keeps the three colour bytes and drops the top one.
  b->color = color & 0xFFFFFF;
  return reinterpret_cast<HBRUSH>(static_cast<ZLGdiObject*>(b));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  auto* p = new PenObject;
  p->style = style;
  // Stored as given; the drawing code raises widths below 1 to a single pixel.
  p->width = width;
  p->color = color & 0xFFFFFF;
  return reinterpret_cast<HPEN>(static_cast<ZLGdiObject*>(p));
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (!lf) return nullptr;
  const QFont base = BaseFont();
  QFont f = base;
  QString face = ToQ(lf->lfFaceName);
  // The base family comes second, so text still has a sensible face if the requested one is not
  // installed.
  if (!face.isEmpty()) f.setFamilies({face, base.family()});
  int h = lf->lfHeight;
  // Height 0 asks for a default, taken as 8 points: -11 at 96 DPI.
  if (h == 0) h = -MulDiv(8, Dpi(), 72);
  // Negative: character height; positive: cell height (about 1.2 of the character height).
  f.setPixelSize(std::max(1, h < 0 ? -h : (h * 5 + 3) / 6));
  // The thresholds are tested from heavy to light. Weight 0, which means no preference, falls
  // through to Normal.
  f.setWeight(lf->lfWeight >= FW_BOLD ? QFont::Bold : lf->lfWeight >= FW_SEMIBOLD ? QFont::DemiBold : lf->lfWeight >= FW_MEDIUM ? QFont::Medium : lf->lfWeight > 0 && lf->lfWeight <= FW_LIGHT ? QFont::Light : QFont::Normal);
  f.setItalic(lf->lfItalic != 0);
  f.setUnderline(lf->lfUnderline != 0);
  f.setStrikeOut(lf->lfStrikeOut != 0);
  return MakeFont(f, lf);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // Copies at most one less than the array holds; the zero-initialized structure supplies the
  // terminator.
  if (face) for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

// ---------------------------------------------------------------- drawing
static QFont DcFont(DCObject* d) { return FontOf(d->font); }

BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, DWORD rop) {
  return StretchBlt(dst, x, y, cx, cy, src, sx, sy, cx, cy, rop);
}

// Copies from a memory DC's bitmap, scaling if the sizes differ. A known destination without a
// painter returns TRUE and an unknown one FALSE.
BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int scx, int scy, DWORD rop) {
  DCObject* d = DCFrom(dst);
  QPainter* p = PainterOf(d);
  if (!p) return d != nullptr;
  QRect target = MapRect(d, RECT{x, y, x + cx, y + cy});
  // The flag is removed first, or the comparisons with BLACKNESS and WHITENESS below would miss.
  rop &= ~NOMIRRORBITMAP;
  // A plain fill needs no source, so it is handled before src is looked at and src may be null.
  if (rop == BLACKNESS || rop == WHITENESS) { p->fillRect(target, rop == BLACKNESS ? Qt::black : Qt::white); return TRUE; }
  DCObject* s = DCFrom(src);
  if (!s || !s->memory) return FALSE;
  QImage img = BitmapImage(s->selectedBitmap);
  if (img.isNull()) return FALSE;
  bool wasActive = s->ownPainter && s->ownPainter->isActive();
  // The source's painter is ended so that its drawing is complete in the image before the pixels
  // are read; it begins again on the same bitmap afterwards.
  if (wasActive) s->ownPainter->end();
  img = BitmapImage(s->selectedBitmap);
  p->setRenderHint(QPainter::SmoothPixmapTransform, true);
  p->drawImage(target, img, QRect(sx, sy, scx, scy));
  if (wasActive) if (ZLBitmapObject* b = ZLBitmapObject::FromHandle(s->selectedBitmap)) s->ownPainter->begin(&b->image);
  return TRUE;
}

int SetStretchBltMode(HDC, int mode) { return mode; }

// Like the two setters below, it returns the old value so that the caller can restore it;
// CLR_INVALID means an unknown DC.
COLORREF SetTextColor(HDC hdc, COLORREF c) {
  DCObject* d = DCFrom(hdc);
  if (!d) return CLR_INVALID;
  COLORREF old = d->text;
  d->text = c;
  return old;
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  DCObject* d = DCFrom(hdc);
  if (!d) return CLR_INVALID;
  COLORREF old = d->bk;
  d->bk = c;
  return old;
}
int SetBkMode(HDC hdc, int mode) {
  DCObject* d = DCFrom(hdc);
  if (!d) return 0;
  int old = d->bkMode;
  d->bkMode = mode;
  return old;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DCObject* d = DCFrom(hdc);
  QPainter* p = PainterOf(d);
  if (!rect) return 0;
  BrushObject* b = nullptr;
  uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  // Small values are a system colour index plus one, not a handle: COLOR_WINDOW + 1 is 6 and fills
  // with colour 5. They must be caught before FromHandle, which would take the number for an
  // object.
  if (v > 0 && v <= 31) { if (p) p->fillRect(MapRect(d, *rect), ToQColor(GetSysColor(static_cast<int>(v - 1)))); return 1; }
  b = dynamic_cast<BrushObject*>(ZLGdiObject::FromHandle(brush));
  if (!b) return 0;
  // The null brush draws nothing but still counts as success.
  if (p && !b->null) p->fillRect(MapRect(d, *rect), ToQColor(b->color));
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DCObject* d = DCFrom(hdc);
  QPainter* p = PainterOf(d);
  auto* b = dynamic_cast<BrushObject*>(ZLGdiObject::FromHandle(brush));
  if (!rect || !b) return 0;
  if (p) {
    QRect r = MapRect(d, *rect);
    p->save();
    p->setPen(QPen(ToQColor(b->color), 1));
    p->setBrush(Qt::NoBrush);
    // Qt's outline reaches one pixel past the rectangle's width and height, so both are reduced by
    // one to keep the frame inside.
    p->drawRect(r.adjusted(0, 0, -1, -1));
    p->restore();
  }
  return 1;
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
  DCObject* d = DCFrom(hdc);
  QPainter* p = PainterOf(d);
  if (!d) return FALSE;
  if (!p) return TRUE;
  auto* pen = dynamic_cast<PenObject*>(ZLGdiObject::FromHandle(d->pen));
  auto* br = dynamic_cast<BrushObject*>(ZLGdiObject::FromHandle(d->brush));
  p->save();
  // With no pen selected the outline is black, and with no brush the inside is white, the state a
  // new Windows DC starts in.
  p->setPen(pen ? (pen->style == PS_NULL ? QPen(Qt::NoPen) : QPen(ToQColor(pen->color), std::max(1, pen->width))) : QPen(Qt::black));
  p->setBrush(br ? (br->null ? QBrush(Qt::NoBrush) : QBrush(ToQColor(br->color))) : QBrush(Qt::white));
  p->drawRect(MapRect(d, RECT{l, t, r, b}).adjusted(0, 0, -1, -1));
  p->restore();
  return TRUE;
}

namespace {
QPen PenFor(DCObject* d) {
  auto* pen = dynamic_cast<PenObject*>(ZLGdiObject::FromHandle(d->pen));
  if (!pen) return QPen(Qt::black);
  if (pen->style == PS_NULL) return QPen(Qt::NoPen);
  QPen q(ToQColor(pen->color), std::max(1, pen->width));
  // Round caps and joins, so wide lines meet without gaps or spikes at the corners.
  q.setCapStyle(Qt::RoundCap);
  q.setJoinStyle(Qt::RoundJoin);
  return q;
}
QBrush BrushFor(DCObject* d) {
  auto* br = dynamic_cast<BrushObject*>(ZLGdiObject::FromHandle(d->brush));
  return br ? (br->null ? QBrush(Qt::NoBrush) : QBrush(ToQColor(br->color))) : QBrush(Qt::white);
}
// Shapes share the outline rules: the pen's width lies inside the rectangle.
template <typename Fn>
BOOL Shape(HDC hdc, Fn draw) {
  DCObject* d = DCFrom(hdc);
  if (!d) return FALSE;
  QPainter* p = PainterOf(d);
  if (!p) return TRUE;
  // The callback may change the pen, brush or other painter state; saving here keeps that from
  // reaching the next GDI call.
  p->save();
  p->setRenderHint(QPainter::Antialiasing, true);
  // Has to precede draw, because Inset reads the width of the pen on the painter.
  p->setPen(PenFor(d));
  p->setBrush(BrushFor(d));
  draw(p, d);
  p->restore();
  return TRUE;
}
QRectF Inset(DCObject* d, QPainter* p, int l, int t, int r, int b) {
  QRectF q = MapRect(d, RECT{l, t, r, b});
  qreal pw = p->pen().style() == Qt::NoPen ? 0 : p->pen().widthF();
  // A pen paints half its width on each side of the path, so the path moves in by half: a 4-pixel
  // pen on 0 to 20 follows 2 to 18 and covers exactly 0 to 20.
  return q.adjusted(pw / 2, pw / 2, -pw / 2, -pw / 2);
}
QPolygonF Points(DCObject* d, const POINT* pts, int count) {
  QPolygonF poly;
  // Mapped one by one, so the origin and the mirroring apply to polygons as they do to rectangles.
  for (int i = 0; i < count; ++i) poly << QPointF(MapPt(d, pts[i].x, pts[i].y));
  return poly;
}
}  // namespace

BOOL Ellipse(HDC hdc, int l, int t, int r, int b) {
  return Shape(hdc, [&](QPainter* p, DCObject* d) { p->drawEllipse(Inset(d, p, l, t, r, b)); });
}
BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int cornerW, int cornerH) {
  return Shape(hdc, [&](QPainter* p, DCObject* d) {
    // The corner arguments are the full width and height of the corner ellipse, while Qt takes
    // radii.
    p->drawRoundedRect(Inset(d, p, l, t, r, b), cornerW / 2.0, cornerH / 2.0);
  });
}
BOOL Polygon(HDC hdc, const POINT* pts, int count) {
  if (!pts || count < 2) return FALSE;
  return Shape(hdc, [&](QPainter* p, DCObject* d) { p->drawPolygon(Points(d, pts, count)); });
}
BOOL Polyline(HDC hdc, const POINT* pts, int count) {
  if (!pts || count < 2) return FALSE;
  return Shape(hdc, [&](QPainter* p, DCObject* d) {
    p->setBrush(Qt::NoBrush);
    p->drawPolyline(Points(d, pts, count));
  });
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  DCObject* d = DCFrom(hdc);
  if (!d) return FALSE;
  if (old) *old = POINT{d->cur.x(), d->cur.y()};
  // The position is kept in logical coordinates and mapped when LineTo draws, so a later change of
  // the origin affects the start point as well.
  d->cur = QPoint(x, y);
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DCObject* d = DCFrom(hdc);
  if (!d) return FALSE;
  if (QPainter* p = PainterOf(d)) {
    auto* pen = dynamic_cast<PenObject*>(ZLGdiObject::FromHandle(d->pen));
    p->save();
    p->setPen(pen ? QPen(ToQColor(pen->color), std::max(1, pen->width)) : QPen(Qt::black));
    p->drawLine(MapPt(d, d->cur.x(), d->cur.y()), MapPt(d, x, y));
    p->restore();
  }
  // The position advances even if nothing could be drawn, so a chain of LineTo calls stays
  // consistent.
  d->cur = QPoint(x, y);
  return TRUE;
}

static QString TextArg(LPCWSTR text, int len) { return ToQ(text, len); }

int DrawTextW(HDC hdc, LPCWSTR text, int len, LPRECT rect, UINT format) {
  DCObject* d = DCFrom(hdc);
  if (!d || !rect || !text) return 0;
  QString s = TextArg(text, len);
  // A doubled ampersand is parked as \x01 while the single ones are removed, then becomes one
  // ampersand: "Save && E&xit" turns into "Save & Exit".
  if (!(format & DT_NOPREFIX)) s.replace(QLatin1String("&&"), QLatin1String("\x01")).replace(QLatin1Char('&'), QString()).replace(QLatin1Char('\x01'), QLatin1Char('&'));
  QFont f = DcFont(d);
  QFontMetrics fm(f);
  int flags = 0;
  // In a mirrored DC the logical left edge is the right one on screen.
  bool mirrored = d->mirrorWidth > 0;
  // Centring is the same either way; left and right swap in a mirrored DC because MapRect reflects
  // the box but the text itself is not reversed.
  flags |= (format & DT_CENTER) ? Qt::AlignHCenter
           : (format & DT_RIGHT) ? (mirrored ? Qt::AlignLeft : Qt::AlignRight)
                                 : (mirrored ? Qt::AlignRight : Qt::AlignLeft);
  // Vertical placement applies to single-line text only; other text starts at the top.
  if (format & DT_SINGLELINE) flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
  else flags |= Qt::AlignTop;
  if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  if (format & DT_SINGLELINE) flags |= Qt::TextSingleLine;
  QRect r = MapRect(d, *rect);
  if (format & DT_CALCRECT) {
    // The large numbers stand for no limit. With word breaking the rectangle's own width stays,
    // since it decides where lines wrap and so how high the text gets.
    QRect br = fm.boundingRect(QRect(r.left(), r.top(), (format & DT_WORDBREAK) ? r.width() : 100000, 100000), flags, s);
    // Measuring moves just the right and bottom edges and draws nothing.
    rect->right = rect->left + br.width();
    rect->bottom = rect->top + br.height();
    return br.height();
  }
  // Done after the measuring branch, so DT_CALCRECT reports the full text and not the shortened
  // one.
  if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE)) s = fm.elidedText(s, Qt::ElideRight, r.width());
  if (QPainter* p = PainterOf(d)) {
    p->save();
    p->setFont(f);
    // The background covers the box of the text, not the whole rectangle.
    if (d->bkMode == OPAQUE) p->fillRect(fm.boundingRect(r, flags, s), ToQColor(d->bk));
    p->setPen(ToQColor(d->text));
    p->drawText(r, flags | ((format & DT_NOCLIP) ? Qt::TextDontClip : 0), s);
    p->restore();
  }
  return fm.boundingRect(r, flags, s).height();
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int len) {
  DCObject* d = DCFrom(hdc);
  if (!d || !text) return FALSE;
  QString s = TextArg(text, len);
  QFont f = DcFont(d);
  QFontMetrics fm(f);
  if (QPainter* p = PainterOf(d)) {
    // The box is built from the measured text, so in a mirrored DC it is reflected as a whole and
    // the text ends at the mirrored x.
    QRect r = MapRect(d, RECT{x, y, x + fm.horizontalAdvance(s), y + fm.height()});
    p->save();
    p->setFont(f);
    if (d->bkMode == OPAQUE) p->fillRect(r, ToQColor(d->bk));
    p->setPen(ToQColor(d->text));
    p->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, s);
    p->restore();
  }
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int len, LPSIZE size) {
  DCObject* d = DCFrom(hdc);
  if (!d || !size) return FALSE;
  QFontMetrics fm(DcFont(d));
  QString s = TextArg(text, len);
  // Measured as one line: the height is the font's line height whatever the text holds.
  size->cx = fm.horizontalAdvance(s);
  size->cy = fm.height();
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRIC tm) {
  DCObject* d = DCFrom(hdc);
  if (!d || !tm) return FALSE;
  QFont f = DcFont(d);
  QFontMetrics fm(f);
  tm->tmHeight = fm.height();
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  // The part of the line height beyond the character height, held at zero for fonts whose lines
  // are lower than their pixel size.
  tm->tmInternalLeading = std::max(0, fm.height() - f.pixelSize());
  tm->tmExternalLeading = fm.leading();
  int cx = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The same rounded average over 52 letters as in UnitsFor, so code computing dialog units from
  // these metrics gets the same width.
  tm->tmAveCharWidth = (cx / 26 + 1) / 2;
  tm->tmMaxCharWidth = fm.maxWidth();
  tm->tmWeight = f.bold() ? FW_BOLD : FW_NORMAL;
  return TRUE;
}

// The answers do not depend on the DC; they describe the primary screen.
int GetDeviceCaps(HDC, int index) {
  switch (index) {
    case LOGPIXELSX: case LOGPIXELSY: return Dpi();
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL: return 32;
    default: return 0;
  }
}

// ---------------------------------------------------------------- system colours and metrics
DWORD GetSysColor(int index) {
  // Read from the palette on each call, so a theme change shows at the next query. Before the UI
  // exists, a default palette answers.
  QPalette p = UiExists() ? QApplication::palette() : QPalette();
  switch (index) {
    case COLOR_WINDOW: return FromQColor(p.color(QPalette::Base));
    case COLOR_WINDOWTEXT: case COLOR_MENUTEXT: case COLOR_CAPTIONTEXT: return FromQColor(p.color(QPalette::Text));
    case COLOR_BTNFACE: case COLOR_MENU: return FromQColor(p.color(QPalette::Window));
    case COLOR_BTNTEXT: return FromQColor(p.color(QPalette::ButtonText));
    case COLOR_BTNSHADOW: return FromQColor(p.color(QPalette::Mid));
    case COLOR_BTNHIGHLIGHT: return FromQColor(p.color(QPalette::Light));
    case COLOR_3DDKSHADOW: case COLOR_WINDOWFRAME: return FromQColor(p.color(QPalette::Shadow));
    case COLOR_3DLIGHT: return FromQColor(p.color(QPalette::Midlight));
    case COLOR_HIGHLIGHT: return FromQColor(p.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return FromQColor(p.color(QPalette::HighlightedText));
    case COLOR_GRAYTEXT: return FromQColor(p.color(QPalette::Disabled, QPalette::Text));
    case COLOR_INFOBK: return FromQColor(p.color(QPalette::ToolTipBase));
    case COLOR_INFOTEXT: return FromQColor(p.color(QPalette::ToolTipText));
    case COLOR_HOTLIGHT: return FromQColor(p.color(QPalette::Link));
    case COLOR_ACTIVECAPTION: return FromQColor(p.color(QPalette::Highlight));
    default: return FromQColor(p.color(QPalette::Window));
  }
}

HBRUSH GetSysColorBrush(int index) {
  static std::mutex m;
  static auto* cache = new std::map<std::pair<int, COLORREF>, HBRUSH>;
  COLORREF c = GetSysColor(index);
  std::lock_guard<std::mutex> l(m);
  // The colour is part of the key, so after a palette change a new brush is made while handles
  // given out earlier stay valid with their old colour.
  HBRUSH& b = (*cache)[{index, c}];
  if (!b) {
    b = CreateSolidBrush(c);
    // Marked as stock because the brush is shared, so a caller's DeleteObject does not destroy it.
    static_cast<BrushObject*>(ZLGdiObject::FromHandle(b))->stock = true;
  }
  return b;
}

int GetSystemMetrics(int index) {
  QSize screen(1920, 1080);
  // The geometry is in Qt pixels, and multiplying by the ratio gives the device pixels that
  // callers work in. The 1920 x 1080 above serves when there is no screen to ask.
  if (UiExists() && QGuiApplication::primaryScreen()) screen = QGuiApplication::primaryScreen()->geometry().size() * Ratio();
  switch (index) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: case SM_CXVIRTUALSCREEN: return screen.width();
    case SM_CYSCREEN: case SM_CYFULLSCREEN: case SM_CYVIRTUALSCREEN: return screen.height();
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CXHSCROLL: case SM_CYVSCROLL: return Scale(17);
    case SM_CXHTHUMB: case SM_CYVTHUMB: return Scale(17);
    case SM_CYCAPTION: return Scale(23);
    // A plain border stays one pixel wide at any DPI, unlike the scaled sizes around it.
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXEDGE: case SM_CYEDGE: return Scale(2);
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return Scale(3);
    case SM_CXFRAME: case SM_CYFRAME: return Scale(4);
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return Scale(32);
    case SM_CXSMICON: case SM_CYSMICON: return Scale(16);
    case SM_CYMENU: return Scale(20);
    case SM_CXMIN: return Scale(136);
    case SM_CYMIN: return Scale(39);
    case SM_CXPADDEDBORDER: return Scale(4);
    default: return 0;
  }
}

// ---------------------------------------------------------------- resources: icons and bitmaps
namespace {
// A drawing recipe instead of pixels: cx and cy are the natural size, used when a caller names
// none.
struct ImageResource {
  int cx, cy;
  zlui::ImagePainter paint;
};
// Guards both the icon and the bitmap table.
std::mutex g_resMutex;
std::map<UINT, ImageResource>& Icons() { static std::map<UINT, ImageResource> m; return m; }
std::map<UINT, ImageResource>& Bitmaps() { static std::map<UINT, ImageResource> m; return m; }

QImage Render(const ImageResource& r, int cx, int cy) {
  QImage img(std::max(1, cx), std::max(1, cy), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Wraps the local painter in a DC so that resource painters can use GDI calls. The DC only
  // borrows it, and is freed before the painter ends and the image is returned.
  HDC dc = MakeDC(&p, nullptr, 0);
  // The painter is told the actual size of the image, which is at least 1 x 1 even if less was
  // asked for.
  r.paint(dc, img.width(), img.height());
  FreeDC(dc);
  p.end();
  return img;
}
}  // namespace

namespace zlui {
std::vector<BYTE> DrawPng(int cx, int cy, const ImagePainter& paint) {
  QImage img = Render(ImageResource{cx, cy, paint}, cx, cy);
  QByteArray bytes;
  QBuffer buf(&bytes);
  // The buffer must be open for writing before the image can be encoded into it.
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return std::vector<BYTE>(bytes.begin(), bytes.end());
}
}  // namespace zlui

BOOL RegisterIconResource(UINT id, int naturalSize, zlui::ImagePainter paint) {
  std::lock_guard<std::mutex> l(g_resMutex);
  // The first registration of an id wins and a duplicate returns false; bitmaps follow the same
  // rule.
  return Icons().emplace(id, ImageResource{naturalSize, naturalSize, std::move(paint)}).second;
}
BOOL RegisterBitmapResource(UINT id, int cx, int cy, zlui::ImagePainter paint) {
  std::lock_guard<std::mutex> l(g_resMutex);
  return Bitmaps().emplace(id, ImageResource{cx, cy, std::move(paint)}).second;
}
BOOL HasIconResource(UINT id) { std::lock_guard<std::mutex> l(g_resMutex); return Icons().count(id) != 0; }
BOOL HasBitmapResource(UINT id) { std::lock_guard<std::mutex> l(g_resMutex); return Bitmaps().count(id) != 0; }

namespace zlui {
QImage IconImage(HICON icon, int size) {
  auto* o = dynamic_cast<IconObject*>(ZLGdiObject::FromHandle(icon));
  if (!o) return QImage();
  // A size of 0 or less means the natural one. Just the width is compared, and scaling keeps the
  // proportions, so a non-square icon comes out lower or narrower than the square asked for.
  if (size > 0 && o->image.width() != size) return o->image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return o->image;
}
HICON MakeIcon(const QImage& img) {
  auto* o = new IconObject;
  // Stored in the premultiplied format that QPainter blends directly.
  o->image = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return reinterpret_cast<HICON>(static_cast<ZLGdiObject*>(o));
}
}  // namespace zlui

static HICON LoadIconSized(UINT id, int cx) {
  ImageResource r;
  {
    std::lock_guard<std::mutex> l(g_resMutex);
    auto it = Icons().find(id);
    if (it == Icons().end()) return nullptr;
    // The recipe is copied so that it can be drawn after the lock is released; a painter may then
    // use the resource functions without deadlocking on g_resMutex.
    r = it->second;
  }
  int size = cx > 0 ? cx : r.cx;
  return MakeIcon(Render(r, size, size));
}

// Shared icons (LoadIcon, LR_SHARED) live until the process ends; DestroyIcon leaves them.
static HICON Shared(UINT id, int cx, const std::function<HICON()>& make) {
  static std::mutex m;
  static auto* cache = new std::map<std::pair<UINT, int>, HICON>;
  // Held while make() draws, and not recursive, so an icon's painter must not itself load a shared
  // icon.
  std::lock_guard<std::mutex> l(m);
  // One icon per id and requested width; width 0 is LoadIconW's entry for the natural size.
  HICON& h = (*cache)[{id, cx}];
  // A failed load leaves a null entry, so the next call tries again, for example after the icon
  // has been registered.
  if (!h) {
    h = make();
    if (auto* o = dynamic_cast<IconObject*>(ZLGdiObject::FromHandle(h))) o->shared = true;
  }
  return h;
}

static HICON LoadIconUnshared(UINT id);

HICON LoadIconW(HINSTANCE, LPCWSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
  return Shared(id, 0, [id] { return LoadIconUnshared(id); });
}

static HICON LoadIconUnshared(UINT id) {
  if (HICON h = LoadIconSized(id, 0)) return h;
  // Reached when no icon is registered under the id. These five ids get a plain disc coloured by
  // id, so a registered icon takes precedence over the drawn one.
  if (id >= 32512 && id <= 32516) {
    QImage img(Scale(32), Scale(32), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = id == 32513 ? QColor(200, 40, 40) : id == 32514 ? QColor(40, 90, 200) : id == 32515 ? QColor(230, 170, 20) : QColor(40, 120, 200);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawEllipse(img.rect().adjusted(1, 1, -1, -1));
    p.end();
    return MakeIcon(img);
  }
  return nullptr;
}

HANDLE LoadImageW(HINSTANCE, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  // With this flag the name is a path, so it must be handled before the integer id test, which
  // would reject it.
  if (flags & LR_LOADFROMFILE) {
    QImage img(ToQ(name));
    if (img.isNull()) return nullptr;
    // Scales only when both dimensions are given, and then to exactly that size without keeping
    // the proportions.
    if (cx > 0 && cy > 0) img = img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return type == IMAGE_BITMAP ? static_cast<HANDLE>(ZLCreateBitmap(img)) : static_cast<HANDLE>(MakeIcon(img));
  }
  if (!IS_INTRESOURCE(name)) return nullptr;
  UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
  if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
    // A shared icon comes from the cache and survives DestroyIcon; without the flag the caller
    // gets an icon of its own to destroy.
    if (flags & LR_SHARED) return Shared(id, cx, [id, cx] { return LoadIconSized(id, cx); });
    return LoadIconSized(id, cx);
  }
  if (type == IMAGE_BITMAP) {
    ImageResource r;
    {
      std::lock_guard<std::mutex> l(g_resMutex);
      auto it = Bitmaps().find(id);
      if (it == Bitmaps().end()) return nullptr;
      r = it->second;
    }
    // Each dimension falls back to the natural one separately, and the recipe is drawn anew at
    // that size instead of being stretched.
    return ZLCreateBitmap(Render(r, cx > 0 ? cx : r.cx, cy > 0 ? cy : r.cy));
  }
  return nullptr;
}

HBITMAP LoadBitmapW(HINSTANCE inst, LPCWSTR name) { return static_cast<HBITMAP>(LoadImageW(inst, name, IMAGE_BITMAP, 0, 0, 0)); }
BOOL DestroyIcon(HICON icon) {
  auto* o = dynamic_cast<IconObject*>(ZLGdiObject::FromHandle(icon));
  if (!o) return FALSE;
  // Reported as destroyed but kept, since other holders of the same handle may still use it.
  if (o->shared) return TRUE;
  return ZLDeleteGdiObject(icon) ? TRUE : FALSE;
}
HICON CopyIcon(HICON icon) { QImage img = IconImage(icon); return img.isNull() ? nullptr : MakeIcon(img); }
BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  QImage img = IconImage(icon);
  if (img.isNull() || !info) return FALSE;
  info->fIcon = TRUE;
  // Both bitmaps are new objects that the caller has to delete.
  info->hbmColor = ZLCreateBitmap(img);
  info->hbmMask = ZLCreateBitmap(img.createAlphaMask().convertToFormat(QImage::Format_RGB32));
  return TRUE;
}
HICON CreateIconIndirect(ICONINFO* info) {
  if (!info) return nullptr;
  QImage img = BitmapImage(info->hbmColor);
  return img.isNull() ? nullptr : MakeIcon(img);
}
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT) {
  DCObject* d = DCFrom(hdc);
  QImage img = IconImage(icon);
  if (!d || img.isNull()) return FALSE;
  if (QPainter* p = PainterOf(d)) {
    // Zero means the icon's natural size, which is what DrawIcon passes.
    int w = cx > 0 ? cx : img.width(), h = cy > 0 ? cy : img.height();
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->drawImage(MapRect(d, RECT{x, y, x + w, y + h}), img);
  }
  return TRUE;
}
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, 0); }

// ---------------------------------------------------------------- image lists
namespace {
// images holds one picture per index. The list functions work on this object without a lock once
// IL() has found it.
struct ImageListObj {
  int cx, cy;
  UINT flags;
  std::vector<QImage> images;
  COLORREF bk = CLR_NONE;
};
std::mutex g_ilMutex;
std::map<HIMAGELIST, ImageListObj*> g_ils;
uintptr_t g_nextIl = 0x9000;
// The pointer stays valid until ImageList_Destroy; an unknown or destroyed handle gives null.
ImageListObj* IL(HIMAGELIST h) {
  std::lock_guard<std::mutex> l(g_ilMutex);
  auto it = g_ils.find(h);
  return it == g_ils.end() ? nullptr : it->second;
}
QImage Masked(const QImage& src, COLORREF mask, bool useMask) {
  // Colours are compared without premultiplied alpha, so that they match the mask exactly;
  // premultiplying would have altered translucent pixels.
  QImage img = src.convertToFormat(QImage::Format_ARGB32);
  if (useMask && mask != CLR_NONE) {
    QRgb m = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      // Alpha is masked out of the comparison, and a match becomes fully transparent.
      for (int x = 0; x < img.width(); ++x) if ((line[x] & 0xFFFFFF) == (m & 0xFFFFFF)) line[x] = 0;
    }
  }
  return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
}  // namespace

namespace zlui {
QImage ImageListImage(HIMAGELIST h, int index) {
  ImageListObj* o = IL(h);
  // Out-of-range indexes yield a null image, which the drawing and icon functions turn into
  // failure.
  if (!o || index < 0 || index >= static_cast<int>(o->images.size())) return QImage();
  return o->images[static_cast<size_t>(index)];
}
}

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  // The cell is at least 1 x 1, which also keeps AddStrip from dividing by zero.
  auto* o = new ImageListObj{std::max(1, cx), std::max(1, cy), flags, {}, CLR_NONE};
  std::lock_guard<std::mutex> l(g_ilMutex);
  g_nextIl += 4;
  HIMAGELIST h = reinterpret_cast<HIMAGELIST>(g_nextIl);
  g_ils[h] = o;
  return h;
}
BOOL ImageList_Destroy(HIMAGELIST h) {
  std::lock_guard<std::mutex> l(g_ilMutex);
  auto it = g_ils.find(h);
  if (it == g_ils.end()) return FALSE;
  delete it->second;
  g_ils.erase(it);
  return TRUE;
}
int ImageList_GetImageCount(HIMAGELIST h) { ImageListObj* o = IL(h); return o ? static_cast<int>(o->images.size()) : 0; }

// Cuts a strip into cells of the list's width and returns the index of the first one, or -1 for a
// null image.
static int AddStrip(ImageListObj* o, const QImage& strip, COLORREF mask, bool useMask) {
  if (strip.isNull()) return -1;
  int first = static_cast<int>(o->images.size());
  // A strip 64 wide with cells of 16 adds 4 images, and one 40 wide adds 2 and ignores the last 8
  // columns. A strip narrower than a cell still adds one image.
  int n = std::max(1, strip.width() / o->cx);
  for (int i = 0; i < n; ++i) o->images.push_back(Masked(strip.copy(i * o->cx, 0, o->cx, o->cy), mask, useMask));
  return first;
}
int ImageList_AddMasked(HIMAGELIST h, HBITMAP bmp, COLORREF mask) {
  ImageListObj* o = IL(h);
  return o ? AddStrip(o, BitmapImage(bmp), mask, true) : -1;
}
int ImageList_Add(HIMAGELIST h, HBITMAP bmp, HBITMAP mask) {
  ImageListObj* o = IL(h);
  if (!o) return -1;
  QImage img = BitmapImage(bmp);
  QImage m = BitmapImage(mask);
  // Without a usable mask bitmap the image goes in with the alpha it already has.
  if (!m.isNull() && !img.isNull()) {
    img = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height() && y < m.height(); ++y)
      for (int x = 0; x < img.width() && x < m.width(); ++x)
        if (qGray(m.pixel(x, y)) > 128) img.setPixel(x, y, 0);
  }
  // The mask has been turned into alpha above, so no colour key is applied here.
  return AddStrip(o, img, CLR_NONE, false);
}
int ImageList_ReplaceIcon(HIMAGELIST h, int index, HICON icon) {
  ImageListObj* o = IL(h);
  QImage img = IconImage(icon);
  if (!o || img.isNull()) return -1;
  // Fitted into the cell with its proportions kept, so a non-square icon is stored smaller than
  // the cell in one direction.
  img = img.scaled(o->cx, o->cy, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // A negative index appends; an index past the end fails instead of growing the list.
  if (index < 0) { o->images.push_back(img); return static_cast<int>(o->images.size()) - 1; }
  if (index >= static_cast<int>(o->images.size())) return -1;
  o->images[static_cast<size_t>(index)] = img;
  return index;
}
BOOL ImageList_Draw(HIMAGELIST h, int index, HDC hdc, int x, int y, UINT) {
  QImage img = ImageListImage(h, index);
  DCObject* d = DCFrom(hdc);
  if (img.isNull() || !d) return FALSE;
  if (QPainter* p = PainterOf(d)) p->drawImage(MapRect(d, RECT{x, y, x + img.width(), y + img.height()}), img);
  return TRUE;
}
// Makes a new icon from the cell, which the caller must destroy.
HICON ImageList_GetIcon(HIMAGELIST h, int index, UINT) { QImage img = ImageListImage(h, index); return img.isNull() ? nullptr : MakeIcon(img); }
BOOL ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
  ImageListObj* o = IL(h);
  if (!o) return FALSE;
  if (cx) *cx = o->cx;
  if (cy) *cy = o->cy;
  return TRUE;
}

CImageList::~CImageList() { DeleteImageList(); }
// Gives a wrapper for a handle owned elsewhere. The same wrapper returns for the same handle, and
// it is not destroyed, because its destructor would destroy the list as well.
CImageList* CImageList::FromHandle(HIMAGELIST h) {
  if (!h) return nullptr;
  static std::mutex m;
  static auto* temps = new std::map<HIMAGELIST, std::unique_ptr<CImageList>>;
  std::lock_guard<std::mutex> l(m);
  auto& t = (*temps)[h];
  if (!t) { t = std::make_unique<CImageList>(); t->m_hImageList = h; }
  return t.get();
}
BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) { return Attach(ImageList_Create(cx, cy, flags, initial, grow)); }
BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
  HBITMAP b = LoadBitmapW(nullptr, MAKEINTRESOURCEW(bitmapId));
  if (!b) return FALSE;
  QImage img = BitmapImage(b);
  // The cell height is the bitmap's own height, and the number of images follows from its width in
  // AddStrip.
  if (!Attach(ImageList_Create(cx, img.height(), ILC_COLOR32 | ILC_MASK, 0, grow))) { ZLDeleteGdiObject(b); return FALSE; }
  ImageList_AddMasked(m_hImageList, b, mask);
  // The list holds its own copies of the cells, so the bitmap is no longer needed, whether or not
  // the list could be attached.
  ZLDeleteGdiObject(b);
  return TRUE;
}
BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  // Detach clears the member as it hands over the handle, so a second call finds nothing to
  // destroy.
  ImageList_Destroy(Detach());
  return TRUE;
}
int CImageList::Add(CBitmap* bmp, CBitmap* mask) { return ImageList_Add(m_hImageList, bmp ? static_cast<HBITMAP>(bmp->m_hObject) : nullptr, mask ? static_cast<HBITMAP>(mask->m_hObject) : nullptr); }
int CImageList::Add(CBitmap* bmp, COLORREF mask) { return ImageList_AddMasked(m_hImageList, bmp ? static_cast<HBITMAP>(bmp->m_hObject) : nullptr, mask); }
int CImageList::Add(HICON icon) { return ImageList_ReplaceIcon(m_hImageList, -1, icon); }
BOOL CImageList::Replace(int index, CBitmap* bmp, CBitmap*) {
  ImageListObj* o = IL(m_hImageList);
  if (!o || !bmp || index < 0 || index >= static_cast<int>(o->images.size())) return FALSE;
  QImage img = BitmapImage(static_cast<HBITMAP>(bmp->m_hObject));
  if (img.isNull()) return FALSE;
  // Takes one cell from the top left corner. The result is an independent copy, so later changes
  // to the bitmap do not reach the list.
  o->images[static_cast<size_t>(index)] = Masked(img.copy(0, 0, o->cx, o->cy), CLR_NONE, false);
  return TRUE;
}
int CImageList::Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon); }
BOOL CImageList::Remove(int index) {
  ImageListObj* o = IL(m_hImageList);
  if (!o) return FALSE;
  if (index == -1) { o->images.clear(); return TRUE; }
  if (index < 0 || index >= static_cast<int>(o->images.size())) return FALSE;
  // Later images move down by one, so indexes kept elsewhere beyond this one have to be adjusted.
  o->images.erase(o->images.begin() + index);
  return TRUE;
}
int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
BOOL CImageList::SetImageCount(UINT count) {
  ImageListObj* o = IL(m_hImageList);
  if (!o) return FALSE;
  QImage blank(o->cx, o->cy, QImage::Format_ARGB32_Premultiplied);
  blank.fill(Qt::transparent);
  // Shrinking drops images from the end; growing adds fully transparent cells, ready to be filled
  // by Replace.
  o->images.resize(count, blank);
  return TRUE;
}
COLORREF CImageList::SetBkColor(COLORREF c) { ImageListObj* o = IL(m_hImageList); if (!o) return CLR_NONE; COLORREF old = o->bk; o->bk = c; return old; }
BOOL CImageList::GetIconSize(int* cx, int* cy) const { return ImageList_GetIconSize(m_hImageList, cx, cy); }
HICON CImageList::ExtractIcon(int index) { return ImageList_GetIcon(m_hImageList, index, 0); }
BOOL CImageList::Draw(CDC* dc, int index, POINT pt, UINT style) { return dc ? ImageList_Draw(m_hImageList, index, dc->m_hDC, pt.x, pt.y, style) : FALSE; }

// ---------------------------------------------------------------- MFC GDI classes
BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // The wrapper lets go of the handle before the object is deleted, so it is not left with a dead
  // handle.
  return ::DeleteObject(Detach());
}

namespace {
template <class T, class H>
T* TempGdi(H h) {
  if (!h) return nullptr;
  // Temporary objects never own their handles and are never destroyed.
  static std::mutex m;
  static auto* temps = new std::map<void*, std::unique_ptr<T>>;
  std::lock_guard<std::mutex> l(m);
  // One wrapper per handle value and class, so repeated calls return the same pointer.
  auto& t = (*temps)[reinterpret_cast<void*>(h)];
  if (!t) { t = std::make_unique<T>(); t->m_hObject = h; }
  // Written on every call, because a caller may have detached or changed the cached wrapper's
  // handle in the meantime.
  t->m_hObject = h;
  return t.get();
}
}  // namespace

CPen* CPen::FromHandle(HPEN h) { return TempGdi<CPen>(h); }
CBrush* CBrush::FromHandle(HBRUSH h) { return TempGdi<CBrush>(h); }
CFont* CFont::FromHandle(HFONT h) { return TempGdi<CFont>(h); }
CBitmap* CBitmap::FromHandle(HBITMAP h) { return TempGdi<CBitmap>(h); }

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR face, CDC* pDC) {
  LOGFONTW lf{};
  // Given in tenths of a point, as CreatePointFontIndirect expects.
  lf.lfHeight = pointSize;
  lf.lfWeight = FW_NORMAL;
  if (face) for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i) lf.lfFaceName[i] = face[i];
  return CreatePointFontIndirect(&lf, pDC);
}
BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* pDC) {
  if (!lf) return FALSE;
  LOGFONTW l = *lf;
  int dpi = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : Dpi();
  // 720 is 72 points per inch times 10 for the tenths: 120 at 96 DPI gives 16. The result is made
  // negative so that CreateFontIndirectW reads it as character height.
  l.lfHeight = -std::abs(MulDiv(lf->lfHeight, dpi, 720));
  return CreateFontIndirect(&l);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int cx, int cy) { return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, cx, cy)); }
CSize CBitmap::GetBitmapDimension() const { QImage img = BitmapImage(static_cast<HBITMAP>(m_hObject)); return CSize(img.width(), img.height()); }

// Releases nothing, so the temporary wrappers from FromHandle can be dropped freely. CPaintDC and
// CClientDC release their DC in their own destructors.
CDC::~CDC() {}
CDC* CDC::FromHandle(HDC h) {
  if (!h) return nullptr;
  // One table per thread, which needs no lock.
  static thread_local std::map<HDC, std::unique_ptr<CDC>> temps;
  auto& t = temps[h];
  if (!t) t = std::make_unique<CDC>();
  t->m_hDC = t->m_hAttribDC = h;
  if (temps.size() > 256) {
    // Past 256 entries, wrappers whose DC no longer exists are dropped. The entry for h is spared,
    // as its pointer is about to be returned.
    for (auto it = temps.begin(); it != temps.end();) it = (!DCFrom(it->first) && it->first != h) ? temps.erase(it) : std::next(it);
  }
  return t.get();
}
BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr)); }
BOOL CDC::DeleteDC() { if (!m_hDC) return FALSE; return ::DeleteDC(Detach()); }
// Wraps the previously selected object in the class for its kind. Null can mean failure, or that
// the slot was empty.
CGdiObject* CDC::SelectObject(CGdiObject* obj) {
  HGDIOBJ old = ::SelectObject(m_hDC, obj ? obj->m_hObject : nullptr);
  ZLGdiObject* o = ZLGdiObject::FromHandle(old);
  if (!o) return nullptr;
  switch (o->kind) {
    case ZLGdiObject::KindFont: return CFont::FromHandle(static_cast<HFONT>(old));
    case ZLGdiObject::KindPen: return CPen::FromHandle(static_cast<HPEN>(old));
    case ZLGdiObject::KindBrush: return CBrush::FromHandle(static_cast<HBRUSH>(old));
    case ZLGdiObject::KindBitmap: return CBitmap::FromHandle(static_cast<HBITMAP>(old));
    default: return nullptr;
  }
}
// The cast holds because ::SelectObject returns the old occupant of the same slot: putting in a
// pen gives back a pen. The overloads below rest on the same rule.
CPen* CDC::SelectObject(CPen* pen) { return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pen))); }
CBrush* CDC::SelectObject(CBrush* brush) { return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(brush))); }
CFont* CDC::SelectObject(CFont* font) { return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(font))); }
CBitmap* CDC::SelectObject(CBitmap* bmp) { return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(bmp))); }
CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ old = ::SelectObject(m_hDC, GetStockObject(index));
  ZLGdiObject* o = ZLGdiObject::FromHandle(old);
  if (!o) return nullptr;
  if (o->kind == ZLGdiObject::KindFont) return CFont::FromHandle(static_cast<HFONT>(old));
  if (o->kind == ZLGdiObject::KindPen) return CPen::FromHandle(static_cast<HPEN>(old));
  // Fonts and pens are dealt with above, and this function selects stock objects, none of which is
  // a bitmap, so a brush is what remains.
  return CBrush::FromHandle(static_cast<HBRUSH>(old));
}
CFont* CDC::GetCurrentFont() const { DCObject* d = DCFrom(m_hDC); return d ? CFont::FromHandle(d->font) : nullptr; }
COLORREF CDC::GetTextColor() const { DCObject* d = DCFrom(m_hDC); return d ? d->text : 0; }
COLORREF CDC::GetBkColor() const { DCObject* d = DCFrom(m_hDC); return d ? d->bk : 0; }
void CDC::FillSolidRect(LPCRECT r, COLORREF c) {
  DCObject* d = DCFrom(m_hDC);
  if (!d || !r) return;
  // The background colour stays changed after the call, as in MFC, so code that draws opaque text
  // afterwards sees the new colour.
  d->bk = c;
  if (QPainter* p = PainterOf(d)) p->fillRect(MapRect(d, *r), ToQColor(c));
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) { RECT r{x, y, x + cx, y + cy}; FillSolidRect(&r, c); }
void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) { Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br); }
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
  FillSolidRect(x, y, cx - 1, 1, tl);
  FillSolidRect(x, y, 1, cy - 1, tl);
  // A negative width covers the column to the left of x + cx: with x = 0 and cx = 20, MapRect's
  // normalizing gives column 19. The bottom line works the same way.
  FillSolidRect(x + cx, y, -1, cy, br);
  FillSolidRect(x, y + cy, cx, -1, br);
}
CSize CDC::GetTextExtent(LPCTSTR text, int len) const {
  SIZE s{};
  ::GetTextExtentPoint32W(m_hDC, text, len, &s);
  return CSize(s);
}
BOOL CDC::DrawState(CPoint pt, CSize size, HICON icon, UINT flags, HBRUSH) {
  DCObject* d = DCFrom(m_hDC);
  QImage img = IconImage(icon);
  if (!d || img.isNull()) return FALSE;
  if (QPainter* p = PainterOf(d)) {
    if (flags & DSS_DISABLED) {
      QImage g = img.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < g.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(g.scanLine(y));
        // The disabled look is grey at half the original opacity; an alpha of 255 becomes 127. The
        // working copy is not premultiplied, so the colour channels need no matching change.
        for (int x = 0; x < g.width(); ++x) { int v = qGray(line[x]); line[x] = qRgba(v, v, v, qAlpha(line[x]) / 2); }
      }
      img = g;
    }
    p->drawImage(MapRect(d, RECT{pt.x, pt.y, pt.x + (size.cx ? size.cx : img.width()), pt.y + (size.cy ? size.cy : img.height())}), img);
  }
  return TRUE;
}
int CDC::SaveDC() {
  DCObject* d = DCFrom(m_hDC);
  if (!d) return 0;
  // The order of the fields has to match the std::tie in RestoreDC.
  d->saved.emplace_back(d->font, d->pen, d->brush, d->text, d->bk, d->bkMode, d->org);
  // The painter saves its own state too, which is what brings the clip region back in RestoreDC.
  if (QPainter* p = PainterOf(d)) p->save();
  return static_cast<int>(d->saved.size());
}
BOOL CDC::RestoreDC(int) {
  DCObject* d = DCFrom(m_hDC);
  if (!d || d->saved.empty()) return FALSE;
  std::tie(d->font, d->pen, d->brush, d->text, d->bk, d->bkMode, d->org) = d->saved.back();
  d->saved.pop_back();
  if (QPainter* p = PainterOf(d)) p->restore();
  return TRUE;
}
int CDC::IntersectClipRect(int l, int t, int r, int b) {
  DCObject* d = DCFrom(m_hDC);
  // Narrows the current clip and cannot widen it; a wider one returns through a SaveDC and
  // RestoreDC pair around the call.
  if (QPainter* p = PainterOf(d)) p->setClipRect(MapRect(d, RECT{l, t, r, b}), Qt::IntersectClip);
  return 2;
}
CPoint CDC::SetViewportOrg(int x, int y) {
  DCObject* d = DCFrom(m_hDC);
  if (!d) return CPoint();
  CPoint old(d->org.x(), d->org.y());
  // The origin is not put into the painter's transform: MapRect and MapPt add it to the
  // coordinates, before mirroring.
  d->org = QPoint(x, y);
  return old;
}
CPoint CDC::GetViewportOrg() const { DCObject* d = DCFrom(m_hDC); return d ? CPoint(d->org.x(), d->org.y()) : CPoint(); }

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
// EndPaint frees the DC through m_ps, so the wrapper gives up its handle first.
CPaintDC::~CPaintDC() { Detach(); ::EndPaint(m_hWnd, &m_ps); }
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
// Detach supplies the handle and clears the member in one step; releasing it also triggers the
// repaint that shows the drawing.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }
