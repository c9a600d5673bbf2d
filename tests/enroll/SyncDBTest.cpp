// The synchronization window against fake devices: whole-database copies, chosen
// people with and without replace, failing targets, stopping, two windows at once,
// the host road, and the four exports.
#include <dirent.h>

#include "FakeHost.h"
#include "HostDevice.h"
#include "SyncTestUtil.h"
#include "TestEnv.h"
#include "ZLFaceApp.h"
#include "ZLFaceCmd.h"

using namespace synctest;

namespace {

std::vector<std::string> TempArchives() {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(zltest::TempDir().c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n.size() >= 7 && n.compare(n.size() - 7, 7, "DBT.zip") == 0) out.push_back(n);
    }
    ::closedir(d);
  }
  return out;
}

std::u16string U(const CString& s) { return std::u16string(s.GetString(), static_cast<size_t>(s.GetLength())); }

bool Contains(const std::u16string& text, const char16_t* part) { return text.find(part) != std::u16string::npos; }

class SyncDB : public ::testing::Test {
 protected:
  void TearDown() override { zt::Verify(); }
};

TEST_F(SyncDB, WholeCopyReplacesEveryTargetOfTheSourcesTypeAndFailsTheOthers) {
  auto src = StartDevice(3), t1 = StartDevice(3), t2 = StartDevice(3), t3 = StartDevice(8);
  AddPeople(src->GetStore(), {"Anna", "Bert", "Cleo"});
  AddPeople(t1->GetStore(), {"Xaver"}, 5);
  SyncWindow w({HostOf(*src, "Source", 1), HostOf(*t1, "T1", 2), HostOf(*t2, "T2", 3), HostOf(*t3, "T3", 4)}, 1);
  ASSERT_TRUE(w.ok);
  ASSERT_TRUE(w.WaitForQueries());
  EXPECT_EQ(w.Cell(0, 1), CString(u"3"));
  EXPECT_FALSE(w.List()->GetEnabled(0)) << "the source row takes no tick";

  w.Tick({1, 2, 3});
  w.ChooseAll();
  zt::ExpectTaskDialog(1);       // "Replace current database"
  zt::ExpectMessageBox(IDOK);    // some targets failed
  w.CloseEventLog();
  w.ClickStart();
  EXPECT_TRUE(w.dlg->IsRunning());
  ASSERT_TRUE(w.WaitForEnd());

  EXPECT_EQ(PeopleOf(t1->GetStore()), PeopleOf(src->GetStore()));
  EXPECT_EQ(PeopleOf(t2->GetStore()), PeopleOf(src->GetStore()));
  EXPECT_TRUE(PeopleOf(t3->GetStore()).empty()) << "an archive goes only to devices of the source's type";
  EXPECT_TRUE(w.logShown);
  EXPECT_TRUE(w.dlg->IsWholeMode());

  const auto& prompts = zt::Prompts();
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_TRUE(Contains(prompts[0].text, u"Source Camera(127.0.0.1, Selected face number = 3)"));
  EXPECT_EQ(prompts[0].buttonIds, (std::vector<int>{1, 7, IDCANCEL}));
  EXPECT_TRUE(Contains(prompts[1].text, u"Some camera updated failed\r\nT3(127.0.0.1)"));
  EXPECT_FALSE(Contains(prompts[1].text, u"T1("));

  std::vector<int> results;
  for (POSITION pos = w.dlg->Rows().GetHeadPosition(); pos;) results.push_back(w.dlg->Rows().GetNext(pos)->nResult);
  EXPECT_EQ(results, (std::vector<int>{1, 1, 0}));
  EXPECT_TRUE(TempArchives().empty()) << "the job's archive is removed";
  // The targets that changed are read again.
  EXPECT_TRUE(zt::PumpUntil([&] { return w.Cell(1, 1) == CString(u"3") && w.Cell(2, 1) == CString(u"3"); }));
  for (int r = 0; r < 4; ++r) EXPECT_EQ(w.List()->GetCheckbox(r, 0), 0) << "every row unticked at the end";
}

TEST_F(SyncDB, WholeCopyFailuresEndWithTheirBox) {
  struct Case {
    const char* what;
    bool failExport;
    const char16_t* box;
    bool log;
  } cases[] = {
      {"export refused", true, u"Fail to download data", false},
      {"import refused", false, u"Some camera updated failed\r\nT1(127.0.0.1)", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    zt::Reset();
    auto src = StartDevice(3), t1 = StartDevice(3);
    AddPeople(src->GetStore(), {"Anna"});
    SyncWindow w({HostOf(*src, "Source", 0), HostOf(*t1, "T1", 1)});
    ASSERT_TRUE(w.WaitForQueries());
    if (k.failExport) {
      zlfake::Fault f;
      f.httpStatus = 403;
      src->SetFault(f);
    } else {
      t1->SetOverride([](const zlfake::RecordedRequest& rq) -> std::optional<std::string> {
        if (rq.path.find("ImportFaceDatabase") != std::string::npos) return std::string("import_failed");
        return std::nullopt;
      });
    }
    w.Tick({1});
    w.ChooseAll();
    zt::ExpectTaskDialog(1);
    zt::ExpectMessageBox(IDOK);
    if (k.log) w.CloseEventLog();
    w.ClickStart();
    ASSERT_TRUE(w.WaitForEnd());
    ASSERT_EQ(zt::Prompts().size(), 2u);
    EXPECT_TRUE(Contains(zt::Prompts()[1].text, k.box));
    EXPECT_EQ(w.logShown, k.log);
    EXPECT_TRUE(NamesOf(t1->GetStore()).empty());
    EXPECT_TRUE(TempArchives().empty());
    zt::Verify();
  }
}

TEST_F(SyncDB, ChosenPeopleReplaceTheirNamesakesAndLeaveTheRest) {
  auto src = StartDevice(3), t1 = StartDevice(3);
  AddPeople(src->GetStore(), {"Anna", "Bert", "Cleo"});
  AddPeople(t1->GetStore(), {"Anna", "Zeno"}, 7);
  SyncWindow w({HostOf(*src, "Source", 0), HostOf(*t1, "T1", 1)});
  ASSERT_TRUE(w.WaitForQueries());
  w.Tick({1});
  w.Choose({u"Anna", u"Cleo"});
  zt::ExpectMessageBox(IDYES);
  w.CloseEventLog();
  w.ClickStart();
  ASSERT_TRUE(w.WaitForEnd());

  auto target = PeopleOf(t1->GetStore());
  auto source = PeopleOf(src->GetStore());
  ASSERT_EQ(NamesOf(t1->GetStore()), (std::vector<std::string>{"Anna", "Cleo", "Zeno"}));
  EXPECT_EQ(target[0], source[0]) << "Anna is the source's Anna now";
  EXPECT_EQ(target[1], source[2]);
  EXPECT_TRUE(Contains(zt::Prompts()[0].text, u"Confirm to update the selected face IDs"));
  EXPECT_EQ(zt::Prompts()[0].style & MB_DEFBUTTON2, static_cast<UINT>(MB_DEFBUTTON2));

  std::vector<std::u16string> names;
  for (POSITION pos = w.dlg->PersonResults().GetHeadPosition(); pos;) {
    strSyncUser* u = w.dlg->PersonResults().GetNext(pos);
    names.push_back(U(u->m_strName));
    ASSERT_EQ(u->m_Rows.GetCount(), 1);
    EXPECT_EQ(u->m_Rows.GetHead()->nResult, 1);
    EXPECT_EQ(u->m_Rows.GetHead()->strDeviceName, CString(u"T1"));
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Anna", u"Cleo"}));
  EXPECT_TRUE(w.logShown);
  EXPECT_FALSE(w.dlg->IsWholeMode());
}

TEST_F(SyncDB, EngineMismatchCopiesPersonByPersonAfterEmptyingTheTargets) {
  auto src = StartDevice(3), t1 = StartDevice(3), panel = StartDevice(7);
  AddPeople(src->GetStore(), {"Anna", "Bert"});
  AddPeople(t1->GetStore(), {"Zeno"}, 7);
  AddPeople(panel->GetStore(), {"Yuki"}, 8);
  SyncWindow w({HostOf(*src, "Source", 0), HostOf(*t1, "T1", 1), HostOf(*panel, "Panel", 2)});
  ASSERT_TRUE(w.WaitForQueries());
  ASSERT_NE(std::string(w.Record(2)->m_VersionInfo.szEngineType), std::string(w.Record(0)->m_VersionInfo.szEngineType));
  w.Tick({1, 2});
  w.ChooseAll();
  zt::ExpectTaskDialog(1);
  w.CloseEventLog();
  w.ClickStart();
  EXPECT_FALSE(w.dlg->IsWholeMode());
  ASSERT_TRUE(w.WaitForEnd());
  EXPECT_EQ(NamesOf(t1->GetStore()), (std::vector<std::string>{"Anna", "Bert"}));
  EXPECT_EQ(NamesOf(panel->GetStore()), (std::vector<std::string>{"Anna", "Bert"}));
}

TEST_F(SyncDB, ATargetFailingMidCopyFailsOnlyItsRow) {
  auto src = StartDevice(3), t1 = StartDevice(3), t2 = StartDevice(3);
  AddPeople(src->GetStore(), {"Anna", "Bert", "Cleo"});
  SyncWindow w({HostOf(*src, "Source", 0), HostOf(*t1, "T1", 1), HostOf(*t2, "T2", 2)});
  ASSERT_TRUE(w.WaitForQueries());
  t2->SetOverride([](const zlfake::RecordedRequest& rq) -> std::optional<std::string> {
    if (rq.apibody.find("\"name\":\"Anna\"") != std::string::npos)
      return std::string("{\"command\":\"register_user\",\"status\":\"fail_db_oversize\"}");
    return std::nullopt;
  });
  w.Tick({1, 2});
  w.Choose({u"Anna", u"Bert", u"Cleo"});
  zt::ExpectTaskDialog(7);  // "Only selected face"
  w.CloseEventLog();
  w.ClickStart();
  ASSERT_TRUE(w.WaitForEnd());
  EXPECT_EQ(NamesOf(t1->GetStore()), (std::vector<std::string>{"Anna", "Bert", "Cleo"}));
  EXPECT_EQ(NamesOf(t2->GetStore()), (std::vector<std::string>{"Bert", "Cleo"}));
  std::vector<std::vector<int>> results;
  for (POSITION pos = w.dlg->PersonResults().GetHeadPosition(); pos;) {
    strSyncUser* u = w.dlg->PersonResults().GetNext(pos);
    std::vector<int> r;
    for (POSITION p2 = u->m_Rows.GetHeadPosition(); p2;) r.push_back(u->m_Rows.GetNext(p2)->nResult);
    results.push_back(r);
  }
  EXPECT_EQ(results, (std::vector<std::vector<int>>{{1, 0}, {1, 1}, {1, 1}}));
}

TEST_F(SyncDB, StoppingAskesAndEndsAfterThePersonInProgress) {
  struct Case {
    int answer;
    int confirm;
  } cases[] = {{IDNO, 1}, {IDYES, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.answer);
    zt::Reset();
    auto src = StartDevice(3), t1 = StartDevice(3);
    AddPeople(src->GetStore(), {"Anna", "Bert", "Cleo", "Dora"});
    SyncWindow w({HostOf(*src, "Source", 0), HostOf(*t1, "T1", 1)});
    ASSERT_TRUE(w.WaitForQueries());
    zlfake::Fault slow;
    slow.delayMs = 300;
    t1->SetFault(slow);
    t1->ClearRequests();
    w.Tick({1});
    w.Choose({u"Anna", u"Bert", u"Cleo", u"Dora"});
    zt::ExpectTaskDialog(7);
    w.CloseEventLog();
    w.ClickStart();
    ASSERT_TRUE(zt::PumpUntil([&] { return t1->RequestCount() >= 1; }));
    zt::ExpectMessageBox(k.answer);
    EXPECT_EQ(w.dlg->ConfirmStop(), k.confirm);
    ASSERT_TRUE(w.WaitForEnd());
    size_t copied = NamesOf(t1->GetStore()).size();
    if (k.answer == IDNO) {
      EXPECT_EQ(copied, 4u);
    } else {
      EXPECT_GE(copied, 1u);
      EXPECT_LT(copied, 4u) << "the next person is not started";
      EXPECT_EQ(static_cast<size_t>(w.dlg->PersonResults().GetCount()), copied);
    }
    EXPECT_TRUE(Contains(zt::Prompts()[1].text, u"Synchronization has not yet completed, are you sure?"));
    zt::Verify();
  }
}

TEST_F(SyncDB, TwoWindowsEachGetTheirOwnResults) {
  auto s1 = StartDevice(3), d1 = StartDevice(3), s2 = StartDevice(3), d2 = StartDevice(3);
  AddPeople(s1->GetStore(), {"Anna", "Bert"});
  AddPeople(s2->GetStore(), {"Olga", "Pete", "Quin"}, 3);
  zlfake::Fault slow;
  slow.delayMs = 100;
  d1->SetFault(slow);
  d2->SetFault(slow);
  SyncWindow a({HostOf(*s1, "S1", 0), HostOf(*d1, "D1", 1)});
  SyncWindow b({HostOf(*s2, "S2", 0), HostOf(*d2, "D2", 1)});
  ASSERT_TRUE(a.WaitForQueries() && b.WaitForQueries());
  a.Tick({1});
  b.Tick({1});
  a.ChooseAll();
  b.ChooseAll();
  zt::ExpectTaskDialog(7);
  zt::ExpectTaskDialog(7);
  // Each window's event log, one after the other.
  int logs = 0;
  std::function<void(HWND)> closer = [&](HWND h) {
    if (++logs < 2) zt::OnModal(closer);
    ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  };
  zt::OnModal(closer);
  a.ClickStart();
  b.ClickStart();
  ASSERT_TRUE(a.WaitForEnd() && b.WaitForEnd());
  auto names = [](SyncWindow& w) {
    std::vector<std::u16string> out;
    for (POSITION pos = w.dlg->PersonResults().GetHeadPosition(); pos;) out.push_back(U(w.dlg->PersonResults().GetNext(pos)->m_strName));
    return out;
  };
  EXPECT_EQ(names(a), (std::vector<std::u16string>{u"Anna", u"Bert"}));
  EXPECT_EQ(names(b), (std::vector<std::u16string>{u"Olga", u"Pete", u"Quin"}));
  EXPECT_EQ(NamesOf(d1->GetStore()), (std::vector<std::string>{"Anna", "Bert"}));
  EXPECT_EQ(NamesOf(d2->GetStore()), (std::vector<std::string>{"Olga", "Pete", "Quin"}));
  EXPECT_EQ(logs, 2);
}

TEST_F(SyncDB, ChecksBeforeStartingAskNothingFurther) {
  auto src = StartDevice(3), t1 = StartDevice(3);
  AddPeople(src->GetStore(), {"Anna"});
  SyncWindow w({HostOf(*src, "Source", 0), HostOf(*t1, "T1", 1)});
  ASSERT_TRUE(w.WaitForQueries());
  struct Case {
    bool tick;
    bool choose;
    const char16_t* box;
  } cases[] = {{false, true, u"Please select at least one host"}, {true, false, u"Please select at least one face"}};
  for (const Case& k : cases) {
    zt::Reset();
    w.List()->SetCheckbox(1, 0, k.tick ? 1 : 0);
    w.ChooseAll(k.choose);
    zt::ExpectMessageBox(IDOK);
    w.ClickStart();
    ASSERT_EQ(zt::Prompts().size(), 1u);
    EXPECT_EQ(zt::Prompts()[0].text, std::u16string(k.box));
    EXPECT_FALSE(w.dlg->IsRunning());
    zt::Verify();
  }
  // Cancel in the copy-mode question starts nothing.
  w.Tick({1});
  w.ChooseAll();
  zt::ExpectTaskDialog(IDCANCEL);
  w.ClickStart();
  EXPECT_FALSE(w.dlg->IsRunning());
  EXPECT_TRUE(w.List()->IsWindowEnabled());
}

TEST_F(SyncDB, ThroughTheHost) {
  // A device reached through the host application: its export comes back in the
  // host's reply; the host application as source and target moves a memory package.
  zlfake::FakeHost host, host2;
  auto t1 = StartDevice(3);
  t1->GetStore().realArchive = false;
  AddPeople(host.GetStore(), {"Anna", "Bert"});
  strHostDevice viaHost = HostOf(*t1, "Remote", 0);
  viaHost.link = host.Link();
  strHostDevice vms;
  vms.nType = 9;
  vms.nCamera = 5;
  std::strncpy(vms.szName, "VMS", sizeof vms.szName - 1);
  vms.link = host.Link();
  strHostDevice vms2 = vms;
  vms2.nCamera = 6;
  std::strncpy(vms2.szName, "VMS2", sizeof vms2.szName - 1);
  vms2.link = host2.Link();
  {
    host.GetStore().exportArchive = std::string("PK\x03\x04", 4) + "through-the-host";
    SyncWindow w({viaHost, HostOf(*t1, "T1", 1)});
    ASSERT_TRUE(w.WaitForQueries());
    w.Tick({1});
    w.ChooseAll();
    zt::ExpectTaskDialog(1);
    w.CloseEventLog();
    w.ClickStart();
    ASSERT_TRUE(w.WaitForEnd());
    ASSERT_EQ(t1->GetStore().importedArchives.size(), 1u);
    EXPECT_EQ(t1->GetStore().importedArchives[0], host.GetStore().exportArchive);
    auto packets = host.Packets();
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets.back().subCommand, 2);
    EXPECT_EQ(packets.back().option, 0);
  }
  {
    SyncWindow w({vms, vms2}, 5);
    ASSERT_TRUE(w.WaitForQueries());
    w.Tick({1});
    w.ChooseAll();
    zt::ExpectTaskDialog(1);
    w.CloseEventLog();
    w.ClickStart();
    ASSERT_TRUE(w.WaitForEnd());
    auto imported = host2.ImportedArchives();
    ASSERT_EQ(imported.size(), 1u);
    const std::string& archive = host.GetStore().exportArchive;
    ASSERT_EQ(imported[0].size(), 8 + 536 + archive.size());
    EXPECT_EQ(std::vector<uint8_t>(imported[0].begin(), imported[0].begin() + 8),
              (std::vector<uint8_t>{5, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(std::string(imported[0].end() - static_cast<long>(archive.size()), imported[0].end()), archive);
    ASSERT_EQ(w.dlg->Rows().GetCount(), 1);
    EXPECT_EQ(w.dlg->Rows().GetHead()->nResult, 1);
    EXPECT_EQ(w.dlg->Rows().GetHead()->strMessage, CString(u"SUCCESS"));
  }
}

// ---------------------------------------------------------------- the exports

strHostDevice1 Host1(int type, int camera, int port = 80) {
  strHostDevice1 h{};
  h.nType = type;
  h.nCamera = camera;
  std::strcpy(h.szName, "Dev");
  std::strcpy(h.szAddress, "127.0.0.1");
  std::strcpy(h.szUser, "admin");
  std::strcpy(h.szPassword, "s3cret");
  h.nPort = port;
  return h;
}

TEST_F(SyncDB, Exports) {
  strHostDevice1 unusable[2] = {Host1(0, 0), Host1(2, 1)};
  EXPECT_EQ(ZLFace_SyncDB(nullptr, 2, unusable, 0), 1) << "no usable device: no window";
  EXPECT_EQ(ZLFace_SyncDB(nullptr, 0, nullptr, 0), 1);
  EXPECT_EQ(ZLFace_SyncDB_Close(), 0) << "nothing to close";
  EXPECT_EQ(ZLFace_SyncDB_IsDialogOpen(), 0);

  auto dev = StartDevice(3);
  AddPeople(dev->GetStore(), {"Anna"});
  strHostDevice1 usable[2] = {Host1(3, 0, dev->Port()), Host1(2, 1)};
  zt::OnModal([](HWND h) { ::PostMessageW(h, WM_CLOSE, 0, 0); });
  EXPECT_EQ(ZLFace_SyncDB(nullptr, 2, usable, 0), 0) << "the modal window ran";

  EXPECT_EQ(ZLFace_SyncDB_Create(nullptr, 2, usable, 0), 0);
  EXPECT_EQ(ZLFace_SyncDB_IsDialogOpen(), 1);
  CDlgSyncDB* first = theApp.m_pDlgSyncDB;
  EXPECT_EQ(ZLFace_SyncDB_Create(nullptr, 2, usable, 0), 3);
  EXPECT_EQ(theApp.m_pDlgSyncDB, first) << "the first window stays";
  EXPECT_TRUE(::IsWindowVisible(first->GetSafeHwnd()));
  EXPECT_EQ(ZLFace_SyncDB_Close(), 0);
  EXPECT_EQ(ZLFace_SyncDB_IsDialogOpen(), 0);

  // A window without usable records still opens and closes cleanly.
  EXPECT_EQ(ZLFace_SyncDB_Create(nullptr, 2, unusable, 0), 0);
  EXPECT_EQ(ZLFace_SyncDB_IsDialogOpen(), 1);
  ASSERT_NE(theApp.m_pDlgSyncDB, nullptr);
  EXPECT_EQ(theApp.m_pDlgSyncDB->GetSourceRecord(), nullptr);
  // Closing it as the user does deletes it and clears theApp's pointer.
  zt::CloseByUser(theApp.m_pDlgSyncDB->GetSafeHwnd());
  EXPECT_TRUE(zt::PumpUntil([] { return ZLFace_SyncDB_IsDialogOpen() == 0; }));
}

TEST_F(SyncDB, CloseDuringACopyAsksAndKeepsTheWindowOnNo) {
  auto src = StartDevice(3), t1 = StartDevice(3);
  AddPeople(src->GetStore(), {"Anna", "Bert"});
  strHostDevice1 hosts[2] = {Host1(3, 0, src->Port()), Host1(3, 1, t1->Port())};
  ASSERT_EQ(ZLFace_SyncDB_Create(nullptr, 2, hosts, 0), 0);
  CDlgSyncDB* dlg = theApp.m_pDlgSyncDB;
  CXListCtrl* list = static_cast<CXListCtrl*>(dlg->GetDlgItem(IDC_SYNC_TARGETS));
  ASSERT_TRUE(zt::PumpUntil([&] { return list->GetItemText(0, 1) == CString(u"2") && list->GetItemText(1, 1) == CString(u"0"); }));
  zlfake::Fault slow;
  slow.delayMs = 300;
  t1->SetFault(slow);
  t1->ClearRequests();
  list->SetCheckbox(1, 0, 1);
  for (strUserFaces* p : *dlg->GetSourceRecord()->m_pUserList) p->bSelected = 1;
  zt::ExpectTaskDialog(7);
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYNC_START, BN_CLICKED), 0);
  ASSERT_TRUE(dlg->IsRunning());
  ASSERT_TRUE(zt::PumpUntil([&] { return t1->RequestCount() >= 1; })) << "the first person is under way";
  zt::ExpectMessageBox(IDNO);
  EXPECT_EQ(ZLFace_SyncDB_Close(), 0);
  EXPECT_EQ(ZLFace_SyncDB_IsDialogOpen(), 1) << "declined: the window stays";
  zt::ExpectMessageBox(IDYES);
  EXPECT_EQ(ZLFace_SyncDB_Close(), 0);
  EXPECT_EQ(ZLFace_SyncDB_IsDialogOpen(), 0);
  EXPECT_GE(NamesOf(t1->GetStore()).size(), 1u) << "the person in progress was finished";
}

}  // namespace
