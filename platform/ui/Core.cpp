// The UI thread, the window handle table, message sending/posting, timers and the
// bridge that turns Qt events into Win32 messages.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <unordered_map>

#include "uiimpl.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
// Qt's event queue locks are invisible to the thread sanitizer; the hand-off of a
// posted call is published to it explicitly.
#define ZL_TSAN_RELEASE(p) __tsan_release(p)
#define ZL_TSAN_ACQUIRE(p) __tsan_acquire(p)
#else
#define ZL_TSAN_RELEASE(p) ((void)(p))
#define ZL_TSAN_ACQUIRE(p) ((void)(p))
#endif

namespace zlui {

// ---------------------------------------------------------------- strings
std::u16string ToU16(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())); }
// A negative len means s is zero-terminated and gets measured here; otherwise exactly len units
// are taken, so s needs no terminator. A null s gives a null QString whatever len says.
QString ToQ(const char16_t* s, int len) {
  if (!s) return QString();
  if (len < 0) { len = 0; while (s[len]) ++len; }
  return QString::fromUtf16(s, len);
}
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
// Walks both strings until one ends, and they match only if both end together: "Edit" against
// "EDITEX" leaves the loop at i = 4 with b[4] still 'E', so the result is false.
bool EqualsNoCase(const std::u16string& a, const char16_t* b) {
  // Class names are ASCII: compared in place, Qt only for other text.
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    // From the first non-ASCII unit Qt compares the whole strings again, since the +32 folding
    // only holds for A to Z.
    if (a[i] >= 0x80 || b[i] >= 0x80) return ToQ(a).compare(ToQ(b), Qt::CaseInsensitive) == 0;
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return i == a.size() && !b[i];
}

// ---------------------------------------------------------------- UI thread
namespace {
std::mutex g_uiMutex;
// Doubles as the "UI is ready" flag. It is stored last in EnsureUi with release order, so a thread
// that reads a non-null value here also sees the finished g_dispatcher.
std::atomic<QThread*> g_uiThread{nullptr};
QApplication* g_ownApp = nullptr;

enum { kCallEvent = QEvent::User + 611 };
struct CallEvent : QEvent {
  explicit CallEvent(std::function<void()> f) : QEvent(static_cast<QEvent::Type>(kCallEvent)), fn(std::move(f)) {}
  std::function<void()> fn;
};

class Dispatcher : public QObject {
 public:
  bool event(QEvent* e) override {
    // Pairs with the release in PostToUi and has to come before the first read of the event's
    // contents.
    ZL_TSAN_ACQUIRE(e);
    if (e->type() == static_cast<QEvent::Type>(kCallEvent)) {
      static_cast<CallEvent*>(e)->fn();
      return true;
    }
    return QObject::event(e);
  }
};
Dispatcher* g_dispatcher = nullptr;
}  // namespace

// Can be called from any thread and repeatedly. The first load is the cheap path; the second,
// under the mutex, stops two threads that both saw null from each building a dispatcher. A
// QCoreApplication that already exists is adopted instead of creating one.
void EnsureUi() {
  if (g_uiThread.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(g_uiMutex);
  if (g_uiThread.load()) return;
  if (!QCoreApplication::instance()) {
    // QApplication keeps references to argc and argv for as long as it lives, so these are static
    // rather than locals.
    static int argc = 1;
    static char arg0[] = "zlface";
    static char* argv[] = {arg0, nullptr};
    g_ownApp = new QApplication(argc, argv);
    // Qt would otherwise leave the event loop once the last visible window closes, although code
    // that relies on posted calls may still be running.
    QApplication::setQuitOnLastWindowClosed(false);
  }
  QThread* t = QCoreApplication::instance()->thread();
  g_dispatcher = new Dispatcher;
  // Events run in the thread their receiver lives in. The caller may be a worker, so the
  // dispatcher is moved to the application's thread before anyone can post to it.
  if (g_dispatcher->thread() != t) g_dispatcher->moveToThread(t);
  g_uiThread.store(t, std::memory_order_release);
}

// While the caller holds this lock, no other thread can get through the setup in EnsureUi. The
// mutex is not recursive, so the holder must not itself start the setup.
std::unique_lock<std::mutex> HoldUiSetup() { return std::unique_lock<std::mutex>(g_uiMutex); }

bool UiExists() { return g_uiThread.load(std::memory_order_acquire) != nullptr; }
bool OnUiThread() { QThread* t = g_uiThread.load(std::memory_order_acquire); return t && t == QThread::currentThread(); }

// Queues even when called on the UI thread, so fn runs later from the event loop and must own what
// it captures. The event belongs to Qt's queue after postEvent, which deletes it once delivered.
void PostToUi(std::function<void()> fn) {
  EnsureUi();
  auto* e = new CallEvent(std::move(fn));
  ZL_TSAN_RELEASE(e);
  QCoreApplication::postEvent(g_dispatcher, e);
}

// Returns only after fn has run, so callers may capture locals by reference. On the UI thread fn
// is called directly; queueing and then waiting there would block the very loop that has to run
// it.
void RunOnUi(const std::function<void()>& fn) {
  EnsureUi();
  if (OnUiThread()) { fn(); return; }
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  PostToUi([&] {
    fn();
    // done and the notification stay under the lock because m and cv live on the waiter's stack.
    // If the lock were dropped before notify_one, the waiter could see done, return and destroy cv
    // while it is still being used.
    std::lock_guard<std::mutex> l(m);
    done = true;
    cv.notify_one();
  });
  std::unique_lock<std::mutex> l(m);
  // The predicate covers both a spurious wake-up and a call that finished before this thread began
  // to wait.
  cv.wait(l, [&] { return done; });
}

// ---------------------------------------------------------------- handle table
namespace {
std::mutex g_tableMutex;
std::unordered_map<uintptr_t, Window*> g_table;
uintptr_t g_nextHandle = 0x10000;
}

// The lock covers the lookup alone, not the use of the result. Code that sends a message therefore
// keeps the HWND and calls Get again afterwards, because a handler may have destroyed the window.
Window* Get(HWND h) {
  if (!h) return nullptr;
  std::lock_guard<std::mutex> l(g_tableMutex);
  auto it = g_table.find(reinterpret_cast<uintptr_t>(h));
  return it == g_table.end() ? nullptr : it->second;
}

HWND RegisterHandle(Window* w) {
  std::lock_guard<std::mutex> l(g_tableMutex);
  // The counter only moves up, in steps of 4, so the first handle is 0x10004. A handle removed by
  // UnregisterHandle is not given out again, and a stale one finds nothing instead of another
  // window.
  g_nextHandle += 4;
  HWND h = reinterpret_cast<HWND>(g_nextHandle);
  g_table[g_nextHandle] = w;
  w->h = h;
  return h;
}

void UnregisterHandle(HWND h) {
  std::lock_guard<std::mutex> l(g_tableMutex);
  g_table.erase(reinterpret_cast<uintptr_t>(h));
}

// Climbs from an inner widget, such as a control's sub-widget, to the nearest one that carries a
// handle. The climb ends there even if that handle is no longer registered, in which case the
// result is null.
Window* FromWidget(const QWidget* widget) {
  for (const QWidget* q = widget; q; q = q->parentWidget()) {
    QVariant v = q->property("zlhwnd");
    if (v.isValid()) return Get(reinterpret_cast<HWND>(v.value<qulonglong>()));
  }
  return nullptr;
}

// ---------------------------------------------------------------- default-processing context
static thread_local EventCtx* t_ctx = nullptr;
EventCtx* CurrentCtx() { return t_ctx; }
// Scopes nest like a stack, one per thread: a message sent from inside a handler gets its own
// context, and the destructor brings the outer one back. t_ctx points into this object, so a scope
// has to stay a local in the frame that handles the message.
CtxScope::CtxScope(HWND h, UINT m, std::function<void()> base) : ctx{h, m, std::move(base)}, prev(t_ctx) { t_ctx = &ctx; }
CtxScope::~CtxScope() { t_ctx = prev; }

// ---------------------------------------------------------------- geometry
bool IsMirrored(Window* w) { return w && (w->exStyle & WS_EX_LAYOUTRTL); }

QWidget* ClientWidget(Window* w) { return w ? w->w.data() : nullptr; }

// Resolves left and right for a mirrored window. With WS_EX_LAYOUTRTL, AlignLeft gives right =
// false, which differs from true, so the result is AlignRight. No horizontal flag counts as left;
// centred and justified stay as they are. AlignAbsolute stops Qt from mirroring the answer a
// second time.
Qt::Alignment VisualAlign(Window* w, Qt::Alignment a) {
  Qt::Alignment h = a & Qt::AlignHorizontal_Mask & ~Qt::Alignment(Qt::AlignAbsolute);
  Qt::Alignment rest = a & ~Qt::Alignment(Qt::AlignHorizontal_Mask);
  bool right = h & Qt::AlignRight;
  if (!(h & (Qt::AlignHCenter | Qt::AlignJustify))) h = (right != IsMirrored(w)) ? Qt::AlignRight : Qt::AlignLeft;
  return h | rest | Qt::AlignAbsolute;
}
// The way back from VisualAlign. Only values marked AlignAbsolute are swapped, since the others
// are still logical, and the mark is dropped from the result.
Qt::Alignment LogicalAlign(Window* w, Qt::Alignment a) {
  Qt::Alignment h = a & Qt::AlignHorizontal_Mask & ~Qt::Alignment(Qt::AlignAbsolute);
  Qt::Alignment rest = a & ~Qt::Alignment(Qt::AlignHorizontal_Mask);
  if (!(h & (Qt::AlignHCenter | Qt::AlignJustify)) && (a & Qt::AlignAbsolute) && IsMirrored(w))
    h = (h & Qt::AlignRight) ? Qt::AlignLeft : Qt::AlignRight;
  return h | rest;
}

// Converting a size to Qt pixels and back can lose a pixel to rounding. The size the window was
// placed with is therefore preferred, less the frame, and the measured size is only the fallback.
QSize ClientSize(Window* w) {
  QRect c = ClientRectQt(w);
  QSize s(FromQt(c.width()), FromQt(c.height()));
  if (!w || !w->w || !w->hasLogical) return s;
  QSize placed = w->logical.size();
  QSize frame = w->w->size() - c.size();   // what a scroll area's frame takes (Qt pixels)
  // If the widget no longer has the size that the placed one converts to, something else has
  // resized it and the stored value is out of date.
  if (QSize(ToQt(placed.width()), ToQt(placed.height())) != w->w->size()) return s;
  return QSize(std::max(0, placed.width() - FromQt(frame.width())), std::max(0, placed.height() - FromQt(frame.height())));
}

// Children of a mirrored window keep their distance from the right edge, so a new width moves them
// in Qt coordinates. In a client 300 wide, a child at logical x 10 and width 80 sits 300 - 10 - 80
// = 210 from the left.
void Remirror(Window* w) {
  if (!IsMirrored(w) || !w->w) return;
  QRect pc = ClientRectQt(w);
  for (HWND c : w->children) {
    Window* cw = Get(c);
    // Only children placed directly on this window's widget qualify; the position of the others is
    // not relative to its client area.
    if (!cw || !cw->w || cw->topLevel || !cw->hasLogical || cw->w->parentWidget() != w->w.data()) continue;
    int qx = pc.x() + ToQt(ClientSize(w).width() - cw->logical.x() - cw->logical.width());
    if (cw->w->x() != qx) cw->w->move(qx, cw->w->y());
  }
}

// For a scroll area this is the part inside the frame, so the top-left corner need not be (0, 0).
// The conversions below subtract or add that corner.
QRect ClientRectQt(Window* w) {
  QWidget* q = ClientWidget(w);
  if (!q) return QRect();
  if (auto* sa = qobject_cast<QAbstractScrollArea*>(q)) {
    QRect r = sa->contentsRect();
    return r;
  }
  return q->rect();
}

QPoint QtToClient(Window* w, QPoint p) {
  QRect c = ClientRectQt(w);
  QPoint r = FromQt(QPoint(p.x() - c.x(), p.y() - c.y()));
  // Mirrors pixel indexes, not edges, hence the - 1: in a client 100 wide, x 0 becomes 99 and 99
  // becomes 0. ClientToQt applies the same formula before scaling, so that both flip in client
  // units.
  if (IsMirrored(w)) r.setX(ClientSize(w).width() - 1 - r.x());
  return r;
}
QPoint ClientToQt(Window* w, QPoint p) {
  QRect c = ClientRectQt(w);
  int x = IsMirrored(w) ? ClientSize(w).width() - 1 - p.x() : p.x();
  return ToQt(QPoint(x, p.y())) + c.topLeft();
}

// A pop-up with a border but no caption has no frame of Qt's: the layer draws its thin
// border over the edge of the client area.
bool DrawsOwnBorder(Window* w) {
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask is compared. A plain bit
  // test would take a pop-up with only WS_BORDER for one with a caption.
  return w && w->topLevel && (w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION &&
         (w->style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME));
}

void FrameMargins(Window* w, int* l, int* t, int* r, int* b) {
  *l = *t = *r = *b = 0;
  // Child windows, and pop-ups whose border is painted inside the client area, take no room
  // outside it, so all four margins stay 0.
  if (!w || !w->topLevel || DrawsOwnBorder(w)) return;
  int border = 0;
  if (w->style & (WS_THICKFRAME)) border = GetSystemMetrics(SM_CXFRAME);
  else if (w->style & (WS_DLGFRAME | WS_BORDER)) border = GetSystemMetrics(SM_CXFIXEDFRAME);
  *l = *r = *b = border;
  *t = border + (((w->style & WS_CAPTION) == WS_CAPTION) ? GetSystemMetrics(SM_CYCAPTION) : 0);
}

HWND ParentOf(Window* w) { return w ? w->parent : nullptr; }

// ---------------------------------------------------------------- sending and posting
LRESULT Send(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Messages to an unknown or destroyed handle are dropped with result 0. Otherwise an attached
  // CWnd handles the message first, and a window without one goes straight to its class default.
  Window* w = Get(h);
  if (!w) return 0;
  if (w->wnd) return AfxCallWndProc(w->wnd, h, msg, wp, lp);
  return ClassDefault(w, msg, wp, lp);
}

void Notify(Window* w, UINT code) {
  if (!w || !w->parent) return;
  // The id goes in the low word and the code in the high word: id 5 with code 2 arrives as
  // 0x00020005.
  Send(w->parent, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(w->h));
}

LRESULT NotifyHdr(Window* w, NMHDR* hdr) {
  if (!w || !w->parent) return 0;
  // Fills in the sender fields only; the caller sets hdr->code and anything that follows the
  // header. The parent's reply is returned so that the caller can act on it.
  hdr->hwndFrom = w->h;
  hdr->idFrom = static_cast<UINT_PTR>(w->id);
  return Send(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(hdr));
}


// Returns true when the message is used up: the window is gone, pre-translation took it, or a
// handler answered without going on to default processing. False tells the input bridge to let Qt
// handle the event as usual. *defaulted is written only if the message was actually sent.
bool PumpMessage(MSG& msg, bool* defaulted) {
  if (!Get(msg.hwnd)) return true;
  POINT pt{};
  GetCursorPos(&pt);
  msg.pt = pt;
  msg.time = GetTickCount();
  if (CWnd::WalkPreTranslateTree(nullptr, &msg)) return true;
  bool reached = false;
  {
    // Looked up again because pre-translation may have run code that destroyed the window.
    Window* w = Get(msg.hwnd);
    if (!w) return true;
    CtxScope scope(msg.hwnd, msg.message, [&reached] { reached = true; });
    Send(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    reached = reached || scope.ctx.reached;
  }
  if (defaulted) *defaulted = reached;
  return !reached;
}

}  // namespace zlui

using namespace zlui;

// ---------------------------------------------------------------- Win32 entry points
LRESULT SendMessageW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!UiExists()) return 0;
  if (OnUiThread()) return Send(hWnd, msg, wParam, lParam);
  // Another thread: the message runs on the UI thread while this one waits. A window
  // must not wait for a thread that is blocked here (windows stop and join their
  // workers only after those have left SendMessage).
  if (!IsWindow(hWnd)) return 0;
  LRESULT r = 0;
  RunOnUi([&] { r = Send(hWnd, msg, wParam, lParam); });
  return r;
}

BOOL PostMessageW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!UiExists() || !IsWindow(hWnd)) return FALSE;
  // Captures the handle, not the Window pointer: the window can be destroyed before the queued
  // call runs, and the Get inside then drops the message. Posted messages go through PumpMessage
  // and so through pre-translation, which sent ones skip.
  PostToUi([hWnd, msg, wParam, lParam] {
    if (!Get(hWnd)) return;
    MSG m{hWnd, msg, wParam, lParam, 0, {}};
    PumpMessage(m);
  });
  return TRUE;
}

BOOL PostThreadMessageW(DWORD, UINT, WPARAM, LPARAM) { return FALSE; }

void PostQuitMessage(int) {}

BOOL PeekMessageW(LPMSG msg, HWND, UINT, UINT, UINT remove) {
  // Qt owns the queue, so no MSG is ever handed out and the result stays FALSE. Processing events
  // here keeps the UI responsive in loops that poll for messages during long work.
  if (OnUiThread() && remove == PM_REMOVE) QCoreApplication::processEvents();
  (void)msg;
  return FALSE;
}

LRESULT DefWindowProcW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = OnUiThread() ? Get(hWnd) : nullptr;
  if (!w) return 0;
  return ClassDefault(w, msg, wParam, lParam);
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (proc) return proc(hWnd, msg, wParam, lParam);
  return DefWindowProcW(hWnd, msg, wParam, lParam);
}

UINT RegisterWindowMessageW(LPCWSTR name) {
  static std::mutex m;
  static std::map<QString, UINT> names;
  std::lock_guard<std::mutex> l(m);
  QString key = ToQ(name).toLower();
  auto it = names.find(key);
  if (it != names.end()) return it->second;
  // Ids count up from 0xC000 in order of registration, so the first name gets 0xC000 and the
  // second 0xC001. The same name in any letter case returns the id it already has.
  UINT id = 0xC000 + static_cast<UINT>(names.size());
  names[key] = id;
  return id;
}

BOOL IsWindow(HWND hWnd) { return Get(hWnd) != nullptr; }

// ---------------------------------------------------------------- timers
namespace {
std::atomic<UINT_PTR> g_nextTimer{0x7F00};
std::map<UINT_PTR, QTimer*> g_threadTimers;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (!UiExists()) EnsureUi();
  UINT_PTR result = 0;
  RunOnUi([&] {
    Window* w = Get(hWnd);
    if (hWnd && !w) return;
    // A window timer keeps the caller's id, even 0. Without a window, id 0 asks for a fresh number
    // from g_nextTimer.
    UINT_PTR tid = hWnd ? id : (id ? id : g_nextTimer++);
    std::map<UINT_PTR, QTimer*>& table = w ? w->timers : g_threadTimers;
    // Setting an id that is already in the table reuses its QTimer, so the call restarts it with
    // the new interval and procedure. Without the disconnect the old procedure would fire as well.
    QTimer*& t = table[tid];
    if (!t) t = new QTimer(w ? static_cast<QObject*>(w->w.data()) : nullptr);
    t->disconnect();
    t->setInterval(static_cast<int>(elapse < 10 ? 10 : elapse));
    QObject::connect(t, &QTimer::timeout, [hWnd, tid, proc] {
      // A timer procedure is called directly and no message is made. Otherwise the handle is
      // checked on each tick and WM_TIMER takes the same path as a posted message.
      if (proc) { proc(hWnd, WM_TIMER, tid, GetTickCount()); return; }
      if (!Get(hWnd)) return;
      MSG m{hWnd, WM_TIMER, tid, 0, 0, {}};
      PumpMessage(m);
    });
    t->start();
    // Zero means failure to the caller, so a window timer stored under id 0 reports 1.
    result = hWnd ? (id ? id : 1) : tid;
  });
  return result;
}

BOOL KillTimer(HWND hWnd, UINT_PTR id) {
  if (!UiExists()) return FALSE;
  BOOL ok = FALSE;
  RunOnUi([&] {
    Window* w = Get(hWnd);
    if (hWnd && !w) return;
    std::map<UINT_PTR, QTimer*>& table = w ? w->timers : g_threadTimers;
    auto it = table.find(id);
    if (it == table.end()) return;
    it->second->stop();
    // A handler may kill its own timer from inside the timeout signal. Deleting the QTimer at once
    // would destroy an object that is still emitting, so that waits for the event loop.
    it->second->deleteLater();
    table.erase(it);
    ok = TRUE;
  });
  return ok;
}

// ---------------------------------------------------------------- the input bridge
namespace zlui {

// The key and button state as of the last input message (GetKeyState).
namespace {
std::atomic<unsigned> g_inputMods{0};
std::atomic<unsigned> g_inputButtons{0};
}  // namespace
void NoteInput(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  g_inputMods.store(static_cast<unsigned>(mods.toInt()));
  g_inputButtons.store(static_cast<unsigned>(buttons.toInt()));
}
unsigned InputModifiers() { return g_inputMods.load(); }
unsigned InputButtons() { return g_inputButtons.load(); }

namespace {

UINT KeyFlags(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  // Building the flags also records the state that InputModifiers and InputButtons report, so a
  // handler that asks during this message sees values matching it.
  NoteInput(mods, buttons);
  UINT f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

// Named keys come first, then the ranges by offset: Key_F5 is VK_F1 + 4 and Key_C is 'A' + 2. Any
// other key uses the upper case of its text. 0 means no key message is sent, though Key may still
// send WM_CHAR.
UINT VkFromQt(int key, const QString& text) {
  switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    default: break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<UINT>(VK_F1 + (key - Qt::Key_F1));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
  if (!text.isEmpty()) return text.at(0).toUpper().unicode();
  return 0;
}

RECT g_clip{};
bool g_clipOn = false;

// Disabling a top-level window has to block input to everything in it, so the style is read from
// the root and not from the widget's own window.
bool RootDisabled(QWidget* widget) {
  Window* w = FromWidget(widget);
  if (!w) return false;
  Window* root = Get(GetAncestor(w->h, GA_ROOT));
  return root && (root->style & WS_DISABLED);
}

class InputBridge : public QObject {
  bool m_inPaint = false;

 public:
  bool eventFilter(QObject* obj, QEvent* e) override {
    auto* widget = qobject_cast<QWidget*>(obj);
    if (!widget) return false;
    switch (e->type()) {
      case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
      case QEvent::Wheel: case QEvent::KeyPress: case QEvent::KeyRelease:
        if (RootDisabled(widget)) return true;
        break;
      default:
        break;
    }
    switch (e->type()) {
      case QEvent::Paint: {
        // What window DCs drew goes over the widget's own painting.
        Window* w = FromWidget(widget);
        // Sub-widgets resolve to the same Window, but the overlay belongs over its main widget
        // only. m_inPaint lets paints that arrive during the nested call go through normally.
        if (!w || w->w != widget || !w->overlay || m_inPaint) return false;
        m_inPaint = true;
        // Calling event() directly skips the event filters; sending the event again would come
        // back here. Returning true afterwards keeps the widget from painting a second time over
        // the overlay.
        obj->event(e);
        m_inPaint = false;
        PaintOverlay(w, widget);
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        return Mouse(widget, static_cast<QMouseEvent*>(e));
      case QEvent::Wheel: return Wheel(widget, static_cast<QWheelEvent*>(e));
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return Key(widget, static_cast<QKeyEvent*>(e));
      case QEvent::Resize: {
        Window* w = FromWidget(widget);
        // A sub-widget's resize is not the window's, so only the main widget reports WM_SIZE.
        if (w && w->w == widget && !w->destroying) {
          // Runs before WM_SIZE so that handlers find the children already moved to suit the new
          // width.
          Remirror(w);
          QRect c = ClientRectQt(w);
          UINT kind = widget->isMinimized() ? SIZE_MINIMIZED : widget->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
          QSize cs = ClientSize(w);
          Send(w->h, WM_SIZE, kind, MAKELPARAM(cs.width(), cs.height()));
        }
        return false;
      }
      case QEvent::Move: {
        Window* w = FromWidget(widget);
        if (w && w->w == widget && !w->destroying) {
          POINT p{0, 0};
          ClientToScreen(w->h, &p);
          // WM_MOVE carries the client origin: in screen coordinates for a top-level window, in
          // the parent's client coordinates for a child.
          if (!w->topLevel && w->parent) ScreenToClient(w->parent, &p);
          Send(w->h, WM_MOVE, 0, MAKELPARAM(p.x, p.y));
        }
        return false;
      }
      case QEvent::FocusIn:
      case QEvent::FocusOut: {
        Window* w = FromWidget(widget);
        // Focus on a sub-widget counts as focus on the window, so unlike Resize there is no test
        // for the main widget.
        if (w && !w->destroying) Send(w->h, e->type() == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
        return false;
      }
      case QEvent::Leave: {
        Window* w = FromWidget(widget);
        if (w && w->trackLeave && w->w == widget) {
          // A request for WM_MOUSELEAVE works once. It is cleared before the message goes out so
          // that a handler can call TrackMouseEvent again without losing the new request.
          w->trackLeave = false;
          MSG m{w->h, WM_MOUSELEAVE, 0, 0, 0, {}};
          PumpMessage(m);
        }
        return false;
      }
      default:
        return false;
    }
  }

 private:
  static Window* Owner(QWidget* widget) { return FromWidget(widget); }

  bool Mouse(QWidget* widget, QMouseEvent* e) {
    Window* w = Owner(widget);
    if (!w || !w->w) return false;
    if (!w->w->isEnabled()) return false;
    // The event may come from a sub-widget, while the message needs coordinates relative to the
    // window's own client area.
    QPoint local = widget->mapTo(w->w.data(), e->position().toPoint());
    QPoint c = QtToClient(w, local);
    if (g_clipOn) {
      QPoint g = FromQt(w->w->mapToGlobal(local));
      // The right and bottom edges are exclusive: with a clip from 100 to 200, a pointer at 250 is
      // reported at 199.
      QPoint cg(std::clamp(g.x(), int(g_clip.left), int(g_clip.right - 1)), std::clamp(g.y(), int(g_clip.top), int(g_clip.bottom - 1)));
      if (cg != g) c = QtToClient(w, w->w->mapFromGlobal(ToQt(cg)));
    }
    UINT msg = 0;
    Qt::MouseButton b = e->button();
    switch (e->type()) {
      case QEvent::MouseMove: msg = WM_MOUSEMOVE; break;
      case QEvent::MouseButtonPress:
        msg = b == Qt::LeftButton ? WM_LBUTTONDOWN : b == Qt::RightButton ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
        break;
      case QEvent::MouseButtonRelease:
        msg = b == Qt::LeftButton ? WM_LBUTTONUP : b == Qt::RightButton ? WM_RBUTTONUP : WM_MBUTTONUP;
        break;
      case QEvent::MouseButtonDblClick:
        msg = b == Qt::LeftButton ? WM_LBUTTONDBLCLK : b == Qt::RightButton ? WM_RBUTTONDBLCLK : WM_MBUTTONDOWN;
        break;
      default: return false;
    }
    MSG m{w->h, msg, KeyFlags(e->modifiers(), e->buttons()), MAKELPARAM(c.x(), c.y()), 0, {}};
    HWND h = w->h;
    bool consumed = PumpMessage(m);
    // The context menu follows only if no handler used up the button release. h was copied
    // beforehand because the window may be gone by now. Unlike the button messages, WM_CONTEXTMENU
    // carries screen coordinates.
    if (!consumed && msg == WM_RBUTTONUP && Get(h)) {
      QPoint g = FromQt(widget->mapToGlobal(e->position().toPoint()));
      Send(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(g.x(), g.y()));
    }
    return consumed;
  }

  bool Wheel(QWidget* widget, QWheelEvent* e) {
    Window* w = Owner(widget);
    if (!w) return false;
    QPoint g = FromQt(widget->mapToGlobal(e->position().toPoint()));
    short delta = static_cast<short>(e->angleDelta().y());
    // The delta is signed but travels in the high word: -120 is stored as 0xFF88 and reads back as
    // -120 when taken as a short. The position is in screen coordinates.
    MSG m{w->h, WM_MOUSEWHEEL, MAKEWPARAM(KeyFlags(e->modifiers(), e->buttons()), static_cast<WORD>(delta)), MAKELPARAM(g.x(), g.y()), 0, {}};
    return PumpMessage(m);
  }

  bool Key(QWidget* widget, QKeyEvent* e) {
    Window* w = Owner(widget);
    if (!w) return false;
    UINT vk = VkFromQt(e->key(), e->text());
    NoteInput(e->modifiers(), QGuiApplication::mouseButtons());
    bool alt = e->modifiers() & Qt::AltModifier;
    UINT down = e->type() == QEvent::KeyPress ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    // The low word is the repeat count, fixed at 1. Bit 30 says the key was already down, which is
    // how handlers recognise auto-repeat.
    LPARAM lp = 1 | (e->isAutoRepeat() ? (1 << 30) : 0);
    HWND h = w->h;
    bool consumed = false;
    if (vk) {
      MSG m{h, down, vk, lp, 0, {}};
      consumed = PumpMessage(m);
    }
    // WM_CHAR follows only if the key press was not used up, so a shortcut handled in WM_KEYDOWN
    // types nothing. Each UTF-16 unit is its own message, and the loop stops if a handler destroys
    // the window.
    if (!consumed && e->type() == QEvent::KeyPress && !e->text().isEmpty() && Get(h) && !alt) {
      for (QChar ch : e->text()) {
        MSG m{h, WM_CHAR, ch.unicode(), lp, 0, {}};
        if (PumpMessage(m)) consumed = true;
        if (!Get(h)) break;
      }
    }
    return consumed;
  }
};

InputBridge* g_bridge = nullptr;
}  // namespace

void Bridge(QWidget* widget, Window* w) {
  // One filter serves every bridged widget, finding the window anew for each event. Mouse tracking
  // is needed because Qt otherwise delivers moves only while a button is held.
  if (!g_bridge) g_bridge = new InputBridge;
  if (widget != w->w.data()) widget->setProperty("zlsub", true);
  widget->installEventFilter(g_bridge);
  widget->setMouseTracking(true);
}

// The host widget of dialogs and windows of classes without a Qt control.
class HostWidget : public QWidget {
 public:
  // Keeps the handle rather than the Window pointer, since Qt may still deliver events after the
  // window is unregistered. event() then falls back to plain QWidget behaviour.
  HostWidget(Window* w, QWidget* parent) : QWidget(parent), m_h(w->h) {}
  bool event(QEvent* e) override;
  HWND m_h;
};

QWidget* MakeHost(Window* w, QWidget* parent) { return new HostWidget(w, parent); }

bool HostWidget::event(QEvent* e) {
  Window* w = Get(m_h);
  if (!w) return QWidget::event(e);
  switch (e->type()) {
    case QEvent::Paint: {
      // Background from WM_CTLCOLORDLG / WM_ERASEBKGND, then WM_PAINT.
      if (w->isDialog) {
        ApplyPaletteColours(w, WM_CTLCOLORDLG);
      }
      bool reached = false;
      {
        CtxScope scope(m_h, WM_PAINT, [&] { reached = true; });
        Send(m_h, WM_PAINT, 0, 0);
        reached = reached || scope.ctx.reached;
      }
      if (reached) QWidget::event(e);
      // Looked up again because the WM_PAINT handler may have destroyed the window; DrawsOwnBorder
      // accepts null.
      if (Window* bw = Get(m_h); DrawsOwnBorder(bw)) {
        QPainter p(this);
        p.scale(1 / Ratio(), 1 / Ratio());   // one device pixel wide
        p.setPen(QPen(ToQColor(GetSysColor(COLOR_WINDOWFRAME)), 1));
        p.setBrush(Qt::NoBrush);
        // drawRect with a pen of width 1 covers one pixel more than the rectangle's size, so a
        // 100-pixel widget needs 99 to keep its right and bottom lines visible.
        p.drawRect(QRect(0, 0, FromQt(width()) - 1, FromQt(height()) - 1));
      }
      return true;
    }
    case QEvent::Close: {
      // Qt would hide the widget if the event stayed accepted. Refusing it leaves the decision to
      // whoever handles WM_CLOSE.
      e->ignore();
      if (!w->closeDisabled) {
        MSG m{m_h, WM_CLOSE, 0, 0, 0, {}};
        PumpMessage(m);
      }
      return true;
    }
    default:
      break;
  }
  return QWidget::event(e);
}

}  // namespace zlui

// ---------------------------------------------------------------- capture and cursor
namespace {
HWND g_capture = nullptr;
}

HWND SetCapture(HWND hWnd) {
  HWND old = g_capture;
  Window* w = Get(hWnd);
  if (!w || !w->w) return old;
  // The previous owner lets go and is told before the new grab starts. g_capture still names it
  // during WM_CAPTURECHANGED.
  if (old && old != hWnd) {
    if (Window* o = Get(old); o && o->w) o->w->releaseMouse();
    Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  }
  g_capture = hWnd;
  w->w->grabMouse();
  return old;
}

BOOL ReleaseCapture() {
  HWND old = g_capture;
  // Cleared before the message is sent, so the handler sees no capture, and a nested
  // ReleaseCapture finds nothing to release and sends no second message.
  g_capture = nullptr;
  if (Window* w = Get(old); w && w->w) {
    w->w->releaseMouse();
    Send(old, WM_CAPTURECHANGED, 0, 0);
  }
  return TRUE;
}

HWND GetCapture() { return Get(g_capture) ? g_capture : nullptr; }

BOOL ClipCursor(const RECT* rect) {
  if (rect) { g_clip = *rect; g_clipOn = true; }
  else g_clipOn = false;
  return TRUE;
}
BOOL GetClipCursor(LPRECT rect) {
  if (!rect) return FALSE;
  if (g_clipOn) *rect = g_clip;
  else SetRect(rect, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  return TRUE;
}

BOOL GetCursorPos(LPPOINT pt) {
  if (!pt) return FALSE;
  QPoint p = UiExists() ? FromQt(QCursor::pos()) : QPoint();
  // Clamped in the same way as the mouse messages, so a handler that asks for the position gets
  // one that agrees with its message.
  if (g_clipOn) {
    p.setX(std::clamp(p.x(), int(g_clip.left), int(g_clip.right - 1)));
    p.setY(std::clamp(p.y(), int(g_clip.top), int(g_clip.bottom - 1)));
  }
  pt->x = p.x();
  pt->y = p.y();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  if (g_clipOn) {
    x = std::clamp(x, int(g_clip.left), int(g_clip.right - 1));
    y = std::clamp(y, int(g_clip.top), int(g_clip.bottom - 1));
  }
  if (UiExists()) QCursor::setPos(ToQt(QPoint(x, y)));
  return TRUE;
}

namespace {
struct CursorObj : ZLGdiObject {
  CursorObj() : ZLGdiObject(KindOther) {}
  Qt::CursorShape shape = Qt::ArrowCursor;
};
HCURSOR g_cursor = nullptr;
}

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
  static std::map<uintptr_t, CursorObj*> cache;
  static std::mutex m;
  std::lock_guard<std::mutex> l(m);
  uintptr_t key = reinterpret_cast<uintptr_t>(name);
  if (!IS_INTRESOURCE(name)) return nullptr;
  // Each id gets one object that stays in the cache, so repeated loads return the same handle and
  // callers can compare handles. This fits DestroyCursor, which frees nothing.
  auto& c = cache[key];
  if (!c) {
    c = new CursorObj;
    switch (key) {
      case 32513: c->shape = Qt::IBeamCursor; break;
      case 32514: c->shape = Qt::WaitCursor; break;
      case 32515: c->shape = Qt::CrossCursor; break;
      case 32646: c->shape = Qt::SizeAllCursor; break;
      case 32644: c->shape = Qt::SizeHorCursor; break;
      case 32645: c->shape = Qt::SizeVerCursor; break;
      case 32648: c->shape = Qt::ForbiddenCursor; break;
      case 32649: c->shape = Qt::PointingHandCursor; break;
      case 32650: c->shape = Qt::BusyCursor; break;
      default: c->shape = Qt::ArrowCursor; break;
    }
  }
  return reinterpret_cast<HCURSOR>(c);
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = g_cursor;
  g_cursor = cursor;
  // Another thread only records the handle, since widgets may be touched on the UI thread alone. A
  // handle that is not a CursorObj shows the arrow.
  if (OnUiThread()) {
    auto* c = dynamic_cast<CursorObj*>(ZLGdiObject::FromHandle(cursor));
    Window* w = nullptr;
    if (QWidget* under = QApplication::widgetAt(QCursor::pos())) w = FromWidget(under);   // Qt pixels both
    if (w && w->w) w->w->setCursor(c ? QCursor(c->shape) : QCursor(Qt::ArrowCursor));
  }
  return old;
}
HCURSOR GetCursor() { return g_cursor; }
BOOL DestroyCursor(HCURSOR) { return TRUE; }

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme) {
  if (!tme) return FALSE;
  Window* w = Get(tme->hwndTrack);
  if (!w) return FALSE;
  if (tme->dwFlags & TME_LEAVE) w->trackLeave = !(tme->dwFlags & TME_CANCEL);
  return TRUE;
}

// ---------------------------------------------------------------- wait cursor
namespace {
int g_waitDepth = 0;
}
void CCmdTarget::BeginWaitCursor() {
  EnsureUi();
  // Qt stacks override cursors, so only the outermost Begin pushes one and only the matching End
  // pops it. Two Begins need two Ends; surplus Ends are ignored, because the depth never drops
  // below 0.
  RunOnUi([] { if (g_waitDepth++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor); });
}
void CCmdTarget::EndWaitCursor() {
  if (!UiExists()) return;
  RunOnUi([] { if (g_waitDepth > 0 && --g_waitDepth == 0) QApplication::restoreOverrideCursor(); });
}
void CCmdTarget::RestoreWaitCursor() {
  // Replaces the top of Qt's stack rather than pushing, so the single restore in EndWaitCursor
  // still balances.
  RunOnUi([] { if (g_waitDepth > 0) QApplication::changeOverrideCursor(Qt::WaitCursor); });
}
// The depth is shared by the whole program, so a temporary CCmdTarget will do and the destructor
// may use a different one.
CWaitCursor::CWaitCursor() { CCmdTarget t; t.BeginWaitCursor(); }
CWaitCursor::~CWaitCursor() { CCmdTarget t; t.EndWaitCursor(); }
void CWaitCursor::Restore() { CCmdTarget t; t.RestoreWaitCursor(); }
void CWinApp::DoWaitCursor(int code) {
  CCmdTarget t;
  if (code > 0) t.BeginWaitCursor();
  else if (code < 0) t.EndWaitCursor();
  else t.RestoreWaitCursor();
}
