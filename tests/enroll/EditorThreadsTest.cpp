// Two person editors opened at the same time from two host threads, each through the
// export on its own device: each one's results, name checks and event log stay its own.
#include <gtest/gtest.h>

#include <json/json.h>

#include <atomic>
#include <set>
#include <thread>

#include "DlgAddUser.h"
#include "DlgList.h"
#include "EnrollTestUtil.h"

using namespace enrolltest;

namespace {

constexpr int kPeople = 40;

// A fake type-3 device whose people are named "<prefix>1".."<prefix>n".
std::unique_ptr<zlfake::FakeDevice> DeviceOf(const std::string& prefix) {
  auto dev = StartDevice(3, 0);
  for (int i = 1; i <= kPeople; ++i) {
    zlfake::Person p;
    p.uuid = prefix + "-uuid-" + std::to_string(i);
    p.name = prefix + std::to_string(i);
    p.pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(64, 80, i)));
    dev->GetStore().AddPerson(p);
  }
  return dev;
}

strHostDevice0 Host0(const zlfake::FakeDevice& dev) {
  strHostDevice0 h = {};
  h.nType = dev.Type();
  std::strcpy(h.szAddress, "127.0.0.1");
  std::strcpy(h.szUser, dev.User().c_str());
  std::strcpy(h.szPassword, dev.Password().c_str());
  h.nPort = dev.Port();
  return h;
}

// The texts of the requests that changed a person on a fake.
std::vector<std::string> PersonChanges(zlfake::FakeDevice& dev) {
  std::vector<std::string> out;
  for (const auto& rq : dev.Requests())
    if (rq.apibody.find("_user\"") != std::string::npos && rq.apibody.find("list") == std::string::npos)
      out.push_back(rq.apibody);
  return out;
}

struct EditorSeen {
  CDlgUser* dlg = nullptr;
  std::string prefix;
  std::vector<std::string> logNames;  // first column of its event log
  bool logShown = false;
};

std::string Narrow(const CString& s) { return CStringA(s).GetString(); }

TEST_F(EnrollTest, TwoEditorsFromTwoHostThreadsKeepTheirOwnResults) {
  auto devA = DeviceOf("Ann"), devB = DeviceOf("Bob");
  int question = IDNO;
  zt::SetResponder([&question](const zt::Prompt& p, zt::Answer& a) {
    if (p.kind != zt::PromptKind::MessageBox) return false;
    a.kind = p.kind;
    a.result = (p.style & MB_YESNO) ? question : IDOK;
    return true;
  });

  EditorSeen seen[2];
  int opened = 0;
  CString addName;  // the name the add-user window gets next
  std::atomic<int> results[2] = {-1, -1};
  std::atomic<bool> firstShown{false};
  std::function<void()> drive;  // runs in the second editor's loop once both are up

  // Every modal window of the test comes through here, on the UI thread, once its
  // loop runs.
  zt::OnEveryModal([&](HWND h) {
    CWnd* w = CWnd::FromHandlePermanent(h);
    if (auto* log = dynamic_cast<CDlgList*>(w)) {
      for (EditorSeen& s : seen) {
        if (!s.dlg || log->m_pLogs != &s.dlg->m_Logs) continue;
        for (int i = 0; i < log->m_List.GetItemCount(); ++i) s.logNames.push_back(Narrow(log->m_List.GetItemText(i, 0)));
        s.logShown = true;
      }
      log->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EVENT_OK, BN_CLICKED), 0);
      return;
    }
    if (auto* add = dynamic_cast<CDlgAddUser*>(w)) {
      add->SetDlgItemText(IDC_AU_NAME, addName);
      Click(*add, IDOK);
      if (add->m_User.strUUID.IsEmpty()) add->EndDialog(IDCANCEL);  // its name was refused
      return;
    }
    auto* dlg = dynamic_cast<CDlgUser*>(w);
    if (!dlg) return;
    ASSERT_LT(opened, 2);
    seen[opened++].dlg = dlg;
    if (opened < 2) {  // the first runs its loop until the second is there
      firstShown = true;
      return;
    }
    drive();
    for (EditorSeen& s : seen)  // after a failed step: the editors close all the same
      if (!s.logShown && ::IsWindow(s.dlg->GetSafeHwnd())) s.dlg->EndDialog(IDCANCEL);
  });
  drive = [&] {
    for (EditorSeen& s : seen) {
      ASSERT_TRUE(WaitLoaded(*s.dlg));
      ASSERT_EQ(kPeople, s.dlg->m_UserList.GetItemCount());
      s.prefix = Narrow(s.dlg->m_pCurrentUser->user.strName.Left(3));
    }
    ASSERT_NE(seen[0].prefix, seen[1].prefix) << "each editor on its own device";

    // The first editor's add-user check looks at its own rows, not at the other's
    // (the other was opened last).
    CDlgUser& first = *seen[0].dlg;
    question = IDYES;  // "change the name?": yes, the window stays
    size_t boxes = BoxTexts().size();
    addName = CString(seen[0].prefix.c_str()) + u"2";
    Click(first, IDC_PE_ADD_USER);
    ASSERT_EQ(boxes + 1, BoxTexts().size()) << "its own name is taken";
    EXPECT_EQ(u"User name already existed. Do you want to change?", BoxTexts().back());
    EXPECT_EQ(static_cast<size_t>(kPeople), first.m_pUserList->size()) << "nobody added";
    boxes = BoxTexts().size();
    addName = CString(seen[1].prefix.c_str()) + u"1";
    Click(first, IDC_PE_ADD_USER);
    EXPECT_EQ(boxes, BoxTexts().size()) << "a name only the other editor shows is free here";
    question = IDNO;
    strUserFaces* added = FindUserNode(first.m_pUserList, addName);
    ASSERT_TRUE(added);
    ASSERT_EQ(added, first.m_pCurrentUser);
    added->AddFace(0, u"n.jpg", CStringA(zlfake::Base64Encode(zlfake::MakeJpeg(60, 60, 3)).c_str()));
    first.LoadFaceThumbnails(added);

    // Both change every person of their device and apply at the same time.
    for (EditorSeen& s : seen) {
      for (strUserFaces* p : *s.dlg->m_pUserList) {
        if (!p->bFromDevice) continue;
        p->user.strID1 = u"changed";
        p->nState = 1;
      }
      s.dlg->SetDlgItemText(IDC_PE_ID1, u"changed");  // the person shown is saved from the window
    }
    for (EditorSeen& s : seen) Click(*s.dlg, IDOK);
    EXPECT_TRUE(zt::PumpUntil([&] { return seen[0].logShown && seen[1].logShown; }, 60000));
  };
  zt::PumpFor(1);  // the test's thread runs the windows, as a host's main thread does

  std::thread ta([&] { results[0] = ZLFace_DoModal(nullptr, Host0(*devA)); });
  std::thread tb([&] {
    while (!firstShown) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    results[1] = ZLFace_DoModal(nullptr, Host0(*devB));
  });
  EXPECT_TRUE(zt::PumpUntil([&] { return results[0] >= 0 && results[1] >= 0; }, 120000));
  ta.join();
  tb.join();
  zt::OnEveryModal(nullptr);
  zt::SetResponder(nullptr);
  EXPECT_EQ(0, results[0]);
  EXPECT_EQ(0, results[1]);
  ASSERT_EQ(2, opened);

  for (const EditorSeen& s : seen) {
    ASSERT_TRUE(s.logShown) << s.prefix;
    const std::string other = (&s == &seen[0] ? seen[1] : seen[0]).prefix;
    const std::string added = &s == &seen[0] ? other + "1" : std::string();
    EXPECT_EQ(static_cast<size_t>(kPeople) + !added.empty(), s.logNames.size()) << s.prefix;
    for (const auto& n : s.logNames) EXPECT_TRUE(n.rfind(s.prefix, 0) == 0 || n == added) << s.prefix << "'s log: " << n;
  }
  // Each device got its own editor's changes only, and holds them.
  for (auto* dev : {devA.get(), devB.get()}) {
    const std::string own = dev == devA.get() ? "Ann" : "Bob", other = own == "Ann" ? "Bob" : "Ann";
    const std::string added = seen[0].prefix == own ? other + "1" : std::string();
    for (const auto& body : PersonChanges(*dev))
      EXPECT_TRUE(body.find(other) == std::string::npos || (!added.empty() && body.find(added) != std::string::npos))
          << own << "'s device got " << body.substr(0, 200);
    std::lock_guard<std::mutex> l(dev->GetStore().mu);
    EXPECT_EQ(static_cast<size_t>(kPeople) + !added.empty(), dev->GetStore().people.size());
    for (const auto& p : dev->GetStore().people) {
      if (p.name.rfind(own, 0) != 0) continue;
      EXPECT_EQ("changed", p.custom_info.get("id", "").asString()) << p.name;
    }
  }
}

}  // namespace
