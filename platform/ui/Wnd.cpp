// CCmdTarget, CWnd (message maps, reflection, attaching), CWinApp and data exchange.
#include <QApplication>

#include "uiimpl.h"

using namespace zlui;

HWND ZlSafeHwnd(const CWnd* p) { return p ? p->m_hWnd : nullptr; }
HGDIOBJ ZlSafeGdi(const CGdiObject* p) { return p ? p->m_hObject : nullptr; }
HDC ZlSafeHdc(const CDC* p) { return p ? p->m_hDC : nullptr; }
HMENU ZlSafeHmenu(const CMenu* p) { return p ? p->m_hMenu : nullptr; }
HIMAGELIST ZlSafeHimagelist(const CImageList* p) { return p ? p->m_hImageList : nullptr; }

// ---------------------------------------------------------------- message maps
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace {

const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT msg, UINT code, UINT id) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
      if (e->nMessage == 0xC000 && msg >= 0xC000) {
        if (*reinterpret_cast<const UINT*>(e->nSig) == msg) return e;
        continue;
      }
      if (e->nMessage != msg) continue;
      if (msg == WM_COMMAND || msg == WM_NOTIFY) {
        if (e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
      } else if (msg == WM_COMMAND + WM_REFLECT_BASE || msg == WM_NOTIFY + WM_REFLECT_BASE) {
        if (e->nCode == code) return e;
      } else {
        return e;
      }
    }
    if (!map->pfnGetBaseMap) break;
  }
  return nullptr;
}

// Calls a command/notify handler. Returns FALSE when an _EX handler declines.
BOOL CallCmd(CCmdTarget* t, const AFX_MSGMAP_ENTRY* e, UINT id, void* extra) {
  switch (e->nSig) {
    case AfxSig_vv: (t->*e->pfn)(); return TRUE;
    case AfxSig_bv: return (t->*zl_pmcast<BOOL (CCmdTarget::*)()>(e->pfn))();
    case AfxSig_vw: (t->*zl_pmcast<void (CCmdTarget::*)(UINT)>(e->pfn))(id); return TRUE;
    case AfxSig_bw: return (t->*zl_pmcast<BOOL (CCmdTarget::*)(UINT)>(e->pfn))(id);
    case AfxSig_vNMHDRpl: {
      auto* n = static_cast<std::pair<NMHDR*, LRESULT*>*>(extra);
      (t->*zl_pmcast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(e->pfn))(n->first, n->second);
      return TRUE;
    }
    case AfxSig_bNMHDRpl: {
      auto* n = static_cast<std::pair<NMHDR*, LRESULT*>*>(extra);
      return (t->*zl_pmcast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(e->pfn))(n->first, n->second);
    }
    case AfxSig_vwNMHDRpl: {
      auto* n = static_cast<std::pair<NMHDR*, LRESULT*>*>(extra);
      (t->*zl_pmcast<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(e->pfn))(id, n->first, n->second);
      return TRUE;
    }
    default: return FALSE;
  }
}

}  // namespace

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void*) {
  // nCode: LOWORD the notification code, HIWORD the message (WM_COMMAND when 0).
  UINT msg = static_cast<UINT>(HIWORD(static_cast<DWORD>(nCode)));
  UINT code = LOWORD(static_cast<DWORD>(nCode));
  if (msg == 0) msg = WM_COMMAND;
  UINT fullCode = code;
  if (msg == WM_NOTIFY || msg == WM_NOTIFY + WM_REFLECT_BASE) {
    auto* n = static_cast<std::pair<NMHDR*, LRESULT*>*>(pExtra);
    fullCode = n ? n->first->code : code;
  }
  const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), msg, fullCode, nID);
  if (!e) return FALSE;
  return CallCmd(this, e, nID, pExtra);
}

// ---------------------------------------------------------------- CWnd basics
const CRuntimeClass CWnd::classCWnd = {"CWnd", static_cast<int>(sizeof(CWnd)), 0xFFFF, &CWnd::CreateObject, RUNTIME_CLASS(CObject)};
CRuntimeClass* CWnd::GetRuntimeClass() const { return RUNTIME_CLASS(CWnd); }
CObject* CWnd::CreateObject() { return new CWnd; }

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() = default;

CWnd::~CWnd() {
  if (m_hWnd && IsWindow(m_hWnd)) {
    HWND h = m_hWnd;
    if (Window* w = Get(h); w && w->wnd == this) w->wnd = nullptr;
    m_hWnd = nullptr;
    ::DestroyWindow(h);
  }
}

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  typedef CWnd ThisClass;
  static const AFX_MSGMAP_ENTRY entries[] = {
      ON_WM_NCDESTROY()
      {0, 0, 0, 0, AfxSig_end, nullptr}};
  static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
  return &map;
}
const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

CWnd* CWnd::FromHandlePermanent(HWND h) {
  Window* w = Get(h);
  return w ? w->wnd : nullptr;
}

CWnd* CWnd::FromHandle(HWND h) {
  Window* w = Get(h);
  if (!w) return nullptr;
  if (w->wnd) return w->wnd;
  if (!w->temp) {
    // The temporary object has the class of the control, so casts of GetDlgItem to the
    // control class are casts to the object's real type.
    const std::u16string& c = w->cls;
    if (EqualsNoCase(c, u"Edit")) w->temp = std::make_unique<CEdit>();
    else if (EqualsNoCase(c, u"Button")) w->temp = std::make_unique<CButton>();
    else if (EqualsNoCase(c, u"Static")) w->temp = std::make_unique<CStatic>();
    else if (EqualsNoCase(c, u"ComboBox")) w->temp = std::make_unique<CComboBox>();
    else if (EqualsNoCase(c, u"ListBox") || EqualsNoCase(c, u"ComboLBox")) w->temp = std::make_unique<CListBox>();
    else if (EqualsNoCase(c, u"SysListView32")) w->temp = std::make_unique<CListCtrl>();
    else if (EqualsNoCase(c, u"SysHeader32")) w->temp = std::make_unique<CHeaderCtrl>();
    else if (EqualsNoCase(c, u"msctls_progress32")) w->temp = std::make_unique<CProgressCtrl>();
    else if (EqualsNoCase(c, u"SysIPAddress32")) w->temp = std::make_unique<CIPAddressCtrl>();
    else if (EqualsNoCase(c, u"tooltips_class32")) w->temp = std::make_unique<CToolTipCtrl>();
    else if (w->isDialog) w->temp = std::make_unique<CDialog>();
    else w->temp = std::make_unique<CWnd>();
    w->temp->m_hWnd = h;
  }
  return w->temp.get();
}

BOOL CWnd::Attach(HWND h) {
  Window* w = Get(h);
  if (!w) return FALSE;
  w->wnd = this;
  m_hWnd = h;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (Window* w = Get(h); w && w->wnd == this) w->wnd = nullptr;
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND h) {
  if (!Attach(h)) return FALSE;
  PreSubclassWindow();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!parent) return FALSE;
  HWND h = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

namespace zlui { void SetCreatingWnd(CWnd* wnd); }

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void*) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, nullptr);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
  CREATESTRUCT cs{param, nullptr, nullptr, parent ? parent->m_hWnd : nullptr, rect.bottom - rect.top,
                  rect.right - rect.left, rect.top, rect.left, static_cast<LONG>(style), windowName, className, exStyle};
  if (!PreCreateWindow(cs)) return FALSE;
  SetCreatingWnd(this);
  HWND h = CreateWindowExW(cs.dwExStyle, cs.lpszClass ? cs.lpszClass : u"", cs.lpszName, static_cast<DWORD>(cs.style),
                           cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, param);
  SetCreatingWnd(nullptr);
  if (!h) { m_hWnd = nullptr; return FALSE; }
  if (m_hWnd != h) Attach(h);
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

void CWnd::OnNcDestroy() {
  Default();
  Detach();
  PostNcDestroy();
}

// ---------------------------------------------------------------- dispatch
namespace {
thread_local std::vector<MSG> t_msgs;
}

LRESULT AfxCallWndProc(CWnd* wnd, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  t_msgs.push_back(MSG{hWnd, msg, wParam, lParam, 0, {}});
  LRESULT r = wnd->WindowProc(msg, wParam, lParam);
  t_msgs.pop_back();
  return r;
}

const MSG* CWnd::GetCurrentMessage() const { return t_msgs.empty() ? nullptr : &t_msgs.back(); }

LRESULT CWnd::Default() {
  const MSG* m = GetCurrentMessage();
  if (!m) return 0;
  return DefWindowProc(m->message, m->wParam, m->lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (!OnWndMsg(message, wParam, lParam, &r)) r = DefWindowProc(message, wParam, lParam);
  return r;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  Window* w = Get(m_hWnd);
  return w ? ClassDefault(w, message, wParam, lParam) : 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  int code = HIWORD(wParam);
  HWND ctrl = reinterpret_cast<HWND>(lParam);
  if (ctrl) {
    if (CWnd* child = FromHandlePermanent(ctrl); child && child != this) {
      LRESULT r = 0;
      if (child->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
    }
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (!hdr) return FALSE;
  if (CWnd* child = FromHandlePermanent(hdr->hwndFrom); child && child != this) {
    if (child->OnChildNotify(WM_NOTIFY, hdr->idFrom, lParam, pResult)) return TRUE;
  }
  std::pair<NMHDR*, LRESULT*> extra{hdr, pResult};
  return OnCmdMsg(static_cast<UINT>(hdr->idFrom), static_cast<int>(MAKELONG(0, WM_NOTIFY)), &extra, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_COMMAND: {
      UINT code = HIWORD(wParam);
      const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_COMMAND + WM_REFLECT_BASE, code, 0);
      if (!e) return FALSE;
      return CallCmd(this, e, 0, nullptr);
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_NOTIFY + WM_REFLECT_BASE, hdr->code, 0);
      if (!e) return FALSE;
      std::pair<NMHDR*, LRESULT*> extra{hdr, pResult};
      return CallCmd(this, e, 0, &extra);
    }
    case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN: case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORMSGBOX: {
      const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_CTLCOLOR + WM_REFLECT_BASE, 0, 0);
      if (!e) return FALSE;
      UINT kind = message - WM_CTLCOLORMSGBOX;
      HBRUSH b = (this->*zl_pmcast<HBRUSH (CWnd::*)(CDC*, UINT)>(e->pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), kind);
      if (!b) return FALSE;
      if (pResult) *pResult = reinterpret_cast<LRESULT>(b);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

HBRUSH CWnd::OnCtlColor(CDC* dc, CWnd* wnd, UINT) {
  const MSG* m = GetCurrentMessage();
  LRESULT r = 0;
  if (wnd && wnd != this && m && wnd->OnChildNotify(m->message, reinterpret_cast<WPARAM>(dc ? dc->m_hDC : nullptr),
                                                     reinterpret_cast<LPARAM>(wnd->m_hWnd), &r))
    return reinterpret_cast<HBRUSH>(r);
  return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
  LRESULT r = 0;
  if (dis) if (CWnd* c = FromHandlePermanent(dis->hwndItem); c && c != this) if (c->OnChildNotify(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(dis), &r)) return;
  Default();
}
void CWnd::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
  LRESULT r = 0;
  if (mis) if (CWnd* c = FromHandlePermanent(::GetDlgItem(m_hWnd, id)); c && c != this) if (c->OnChildNotify(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(mis), &r)) return;
  Default();
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT r = 0;
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) { *pResult = 1; return TRUE; }
    return FALSE;
  }
  if (message == WM_NOTIFY) {
    if (OnNotify(wParam, lParam, &r)) { *pResult = r; return TRUE; }
    return FALSE;
  }
  UINT ctlKind = 0;
  UINT lookup = message;
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    ctlKind = message - WM_CTLCOLORMSGBOX;
    lookup = WM_CTLCOLOR;
  }
  const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), lookup, 0, 0);
  if (!e) {
    if (lookup == WM_CTLCOLOR) {
      // No handler here: a child with a reflected handler still colours itself.
      CWnd* child = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
      if (child && child != this && child->OnChildNotify(message, wParam, lParam, &r)) { *pResult = r; return TRUE; }
    }
    if (message == WM_DRAWITEM) { OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); *pResult = TRUE; return TRUE; }
    return FALSE;
  }
  AFX_PMSG f = e->pfn;
  CPoint pt(lParam);
  UINT_PTR sig = e->nMessage == 0xC000 ? static_cast<UINT_PTR>(AfxSig_lwl) : e->nSig;
  switch (sig) {
    case AfxSig_vv: (this->*zl_pmcast<void (CWnd::*)()>(f))(); break;
    case AfxSig_bv: r = (this->*zl_pmcast<BOOL (CWnd::*)()>(f))(); break;
    case AfxSig_lwl: r = (this->*zl_pmcast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(f))(wParam, lParam); break;
    case AfxSig_is: r = (this->*zl_pmcast<int (CWnd::*)(LPCREATESTRUCT)>(f))(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
    case AfxSig_vwii: (this->*zl_pmcast<void (CWnd::*)(UINT, int, int)>(f))(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
    case AfxSig_vii: (this->*zl_pmcast<void (CWnd::*)(int, int)>(f))(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); break;
    case AfxSig_vMMI: (this->*zl_pmcast<void (CWnd::*)(MINMAXINFO*)>(f))(reinterpret_cast<MINMAXINFO*>(lParam)); break;
    case AfxSig_vwp: (this->*zl_pmcast<void (CWnd::*)(UINT, CPoint)>(f))(static_cast<UINT>(wParam), pt); break;
    case AfxSig_bwsp: {
      r = (this->*zl_pmcast<BOOL (CWnd::*)(UINT, short, CPoint)>(f))(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), pt);
      break;
    }
    case AfxSig_vup: (this->*zl_pmcast<void (CWnd::*)(UINT_PTR)>(f))(static_cast<UINT_PTR>(wParam)); break;
    case AfxSig_vwww: (this->*zl_pmcast<void (CWnd::*)(UINT, UINT, UINT)>(f))(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
    case AfxSig_bD: r = (this->*zl_pmcast<BOOL (CWnd::*)(CDC*)>(f))(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); break;
    case AfxSig_hDWw: {
      HBRUSH b = (this->*zl_pmcast<HBRUSH (CWnd::*)(CDC*, CWnd*, UINT)>(f))(
          CDC::FromHandle(reinterpret_cast<HDC>(wParam)), FromHandle(reinterpret_cast<HWND>(lParam)), ctlKind);
      r = reinterpret_cast<LRESULT>(b);
      break;
    }
    case AfxSig_bWww: r = (this->*zl_pmcast<BOOL (CWnd::*)(CWnd*, UINT, UINT)>(f))(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam)); break;
    case AfxSig_vW: (this->*zl_pmcast<void (CWnd::*)(CWnd*)>(f))(FromHandle(reinterpret_cast<HWND>(message == WM_CAPTURECHANGED ? lParam : static_cast<LPARAM>(wParam)))); break;
    case AfxSig_vbw: (this->*zl_pmcast<void (CWnd::*)(BOOL, UINT)>(f))(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); break;
    case AfxSig_vb: (this->*zl_pmcast<void (CWnd::*)(BOOL)>(f))(static_cast<BOOL>(wParam)); break;
    case AfxSig_vwWb: (this->*zl_pmcast<void (CWnd::*)(UINT, CWnd*, BOOL)>(f))(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam)); break;
    case AfxSig_vwl: (this->*zl_pmcast<void (CWnd::*)(UINT, LPARAM)>(f))(static_cast<UINT>(wParam), lParam); break;
    case AfxSig_vwpR: (this->*zl_pmcast<void (CWnd::*)(UINT, LPRECT)>(f))(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam)); r = TRUE; break;
    case AfxSig_vOWNER: (this->*zl_pmcast<void (CWnd::*)(int, LPDRAWITEMSTRUCT)>(f))(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); r = TRUE; break;
    case AfxSig_vMEASURE: (this->*zl_pmcast<void (CWnd::*)(int, LPMEASUREITEMSTRUCT)>(f))(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); r = TRUE; break;
    case AfxSig_vWp: (this->*zl_pmcast<void (CWnd::*)(CWnd*, CPoint)>(f))(FromHandle(reinterpret_cast<HWND>(wParam)), pt); break;
    case AfxSig_vwwW: (this->*zl_pmcast<void (CWnd::*)(UINT, UINT, CScrollBar*)>(f))(LOWORD(wParam), HIWORD(wParam), nullptr); break;
    case AfxSig_wv: r = (this->*zl_pmcast<UINT (CWnd::*)()>(f))(); break;
    case AfxSig_lp: r = (this->*zl_pmcast<LRESULT (CWnd::*)(CPoint)>(f))(pt); break;
    case AfxSig_vPOS: (this->*zl_pmcast<void (CWnd::*)(WINDOWPOS*)>(f))(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case AfxSig_vwwh: (this->*zl_pmcast<void (CWnd::*)(CMenu*, UINT, BOOL)>(f))(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), HIWORD(lParam)); break;
    default: return FALSE;
  }
  *pResult = r;
  return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND h = pMsg->hwnd; h; ) {
    Window* w = Get(h);
    if (!w) return FALSE;
    if (CWnd* c = w->wnd) {
      if (c->PreTranslateMessage(pMsg)) return TRUE;
      if (!Get(h)) return TRUE;
    }
    if (h == hWndStop || !(w->style & WS_CHILD)) break;
    h = w->parent;
  }
  return FALSE;
}

void CWnd::SendMessageToDescendants(UINT msg, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL) {
  Window* w = Get(m_hWnd);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    ::SendMessageW(c, msg, wParam, lParam);
    if (deep) if (CWnd* cw = FromHandle(c)) cw->SendMessageToDescendants(msg, wParam, lParam, deep, FALSE);
  }
}

void CWnd::GetWindowText(CString& out) const {
  int n = GetWindowTextLength();
  std::u16string buf(static_cast<size_t>(n) + 1, u'\0');
  int got = ::GetWindowTextW(m_hWnd, buf.data(), n + 1);
  out = CString(buf.data(), got);
}

int CWnd::GetDlgItemText(int id, CString& out) const {
  out.Empty();
  if (CWnd* c = GetDlgItem(id)) c->GetWindowText(out);
  return out.GetLength();
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}
CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  DWORD s = GetStyle();
  DWORD n = (s & ~remove) | add;
  if (n == s) return FALSE;
  ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(n));
  if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  DWORD s = GetExStyle();
  DWORD n = (s & ~remove) | add;
  if (n == s) return FALSE;
  ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(n));
  if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}
int CWnd::SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLongW(m_hWnd, GWLP_ID, id)); }

void CWnd::ScreenToClient(LPRECT r) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(r));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(r) + 1);
  if (GetExStyle() & WS_EX_LAYOUTRTL) CRect::SwapLeftRight(r);
}
void CWnd::ClientToScreen(LPRECT r) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(r));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(r) + 1);
  if (GetExStyle() & WS_EX_LAYOUTRTL) CRect::SwapLeftRight(r);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  CRect me, area;
  GetWindowRect(&me);
  HWND center = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  if ((GetStyle() & WS_CHILD)) center = ::GetParent(m_hWnd);
  if (center && ::IsWindowVisible(center)) {
    ::GetWindowRect(center, &area);
  } else {
    area.SetRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  }
  int x = (area.left + area.right) / 2 - me.Width() / 2;
  int y = (area.top + area.bottom) / 2 - me.Height() / 2;
  if (GetStyle() & WS_CHILD) {
    POINT p{x, y};
    ::ScreenToClient(::GetParent(m_hWnd), &p);
    x = p.x; y = p.y;
  }
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
  return ::MessageBoxW(m_hWnd, text, caption, type);
}

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }

// ---------------------------------------------------------------- CWinApp
namespace {
CWinApp* g_app = nullptr;
HINSTANCE g_resource = reinterpret_cast<HINSTANCE>(0x400000);
}
CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName) { g_app = this; m_hInstance = g_resource; }
CWinApp::~CWinApp() { if (g_app == this) g_app = nullptr; }
CWinApp* AfxGetApp() { return g_app; }
CWinThread* AfxGetThread() { return g_app; }
CWnd* AfxGetMainWnd() {
  if (g_app && g_app->m_pMainWnd) return g_app->m_pMainWnd;
  return nullptr;
}
HINSTANCE AfxGetInstanceHandle() { return g_resource; }
HINSTANCE AfxGetResourceHandle() { return g_resource; }
void AfxSetResourceHandle(HINSTANCE h) { g_resource = h; }
BOOL AfxWinInit(HINSTANCE, HINSTANCE, LPTSTR, int) { return TRUE; }
void AfxEnableControlContainer() {}
BOOL AfxInitRichEdit2() { return TRUE; }
BOOL CWinThread::PreTranslateMessage(MSG* pMsg) { return CWnd::WalkPreTranslateTree(nullptr, pMsg); }

CAfxModuleLifetime::CAfxModuleLifetime(CWinApp& app) : m_app(app) { m_app.InitInstance(); }
CAfxModuleLifetime::~CAfxModuleLifetime() { m_app.ExitInstance(); }

// ---------------------------------------------------------------- data exchange
HWND CDataExchange::PrepareCtrl(int id) {
  HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  m_idLastControl = h;
  m_bEditLastControl = FALSE;
  return h;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_idLastControl) {
    ::SetFocus(m_idLastControl);
    if (m_bEditLastControl) ::SendMessageW(m_idLastControl, EM_SETSEL, 0, -1);
  }
  m_failed = true;
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  if (pDX->m_failed) return;
  if (control.m_hWnd == nullptr) {
    HWND h = pDX->PrepareCtrl(id);
    if (h) control.SubclassWindow(h);
  }
}

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
  if (pDX->m_failed) return;
  HWND h = pDX->PrepareEditCtrl(id);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) {
    CWnd::FromHandle(h)->GetWindowText(value);
  } else {
    ::SetWindowTextW(h, value.GetString());
  }
}

namespace {
template <class T>
void DdxNumber(CDataExchange* pDX, int id, T& value, bool isSigned) {
  if (pDX->m_failed) return;
  HWND h = pDX->PrepareEditCtrl(id);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) {
    CString s;
    CWnd::FromHandle(h)->GetWindowText(s);
    QString q = ToQ(s.GetString()).trimmed();
    bool ok = false;
    long long v = q.toLongLong(&ok);
    if (ok) {
      long long lo = isSigned ? static_cast<long long>(std::numeric_limits<T>::min()) : 0;
      long long hi = static_cast<long long>(std::numeric_limits<T>::max());
      if (v < lo || v > hi) ok = false;
    }
    if (!ok) {
      AfxMessageBox(AFX_IDP_PARSE_INT_TEXT, MB_ICONEXCLAMATION);
      pDX->Fail();
      return;
    }
    value = static_cast<T>(v);
  } else {
    QString s = QString::number(static_cast<long long>(value));
    ::SetWindowTextW(h, reinterpret_cast<const char16_t*>(s.utf16()));
  }
}
}  // namespace

void DDX_Text(CDataExchange* pDX, int id, int& value) { DdxNumber(pDX, id, value, true); }
void DDX_Text(CDataExchange* pDX, int id, long& value) { DdxNumber(pDX, id, value, true); }
void DDX_Text(CDataExchange* pDX, int id, UINT& value) { DdxNumber(pDX, id, value, false); }

void DDX_Check(CDataExchange* pDX, int id, int& value) {
  if (pDX->m_failed) return;
  HWND h = pDX->PrepareCtrl(id);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) value = static_cast<int>(::SendMessageW(h, BM_GETCHECK, 0, 0));
  else ::SendMessageW(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* pDX, int id, int& value) {
  if (pDX->m_failed) return;
  HWND h = pDX->PrepareCtrl(id);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND c = h; c; c = ::GetWindow(c, GW_HWNDNEXT), ++index) {
    DWORD style = static_cast<DWORD>(::GetWindowLongW(c, GWL_STYLE));
    if (c != h && (style & WS_GROUP)) break;
    DWORD type = style & BS_TYPEMASK;
    if (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON) { --index; continue; }
    if (pDX->m_bSaveAndValidate) {
      if (::SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessageW(c, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& value) {
  if (pDX->m_failed) return;
  HWND h = pDX->PrepareCtrl(id);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) value = static_cast<int>(::SendMessageW(h, CB_GETCURSEL, 0, 0));
  else ::SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

void DDX_CBString(CDataExchange* pDX, int id, CString& value) {
  if (pDX->m_failed) return;
  HWND h = pDX->PrepareCtrl(id);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) {
    CWnd::FromHandle(h)->GetWindowText(value);
  } else if (::SendMessageW(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR) {
    ::SetWindowTextW(h, value.GetString());
  }
}

void DDX_LBIndex(CDataExchange* pDX, int id, int& value) {
  if (pDX->m_failed) return;
  HWND h = pDX->PrepareCtrl(id);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) value = static_cast<int>(::SendMessageW(h, LB_GETCURSEL, 0, 0));
  else ::SendMessageW(h, LB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int max) {
  if (pDX->m_failed) return;
  if (pDX->m_bSaveAndValidate && value.GetLength() > max) {
    CString msg;
    msg.Format(u"Enter no more than %d characters.", max);
    AfxMessageBox(msg.GetString(), MB_ICONEXCLAMATION);
    pDX->Fail();
  } else if (!pDX->m_bSaveAndValidate && pDX->m_idLastControl && pDX->m_bEditLastControl) {
    ::SendMessageW(pDX->m_idLastControl, EM_LIMITTEXT, static_cast<WPARAM>(max), 0);
  }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int min, int max) {
  if (pDX->m_failed || !pDX->m_bSaveAndValidate) return;
  if (value < min || value > max) {
    CString msg;
    msg.Format(u"Please enter an integer between %d and %d.", min, max);
    AfxMessageBox(msg.GetString(), MB_ICONEXCLAMATION);
    pDX->Fail();
  }
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return dx.m_failed ? FALSE : TRUE;
}
