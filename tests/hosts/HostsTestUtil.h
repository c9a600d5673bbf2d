#pragma once
// Helpers of the device-list tests: entries, host list file bytes, the sibling
// libraries in the test's module folder, and a fixture that checks the prompts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DlgCamSearch.h"
#include "GDPRForm.h"
#include "HostFileRecords.h"
#include "TestEnv.h"
#include "testing.h"

namespace hoststest {

namespace zt = zlui::testing;

inline void InstallSibling(const std::string& name) {
  std::filesystem::copy_file(zltest::BinDir() + "/lib" + name + ".so", zltest::ModuleDir() + "/lib" + name + ".so",
                             std::filesystem::copy_options::overwrite_existing);
}

inline std::string ConfigPath(const std::string& file) { return zltest::CommonAppData() + "/Zelvantor/" + file; }

inline CDeviceInfo_Search* AddEntry(CDlgCamSearch& dlg, int type, const char16_t* name, int port = 80,
                                    const char* address = "127.0.0.1", const char* user = "admin",
                                    const char* password = "admin") {
  auto* e = new CDeviceInfo_Search;
  e->nDeviceType = type;
  e->m_strName = name;
  e->nPort = port;
  e->strAddress = address;
  e->strUser = user;
  e->strPassword = password;
  CHostListLock lock(dlg.m_hHostListMutex);
  dlg.m_HostList.AddTail(e);
  return e;
}

inline std::vector<CDeviceInfo_Search*> Entries(CDlgCamSearch& dlg) {
  std::vector<CDeviceInfo_Search*> out;
  for (POSITION pos = dlg.m_HostList.GetHeadPosition(); pos;) out.push_back(dlg.m_HostList.GetNext(pos));
  return out;
}

// Byte builders of host list files.
struct FileBytes {
  std::string bytes;
  template <class T>
  FileBytes& Add(const T& rec, size_t size = sizeof(T)) {
    bytes.append(reinterpret_cast<const char*>(&rec), size);
    return *this;
  }
  FileBytes& Zeros(size_t n) {
    bytes.append(n, '\0');
    return *this;
  }
};

inline strHostFileHeader Header(int version, int count) {
  strHostFileHeader h{};
  h.nVersion = version;
  h.nCount = count;
  return h;
}

inline strHostFileEntry Entry(const char* name, int type, const char* password = "pw", int serverNo = -1) {
  strHostFileEntry e{};
  std::strncpy(e.szName, name, 259);
  std::strncpy(e.szAddress, "10.0.0.1", 259);
  std::strncpy(e.szUser, "admin", 259);
  std::strncpy(e.szPassword, password, 259);
  e.nPort = 8080;
  e.nDeviceType = type;
  e.nServerNo = serverNo;
  return e;
}

inline void PutWide(WCHAR* dst, const char16_t* s) {
  for (int i = 0; s[i] && i < 259; ++i) dst[i] = s[i];
}

// One dialog step: the texts typed into edits, then the button pressed.
struct Step {
  std::vector<std::pair<int, const char16_t*>> texts;
  int button;
};

// Answers the dialogs that open one after the other (one step each, or several on a
// dialog that stays open); records their titles.
class DialogScript {
 public:
  explicit DialogScript(std::vector<Step> steps) {
    for (Step& s : steps) steps_.push_back({std::move(s)});
    Arm();
  }
  explicit DialogScript(std::vector<std::vector<Step>> steps) : steps_(std::move(steps)) { Arm(); }
  std::vector<std::u16string> titles;

 private:
  void Arm() {
    if (next_ >= steps_.size()) return;
    zt::OnModal([this](HWND h) {
      WCHAR title[200] = {};
      ::GetWindowTextW(h, title, 200);
      titles.push_back(title);
      const std::vector<Step> dialog = steps_[next_++];
      Arm();
      for (const Step& s : dialog) {
        if (!::IsWindow(h)) break;
        for (auto& [id, text] : s.texts) ::SetDlgItemTextW(h, id, text);
        ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(s.button, BN_CLICKED), 0);
      }
    });
  }
  std::vector<std::vector<Step>> steps_;
  size_t next_ = 0;
};

// A popup menu as text: one line per item, two spaces of indent per level, "---" for a
// separator, " [grayed]" and a trailing ">" for a submenu.
inline void AppendOutline(std::string& out, const std::vector<zt::MenuEntry>& menu, int depth) {
  for (const zt::MenuEntry& e : menu) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += e.separator ? std::string("---") : std::string(CStringA(CString(e.text.c_str())).GetString());
    if (e.grayed) out += " [grayed]";
    if (!e.children.empty()) out += ">";
    out += "\n";
    AppendOutline(out, e.children, depth + 1);
  }
}
inline std::string MenuOutline(const std::vector<zt::MenuEntry>& menu) {
  std::string out;
  AppendOutline(out, menu, 0);
  return out;
}

// The command id of the item at a path of texts (0 when there is none).
inline UINT MenuId(const std::vector<zt::MenuEntry>& menu, const std::vector<std::u16string>& path, size_t at = 0) {
  for (const zt::MenuEntry& e : menu) {
    if (at >= path.size() || e.separator || e.text != path[at]) continue;
    return at + 1 == path.size() ? e.id : MenuId(e.children, path, at + 1);
  }
  return 0;
}

// Answers the next popup menus with the item at the path; restored when it goes.
class MenuChoice {
 public:
  explicit MenuChoice(std::vector<std::u16string> path) {
    zt::SetResponder([path](const zt::Prompt& p, zt::Answer& a) {
      if (p.kind != zt::PromptKind::PopupMenu) return false;
      a.result = static_cast<int>(MenuId(p.menu, path));
      return true;
    });
  }
  ~MenuChoice() { zt::SetResponder(nullptr); }
};

// The last popup menu shown, as text.
inline std::string LastMenu() {
  for (auto it = zt::Prompts().rbegin(); it != zt::Prompts().rend(); ++it)
    if (it->kind == zt::PromptKind::PopupMenu) return MenuOutline(it->menu);
  return "(no menu)";
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GDPR_SetCheckResult(GDPR_NOT_NEEDED);
    GDPR_SetAnswer(-1);
    GDPR_ResetRecord();
    zt::SetDpi(96);
  }
  void TearDown() override {
    zt::Verify();
    GDPR_SetCheckResult(-1);
    GDPR_SetAnswer(-1);
  }
};

}  // namespace hoststest
