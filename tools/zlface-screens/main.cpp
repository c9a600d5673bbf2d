// zlface-screens [folder]: renders every registered window with sample data, left to
// right and mirrored, at 96 and 144 DPI, into the folder (build/screens) with index.html.
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Screens.h"
#include "testing.h"

namespace zt = zlui::testing;

namespace zlscreens {

// Gathers the registered screens and renders each in four variants, then writes an index page of
// the results. Registrations run during static initialization, before main and in no fixed order
// between source files, so Registry() creates its vector on first use and never deletes it. Main
// sets up the folders, the message handler and the prompt answers before it calls a builder. Each
// window is built, shown, saved, grown, saved again and destroyed before the next. A failure
// doesn't stop the run, but it makes the exit code 1.
std::vector<Screen>& Registry() {
  static auto* v = new std::vector<Screen>;
  return *v;
}
bool Register(Screen s) {
  Registry().push_back(std::move(s));
  // The value itself carries no information; it lets ZL_SCREEN register from the initializer of a
  // constant.
  return true;
}
const std::vector<Screen>& All() { return Registry(); }

}  // namespace zlscreens

namespace {

// Works through the input once and never rescans its output, so an ampersand it adds is not
// escaped again: "a<b&c" becomes "a&lt;b&amp;c".
std::string Html(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

// Fresh folders for whatever the windows read or write.
void SandboxFolders() {
  // mkdtemp writes the final name into this buffer, so it must be a writable array. If no folder
  // can be made, the environment stays as it was.
  char tmpl[] = "/tmp/zlface-screens-XXXXXX";
  const char* dir = ::mkdtemp(tmpl);
  if (!dir) return;
  // The folders exist before the variables name them. The final 0 of each setenv keeps a value
  // that is already set, so a caller can choose its own folders.
  for (const char* sub : {"module", "appdata", "windows"}) std::filesystem::create_directories(std::string(dir) + "/" + sub);
  ::setenv("ZLFACE_MODULE_DIR", (std::string(dir) + "/module").c_str(), 0);
  ::setenv("ZLFACE_COMMON_APPDATA", (std::string(dir) + "/appdata").c_str(), 0);
  ::setenv("ZLFACE_WINDOWS_DIR", (std::string(dir) + "/windows").c_str(), 0);
}

// The offscreen platform's notes about raising windows say nothing about the pictures.
void Messages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || text.startsWith(QLatin1String("This plugin does not support"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(text));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "build/screens";
  std::filesystem::create_directories(out);
  SandboxFolders();
  qInstallMessageHandler(Messages);
  // Whatever a window asks while it is shot gets Cancel.
  zt::SetResponder([](const zt::Prompt&, zt::Answer& a) {
    a.result = IDCANCEL;
    return true;
  });
  struct Shot { std::string file; std::string caption; };
  std::string html =
      "<!doctype html><html><head><meta charset=\"utf-8\"><title>ZLFace windows</title>"
      "<style>body{font-family:sans-serif;background:#eee}figure{display:inline-block;vertical-align:top;"
      "margin:8px;background:#fff;padding:6px}figcaption{font-size:12px;color:#444}</style></head><body>"
      "<h1>ZLFace windows</h1>\n";
  int failures = 0, shots = 0;
  for (const zlscreens::Screen& s : zlscreens::All()) {
    html += "<h2>" + Html(s.title) + " <small>(" + Html(s.name) + ")</small></h2>\n";
    for (bool rtl : {false, true}) {
      html += "<div>";
      for (int dpi : {96, 144}) {
        zlscreens::Variant v{rtl, dpi};
        // Comes before the build, because builders expect the DPI to be in force when they create
        // their window.
        zt::SetDpi(dpi);
        const std::string base = s.name + (rtl ? "-rtl-" : "-ltr-") + std::to_string(dpi);
        if (s.shoot) {
          // Success needs both the shooter's word and a file on disk.
          const bool ok = s.shoot(v, out + "/" + base + ".png") && std::filesystem::exists(out + "/" + base + ".png");
          html += "<figure>" + (ok ? "<img src=\"" + Html(base) + ".png\">" : std::string()) + "<figcaption>" +
                  Html(base) + (ok ? "" : ": not shot") + "</figcaption></figure>";
          ok ? ++shots : ++failures;
          zt::PumpFor(20);
          continue;
        }
        std::unique_ptr<CWnd> w = s.build(v);
        // A builder can return nothing or an object without a window. Either counts as one
        // failure, and the run goes on with the next variant.
        if (!w || !::IsWindow(w->m_hWnd)) {
          std::fprintf(stderr, "zlface-screens: %s was not built\n", base.c_str());
          html += "<figure><figcaption>" + Html(base) + ": not built</figcaption></figure>";
          ++failures;
          continue;
        }
        w->ShowWindow(SW_SHOW);
        // Gives the window time to handle its paint and layout messages before the picture is
        // taken.
        zt::PumpFor(120);
        std::vector<Shot> taken;
        if (zt::SaveWindowPng(w->m_hWnd, out + "/" + base + ".png")) taken.push_back({base + ".png", base});
        if (s.resize) {
          CRect r;
          w->GetWindowRect(&r);
          // Adds a quarter in whole pixels: 402 wide becomes 402 + 100 = 502. The zero position is
          // ignored because of SWP_NOMOVE.
          w->SetWindowPos(nullptr, 0, 0, r.Width() + r.Width() / 4, r.Height() + r.Height() / 4,
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
          zt::PumpFor(120);
          if (zt::SaveWindowPng(w->m_hWnd, out + "/" + base + "-resized.png"))
            taken.push_back({base + "-resized.png", base + ", resized"});
        }
        for (const Shot& t : taken)
          html += "<figure><img src=\"" + Html(t.file) + "\"><figcaption>" + Html(t.caption) + "</figcaption></figure>";
        shots += static_cast<int>(taken.size());
        // A window counts as failed only if no picture was saved; one saved at a single size adds
        // one to the shots.
        if (taken.empty()) ++failures;
        // The window goes before its C++ object, and the short pump afterwards handles messages
        // still waiting.
        if (::IsWindow(w->m_hWnd)) w->DestroyWindow();
        w.reset();
        zt::PumpFor(20);
      }
      html += "</div>\n";
    }
  }
  html += "</body></html>\n";
  // The temporary stream closes at the end of this statement, so the page is written before the
  // summary is printed.
  std::ofstream(out + "/index.html") << html;
  std::printf("zlface-screens: %d pictures of %zu windows in %s/index.html\n", shots, zlscreens::All().size(),
              out.c_str());
  return failures ? 1 : 0;
}
