#pragma once
// Helpers of the synchronization tests: fake devices as host records, the window
// driven as the user drives it, and store comparisons.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DlgSyncDB.h"
#include "FakeDevice.h"
#include "testing.h"

namespace synctest {

namespace zt = zlui::testing;

inline std::unique_ptr<zlfake::FakeDevice> StartDevice(int type) {
  auto d = std::make_unique<zlfake::FakeDevice>(type);
  EXPECT_TRUE(d->Start());
  d->SetCredentials("admin", "s3cret");
  return d;
}

inline strHostDevice HostOf(zlfake::FakeDevice& dev, const char* name, int camera) {
  strHostDevice h;
  h.nType = dev.Type();
  h.nCamera = camera;
  std::strncpy(h.szName, name, sizeof h.szName - 1);
  std::strncpy(h.szAddress, "127.0.0.1", sizeof h.szAddress - 1);
  std::strncpy(h.szUser, dev.User().c_str(), sizeof h.szUser - 1);
  std::strncpy(h.szPassword, dev.Password().c_str(), sizeof h.szPassword - 1);
  h.nPort = dev.Port();
  return h;
}

inline void AddPeople(zlfake::Store& st, const std::vector<std::string>& names, int seed = 1) {
  std::lock_guard<std::mutex> l(st.mu);
  int i = 0;
  for (const std::string& name : names) {
    zlfake::Person p;
    p.uuid = "U" + std::to_string(seed * 100 + i);
    p.name = name;
    p.adv_group = std::to_string(i % 3);
    p.pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(24, 20, seed * 10 + i)));
    if (i == 0) p.pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(18, 18, seed * 10 + 7)));
    st.people.push_back(p);
    ++i;
  }
}

struct PersonView {
  std::string name, group;
  std::vector<std::string> pictures;
  bool operator==(const PersonView& o) const { return name == o.name && group == o.group && pictures == o.pictures; }
};

// The people of a store by name, as the copy is judged: name, group and pictures.
inline std::vector<PersonView> PeopleOf(zlfake::Store& st) {
  std::lock_guard<std::mutex> l(st.mu);
  std::vector<PersonView> out;
  for (const auto& p : st.people) out.push_back({p.name, p.adv_group, p.pictures});
  std::sort(out.begin(), out.end(), [](const PersonView& a, const PersonView& b) { return a.name < b.name; });
  return out;
}

inline std::vector<std::string> NamesOf(zlfake::Store& st) {
  std::vector<std::string> names;
  for (const PersonView& p : PeopleOf(st)) names.push_back(p.name);
  return names;
}

// A synchronization window over the records, created modeless, driven by the test.
class SyncWindow {
 public:
  explicit SyncWindow(const std::vector<strHostDevice>& hosts, int source = 0) {
    dlg = new CDlgSyncDB(IDD_SYNC_DB);
    ok = dlg->SetHostList(static_cast<int>(hosts.size()), hosts.data(), source, TRUE) && dlg->Create(IDD_SYNC_DB);
    if (ok) dlg->ShowWindow(SW_SHOW);
  }
  ~SyncWindow() {
    if (dlg->GetSafeHwnd()) dlg->DestroyWindow();
    delete dlg;
  }
  SyncWindow(const SyncWindow&) = delete;
  SyncWindow& operator=(const SyncWindow&) = delete;

  CXListCtrl* List() { return static_cast<CXListCtrl*>(dlg->GetDlgItem(IDC_SYNC_TARGETS)); }
  CString Cell(int row, int col) { return List()->GetItemText(row, col); }
  // Every device answered its query.
  bool WaitForQueries() {
    return zt::PumpUntil([&] {
      for (int r = 0; r < List()->GetItemCount(); ++r) {
        if (Cell(r, 1) == CString(u"Query...")) return false;
      }
      return true;
    }, 10000);
  }
  void Tick(std::initializer_list<int> rows) {
    for (int r : rows) List()->SetCheckbox(r, 0, 1);
  }
  strSyncData* Record(int row) { return reinterpret_cast<strSyncData*>(List()->GetItemData(row)); }
  void ChooseAll(bool chosen = true) {
    for (strUserFaces* p : *dlg->GetSourceRecord()->m_pUserList) p->bSelected = chosen ? 1 : 0;
  }
  void Choose(std::initializer_list<const char16_t*> names) {
    for (strUserFaces* p : *dlg->GetSourceRecord()->m_pUserList) {
      p->bSelected = 0;
      for (const char16_t* n : names) {
        if (p->user.strName == CString(n)) p->bSelected = 1;
      }
    }
  }
  void ClickStart() {
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYNC_START, BN_CLICKED),
                     reinterpret_cast<LPARAM>(dlg->GetDlgItem(IDC_SYNC_START)->GetSafeHwnd()));
  }
  // The end of a copy has been handled: the controls are back.
  bool WaitForEnd(int timeoutMs = 30000) {
    return zt::PumpUntil([&] { return !dlg->IsRunning() && List()->IsWindowEnabled(); }, timeoutMs);
  }
  // Closes the event log window when it opens, noting that it did.
  void CloseEventLog() {
    logShown = false;
    zt::OnModal([this](HWND h) {
      logShown = true;
      ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
  }

  CDlgSyncDB* dlg = nullptr;
  bool ok = false;
  bool logShown = false;
};

}  // namespace synctest
