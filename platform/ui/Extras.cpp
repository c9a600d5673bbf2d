// Dialog tab order, key state, edges and focus rectangles, raw resources and the
// clipboard.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <mutex>

#include "dlgtemplate.h"
#include "uiimpl.h"

using namespace zlui;

#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
// Fallback for builds whose headers lack the code; FindResourceW reports it.
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

// ---------------------------------------------------------------- tab order
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  // Stays null if the dialog is unknown or has no usable tab stop.
  HWND result = nullptr;
  RunOnUi([&] {
    Window* d = Get(hDlg);
    if (!d) return;
    std::vector<HWND> stops;
    for (HWND c : d->children) {
      Window* cw = Get(c);
      if (!cw || !cw->w || !(cw->style & WS_TABSTOP) || (cw->style & WS_DISABLED)) continue;
      // Shown within the dialog (the dialog itself may still be hidden).
      if (d->w && !cw->w->isVisibleTo(d->w)) continue;
      stops.push_back(c);
    }
    if (stops.empty()) return;
    auto at = std::find(d->children.begin(), d->children.end(), hCtl);
    // Without a known starting control the search begins at an end: the first stop going forward,
    // the last going back.
    if (!hCtl || at == d->children.end()) { result = bPrevious ? stops.back() : stops.front(); return; }
    // The next (or previous) stop after hCtl in the child order, wrapping around.
    size_t pos = static_cast<size_t>(at - d->children.begin());
    size_t n = d->children.size();
    for (size_t k = 1; k <= n; ++k) {
      // Adding n before subtracting k keeps the unsigned value from wrapping below zero: with n =
      // 5, pos = 1, k = 3 going back, (1 + 5 - 3) % 5 = 3. k runs up to n, so hCtl itself is tried
      // last and is returned when it is the sole stop.
      size_t i = bPrevious ? (pos + n - k) % n : (pos + k) % n;
      if (std::find(stops.begin(), stops.end(), d->children[i]) != stops.end()) { result = d->children[i]; return; }
    }
  });
  return result;
}

// ---------------------------------------------------------------- key state
SHORT GetKeyState(int vk) {
  unsigned mods = InputModifiers(), buttons = InputButtons();
  bool down = false;
  switch (vk) {
    case VK_SHIFT: down = mods & Qt::ShiftModifier; break;
    case VK_CONTROL: down = mods & Qt::ControlModifier; break;
    case VK_MENU: down = mods & Qt::AltModifier; break;
    case VK_LBUTTON: down = buttons & Qt::LeftButton; break;
    case VK_RBUTTON: down = buttons & Qt::RightButton; break;
    case VK_MBUTTON: down = buttons & Qt::MiddleButton; break;
    default: break;
  }
  // The high bit makes the SHORT negative, so both a test for less than zero and a mask with
  // 0x8000 work. The toggle bit is not reported, and keys outside the switch read as up.
  return down ? static_cast<SHORT>(0x8000) : 0;
}

// ---------------------------------------------------------------- edges
namespace {
// Takes a rectangle already mapped by MapRect, while sides still names logical edges. Bottom and
// right are filled after top and left, so they own the shared corner pixels.
void Frame(DCObject* d, QRect r, UINT sides, COLORREF tl, COLORREF br) {
  QPainter* p = GdiPainter(d);
  if (!p || r.width() <= 0 || r.height() <= 0) return;
  // In a mirrored DC the logical left side is drawn on the right.
  bool mirrored = d->mirrorWidth > 0;
  UINT left = mirrored ? BF_RIGHT : BF_LEFT, right = mirrored ? BF_LEFT : BF_RIGHT;
  if (sides & BF_TOP) p->fillRect(QRect(r.left(), r.top(), r.width(), 1), ToQColor(tl));
  // In a mirrored DC the line on the screen's left is the logical right edge, so it depends on
  // BF_RIGHT and takes the br colour.
  if (sides & left) p->fillRect(QRect(r.left(), r.top(), 1, r.height()), ToQColor(mirrored ? br : tl));
  if (sides & BF_BOTTOM) p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), ToQColor(br));
  if (sides & right) p->fillRect(QRect(r.right(), r.top(), 1, r.height()), ToQColor(mirrored ? tl : br));
}
}  // namespace

BOOL DrawEdge(HDC hdc, LPRECT rc, UINT edge, UINT flags) {
  DCObject* d = DCFrom(hdc);
  if (!d || !rc) return FALSE;
  RECT r = *rc;
  UINT sides = flags & BF_RECT;
  // Draws one ring, then moves the drawn sides in by one pixel so that the next ring fits inside.
  // With neither bit set nothing is drawn and nothing moves. Two rings with BF_RECT turn 0,0,20,20
  // into 2,2,18,18.
  auto ring = [&](UINT raised, UINT sunken, COLORREF rTl, COLORREF rBr, COLORREF sTl, COLORREF sBr) {
    if (!(edge & (raised | sunken))) return;
    COLORREF tl = (edge & raised) ? rTl : sTl, br = (edge & raised) ? rBr : sBr;
    // BF_MONO takes precedence over BF_FLAT when both are given.
    if (flags & BF_MONO) tl = br = GetSysColor(COLOR_WINDOWFRAME);
    else if (flags & BF_FLAT) tl = br = GetSysColor(COLOR_BTNSHADOW);
    Frame(d, MapRect(d, r), sides, tl, br);
    if (sides & BF_LEFT) ++r.left;
    if (sides & BF_TOP) ++r.top;
    if (sides & BF_RIGHT) --r.right;
    if (sides & BF_BOTTOM) --r.bottom;
  };
  // The outer ring has to come first, because the inner one is drawn in the rectangle it leaves
  // behind.
  ring(BDR_RAISEDOUTER, BDR_SUNKENOUTER, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW),
       GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  ring(BDR_RAISEDINNER, BDR_SUNKENINNER, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
       GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
  if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top) {
    if (QPainter* p = GdiPainter(d)) p->fillRect(MapRect(d, r), ToQColor(GetSysColor(COLOR_BTNFACE)));
  }
  // The caller's rectangle changes just on request, and then holds the interior left by the rings.
  if (flags & BF_ADJUST) *rc = r;
  return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rc) {
  DCObject* d = DCFrom(hdc);
  if (!d || !rc) return FALSE;
  QPainter* p = GdiPainter(d);
  // A DC that merely measures has no painter; drawing on it counts as success.
  if (!p) return TRUE;
  QRect r = MapRect(d, *rc);
  if (r.width() <= 0 || r.height() <= 0) return TRUE;
  p->save();
  p->setRenderHint(QPainter::Antialiasing, false);
  // Difference with white turns each channel v into 255 - v, so a second pass brings v back. The
  // surrounding save and restore keep this mode from leaking into later drawing.
  p->setCompositionMode(QPainter::CompositionMode_Difference);
  // Every other pixel of the frame, inverted (so a second call restores it).
  for (int x = r.left(); x <= r.right(); x += 2) {
    p->fillRect(QRect(x, r.top(), 1, 1), Qt::white);
    // In a frame one pixel high both rows coincide, and a second inversion would undo the first.
    if (r.bottom() != r.top()) p->fillRect(QRect(x, r.bottom(), 1, 1), Qt::white);
  }
  // Starts two below the top, because the row loop has already inverted the corner, and stops
  // short of the bottom row for the same reason.
  for (int y = r.top() + 2; y < r.bottom(); y += 2) {
    p->fillRect(QRect(r.left(), y, 1, 1), Qt::white);
    if (r.right() != r.left()) p->fillRect(QRect(r.right(), y, 1, 1), Qt::white);
  }
  p->restore();
  return TRUE;
}

// ---------------------------------------------------------------- raw resources
namespace {
// Holds either finished bytes or a function that makes them; FindResourceW turns the second form
// into the first.
struct RawResource {
  std::vector<BYTE> bytes;
  std::function<std::vector<BYTE>()> make;   // drawn resources: made on first use
};
std::mutex g_rawMutex;
std::map<std::pair<std::u16string, std::u16string>, RawResource>& Raw() {
  // Allocated once and not freed, so handles into the map stay usable while static objects are
  // being destroyed.
  static auto* m = new std::map<std::pair<std::u16string, std::u16string>, RawResource>;
  return *m;
}
// Names and types: "#n" for an integer id, else the upper-cased string.
std::u16string ResKey(LPCWSTR v) {
  if (!v) return std::u16string();
  if (IS_INTRESOURCE(v)) {
    // Integer id 101 becomes "#101", which gives ids and names one key type in the map.
    std::string n = "#" + std::to_string(static_cast<unsigned>(reinterpret_cast<uintptr_t>(v)));
    return std::u16string(n.begin(), n.end());
  }
  // Upper case makes the lookup ignore case: "png" and "PNG" are the same type.
  return ToU16(ToQ(v).toUpper());
}
}  // namespace

BOOL RegisterRawResource(LPCWSTR type, UINT id, const void* data, DWORD size) {
  // An empty resource is allowed: null data passes when size is 0.
  if (!type || (!data && size)) return FALSE;
  RawResource r;
  // The bytes are copied, so the caller's buffer may go away afterwards.
  if (size) r.bytes.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
  std::lock_guard<std::mutex> l(g_rawMutex);
  return Raw().emplace(std::make_pair(ResKey(type), ResKey(MAKEINTRESOURCEW(id))), std::move(r)).second;
}

namespace zlui { std::vector<BYTE> DrawPng(int cx, int cy, const ImagePainter& paint); }

BOOL RegisterDrawnPngResource(UINT id, int cx, int cy, zlui::ImagePainter paint) {
  if (!paint || cx <= 0 || cy <= 0) return FALSE;
  RawResource r;
  // The painter is stored, not run; the PNG is made by the first FindResourceW that asks for it.
  r.make = [cx, cy, paint = std::move(paint)] { return zlui::DrawPng(cx, cy, paint); };
  std::lock_guard<std::mutex> l(g_rawMutex);
  return Raw().emplace(std::make_pair(ResKey(u"PNG"), ResKey(MAKEINTRESOURCEW(id))), std::move(r)).second;
}

HRSRC FindResourceW(HMODULE, LPCWSTR name, LPCWSTR type) {
  if (!name || !type) return nullptr;
  std::lock_guard<std::mutex> l(g_rawMutex);
  // The key is type first, then name, the reverse of the parameter order.
  auto it = Raw().find({ResKey(type), ResKey(name)});
  if (it == Raw().end()) { SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND); return nullptr; }
  if (it->second.make) {
    // Runs with g_rawMutex held, and that mutex is not recursive, so a painter must not find or
    // register raw resources.
    it->second.bytes = it->second.make();
    // Dropping the maker means the bytes are built once; building them again would invalidate
    // pointers that LockResource has handed out.
    it->second.make = nullptr;
  }
  // Entries are never removed, so the entry's address is a stable handle.
  return reinterpret_cast<HRSRC>(&it->second);
}
// Both handle types are the address of the same RawResource, so the result must not be passed to
// GlobalFree.
HGLOBAL LoadResource(HMODULE, HRSRC res) { return reinterpret_cast<HGLOBAL>(res); }
LPVOID LockResource(HGLOBAL data) {
  auto* r = reinterpret_cast<RawResource*>(data);
  // Points into the stored bytes, without a terminator of its own; SizeofResource gives the
  // length. An empty resource yields null.
  return r && !r->bytes.empty() ? static_cast<LPVOID>(r->bytes.data()) : nullptr;
}
DWORD SizeofResource(HMODULE, HRSRC res) {
  auto* r = reinterpret_cast<RawResource*>(res);
  return r ? static_cast<DWORD>(r->bytes.size()) : 0;
}
// There is nothing to release, and FALSE is how this call reports success.
BOOL FreeResource(HGLOBAL) { return FALSE; }

// ---------------------------------------------------------------- clipboard
namespace {
// Guards the open flag and both handles. FreeClipOut and FreeClipIn expect the caller to hold it.
std::mutex g_clipMutex;
bool g_clipOpen = false;
HGLOBAL g_clipOut = nullptr;   // the handle GetClipboardData gave out
HGLOBAL g_clipIn = nullptr;    // the block SetClipboardData took over

void FreeClipOut() {
  if (g_clipOut) GlobalFree(g_clipOut);
  g_clipOut = nullptr;
}
void FreeClipIn() {
  if (g_clipIn) GlobalFree(g_clipIn);
  g_clipIn = nullptr;
}
}  // namespace

BOOL OpenClipboard(HWND) {
  std::lock_guard<std::mutex> l(g_clipMutex);
  // One opener at a time: a second call fails until CloseClipboard, even from the same thread.
  if (g_clipOpen) { SetLastError(ERROR_ACCESS_DENIED); return FALSE; }
  g_clipOpen = true;
  return TRUE;
}

BOOL CloseClipboard() {
  std::lock_guard<std::mutex> l(g_clipMutex);
  if (!g_clipOpen) return FALSE;
  g_clipOpen = false;
  // A handle from GetClipboardData ends here, so its text has to be copied before closing.
  FreeClipOut();
  return TRUE;
}

BOOL EmptyClipboard() {
  {
    // The lock is released before RunOnUi, since waiting for the UI thread with it held would
    // deadlock if that thread were in a clipboard call.
    std::lock_guard<std::mutex> l(g_clipMutex);
    if (!g_clipOpen) return FALSE;
    FreeClipOut();
    FreeClipIn();
  }
  RunOnUi([] { QGuiApplication::clipboard()->clear(); });
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE mem) {
  {
    std::lock_guard<std::mutex> l(g_clipMutex);
    // On a null return the block still belongs to the caller, who must free it.
    if (!g_clipOpen || format != CF_UNICODETEXT || !mem) return nullptr;
  }
  auto* p = static_cast<const char16_t*>(GlobalLock(mem));
  if (!p) return nullptr;
  // The text ends at its NUL or at the end of the block, whichever comes first.
  size_t max = GlobalSize(mem) / sizeof(char16_t), n = 0;
  while (n < max && p[n]) ++n;
  QString text = QString::fromUtf16(p, static_cast<qsizetype>(n));
  GlobalUnlock(mem);
  RunOnUi([&] { QGuiApplication::clipboard()->setText(text); });
  // The clipboard owns the block now, until it is emptied or given another.
  std::lock_guard<std::mutex> l(g_clipMutex);
  // The same handle may be set twice in a row; freeing it then would destroy the block about to be
  // kept.
  if (g_clipIn != mem) FreeClipIn();
  g_clipIn = mem;
  return mem;
}

HANDLE GetClipboardData(UINT format) {
  {
    std::lock_guard<std::mutex> l(g_clipMutex);
    if (!g_clipOpen || format != CF_UNICODETEXT) return nullptr;
  }
  QString text;
  RunOnUi([&] { text = QGuiApplication::clipboard()->text(); });
  // A null string means there is no text. An empty but non-null one still gets a block holding
  // just the terminator.
  if (text.isNull()) return nullptr;
  // One extra unit for the NUL: "abc" takes 4 * 2 = 8 bytes.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(text.size() + 1) * sizeof(char16_t));
  if (!h) return nullptr;
  auto* out = static_cast<char16_t*>(GlobalLock(h));
  for (qsizetype i = 0; i < text.size(); ++i) out[i] = text.at(i).unicode();
  out[text.size()] = 0;
  GlobalUnlock(h);
  std::lock_guard<std::mutex> l(g_clipMutex);
  // A second GetClipboardData frees the handle given out by the first, even before the clipboard
  // is closed.
  FreeClipOut();
  g_clipOut = h;
  return h;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format != CF_UNICODETEXT) return FALSE;
  bool has = false;
  // Works without opening the clipboard, and empty text counts as not available.
  RunOnUi([&] { has = !QGuiApplication::clipboard()->text().isEmpty(); });
  return has;
}
