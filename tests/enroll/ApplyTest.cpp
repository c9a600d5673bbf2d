#include <gtest/gtest.h>

#include <json/json.h>

#include "DlgList.h"
#include "EnrollTestUtil.h"
#include "SyncData.h"

using namespace enrolltest;

namespace {

// The person-changing requests a fake saw: "register", "update", "remove".
std::vector<std::string> PersonCommands(zlfake::FakeDevice& dev) {
  std::vector<std::string> out;
  for (const auto& rq : dev.Requests()) {
    std::string c = rq.path;
    if (dev.Type() != 10) {
      Json::Value v;
      Json::Reader().parse(rq.apibody, v);
      c = v.isObject() && v["command"].isString() ? v["command"].asString() : std::string();
    }
    if (c == "register_user" || c == "face_register_user" || c == "/AddTargetFace") out.push_back("register");
    else if (c == "update_user" || c == "face_update_user" || c == "/EditTargetFace") out.push_back("update");
    else if (c == "remove_user" || c == "face_remove_user" || c == "/DeleteTargetFace") out.push_back("remove");
  }
  return out;
}

void AnswerBoxes(int question) {
  zt::SetResponder([question](const zt::Prompt& p, zt::Answer& a) {
    if (p.kind != zt::PromptKind::MessageBox) return false;
    a.kind = p.kind;
    a.result = (p.style & MB_YESNO) ? question : IDOK;
    return true;
  });
}

// Closes the event log when it comes up and keeps a copy of what it showed.
struct LogSeen {
  int mode = -1;
  std::vector<std::vector<std::u16string>> cells;
};
void CloseEventLog(LogSeen* seen) {
  zt::OnModal([seen](HWND h) {
    auto* p = dynamic_cast<CDlgList*>(CWnd::FromHandlePermanent(h));
    if (!p) return;
    seen->mode = p->m_nMode;
    for (int i = 0; i < p->m_List.GetItemCount(); ++i) {
      std::vector<std::u16string> row;
      for (int c = 0; c < p->m_List.GetColumns(); ++c) row.emplace_back(p->m_List.GetItemText(i, c).GetString());
      seen->cells.push_back(row);
    }
    p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EVENT_OK, BN_CLICKED), 0);
  });
}

enum Change { kNew, kRemove, kCrop, kAddFace, kFields };

// Makes one change to person P1 (or adds one) in the editor's records.
void MakeChange(CDlgUser& d, Change c) {
  strUserFaces* p = FindUserNode(d.m_pUserList, u"P1");
  switch (c) {
    case kNew: {
      strFaceUser u;
      u.strUUID = u"new-1";
      u.strName = u"Newcomer";
      strUserFaces* n = FindOrAddUser(d.m_pUserList, &u, 0);
      n->AddFace(0, u"a.jpg", CStringA(zlfake::Base64Encode(zlfake::MakeJpeg(60, 60, 9)).c_str()));
      break;
    }
    case kRemove: p->nState = 2; break;
    case kCrop: p->faces.front()->nState = 3; break;
    case kAddFace: p->AddFace(0, u"b.jpg", CStringA(zlfake::Base64Encode(zlfake::MakeJpeg(60, 60, 8)).c_str())); break;
    case kFields:
      p->user.strID1 = u"changed";
      p->nState = 1;
      break;
  }
}

class ApplyTest : public EnrollTest {
 protected:
  void TearDown() override {
    zt::SetResponder(nullptr);
    EnrollTest::TearDown();
  }
};

// The commands the editor's device gets for each kind of change, by device type.
TEST_F(ApplyTest, KindOfChangeAndDeviceTypeChooseTheCommands) {
  struct Case {
    int type;
    Change change;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {3, kNew, {"register"}},         {3, kRemove, {"remove"}},          {3, kCrop, {"remove", "register"}},
      {3, kAddFace, {"register"}},     {3, kFields, {"update"}},          {7, kNew, {"register"}},
      {7, kRemove, {"remove"}},        {7, kCrop, {"register"}},          {7, kFields, {"register"}},
      {10, kNew, {"register"}},        {10, kRemove, {"remove"}},         {10, kCrop, {"update"}},
      {10, kFields, {"update"}},       {8, kAddFace, {"register"}},
  };
  AnswerBoxes(IDNO);
  for (const Case& c : cases) {
    auto dev = StartDevice(c.type, 2);
    CDlgUser dlg(IDD_PERSON_EDITOR);
    ASSERT_EQ(1, dlg.EnsureGroupSettings(HostOf(*dev), 0, nullptr, 0, 0, 0, nullptr, u"Door", nullptr));
    LogSeen seen;
    const INT_PTR r = RunEditor(dlg, [&](CDlgUser& d) {
      ASSERT_TRUE(FindUserNode(d.m_pUserList, u"P1")->bFacesLoaded) << "shown first, its faces read";
      dev->ClearRequests();
      MakeChange(d, c.change);
      CloseEventLog(&seen);
      Click(d, IDOK);
    });
    EXPECT_EQ(IDOK, r);
    EXPECT_EQ(c.expected, PersonCommands(*dev)) << "type " << c.type << " change " << c.change;
    EXPECT_EQ(0, seen.mode) << "one row per changed person";
    ASSERT_EQ(1u, seen.cells.size());
    EXPECT_EQ(u"Success", seen.cells[0][1]) << "type " << c.type << " change " << c.change;
  }
}

TEST_F(ApplyTest, NothingChangedSendsGroupsOnlyAndShowsNoLog) {
  auto dev = StartDevice(3, 2);
  auto other = StartDevice(3, 0);
  strHostDevice others[1] = {HostOf(*other)};
  CDlgUser dlg(IDD_PERSON_EDITOR);
  ASSERT_EQ(1, dlg.EnsureGroupSettings(HostOf(*dev), 0, nullptr, 0, 0, 1, others, u"Door", nullptr));
  AnswerBoxes(IDYES);
  EXPECT_EQ(IDOK, RunEditor(dlg, [&](CDlgUser& d) {
              dev->ClearRequests();
              Click(d, IDOK);
            }));
  EXPECT_TRUE(BoxTexts().empty()) << "no copy question without a change";
  EXPECT_TRUE(PersonCommands(*dev).empty());
  bool groups = false;
  for (const auto& rq : dev->Requests()) groups |= rq.apibody.find("group_list") != std::string::npos;
  EXPECT_TRUE(groups) << "the group settings still go out";
}

// Open, edit one, add one with two faces, remove one, OK with copy to two others.
TEST_F(ApplyTest, ChangesGoToTheDeviceAndToTheOthersOfItsTypeByName) {
  auto dev = StartDevice(3, 3000);
  auto a = StartDevice(3, 0), b = StartDevice(3, 0), other = StartDevice(7, 0);
  {
    // The others know P2 under another UUID: matched by name, it is replaced.
    zlfake::Person p;
    p.uuid = "theirs";
    p.name = "P2";
    p.pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(40, 40, 2)));
    a->GetStore().AddPerson(p);
    b->GetStore().AddPerson(p);
  }
  strHostDevice hosts[3] = {HostOf(*a), HostOf(*other), HostOf(*b)};
  const CString names[3] = {u"Lobby", u"Panel", u"Garage"};
  CDlgUser dlg(IDD_PERSON_EDITOR);
  ASSERT_EQ(1, dlg.EnsureGroupSettings(HostOf(*dev), 0, nullptr, 0, 0, 3, hosts, u"Door", names));
  ASSERT_EQ(2, dlg.m_SyncTargets.GetCount()) << "only the others of the same type";
  AnswerBoxes(IDYES);
  LogSeen seen;
  const INT_PTR r = RunEditor(dlg, [&](CDlgUser& d) {
    EXPECT_EQ(3000, d.m_UserList.GetItemCount());
    ASSERT_TRUE(SelectPerson(d, u"P2"));
    d.SetDlgItemText(IDC_PE_ID1, u"badge 7");
    ASSERT_TRUE(SelectPerson(d, u"P3"));
    d.m_pCurrentUser->nState = 2;  // removed as the Remove button leaves it
    MakeChange(d, kNew);
    FindUserNode(d.m_pUserList, u"Newcomer")
        ->AddFace(0, u"c.jpg", CStringA(zlfake::Base64Encode(zlfake::MakeJpeg(50, 70, 4)).c_str()));
    CloseEventLog(&seen);
    Click(d, IDOK);
  });
  EXPECT_EQ(IDOK, r);
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_EQ(u"Sync changes to other devices of the same model?", BoxTexts().front());
  // One column per device: the editor's first, then the others in list order.
  EXPECT_EQ(2, seen.mode);
  ASSERT_EQ(3u, seen.cells.size());
  for (const auto& row : seen.cells) {
    ASSERT_EQ(4u, row.size());
    if (row[0] == u"P3") {
      EXPECT_EQ(u"Success", row[1]);
      EXPECT_EQ(u"Fail", row[2]) << "the others do not have P3";
    } else {
      EXPECT_EQ((std::vector<std::u16string>{row[0], u"Success", u"Success", u"Success"}), row);
    }
  }
  // What each device now holds.
  EXPECT_EQ(3000u, dev->GetStore().Count());  // one removed, one added
  EXPECT_FALSE(dev->GetStore().Find("uuid-3"));
  auto added = dev->GetStore().Find("new-1");
  ASSERT_TRUE(added);
  EXPECT_EQ(2u, added->pictures.size());
  for (auto* target : {a.get(), b.get()}) {
    std::lock_guard<std::mutex> l(target->GetStore().mu);
    std::vector<std::string> held;
    for (const auto& p : target->GetStore().people) held.push_back(p.name + ":" + std::to_string(p.pictures.size()));
    std::sort(held.begin(), held.end());
    EXPECT_EQ((std::vector<std::string>{"Newcomer:2", "P2:1"}), held);
  }
  EXPECT_EQ(0u, other->RequestCount()) << "a device of another type is left alone";
}

// A face change on type 3 removes the person and registers it again; when the
// register fails, the person stays in the editor as a new one, and the row says so.
TEST_F(ApplyTest, FailedRegisterAfterRemoveKeepsThePersonForAnotherTry) {
  auto dev = StartDevice(3, 2);
  CDlgUser dlg(IDD_PERSON_EDITOR);
  ASSERT_EQ(1, dlg.EnsureGroupSettings(HostOf(*dev), 0, nullptr, 0, 0, 0, nullptr, u"Door", nullptr));
  AnswerBoxes(IDNO);
  LogSeen seen, again;
  bool stayed = false;
  const INT_PTR r = RunEditor(dlg, [&](CDlgUser& d) {
    ASSERT_TRUE(FindUserNode(d.m_pUserList, u"P1")->bFacesLoaded);
    MakeChange(d, kCrop);
    dev->SetOverride([](const zlfake::RecordedRequest& rq) -> std::optional<std::string> {
      if (rq.apibody.find("register_user") == std::string::npos) return std::nullopt;
      return std::string(R"({"command":"face_register_user","status":"fail_pic_unqualified"})");
    });
    CloseEventLog(&seen);
    Click(d, IDOK);
    // The editor reads the device again and keeps P1 as a person to register.
    ASSERT_TRUE(zt::PumpUntil([&] { return seen.mode >= 0; }, 10000));
    ASSERT_TRUE(WaitLoaded(d));
    stayed = true;
    strUserFaces* p1 = FindUserNode(d.m_pUserList, u"P1");
    ASSERT_TRUE(p1);
    EXPECT_EQ(0, p1->bFromDevice);
    ASSERT_EQ(1u, p1->faces.size());
    EXPECT_EQ(2, d.m_UserList.GetItemCount());
    // The second try goes through.
    dev->SetOverride(nullptr);
    dev->ClearRequests();
    CloseEventLog(&again);
    Click(d, IDOK);
  });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(IDOK, r);
  ASSERT_EQ(1u, seen.cells.size());
  EXPECT_EQ(u"Fail", seen.cells[0][1]);
  EXPECT_EQ(0u, seen.cells[0][2].find(u"Removed, not registered again"));
  EXPECT_EQ((std::vector<std::string>{"register"}), PersonCommands(*dev));
  ASSERT_EQ(1u, again.cells.size());
  EXPECT_EQ(u"Success", again.cells[0][1]);
  EXPECT_TRUE(dev->GetStore().Find("uuid-1"));
}

}  // namespace

namespace {

// Group colours go out only when the configuration's colour differs from the device's.
TEST_F(ApplyTest, GroupColoursAreSentWhenAColourDiffers) {
  for (bool differs : {false, true}) {
    auto dev = StartDevice(3, 1);
    {
      std::lock_guard<std::mutex> l(dev->GetStore().mu);
      dev->GetStore().groups[0] = {"Authorized", differs ? 0x00FF00 : -1, 0};
      dev->GetStore().groups[1] = {"Unauthorized", -1, 0};
    }
    CDlgUser dlg(IDD_PERSON_EDITOR);
    ASSERT_EQ(1, dlg.EnsureGroupSettings(HostOf(*dev), 0, nullptr, 0, 0, 0, nullptr, u"Door", nullptr));
    EXPECT_EQ(differs ? TRUE : FALSE, dlg.m_bGroupColorChanged);
    AnswerBoxes(IDNO);
    RunEditor(dlg, [&](CDlgUser& d) {
      dev->ClearRequests();
      Click(d, IDOK);
    });
    bool colour = false;
    for (const auto& rq : dev->Requests()) colour |= rq.apibody.find("group_color") != std::string::npos;
    EXPECT_EQ(differs, colour);
  }
}

}  // namespace
