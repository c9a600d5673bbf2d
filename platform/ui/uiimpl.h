#pragma once
// Internals of the window layer: window records, the UI thread, the Qt bridge.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPointer>
#include <QTransform>
#include <QWidget>
#include <functional>
#include <mutex>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "afxwin.h"
#include "gdiobj.h"

class QEventLoop;
class QTimer;

namespace zlui {

std::u16string ToU16(const QString& s);
QString ToQ(const char16_t* s, int len = -1);
inline QString ToQ(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }
QColor ToQColor(COLORREF c);
COLORREF FromQColor(const QColor& c);
bool EqualsNoCase(const std::u16string& a, const char16_t* b);

struct Window;

// Behaviour of a window class: its default processing of messages.
struct ClassProc {
  virtual ~ClassProc() = default;
  // Returns true when the message was handled (result in *res).
  virtual bool Proc(Window* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT* res) = 0;
  virtual void SetText(Window* w, const QString& text) { (void)w; (void)text; }
  virtual QString Text(Window* w);
  virtual void ApplyFont(Window* w, const QFont& f);
  virtual void ApplyStyle(Window* w) { (void)w; }
};

struct Window {
  HWND h = nullptr;
  std::u16string cls;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  HWND parent = nullptr;
  HWND owner = nullptr;
  QPointer<QWidget> w;
  CWnd* wnd = nullptr;                   // permanent C++ object
  std::unique_ptr<CWnd> temp;            // FromHandle object for windows without one
  std::unique_ptr<ClassProc> proc;
  std::u16string text;
  HFONT font = nullptr;
  HFONT ownedFont = nullptr;            // the dialog font made from the template
  LONG_PTR userData = 0;
  std::map<UINT_PTR, QTimer*> timers;
  bool destroying = false;
  bool isDialog = false;
  bool topLevel = false;
  // Dialog state.
  int dlgResult = 0;
  bool dlgEnded = false;
  QEventLoop* modalLoop = nullptr;
  UINT defId = IDOK;
  bool closeDisabled = false;
  HMENU sysMenu = nullptr;
  bool trackLeave = false;
  bool redrawOff = false;
  COLORREF dlgBrushColor = CLR_INVALID;
  std::vector<HWND> children;            // creation order (z order, tab order)
  // A child's rectangle in its parent's client coordinates as last placed: in a mirrored
  // parent x counts from the right edge, so it holds while the parent's width changes.
  QRect logical;
  bool hasLogical = false;
  // What window DCs (GetDC, CClientDC) drew outside painting: shown over the window's
  // own painting until the area is invalidated.
  std::unique_ptr<QImage> overlay;
  int overlayDCs = 0;                    // window DCs drawing into it now
};

// ---- the UI thread
void EnsureUi();
bool OnUiThread();
bool UiExists();
// Held while the layer makes its QApplication: a font made on another thread meanwhile
// would read an application that is half made.
std::unique_lock<std::mutex> HoldUiSetup();
// Runs fn on the UI thread and waits for it (runs directly on the UI thread).
void RunOnUi(const std::function<void()>& fn);
// Queues fn to the UI thread.
void PostToUi(std::function<void()> fn);

// ---- windows
Window* Get(HWND h);                     // UI thread; nullptr for dead/unknown handles
Window* FromWidget(const QWidget* w);
HWND Create(DWORD exStyle, const char16_t* cls, const char16_t* text, DWORD style, int x, int y, int cx,
            int cy, HWND parent, int id, LPVOID param);
LRESULT Send(HWND h, UINT msg, WPARAM wp, LPARAM lp);   // UI thread
LRESULT ClassDefault(Window* w, UINT msg, WPARAM wp, LPARAM lp);
// Delivers an input or timer message as the message pump does: pre-translation, then the
// window procedure. Returns true when some step consumed it (the default was not reached).
bool PumpMessage(MSG& msg, bool* defaulted = nullptr);
void Notify(Window* w, UINT code);                       // WM_COMMAND to the parent
LRESULT NotifyHdr(Window* w, NMHDR* hdr);                // WM_NOTIFY to the parent
HWND ParentOf(Window* w);
bool IsMirrored(Window* w);
// Places the children of a mirrored window again from their logical rectangles (after
// its width changed); nothing for a left-to-right window.
void Remirror(Window* w);
// Text alignment as a mirrored Windows control shows it: left means the leading edge (the
// right one in a mirrored window) whatever the text's own direction. VisualAlign gives
// Qt's absolute alignment; LogicalAlign reads one back.
Qt::Alignment VisualAlign(Window* w, Qt::Alignment logical);
Qt::Alignment LogicalAlign(Window* w, Qt::Alignment visual);
// Client geometry helpers: Qt widget-local <-> Win32 client coordinates.
QPoint ClientToQt(Window* w, QPoint p);
QPoint QtToClient(Window* w, QPoint p);
QRect ClientRectQt(Window* w);
QWidget* ClientWidget(Window* w);
// The client area's size in device pixels: the placed size while Qt's widget still has it
// (exact at any Qt scale), else Qt's size scaled.
QSize ClientSize(Window* w);
void FrameMargins(Window* w, int* l, int* t, int* r, int* b);

// The key modifiers and mouse buttons (Qt values) of the last input event.
void NoteInput(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);
unsigned InputModifiers();
unsigned InputButtons();

// Draws the window's overlay (window DC drawing) over what its widget just painted.
void PaintOverlay(Window* w, QWidget* widget);
// A window going away: its window DCs stop drawing (they stay valid handles until released).
void EndWindowDCs(Window* w);
// Drops what window DCs drew in the given widget rectangle (all when null).
void ClearOverlay(Window* w, const QRect* widgetRect);

// ---- default processing of Qt events
struct EventCtx {
  HWND h;
  UINT msg;
  std::function<void()> base;
  bool reached = false;
};
EventCtx* CurrentCtx();
struct CtxScope {
  EventCtx ctx;
  EventCtx* prev;
  CtxScope(HWND h, UINT m, std::function<void()> base);
  ~CtxScope();
};
// Installs the input bridge (mouse, keys, focus) on a widget belonging to a window.
void Bridge(QWidget* widget, Window* w);
QWidget* MakeHost(Window* w, QWidget* parent);
// A window record over a widget that a control already owns (a combo's list or edit).
HWND Adopt(const char16_t* cls, QWidget* widget, HWND parent, DWORD style, std::unique_ptr<ClassProc> proc);          // plain host widget (dialogs, custom)

// ---- classes
std::unique_ptr<ClassProc> MakeClass(Window* w, QWidget* parent, QWidget** widget);
void InitDialogFont(Window* w);

// ---- device pixels and Qt's logical pixels
// The Win32 side works in device pixels, as a DPI-aware program does; Qt's widgets take
// logical pixels. Ratio() is Qt's device-pixel ratio (QT_SCALE_FACTOR, a scaled desktop).
double Ratio();
int ToQt(int devicePx);
int FromQt(int qtPx);
QPoint ToQt(QPoint p);
QPoint FromQt(QPoint p);
QRect ToQt(const QRect& r);
QRect FromQt(const QRect& r);
// A font sized in device pixels, as a widget takes it.
QFont ForWidget(QFont f);
// An image of device pixels, shown crisp on a widget.
QPixmap DevicePixmap(const QImage& img);

// ---- fonts and GDI
QFont DefaultGuiFont();
QFont FontOf(HFONT f);
HFONT MakeFont(const QFont& f, const LOGFONTW* lf);
HFONT WindowFont(Window* w);
int Dpi();
int Scale(int px96);
void ApplyPaletteColours(Window* w, UINT ctlMsg);

struct DCObject {
  QPainter* painter = nullptr;
  std::unique_ptr<QPainter> ownPainter;
  HWND hwnd = nullptr;
  HBITMAP selectedBitmap = nullptr;
  HBITMAP initialBitmap = nullptr;
  HFONT font = nullptr;
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  COLORREF text = 0;
  COLORREF bk = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int mirrorWidth = 0;   // > 0: x is mirrored within this width
  QPoint org;
  QPoint cur;
  bool memory = false;
  bool windowDC = false;   // GetDC: drawing lands in the window's overlay
  std::vector<QTransform> gdipSaved;  // painter transforms under Gdiplus::Graphics
  std::vector<std::tuple<HFONT, HPEN, HBRUSH, COLORREF, COLORREF, int, QPoint>> saved;
};
DCObject* DCFrom(HDC h);
// The painter GDI calls draw with (null when the DC draws nothing).
QPainter* GdiPainter(DCObject* d);
HDC MakeDC(QPainter* painter, HWND hwnd, int mirrorWidth);
void FreeDC(HDC h);
QRect MapRect(DCObject* dc, const RECT& r);
QImage IconImage(HICON icon, int size = 0);
HICON MakeIcon(const QImage& img);
QImage BitmapImage(HBITMAP b);

struct BrushObject : ZLGdiObject {
  BrushObject() : ZLGdiObject(KindBrush) {}
  COLORREF color = 0;
  bool null = false;
  bool stock = false;
};
struct PenObject : ZLGdiObject {
  PenObject() : ZLGdiObject(KindPen) {}
  COLORREF color = 0;
  int width = 1;
  int style = PS_SOLID;
  bool stock = false;
};
struct FontObject : ZLGdiObject {
  FontObject() : ZLGdiObject(KindFont) {}
  QFont font;
  LOGFONTW lf{};
  bool stock = false;
};
struct IconObject : ZLGdiObject {
  IconObject() : ZLGdiObject(KindOther) {}
  QImage image;
  bool shared = false;
};

// ---- menus and prompts (testing hook)
struct PromptHooks;
bool TestingActive();

// Tooltip windows show here.
void ShowTip(const QString& text, QPoint globalPos, QWidget* owner);
void HideTip();

}  // namespace zlui
