// Popup menu of the menu kit on the window layer's CMenu.
#include "BCMenu.h"

BCMenu::~BCMenu() { DestroyMenu(); }

BOOL BCMenu::AppendMenu(UINT flags, UINT_PTR id, LPCTSTR text, int iconNormal) {
  (void)iconNormal;
  if (!m_hMenu && !CreatePopupMenu()) return FALSE;
  return CMenu::AppendMenu(flags, id, text);
}

BOOL BCMenu::InsertMenu(UINT pos, UINT flags, UINT_PTR id, LPCTSTR text, int iconNormal) {
  (void)iconNormal;
  if (!m_hMenu && !CreatePopupMenu()) return FALSE;
  return CMenu::InsertMenu(pos, flags, id, text);
}

BOOL BCMenu::ModifyMenu(UINT pos, UINT flags, UINT_PTR id, LPCTSTR text, int iconNormal) {
  (void)iconNormal;
  return CMenu::ModifyMenu(pos, flags, id, text);
}

BCMenu* BCMenu::AppendODPopupMenu(LPCTSTR text) {
  if (!m_hMenu && !CreatePopupMenu()) return nullptr;
  auto sub = std::make_unique<BCMenu>();
  if (!sub->CreatePopupMenu()) return nullptr;
  if (!CMenu::AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub->m_hMenu), text)) return nullptr;
  BCMenu* raw = sub.get();
  m_subs.emplace_back(CString(text ? text : u""), std::move(sub));
  return raw;
}

BCMenu* BCMenu::GetSubBCMenu(LPCTSTR text) const {
  for (const auto& s : m_subs)
    if (text && s.first == text) return s.second.get();
  return nullptr;
}

void BCMenu::DetachSubs() {
  // Destroying a menu destroys its submenus too: the owned submenus let go of their
  // handles first so that none is destroyed twice.
  for (auto& s : m_subs) {
    if (!s.second) continue;
    s.second->DetachSubs();
    s.second->Detach();
  }
  m_subs.clear();
}

BOOL BCMenu::DestroyMenu() {
  DetachSubs();
  if (!m_hMenu) return FALSE;
  return CMenu::DestroyMenu();
}
