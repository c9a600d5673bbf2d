// BCMenu as a plain popup menu tracked with TPM_RETURNCMD.
#include <gtest/gtest.h>

#include "BCMenu.h"
#include "testing.h"

namespace zt = zlui::testing;

// One string item, one separator and one submenu make a top-level count of 3. Database sits inside
// the submenu, so it is not part of that count.
TEST(BCMenuKit, PopupWithSubmenuReturnsTheChosenCommand) {
  BCMenu menu;
  ASSERT_TRUE(menu.AppendMenu(MF_STRING, 301, u"Login", 5));
  ASSERT_TRUE(menu.AppendMenu(MF_SEPARATOR));
  BCMenu* sub = menu.AppendODPopupMenu(u"Export");
  ASSERT_NE(sub, nullptr);
  ASSERT_TRUE(sub->AppendMenu(MF_STRING | MF_GRAYED, 302, u"Database"));
  EXPECT_EQ(menu.GetSubBCMenu(u"Export"), sub);
  EXPECT_EQ(menu.GetMenuItemCount(), 3u);

  // The choice must be in place before tracking starts. TPM_RETURNCMD makes TrackPopupMenu return
  // the chosen id itself instead of sending WM_COMMAND.
  zt::ExpectMenu(301);
  UINT cmd = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, nullptr));
  EXPECT_EQ(cmd, 301u);
  ASSERT_FALSE(zt::Prompts().empty());
  const zt::Prompt& shown = zt::Prompts().back();
  ASSERT_EQ(shown.menu.size(), 3u);
  EXPECT_EQ(shown.menu[0].text, u"Login");
  EXPECT_TRUE(shown.menu[1].separator);
  ASSERT_EQ(shown.menu[2].children.size(), 1u);
  EXPECT_TRUE(shown.menu[2].children[0].grayed);
  zt::Verify();
  // Destroying the menu with its submenu leaves no handle to destroy twice.
  EXPECT_TRUE(menu.DestroyMenu());
  // After destruction the lookup by name must give null, not the pointer held in sub.
  EXPECT_EQ(menu.GetSubBCMenu(u"Export"), nullptr);
}
