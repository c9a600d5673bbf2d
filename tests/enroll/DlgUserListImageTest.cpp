// The face selection window: people placed by group (without changing anyone's
// group), group ticks and person ticks, the count, OK and Cancel, the name search
// and the background loading of the thumbnails.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DlgUserListImage.h"
#include "FaceCmdParser.h"
#include "FaceGroupConfig.h"
#include "SyncTestUtil.h"
#include "TestEnv.h"
#include "TextConv.h"

using namespace synctest;

namespace {

// Groups 0, 1 and 2 enabled (2 without people), group 3 disabled.
void WriteGroups() {
  std::string ini =
      "[General]\r\nCurrentGroupNo=4\r\n[Group0]\r\nName=Staff\r\n[Group1]\r\nName=Guests\r\n"
      "[Group2]\r\nEnable=1\r\nName=Empty\r\n[Group3]\r\nEnable=0\r\nName=Off\r\n";
  zltest::WriteFile(ToUtf8(GetConfigDir()) + "/ZLFaceGroup.ini", ini);
}

class FaceSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteGroups();
    dev = StartDevice(3);
    AddPeople(dev->GetStore(), {"Anna", "Bert", "Cleo", "Dora"});
    src = std::make_unique<strSyncData>();
    src->m_Device.nDeviceType = 3;
    src->m_Device.strAddress = "127.0.0.1";
    src->m_Device.strUser = dev->User().c_str();
    src->m_Device.strPassword = dev->Password().c_str();
    src->m_Device.nPort = dev->Port();
    src->OpenConnection();
    int n = 0;
    ASSERT_TRUE(src->m_pConnection->DB_GetUserList(1, &n, src->m_pUserList, nullptr));
    SortUserList(src->m_pUserList);
    // Anna and Dora in group 0, Bert in 1, Cleo in the disabled group 3.
    int groups[] = {0, 1, 3, 0};
    int i = 0;
    for (strUserFaces* p : *src->m_pUserList) p->user.nGroup = groups[i++];
    dlg = std::make_unique<CDlgUserListImage>(4047);
    dlg->m_pSource = src.get();
    dlg->m_pUserList = src->m_pUserList;
    ASSERT_TRUE(dlg->Create(4047));
    dlg->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    if (dlg && dlg->GetSafeHwnd()) dlg->DestroyWindow();
    dlg.reset();
    src.reset();
    zt::Verify();
  }
  strUserFaces* Person(const char16_t* name) { return FindUserNode(src->m_pUserList, CString(name)); }
  CXListCtrl* Groups() { return static_cast<CXListCtrl*>(dlg->GetDlgItem(4029)); }
  CString CountText() {
    CString s;
    dlg->GetDlgItem(4061)->GetWindowText(s);
    return s;
  }
  void TickGroup(int row, int state) {
    Groups()->SetCheckbox(row, 0, state);
    dlg->SendMessage(WM_XLISTCTRL_CHECKBOX_CLICKED, static_cast<WPARAM>(row), 0);
  }
  void ClickFace(int item) {
    NMITEMACTIVATE nm{};
    nm.hdr.hwndFrom = dlg->GetDlgItem(4011)->GetSafeHwnd();
    nm.hdr.idFrom = 4011;
    nm.hdr.code = NM_CLICK;
    nm.iItem = item;
    dlg->SendMessage(WM_NOTIFY, 4011, reinterpret_cast<LPARAM>(&nm));
  }
  std::unique_ptr<zlfake::FakeDevice> dev;
  std::unique_ptr<strSyncData> src;
  std::unique_ptr<CDlgUserListImage> dlg;
};

TEST_F(FaceSelection, PeopleArePlacedByGroupWithoutChangingTheirGroup) {
  ASSERT_EQ(dlg->Groups().size(), 3u) << "one entry per enabled group";
  EXPECT_EQ(dlg->GroupRowOf(Person(u"Anna")), 0);
  EXPECT_EQ(dlg->GroupRowOf(Person(u"Bert")), 1);
  EXPECT_EQ(dlg->GroupRowOf(Person(u"Cleo")), 0) << "outside the enabled groups: shown in the first";
  EXPECT_EQ(Person(u"Cleo")->user.nGroup, 3) << "but its group stays";
  EXPECT_EQ(Groups()->GetCheckbox(2, 0), -1) << "a group without people has no box";
  EXPECT_EQ(Groups()->GetCheckbox(0, 0), 0);
  EXPECT_EQ(CountText(), CString(u"Selected Faces(0/4)"));
}

TEST_F(FaceSelection, GroupTicksAndPersonTicksFollowEachOther) {
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<int> chosen;  // Anna, Bert, Cleo, Dora
    int box0, box1;
    const char16_t* count;
  } steps[] = {
      {"tick group 0", [&] { TickGroup(0, 1); }, {1, 0, 1, 1}, 1, 0, u"Selected Faces(3/4)"},
      {"untick one face of it", [&] { ClickFace(0); }, {0, 0, 1, 1}, 0, 0, u"Selected Faces(2/4)"},
      {"tick it again", [&] { ClickFace(0); }, {1, 0, 1, 1}, 1, 0, u"Selected Faces(3/4)"},
      {"tick group 1", [&] { TickGroup(1, 1); }, {1, 1, 1, 1}, 1, 1, u"Selected Faces(4/4)"},
      {"untick group 0", [&] { TickGroup(0, 0); }, {0, 1, 0, 0}, 0, 1, u"Selected Faces(1/4)"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    std::vector<int> chosen;
    for (const char16_t* n : {u"Anna", u"Bert", u"Cleo", u"Dora"}) chosen.push_back(Person(n)->bSelected);
    EXPECT_EQ(chosen, s.chosen);
    EXPECT_EQ(Groups()->GetCheckbox(0, 0), s.box0);
    EXPECT_EQ(Groups()->GetCheckbox(1, 0), s.box1);
    EXPECT_EQ(CountText(), CString(s.count));
  }
}

TEST_F(FaceSelection, CancelRestoresEveryFlagAndOkKeepsThem) {
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    TickGroup(0, 1);
    TickGroup(1, 1);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
    dlg->DestroyWindow();
    int chosen = 0;
    for (strUserFaces* p : *src->m_pUserList) chosen += p->bSelected;
    EXPECT_EQ(chosen, ok ? 4 : 0);
    dlg = std::make_unique<CDlgUserListImage>(4047);
    dlg->m_pSource = src.get();
    dlg->m_pUserList = src->m_pUserList;
    for (strUserFaces* p : *src->m_pUserList) p->bSelected = 0;
    ASSERT_TRUE(dlg->Create(4047));
  }
}

TEST_F(FaceSelection, NameSearchListsStartsFirstAndAtMost101) {
  for (int i = 0; i < 120; ++i) {
    strFaceUser u;
    u.strUUID.Format(u"X%d", i);
    u.strName.Format(u"Extra %03d", i);
    src->m_pUserList->push_back(new strUserFaces(&u, 1));
  }
  CComboBox* box = static_cast<CComboBox*>(dlg->GetDlgItem(4060));
  struct Case {
    const char16_t* typed;
    int count;
    const char16_t* first;
    const char16_t* last;
  } cases[] = {
      {u"", 101, u"Anna", u"Extra 096"},
      {u"A", 101, u"Anna", u"Extra 098"},  // Anna starts with it, then Dora and the Extras contain it
      {u"ER", 1, u"Bert", u"Bert"},        // case is ignored
      {u"extra 11", 10, u"Extra 110", u"Extra 119"},
      {u"zz", 0, nullptr, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.typed, k.typed + std::char_traits<char16_t>::length(k.typed)));
    dlg->FillNameCombo(CString(k.typed));
    EXPECT_EQ(box->GetCount(), k.count);
    if (!k.count) continue;
    CString first, last;
    box->GetLBText(0, first);
    box->GetLBText(k.count - 1, last);
    EXPECT_EQ(first, CString(k.first));
    EXPECT_EQ(last, CString(k.last));
    EXPECT_EQ(static_cast<CComboBoxExt*>(box)->GetItemData(0),
              reinterpret_cast<DWORD_PTR>(FindUserNode(src->m_pUserList, first)));
  }
}

TEST_F(FaceSelection, FindShowsThePersonsGroupAndLoadsItsFaces) {
  strUserFaces* bert = Person(u"Bert");
  ASSERT_TRUE(bert->faces.empty());
  dlg->FillNameCombo(CString(u"Bert"));
  CComboBox* box = static_cast<CComboBox*>(dlg->GetDlgItem(4060));
  box->SetCurSel(0);
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(4027, BN_CLICKED), 0);
  EXPECT_EQ(dlg->CurrentGroup(), 1);
  ASSERT_TRUE(zt::PumpUntil([&] { return dlg->IsLoaded(bert) != FALSE; }));
  EXPECT_EQ(bert->faces.size(), 1u) << "read with limit 1";
}

}  // namespace
