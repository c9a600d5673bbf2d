#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "DlgConnectInfo.h"
#include "DlgLoading.h"
#include "FakeDevice.h"
#include "HostsTestUtil.h"

using namespace hoststest;

namespace {

// What the device-list window told the video-analytics library.
std::vector<ZLAVP_Face_SettingInfo> g_reports;
int CaptureAvp(void*, ZL_CMD* cmd) {
  if (cmd && cmd->nCmdID == ZLAVP_CMD_FACE_SETTING_INFO) g_reports.push_back(*static_cast<ZLAVP_Face_SettingInfo*>(cmd));
  return 1;
}

// The dialogs that open one after the other get one step each.
class Modals {
 public:
  explicit Modals(std::vector<std::function<void(HWND)>> steps) : steps_(std::move(steps)) { Arm(); }
  size_t shown() const { return next_; }

 private:
  void Arm() {
    if (next_ >= steps_.size()) return;
    zt::OnModal([this](HWND h) {
      auto step = steps_[next_++];
      Arm();
      step(h);
    });
  }
  std::vector<std::function<void(HWND)>> steps_;
  size_t next_ = 0;
};

struct Fields {
  DWORD ip = MAKEIPADDRESS(127, 0, 0, 1);
  const char16_t* id = u"admin";
  const char16_t* password = u"admin";
  std::u16string port = u"80";
  const char16_t* name = u"Gate";
  const char16_t* note = u"";
  int typePos = -1;  // -1: as shown
};

void Fill(HWND h, const Fields& f) {
  ::SendMessageW(::GetDlgItem(h, IDC_CONNECT_IP), IPM_SETADDRESS, 0, static_cast<LPARAM>(f.ip));
  ::SetDlgItemTextW(h, IDC_CONNECT_ID, f.id);
  ::SetDlgItemTextW(h, IDC_CONNECT_PASSWORD, f.password);
  ::SetDlgItemTextW(h, IDC_CONNECT_PORT, f.port.c_str());
  ::SetDlgItemTextW(h, IDC_CONNECT_NAME, f.name);
  ::SetDlgItemTextW(h, IDC_CONNECT_NOTE, f.note);
  if (f.typePos >= 0) ::SendMessageW(::GetDlgItem(h, IDC_CONNECT_TYPE), CB_SETCURSEL, f.typePos, 0);
}

void Press(HWND h, int id) { ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// Fills the window and presses OK.
std::function<void(HWND)> Accept(Fields f) {
  return [f](HWND h) {
    Fill(h, f);
    Press(h, IDOK);
  };
}

std::u16string Port(int port) {
  const std::string s = std::to_string(port);
  return std::u16string(s.begin(), s.end());
}

std::string AccessLog() { return zltest::ReadFile(zltest::CommonAppData() + "/Zelvantor/ZLAccessDB.log"); }

std::u16string ItemText(HWND h, int id) {
  WCHAR buf[300] = {};
  ::GetDlgItemTextW(h, id, buf, 300);
  return buf;
}

class EntriesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    g_reports.clear();
  }
  // Creates the window and lets the first queries settle.
  void Open(CDlgCamSearch& dlg) {
    ASSERT_TRUE(dlg.Create(IDD_DLG_CAMSEARCH, nullptr));
    Settle(dlg);
  }
  static void Settle(CDlgCamSearch& dlg) {
    zt::PumpUntil([&] {
      for (CDeviceInfo_Search* e : Entries(dlg))
        if (e->m_nState == DEVICE_STATE_QUERY || e->IsQueryPending()) return false;
      size_t rows = 0;
      for (int r = 0; r < dlg.m_List.GetItemCount(); ++r) rows += dlg.m_List.GetItemData(r) != 0;
      return rows == Entries(dlg).size();
    });
    zt::PumpFor(20);
  }
  static void CaptureReports(CDlgCamSearch& dlg) {
    dlg.m_hAvpHandle = reinterpret_cast<void*>(1);
    dlg.m_pfnAvpExecute = CaptureAvp;
    dlg.m_pfnAvpUninit = nullptr;
  }
  static void Close(CDlgCamSearch& dlg) {
    dlg.m_hAvpHandle = nullptr;
    dlg.DestroyWindow();
  }
  static std::string Cell(CDlgCamSearch& dlg, int row, int column) {
    return CStringA(dlg.m_List.GetItemText(row, column)).GetString();
  }
  static void Select(CDlgCamSearch& dlg, int row) {
    dlg.m_List.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    zt::PumpFor(10);
  }
  // Right-clicks a point of the list (client coordinates) and returns the menu it showed
  // (false when none was shown), choosing the command given.
  static bool RightClick(CDlgCamSearch& dlg, int x, int y, UINT choose, std::vector<zt::MenuEntry>* menu) {
    const size_t before = zt::Prompts().size();
    zt::ExpectMenu(choose);
    zt::Click(dlg.m_List.m_hWnd, x, y, true);
    zt::PumpFor(50);
    for (size_t i = before; i < zt::Prompts().size(); ++i) {
      if (zt::Prompts()[i].kind != zt::PromptKind::PopupMenu) continue;
      if (menu) *menu = zt::Prompts()[i].menu;
      return true;
    }
    zt::Reset();  // the menu answer stays unused
    return false;
  }
  static bool RightClickRow(CDlgCamSearch& dlg, int row, UINT choose, std::vector<zt::MenuEntry>* menu = nullptr) {
    CRect r;
    dlg.m_List.GetItemRect(row, &r, LVIR_BOUNDS);
    return RightClick(dlg, r.left + 20, r.CenterPoint().y, choose, menu);
  }
};

TEST_F(EntriesTest, ConnectionWindowRefusesIncompleteFields) {
  struct Case {
    const char* what;
    Fields fields;
    const char16_t* message;  // nullptr: accepted
    int focus;
  };
  const char16_t* blank = u"Some fields can not be blank";
  Fields ok;
  ok.ip = MAKEIPADDRESS(10, 0, 0, 0);
  ok.port = u"65535";
  ok.typePos = 1;
  auto with = [&](auto change) {
    Fields f = ok;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"complete", ok, nullptr, 0},
      {"empty note and lowest port", with([](Fields& f) { f.port = u"1"; }), nullptr, 0},
      {"first address field 0", with([](Fields& f) { f.ip = MAKEIPADDRESS(0, 1, 2, 3); }), blank, IDC_CONNECT_IP},
      {"no ID", with([](Fields& f) { f.id = u""; }), blank, IDC_CONNECT_ID},
      {"no password", with([](Fields& f) { f.password = u""; }), blank, IDC_CONNECT_PASSWORD},
      {"port 0", with([](Fields& f) { f.port = u"0"; }), blank, IDC_CONNECT_PORT},
      {"port 65536", with([](Fields& f) { f.port = u"65536"; }), u"The port must be a number from 1 to 65535.",
       IDC_CONNECT_PORT},
      {"port not a number", with([](Fields& f) { f.port = u"http"; }), u"Please enter an integer.", 0},
      {"no host name", with([](Fields& f) { f.name = u""; }), blank, IDC_CONNECT_NAME},
      {"ID before port", with([](Fields& f) { f.id = u""; f.port = u"0"; }), blank, IDC_CONNECT_ID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDlgConnectInfo dlg(IDD_DLG_CONNECTINFO);
    strDeviceConn conn;
    conn.nDeviceType = 3;
    dlg.SetConnectInfo(conn, u"", u"", 3);
    if (c.message) zt::ExpectMessageBox(IDOK);
    int focus = -1;
    Modals modals({[&](HWND h) {
      ::SetActiveWindow(h);
      Fill(h, c.fields);
      Press(h, IDOK);
      if (!c.message) return;
      zt::PumpUntil([&] { return ::GetDlgCtrlID(::GetFocus()) == c.focus; }, 1000);
      focus = ::GetDlgCtrlID(::GetFocus());
      Press(h, IDCANCEL);
    }});
    const INT_PTR result = dlg.DoModal();
    if (!c.message) {
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(dlg.m_Conn.strAddress, CStringA("10.0.0.0"));
      EXPECT_EQ(dlg.m_Conn.strUser, CStringA("admin"));
      EXPECT_EQ(dlg.m_Conn.nDeviceType, 8);
      EXPECT_EQ(dlg.m_strName, CString(u"Gate"));
      continue;
    }
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(zt::Prompts().size(), 1u);
    EXPECT_EQ(zt::Prompts()[0].text, std::u16string(c.message));
    if (c.focus) {
      EXPECT_EQ(focus, c.focus);
      EXPECT_EQ(zt::Prompts()[0].title, u"Orvanel");
    }
    zt::Verify();
  }
}

TEST_F(EntriesTest, HostTypeBoxByHostMode) {
  struct Case {
    int mode, type;
    BOOL editing;
    std::vector<std::u16string> labels;  // empty: hidden
    int selected;
  };
  const Case cases[] = {
      {0, 3, FALSE, {u"ZL-Ardent", u"ZL-Bastion"}, 0},
      {0, 8, TRUE, {u"ZL-Ardent", u"ZL-Bastion"}, 1},
      {5, 10, FALSE, {u"ZL-Ardent", u"ZL-Bastion", u"ZL-Dorado", u"ZL-Fennel"}, 3},
      {7, 1, FALSE, {u"ZL-Ardent", u"ZL-Bastion", u"ZL-Kestrel", u"ZL-Dorado", u"ZL-Fennel"}, 2},
      {7, 42, FALSE, {u"ZL-Ardent", u"ZL-Bastion", u"ZL-Kestrel", u"ZL-Dorado", u"ZL-Fennel"}, 0},
      {4, 4, FALSE, {}, -1},
      {6, 0, FALSE, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CDlgConnectInfo dlg(IDD_DLG_CONNECTINFO);
    strDeviceConn conn;
    conn.nDeviceType = c.type;
    conn.strAddress = "10.20.30.40";
    dlg.SetConnectInfo(conn, u"n", u"", c.mode);
    dlg.m_bEditing = c.editing;
    ASSERT_TRUE(dlg.Create(IDD_DLG_CONNECTINFO, nullptr));
    dlg.ShowWindow(SW_SHOW);
    BYTE ip[4] = {};
    dlg.m_IPCtrl.GetAddress(ip[0], ip[1], ip[2], ip[3]);
    EXPECT_EQ(MAKEIPADDRESS(ip[0], ip[1], ip[2], ip[3]), MAKEIPADDRESS(10, 20, 30, 40));
    EXPECT_EQ(dlg.m_cbType.IsWindowVisible(), !c.labels.empty());
    EXPECT_EQ(dlg.GetDlgItem(IDC_CONNECT_TYPE_LABEL)->IsWindowVisible(), !c.labels.empty());
    std::vector<std::u16string> labels;
    for (int i = 0; i < dlg.m_cbType.GetCount(); ++i) {
      CString s;
      dlg.m_cbType.GetLBText(i, s);
      labels.emplace_back(s.GetString());
    }
    EXPECT_EQ(labels, c.labels);
    if (!c.labels.empty()) {
      EXPECT_EQ(dlg.m_cbType.GetCurSel(), c.selected);
      EXPECT_EQ(dlg.m_cbType.IsWindowEnabled(), !c.editing);
    }
    dlg.DestroyWindow();
  }
  EXPECT_EQ(CDlgConnectInfo::DefaultDeviceType(0), 3);
  EXPECT_EQ(CDlgConnectInfo::DefaultDeviceType(4), 4);
  EXPECT_EQ(CDlgConnectInfo::DefaultDeviceType(7), 0);
}

TEST_F(EntriesTest, AddQueriesTheHostKeepsTheChosenTypeAndSavesIt) {
  zlfake::FakeDevice box(8);
  ASSERT_TRUE(box.Start());
  box.GetStore().Fill(5);
  {
    CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
    dlg.m_nHostMode = 3;
    Open(dlg);
    Fields f;
    f.port = Port(box.Port());
    f.name = u"Dock";
    f.note = u"bay 2";
    f.typePos = 1;  // ZL-Bastion
    Modals first({Accept(f)});
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CAMSEARCH_ADD, BN_CLICKED), 0);
    Settle(dlg);
    ASSERT_EQ(Entries(dlg).size(), 1u);
    CDeviceInfo_Search* e = Entries(dlg)[0];
    EXPECT_EQ(e->nDeviceType, 8);
    EXPECT_EQ(e->nPort, box.Port());
    EXPECT_EQ(e->m_strNote, CString(u"bay 2"));
    EXPECT_EQ(e->m_nServerNo, -1);  // numbers only in host mode 0
    EXPECT_EQ(e->m_nState, DEVICE_STATE_READY);
    EXPECT_EQ(Cell(dlg, 0, dlg.m_nColName), "Dock");
    EXPECT_EQ(Cell(dlg, 0, dlg.m_nColFaces), "5");

    // The same address again: the window opens again with what was typed, the chosen
    // type included, and nothing is added.
    zt::ExpectMessageBox(IDOK);
    int reopenedType = -1;
    BOOL typeEnabled = FALSE;
    std::u16string reopenedName;
    Fields again = f;
    again.name = u"Second";
    again.typePos = 3;  // ZL-Fennel
    Modals second({Accept(again), [&](HWND h) {
                     reopenedType = static_cast<int>(::SendDlgItemMessageW(h, IDC_CONNECT_TYPE, CB_GETCURSEL, 0, 0));
                     typeEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_CONNECT_TYPE));
                     reopenedName = ItemText(h, IDC_CONNECT_NAME);
                     Press(h, IDCANCEL);
                   }});
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CAMSEARCH_ADD, BN_CLICKED), 0);
    EXPECT_EQ(second.shown(), 2u);
    ASSERT_EQ(zt::Prompts().size(), 1u);
    EXPECT_EQ(zt::Prompts()[0].text, u"The IP device already exists in the IP device list.");
    EXPECT_EQ(zt::Prompts()[0].owner, dlg.m_hWnd);
    EXPECT_EQ(reopenedType, 3);
    EXPECT_TRUE(typeEnabled);
    EXPECT_EQ(reopenedName, u"Second");
    zt::PumpFor(20);
    EXPECT_EQ(Entries(dlg).size(), 1u);
    EXPECT_EQ(dlg.m_List.GetItemCount(), 1);
    dlg.DestroyWindow();  // saves the host list file
  }
  CDlgCamSearch reread(IDD_DLG_CAMSEARCH);
  ASSERT_TRUE(reread.LoadHostFile(3));
  ASSERT_EQ(Entries(reread).size(), 1u);
  CDeviceInfo_Search* e = Entries(reread)[0];
  EXPECT_EQ(e->m_strName, CString(u"Dock"));
  EXPECT_EQ(e->nDeviceType, 8);
  EXPECT_EQ(e->nPort, box.Port());
  EXPECT_EQ(e->strPassword, CStringA("admin"));
}

TEST_F(EntriesTest, AddWithoutTypeBoxTakesTheModesType) {
  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  dlg.m_nHostMode = 4;
  Open(dlg);
  Fields f;
  f.port = u"1";  // nothing listens there
  Modals modals({Accept(f)});
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CAMSEARCH_ADD, BN_CLICKED), 0);
  Settle(dlg);
  ASSERT_EQ(Entries(dlg).size(), 1u);
  EXPECT_EQ(Entries(dlg)[0]->nDeviceType, 4);
  EXPECT_EQ(Cell(dlg, 0, dlg.m_nColFaces), "Connection Failed");
  dlg.DestroyWindow();
}

TEST_F(EntriesTest, AddInVmsModeNumbersTheServerAndLogsIt) {
  InstallSibling("ZLAccessDB");
  zlfake::FakeDevice server(3);
  ASSERT_TRUE(server.Start());
  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  // Entries without a user are never queried.
  AddEntry(dlg, 3, u"a", 1, "10.0.0.5", "")->m_nServerNo = 0;
  AddEntry(dlg, 3, u"b", 1, "10.0.0.6", "")->m_nServerNo = 0;
  Open(dlg);
  CaptureReports(dlg);
  Fields f;
  f.port = Port(server.Port());
  Modals modals({Accept(f)});
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CAMSEARCH_ADD, BN_CLICKED), 0);
  Settle(dlg);
  ASSERT_EQ(Entries(dlg).size(), 3u);
  EXPECT_EQ(Entries(dlg)[1]->m_nServerNo, 1);  // the doubled 0 moved
  EXPECT_EQ(Entries(dlg)[2]->m_nServerNo, 2);
  EXPECT_EQ(Entries(dlg)[2]->nDeviceType, 3);
  EXPECT_EQ(Entries(dlg)[2]->m_nState, DEVICE_STATE_READY);
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].nOperation, 0);
  EXPECT_EQ(g_reports[0].nServerNo, 1);
  EXPECT_STREQ(g_reports[0].szNewAddress, "10.0.0.6");
  Close(dlg);
  EXPECT_NE(AccessLog().find("Orvanel-Add Host : Gate(127.0.0.1)"), std::string::npos);
}

TEST_F(EntriesTest, AllocateServerNumber) {
  struct Case {
    const char* what;
    int mode;
    std::vector<std::pair<int, int>> entries;  // type, server number
    int result;
    std::vector<int> after;
  };
  const Case cases[] = {
      {"empty list", 0, {}, 0, {}},
      {"other host mode", 3, {{3, 1}}, -1, {1}},
      {"doubled number moves to the lowest free one", 0, {{3, 1}, {3, 1}, {3, 2}, {3, -1}}, 3, {1, 0, 2, -1}},
      {"0 is in use", 0, {{3, 0}, {8, -1}}, 1, {0, -1}},
      {"no numbers yet", 0, {{3, -1}, {5, -1}}, 0, {-1, -1}},
      {"doubled 0", 0, {{3, 0}, {8, 0}, {5, 0}}, 3, {0, 1, 2}},
      {"numbers past the count", 0, {{3, 5}, {3, 5}}, 1, {5, 0}},
      {"only FR servers count", 0, {{1, 0}, {9, 1}, {7, 0}, {3, 1}}, 0, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_reports.clear();
    CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
    dlg.m_nHostMode = c.mode;
    CaptureReports(dlg);
    for (auto [type, number] : c.entries) AddEntry(dlg, type, u"x")->m_nServerNo = number;
    EXPECT_EQ(dlg.AllocateServerNumber(), c.result);
    std::vector<int> after;
    for (CDeviceInfo_Search* e : Entries(dlg)) after.push_back(e->m_nServerNo);
    EXPECT_EQ(after, c.after);
    // Each move is reported with the server's new number.
    size_t moved = 0;
    for (size_t i = 0; i < c.entries.size(); ++i) moved += c.entries[i].second != c.after[i];
    ASSERT_EQ(g_reports.size(), moved);
    for (const ZLAVP_Face_SettingInfo& r : g_reports) EXPECT_EQ(r.nOperation, 0);
    dlg.m_hAvpHandle = nullptr;
  }
}

TEST_F(EntriesTest, RowMenuByStateTypeAndHostMode) {
  zlfake::FakeDevice server(3), panel(7);
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(panel.Start());
  struct Item {
    UINT id;
    bool grayed;
  };
  struct Case {
    const char* what;
    int mode;
    std::vector<std::pair<int, int>> entries;  // type, port (0: the fake of that type)
    int row;
    int state;                                 // -1: as queried
    std::vector<Item> items;                   // 0: separator
  };
  const std::vector<Item> all = {{12, false}, {11, false}, {13, false}, {0, false}, {14, false}, {15, false}};
  const Case cases[] = {
      {"mode 3, the ready server", 3, {{3, 0}, {3, 1}}, 0, -1, all},
      {"mode 3, the server that failed", 3, {{3, 0}, {3, 1}}, 1, -1,
       {{12, true}, {11, false}, {13, false}, {0, false}, {14, true}, {15, true}}},
      {"mode 3, a query running", 3, {{3, 0}}, 0, DEVICE_STATE_QUERY,
       {{12, true}, {11, true}, {13, true}, {0, false}, {14, true}, {15, true}}},
      {"mode 7, a ready panel", 7, {{7, 0}}, 0, -1, all},
      {"mode 6: no setup", 6, {{3, 0}}, 1, -1, {{12, false}, {13, false}, {0, false}, {14, false}, {15, false}}},
      {"mode 0, an FR server", 0, {{3, 0}, {1, 1}}, 0, -1, all},
      {"mode 0, a camera: no setup", 0, {{3, 0}, {1, 1}}, 1, -1,
       {{12, true}, {13, false}, {0, false}, {14, true}, {15, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
    dlg.m_nHostMode = c.mode;
    for (auto [type, port] : c.entries)
      AddEntry(dlg, type, u"x", port ? port : (type == 7 ? panel.Port() : server.Port()));
    Open(dlg);
    if (c.state >= 0) {
      auto* e = reinterpret_cast<CDeviceInfo_Search*>(dlg.m_List.GetItemData(c.row));
      e->m_nState = c.state;
    }
    std::vector<zt::MenuEntry> menu;
    ASSERT_TRUE(RightClickRow(dlg, c.row, 0, &menu));
    ASSERT_EQ(menu.size(), c.items.size());
    for (size_t i = 0; i < menu.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(menu[i].separator, c.items[i].id == 0);
      EXPECT_EQ(menu[i].id, c.items[i].id);
      EXPECT_EQ(menu[i].grayed, c.items[i].grayed);
    }
    if (c.state >= 0) {
      auto* e = reinterpret_cast<CDeviceInfo_Search*>(dlg.m_List.GetItemData(c.row));
      e->m_nState = DEVICE_STATE_FAILED;
    }
    dlg.DestroyWindow();
  }

  // Texts, and a click below the last row.
  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  dlg.m_nHostMode = 3;
  AddEntry(dlg, 3, u"x", server.Port());
  Open(dlg);
  std::vector<zt::MenuEntry> menu;
  ASSERT_TRUE(RightClickRow(dlg, 0, 0, &menu));
  std::vector<std::u16string> texts;
  for (const zt::MenuEntry& m : menu) texts.push_back(m.text);
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"Face Enrollment", u"Setup", u"Reconnect", u"",
                                                u"Batch import with Face Images",
                                                u"Batch import Face Images + User Data"}));
  CRect r;
  dlg.m_List.GetItemRect(0, &r, LVIR_BOUNDS);
  EXPECT_FALSE(RightClick(dlg, r.left + 20, r.bottom + 40, 0, nullptr));
  dlg.DestroyWindow();
}

TEST_F(EntriesTest, ReconnectQueriesTheEntryAgain) {
  zlfake::FakeDevice server(3);
  ASSERT_TRUE(server.Start());
  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  dlg.m_nHostMode = 3;
  AddEntry(dlg, 3, u"x", server.Port());
  Open(dlg);
  EXPECT_EQ(Cell(dlg, 0, dlg.m_nColFaces), "0");
  server.GetStore().Fill(7);
  ASSERT_TRUE(RightClickRow(dlg, 0, 13));
  Settle(dlg);
  EXPECT_EQ(Cell(dlg, 0, dlg.m_nColFaces), "7");
  dlg.DestroyWindow();
}

TEST_F(EntriesTest, BatchCommandsStartTheToolInTheirOwnMode) {
  zlfake::FakeDevice server(3);
  ASSERT_TRUE(server.Start());
  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  dlg.m_nHostMode = 3;
  AddEntry(dlg, 3, u"x", server.Port());
  Open(dlg);
  // The tool's pickers are cancelled; the menu takes the scripted command.
  zt::SetResponder([](const zt::Prompt& p, zt::Answer& a) {
    if (p.kind == zt::PromptKind::PopupMenu) return false;
    a.result = IDCANCEL;
    return true;
  });
  struct Case {
    UINT command;
    zt::PromptKind picker;  // images come from a folder, a text list from a file
  };
  for (Case c : {Case{14, zt::PromptKind::Folder}, Case{15, zt::PromptKind::FileOpen}}) {
    SCOPED_TRACE(c.command);
    const size_t before = zt::Prompts().size();
    ASSERT_TRUE(RightClickRow(dlg, 0, c.command));
    ASSERT_TRUE(zt::PumpUntil([&] {
      for (size_t i = before; i < zt::Prompts().size(); ++i)
        if (zt::Prompts()[i].kind == c.picker) return true;
      return false;
    }));
    ASSERT_TRUE(zt::PumpUntil([&] { return !dlg.m_pToolWnd && dlg.IsWindowEnabled(); }));
  }
  zt::SetResponder(nullptr);
  dlg.DestroyWindow();
}

TEST_F(EntriesTest, EditChangesCellsAndReconnectsOnlyWhenTheConnectionChanged) {
  zlfake::FakeDevice server(3);
  ASSERT_TRUE(server.Start());
  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  CDeviceInfo_Search* e = AddEntry(dlg, 3, u"Lobby", server.Port());
  e->m_nServerNo = 4;
  Open(dlg);
  CaptureReports(dlg);
  ASSERT_EQ(e->m_nState, DEVICE_STATE_READY);
  const CFaceCmdParser* connection = e->m_pConnection;
  const size_t requests = server.RequestCount();

  // Only the note: its cell changes, nothing else happens.
  bool typeEnabled = true;
  Modals noteOnly({[&](HWND h) {
    typeEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_CONNECT_TYPE));
    ::SetDlgItemTextW(h, IDC_CONNECT_NOTE, u"front desk");
    Press(h, IDOK);
  }});
  ASSERT_TRUE(RightClickRow(dlg, 0, 11));
  EXPECT_EQ(noteOnly.shown(), 1u);
  EXPECT_FALSE(typeEnabled);
  EXPECT_EQ(Cell(dlg, 0, dlg.m_nColNote), "front desk");
  EXPECT_EQ(e->m_strNote, CString(u"front desk"));
  zt::PumpFor(50);
  EXPECT_EQ(e->m_pConnection, connection);
  EXPECT_EQ(server.RequestCount(), requests);
  EXPECT_TRUE(g_reports.empty());

  // A new password: the video-analytics library hears the old and new data, and the
  // entry is queried with the new password.
  server.SetCredentials("admin", "s3cret");
  Modals password({[&](HWND h) {
    ::SetDlgItemTextW(h, IDC_CONNECT_PASSWORD, u"s3cret");
    ::SetDlgItemTextW(h, IDC_CONNECT_NAME, u"Main lobby");
    Press(h, IDOK);
  }});
  ASSERT_TRUE(RightClickRow(dlg, 0, 11));
  Settle(dlg);
  EXPECT_EQ(Cell(dlg, 0, dlg.m_nColName), "Main lobby");
  EXPECT_EQ(e->strPassword, CStringA("s3cret"));
  EXPECT_EQ(e->m_nState, DEVICE_STATE_READY);
  EXPECT_GT(server.RequestCount(), requests);
  ASSERT_EQ(g_reports.size(), 1u);
  const ZLAVP_Face_SettingInfo& r = g_reports[0];
  EXPECT_EQ(r.nOperation, 0);
  EXPECT_EQ(r.nServerNo, 4);
  EXPECT_STREQ(r.szAddress, "127.0.0.1");
  EXPECT_STREQ(r.szPort, std::to_string(server.Port()).c_str());
  EXPECT_STREQ(r.szPassword, "admin");
  EXPECT_STREQ(r.szNewPassword, "s3cret");
  EXPECT_STREQ(r.szNewUser, "admin");
  Close(dlg);
}

TEST_F(EntriesTest, EditOfAnEntryWhoseQueryRunsIsRefused) {
  zlfake::FakeDevice server(3);
  ASSERT_TRUE(server.Start());
  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  dlg.m_nHostMode = 3;
  CDeviceInfo_Search* e = AddEntry(dlg, 3, u"Lobby", server.Port());
  Open(dlg);
  zlfake::Fault stall;
  stall.stall = true;
  server.SetFault(stall);
  ASSERT_TRUE(dlg.QueueEntry(e));
  ASSERT_TRUE(zt::PumpUntil([&] { return e->m_nState == DEVICE_STATE_QUERY; }));
  const CFaceCmdParser* connection = e->m_pConnection;

  zt::ExpectMessageBox(IDOK);
  Modals modals({[&](HWND h) {
    ::SetDlgItemTextW(h, IDC_CONNECT_PORT, u"8080");
    ::SetDlgItemTextW(h, IDC_CONNECT_NAME, u"Renamed");
    Press(h, IDOK);
  }});
  dlg.EditEntry(e);
  ASSERT_EQ(zt::Prompts().size(), 1u);
  EXPECT_EQ(zt::Prompts()[0].text, u"The host is being queried. Please try again when the query has ended.");
  EXPECT_EQ(e->nPort, server.Port());
  EXPECT_EQ(e->m_strName, CString(u"Lobby"));
  EXPECT_EQ(e->m_pConnection, connection);
  server.Stop();  // the stalled query ends
  Settle(dlg);
  dlg.DestroyWindow();
}

TEST_F(EntriesTest, RemoveAsksThenReportsAndLogs) {
  InstallSibling("ZLAccessDB");
  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  AddEntry(dlg, 3, u"srv", 1, "10.0.0.5", "")->m_nServerNo = 2;
  AddEntry(dlg, 8, u"box", 1, "10.0.0.6", "");
  Open(dlg);
  CaptureReports(dlg);
  Select(dlg, 0);
  ASSERT_TRUE(dlg.m_btnRemove.IsWindowEnabled());

  zt::ExpectMessageBox(IDNO);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CAMSEARCH_REMOVE, BN_CLICKED), 0);
  ASSERT_EQ(zt::Prompts().size(), 1u);
  EXPECT_EQ(zt::Prompts()[0].text, u"Do you want to remove srv?");
  EXPECT_EQ(zt::Prompts()[0].style & MB_YESNO, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(Entries(dlg).size(), 2u);

  zt::ExpectMessageBox(IDYES);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CAMSEARCH_REMOVE, BN_CLICKED), 0);
  ASSERT_EQ(Entries(dlg).size(), 1u);
  EXPECT_EQ(Entries(dlg)[0]->m_strName, CString(u"box"));
  EXPECT_EQ(dlg.m_List.GetItemCount(), 1);
  EXPECT_EQ(Cell(dlg, 0, dlg.m_nColName), "box");
  EXPECT_EQ(dlg.m_btnRemove.IsWindowEnabled(), dlg.m_List.GetSelectedCount() == 1);
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].nOperation, 1);
  EXPECT_EQ(g_reports[0].nServerNo, 2);
  EXPECT_STREQ(g_reports[0].szAddress, "10.0.0.5");
  EXPECT_STREQ(g_reports[0].szPort, "1");
  EXPECT_STREQ(g_reports[0].szNewAddress, "");
  Close(dlg);
  EXPECT_NE(AccessLog().find("Orvanel-Remove Selected Host : srv(10.0.0.5)"), std::string::npos);
}

TEST_F(EntriesTest, RemoveAndSyncFollowTheSelection) {
  struct Case {
    int mode;
    int row;
    bool remove, sync;
  };
  // Rows in type order: 9, 3, 3, 8.
  const Case cases[] = {{0, 0, false, false}, {0, 1, true, true}, {0, 3, true, false}, {3, 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << "/" << c.row);
    CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
    dlg.m_nHostMode = c.mode;
    for (int type : {3, 8, 3, 9}) AddEntry(dlg, type, u"x", 1, "10.0.0.5", "");
    Open(dlg);
    EXPECT_FALSE(dlg.m_btnRemove.IsWindowEnabled());
    Select(dlg, c.row);
    EXPECT_EQ(dlg.m_btnRemove.IsWindowEnabled(), c.remove);
    EXPECT_EQ(dlg.m_btnSync.IsWindowEnabled(), c.sync);
    dlg.DestroyWindow();
  }
  // The keyboard moves the selection too.
  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  for (int type : {3, 3, 8}) AddEntry(dlg, type, u"x", 1, "10.0.0.5", "");
  Open(dlg);
  Select(dlg, 1);
  EXPECT_TRUE(dlg.m_btnSync.IsWindowEnabled());
  zt::Key(dlg.m_List.m_hWnd, VK_DOWN);
  zt::PumpFor(20);
  EXPECT_TRUE(dlg.m_List.GetItemState(2, LVIS_SELECTED));
  EXPECT_FALSE(dlg.m_btnSync.IsWindowEnabled());
  EXPECT_TRUE(dlg.m_btnRemove.IsWindowEnabled());
  // A second entry of the selected row's type joins the list.
  AddEntry(dlg, 8, u"y", 1, "10.0.0.6", "");
  dlg.SendMessage(WM_DEVICE_LIST_UPDATE, LIST_UPDATE_PLACE, 0);
  EXPECT_TRUE(dlg.m_btnSync.IsWindowEnabled());
  dlg.DestroyWindow();
}

TEST_F(EntriesTest, LoadingTimerNamesTheDownloadAfterFiveSeconds) {
  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  dlg.m_nHostMode = 3;
  Open(dlg);
  dlg.StartLoading(u"Export Data");
  ASSERT_TRUE(dlg.m_pLoading && dlg.m_nLoadingTimer);
  struct Case {
    DWORD agoMs;  // 0: no preparation tick
    const char16_t* text;
  };
  for (Case c : {Case{0, u"Export Data"}, Case{1000, u"Export Data"}, Case{6000, u"Export Data - Download"}}) {
    SCOPED_TRACE(c.agoMs);
    dlg.m_pLoading->SetMessage(u"Export Data");
    dlg.m_dwPrepareTick = c.agoMs ? ::GetTickCount() - c.agoMs : 0;
    dlg.SendMessage(WM_TIMER, dlg.m_nLoadingTimer, 0);
    EXPECT_EQ(dlg.m_pLoading->m_strMessage, CString(c.text));
  }
  dlg.DestroyWindow();
}

}  // namespace
