// The group setup window driven as a user drives it: what the opener shows, storing
// the fields, new and deleted groups, the save question on Cancel, and groups taken
// from a fake device.
#include "DlgGroup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DeviceInfo.h"
#include "FaceGroupConfig.h"
#include "FakeDevice.h"
#include "LanguageFrame.h"
#include "TestEnv.h"
#include "testing.h"

namespace zt = zlui::testing;

namespace {

std::string IniPath() { return zltest::CommonAppData() + "/Zelvantor/ZLFaceGroup.ini"; }

// An ANSI group file; the configuration turns it into UTF-16 when it loads it.
void WriteGroups(const std::string& body) { zltest::WriteFile(IniPath(), body); }

const char kFourGroups[] =
    "[General]\r\nCurrentGroupNo=4\r\n"
    "[Group0]\r\nName=Staff\r\n[Group1]\r\nName=Visitors\r\n"
    "[Group2]\r\nEnable=1\r\nName=New Group 1\r\nColor=255\r\n"
    "[Group3]\r\nEnable=0\r\nName=New Group 2\r\n";

class GroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::SetFailureReporter([](const std::string& s) { ADD_FAILURE() << s; });
    zt::SetDpi(96);
  }
  void TearDown() override {
    if (dlg && dlg->m_hWnd) dlg->DestroyWindow();
    zt::PumpFor(5);
    zt::Verify();
  }
  // A modeless window: the opener's settings, then created.
  CDlgGroup& Open(int hostMode = 1, BOOL withMode = TRUE, BOOL deleteAllowed = FALSE,
                  CList<CDeviceInfo_Search*, CDeviceInfo_Search*>* hosts = nullptr) {
    dlg = std::make_unique<CDlgGroup>(IDD_DLG_GROUP);
    dlg->m_nHostMode = hostMode;
    dlg->m_bOpenedWithMode = withMode;
    dlg->m_bDeleteAllowed = deleteAllowed;
    dlg->m_pHostList = hosts;
    EXPECT_TRUE(dlg->Create(IDD_DLG_GROUP, nullptr));
    return *dlg;
  }
  void Click(int id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  void Select(int entry) {
    dlg->m_cbGroup.SetCurSel(entry);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GROUP_COMBO, CBN_SELCHANGE), 0);
  }
  std::u16string Entries() {
    std::u16string s;
    for (int i = 0; i < dlg->m_cbGroup.GetCount(); ++i) {
      CString t;
      dlg->m_cbGroup.GetLBText(i, t);
      s += std::u16string(t.GetString()) + u"|";
    }
    return s;
  }
  // The control's own shown flag (the window itself is not shown).
  bool Visible(int id) { return (GetWindowLongW(::GetDlgItem(dlg->m_hWnd, id), GWL_STYLE) & WS_VISIBLE) != 0; }
  CString Field(int id) {
    CString s;
    dlg->GetDlgItemText(id, s);
    return s;
  }
  std::unique_ptr<CDlgGroup> dlg;
};

// What each opener shows.
TEST_F(GroupTest, OpenerDecidesAlertsColoursImportAndDelete) {
  WriteGroups(kFourGroups);
  CDeviceInfo_Search device;
  device.nDeviceType = 9;
  CList<CDeviceInfo_Search*, CDeviceInfo_Search*> hosts;
  hosts.AddTail(&device);
  struct Case {
    const char* name;
    int hostMode;
    BOOL withMode, deleteAllowed;
    bool withHosts;
    bool alerts, colours, import, del;
  } cases[] = {
      {"the export's defaults", 1, TRUE, FALSE, false, false, false, false, false},
      {"device list in host mode 0", 0, FALSE, FALSE, true, true, false, true, false},
      {"device list in host modes 1 to 5", 3, TRUE, FALSE, true, false, false, true, false},
      {"device list in host modes 6 and 7", 0, TRUE, TRUE, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDlgGroup& d = Open(c.hostMode, c.withMode, c.deleteAllowed, c.withHosts ? &hosts : nullptr);
    EXPECT_EQ(Entries(), c.alerts ? u"Staff|Visitors|New Group 1|Schedule Alert|Unknown Alert|"
                                  : u"Staff|Visitors|New Group 1|");
    EXPECT_EQ(Visible(IDC_GROUP_STRIP), c.colours);
    EXPECT_EQ(Visible(IDC_GROUP_SWATCH), c.colours);
    EXPECT_EQ(::GetDlgItem(d.m_hWnd, IDC_GROUP_COLOR_FIRST + 10) != nullptr, c.colours);
    EXPECT_EQ(Visible(IDC_GROUP_IMPORT), c.import);
    EXPECT_EQ(Visible(IDC_GROUP_DELETE), c.del);
    for (int id : {IDC_GROUP_EMAIL, IDC_GROUP_INTERVAL, IDC_GROUP_INTERVAL_LABEL}) EXPECT_FALSE(Visible(id));
    EXPECT_EQ(Field(IDC_GROUP_NAME), CString(u"Staff"));
    CRect add, del;
    ::GetWindowRect(::GetDlgItem(d.m_hWnd, IDC_GROUP_NEW), &add);
    ::GetWindowRect(::GetDlgItem(d.m_hWnd, IDC_GROUP_DELETE), &del);
    EXPECT_EQ(add.left == del.left && add.top == del.top, !c.del) << "new group sits where delete would be";
    d.DestroyWindow();
  }
}

TEST_F(GroupTest, StoringFieldsSetsTheFlagsItShould) {
  WriteGroups(kFourGroups);
  CDlgGroup& d = Open(0, TRUE);
  CFaceGroupConfig* cfg = d.m_pConfig;
  // Only a colour: changed, not notify; the no-colour button stores 0x123456.
  Select(2);
  Click(IDC_GROUP_COLOR_FIRST);
  Select(0);
  EXPECT_EQ(cfg->m_groups[2].crColor, static_cast<COLORREF>(ZL_GROUP_NO_COLOR));
  EXPECT_EQ(cfg->m_groups[2].bChanged, 1);
  EXPECT_EQ(cfg->m_groups[2].bNotify, 0);
  Click(IDC_GROUP_COLOR_FIRST + 3);
  Select(1);
  EXPECT_EQ(cfg->m_groups[0].crColor, CDlgGroup::kColors[3]);
  // A rename: changed and notify, and the combo shows the new name.
  d.SetDlgItemText(IDC_GROUP_NAME, u"Guests");
  Select(0);
  EXPECT_EQ(cfg->m_groups[1].strName, CString(u"Guests"));
  EXPECT_EQ(cfg->m_groups[1].bNotify, 1);
  EXPECT_EQ(Entries().substr(0, 14), u"Staff|Guests|N");
  // An empty name is refused with a box and the selection stays.
  zt::ExpectMessageBox(IDOK);
  d.SetDlgItemText(IDC_GROUP_NAME, u"");
  Select(2);
  ASSERT_EQ(zt::Prompts().size(), 1u);
  EXPECT_EQ(zt::Prompts()[0].text, u"Group Name is Empty!");
  EXPECT_EQ(zt::Prompts()[0].title, u"Orvanel");
  EXPECT_EQ(d.m_cbGroup.GetCurSel(), 0);
  // Alert groups keep their names: the name field is disabled on them.
  d.SetDlgItemText(IDC_GROUP_NAME, u"Staff");
  Select(3);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d.m_hWnd, IDC_GROUP_NAME)));
}

// The interval field is never shown, so an interval out of range in the file cannot
// block the window: it is taken into 0..7200 when the groups are loaded.
TEST_F(GroupTest, HiddenIntervalOutOfRangeDoesNotBlock) {
  WriteGroups("[General]\r\nCurrentGroupNo=3\r\n[Group2]\r\nEnable=1\r\nName=Far\r\nIntervalTime=9000\r\n"
              "[Group1]\r\nIntervalTime=-5\r\n");
  CDlgGroup& d = Open(1, TRUE);
  Select(2);
  EXPECT_EQ(d.m_cbGroup.GetCurSel(), 2);
  Click(IDC_GROUP_NEW);
  EXPECT_EQ(d.m_pConfig->m_groups[2].nInterval, 7200);
  EXPECT_EQ(d.m_pConfig->m_groups[1].nInterval, 0);
  EXPECT_TRUE(zt::Prompts().empty());
}

TEST_F(GroupTest, NewAndDeletedGroups) {
  WriteGroups(kFourGroups);
  CDlgGroup& d = Open(0, TRUE, TRUE);
  // New Group 1 and (disabled) New Group 2 exist: the next is New Group 3, number 4.
  Click(IDC_GROUP_NEW);
  EXPECT_EQ(Field(IDC_GROUP_NAME), CString(u"New Group 3"));
  EXPECT_EQ(d.m_pConfig->m_nGroupCount, 5);
  EXPECT_EQ(d.m_pConfig->m_groups[4].nNo, 4);
  EXPECT_EQ(d.m_pConfig->m_groups[4].bNotify, 1);
  EXPECT_EQ(d.m_cbGroup.GetCurSel(), 3);
  Select(3);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d.m_hWnd, IDC_GROUP_DELETE)));

  // Groups 0 and 1 and the alert groups cannot be deleted.
  for (int entry : {0, 1, 4, 5}) {
    SCOPED_TRACE(entry);
    Select(entry);
    zt::ExpectMessageBox(IDOK);
    Click(IDC_GROUP_DELETE);
    EXPECT_EQ(zt::Prompts().back().text, u"This group cannot be deleted.");
  }
  // Deleting asks; No keeps the group, Yes disables it and selects the entry before.
  Select(2);
  zt::ExpectMessageBox(IDNO);
  Click(IDC_GROUP_DELETE);
  EXPECT_EQ(d.m_pConfig->m_groups[2].bEnable, 1);
  zt::ExpectMessageBox(IDYES);
  Click(IDC_GROUP_DELETE);
  EXPECT_EQ(zt::Prompts().back().text, u"Delete this group?");
  EXPECT_EQ(d.m_pConfig->m_groups[2].bEnable, 0);
  EXPECT_EQ(d.m_cbGroup.GetCurSel(), 1);
  EXPECT_EQ(Field(IDC_GROUP_NAME), CString(u"Visitors"));
  // A deleted group still holds its name.
  Click(IDC_GROUP_NEW);
  EXPECT_EQ(Field(IDC_GROUP_NAME), CString(u"New Group 4"));
}

// Cancel asks only when something changed; No writes nothing, Yes saves like OK.
TEST_F(GroupTest, CancelAsksOnlyAboutPendingChanges) {
  WriteGroups(kFourGroups);
  const std::string before = [] {
    CFaceGroupConfig c;
    c.Load();  // converts the file to UTF-16 once, as the window does
    return zltest::ReadFile(IniPath());
  }();
  struct Case {
    const char* name;
    bool edit;
    int answer;  // 0: no question expected
    INT_PTR result;
    bool written;
  } cases[] = {
      {"only switching groups", false, 0, IDCANCEL, false},
      {"an edit, answered No", true, IDNO, IDCANCEL, false},
      {"an edit, answered Yes", true, IDYES, IDOK, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zltest::WriteFile(IniPath(), before);
    CDlgGroup d(IDD_DLG_GROUP);
    if (c.answer) zt::ExpectMessageBox(c.answer);
    zt::OnModal([&](HWND h) {
      d.m_cbGroup.SetCurSel(2);
      SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDC_GROUP_COMBO, CBN_SELCHANGE), 0);
      if (c.edit) SetDlgItemTextW(h, IDC_GROUP_NAME, u"Renamed");
      SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    const size_t prompts = zt::Prompts().size();
    EXPECT_EQ(d.DoModal(), c.result);
    EXPECT_EQ(zt::Prompts().size(), prompts + (c.answer ? 1 : 0));
    if (c.answer) {
      EXPECT_EQ(zt::Prompts().back().title, u"DB Alert");
      EXPECT_EQ(zt::Prompts().back().style & MB_YESNO, static_cast<UINT>(MB_YESNO));
    }
    EXPECT_EQ(zltest::ReadFile(IniPath()) != before, c.written);
    EXPECT_EQ(static_cast<bool>(d.m_bChanged), c.written);
    EXPECT_EQ(static_cast<bool>(d.m_bNotify), c.written);
  }
}

// Groups from a device: the menu by type, the merge written at once, and the window's
// flags set so that the opener sends them on.
TEST_F(GroupTest, ImportsTheGroupsOfADevice) {
  WriteGroups(kFourGroups);
  zlfake::FakeDevice server(3), panel(7);
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(panel.Start());
  {
    std::lock_guard<std::mutex> l(server.GetStore().mu);
    server.GetStore().groups = {{0, {"Staff", -1, 0}}, {1, {"Guests", 0x00FF00, 30}}, {3, {"Night", -1, 60}}};
  }
  auto entry = [](zlfake::FakeDevice& dev, const char16_t* name, int state) {
    auto e = std::make_unique<CDeviceInfo_Search>();
    e->nDeviceType = dev.Type();
    e->strAddress = "127.0.0.1";
    e->nPort = dev.Port();
    e->strUser = "admin";
    e->strPassword = "admin";
    e->m_strName = name;
    EXPECT_TRUE(e->EnsureConnection());
    e->m_nState = state;
    return e;
  };
  auto host = std::make_unique<CDeviceInfo_Search>();
  host->nDeviceType = 9;
  host->m_strName = u"Host";
  auto p1 = entry(panel, u"Door", 0);
  auto s1 = entry(server, u"Main", 0);
  auto s2 = entry(server, u"Spare", 2);
  CList<CDeviceInfo_Search*, CDeviceInfo_Search*> hosts;
  for (CDeviceInfo_Search* e : {host.get(), p1.get(), s1.get(), s2.get()}) hosts.AddTail(e);

  CDlgGroup& d = Open(0, TRUE, FALSE, &hosts);
  // A panel reports no groups: nothing is merged, nothing written.
  zt::ExpectMenu(2);
  zt::ExpectMessageBox(IDYES);
  const std::string before = zltest::ReadFile(IniPath());
  Click(IDC_GROUP_IMPORT);
  EXPECT_EQ(zltest::ReadFile(IniPath()), before);
  EXPECT_FALSE(d.m_bChanged);
  const zt::Prompt& menu = zt::Prompts()[0];
  ASSERT_EQ(menu.menu.size(), 6u);
  EXPECT_EQ(menu.menu[0].text, u"Import group settings");
  EXPECT_TRUE(menu.menu[0].grayed);
  EXPECT_TRUE(menu.menu[1].separator);
  EXPECT_EQ(menu.menu[2].text, u"Main(127.0.0.1)");
  EXPECT_EQ(menu.menu[2].id, 3u);
  EXPECT_FALSE(menu.menu[2].grayed);
  EXPECT_TRUE(menu.menu[3].grayed) << "a device that is not ready";
  EXPECT_TRUE(menu.menu[4].separator);
  EXPECT_EQ(menu.menu[5].text, u"Door(127.0.0.1)");
  EXPECT_EQ(zt::Prompts()[1].text, u"Do you want to download group settings? (The current settings will be replaced)");

  // No: nothing happens. Yes: the server's groups replace ours.
  zt::ExpectMenu(3);
  zt::ExpectMessageBox(IDNO);
  Click(IDC_GROUP_IMPORT);
  EXPECT_EQ(zltest::ReadFile(IniPath()), before);
  zt::ExpectMenu(3);
  zt::ExpectMessageBox(IDYES);
  Click(IDC_GROUP_IMPORT);
  CFaceGroupConfig cfg;
  cfg.Load();
  EXPECT_EQ(cfg.m_groups[1].strName, CString(u"Guests"));
  EXPECT_EQ(cfg.m_groups[1].crColor, 0x00FF00u);
  EXPECT_EQ(cfg.m_groups[2].bEnable, 0) << "a group the device lacks";
  EXPECT_EQ(cfg.m_groups[3].bEnable, 1);
  EXPECT_EQ(cfg.m_groups[3].strName, CString(u"Night"));
  EXPECT_EQ(Entries(), u"Staff|Guests|Night|Schedule Alert|Unknown Alert|");
  EXPECT_TRUE(d.m_bChanged);
  EXPECT_TRUE(d.m_bNotify);

  // A device that does not answer changes nothing and shows nothing.
  server.Stop();
  const std::string after = zltest::ReadFile(IniPath());
  zt::ExpectMenu(3);
  zt::ExpectMessageBox(IDYES);
  Click(IDC_GROUP_IMPORT);
  EXPECT_EQ(zltest::ReadFile(IniPath()), after);
  // Cancel right after an import asks nothing: the file is written already.
  Click(IDCANCEL);
  EXPECT_FALSE(IsWindowVisible(d.m_hWnd));
}

}  // namespace

extern "C" void ZLFace_OpenGroupSetupDlg();

namespace {

// The export opens the window with its defaults and leaves no language object behind.
TEST_F(GroupTest, ExportRunsTheWindowWithItsDefaults) {
  WriteGroups(kFourGroups);
  bool seen = false;
  zt::OnModal([&](HWND h) {
    seen = true;
    char16_t caption[64] = {};
    GetWindowTextW(h, caption, 64);
    EXPECT_EQ(std::u16string(caption), u"Group Setup");
    EXPECT_EQ(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_LAYOUTRTL, 0);
    EXPECT_EQ(SendDlgItemMessageW(h, IDC_GROUP_COMBO, CB_GETCOUNT, 0, 0), 3) << "no alert groups";
    EXPECT_EQ(GetWindowLongW(GetDlgItem(h, IDC_GROUP_IMPORT), GWL_STYLE) & WS_VISIBLE, 0);
    SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  ZLFace_OpenGroupSetupDlg();
  EXPECT_TRUE(seen);
  EXPECT_EQ(g_pLanguage, nullptr);
  EXPECT_EQ(g_pLangFont, nullptr);
}

}  // namespace
