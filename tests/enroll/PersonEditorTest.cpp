#include <gtest/gtest.h>

#include <json/json.h>

#include <map>
#include <set>

#include "DlgList.h"
#include "EnrollTestUtil.h"
#include "LanguageFrame.h"
#include "MainControl.h"

using namespace enrolltest;

namespace {

// The person-changing requests a fake saw, as "register", "update" and "remove".
std::vector<std::string> PersonCommands(zlfake::FakeDevice& dev) {
  std::vector<std::string> out;
  for (const auto& rq : dev.Requests()) {
    std::string c;
    if (dev.Type() == 10) {
      c = rq.path;
    } else {
      Json::Value v;
      Json::Reader().parse(rq.apibody, v);
      if (v.isObject() && v["command"].isString()) c = v["command"].asString();
    }
    if (c.find("register") != std::string::npos || c == "/AddTargetFace") out.push_back("register");
    else if (c.find("update") != std::string::npos && c.find("group") == std::string::npos) out.push_back("update");
    else if (c == "/EditTargetFace") out.push_back("update");
    else if (c.find("remove_user") != std::string::npos || c == "/DeleteTargetFace") out.push_back("remove");
  }
  return out;
}

strUserFaces* Person(CDlgUser& dlg, const CString& name) { return FindUserNode(dlg.m_pUserList, name); }

// Answers every message box: OK boxes with OK, questions with the given answer.
void AnswerBoxes(int question = IDNO) {
  zt::SetResponder([question](const zt::Prompt& p, zt::Answer& a) {
    if (p.kind != zt::PromptKind::MessageBox) return false;
    a.kind = p.kind;
    a.result = (p.style & MB_YESNO) ? question : IDOK;
    return true;
  });
}

// Runs the event log's modal loop to its end when it comes up, noting its mode.
void CloseEventLog(int* pMode) {
  zt::OnModal([pMode](HWND h) {
    if (auto* p = dynamic_cast<CDlgList*>(CWnd::FromHandlePermanent(h))) {
      if (pMode) *pMode = p->m_nMode;
      p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EVENT_OK, BN_CLICKED), 0);
    }
  });
}

class PersonEditorTest : public EnrollTest {
 protected:
  void TearDown() override {
    zt::SetResponder(nullptr);
    EnrollTest::TearDown();
  }
};

TEST_F(PersonEditorTest, OpensOnTheDeviceAndShowsTheFirstPersonSortedByName) {
  auto dev = StartDevice(3, 0);
  for (const char* n : {"Mia", "Abe", "Zoe"}) {
    zlfake::Person p;
    p.uuid = std::string("u-") + n;
    p.name = n;
    p.organization = "Org";
    p.custom_info["email"] = "x@y.zz";
    p.pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(90, 60, 1)));
    dev->GetStore().AddPerson(p);
  }
  CDlgUser dlg(IDD_PERSON_EDITOR);
  ASSERT_EQ(1, dlg.EnsureGroupSettings(HostOf(*dev), 0, nullptr, 0, 0, 0, nullptr, u"Door", nullptr));
  AnswerBoxes();
  const INT_PTR r = RunEditor(dlg, [&](CDlgUser& d) {
    ASSERT_EQ(3, d.m_UserList.GetItemCount());
    EXPECT_EQ(CString(u"Abe"), d.m_UserList.GetItemText(0, 0));
    EXPECT_EQ(CString(u"Zoe"), d.m_UserList.GetItemText(2, 0));
    ASSERT_TRUE(d.m_pCurrentUser);
    EXPECT_EQ(CString(u"Abe"), d.m_pCurrentUser->user.strName);
    CString text;
    d.GetDlgItemText(IDC_PE_NAME, text);
    EXPECT_EQ(CString(u"Abe"), text);
    d.GetDlgItemText(IDC_PE_EMAIL, text);
    EXPECT_EQ(CString(u"x@y.zz"), text);
    d.GetDlgItemText(IDC_PE_FACE_COUNT, text);
    EXPECT_EQ(CString(u"Enrolled Face No:3"), text);
    d.GetDlgItemText(IDC_PE_MAX_COUNT, text);
    EXPECT_EQ(CString(u"(Max. 100000)"), text);
    d.GetDlgItemText(IDC_PE_FACE_FRAME, text);
    EXPECT_EQ(CString(u"Face Image(1/3)"), text);
    EXPECT_EQ(1, d.m_FaceList.GetItemCount());
    d.GetWindowText(text);
    EXPECT_EQ(CString(u"Face Enrollment - Door (127.0.0.1)"), text);
    // Type 3 hides the organization and schedule rows and shows the welcome image.
    EXPECT_FALSE(d.GetDlgItem(IDC_PE_ORG)->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(d.GetDlgItem(IDC_PE_SCHEDULE)->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(d.GetDlgItem(IDC_PE_WELCOME)->GetStyle() & WS_VISIBLE);
    // Switching reads the person's faces and shows them.
    ASSERT_TRUE(SelectPerson(d, u"Zoe"));
    EXPECT_EQ(1, d.m_FaceList.GetItemCount());
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, r);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(PersonEditorTest, ReadFailureSaysSoAndCloses) {
  auto dev = StartDevice(3, 1);
  dev->SetFault({.drop = true});
  CDlgUser dlg(IDD_PERSON_EDITOR);
  ASSERT_EQ(1, dlg.EnsureGroupSettings(HostOf(*dev), 0, nullptr, 0, 0, 0, nullptr, u"Door", nullptr));
  AnswerBoxes();
  EXPECT_EQ(IDOK, dlg.DoModal());
  ASSERT_EQ(1u, BoxTexts().size());
  EXPECT_EQ(std::u16string(u"Get user lsit Failed"), BoxTexts()[0]);
}

// The eight checks of a save, each with its message and the control it focuses.
TEST_F(PersonEditorTest, SaveChecksRunInOrderWithTheirMessageAndFocus) {
  auto dev = StartDevice(3, 3);
  {
    std::lock_guard<std::mutex> l(dev->GetStore().mu);
    dev->GetStore().people[2].adv_group = "57";  // P3: a group the configuration does not have
  }
  CDlgUser dlg(IDD_PERSON_EDITOR);
  ASSERT_EQ(1, dlg.EnsureGroupSettings(HostOf(*dev), 0, nullptr, 0, 0, 0, nullptr, u"Door", nullptr));
  AnswerBoxes(IDNO);
  RunEditor(dlg, [&](CDlgUser& d) {
    ASSERT_TRUE(d.m_pCurrentUser);
    struct Case {
      const char* what;
      std::function<void()> setUp;
      const char16_t* message;
      int focus;
    };
    auto setCard = [&](int sel, const char16_t* text) {
      d.m_cbCardEncode.SetCurSel(sel);
      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PE_CARD_ENCODE, CBN_SELCHANGE), 0);
      d.SetDlgItemText(IDC_PE_CARD, text);
    };
    Person(d, u"P2")->user.strCardNo = u"001-00001";
    const std::vector<Case> cases = {
        {"empty name", [&] { d.SetDlgItemText(IDC_PE_NAME, u""); }, u"Some fields can not be blank", IDC_PE_NAME},
        {"name over 63 bytes",
         [&] { d.SetDlgItemText(IDC_PE_NAME, CString(u'\x00e9', 32)); },  // 64 UTF-8 bytes
         u"Over field length limit", IDC_PE_NAME},
        {"unfilled card", [&] { setCard(1, u"12"); }, u"Card Format Error", IDC_PE_CARD},
        {"card out of range", [&] { setCard(1, u"25600001"); },
         u"The range of Card Number is between 000-00000 and 255-65535", IDC_PE_CARD},
        {"duplicate card", [&] { setCard(1, u"00100001"); }, u"Card Number is duplicate.", IDC_PE_CARD},
        {"bad e-mail", [&] { d.SetDlgItemText(IDC_PE_EMAIL, u"a@.b"); }, u"E-mail address is incorrect", IDC_PE_EMAIL},
        {"no face",
         [&] {
           d.m_pCurrentUser->faces.front()->nState = 2;
           d.LoadFaceThumbnails(d.m_pCurrentUser);
         },
         u"Please add at least one photo", IDC_PE_FACE_LIST},
    };
    for (const Case& c : cases) {
      // A valid person first, then the one fault of the case.
      d.SetDlgItemText(IDC_PE_NAME, u"P1");
      d.SetDlgItemText(IDC_PE_EMAIL, u"");
      setCard(0, u"");
      d.m_pCurrentUser->faces.front()->nState = 0;
      d.LoadFaceThumbnails(d.m_pCurrentUser);
      ASSERT_EQ(1, d.ValidateUser(FALSE)) << c.what;
      c.setUp();
      const size_t before = BoxTexts().size();
      Click(d, IDOK);
      ASSERT_EQ(before + 1, BoxTexts().size()) << c.what;
      EXPECT_EQ(std::u16string(c.message), BoxTexts().back()) << c.what;
      EXPECT_EQ(::GetDlgItem(d.m_hWnd, c.focus), ::GetFocus()) << c.what;
      EXPECT_TRUE(d.IsWindowEnabled()) << c.what << ": the editor stays open";
    }
    // The deleted-group placeholder: shown with the person, refused on save.
    d.SetDlgItemText(IDC_PE_NAME, u"P1");
    d.SetDlgItemText(IDC_PE_EMAIL, u"");
    setCard(0, u"");
    d.m_pCurrentUser->faces.front()->nState = 0;
    d.LoadFaceThumbnails(d.m_pCurrentUser);
    ASSERT_TRUE(SelectPerson(d, u"P3"));
    CString group;
    d.m_cbGroup.GetLBText(d.m_cbGroup.GetCurSel(), group);
    EXPECT_EQ(CString(u"(Deleted Group)"), group);
    Click(d, IDOK);
    EXPECT_EQ(std::u16string(u"Please select a valid group"), BoxTexts().back());
    EXPECT_EQ(::GetDlgItem(d.m_hWnd, IDC_PE_GROUP), ::GetFocus());
    d.EndDialog(IDCANCEL);
  });
}

TEST_F(PersonEditorTest, RefusedSwitchKeepsThePersonAndShowsEveryOtherMessage) {
  auto dev = StartDevice(3, 3);
  CDlgUser dlg(IDD_PERSON_EDITOR);
  ASSERT_EQ(1, dlg.EnsureGroupSettings(HostOf(*dev), 0, nullptr, 0, 0, 0, nullptr, u"Door", nullptr));
  AnswerBoxes(IDNO);
  RunEditor(dlg, [&](CDlgUser& d) {
    strUserFaces* p1 = d.m_pCurrentUser;
    d.SetDlgItemText(IDC_PE_NAME, u"");
    for (int i = 0; i < 3; ++i) {
      d.m_UserList.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      EXPECT_TRUE(zt::PumpUntil([&] { return d.m_UserList.GetItemState(0, LVIS_SELECTED) != 0; }))
          << "the current row is selected again";
      ASSERT_TRUE(WaitLoaded(d));
      EXPECT_EQ(p1, d.m_pCurrentUser);
    }
    EXPECT_EQ(2u, BoxTexts().size()) << "shown, silent, shown";
    d.EndDialog(IDCANCEL);
  });
}

TEST_F(PersonEditorTest, CancelAsksOnlyWhenSomethingChangedAndNoDiscards) {
  auto dev = StartDevice(3, 2);
  CDlgUser dlg(IDD_PERSON_EDITOR);
  ASSERT_EQ(1, dlg.EnsureGroupSettings(HostOf(*dev), 0, nullptr, 0, 0, 0, nullptr, u"Door", nullptr));
  AnswerBoxes(IDNO);
  EXPECT_EQ(IDCANCEL, RunEditor(dlg, [&](CDlgUser& d) { Click(d, IDCANCEL); }));
  EXPECT_TRUE(BoxTexts().empty());

  CDlgUser dlg2(IDD_PERSON_EDITOR);
  ASSERT_EQ(1, dlg2.EnsureGroupSettings(HostOf(*dev), 0, nullptr, 0, 0, 0, nullptr, u"Door", nullptr));
  EXPECT_EQ(IDCANCEL, RunEditor(dlg2, [&](CDlgUser& d) {
              d.SetDlgItemText(IDC_PE_ID1, u"changed");
              Click(d, IDCANCEL);
            }));
  ASSERT_EQ(1u, BoxTexts().size());
  EXPECT_EQ(std::u16string(u"User info changed, save before exit?"), BoxTexts()[0]);
  EXPECT_TRUE(PersonCommands(*dev).empty());
}

}  // namespace
