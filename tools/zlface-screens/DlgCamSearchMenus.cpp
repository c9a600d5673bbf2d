// The device list's Setup and Sync menus and the version box, over sample entries.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DlgCamSearch.h"
#include "Screens.h"
#include "testing.h"

namespace zt = zlui::testing;

namespace {

class MenuWindow : public CDlgCamSearch {
 public:
  MenuWindow() : CDlgCamSearch(IDD_DLG_CAMSEARCH) {}
  using CDlgCamSearch::OnBnClickedSetup;
  using CDlgCamSearch::OnBnClickedSync;
  void Add(int type, const char16_t* name, int state) {
    auto* e = new CDeviceInfo_Search;
    e->nDeviceType = type;
    e->m_strName = name;
    e->strAddress = "192.168.10.20";
    e->strUser = "admin";
    e->m_nState = state;
    CHostListLock lock(m_hHostListMutex);
    m_HostList.AddTail(e);
  }
};

// Runs fn with menus answered by the item at the path (none when empty), every other
// prompt cancelled; afterwards everything is cancelled again.
template <class Fn>
void WithMenuChoice(std::vector<std::u16string> path, Fn fn) {
  zt::SetResponder([path](const zt::Prompt& p, zt::Answer& a) {
    a.result = IDCANCEL;
    if (p.kind != zt::PromptKind::PopupMenu) return true;
    a.result = 0;
    const std::vector<zt::MenuEntry>* level = &p.menu;
    for (size_t i = 0; i < path.size() && level; ++i) {
      const std::vector<zt::MenuEntry>* next = nullptr;
      for (const zt::MenuEntry& e : *level) {
        if (e.text != path[i]) continue;
        if (i + 1 == path.size()) a.result = static_cast<int>(e.id);
        next = &e.children;
      }
      level = next;
    }
    return true;
  });
  fn();
  zt::SetResponder([](const zt::Prompt&, zt::Answer& a) {
    a.result = IDCANCEL;
    return true;
  });
}

}  // namespace

ZL_PROMPT_SCREEN(SetupMenu, "Setup menu (all devices, export of a panel)") {
  MenuWindow dlg;
  dlg.m_nHostMode = 7;
  dlg.Add(3, u"Entrance server", DEVICE_STATE_READY);
  dlg.Add(3, u"Archive server", DEVICE_STATE_FAILED);
  dlg.Add(7, u"Staff door panel", DEVICE_STATE_READY);
  dlg.Add(1, u"Lobby camera", DEVICE_STATE_READY);
  zt::ShootNextPrompt(zt::PromptKind::PopupMenu, png,
                      {u"Export Backup Data From ZL-Dorado", u"Staff door panel(192.168.10.20)"});
  WithMenuChoice({}, [&] { dlg.OnBnClickedSetup(); });
  return true;
}

ZL_PROMPT_SCREEN(SetupMenuServers, "Setup menu (FR servers, import)") {
  MenuWindow dlg;
  dlg.m_nHostMode = 3;
  dlg.Add(3, u"Entrance server", DEVICE_STATE_READY);
  dlg.Add(3, u"Archive server", DEVICE_STATE_FAILED);
  dlg.Add(3, u"Loading bay server", DEVICE_STATE_READY);
  zt::ShootNextPrompt(zt::PromptKind::PopupMenu, png, {u"Import Backup Data To..."});
  WithMenuChoice({}, [&] { dlg.OnBnClickedSetup(); });
  return true;
}

ZL_PROMPT_SCREEN(SyncMenu, "Sync menu") {
  MenuWindow dlg;
  dlg.m_nHostMode = 6;
  for (int type : {9, 9, 3, 3, 7, 7}) dlg.Add(type, u"Device", DEVICE_STATE_READY);
  zt::ShootNextPrompt(zt::PromptKind::PopupMenu, png);
  WithMenuChoice({}, [&] { dlg.OnBnClickedSync(); });
  return true;
}

ZL_PROMPT_SCREEN(VersionBox, "Version box") {
  const char* dir = std::getenv("ZLFACE_MODULE_DIR");  // the sandbox of the pictures
  if (!dir) return false;
  const std::string ini = std::string(dir) + "/OrvanelVersionInfo.ini";
  if (FILE* f = std::fopen(ini.c_str(), "w")) {
    std::fputs("[Info]\nVersion=3.2.0.14\n", f);
    std::fclose(f);
  }
  MenuWindow dlg;
  dlg.m_nHostMode = 1;
  zt::ShootNextPrompt(zt::PromptKind::MessageBox, png);
  WithMenuChoice({u"Version"}, [&] { dlg.OnBnClickedSetup(); });
  return true;
}
