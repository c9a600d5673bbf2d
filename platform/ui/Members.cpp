// The control classes' members that are more than one message.
#include "uiimpl.h"

using namespace zlui;

#define ZL_RTC(cls, base) \
  const CRuntimeClass cls::class##cls = {#cls, static_cast<int>(sizeof(cls)), 0xFFFF, nullptr, RUNTIME_CLASS(base)}; \
  CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }
ZL_RTC(CButton, CWnd)
ZL_RTC(CEdit, CWnd)
ZL_RTC(CStatic, CWnd)
ZL_RTC(CComboBox, CWnd)
ZL_RTC(CListBox, CWnd)
ZL_RTC(CProgressCtrl, CWnd)
ZL_RTC(CIPAddressCtrl, CWnd)
ZL_RTC(CToolTipCtrl, CWnd)

BOOL CButton::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, u"Button", text, style | WS_CHILD, rect, parent, id);
}
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) { DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); return TRUE; }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, u"Edit", nullptr, style | WS_CHILD, rect, parent, id);
}
void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}
BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, u"Static", text, style | WS_CHILD, rect, parent, id);
}
BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) { DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); return TRUE; }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, u"ComboBox", nullptr, style | WS_CHILD, rect, parent, id);
}
void CComboBox::GetLBText(int index, CString& out) const {
  int n = GetLBTextLen(index);
  if (n < 0) { out.Empty(); return; }
  std::u16string buf(static_cast<size_t>(n) + 1, u'\0');
  GetLBText(index, buf.data());
  out = CString(buf.data(), n);
}
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) { DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); return TRUE; }
  if (message == WM_MEASUREITEM) { MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); return TRUE; }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, u"ListBox", nullptr, style | WS_CHILD, rect, parent, id);
}
void CListBox::GetText(int index, CString& out) const {
  int n = GetTextLen(index);
  if (n < 0) { out.Empty(); return; }
  std::u16string buf(static_cast<size_t>(n) + 1, u'\0');
  GetText(index, buf.data());
  out = CString(buf.data(), n);
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& outside) const {
  DWORD r = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
  outside = HIWORD(r);
  return LOWORD(r);
}
BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, u"msctls_progress32", nullptr, style | WS_CHILD, rect, parent, id);
}
void CProgressCtrl::GetRange(int& lower, int& upper) const {
  int r[2] = {0, 0};
  SendMessage(PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(r));
  lower = r[0];
  upper = r[1];
}
BOOL CIPAddressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, u"SysIPAddress32", nullptr, style | WS_CHILD, rect, parent, id);
}
int CIPAddressCtrl::GetAddress(BYTE& f0, BYTE& f1, BYTE& f2, BYTE& f3) const {
  DWORD a = 0;
  int n = GetAddress(a);
  f0 = static_cast<BYTE>(FIRST_IPADDRESS(a));
  f1 = static_cast<BYTE>(SECOND_IPADDRESS(a));
  f2 = static_cast<BYTE>(THIRD_IPADDRESS(a));
  f3 = static_cast<BYTE>(FOURTH_IPADDRESS(a));
  return n;
}
int CIPAddressCtrl::GetAddress(DWORD& address) const {
  return static_cast<int>(SendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)));
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  RECT r{0, 0, 0, 0};
  return CreateEx(WS_EX_TOPMOST, u"tooltips_class32", nullptr, WS_POPUP | style, r, parent, 0);
}
BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCTSTR text, LPCRECT rect, UINT_PTR id) {
  if (!wnd) return FALSE;
  TOOLINFOW ti{};
  ti.cbSize = sizeof(ti);
  ti.hwnd = wnd->m_hWnd;
  ti.uId = rect ? id : reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
  ti.uFlags = rect ? TTF_SUBCLASS : (TTF_IDISHWND | TTF_SUBCLASS);
  if (rect) ti.rect = *rect;
  ti.lpszText = const_cast<LPWSTR>(text);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
}
BOOL CToolTipCtrl::AddTool(CWnd* wnd, UINT, LPCRECT rect, UINT_PTR id) { return AddTool(wnd, u"", rect, id); }
void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR id) {
  if (!wnd) return;
  TOOLINFOW ti{};
  ti.hwnd = wnd->m_hWnd;
  ti.uId = id ? id : reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
  SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}
void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR id) {
  if (!wnd) return;
  TOOLINFOW ti{};
  ti.hwnd = wnd->m_hWnd;
  ti.uId = id ? id : reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
  ti.lpszText = const_cast<LPWSTR>(text);
  SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}
void CToolTipCtrl::GetText(CString& out, CWnd* wnd, UINT_PTR id) const {
  out.Empty();
  if (!wnd) return;
  char16_t buf[1024] = {};
  TOOLINFOW ti{};
  ti.hwnd = wnd->m_hWnd;
  ti.uId = id ? id : reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
  ti.lpszText = buf;
  SendMessage(TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&ti));
  out = buf;
}
