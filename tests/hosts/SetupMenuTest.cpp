// The Setup button's menu: what it offers per host mode and list, what each choice
// passes on, the login change, the version box and the access-log lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DatabaseJob.h"
#include "DlgCamSearchSetup.h"
#include "DlgFirstLogin.h"
#include "DlgLogin.h"
#include "HostFileSecrets.h"
#include "HostsTestUtil.h"
#include "Utf8Text.h"
#include "ZLEnrollUI.h"

using namespace hoststest;

namespace {

// Makes the Setup button's handler callable from the tests, which run it without creating the
// window.
class SetupWindow : public CDlgCamSearch {
 public:
  SetupWindow() : CDlgCamSearch(IDD_DLG_CAMSEARCH) {}
  using CDlgCamSearch::OnBnClickedSetup;
};

// What the access-log and video-analytics calls were given.
std::vector<std::u16string> g_accessLog;
// Takes every command for an add-data one, as the access log is the single place it is attached
// to. The text is copied, so it outlives the command.
int RecordAccessLog(void*, ZL_CMD* pCmd) {
  g_accessLog.push_back(static_cast<ZLADB_CMD_ADD_DATA*>(pCmd)->szText);
  return 1;
}
// What is kept of one video-analytics call. For commands other than the face settings dialog both
// vectors stay empty.
struct SentSettings {
  DWORD id = 0;
  std::vector<ZLAVP_Face_ServerRow> rows;
  std::vector<INT32> cameras;
};
std::vector<SentSettings> g_sent;
// The id is checked before the cast, because the arrays belong to that one command's struct. Rows
// and cameras are copied out, since the pointers are the caller's and need not be valid after the
// return.
int RecordAvp(void*, ZL_CMD* pCmd) {
  SentSettings s;
  s.id = pCmd->nCmdID;
  if (s.id == ZLAVP_CMD_FACE_SETTING_DLG) {
    auto* r = static_cast<ZLAVP_Face_SettingDlg*>(pCmd);
    s.rows.assign(r->pServers, r->pServers + r->nServerCount);
    s.cameras.assign(r->pCameras, r->pCameras + r->nCameraCount);
  }
  g_sent.push_back(s);
  return 1;
}

// The two recorder lists are globals and outlive a test, so SetUp empties them; dlg is new for
// each test and needs no reset.
class SetupMenuTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    g_accessLog.clear();
    g_sent.clear();
  }
  // Entries "<name>" of a type at 127.0.0.1, ready when asked.
  CDeviceInfo_Search* Add(int type, const char16_t* name, bool ready = true) {
    CDeviceInfo_Search* e = AddEntry(dlg, type, name);
    // The state is written by hand and no device is contacted. The menu grays an entry by this
    // state, so FAILED is enough to test the grayed items.
    e->m_nState = ready ? DEVICE_STATE_READY : DEVICE_STATE_FAILED;
    return e;
  }
  // The menu with nothing chosen.
  std::string Menu() {
    zt::ExpectMenu(0);
    dlg.OnBnClickedSetup();
    return LastMenu();
  }
  // The path gives the item texts from the top level down, one per submenu. The choice lives just
  // for this call, so it cannot answer a menu opened later.
  void Choose(std::vector<std::u16string> path) {
    MenuChoice choice(std::move(path));
    dlg.OnBnClickedSetup();
  }
  void LogThroughRecorder() {
    dlg.m_pfnAccessDbExecute = RecordAccessLog;
    dlg.m_hAccessDbHandle = &dlg;
  }
  SetupWindow dlg;
};

TEST_F(SetupMenuTest, MenuPerHostModeAndList) {
  struct Case {
    const char* what;
    int mode;
    std::vector<std::tuple<int, const char16_t*, bool>> entries;
    const char* menu;
  };
  // In the expected texts two spaces stand for one submenu level and ">" marks an item that opens
  // one. "All Connected Server(s)" needs two servers of a type, ready or not: A and B get it
  // though B has failed, a single A does not. A ready panel offers three export options, a ready
  // AI server two, and a grayed entry has no submenu.
  const Case cases[] = {
      {"empty list", 3, {},
       "Change ID and Password\n---\nExport Backup Data From [grayed]\nImport Backup Data To [grayed]\n"},
      {"empty list, mode 1", 1, {},
       "Network Setting\nChange ID and Password\n---\nExport Backup Data From [grayed]\n"
       "Import Backup Data To [grayed]\n---\nVersion\n"},
      {"mode 3, two servers, one ready", 3, {{3, u"A", true}, {3, u"B", false}},
       "Change ID and Password\n---\n"
       "Export Backup Data From...>\n  A(127.0.0.1)\n  B(127.0.0.1) [grayed]\n"
       "Import Backup Data To...>\n  All Connected Server(s)\n  ---\n  A(127.0.0.1)\n  B(127.0.0.1) [grayed]\n"},
      {"mode 3, one server", 3, {{3, u"A", true}},
       "Change ID and Password\n---\nExport Backup Data From...>\n  A(127.0.0.1)\n"
       "Import Backup Data To...>\n  A(127.0.0.1)\n"},
      {"mode 7, a ready panel and a camera", 7, {{7, u"Door", true}, {1, u"Cam", false}},
       "Network Setting\nChange ID and Password\nAccess Time\nWeekly Schedule\n---\n"
       "Export Backup Data From Kestrel>\n  Cam(127.0.0.1) [grayed]\n"
       "Export Backup Data From ZL-Dorado>\n  Door(127.0.0.1)>\n"
       "    Face Data Only\n    Device Setting Only\n    Face Data + Device Setting\n---\n"
       "Import Backup Data To Kestrel>\n  Cam(127.0.0.1) [grayed]\n"
       "Import Backup Data To ZL-Dorado>\n  Door(127.0.0.1)\n---\nVersion\n"},
      {"mode 6, host application and two AI servers", 6, {{8, u"AI1", true}, {9, u"Galleon", true}, {8, u"AI2", false}},
       "---\nExport Backup Data From ZL-Galleon>\n  Galleon(127.0.0.1)\n"
       "Export Backup Data From AI Server>\n  AI1(127.0.0.1)>\n    Face Data Only\n    Face Data + Device Setting\n"
       "  AI2(127.0.0.1) [grayed]\n---\n"
       "Import Backup Data To ZL-Galleon>\n  Galleon(127.0.0.1)\n"
       "Import Backup Data To AI Server>\n  All Connected Server(s)\n  ---\n  AI1(127.0.0.1)\n  AI2(127.0.0.1) [grayed]\n"},
      {"mode 0, one camera of two kinds", 0, {{4, u"Egret", true}, {1, u"Cam", true}},
       "Network Setting\nAccess Time\nWeekly Schedule\nAlarm Event\nDB Setting\n---\n"
       "Export Backup Data From ZL Egret>\n  Egret(127.0.0.1)\nExport Backup Data From Kestrel>\n  Cam(127.0.0.1)\n---\n"
       "Import Backup Data To ZL Egret>\n  Egret(127.0.0.1)\nImport Backup Data To Kestrel>\n  Cam(127.0.0.1)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The menu follows from the list and the host mode, so both are set anew; entries left from
    // the previous case would show up as extra items.
    dlg.ClearHostList();
    dlg.m_nHostMode = c.mode;
    for (auto& [type, name, ready] : c.entries) Add(type, name, ready);
    EXPECT_EQ(Menu(), c.menu);
    zt::Verify();
  }
}

// Every case ends in a cancelled file prompt, so the handler fills in its transfer fields but no
// transfer starts, and the fields can be compared.
TEST_F(SetupMenuTest, EachChoicePassesItsEntryAndOption) {
  struct Case {
    const char* what;
    int mode;
    std::vector<int> types;  // entries "E0".. of these types, all ready
    std::vector<std::u16string> path;
    bool isExport;
    int entry;               // -1: all of a type
    // For an export this is the expected option: 0 for faces only, 10001 for settings only, 10000
    // for both. For an import to all it is the entry type; for an import to one entry it is not
    // checked.
    int optionOrType;
  };
  const std::u16string e1 = u"E1(127.0.0.1)", e2 = u"E2(127.0.0.1)";
  const Case cases[] = {
      {"panel settings only", 7, {3, 7}, {u"Export Backup Data From ZL-Dorado", e1, u"Device Setting Only"}, true, 1,
       10001},
      {"panel faces and settings", 7, {3, 7}, {u"Export Backup Data From ZL-Dorado", e1, u"Face Data + Device Setting"},
       true, 1, 10000},
      {"server faces only", 7, {3, 7}, {u"Export Backup Data From FR Server", u"E0(127.0.0.1)", u"Face Data Only"},
       true, 0, 0},
      {"mode 3 export", 3, {3, 3, 3}, {u"Export Backup Data From...", e2}, true, 2, 0},
      {"mode 3 import one", 3, {3, 3, 3}, {u"Import Backup Data To...", e1}, false, 1, 0},
      {"mode 3 import all", 3, {3, 3}, {u"Import Backup Data To...", u"All Connected Server(s)"}, false, -1, 3},
      {"AI servers import all", 7, {8, 3, 8}, {u"Import Backup Data To AI Server", u"All Connected Server(s)"}, false,
       -1, 8},
      {"host applications import all", 6, {9, 9}, {u"Import Backup Data To ZL-Galleon", u"All Connected Server(s)"},
       false, -1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dlg.ClearHostList();
    dlg.m_nHostMode = c.mode;
    std::vector<CDeviceInfo_Search*> entries;
    for (size_t i = 0; i < c.types.size(); ++i)
      entries.push_back(Add(c.types[i], (u"E" + std::u16string(1, static_cast<char16_t>(u'0' + i))).c_str()));
    // Cleared to values that do not pass for a result: -1 is no expected option, flag or type, so
    // a handler that leaves a field alone is noticed. The old pointer goes as well, since its
    // entry left the list with ClearHostList.
    dlg.m_pTransferEntry = nullptr;
    dlg.m_nExportOption = -1;
    dlg.m_bImportToAll = -1;
    dlg.m_nImportType = -1;
    // An export must ask for a file to save and an import for one to open; a prompt of the wrong
    // kind does not match. The empty answer cancels it.
    zt::ExpectFile(c.isExport ? zt::PromptKind::FileSave : zt::PromptKind::FileOpen, {});  // then cancelled
    Choose(c.path);
    if (c.isExport) {
      EXPECT_EQ(dlg.m_pTransferEntry, entries[static_cast<size_t>(c.entry)]);
      EXPECT_EQ(dlg.m_nExportOption, c.optionOrType);
    } else if (c.entry >= 0) {
      EXPECT_EQ(dlg.m_pTransferEntry, entries[static_cast<size_t>(c.entry)]);
      EXPECT_EQ(dlg.m_bImportToAll, FALSE);
    } else {
      // With all servers chosen there is no single entry. The flag and the type alone tell the
      // import where to go.
      EXPECT_EQ(dlg.m_pTransferEntry, nullptr);
      EXPECT_EQ(dlg.m_bImportToAll, TRUE);
      EXPECT_EQ(dlg.m_nImportType, c.optionOrType);
    }
    EXPECT_EQ(dlg.m_nTransferResult, DBJOB_NO_FILE);
    zt::Verify();
  }
}

TEST_F(SetupMenuTest, LongListsRunTheChosenCommandAndGrayedItemsNone) {
  // 501 servers: a fixed id per position would make entry 500's export and entry 0's
  // export with settings the same item.
  dlg.m_nHostMode = 7;
  std::vector<CDeviceInfo_Search*> entries;
  // The bound is inclusive, which gives indexes 0 to 500 and makes entries[500] the last one.
  for (int i = 0; i <= 500; ++i) {
    CString name;
    name.Format(u"S%d", i);
    entries.push_back(Add(3, name.GetString()));
  }
  // Renamed after it was added, so the path below finds it only if the menu is built from the
  // current name.
  entries.back()->m_strName = u"Last";
  zt::ExpectFile(zt::PromptKind::FileSave, {});
  Choose({u"Export Backup Data From FR Server", u"Last(127.0.0.1)", u"Face Data Only"});
  EXPECT_EQ(dlg.m_pTransferEntry, entries[500]);
  EXPECT_EQ(dlg.m_nExportOption, 0);
  zt::Verify();

  // A grayed item (or no choice) does nothing: no file prompt.
  entries[7]->m_nState = DEVICE_STATE_QUERY;
  // The export above left entry 500 here. Starting from null shows that neither of the next two
  // choices picks an entry. No file prompt is expected for them either.
  dlg.m_pTransferEntry = nullptr;
  Choose({u"Import Backup Data To FR Server", u"S7(127.0.0.1)"});
  Choose({u"nothing"});
  EXPECT_EQ(dlg.m_pTransferEntry, nullptr);
}

TEST_F(SetupMenuTest, VersionBox) {
  struct Case {
    const char* file;  // null: no file
    const char16_t* text;
  } cases[] = {
      {"[Info]\nVersion=2.4.1\n", u"Version : 2.4.1"},
      {"[Info]\nOther=1\n", u"Version : "},
      {nullptr, u"Version : "},
  };
  // The Version item is not in every menu; host mode 1 has it even with an empty list.
  dlg.m_nHostMode = 1;
  const std::string path = zltest::ModuleDir() + "/OrvanelVersionInfo.ini";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "no file");
    // Removed at the start of each pass, so the null case really runs without a file, and none is
    // left behind when the loop ends. A missing key and a missing file give the same box: the
    // label with nothing after it.
    std::remove(path.c_str());
    if (c.file) zltest::WriteFile(path, c.file);
    zt::ExpectMessageBox(IDOK);
    Choose({u"Version"});
    // Stops here if no box was shown, since back() on an empty list is undefined.
    ASSERT_FALSE(zt::Prompts().empty());
    EXPECT_EQ(zt::Prompts().back().text, c.text);
    EXPECT_EQ(zt::Prompts().back().title, u"Orvanel");
    zt::Verify();
  }
}

// The change takes two dialogs: the first confirms the old login, the second takes the new one.
// Failing or cancelling either must leave the stored login and its hint as they were.
TEST_F(SetupMenuTest, ChangeOfIdAndPasswordIsStoredHashed) {
  const Step rightOld{{{IDC_LOGIN_ID, u"boss"}, {IDC_LOGIN_PW, u"old"}}, IDOK};
  // Differs from the right password in the case of one letter, so a comparison that ignores case
  // would let it through.
  const Step wrongOld{{{IDC_LOGIN_ID, u"boss"}, {IDC_LOGIN_PW, u"Old"}}, IDOK};
  const Step newLogin{{{IDC_LOGIN_ID, u"chief"}, {IDC_LOGIN_PW, u"new"}, {IDC_LOGIN_CONFIRM, u"new"},
                       {IDC_LOGIN_HINT, u"garden"}},
                      IDOK};
  const Step cancel{{}, IDCANCEL};
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int errorBoxes;
    bool changed;
  };
  const Case cases[] = {
      {"confirmed and changed", {rightOld, newLogin}, 0, true},
      {"wrong password", {wrongOld}, 1, false},
      {"second dialog cancelled", {rightOld, cancel}, 0, false},
      {"first dialog cancelled", {cancel}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stored, saved and loaded again in each pass, because the first case replaces the login with
    // chief. Loading also makes the check run against the hash, not the text given to StoreLogin.
    dlg.m_nHostMode = 3;
    dlg.StoreLogin(u"boss", u"old", u"pets");
    ASSERT_TRUE(dlg.SaveHostFile());  // the stored login is a hash from here on
    ASSERT_TRUE(dlg.LoadHostFile(3));
    ASSERT_FALSE(dlg.m_LoginHash.empty());
    for (int i = 0; i < c.errorBoxes; ++i) zt::ExpectMessageBox(IDOK);
    DialogScript script(c.steps);
    Choose({u"Change ID and Password"});
    // One title is recorded per dialog, so equal sizes mean that no more and no fewer opened than
    // scripted. After a wrong password the second dialog must not appear.
    EXPECT_EQ(script.titles.size(), c.steps.size());
    if (c.errorBoxes) {
      EXPECT_EQ(zt::Prompts().back().text, u"ID or Password Error");
    }
    zt::Verify();

    ASSERT_TRUE(dlg.SaveHostFile());
    // A second object that knows nothing but the file shows that the change was saved and not
    // merely held in dlg. In each case exactly one of the two logins may match.
    SetupWindow next;
    ASSERT_TRUE(next.LoadHostFile(3));
    EXPECT_EQ(next.LoginMatches(u"chief", u"new"), c.changed);
    EXPECT_EQ(next.LoginMatches(u"boss", u"old"), !c.changed);
    EXPECT_EQ(CString(next.m_Login.szHint), c.changed ? u"garden" : u"pets");
    const std::string file = zltest::ReadFile(ConfigPath("ST.dat"));
    // Three UTF-16 units of two bytes each are 6 bytes. The explicit length is needed because
    // every second byte is zero, and a constructor without it would stop after the first letter.
    const std::string plain(reinterpret_cast<const char*>(u"new"), 6);
    EXPECT_EQ(file.find(plain), std::string::npos) << "no password in plain text";
  }
}

// The list mixes types so that the command sent can be checked for what it leaves out: entries of
// types 9 and 10 must appear neither as rows nor as cameras.
TEST_F(SetupMenuTest, HostWideCommandsAndTheirAccessLog) {
  dlg.m_nHostMode = 0;
  LogThroughRecorder();
  Add(3, u"S1");
  Add(3, u"S2", false);
  CDeviceInfo_Search* panel = Add(7, u"Door");
  // Values a plain entry would not have, so that the asserts on rows[2] show the panel's own
  // fields arriving. The port is a number here and reaches the row as the text "8443".
  panel->m_nPortCount = 1;
  panel->m_nServerNo = 4;
  panel->nPort = 8443;
  // The types run 1, 4, 1 with numbers 11, 12, 13, so the expected order holds only if cameras are
  // sent in list order and not grouped by type.
  Add(1, u"C1")->nCamera = 11;
  Add(4, u"C2")->nCamera = 12;
  Add(1, u"C3")->nCamera = 13;
  Add(9, u"Host");
  Add(10, u"Xml");

  // Without the video-analytics library the two items do nothing and log nothing.
  Choose({u"Alarm Event"});
  Choose({u"DB Setting"});
  EXPECT_TRUE(g_sent.empty());
  EXPECT_TRUE(g_accessLog.empty());

  dlg.m_pfnAvpExecute = RecordAvp;
  dlg.m_hAvpHandle = &dlg;
  Choose({u"Alarm Event"});
  Choose({u"DB Setting"});
  // Guards the indexing below. The two choices made before the library was attached must not have
  // added anything.
  ASSERT_EQ(g_sent.size(), 2u);
  const SentSettings& s = g_sent[0];
  EXPECT_EQ(s.id, static_cast<DWORD>(ZLAVP_CMD_FACE_SETTING_DLG));
  ASSERT_EQ(s.rows.size(), 3u);
  // Type 3 becomes kind 0 and type 7 kind 2. S2 gets a row although it is not ready, since the
  // command carries the configured servers and not just the connected ones.
  EXPECT_EQ(std::vector<int>({s.rows[0].nKind, s.rows[1].nKind, s.rows[2].nKind}), std::vector<int>({0, 0, 2}));
  EXPECT_STREQ(s.rows[2].szName, "Door");
  EXPECT_STREQ(s.rows[2].szPort, "8443");
  EXPECT_STREQ(s.rows[2].szAddress, "127.0.0.1");
  EXPECT_EQ(s.rows[2].nServerNo, 4);
  EXPECT_EQ(s.rows[2].nValue2, 1);
  EXPECT_EQ(s.rows[0].nValue2, 0);
  EXPECT_EQ(s.cameras, std::vector<INT32>({11, 12, 13}));
  EXPECT_EQ(g_sent[1].id, static_cast<DWORD>(ZLAVP_CMD_FACE_DB_SETTING));

  // The schedule library's dialogs run once each.
  const int runs = ZLEnrollUI_SetAutoAnswer(0, nullptr);
  Choose({u"Access Time"});
  Choose({u"Weekly Schedule"});
  // Both calls return the library's count of dialogs run, so the difference across the two choices
  // must be 2.
  EXPECT_EQ(ZLEnrollUI_SetAutoAnswer(-1, nullptr), runs + 2);

  // The network settings are logged whatever their window returned.
  bool settingsShown = false;
  zt::OnModal([&](HWND h) {
    auto* settings = dynamic_cast<CDlgCamSearchSetup*>(CWnd::FromHandlePermanent(h));
    ASSERT_NE(settings, nullptr);
    // The window gets a pointer to the list's own settings, so what it changes is changed in dlg
    // and not in a copy.
    EXPECT_EQ(settings->m_pSetting, &dlg.m_SearchSetting);
    settingsShown = true;
    settings->EndDialog(IDCANCEL);
  });
  Choose({u"Network Setting"});
  EXPECT_TRUE(settingsShown);
  // Compares the whole log in call order. Alarm Event and DB Setting appear once each, although
  // both were chosen twice.
  EXPECT_EQ(g_accessLog, (std::vector<std::u16string>{
                             u"Orvanel-Settings-Alarm Event", u"Orvanel-Settings-DB Setting",
                             u"Orvanel-Settings-Access Time", u"Orvanel-Settings-Weekly Schedule",
                             u"Orvanel-Settings-Network Setting"}));
}

}  // namespace
