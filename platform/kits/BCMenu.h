#pragma once
// Popup menu with the menu kit's interface, drawn as a plain menu of the window layer.
#include <memory>
#include <utility>
#include <vector>

#include "afxwin.h"

class BCMenu : public CMenu {
 public:
  enum DrawMode { BCMENU_DRAWMODE_ORIGINAL = 0, BCMENU_DRAWMODE_XP = 1 };

  BCMenu() = default;
  ~BCMenu() override;

  // The icon arguments are accepted and not drawn.
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr, int iconNormal = -1);
  BOOL InsertMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr, int iconNormal = -1);
  BOOL ModifyMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr, int iconNormal = -1);
  // A submenu that the menu owns; appended as a popup item with the given text.
  BCMenu* AppendODPopupMenu(LPCTSTR text);
  BCMenu* GetSubBCMenu(LPCTSTR text) const;
  BOOL DestroyMenu();

  static void SetMenuDrawMode(UINT mode) { s_drawMode = mode; }
  static UINT GetMenuDrawMode() { return s_drawMode; }
  static void SetSelectDisableMode(BOOL) {}
  static void SetIconSize(int, int) {}

 private:
  void DetachSubs();
  std::vector<std::pair<CString, std::unique_ptr<BCMenu>>> m_subs;
  static inline UINT s_drawMode = BCMENU_DRAWMODE_ORIGINAL;
};
