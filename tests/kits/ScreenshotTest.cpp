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
  // The test's own folder takes the pictures unless ZLFACE_SCREENS names another.
  if (!env || !*env) return zltest::TempDir();
  std::string dir = env;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (::access(dir.c_str(), W_OK) != 0) return zltest::TempDir();
  return dir;
}

void Shoot(int dpi, const std::string& name, UINT templateId = kTemplate) {
  zt::SetDpi(dpi);
  RegisterResources();
  auto dlg = std::make_unique<KitDialog>(templateId);
  ASSERT_TRUE(dlg->Create(templateId));
  FillSample(*dlg, dpi > 96);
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
