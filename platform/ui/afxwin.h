/*
 * Gives code written for MFC its window, drawing, menu and dialog classes as thin wrappers: an
 * object stores a handle, and its inline methods pass that handle to the global function of the
 * same name. Messages reach handlers through static tables which the message map macros build,
 * linked from derived class to base class. A table row stores its handler as a member pointer of
 * one common type, plus a tag naming the real signature. Default handlers in CWnd end in
 * Default(), and dialogs add modal running and data exchange on top. The control and file dialog
 * headers are included last because they derive from the classes defined here; the way back into
 * this header is stopped by the include guard.
 */
#pragma once
// MFC's window classes on the window layer: CWinApp, CCmdTarget, CWnd, CDialog,
// the GDI objects and CDC, menus, image lists, data exchange and message maps.
// The controls are in afxcmn.h (included here). Handlers never see Qt.
#include "windows.h"
#include "winuser.h"
#include "afx.h"
#include "atltypes.h"
#include <cstring>

// Pointers to these classes appear in signatures and typedefs before the classes are defined. An
// incomplete type is enough for that, but not for calling a method or reading a member.
class CCmdTarget;
class CWnd;
class CDC;
class CMenu;
class CFont;
class CDataExchange;
class CScrollBar;
class CGdiObject;
class CImageList;
// Null-tolerant handle reads (MFC lets GetSafeHwnd and friends run on a null object).
HWND ZlSafeHwnd(const CWnd* p);
// Taking the object as a parameter matters. Inside a member function a compiler may assume that
// this is not null and drop a test for it, while a test on an ordinary parameter stays.
HGDIOBJ ZlSafeGdi(const CGdiObject* p);
HDC ZlSafeHdc(const CDC* p);
HMENU ZlSafeHmenu(const CMenu* p);
HIMAGELIST ZlSafeHimagelist(const CImageList* p);

// ---------------------------------------------------------------- message maps
typedef void (CCmdTarget::*AFX_PMSG)(void);
// The same parameterless shape as AFX_PMSG with CWnd as the class, for handlers that are called on
// a window. The tables themselves store AFX_PMSG.
typedef void (CWnd::*AFX_PMSGW)(void);

// Tags for the real type of a handler whose pointer was stored as AFX_PMSG. The first letters
// after the underscore give the return type, the rest the arguments. A wrong tag would call the
// function with the wrong arguments, so tag and cast type must change together. The values run
// from 0 to 35 and the underlying type is pointer-sized because nSig can also hold the address of
// a variable, see ON_REGISTERED_MESSAGE.
enum AfxSig : UINT_PTR {
  // Marks the closing row that END_MESSAGE_MAP adds. Zero must stay reserved for it, or a search
  // would stop early at a real handler.
  AfxSig_end = 0,
  AfxSig_vv,        // void ()
  AfxSig_bv,        // BOOL ()
  AfxSig_vw,        // void (UINT id)      command range
  AfxSig_bw,        // BOOL (UINT id)      command range EX
  // Carries both message parameters through untouched, which is why ON_MESSAGE can use it for
  // messages that have no tag of their own.
  AfxSig_lwl,       // LRESULT (WPARAM, LPARAM)
  AfxSig_vNMHDRpl,  // void (NMHDR*, LRESULT*)
  AfxSig_bNMHDRpl,  // BOOL (NMHDR*, LRESULT*)
  AfxSig_vwNMHDRpl, // void (UINT, NMHDR*, LRESULT*)  notify range
  AfxSig_is,        // int (LPCREATESTRUCT)   WM_CREATE
  AfxSig_vwii,      // void (UINT, int, int)  WM_SIZE
  AfxSig_vii,       // void (int, int)        WM_MOVE
  AfxSig_vMMI,      // void (MINMAXINFO*)
  AfxSig_vwp,       // void (UINT, CPoint)    mouse
  // The wheel distance is a signed short because turning the wheel back gives a negative value,
  // such as -120 for one notch.
  AfxSig_bwsp,      // BOOL (UINT, short, CPoint) wheel
  AfxSig_vup,       // void (UINT_PTR)        WM_TIMER
  AfxSig_vwww,      // void (UINT, UINT, UINT) keys, chars
  AfxSig_bD,        // BOOL (CDC*)            WM_ERASEBKGND
  AfxSig_hDWw,      // HBRUSH (CDC*, CWnd*, UINT) WM_CTLCOLOR
  AfxSig_hDw,       // HBRUSH (CDC*, UINT)    reflected WM_CTLCOLOR
  AfxSig_bWww,      // BOOL (CWnd*, UINT, UINT) WM_SETCURSOR
  AfxSig_vW,        // void (CWnd*)           focus, capture
  AfxSig_vbw,       // void (BOOL, UINT)      WM_SHOWWINDOW
  AfxSig_vb,        // void (BOOL)            WM_ENABLE
  AfxSig_vwWb,      // void (UINT, CWnd*, BOOL) WM_ACTIVATE
  AfxSig_vwl,       // void (UINT, LPARAM)    WM_SYSCOMMAND
  AfxSig_vwpR,      // void (UINT, LPRECT)    WM_MOVING
  AfxSig_vOWNER,    // void (int, LPDRAWITEMSTRUCT)
  AfxSig_vMEASURE,  // void (int, LPMEASUREITEMSTRUCT)
  AfxSig_vWp,       // void (CWnd*, CPoint)   WM_CONTEXTMENU
  AfxSig_vwwW,      // void (UINT, UINT, CScrollBar*) scroll
  AfxSig_wv,        // UINT ()                WM_GETDLGCODE
  AfxSig_lp,        // LRESULT (CPoint)       WM_NCHITTEST
  AfxSig_vHFONTb,   // void (HFONT, BOOL)     WM_SETFONT
  AfxSig_vPOS,      // void (WINDOWPOS*)
  AfxSig_vwwh,      // void (CMenu*, UINT, BOOL) WM_INITMENUPOPUP
};

// One row of a message map. A row matches on message, code and an id range with both ends
// included, and then nSig says how pfn has to be called.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  // The notification code for WM_COMMAND and WM_NOTIFY rows; 0 in rows for plain window messages
  // and menu commands.
  UINT nCode;
  // The macros cut command and control ids to 16 bits, the width an id has in WM_COMMAND. An id
  // given as -1 is therefore stored as 0xFFFF.
  UINT nID;
  UINT nLastID;
  // Normally an AfxSig value. In a row for a registered message it is the address of the variable
  // holding the message number.
  UINT_PTR nSig;
  // Must be turned back into the exact type that nSig names before it is called; calling it as
  // AFX_PMSG would drop the arguments.
  AFX_PMSG pfn;
};

// One class's table and the way to the table of its base class.
struct AFX_MSGMAP {
  // A function and not a pointer to the base map, so a map needs no other map to exist when it is
  // built. The base table, perhaps in another source file, is fetched when the search gets that
  // far.
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Leaves the class in its protected section, so members declared after it need a new access label
// if they are to be public. The static function names one class's own map and lets a derived map
// link to it; the virtual one gives the map of the object's actual class.
#define DECLARE_MESSAGE_MAP()                        \
 protected:                                          \
  static const AFX_MSGMAP* GetThisMessageMap();      \
  const AFX_MSGMAP* GetMessageMap() const override;

// Opens a function and an array that END_MESSAGE_MAP closes, so nothing but entry macros may stand
// between the two. Since the table lies inside a member function, it can name protected and
// private handlers. The entry macros rely on the ThisClass typedef, and the sizeof line uses that
// typedef even when a map has no entries.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    typedef theClass ThisClass;                                                     \
    typedef baseClass TheBaseClass;                                                 \
    (void)sizeof(ThisClass);                                                        \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
// Adds the closing row, then pairs the table with the base class's map function. Both are
// function-local statics, so they are built once and the returned pointer stays valid for later
// searches. The base class named in BEGIN_MESSAGE_MAP must be the real one, or the handlers of a
// class in between are skipped.
#define END_MESSAGE_MAP()                                                    \
  {0, 0, 0, 0, AfxSig_end, static_cast<AFX_PMSG>(nullptr)}                   \
  };                                                                         \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,   \
                                        &_messageEntries[0]};                \
  return &messageMap;                                                        \
  }

// Member-pointer casts: to the exact signature on CWnd/CCmdTarget first, then to AFX_PMSG.
// Member-function pointers of any signature share one size and representation here.
template <class To, class From>
inline To zl_pmcast(From f) {
  // The byte copy below reads and writes sizeof(To) bytes, so a difference in size would run past
  // one of the two objects. This turns that into a compile error.
  static_assert(sizeof(To) == sizeof(From));
  To t;
  // Copies the representation without converting it, so copying it back into the original type
  // yields the same callable pointer.
  std::memcpy(static_cast<void*>(&t), static_cast<const void*>(&f), sizeof(To));
  return t;
}
// The static_cast does the checking: it picks the right overload, converts a derived class's
// member pointer to one of the base class, and rejects a handler whose signature differs. Without
// it the byte copy would accept a pointer to any signature of the same size.
#define ZL_PMSG(type, fn) zl_pmcast<AFX_PMSG>(static_cast<type>(fn))
// The trailing comma belongs to the entry, so entries are written one after another without
// separators. Commas in the type argument are harmless because they stand inside parentheses,
// where the preprocessor does not split arguments.
#define ZL_WM(msg, sig, type, fn) {msg, 0, 0, 0, sig, ZL_PMSG(type, &ThisClass::fn)},

// A single id is stored as a range with equal ends. The cast goes to CCmdTarget and not CWnd, so
// objects that are not windows, such as the application, can handle commands too.
#define ON_COMMAND(id, fn) {WM_COMMAND, 0, (UINT)(WORD)(id), (UINT)(WORD)(id), AfxSig_vv, ZL_PMSG(void (CCmdTarget::*)(), &ThisClass::fn)},
// The handler receives the id, so one function can serve a block of commands. Both ends are
// included: 100 to 104 covers five ids.
#define ON_COMMAND_RANGE(id, idLast, fn) {WM_COMMAND, 0, (UINT)(WORD)(id), (UINT)(WORD)(idLast), AfxSig_vw, ZL_PMSG(void (CCmdTarget::*)(UINT), &ThisClass::fn)},
// Matches the code as well as the id. In WM_COMMAND the code has 16 bits, hence the WORD cast,
// which ON_NOTIFY must not use.
#define ON_CONTROL(code, id, fn) {WM_COMMAND, (UINT)(WORD)(code), (UINT)(WORD)(id), (UINT)(WORD)(id), AfxSig_vv, ZL_PMSG(void (CCmdTarget::*)(), &ThisClass::fn)},
#define ON_CONTROL_RANGE(code, id, idLast, fn) {WM_COMMAND, (UINT)(WORD)(code), (UINT)(WORD)(id), (UINT)(WORD)(idLast), AfxSig_vw, ZL_PMSG(void (CCmdTarget::*)(UINT), &ThisClass::fn)},
// BN_CLICKED is 0, so this row comes out equal to an ON_COMMAND row for the same id. A button and
// a menu item sharing an id therefore reach the same handler.
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(CBN_SELENDCANCEL, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(CBN_SETFOCUS, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_STN_DBLCLK(id, fn) ON_CONTROL(STN_DBLCLK, id, fn)

// Notification codes are negative 32-bit numbers, so the code is not cut to a WORD. NM_CLICK is -2
// and is stored as 0xFFFFFFFE; cut to 16 bits it would be 0xFFFE and would not match.
#define ON_NOTIFY(code, id, fn) {WM_NOTIFY, (UINT)(code), (UINT)(WORD)(id), (UINT)(WORD)(id), AfxSig_vNMHDRpl, ZL_PMSG(void (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::fn)},
#define ON_NOTIFY_RANGE(code, id, idLast, fn) {WM_NOTIFY, (UINT)(code), (UINT)(WORD)(id), (UINT)(WORD)(idLast), AfxSig_vwNMHDRpl, ZL_PMSG(void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), &ThisClass::fn)},
// As in MFC, the _EX handler returns a BOOL: TRUE ends the routing, FALSE lets the search go on to
// other handlers.
#define ON_NOTIFY_EX(code, id, fn) {WM_NOTIFY, (UINT)(code), (UINT)(WORD)(id), (UINT)(WORD)(id), AfxSig_bNMHDRpl, ZL_PMSG(BOOL (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::fn)},
// For a control that handles its own notifications. The message number is moved up by
// WM_REFLECT_BASE so that it cannot be confused with a notification coming from a child, and the
// id is 0 because the control itself is the source.
#define ON_NOTIFY_REFLECT(code, fn) {WM_NOTIFY + WM_REFLECT_BASE, (UINT)(code), 0, 0, AfxSig_vNMHDRpl, ZL_PMSG(void (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::fn)},
#define ON_NOTIFY_REFLECT_EX(code, fn) {WM_NOTIFY + WM_REFLECT_BASE, (UINT)(code), 0, 0, AfxSig_bNMHDRpl, ZL_PMSG(BOOL (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::fn)},
#define ON_CONTROL_REFLECT(code, fn) {WM_COMMAND + WM_REFLECT_BASE, (UINT)(WORD)(code), 0, 0, AfxSig_vv, ZL_PMSG(void (CCmdTarget::*)(), &ThisClass::fn)},
#define ON_CONTROL_REFLECT_EX(code, fn) {WM_COMMAND + WM_REFLECT_BASE, (UINT)(WORD)(code), 0, 0, AfxSig_bv, ZL_PMSG(BOOL (CCmdTarget::*)(), &ThisClass::fn)},
#define ON_BN_CLICKED_REFLECT(fn) ON_CONTROL_REFLECT(BN_CLICKED, fn)

// The message number is stored in the row, so it must be known when the table is built. For
// numbers obtained at run time use ON_REGISTERED_MESSAGE.
#define ON_MESSAGE(msg, fn) {msg, 0, 0, 0, AfxSig_lwl, ZL_PMSG(LRESULT (CWnd::*)(WPARAM, LPARAM), &ThisClass::fn)},
// RegisterWindowMessage gives its number at run time, from 0xC000 up, so the row stores 0xC000 as
// a marker and the address of the variable in nSig. The variable may be filled in after the table
// is built, but it must be an lvalue that lives as long as the table, such as a global or a
// static.
#define ON_REGISTERED_MESSAGE(nVar, fn) {0xC000, 0, 0, 0, reinterpret_cast<UINT_PTR>(&nVar), ZL_PMSG(LRESULT (CWnd::*)(WPARAM, LPARAM), &ThisClass::fn)},

// The ON_WM_ entries fix the handler's name as well as its signature. A class has to declare
// exactly that function; a changed parameter type stops the compile at the cast in ZL_PMSG.
#define ON_WM_CREATE() ZL_WM(WM_CREATE, AfxSig_is, int (CWnd::*)(LPCREATESTRUCT), OnCreate)
#define ON_WM_DESTROY() ZL_WM(WM_DESTROY, AfxSig_vv, void (CWnd::*)(), OnDestroy)
#define ON_WM_NCDESTROY() ZL_WM(WM_NCDESTROY, AfxSig_vv, void (CWnd::*)(), OnNcDestroy)
#define ON_WM_CLOSE() ZL_WM(WM_CLOSE, AfxSig_vv, void (CWnd::*)(), OnClose)
#define ON_WM_PAINT() ZL_WM(WM_PAINT, AfxSig_vv, void (CWnd::*)(), OnPaint)
#define ON_WM_SIZE() ZL_WM(WM_SIZE, AfxSig_vwii, void (CWnd::*)(UINT, int, int), OnSize)
#define ON_WM_MOVE() ZL_WM(WM_MOVE, AfxSig_vii, void (CWnd::*)(int, int), OnMove)
#define ON_WM_MOVING() ZL_WM(WM_MOVING, AfxSig_vwpR, void (CWnd::*)(UINT, LPRECT), OnMoving)
#define ON_WM_GETMINMAXINFO() ZL_WM(WM_GETMINMAXINFO, AfxSig_vMMI, void (CWnd::*)(MINMAXINFO*), OnGetMinMaxInfo)
#define ON_WM_TIMER() ZL_WM(WM_TIMER, AfxSig_vup, void (CWnd::*)(UINT_PTR), OnTimer)
#define ON_WM_MOUSEMOVE() ZL_WM(WM_MOUSEMOVE, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMouseMove)
#define ON_WM_LBUTTONDOWN() ZL_WM(WM_LBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() ZL_WM(WM_LBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() ZL_WM(WM_LBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() ZL_WM(WM_RBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() ZL_WM(WM_RBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_MOUSEWHEEL() ZL_WM(WM_MOUSEWHEEL, AfxSig_bwsp, BOOL (CWnd::*)(UINT, short, CPoint), OnMouseWheel)
#define ON_WM_MOUSELEAVE() ZL_WM(WM_MOUSELEAVE, AfxSig_vv, void (CWnd::*)(), OnMouseLeave)
#define ON_WM_MOUSEHOVER() ZL_WM(WM_MOUSEHOVER, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMouseHover)
#define ON_WM_KEYDOWN() ZL_WM(WM_KEYDOWN, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() ZL_WM(WM_KEYUP, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_CHAR() ZL_WM(WM_CHAR, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_ERASEBKGND() ZL_WM(WM_ERASEBKGND, AfxSig_bD, BOOL (CWnd::*)(CDC*), OnEraseBkgnd)
#define ON_WM_CTLCOLOR() ZL_WM(WM_CTLCOLOR, AfxSig_hDWw, HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)
// The control chooses its own colours here, so the handler is called CtlColor and not OnCtlColor,
// and it has no CWnd argument.
#define ON_WM_CTLCOLOR_REFLECT() {WM_CTLCOLOR + WM_REFLECT_BASE, 0, 0, 0, AfxSig_hDw, ZL_PMSG(HBRUSH (CWnd::*)(CDC*, UINT), &ThisClass::CtlColor)},
#define ON_WM_SETCURSOR() ZL_WM(WM_SETCURSOR, AfxSig_bWww, BOOL (CWnd::*)(CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_SETFOCUS() ZL_WM(WM_SETFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() ZL_WM(WM_KILLFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnKillFocus)
#define ON_WM_CAPTURECHANGED() ZL_WM(WM_CAPTURECHANGED, AfxSig_vW, void (CWnd::*)(CWnd*), OnCaptureChanged)
#define ON_WM_SHOWWINDOW() ZL_WM(WM_SHOWWINDOW, AfxSig_vbw, void (CWnd::*)(BOOL, UINT), OnShowWindow)
#define ON_WM_ENABLE() ZL_WM(WM_ENABLE, AfxSig_vb, void (CWnd::*)(BOOL), OnEnable)
#define ON_WM_ACTIVATE() ZL_WM(WM_ACTIVATE, AfxSig_vwWb, void (CWnd::*)(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_SYSCOMMAND() ZL_WM(WM_SYSCOMMAND, AfxSig_vwl, void (CWnd::*)(UINT, LPARAM), OnSysCommand)
#define ON_WM_DRAWITEM() ZL_WM(WM_DRAWITEM, AfxSig_vOWNER, void (CWnd::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_MEASUREITEM() ZL_WM(WM_MEASUREITEM, AfxSig_vMEASURE, void (CWnd::*)(int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_CONTEXTMENU() ZL_WM(WM_CONTEXTMENU, AfxSig_vWp, void (CWnd::*)(CWnd*, CPoint), OnContextMenu)
#define ON_WM_HSCROLL() ZL_WM(WM_HSCROLL, AfxSig_vwwW, void (CWnd::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() ZL_WM(WM_VSCROLL, AfxSig_vwwW, void (CWnd::*)(UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_GETDLGCODE() ZL_WM(WM_GETDLGCODE, AfxSig_wv, UINT (CWnd::*)(), OnGetDlgCode)
#define ON_WM_NCHITTEST() ZL_WM(WM_NCHITTEST, AfxSig_lp, LRESULT (CWnd::*)(CPoint), OnNcHitTest)
#define ON_WM_SYSCOLORCHANGE() ZL_WM(WM_SYSCOLORCHANGE, AfxSig_vv, void (CWnd::*)(), OnSysColorChange)
#define ON_WM_WINDOWPOSCHANGED() ZL_WM(WM_WINDOWPOSCHANGED, AfxSig_vPOS, void (CWnd::*)(WINDOWPOS*), OnWindowPosChanged)
#define ON_WM_INITMENUPOPUP() ZL_WM(WM_INITMENUPOPUP, AfxSig_vwwh, void (CWnd::*)(CMenu*, UINT, BOOL), OnInitMenuPopup)

#define afx_msg

// ---------------------------------------------------------------- CCmdTarget
class CCmdTarget : public CObject {
 public:
  CCmdTarget() = default;
  // The point where a class changes how commands and notifications find their handler, as CDialog
  // does. As in MFC, a nonzero result means handled and ends the routing.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);
  // Has to be balanced by EndWaitCursor on every way out of the calling function, early returns
  // included. CWaitCursor does this by scope.
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

 protected:
  // Written out by hand because DECLARE_MESSAGE_MAP marks GetMessageMap as override, and here
  // there is no base version to override. This is the root at which the chain of maps ends.
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

// RAII wait cursor (the whole application shows the busy cursor while one lives).
class CWaitCursor {
 public:
  // Needs a named variable. An unnamed temporary is destroyed at the end of its statement, and the
  // busy cursor would go with it.
  CWaitCursor();
  ~CWaitCursor();
  void Restore();
};

// ---------------------------------------------------------------- GDI objects
class CGdiObject : public CObject {
 public:
  // Null while the object is empty. While set, the handle belongs to this object, whose destructor
  // deletes it.
  HGDIOBJ m_hObject = nullptr;
  CGdiObject() = default;
  // A pen, brush or font must outlive its use: restore the old object in a DC before the selected
  // one goes out of scope. Call Detach first if the handle is to live on.
  ~CGdiObject() override { DeleteObject(); }
  // Two copies would hold one handle and delete it twice.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return ZlSafeGdi(this); }
  // Refuses a second handle, so call DeleteObject before creating again: on a pen that already
  // holds one, CreatePen returns FALSE and the old pen stays. A null handle also gives FALSE,
  // which is how the Create methods report that the underlying call failed.
  BOOL Attach(HGDIOBJ h) { if (m_hObject) return FALSE; m_hObject = h; return h != nullptr; }
  // Hands ownership to the caller, who must now delete the handle. The object is empty afterwards
  // and can be used again.
  HGDIOBJ Detach() { HGDIOBJ h = m_hObject; m_hObject = nullptr; return h; }
  BOOL DeleteObject();
  int GetObject(int size, LPVOID out) const { return ::GetObjectW(m_hObject, size, out); }
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // A constructor cannot return the result of CreatePen, so a failure shows as a null handle.
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  static CPen* FromHandle(HPEN h);
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
  // Makes a brush of its own from the colour as it is now. The destructor may therefore delete it,
  // but the brush does not follow a later change of the system colour.
  BOOL CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(::GetSysColor(index))); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  static CBrush* FromHandle(HBRUSH h);
};

class CFont : public CGdiObject {
 public:
  CFont() = default;
  BOOL CreateFontIndirect(const LOGFONT* lf) { return Attach(::CreateFontIndirectW(lf)); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                  BYTE quality, BYTE pitchAndFamily, LPCTSTR face) {
    return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                charSet, outPrecision, clipPrecision, quality, pitchAndFamily, face));
  }
  // Size in tenths of a point at the screen's DPI (or the DC's).
  BOOL CreatePointFont(int pointSize, LPCTSTR face, CDC* pDC = nullptr);
  // Here lfHeight is in tenths of a point, not in pixels: 90 means 9 points, which at 96 DPI is 90
  // * 96 / 720 = 12 pixels.
  BOOL CreatePointFontIndirect(const LOGFONT* lf, CDC* pDC = nullptr);
  int GetLogFont(LOGFONT* lf) const { return GetObject(sizeof(LOGFONT), lf); }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT h);
};

class CBitmap : public CGdiObject {
 public:
  CBitmap() = default;
  // MAKEINTRESOURCEW carries the number inside the pointer argument, so the id has to fit in 16
  // bits.
  BOOL LoadBitmap(UINT id) { return Attach(::LoadBitmapW(nullptr, MAKEINTRESOURCEW(id))); }
  BOOL CreateCompatibleBitmap(CDC* pDC, int cx, int cy);
  BOOL CreateBitmap(int cx, int cy, UINT planes, UINT bits, const void* data) {
    return Attach(::CreateBitmap(cx, cy, planes, bits, data));
  }
  int GetBitmap(BITMAP* bm) const { return GetObject(sizeof(BITMAP), bm); }
  CSize GetBitmapDimension() const;
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP h);
};

class CRgn : public CGdiObject {
 public:
  BOOL CreateRectRgn(int, int, int, int) { return FALSE; }
};

// ---------------------------------------------------------------- CDC
class CDC : public CObject {
 public:
  HDC m_hDC = nullptr;
  // Attach and Detach keep this equal to m_hDC. The inline queries, such as GetDeviceCaps and
  // GetTextMetrics, go through m_hDC, so setting this one alone does not affect them.
  HDC m_hAttribDC = nullptr;
  CDC() = default;
  ~CDC() override;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return ZlSafeHdc(this); }
  static CDC* FromHandle(HDC h);
  // Unlike CGdiObject::Attach this replaces the stored handle without a test, so deal with an
  // earlier DC first.
  BOOL Attach(HDC h) { m_hDC = m_hAttribDC = h; return h != nullptr; }
  HDC Detach() { HDC h = m_hDC; m_hDC = m_hAttribDC = nullptr; return h; }
  BOOL CreateCompatibleDC(CDC* pDC);
  BOOL DeleteDC();

  CGdiObject* SelectObject(CGdiObject* obj);
  // The typed overloads return the previously selected object in the same type, ready to be
  // selected back. Do that before the new object is destroyed, as a DC must not be left with a
  // deleted object.
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bmp);
  HGDIOBJ SelectObject(HGDIOBJ obj) { return ::SelectObject(m_hDC, obj); }
  CGdiObject* SelectStockObject(int index);
  CFont* GetCurrentFont() const;

  // Returns the colour that was set before, so a caller can put it back after drawing.
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetTextColor() const;
  COLORREF GetBkColor() const;
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  void FillSolidRect(LPCRECT r, COLORREF c);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
  // A null brush object is passed on as a null handle and not dereferenced.
  void FillRect(LPCRECT r, CBrush* brush) { ::FillRect(m_hDC, r, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr); }
  void FrameRect(LPCRECT r, CBrush* brush) { ::FrameRect(m_hDC, r, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr); }
  void Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  // The rectangle is read here, so unlike the brush of FillRect it must not be null.
  BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
  // Returns the previous position. The point starts at zero, so it reads (0, 0) if the call fails
  // without filling it.
  CPoint MoveTo(int x, int y) { POINT p{}; ::MoveToEx(m_hDC, x, y, &p); return CPoint(p); }
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }

  int DrawText(LPCTSTR text, int len, LPRECT r, UINT format) { return ::DrawTextW(m_hDC, text, len, r, format); }
  // Passes the string's own length, so the text is not searched for its closing zero.
  int DrawText(const CString& text, LPRECT r, UINT format) { return ::DrawTextW(m_hDC, text.GetString(), text.GetLength(), r, format); }
  BOOL TextOut(int x, int y, LPCTSTR text, int len) { return ::TextOutW(m_hDC, x, y, text, len); }
  BOOL TextOut(int x, int y, const CString& text) { return ::TextOutW(m_hDC, x, y, text.GetString(), text.GetLength()); }
  CSize GetTextExtent(LPCTSTR text, int len) const;
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }
  BOOL GetTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetricsW(m_hDC, tm); }

  BOOL BitBlt(int x, int y, int cx, int cy, CDC* src, int sx, int sy, DWORD rop) {
    // A null source is allowed for raster operations that read no source, such as PATCOPY.
    return ::BitBlt(m_hDC, x, y, cx, cy, src ? src->m_hDC : nullptr, sx, sy, rop);
  }
  BOOL StretchBlt(int x, int y, int cx, int cy, CDC* src, int sx, int sy, int scx, int scy, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, cx, cy, src ? src->m_hDC : nullptr, sx, sy, scx, scy, rop);
  }
  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
  BOOL DrawState(CPoint pt, CSize size, HICON icon, UINT flags, HBRUSH brush = nullptr);
  // The result identifies the saved state and is what RestoreDC takes. Keep the two calls paired
  // around temporary changes to clipping, colours or selected objects.
  int SaveDC();
  BOOL RestoreDC(int saved);
  // An intersection can shrink the clip area but not widen it. To get the old area back, call
  // SaveDC first and RestoreDC afterwards.
  int IntersectClipRect(int l, int t, int r, int b);
  int IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
  CPoint SetViewportOrg(int x, int y);
  CPoint GetViewportOrg() const;
};
// The DST_ value says what DrawState draws and the DSS_ value how. They are combined with or:
// DST_ICON | DSS_DISABLED is 0x0023.
#define DST_ICON 0x0003
#define DSS_NORMAL 0x0000
#define DSS_DISABLED 0x0020

// For use inside a WM_PAINT handler. As in MFC, construction begins the painting and destruction
// ends it, so the object's scope is the time during which painting is allowed.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};
 protected:
  HWND m_hWnd;
};

// For drawing outside WM_PAINT. The DC is tied to the object's scope, so keep the object local and
// do not store its handle.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;
 protected:
  HWND m_hWnd;
};

// Adds nothing to its base class and is built in the same way, just as CWnd::GetWindowDC forwards
// to GetDC.
class CWindowDC : public CClientDC {
 public:
  explicit CWindowDC(CWnd* wnd) : CClientDC(wnd) {}
};

// ---------------------------------------------------------------- CMenu
class CMenu : public CObject {
 public:
  HMENU m_hMenu = nullptr;
  CMenu() = default;
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return ZlSafeHmenu(this); }
  static CMenu* FromHandle(HMENU h);
  // Stores the handle without looking at an earlier one. CreatePopupMenu and CreateMenu go through
  // here, so call DestroyMenu or Detach before using the object for another menu.
  BOOL Attach(HMENU h) { m_hMenu = h; return h != nullptr; }
  HMENU Detach() { HMENU h = m_hMenu; m_hMenu = nullptr; return h; }
  BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
  BOOL CreateMenu() { return Attach(::CreateMenu()); }
  BOOL DestroyMenu();
  // The id is pointer-sized because with MF_POPUP it carries the handle of a submenu. That submenu
  // then belongs to this menu, so Detach it from its own CMenu to avoid destroying it twice.
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr) { return ::AppendMenuW(m_hMenu, flags, id, text); }
  // Whether pos is a command id or a zero-based position depends on MF_BYPOSITION in flags;
  // without that flag it is taken as an id.
  BOOL InsertMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr) { return ::InsertMenuW(m_hMenu, pos, flags, id, text); }
  BOOL ModifyMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr) { return ::ModifyMenuW(m_hMenu, pos, flags, id, text); }
  BOOL DeleteMenu(UINT pos, UINT flags) { return ::DeleteMenu(m_hMenu, pos, flags); }
  // Takes a submenu out but leaves it alive for further use, whereas DeleteMenu destroys it along
  // with the item.
  BOOL RemoveMenu(UINT pos, UINT flags) { return ::RemoveMenu(m_hMenu, pos, flags); }
  UINT EnableMenuItem(UINT id, UINT enable) { return ::EnableMenuItem(m_hMenu, id, enable); }
  UINT CheckMenuItem(UINT id, UINT check) { return ::CheckMenuItem(m_hMenu, id, check); }
  // The global function returns -1 on failure, which the cast turns into 0xFFFFFFFF. Test for that
  // before using the result as a loop limit.
  UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
  UINT GetMenuItemID(int pos) const { return ::GetMenuItemID(m_hMenu, pos); }
  UINT GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(m_hMenu, id, flags); }
  int GetMenuString(UINT id, CString& out, UINT flags) const;
  CMenu* GetSubMenu(int pos) const { return FromHandle(::GetSubMenu(m_hMenu, pos)); }
  // The position is in screen coordinates, so convert a point from a mouse message with
  // ClientToScreen first. With TPM_RETURNCMD the result is the chosen command id, or 0 if nothing
  // was chosen.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect = nullptr);
};

// ---------------------------------------------------------------- CImageList
class CImageList : public CObject {
 public:
  HIMAGELIST m_hImageList = nullptr;
  CImageList() = default;
  ~CImageList() override;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return ZlSafeHimagelist(this); }
  static CImageList* FromHandle(HIMAGELIST h);
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // A strip of images cx wide from a bitmap resource; pixels of the mask colour become transparent.
  BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
  // Overwrites the stored handle without releasing it, as CMenu::Attach does.
  BOOL Attach(HIMAGELIST h) { m_hImageList = h; return h != nullptr; }
  HIMAGELIST Detach() { HIMAGELIST h = m_hImageList; m_hImageList = nullptr; return h; }
  BOOL DeleteImageList();
  // Returns the index of the first image added, or -1 on failure. One bitmap can hold several
  // images side by side, so the count may grow by more than one.
  int Add(CBitmap* bmp, CBitmap* mask);
  int Add(CBitmap* bmp, COLORREF mask);
  int Add(HICON icon);
  BOOL Replace(int index, CBitmap* bmp, CBitmap* mask);
  int Replace(int index, HICON icon);
  // Later images move down by one: after Remove(1) the image that was at 2 is at 1. When removing
  // several, go from the highest index to the lowest.
  BOOL Remove(int index);
  int GetImageCount() const;
  BOOL SetImageCount(UINT count);
  COLORREF SetBkColor(COLORREF c);
  BOOL GetIconSize(int* cx, int* cy) const;
  // The icon is a new one that the caller has to destroy.
  HICON ExtractIcon(int index);
  BOOL Draw(CDC* dc, int index, POINT pt, UINT style);
};
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST h);
int ImageList_GetImageCount(HIMAGELIST h);
int ImageList_AddMasked(HIMAGELIST h, HBITMAP bmp, COLORREF mask);
int ImageList_Add(HIMAGELIST h, HBITMAP bmp, HBITMAP mask);
int ImageList_ReplaceIcon(HIMAGELIST h, int index, HICON icon);
// An index of -1 tells ImageList_ReplaceIcon to append the icon instead of replacing one.
#define ImageList_AddIcon(h, icon) ImageList_ReplaceIcon(h, -1, icon)
BOOL ImageList_Draw(HIMAGELIST h, int index, HDC hdc, int x, int y, UINT style);
HICON ImageList_GetIcon(HIMAGELIST h, int index, UINT flags);
BOOL ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy);

// ---------------------------------------------------------------- CWnd
class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  // Null until a window is created or attached. Wrappers that use it directly need a live window,
  // while GetSafeHwnd can be used earlier.
  HWND m_hWnd = nullptr;
  // These four are not windows. They serve as the first argument of SetWindowPos, which reads
  // nothing but their m_hWnd, a special value for the place in the stacking order.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  CWnd();
  // Stores the handle and does nothing else. It does not go through Attach, so m_pfnSuper stays
  // null.
  explicit CWnd(HWND h) : m_hWnd(h) {}
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  operator HWND() const { return ZlSafeHwnd(this); }
  HWND GetSafeHwnd() const { return ZlSafeHwnd(this); }
  // Compares handles, not objects, so a temporary wrapper equals the attached object of the same
  // window. Two objects without a window are equal as well.
  bool operator==(const CWnd& o) const { return m_hWnd == o.m_hWnd; }
  bool operator!=(const CWnd& o) const { return m_hWnd != o.m_hWnd; }

  // The C++ object attached to the window, or a temporary one that lives until the
  // next idle moment of the UI thread.
  static CWnd* FromHandle(HWND h);
  // Finds the attached C++ object and makes no temporary one, so the result is null for a window
  // that has none. Use it where a pointer has to be kept or cast to a derived class.
  static CWnd* FromHandlePermanent(HWND h);
  BOOL Attach(HWND h);
  HWND Detach();
  // Takes over a window that already exists. Its WM_CREATE is long past, so set-up for a
  // subclassed control belongs in PreSubclassWindow and not in OnCreate.
  BOOL SubclassWindow(HWND h);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  // Gives the window back its former procedure and returns the handle; the window itself lives on.
  HWND UnsubclassWindow();

  virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id, void* context = nullptr);
  virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();

  // Message processing.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Looks the message up in the maps. TRUE means it was handled and *pResult holds the answer; on
  // FALSE the message goes on to DefWindowProc.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The low word of wParam is the id and the high word the code; lParam is the control's handle,
  // or 0 for a menu. EN_CHANGE (0x0300) from control 101 (0x65) arrives as wParam 0x03000065.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // The control's side of reflection: a message that was sent to the parent is offered to the
  // control it came from.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Sees a queued message before it is dispatched. Returning TRUE means it has been dealt with and
  // must not reach the window.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual void PreSubclassWindow() {}
  // Runs before the window exists. An override may change the style, class or size in cs, and
  // returning FALSE cancels the creation.
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs) { (void)cs; return TRUE; }
  // The last call for a window, made when its handle is gone. An object created with new can
  // delete itself here, but must not touch its members afterwards.
  virtual void PostNcDestroy() {}
  // One override describes both directions; pDX says which way the values move. Call it through
  // UpdateData, which prepares pDX.
  virtual void DoDataExchange(CDataExchange* pDX) { (void)pDX; }
  virtual void CalcWindowRect(LPRECT rect, UINT adjust = 0) { (void)rect; (void)adjust; }
  virtual void OnFinalRelease() {}
  // Processes the current message again with its original parameters. The default handlers below
  // ignore their arguments and call this, so passing changed values to a base handler has no
  // effect.
  LRESULT Default();
  const MSG* GetCurrentMessage() const;
  // TRUE reads the controls into the members and returns FALSE if a value was rejected; FALSE
  // writes the members to the controls. After a rejection some members may already hold new
  // values.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  // Walks from this window up to hWndStop calling PreTranslateMessage.
  static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::SendMessageW(m_hWnd, msg, wParam, lParam); }
  // Returns before the message is handled, so data that lParam points to must still exist later. A
  // local variable will do for SendMessage but not here.
  BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::PostMessageW(m_hWnd, msg, wParam, lParam); }
  LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::SendDlgItemMessageW(m_hWnd, id, msg, wParam, lParam); }
  void SendMessageToDescendants(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE, BOOL perm = FALSE);

  // Window state.
  BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  // The result tells whether the window was disabled before the call, not whether the call worked.
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  // Marks the area for a later WM_PAINT. Follow it with UpdateWindow if the change has to be
  // visible at once.
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void InvalidateRect(LPCRECT r, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, r, erase); }
  BOOL RedrawWindow(LPCRECT r = nullptr, CRgn* rgn = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    (void)rgn; return ::RedrawWindow(m_hWnd, r, nullptr, flags);
  }
  // Switching drawing on again does not repaint what changed meanwhile, so call Invalidate
  // afterwards.
  void SetRedraw(BOOL redraw = TRUE) { SendMessage(WM_SETREDRAW, static_cast<WPARAM>(redraw), 0); }
  void SetWindowText(LPCTSTR text) { ::SetWindowTextW(m_hWnd, text); }
  // The size includes the closing zero: a buffer of 16 takes at most 15 characters.
  int GetWindowText(LPTSTR buf, int max) const { return ::GetWindowTextW(m_hWnd, buf, max); }
  void GetWindowText(CString& out) const;
  int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
  // The window uses the font but does not own it, so the CFont must live as long as the window
  // shows it. A local CFont would be deleted too early.
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  int SetDlgCtrlID(int id);

  // Geometry.
  BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
    // A null pointer becomes a null handle, which means the top of the stacking order. Pass
    // SWP_NOZORDER in flags to leave the order alone.
    return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
  }
  void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE) { ::MoveWindow(m_hWnd, x, y, cx, cy, repaint); }
  // Turns edges into a size: left 10, top 20, right 110, bottom 70 becomes position 10, 20 with
  // width 100 and height 50.
  void MoveWindow(LPCRECT r, BOOL repaint = TRUE) { MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint); }
  // Gives screen coordinates, whereas GetClientRect starts at 0, 0. Convert the result with the
  // parent's ScreenToClient before using it to move a child window.
  void GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
  void GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
  void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
  void ScreenToClient(LPRECT r) const;
  void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
  void ClientToScreen(LPRECT r) const;
  void CenterWindow(CWnd* alternateOwner = nullptr);
  void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

  // Relatives.
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  // Returns the former parent. A null argument is passed on as a null handle.
  CWnd* SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr)); }
  CWnd* GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
  CWnd* GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
  CWnd* GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
  CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
  // Gives the bare handle without going through FromHandle, so no temporary object is involved.
  // The out pointer must not be null.
  void GetDlgItem(int id, HWND* out) const { *out = ::GetDlgItem(m_hWnd, id); }
  void SetDlgItemText(int id, LPCTSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }
  int GetDlgItemText(int id, LPTSTR buf, int max) const { return static_cast<int>(::GetDlgItemTextW(m_hWnd, id, buf, max)); }
  int GetDlgItemText(int id, CString& out) const;
  // With isSigned the value is shown as a signed number, so 0xFFFFFFFF appears as -1.
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
  // A field without a valid number gives 0, just like a field containing 0. Pass translated to
  // tell the two apart.
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const { return ::GetDlgItemInt(m_hWnd, id, translated, isSigned); }
  void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
  UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
  void CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
  CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
  static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
  BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
  static CWnd* GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
  static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
  CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
  static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
  BOOL IsChild(const CWnd* w) const { return w ? ::IsChild(m_hWnd, w->m_hWnd) : FALSE; }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
  CMenu* GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }
  // Has to be matched by ReleaseDC on the same window; CClientDC does this by scope.
  CDC* GetDC();
  CDC* GetWindowDC() { return GetDC(); }
  int ReleaseDC(CDC* dc);

  // Without a proc the timer arrives as WM_TIMER and so in OnTimer. Using an id that is already
  // running on this window replaces that timer.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void (CALLBACK* proc)(HWND, UINT, UINT_PTR, DWORD) = nullptr) {
    return ::SetTimer(m_hWnd, id, elapse, proc);
  }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);
  void DragAcceptFiles(BOOL accept = TRUE) { (void)accept; }
  BOOL EnableToolTips(BOOL enable = TRUE) { (void)enable; return TRUE; }
  BOOL ExecuteDlgInit(LPCTSTR) { return TRUE; }

  // Handlers with their default processing.
 protected:
  // Returning -1 makes the creation of the window fail. A derived handler calls this first and
  // passes a -1 on before it creates child windows.
  afx_msg int OnCreate(LPCREATESTRUCT cs) { (void)cs; return static_cast<int>(Default()); }
  afx_msg void OnDestroy() { Default(); }
  // Belongs to the last message a window receives. As in MFC, the base version lets go of the
  // handle and leads to PostNcDestroy, so an override must call it, and call it last.
  afx_msg void OnNcDestroy();
  afx_msg void OnClose() { Default(); }
  // A derived handler that paints through CPaintDC should not call this as well, because the area
  // has then already been marked as painted.
  afx_msg void OnPaint() { Default(); }
  afx_msg void OnSize(UINT, int, int) { Default(); }
  afx_msg void OnMove(int, int) { Default(); }
  afx_msg void OnMoving(UINT, LPRECT) { Default(); }
  afx_msg void OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
  afx_msg void OnTimer(UINT_PTR) { Default(); }
  afx_msg void OnMouseMove(UINT, CPoint) { Default(); }
  afx_msg void OnLButtonDown(UINT, CPoint) { Default(); }
  afx_msg void OnLButtonUp(UINT, CPoint) { Default(); }
  afx_msg void OnLButtonDblClk(UINT, CPoint) { Default(); }
  afx_msg void OnRButtonDown(UINT, CPoint) { Default(); }
  afx_msg void OnRButtonUp(UINT, CPoint) { Default(); }
  afx_msg BOOL OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
  afx_msg void OnMouseLeave() { Default(); }
  afx_msg void OnMouseHover(UINT, CPoint) { Default(); }
  afx_msg void OnKeyDown(UINT, UINT, UINT) { Default(); }
  afx_msg void OnKeyUp(UINT, UINT, UINT) { Default(); }
  afx_msg void OnChar(UINT, UINT, UINT) { Default(); }
  // TRUE tells the system that the background is done. A window that paints its whole area returns
  // TRUE without erasing to avoid flicker.
  afx_msg BOOL OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
  // The returned brush is used after the handler has ended, so it must be a member or a static and
  // not a local CBrush.
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  afx_msg BOOL OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
  afx_msg void OnSetFocus(CWnd*) { Default(); }
  afx_msg void OnKillFocus(CWnd*) { Default(); }
  afx_msg void OnCaptureChanged(CWnd*) { Default(); }
  afx_msg void OnShowWindow(BOOL, UINT) { Default(); }
  afx_msg void OnEnable(BOOL) { Default(); }
  afx_msg void OnActivate(UINT, CWnd*, BOOL) { Default(); }
  afx_msg void OnSysCommand(UINT, LPARAM) { Default(); }
  afx_msg void OnDrawItem(int, LPDRAWITEMSTRUCT);
  afx_msg void OnMeasureItem(int, LPMEASUREITEMSTRUCT);
  afx_msg void OnContextMenu(CWnd*, CPoint) { Default(); }
  afx_msg void OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
  afx_msg void OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
  afx_msg UINT OnGetDlgCode() { return static_cast<UINT>(Default()); }
  afx_msg LRESULT OnNcHitTest(CPoint) { return Default(); }
  afx_msg void OnSysColorChange() { Default(); }
  afx_msg void OnWindowPosChanged(WINDOWPOS*) { Default(); }
  afx_msg void OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }

 public:
  // Internal: the class window procedure behind this window (set on attach).
  WNDPROC m_pfnSuper = nullptr;
  // Returns the address and not the value, so a caller can store the former procedure as well as
  // read it.
  virtual WNDPROC* GetSuperWndProcAddr() { return &m_pfnSuper; }

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;
  friend LRESULT AfxCallWndProc(CWnd* wnd, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

// ---------------------------------------------------------------- CDialog
class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog();
  // Building the object does not create the window; DoModal or Create does. Until then the
  // controls do not exist, so fill plain members here and leave the controls to OnInitDialog.
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  explicit CDialog(LPCTSTR templateName, CWnd* parent = nullptr);
  ~CDialog() override;

  // Returns when the dialog has closed, with the value given to EndDialog. The controls are gone
  // by then, so results must be read from members that UpdateData filled.
  virtual INT_PTR DoModal();
  // Returns at once and leaves the window open, so the object must outlive it and cannot be a
  // local variable. Close such a dialog with DestroyWindow; EndDialog is for DoModal.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL Create(LPCTSTR templateName, CWnd* parent = nullptr);
  void EndDialog(int result);
  // An override calls this first, because the first data exchange connects the control members to
  // their windows. Return FALSE if the override has set the focus itself, otherwise TRUE.
  virtual BOOL OnInitDialog();
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* ctrl);
  void SetDefID(UINT id);
  DWORD GetDefID() const;
  // Converts dialog units to pixels: four horizontal units are one average character width and
  // eight vertical units one character height. With an 8 by 16 character, 4 by 8 units become 8 by
  // 16 pixels.
  BOOL MapDialogRect(LPRECT r) const;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

  UINT m_nIDHelp = 0;
  UINT m_nIDTemplate = 0;
  // Holds a pointer and not a copy of the name, so the string must stay valid until the window is
  // created.
  LPCTSTR m_lpszTemplateName = nullptr;
  CWnd* m_pParentWnd = nullptr;

 protected:
  // As in MFC, reads the controls through UpdateData and closes the dialog with IDOK if that
  // succeeds. An override calls it last, once its own checks have passed.
  virtual void OnOK();
  virtual void OnCancel();
  afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
  BOOL CreateFromTemplate(UINT id, CWnd* parent, bool modal);
  // Starts at -1, which differs from IDOK (1) and IDCANCEL (2), so a dialog that got no answer is
  // not taken for one that was closed by a button.
  int m_nModalResult = -1;
  bool m_bModal = false;
  DECLARE_MESSAGE_MAP()
  friend LRESULT AfxCallWndProc(CWnd* wnd, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
 public:
  // Internal: the layer's dialog-manager default for IDOK/IDCANCEL routing.
  BOOL ZlDispatchOkCancel(UINT id);
};

// ---------------------------------------------------------------- data exchange
class CDataExchange {
 public:
  // TRUE moves values from the controls to the members, FALSE from the members to the controls.
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  CDataExchange(CWnd* dlg, BOOL save) : m_bSaveAndValidate(save), m_pDlgWnd(dlg) {}
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id) { m_bEditLastControl = TRUE; return PrepareCtrl(id); }
  // Shows nothing further and stops the exchange (UpdateData returns FALSE).
  void Fail();
  // The control handled last. The DDV_ functions get a value but no id, so this is how a rejected
  // value is traced to its field. A DDV_ call must therefore directly follow the DDX_ call for the
  // same value.
  HWND m_idLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;
  bool m_failed = false;
};

// Connects a member object to the dialog's control with that id. Until the first exchange has run,
// the member has no window.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, long& value);
// Carries the check state: 0 is unchecked, 1 checked and 2 undetermined.
void DDX_Check(CDataExchange* pDX, int id, int& value);
// The id is the first button of the group and the value a zero-based index, with -1 for no choice.
// With buttons 101 to 103 and 102 checked, the value is 1.
void DDX_Radio(CDataExchange* pDX, int id, int& value);
// The value is the index of the selected entry, or -1 if none is selected. In a sorted list the
// index depends on the entries, so do not store it as a lasting key.
void DDX_CBIndex(CDataExchange* pDX, int id, int& value);
void DDX_CBString(CDataExchange* pDX, int id, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int id, int& value);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int max);
// Both limits are allowed values: with 1 and 5, a 5 passes and a 6 is rejected.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int min, int max);
// The framework's text when an integer field does not hold a number.
#define AFX_IDP_PARSE_INT_TEXT u"Please enter an integer."

// ---------------------------------------------------------------- CWinApp
class CWinThread : public CCmdTarget {
 public:
  CWnd* m_pMainWnd = nullptr;
  DWORD m_nThreadID = 0;
  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // FALSE says that no more idle time is needed. An override returns TRUE while it has work left,
  // and does a short piece per call.
  virtual BOOL OnIdle(LONG) { return FALSE; }
};

class CWinApp : public CWinThread {
 public:
  // The program defines one application object, and AfxGetApp gives access to it.
  explicit CWinApp(LPCTSTR appName = nullptr);
  ~CWinApp() override;
  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  BOOL InitInstance() override { return TRUE; }
  int ExitInstance() override { return 0; }
  HICON LoadIcon(UINT id) const { return ::LoadIconW(nullptr, MAKEINTRESOURCEW(id)); }
  HICON LoadIcon(LPCTSTR name) const { return ::LoadIconW(nullptr, name); }
  HCURSOR LoadStandardCursor(LPCTSTR name) const { return ::LoadCursorW(nullptr, name); }
  HCURSOR LoadCursor(UINT id) const { return ::LoadCursorW(nullptr, MAKEINTRESOURCEW(id)); }
  // Follows MFC's codes: 1 begins the busy cursor, -1 ends it and 0 shows it again after something
  // else changed the cursor.
  void DoWaitCursor(int code);
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE h);
CWinThread* AfxGetThread();
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
// Takes the text from the string resource with this id. The default helpId of -1 means that the
// text's id also serves as the help id.
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = (UINT)-1);
BOOL AfxWinInit(HINSTANCE, HINSTANCE, LPTSTR, int);
void AfxEnableControlContainer();
BOOL AfxInitRichEdit2();
// Expands to nothing that uses p, so an expression passed to it is not evaluated.
#define AFX_MANAGE_STATE(p) ((void)0)
#define AfxGetStaticModuleState() nullptr

// Runs theApp.InitInstance at library load and theApp.ExitInstance at unload.
// Define one right after the application object: `CAfxModuleLifetime theAppLifetime(theApp);`
class CAfxModuleLifetime {
 public:
  // Order is the point of this class. Objects in one source file are constructed in the order of
  // their definitions and destroyed in reverse, so with this one after the application object,
  // InitInstance meets a finished object and ExitInstance runs before that object is destroyed.
  explicit CAfxModuleLifetime(CWinApp& app);
  ~CAfxModuleLifetime();
 private:
  // A reference and not a copy, so the application object must outlive this one.
  CWinApp& m_app;
};

#include "afxcmn.h"
#include "afxdlgs.h"
