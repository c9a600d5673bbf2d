#pragma once
// The windows that `make screenshots` renders. One registration per window, in a file of
// this folder:
//
//   ZL_SCREEN(DeviceList, "Device list") {
//     auto dlg = std::make_unique<CDlgCamSearch>(v.rtl ? 4096 : 4055);
//     ... sample data (fake devices on 127.0.0.1 from tests/fakes) ...
//     if (!dlg->Create(v.rtl ? 4096 : 4055)) return nullptr;
//     return dlg;
//   }
//
// The builder creates the window (modeless, not yet shown) for one variant: left to right
// or mirrored, at 96 or 144 DPI (already set when it runs). The program shows it, saves it
// as <name>-<ltr|rtl>-<dpi>.png, grows it and saves <name>-<ltr|rtl>-<dpi>-resized.png,
// then destroys it. Prompts a window shows meanwhile are answered with Cancel.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "afxwin.h"

namespace zlscreens {

struct Variant {
  bool rtl = false;
  int dpi = 96;
  int scale() const { return dpi >= 144 ? 2 : 1; }
};

using Builder = std::function<std::unique_ptr<CWnd>(const Variant&)>;
// A prompt (menu or message box) instead of a window: saves its picture at the path.
using PromptShooter = std::function<bool(const Variant&, const std::string& png)>;

struct Screen {
  std::string name;       // file names: letters, digits, '-'
  std::string title;      // the index page's heading
  Builder build;
  bool resize = true;     // also shoot it grown by a quarter
  PromptShooter shoot{};  // set: a prompt, shot by this instead of build
};

bool Register(Screen s);
const std::vector<Screen>& All();

}  // namespace zlscreens

#define ZL_SCREEN(name, title)                                                                   \
  static std::unique_ptr<CWnd> zlscreen_build_##name(const zlscreens::Variant& v);               \
  namespace {                                                                                   \
  const bool zlscreen_registered_##name = zlscreens::Register({#name, title, zlscreen_build_##name}); \
  }                                                                                             \
  static std::unique_ptr<CWnd> zlscreen_build_##name([[maybe_unused]] const zlscreens::Variant& v)

// A prompt that a window shows, shot by the body:
//   ZL_PROMPT_SCREEN(VersionBox, "Version box") { ... return saved; }   // v, png
#define ZL_PROMPT_SCREEN(name, title)                                                              \
  static bool zlscreen_shoot_##name(const zlscreens::Variant& v, const std::string& png);          \
  namespace {                                                                                   \
  const bool zlscreen_registered_##name =                                                        \
      zlscreens::Register({#name, title, nullptr, false, zlscreen_shoot_##name});                \
  }                                                                                             \
  static bool zlscreen_shoot_##name([[maybe_unused]] const zlscreens::Variant& v,                 \
                                    [[maybe_unused]] const std::string& png)
