// A dialog with a coloured check-box list and a row of icon buttons, saved as PNG at
// 96 and 144 DPI for a look.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "KitDialog.h"
#include "TestEnv.h"
#include "testing.h"

using namespace kittest;
namespace zt = zlui::testing;

namespace {

std::string ScreensDir() {
  const char* env = ::getenv("ZLFACE_SCREENS");
  std::string dir = env && *env ? env : "/work/screens";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Where the screens folder cannot be written, the test's own folder takes the pictures.
  if (::access(dir.c_str(), W_OK) != 0) return zltest::TempDir();
  return dir;
}

void Shoot(int dpi, const std::string& name, UINT templateId = kTemplate) {
  zt::SetDpi(dpi);
  RegisterResources();
  auto dlg = std::make_unique<KitDialog>(templateId);
  ASSERT_TRUE(dlg->Create(templateId));
  const bool big = dpi > 96;
  CXListCtrl& l = dlg->m_list;
  ASSERT_TRUE(l.LoadCheckboxImages(big ? kChecksBig : kChecks, big ? 26 : 13, RGB(255, 0, 255)));
  CRect rc;
  l.GetClientRect(rc);
  const int unit = rc.Width() / 10;
  l.InsertColumn(0, u"Camera Name", LVCFMT_LEFT, 4 * unit - 3);
  l.InsertColumn(1, u"Status", LVCFMT_LEFT, 3 * unit - 3);
  l.InsertColumn(2, u"IP", LVCFMT_LEFT, 3 * unit - 3);
  l.SetExtendedStyle(l.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  l.SetHeaderCheckedState(0, XHEADERCTRL_UNCHECKED_IMAGE);
  struct Row { const char16_t* name; const char16_t* status; const char16_t* ip; int box; bool ok; bool enabled; } rows[] = {
      {u"Front Gate", u"Success", u"192.168.1.20", 1, true, true},
      {u"Lobby Panel", u"Fail", u"192.168.1.21", 0, false, true},
      {u"Loading Dock", u"Success", u"192.168.1.22", 1, true, false},
      {u"Roof Camera", u"Query...", u"192.168.1.23", -1, true, true},
  };
  for (int i = 0; i < 4; ++i) {
    const Row& r = rows[i];
    if (r.ok) l.InsertItem(i, r.name);
    else l.InsertItem(i, r.name, RGB(0, 0, 0), 0x00001DE3);
    if (r.ok) l.SetItemText(i, 1, r.status);
    else l.SetItemText(i, 1, r.status, RGB(0, 0, 0), 0x00001DE3);
    l.SetItemText(i, 2, r.ip);
    l.SetCheckbox(i, 0, r.box);
    l.SetEnabled(i, r.enabled);
  }
  l.SetItemTextColor(0, 1, RGB(0, 128, 0));
  l.SetBold(1, 1, TRUE);
  CButtonST* buttons[] = {&dlg->m_add, &dlg->m_remove, &dlg->m_tip};
  COLORREF bk = ::GetSysColor(COLOR_BTNFACE);
  for (CButtonST* b : buttons) {
    b->SetIcon(kIconIn, kIconOut, kIconDis);
    b->SetWindowText(u"");
    b->SetColor(CButtonST::BTNST_COLOR_BK_IN, bk);
    b->SetColor(CButtonST::BTNST_COLOR_BK_OUT, bk);
    b->SetColor(CButtonST::BTNST_COLOR_BK_FOCUS, bk);
  }
  dlg->m_tip.DrawBorder(FALSE);
  dlg->m_remove.EnableWindow(FALSE);
  dlg->m_card.SetPromptSymbol(u'_');
  dlg->m_card.SetMask(u"###-#####");
  dlg->m_card.SetWindowText(u"12");
  dlg->ShowWindow(SW_SHOW);
  zt::PumpFor(60);
  std::string path = ScreensDir() + "/" + name;
  ASSERT_TRUE(zt::SaveWindowPng(dlg->m_hWnd, path));
  QImage img(QString::fromStdString(path));
  EXPECT_FALSE(img.isNull());
  dlg->DestroyWindow();
  zt::SetDpi(96);
}

TEST(KitScreenshot, DialogAt96And144Dpi) {
  Shoot(96, "kits-dialog-96.png");
  Shoot(144, "kits-dialog-144.png");
  Shoot(96, "kits-dialog-rtl-96.png", kTemplateRtl);
  Shoot(144, "kits-dialog-rtl-144.png", kTemplateRtl);
  zt::Verify();
}

}  // namespace
