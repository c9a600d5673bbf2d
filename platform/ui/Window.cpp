// Window creation and destruction, default processing, state and geometry.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "uiimpl.h"

namespace zlui {

// Base answer to WM_GETTEXT and WM_GETTEXTLENGTH: the text last stored in the record by Create or
// WM_SETTEXT.
QString ClassProc::Text(Window* w) { return ToQ(w->text); }
void ClassProc::ApplyFont(Window* w, const QFont& f) { if (w->w) w->w->setFont(ForWidget(f)); }

// The C++ object waiting for the next window that Create makes on this thread. It is thread-local,
// so Create has to carry it over by hand when it moves to the UI thread.
static thread_local CWnd* t_creating = nullptr;
void SetCreatingWnd(CWnd* wnd) { t_creating = wnd; }

// Builds one window in a fixed order: record and handle, class widget, Qt flags, font and text,
// geometry, attached C++ object, then WM_NCCREATE and WM_CREATE. Returns null if the parent is not
// valid, a handler destroys the window or WM_CREATE answers -1.
HWND Create(DWORD exStyle, const char16_t* cls, const char16_t* text, DWORD style, int x, int y, int cx, int cy,
            HWND parent, int id, LPVOID param) {
  EnsureUi();
  if (!OnUiThread()) {
    HWND h = nullptr;
    // The pending object is taken out of this thread's slot and put into the UI thread's slot
    // around the nested call, which then runs the normal path below. The lambda works on these
    // locals by reference, so RunOnUi must not return before it has run.
    CWnd* creating = t_creating;
    t_creating = nullptr;
    RunOnUi([&] {
      t_creating = creating;
      h = Create(exStyle, cls, text, style, x, y, cx, cy, parent, id, param);
      t_creating = nullptr;
    });
    return h;
  }
  Window* pw = Get(parent);
  // Both refusals come before the record is allocated, so there is nothing to undo. A parent
  // handle that no longer resolves is an error even for a popup; a null parent is an error only
  // for a child.
  if (parent && !pw) return nullptr;
  bool child = (style & WS_CHILD) != 0;
  if (child && !pw) return nullptr;
  auto* w = new Window;
  w->cls = cls ? cls : u"";
  w->style = style;
  w->exStyle = exStyle;
  // Only a child has an id. For other windows the same argument is a menu handle, so it is not
  // stored here, though the creation struct below still passes it on.
  w->id = child ? id : 0;
  w->parent = child ? parent : nullptr;
  // A popup's owner is the top-level window of the given parent.
  if (!child && pw) w->owner = GetAncestor(parent, GA_ROOT);
  w->topLevel = !child;
  w->text = text ? text : u"";
  w->isDialog = EqualsNoCase(w->cls, u"#32770");
  HWND h = nullptr;
  {
    // The handle has to exist before the widget does, because the widget carries it in its zlhwnd
    // property and every later step addresses the window through it.
    extern HWND RegisterWindow(Window*);
    h = RegisterWindow(w);
  }
  QWidget* qparent = child ? pw->w.data() : nullptr;
  if (!child && w->owner) qparent = Get(w->owner) ? Get(w->owner)->w.data() : nullptr;
  QWidget* widget = nullptr;
  // MakeClass delivers two things at once: the class behaviour as its result and the widget
  // through the out parameter.
  w->proc = MakeClass(w, qparent, &widget);
  w->w = widget;
  widget->setProperty("zlhwnd", QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(h)));
  // A host driving the windows (the demo) finds a control by its id.
  if (child) widget->setProperty("zlid", id);
  if (!child) {
    Qt::WindowFlags f = qparent ? (Qt::Dialog) : Qt::Window;
    // WS_CAPTION consists of two bits, so the whole mask is compared: a popup with just one of
    // them set does not count as having a caption.
    if ((style & WS_CAPTION) != WS_CAPTION && (style & WS_POPUP)) f |= Qt::FramelessWindowHint;
    // This assignment replaces the flags gathered so far, which is why the topmost and title bar
    // hints are added after it.
    if (exStyle & WS_EX_TOOLWINDOW) f = Qt::Tool | ((style & WS_CAPTION) != WS_CAPTION ? Qt::FramelessWindowHint : Qt::WindowFlags());
    if (exStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
    if (style & WS_CAPTION) {
      // CustomizeWindowHint switches off Qt's default title bar buttons, so each one appears only
      // if its style bit asks for it below.
      f |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
      if (style & WS_SYSMENU) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (style & WS_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
      if (style & WS_MAXIMIZEBOX) f |= Qt::WindowMaximizeButtonHint;
    }
    widget->setWindowFlags(f);
    widget->setWindowTitle(ToQ(w->text));
  }
  // This class keeps its widget's left-to-right layout even when mirrored. Its record can still
  // carry WS_EX_LAYOUTRTL, either passed in or inherited from a mirrored parent.
  bool ltrOnly = EqualsNoCase(w->cls, u"SysIPAddress32");
  if (exStyle & WS_EX_LAYOUTRTL) {
    if (!ltrOnly) widget->setLayoutDirection(Qt::RightToLeft);
  } else if (pw && !(exStyle & WS_EX_NOINHERITLAYOUT) && IsMirrored(pw) && child) {
    w->exStyle |= WS_EX_LAYOUTRTL;
    if (!ltrOnly) widget->setLayoutDirection(Qt::RightToLeft);
  }
  Bridge(widget, w);
  // Children are appended, so the list is in creation order. GetWindow, GetDlgItem and
  // ChildWindowFromPoint walk it in that order.
  if (pw && child) pw->children.push_back(h);
  // Font: the parent's, else the default GUI font.
  w->font = pw ? WindowFont(pw) : nullptr;
  // Font, text and style come before the geometry: a closed combo box takes its height from the
  // widget's size hint, which depends on the font.
  w->proc->ApplyFont(w, w->font ? FontOf(w->font) : DefaultGuiFont());
  w->proc->SetText(w, ToQ(w->text));
  w->proc->ApplyStyle(w);
  // Geometry.
  if (child) MoveWindow(h, x, y, cx, cy, FALSE);
  else {
    // The given rectangle is the outer one, while logical holds the client area of a top-level
    // window. With 8 pixel margins left and right, x = 50 and cx = 300 become a client area at 58
    // that is 284 wide. A size smaller than the margins ends at 0.
    int l, t, r, b;
    FrameMargins(w, &l, &t, &r, &b);
    // This x value is a marker, not a position: the given y is ignored too and both become 100.
    if (x == static_cast<int>(0x80000000)) x = y = 100;
    w->logical = QRect(x + l, y + t, std::max(0, cx - l - r), std::max(0, cy - t - b));
    w->hasLogical = true;
    widget->setGeometry(ToQt(w->logical));
  }
  // A disabled top-level window keeps only its style bit, as in EnableWindow.
  if ((style & WS_DISABLED) && child) widget->setEnabled(false);
  // A child without WS_VISIBLE stays hidden when its parent shows (Qt would show it).
  if (child && !(style & WS_VISIBLE)) widget->setVisible(false);
  // The C++ object being created takes the window before WM_CREATE.
  if (CWnd* wnd = t_creating) {
    // The slot is emptied before any handler runs. Otherwise a window created inside
    // PreSubclassWindow or WM_CREATE would attach itself to this same object.
    t_creating = nullptr;
    wnd->Attach(h);
    wnd->PreSubclassWindow();
  }
  // The struct lists cy before cx and y before x. Class and text are the caller's own pointers, so
  // a handler can see null here although the record holds an empty string.
  CREATESTRUCTW cs{param, nullptr, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), parent, cy, cx, y, x,
                   static_cast<LONG>(style), text, cls, exStyle};
  if (Send(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == FALSE && Get(h) && Get(h)->wnd) {
    // Only an explicit refusal from a handler stops the creation.
  }
  // A handler may have destroyed the window, and then the record behind w is freed. The handle
  // must be looked up again after each message before w is used.
  if (!Get(h)) return nullptr;
  if (Send(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!Get(h)) return nullptr;
  if (style & WS_VISIBLE) {
    // A dialog stays hidden here even with WS_VISIBLE and appears only through a later call such
    // as ShowWindow, which also applies its minimum and fixed size.
    if (child || !w->isDialog) widget->setVisible(true);
  }
  return h;
}

HWND RegisterWindow(Window* w);

// Gives an existing widget a window record, so that it can be addressed by handle as a child of
// parent. No creation messages are sent, and font, text, style and geometry are not applied to the
// widget. The record takes over proc. With an unknown parent or no widget the result is null and
// the widget is left alone.
HWND Adopt(const char16_t* cls, QWidget* widget, HWND parent, DWORD style, std::unique_ptr<ClassProc> proc) {
  Window* pw = Get(parent);
  if (!pw || !widget) return nullptr;
  auto* w = new Window;
  w->cls = cls;
  w->style = style | WS_CHILD | WS_VISIBLE;
  w->exStyle = pw->exStyle & WS_EX_LAYOUTRTL;
  w->parent = parent;
  w->font = pw->font;
  HWND h = RegisterWindow(w);
  w->proc = std::move(proc);
  w->w = widget;
  widget->setProperty("zlhwnd", QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(h)));
  Bridge(widget, w);
  pw->children.push_back(h);
  return h;
}

// Sends the closing messages for a window and everything below it, but frees nothing;
// DestroyWindow does that afterwards. WM_DESTROY reaches a parent before its children,
// WM_NCDESTROY reaches the children first.
static void DestroyTree(HWND h, bool top) {
  Window* w = Get(h);
  if (!w || w->destroying) return;
  // Set before the first message, so a handler that calls DestroyWindow on the same window gets
  // FALSE instead of starting a second round.
  w->destroying = true;
  if (top && w->w) w->w->hide();
  Send(h, WM_DESTROY, 0, 0);
  // A copy, because handlers may change the child list while it is being walked.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) DestroyTree(c, false);
  // Owned popups go with their owner.
  extern std::vector<HWND> OwnedBy(HWND);
  // Owned popups are not in the children list, so each one goes through a complete DestroyWindow
  // of its own, which also frees its record.
  for (HWND o : OwnedBy(h)) DestroyWindow(o);
  // Deletion is deferred because the window may be destroyed from inside one of these timers' own
  // callbacks.
  for (auto& [id, t] : w->timers) { t->stop(); t->deleteLater(); }
  w->timers.clear();
  if (GetCapture() == h) ReleaseCapture();
  Send(h, WM_NCDESTROY, 0, 0);
}

}  // namespace zlui

using namespace zlui;

namespace zlui {
namespace {
// Holds each registered record from RegisterWindow until Forget. It does not own them:
// DestroyWindow deletes the records.
std::vector<Window*> g_all;
}
HWND RegisterWindow(Window* w) {
  extern HWND RegisterHandle(Window*);
  g_all.push_back(w);
  return RegisterHandle(w);
}
// Returns a separate list of handles, since the caller destroys these windows and that removes
// entries from g_all. Windows already being destroyed are left out.
std::vector<HWND> OwnedBy(HWND h) {
  std::vector<HWND> r;
  for (Window* w : g_all) if (w->owner == h && !w->destroying) r.push_back(w->h);
  return r;
}
// Takes a record out of the list and the handle table without deleting it. Its device contexts are
// ended first, while the handle is still registered.
static void Forget(Window* w) {
  extern void UnregisterHandle(HWND);
  EndWindowDCs(w);
  g_all.erase(std::remove(g_all.begin(), g_all.end(), w), g_all.end());
  UnregisterHandle(w->h);
}
// This is the live list, not a copy: creating or destroying a window while iterating over it
// invalidates the iteration.
std::vector<Window*>& AllWindows() { return g_all; }
}  // namespace zlui

// As in Win32, the menu argument doubles as the control id when the style has WS_CHILD.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int cx,
                     int cy, HWND parent, HMENU menuOrId, HINSTANCE, LPVOID param) {
  return Create(exStyle, className, windowName, style, x, y, cx, cy, parent,
                static_cast<int>(reinterpret_cast<intptr_t>(menuOrId)), param);
}

// Works in stages: collect the tree, send the messages, unlink from the parent, unregister the
// handles, dispose of the widget, free the records. Returns FALSE for an unknown window or one
// that is already being destroyed.
BOOL DestroyWindow(HWND hWnd) {
  if (!UiExists()) return FALSE;
  BOOL ok = FALSE;
  RunOnUi([&] {
    Window* w = Get(hWnd);
    if (!w || w->destroying) return;
    ok = TRUE;
    // Collect the tree first: the records are freed after every message was sent.
    std::vector<Window*> tree;
    std::function<void(Window*)> collect = [&](Window* x) {
      tree.push_back(x);
      for (HWND c : x->children) if (Window* cw = Get(c)) collect(cw);
    };
    collect(w);
    DestroyTree(hWnd, true);
    // The parent is looked up only now, after the handlers have run, because they may have changed
    // or destroyed it.
    if (Window* p = Get(w->parent)) {
      p->children.erase(std::remove(p->children.begin(), p->children.end(), hWnd), p->children.end());
    }
    // Only the top widget is deleted explicitly; Qt deletes child widgets together with their
    // parent.
    QWidget* widget = w->w.data();
    for (Window* x : tree) {
      // The C++ object is cleared only if it still refers to this window; by now it may be
      // attached to another one.
      if (x->wnd && x->wnd->m_hWnd == x->h) x->wnd->m_hWnd = nullptr;
      Forget(x);
    }
    if (widget) {
      widget->hide();
      // The widget lives on until the event loop carries out the deferred delete. Without the
      // property it no longer points to a handle that is gone.
      widget->setProperty("zlhwnd", QVariant());
      widget->deleteLater();
    }
    // A second loop, so that no handle of the tree can still lead to a record when the first
    // record is deleted. The font and system menu freed here are the ones the record itself owns.
    for (Window* x : tree) {
      if (x->ownedFont) ZLDeleteGdiObject(x->ownedFont);
      if (x->sysMenu) { extern void FreeSysMenu(HMENU); FreeSysMenu(x->sysMenu); }
      delete x;
    }
  });
  return ok;
}

namespace zlui {
HWND RegisterHandle(Window* w);
void UnregisterHandle(HWND h);
}

// ---------------------------------------------------------------- default processing
namespace zlui {

// Last stop for a message that no handler consumed. Keys go to the class first, then input and
// paint messages go to Qt, then the class gets the rest, and the switch supplies the general
// defaults.
LRESULT ClassDefault(Window* w, UINT msg, WPARAM wp, LPARAM lp) {
  // Input and paint messages that came from a Qt event: the default is Qt's own handling.
  bool qtDefault = (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_KEYDOWN && msg <= WM_SYSKEYUP) || msg == WM_PAINT;
  LRESULT res = 0;
  // A class that answers an input message itself (a combo's drop list and its keys) does
  // so instead of Qt's handling.
  if (msg >= WM_KEYDOWN && msg <= WM_SYSKEYUP && w->proc && w->proc->Proc(w, msg, wp, lp, &res)) return res;
  // Qt's handling runs only for the very event being delivered: same window, same message, and not
  // run yet. The reached flag is set before the call, so a nested default for the same event
  // cannot run it twice. A message sent by code, with no matching Qt event, falls through to the
  // class.
  if (EventCtx* c = CurrentCtx(); qtDefault && c && c->h == w->h && c->msg == msg && !c->reached) {
    c->reached = true;
    if (c->base) c->base();
    return 0;
  }
  if (w->proc && w->proc->Proc(w, msg, wp, lp, &res)) return res;
  switch (msg) {
    case WM_SETTEXT: {
      w->text = lp ? reinterpret_cast<const char16_t*>(lp) : u"";
      if (w->topLevel && w->w) w->w->setWindowTitle(ToQ(w->text));
      if (w->proc) w->proc->SetText(w, ToQ(w->text));
      return TRUE;
    }
    case WM_GETTEXTLENGTH: return w->proc ? w->proc->Text(w).size() : 0;
    case WM_GETTEXT: {
      if (!lp || wp == 0) return 0;
      QString t = w->proc ? w->proc->Text(w) : QString();
      // wp counts the terminating zero. For a text of 6 units and wp = 5, n is min(4, 6) = 4: four
      // units are copied, the zero goes to out[4] and 4 is returned.
      int n = std::min<int>(static_cast<int>(wp) - 1, static_cast<int>(t.size()));
      auto* out = reinterpret_cast<char16_t*>(lp);
      for (int i = 0; i < n; ++i) out[i] = t.at(i).unicode();
      out[n] = 0;
      return n;
    }
    case WM_SETFONT: {
      // Only the handle is stored. The font is not copied, and it does not become the record's
      // ownedFont.
      w->font = reinterpret_cast<HFONT>(wp);
      if (w->proc) w->proc->ApplyFont(w, FontOf(w->font));
      if (LOWORD(lp) && w->w) w->w->update();
      return 0;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_SETREDRAW:
      w->redrawOff = !wp;
      if (w->w) {
        w->w->setUpdatesEnabled(wp != 0);
        // Switching drawing back on requests a full repaint, to catch up with changes made while
        // updates were off.
        if (wp) w->w->update();
      }
      return 0;
    case WM_CLOSE:
      if (w->isDialog) {
        // Closing a dialog acts like pressing its cancel button, so the dialog's own command
        // handler decides what happens. A disabled cancel button blocks the close; if there is no
        // such button the command is still sent, with a null control.
        HWND cancel = GetDlgItem(w->h, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel)) Send(w->h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      } else {
        // This frees the record, so w must not be used after it.
        DestroyWindow(w->h);
      }
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: {
      // wp carries the device context. Edit fields and lists get the window colour, the other
      // kinds the button face colour. The returned brush belongs to the system and must not be
      // deleted by the caller.
      HDC dc = reinterpret_cast<HDC>(wp);
      if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_CONTEXTMENU:
      // The request climbs one parent at a time until a handler takes it or a window without
      // WS_CHILD is reached.
      if ((w->style & WS_CHILD) && w->parent) return Send(w->parent, WM_CONTEXTMENU, wp, lp);
      return 0;
    case WM_GETDLGCODE: return 0;
    case WM_NCCREATE: return TRUE;
    case WM_MOUSEACTIVATE: return 1;
    default: return 0;
  }
}

}  // namespace zlui

// ---------------------------------------------------------------- state
BOOL IsWindowVisible(HWND hWnd) {
  // Asks Qt, so a child inside a hidden parent counts as not visible even if its WS_VISIBLE bit is
  // set. ShowWindow reports the bit instead.
  Window* w = Get(hWnd);
  return w && w->w && w->w->isVisible();
}

BOOL IsWindowEnabled(HWND hWnd) {
  Window* w = Get(hWnd);
  // Only the window's own bit counts; a disabled parent does not change the answer.
  return w && !(w->style & WS_DISABLED);
}

BOOL EnableWindow(HWND hWnd, BOOL enable) {
  BOOL wasDisabled = FALSE;
  RunOnUi([&] {
    Window* w = Get(hWnd);
    if (!w) return;
    wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable) w->style &= ~static_cast<DWORD>(WS_DISABLED);
    else w->style |= WS_DISABLED;
    // A disabled top-level window takes no input (the bridge drops it) but keeps its
    // look, and its owned windows (a modal dialog over it) stay usable.
    if (w->w && !w->topLevel) w->w->setEnabled(enable != FALSE);
    // WM_ENABLE is sent only on a real change. Enabling an enabled window compares 0 with 0 and
    // stops here; enabling a disabled one compares 1 with 0 and goes on.
    if (wasDisabled == !enable) return;
    Send(hWnd, WM_ENABLE, enable, 0);
  });
  return wasDisabled;
}

// Returns the previous WS_VISIBLE bit, not whether the window could be seen on screen. An unknown
// window gives FALSE.
BOOL ShowWindow(HWND hWnd, int cmd) {
  BOOL wasVisible = FALSE;
  RunOnUi([&] {
    Window* w = Get(hWnd);
    if (!w || !w->w) return;
    wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    QWidget* q = w->w.data();
    if (cmd == SW_HIDE) {
      w->style &= ~static_cast<DWORD>(WS_VISIBLE);
      q->hide();
      return;
    }
    w->style |= WS_VISIBLE;
    // Qt reads this attribute when the widget is shown, so it has to be set before the show calls
    // below.
    if (cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWMINNOACTIVE) q->setAttribute(Qt::WA_ShowWithoutActivating, true);
    if (w->topLevel) {
      MINMAXINFO mmi{};
      mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXSCREEN) * 2, GetSystemMetrics(SM_CYSCREEN) * 2};
      Send(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
      int l, t, r, b;
      FrameMargins(w, &l, &t, &r, &b);
      // The handler answers with an outer size while Qt wants the client size. A minimum width of
      // 200 with 8 pixel margins on both sides becomes 184.
      if (mmi.ptMinTrackSize.x > 0 || mmi.ptMinTrackSize.y > 0)
        q->setMinimumSize(ToQt(std::max(0, int(mmi.ptMinTrackSize.x) - l - r)), ToQt(std::max(0, int(mmi.ptMinTrackSize.y) - t - b)));
      // A dialog without a sizing border is locked to its current size. SetWindowPos recognises
      // this state by equal minimum and maximum sizes.
      if (!(w->style & WS_THICKFRAME) && w->isDialog) q->setFixedSize(q->size());
    }
    switch (cmd) {
      case SW_SHOWMAXIMIZED: q->showMaximized(); break;
      case SW_SHOWMINIMIZED: case SW_MINIMIZE: case SW_SHOWMINNOACTIVE: q->showMinimized(); break;
      case SW_RESTORE: q->showNormal(); break;
      default: q->show(); break;
    }
    if (w->topLevel && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE) { q->raise(); q->activateWindow(); }
  });
  return wasVisible;
}

BOOL UpdateWindow(HWND hWnd) {
  Window* w = Get(hWnd);
  if (!w || !w->w) return FALSE;
  // Paints at once only on the UI thread and only if the window is visible. Otherwise the call
  // still returns TRUE and a pending update is painted later.
  if (OnUiThread() && w->w->isVisible()) w->w->repaint();
  return TRUE;
}

BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL) {
  if (!UiExists()) return FALSE;
  if (!OnUiThread()) {
    // From another thread the whole window is refreshed: the caller's rect may be gone by the time
    // the posted function runs. For the same reason the handle is looked up again there, and TRUE
    // says nothing about whether the window exists.
    PostToUi([hWnd] { if (Window* w = Get(hWnd); w && w->w) { ClearOverlay(w, nullptr); w->w->update(); } });
    return TRUE;
  }
  Window* w = Get(hWnd);
  if (!w || !w->w) return FALSE;
  QWidget* q = w->w.data();
  // A scroll area draws its content in a separate viewport widget, which updating the outer widget
  // would not repaint. The viewport is refreshed completely, whatever rect says.
  if (auto* sa = qobject_cast<QAbstractScrollArea*>(q)) sa->viewport()->update();
  if (rect) {
    QPoint a = ClientToQt(w, QPoint(rect->left, rect->top));
    // The right and bottom edges are exclusive, so the last pixel is one less: 10 to 20 covers 10
    // to 19. Normalizing puts the corners back in order if the mapping swaps them.
    QPoint b = ClientToQt(w, QPoint(rect->right - 1, rect->bottom - 1));
    QRect r = QRect(a, b).normalized();
    ClearOverlay(w, &r);
    q->update(r);
  } else {
    ClearOverlay(w, nullptr);
    q->update();
  }
  return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* rect, HRGN, UINT flags) {
  // Invalidation comes first so that an immediate update has something to paint. The region
  // argument is ignored; without a rect the whole window is refreshed.
  if (flags & (RDW_INVALIDATE | RDW_ERASE | RDW_FRAME)) InvalidateRect(hWnd, rect, TRUE);
  if (flags & RDW_UPDATENOW) UpdateWindow(hWnd);
  return IsWindow(hWnd);
}

BOOL SetWindowTextW(HWND hWnd, LPCWSTR text) {
  // Goes through the message so that handlers see the change. Null is sent as an empty string.
  return SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) != 0;
}
int GetWindowTextW(HWND hWnd, LPWSTR buf, int max) {
  if (!buf || max <= 0) return 0;
  // The buffer is a valid empty string even if no one answers the message.
  buf[0] = 0;
  return static_cast<int>(SendMessageW(hWnd, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buf)));
}
int GetWindowTextLengthW(HWND hWnd) { return static_cast<int>(SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0)); }

// ---------------------------------------------------------------- geometry
// The pop-up frame that holds a combo box's drop list (the list's window rectangle).
static QWidget* DropListPopup(Window* w) {
  if (!w || !w->w || !EqualsNoCase(w->cls, u"ComboLBox")) return nullptr;
  // The list counts as a pop-up only when its enclosing window is a different widget; a list
  // embedded differently is treated like any other control.
  QWidget* pop = w->w->window();
  return pop && pop != w->w.data() && pop->isWindow() ? pop : nullptr;
}

// For a child, x and y are logical coordinates in the parent's client area, counted from the right
// edge if the parent is mirrored. For a top-level window the rectangle is the outer frame on the
// screen. Parts excluded by the flags are filled in from the current rectangle.
BOOL SetWindowPos(HWND hWnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  BOOL ok = FALSE;
  RunOnUi([&] {
    Window* w = Get(hWnd);
    if (!w || !w->w) return;
    ok = TRUE;
    QWidget* q = w->w.data();
    RECT wr{};
    GetWindowRect(hWnd, &wr);
    // A combo box's drop list is a pop-up: its place is the pop-up's, in screen coordinates.
    if (QWidget* pop = DropListPopup(w)) {
      if (flags & SWP_NOMOVE) { x = wr.left; y = wr.top; }
      if (flags & SWP_NOSIZE) { cx = wr.right - wr.left; cy = wr.bottom - wr.top; }
      if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
        pop->setGeometry(ToQt(QRect(x, y, std::max(0, cx), std::max(0, cy))));
      // Stacking and show flags have no effect on a drop list.
      return;
    }
    if (!w->topLevel) {
      // Current position in parent client coordinates.
      POINT tl{wr.left, wr.top}, br{wr.right, wr.bottom};
      // In a mirrored parent the conversion swaps left and right. With a client width of 400, a
      // child at offsets 300 to 380 gives x = 100 and 20, so min and max restore the order: 20 to
      // 100.
      ScreenToClient(w->parent, &tl);
      ScreenToClient(w->parent, &br);
      RECT cur{std::min(tl.x, br.x), tl.y, std::max(tl.x, br.x), br.y};
      Window* p = Get(w->parent);
      // In a mirrored parent the logical rectangle is the truth (the parent's width may
      // have changed since the child was placed).
      if (w->hasLogical && IsMirrored(p)) cur = RECT{w->logical.x(), cur.top, w->logical.x() + (cur.right - cur.left), cur.bottom};
      if (flags & SWP_NOMOVE) { x = cur.left; y = cur.top; }
      if (flags & SWP_NOSIZE) { cx = cur.right - cur.left; cy = cur.bottom - cur.top; }
      cx = std::max(0, cx);
      cy = std::max(0, cy);
      // A combo box's height is its dropped height; the closed control is one line.
      if (EqualsNoCase(w->cls, u"ComboBox") && (w->style & 3) != CBS_SIMPLE) cy = FromQt(q->sizeHint().height());
      QRect pc = ClientRectQt(p);
      // Turns the logical x into a distance from the left: with a client width of 400, x = 20 and
      // cx = 80, the child is placed at 300. logical keeps the unflipped value, so it stays right
      // when the parent's width changes.
      int dx = IsMirrored(p) ? ClientSize(p).width() - x - cx : x;
      w->logical = QRect(x, y, cx, cy);
      w->hasLogical = true;
      // The client area may start inside the parent widget, so its offset is added for Qt.
      q->setGeometry(ToQt(QRect(dx, y, cx, cy)).translated(pc.topLeft()));
    } else {
      int l, t, r, b;
      FrameMargins(w, &l, &t, &r, &b);
      if (flags & SWP_NOMOVE) { x = wr.left; y = wr.top; }
      if (flags & SWP_NOSIZE) { cx = wr.right - wr.left; cy = wr.bottom - wr.top; }
      QSize mn = q->minimumSize();
      int ccx = std::max(FromQt(mn.width()), cx - l - r), ccy = std::max(FromQt(mn.height()), cy - t - b);
      // Qt would hold a fixed-size window to its old size, so the new size has to be made the
      // fixed one before the geometry is set.
      if (q->minimumSize() == q->maximumSize() && !(flags & SWP_NOSIZE)) q->setFixedSize(ToQt(ccx), ToQt(ccy));
      w->logical = QRect(x + l, y + t, ccx, ccy);   // the client area on the screen
      w->hasLogical = true;
      q->setGeometry(ToQt(w->logical));
    }
    // Children of a mirrored window keep their distance from its right edge at once (the
    // resize event of a hidden window comes later).
    Remirror(w);
    // HWND_TOP is the null handle, so a null after raises the window unless SWP_NOZORDER is given.
    // MoveWindow passes both.
    if (!(flags & SWP_NOZORDER)) {
      if (after == HWND_TOP || after == HWND_TOPMOST) q->raise();
      else if (after == HWND_BOTTOM) q->lower();
      else if (Window* a = Get(after); a && a->w && !w->topLevel) q->stackUnder(a->w.data());
      if (w->topLevel && (after == HWND_TOPMOST || after == HWND_NOTOPMOST)) {
        bool on = after == HWND_TOPMOST;
        bool vis = q->isVisible();
        q->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        // Changing a window flag makes Qt hide the window, so one that was visible must be shown
        // again.
        if (vis) q->show();
      }
    }
    // Showing comes last, so the window appears at its new place and size.
    if (flags & SWP_SHOWWINDOW) ShowWindow(hWnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
  });
  return ok;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int cx, int cy, BOOL) {
  return SetWindowPos(hWnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

static QPoint ClientOriginGlobal(Window* w) {
  QWidget* q = w->w.data();
  QRect c = ClientRectQt(w);
  // As long as Qt's geometry still matches the stored rectangle, the stored one is used because it
  // is exact: at a scale of 1.5, device x = 100 has no whole Qt coordinate. If the window has been
  // moved by other means the two differ and Qt's geometry is used.
  if (w->topLevel && w->hasLogical && q->isWindow() && ToQt(w->logical) == q->geometry())
    return w->logical.topLeft() + FromQt(c.topLeft());
  return FromQt(q->isWindow() ? q->geometry().topLeft() + c.topLeft() : q->mapToGlobal(c.topLeft()));
}

BOOL GetWindowRect(HWND hWnd, LPRECT rect) {
  Window* w = Get(hWnd);
  if (!w || !w->w || !rect) return FALSE;
  if (QWidget* pop = DropListPopup(w)) {
    QRect g = FromQt(pop->geometry());
    *rect = RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    return TRUE;
  }
  QWidget* q = w->w.data();
  // A placed child answers from its rectangle in device pixels (exact at any Qt scale).
  Window* p = w->topLevel ? nullptr : Get(w->parent);
  if (p && p->w && w->hasLogical && q->parentWidget() == p->w.data()) {
    QPoint o = ClientOriginGlobal(p);
    // The same flip as in SetWindowPos, so both agree on where a mirrored child is. QRect's
    // bottom() is the last row inside, hence the + 1 for the exclusive edge below.
    int x = IsMirrored(p) ? ClientSize(p).width() - w->logical.x() - w->logical.width() : w->logical.x();
    *rect = RECT{o.x() + x, o.y() + w->logical.y(), o.x() + x + w->logical.width(), o.y() + w->logical.bottom() + 1};
    return TRUE;
  }
  QPoint g = FromQt(q->isWindow() ? q->geometry().topLeft() : q->mapToGlobal(QPoint(0, 0)));
  QSize sz(FromQt(q->width()), FromQt(q->height()));
  // Same test as in ClientOriginGlobal: the exact rectangle is used only while it still describes
  // where Qt has the window.
  if (w->topLevel && w->hasLogical && q->isWindow() && ToQt(w->logical) == q->geometry()) {
    g = w->logical.topLeft();
    sz = w->logical.size();
  }
  int l, t, r, b;
  FrameMargins(w, &l, &t, &r, &b);
  rect->left = g.x() - l;
  rect->top = g.y() - t;
  rect->right = g.x() + sz.width() + r;
  rect->bottom = g.y() + sz.height() + b;
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT rect) {
  Window* w = Get(hWnd);
  if (!w || !w->w || !rect) return FALSE;
  QSize c = ClientSize(w);
  *rect = RECT{0, 0, c.width(), c.height()};
  return TRUE;
}


BOOL ScreenToClient(HWND hWnd, LPPOINT pt) {
  Window* w = Get(hWnd);
  if (!w || !w->w || !pt) return FALSE;
  QPoint o = ClientOriginGlobal(w);
  int x = pt->x - o.x();
  // Flips the point about the client width: with 400, an offset of 30 from the left becomes 370. A
  // rectangle's two corners therefore change sides, and callers must reorder them.
  if (IsMirrored(w)) x = ClientSize(w).width() - x;
  pt->x = x;
  pt->y = pt->y - o.y();
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT pt) {
  Window* w = Get(hWnd);
  if (!w || !w->w || !pt) return FALSE;
  QPoint o = ClientOriginGlobal(w);
  int x = IsMirrored(w) ? ClientSize(w).width() - pt->x : pt->x;
  pt->x = x + o.x();
  pt->y = pt->y + o.y();
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
  // Each point goes through screen coordinates, and a null window on either side stands for the
  // screen. The result is always 0, not the offset between the windows.
  for (UINT i = 0; i < count; ++i) {
    if (from) ClientToScreen(from, &pts[i]);
    if (to) ScreenToClient(to, &pts[i]);
  }
  return 0;
}

// ---------------------------------------------------------------- relatives
HWND GetParent(HWND hWnd) {
  Window* w = Get(hWnd);
  if (!w) return nullptr;
  // A window without WS_CHILD reports its owner, so the result is not always the container.
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND SetParent(HWND hWnd, HWND parent) {
  Window* w = Get(hWnd);
  Window* p = Get(parent);
  if (!w) return nullptr;
  HWND old = w->parent;
  if (Window* o = Get(old)) o->children.erase(std::remove(o->children.begin(), o->children.end(), hWnd), o->children.end());
  w->parent = parent;
  if (p) {
    p->children.push_back(hWnd);
    // Qt hides a widget when its parent changes, so a visible child must be shown again. The
    // stored logical position is kept as it was.
    if (w->w && p->w && (w->style & WS_CHILD)) { w->w->setParent(p->w.data()); if (w->style & WS_VISIBLE) w->w->show(); }
  }
  return old;
}

HWND GetAncestor(HWND hWnd, UINT flags) {
  Window* w = Get(hWnd);
  if (!w) return nullptr;
  if (flags == GA_PARENT) return w->parent;
  while (w && (w->style & WS_CHILD) && Get(w->parent)) w = Get(w->parent);
  // First climbs from child to parent up to the top-level window, then, for GA_ROOTOWNER, on along
  // the owners.
  if (flags == GA_ROOTOWNER) while (w && Get(w->owner)) w = Get(w->owner);
  return w ? w->h : nullptr;
}

HWND GetWindow(HWND hWnd, UINT cmd) {
  Window* w = Get(hWnd);
  if (!w) return nullptr;
  if (cmd == GW_OWNER) return w->owner;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  // Sibling queries need a parent, so top-level windows answer only GW_OWNER and GW_CHILD. First,
  // last, next and previous follow the parent's child list.
  Window* p = Get(w->parent);
  if (!p) return nullptr;
  auto& s = p->children;
  auto it = std::find(s.begin(), s.end(), hWnd);
  if (it == s.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST: return s.front();
    case GW_HWNDLAST: return s.back();
    case GW_HWNDNEXT: return (it + 1) == s.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == s.begin() ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

HWND GetDlgItem(HWND hDlg, int id) {
  Window* w = Get(hDlg);
  if (!w) return nullptr;
  // Searches direct children only; if an id occurs twice, the earlier one in the list wins.
  for (HWND c : w->children) if (Window* cw = Get(c); cw && cw->id == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) { Window* w = Get(hWnd); return w ? w->id : 0; }

BOOL SetDlgItemTextW(HWND hDlg, int id, LPCWSTR text) { return SetWindowTextW(GetDlgItem(hDlg, id), text); }
UINT GetDlgItemTextW(HWND hDlg, int id, LPWSTR buf, int max) {
  HWND c = GetDlgItem(hDlg, id);
  // A missing control yields an empty string rather than an untouched buffer.
  if (!c) { if (buf && max > 0) buf[0] = 0; return 0; }
  return static_cast<UINT>(GetWindowTextW(c, buf, max));
}
BOOL SetDlgItemInt(HWND hDlg, int id, UINT value, BOOL isSigned) {
  // The same bits print differently: 4294967295 becomes "-1" when signed and "4294967295" when
  // not.
  QString s = isSigned ? QString::number(static_cast<int>(value)) : QString::number(value);
  return SetDlgItemTextW(hDlg, id, reinterpret_cast<const char16_t*>(s.utf16()));
}
UINT GetDlgItemInt(HWND hDlg, int id, BOOL* translated, BOOL isSigned) {
  char16_t buf[64] = {};
  GetDlgItemTextW(hDlg, id, buf, 64);
  QString s = ToQ(buf).trimmed();
  bool ok = false;
  long long v = s.toLongLong(&ok);
  // Parsed in 64 bits so that values outside the 32-bit range are noticed instead of wrapping.
  // "-1" is accepted when signed and returned as 4294967295; when unsigned it fails and gives 0.
  // Since 0 is also a valid number, only translated tells the two apart.
  if (ok && (isSigned ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > UINT32_MAX))) ok = false;
  if (translated) *translated = ok;
  return ok ? static_cast<UINT>(v) : 0;
}
BOOL CheckDlgButton(HWND hDlg, int id, UINT check) { SendMessageW(GetDlgItem(hDlg, id), BM_SETCHECK, check, 0); return TRUE; }
UINT IsDlgButtonChecked(HWND hDlg, int id) { return static_cast<UINT>(SendMessageW(GetDlgItem(hDlg, id), BM_GETCHECK, 0, 0)); }
BOOL CheckRadioButton(HWND hDlg, int first, int last, int check) {
  // Sends to each id from first to last, so the group's ids must be consecutive. A check value
  // outside the range leaves all of them unchecked.
  for (int i = first; i <= last; ++i) CheckDlgButton(hDlg, i, i == check ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}
LRESULT SendDlgItemMessageW(HWND hDlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(GetDlgItem(hDlg, id), msg, wParam, lParam);
}

LONG_PTR GetWindowLongPtrW(HWND hWnd, int index) {
  Window* w = Get(hWnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
    default: return 0;
  }
}
LONG_PTR SetWindowLongPtrW(HWND hWnd, int index, LONG_PTR value) {
  LONG_PTR old = 0;
  RunOnUi([&] {
    Window* w = Get(hWnd);
    if (!w) return;
    old = GetWindowLongPtrW(hWnd, index);
    switch (index) {
      case GWL_STYLE: {
        DWORD nv = static_cast<DWORD>(value);
        DWORD changed = nv ^ w->style;
        // Stored first, because ShowWindow and ApplyStyle below work from the record's style.
        w->style = nv;
        if (changed & WS_VISIBLE) ShowWindow(hWnd, (nv & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
        if ((changed & WS_DISABLED) && w->w) w->w->setEnabled(!(nv & WS_DISABLED));
        if (w->proc) w->proc->ApplyStyle(w);
        break;
      }
      case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        if (w->w) w->w->setLayoutDirection((w->exStyle & WS_EX_LAYOUTRTL) ? Qt::RightToLeft : Qt::LeftToRight);
        if (w->proc) w->proc->ApplyStyle(w);
        break;
      case GWLP_ID: w->id = static_cast<int>(value); break;
      case GWLP_USERDATA: w->userData = value; break;
      default: break;
    }
  });
  return old;
}
LONG GetWindowLongW(HWND hWnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hWnd, index)); }
LONG SetWindowLongW(HWND hWnd, int index, LONG value) {
  LONG_PTR v = value;
  // Styles use all 32 bits. Without the detour through DWORD, 0x80000000 would be widened with its
  // sign; other values, such as user data, keep theirs.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) v = static_cast<LONG_PTR>(static_cast<DWORD>(value));
  return static_cast<LONG>(SetWindowLongPtrW(hWnd, index, v));
}

HWND SetFocus(HWND hWnd) {
  HWND old = GetFocus();
  Window* w = Get(hWnd);
  if (w && w->w) {
    QWidget* q = w->w.data();
    // A compound widget hands the focus to an inner one, so that one is addressed directly.
    if (q->focusProxy()) q = q->focusProxy();
    q->setFocus(Qt::OtherFocusReason);
  }
  return old;
}

HWND GetFocus() {
  // Qt's focus widget may be read only on the UI thread; other threads get null.
  if (!OnUiThread()) return nullptr;
  Window* w = FromWidget(QApplication::focusWidget());
  return w ? w->h : nullptr;
}

HWND GetActiveWindow() {
  if (!OnUiThread()) return nullptr;
  Window* w = FromWidget(QApplication::activeWindow());
  return w ? GetAncestor(w->h, GA_ROOT) : nullptr;
}
HWND SetActiveWindow(HWND hWnd) {
  HWND old = GetActiveWindow();
  if (Window* w = Get(hWnd); w && w->w) w->w->window()->activateWindow();
  return old;
}
BOOL SetForegroundWindow(HWND hWnd) {
  Window* w = Get(hWnd);
  if (!w || !w->w) return FALSE;
  w->w->window()->raise();
  w->w->window()->activateWindow();
  return TRUE;
}
HWND GetForegroundWindow() { return GetActiveWindow(); }
BOOL BringWindowToTop(HWND hWnd) {
  Window* w = Get(hWnd);
  if (!w || !w->w) return FALSE;
  w->w->raise();
  return TRUE;
}
// Null stands for the whole screen, which is also how MapWindowPoints reads it.
HWND GetDesktopWindow() { return nullptr; }
BOOL IsChild(HWND parent, HWND hWnd) {
  Window* w = Get(hWnd);
  // Climbs the parents, so deeper descendants count as well, but a window is not its own child.
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == parent) return TRUE;
    w = Get(w->parent);
  }
  return FALSE;
}
BOOL IsIconic(HWND hWnd) { Window* w = Get(hWnd); return w && w->w && w->w->isMinimized(); }
BOOL IsZoomed(HWND hWnd) { Window* w = Get(hWnd); return w && w->w && w->w->isMaximized(); }
HWND WindowFromPoint(POINT pt) {
  if (!OnUiThread()) return nullptr;
  Window* w = FromWidget(QApplication::widgetAt(ToQt(QPoint(pt.x, pt.y))));
  return w ? w->h : nullptr;
}
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  Window* p = Get(parent);
  if (!p) return nullptr;
  // pt is in the parent's client coordinates. The first match in list order wins, hidden children
  // included, and the parent itself is returned if none matches. The corners are reordered as in
  // SetWindowPos because mirroring swaps them.
  for (HWND c : p->children) {
    RECT r{};
    GetWindowRect(c, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(parent, &tl);
    ScreenToClient(parent, &br);
    RECT rc{std::min(tl.x, br.x), tl.y, std::max(tl.x, br.x), br.y};
    if (PtInRect(&rc, pt)) return c;
  }
  return parent;
}

// ---------------------------------------------------------------- rect helpers
BOOL SetRect(LPRECT r, int l, int t, int rr, int b) { if (!r) return FALSE; r->left = l; r->top = t; r->right = rr; r->bottom = b; return TRUE; }
BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT dst, const RECT* src) { if (!dst || !src) return FALSE; *dst = *src; return TRUE; }
// Negative amounts shrink the rectangle; it is not stopped from turning inside out.
BOOL InflateRect(LPRECT r, int dx, int dy) { if (!r) return FALSE; r->left -= dx; r->right += dx; r->top -= dy; r->bottom += dy; return TRUE; }
BOOL OffsetRect(LPRECT r, int dx, int dy) { if (!r) return FALSE; r->left += dx; r->right += dx; r->top += dy; r->bottom += dy; return TRUE; }
BOOL IsRectEmpty(const RECT* r) { return !r || r->left >= r->right || r->top >= r->bottom; }
// Left and top belong to the rectangle, right and bottom do not: 0 to 10 contains 9 but not 10.
BOOL PtInRect(const RECT* r, POINT p) { return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom; }
// The result is built in a temporary, so d may be the same rectangle as a or b.
BOOL IntersectRect(LPRECT d, const RECT* a, const RECT* b) { CRect r; BOOL ok = r.IntersectRect(a, b); *d = r; return ok; }
BOOL UnionRect(LPRECT d, const RECT* a, const RECT* b) { CRect r; BOOL ok = r.UnionRect(a, b); *d = r; return ok; }
BOOL EqualRect(const RECT* a, const RECT* b) { return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom; }
