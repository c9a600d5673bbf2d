#pragma once
// Fake devices with sample people, the person editor run against them, and the
// scripted prompts of its windows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DlgUser.h"
#include "FaceGroupConfig.h"
#include "FakeDevice.h"
#include "HostDevice.h"
#include "TestEnv.h"
#include "testing.h"

namespace enrolltest {

namespace zt = zlui::testing;

// A started fake device of the type with n people "P1".."Pn", one face each.
inline std::unique_ptr<zlfake::FakeDevice> StartDevice(int nType, int nPeople) {
  auto dev = std::make_unique<zlfake::FakeDevice>(nType);
  EXPECT_TRUE(dev->Start());
  for (int i = 1; i <= nPeople; ++i) {
    zlfake::Person p;
    p.uuid = "uuid-" + std::to_string(i);
    p.name = "P" + std::to_string(i);
    p.pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(64, 80, i)));
    dev->GetStore().AddPerson(p);
  }
  return dev;
}

inline strHostDevice HostOf(const zlfake::FakeDevice& dev, const char* name = "") {
  strHostDevice h;
  h.nType = dev.Type();
  std::strcpy(h.szName, name);
  std::strcpy(h.szAddress, "127.0.0.1");
  std::strcpy(h.szUser, dev.User().c_str());
  std::strcpy(h.szPassword, dev.Password().c_str());
  h.nPort = dev.Port();
  return h;
}

// Writes the default group configuration, so the editor asks nothing about groups.
inline void WriteDefaultGroups() {
  CFaceGroupConfig config;
  config.Load();
  for (int i = 0; i < config.m_groups.GetSize(); ++i) config.m_groups[i].bChanged = 1;
  int changed = 0, notify = 0;
  config.Save(&changed, &notify);
}

// Waits until the editor has its list (enabled, a person shown or none there).
inline bool WaitLoaded(CDlgUser& dlg) {
  return zt::PumpUntil([&] {
    return dlg.IsWindowEnabled() && !dlg.m_pFacesUser &&
           (dlg.m_pCurrentUser || dlg.m_UserList.GetItemCount() == 0);
  }, 10000);
}

// Runs the editor modally; body runs once it has loaded. The result of DoModal.
inline INT_PTR RunEditor(CDlgUser& dlg, std::function<void(CDlgUser&)> body) {
  zt::OnModal([&dlg, body](HWND) {
    EXPECT_TRUE(WaitLoaded(dlg));
    body(dlg);
  });
  return dlg.DoModal();
}

// Selects a person's row by name (the person switch runs).
inline bool SelectPerson(CDlgUser& dlg, const CString& strName) {
  for (int i = 0; i < dlg.m_UserList.GetItemCount(); ++i) {
    auto* p = reinterpret_cast<strUserFaces*>(dlg.m_UserList.GetItemData(i));
    if (p && p->user.strName == strName) {
      dlg.m_UserList.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      return WaitLoaded(dlg) && dlg.m_pCurrentUser == p;
    }
  }
  return false;
}

inline void Click(CWnd& dlg, int id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The texts of the message boxes shown so far.
inline std::vector<std::u16string> BoxTexts() {
  std::vector<std::u16string> out;
  for (const auto& p : zt::Prompts())
    if (p.kind == zt::PromptKind::MessageBox) out.push_back(p.text);
  return out;
}

class EnrollTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteDefaultGroups(); }
  void TearDown() override { zt::Verify(); }
};

}  // namespace enrolltest
