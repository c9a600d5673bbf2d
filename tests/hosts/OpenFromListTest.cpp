// The person editor, group setup and synchronization opened from the device list:
// what they are given and what the list does with their results.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../enroll/EnrollTestUtil.h"
#include "DlgGroup.h"
#include "DlgLoading.h"
#include "DlgSyncDB.h"
#include "HostsTestUtil.h"
#include "SyncData.h"

using namespace hoststest;

namespace {

// The using-declarations make the two button handlers callable from a test, which then runs them
// directly instead of sending a click to a window.
class ListWindow : public CDlgCamSearch {
 public:
  ListWindow() : CDlgCamSearch(IDD_DLG_CAMSEARCH) {}
  using CDlgCamSearch::OnBnClickedGroup;
  using CDlgCamSearch::OnBnClickedSync;
};

// The recorder is a plain function with no object to write to, so its texts land in this global,
// in call order. SetUp empties it, or lines from an earlier test would be compared too.
std::vector<std::u16string> g_accessLog;
// The command is cast without a look at its id, so this may stand only where an add-data command
// is sent. The text is copied into a string and stays readable after the command is gone.
int RecordAccessLog(void*, ZL_CMD* pCmd) {
  g_accessLog.push_back(static_cast<ZLADB_CMD_ADD_DATA*>(pCmd)->szText);
  return 1;
}

// Googletest builds a new fixture, and with it a new dlg, for each test. Tests that need the
// worker or the enabled state of the window call dlg.Create themselves; the others run the
// handlers on the bare object.
class OpenFromListTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    g_accessLog.clear();
    enrolltest::WriteDefaultGroups();
  }
  // Not every test creates the window, hence the check. It is destroyed before the short pump, so
  // that messages left by its closing can still be handled before the base class cleans up.
  void TearDown() override {
    if (dlg.m_hWnd) dlg.DestroyWindow();
    zt::PumpFor(5);
    WindowTest::TearDown();
  }
  // With a fake device the entry gets that device's port, user and password and can be queried for
  // real. Without one it is given port 1, for entries that need only be in the list.
  CDeviceInfo_Search* Add(int type, const char16_t* name, const zlfake::FakeDevice* dev = nullptr) {
    return dev ? AddEntry(dlg, type, name, dev->Port(), "127.0.0.1", dev->User().c_str(), dev->Password().c_str())
               : AddEntry(dlg, type, name, 1);
  }
  // RecordAccessLog ignores its first argument, so the address of dlg serves as the handle.
  void LogThroughRecorder() {
    dlg.m_pfnAccessDbExecute = RecordAccessLog;
    dlg.m_hAccessDbHandle = &dlg;
  }
  // Pumps messages until the entries have settled, and returns false when the time runs out. READY
  // alone is not enough: an entry whose query is still pending does not count yet.
  bool AllReady(const std::vector<CDeviceInfo_Search*>& entries) {
    return zt::PumpUntil([&] {
      for (CDeviceInfo_Search* e : entries)
        if (e->m_nState != DEVICE_STATE_READY || e->IsQueryPending()) return false;
      return true;
    }, 10000);
  }
  ListWindow dlg;
};

// A camera number paired with a name. The defaulted comparison lets EXPECT_EQ compare whole
// vectors, so order and length are checked along with the values.
struct Target {
  int camera;
  std::u16string name;
  bool operator==(const Target&) const = default;
};

// The list holds S1, C1, S2, S3, C2 and the editor opens on S2. Its targets leave out S2 itself
// and the two entries of type 1, and they are numbered by their place among the targets: S3 is
// fourth in the list but gets camera number 1.
TEST_F(OpenFromListTest, EditorGetsTheOtherDevicesOfTheTypeWithTheirCameraNumbers) {
  auto fr = enrolltest::StartDevice(3, 1);
  CDeviceInfo_Search* s1 = Add(3, u"S1", fr.get());
  Add(1, u"C1");
  CDeviceInfo_Search* s2 = Add(3, u"S2", fr.get());
  CDeviceInfo_Search* s3 = Add(3, u"S3", fr.get());
  CDeviceInfo_Search* c2 = Add(1, u"C2");

  // In the first case the editor applies its changes to the other devices, so all three of type 3
  // must be queried again. In the second it does not, and S2 alone is.
  struct Case {
    int mode;
    BOOL applyToOthers;
    std::vector<CDeviceInfo_Search*> requeried;
  } cases[] = {{0, TRUE, {s1, s2, s3}}, {1, FALSE, {s2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    dlg.m_nHostMode = c.mode;
    LogThroughRecorder();
    g_accessLog.clear();
    // Back to IDLE, so that READY after the editor closes can only come from a query made in this
    // pass.
    for (CDeviceInfo_Search* e : Entries(dlg)) e->m_nState = DEVICE_STATE_IDLE;
    std::vector<Target> targets;
    int hostMode1 = -1;
    // Runs while OpenFaceEnrollment is inside its modal loop. The targets are copied into locals
    // here, so the comparisons after the call need nothing from the editor. A failing ASSERT
    // leaves just this lambda, not the test.
    zt::OnModal([&](HWND h) {
      auto* editor = dynamic_cast<CDlgUser*>(CWnd::FromHandlePermanent(h));
      ASSERT_NE(editor, nullptr);
      EXPECT_TRUE(enrolltest::WaitLoaded(*editor));
      for (POSITION pos = editor->m_SyncTargets.GetHeadPosition(); pos;) {
        strSyncData* t = editor->m_SyncTargets.GetNext(pos);
        targets.push_back({t->m_Device.nCamera, t->m_Device.m_strName.GetString()});
      }
      hostMode1 = editor->m_bHostMode1;
      // Set before EndDialog, because the list reads the editor's outcome once the modal loop has
      // ended.
      editor->m_bSyncOthers = c.applyToOthers;
      editor->EndDialog(IDOK);
    });
    dlg.OpenFaceEnrollment(s2);
    EXPECT_EQ(targets, (std::vector<Target>{{0, u"S1"}, {1, u"S3"}}));
    EXPECT_EQ(hostMode1, c.mode == 1 ? 1 : 0);
    ASSERT_TRUE(AllReady(c.requeried));
    // C2 is of another type and must stay IDLE in both passes; S1 and S3 must do so in the second.
    for (CDeviceInfo_Search* e : {s1, s3, c2}) {
      if (std::find(c.requeried.begin(), c.requeried.end(), e) == c.requeried.end()) {
        EXPECT_EQ(e->m_nState, DEVICE_STATE_IDLE) << "not queried again";
      }
    }
    // Host mode 0 writes one line with the entry's name and address; host mode 1 writes none,
    // although the recorder is attached there too.
    EXPECT_EQ(g_accessLog, c.mode == 0 ? std::vector<std::u16string>{u"Orvanel-Face Enrollment : S2(127.0.0.1)"}
                                       : std::vector<std::u16string>{});
    zt::Verify();
  }
}

// The group setup closed with its flags; the worker then sends the groups.
TEST_F(OpenFromListTest, GroupUpdateGoesToTheReadyDevicesTheFlagsName) {
  auto server = enrolltest::StartDevice(3, 0);
  auto camera = enrolltest::StartDevice(1, 0);
  auto egret = enrolltest::StartDevice(4, 0);
  Add(3, u"Server", server.get());
  Add(1, u"Camera", camera.get());
  Add(4, u"Egret", egret.get());
  Add(8, u"Gone");  // not ready: skipped
  // This test needs a real window, since it waits for the worker to finish and checks whether the
  // window is enabled. The three reachable entries must be READY first, because the group update
  // passes over those that are not.
  ASSERT_TRUE(dlg.Create(IDD_DLG_CAMSEARCH, nullptr));
  ASSERT_TRUE(AllReady({Entries(dlg)[0], Entries(dlg)[1], Entries(dlg)[2]}));
  LogThroughRecorder();

  // Counts the requests whose body has a key starting with group_. Each comparison adds 0 or 1, so
  // other traffic, such as status queries, does not count.
  auto groupRequests = [](zlfake::FakeDevice& d) {
    int n = 0;
    for (const zlfake::RecordedRequest& r : d.Requests()) n += r.apibody.find("\"group_") != std::string::npos;
    return n;
  };
  // The changed flag alone sends the groups to the type 3 server; with the notify flag they also
  // go to the entries of types 1 and 4.
  struct Case {
    const char* what;
    BOOL changed, notify;
    bool server, cameras;
  } cases[] = {
      {"nothing saved", FALSE, FALSE, false, false},
      {"a colour changed", TRUE, FALSE, true, false},
      {"a name changed", TRUE, TRUE, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, group requests from the previous pass would be counted again and a pass that
    // sends nothing would seem to have sent some.
    for (zlfake::FakeDevice* d : {server.get(), camera.get(), egret.get()}) d->ClearRequests();
    g_accessLog.clear();
    bool checked = false;
    zt::OnModal([&](HWND h) {
      auto* group = dynamic_cast<CDlgGroup*>(CWnd::FromHandlePermanent(h));
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(group->m_pHostList, &dlg.m_HostList);
      EXPECT_EQ(group->m_nHostMode, 0);
      EXPECT_FALSE(group->m_bOpenedWithMode);
      EXPECT_FALSE(group->m_bDeleteAllowed);
      group->m_bChanged = c.changed;
      group->m_bNotify = c.notify;
      // Ends with IDCANCEL on purpose: the update has to follow from the two flags, not from the
      // dialog's result.
      group->EndDialog(IDCANCEL);
      checked = true;
    });
    dlg.OnBnClickedGroup();
    EXPECT_TRUE(checked);
    // A change hands the sending to the worker, so the requests can be counted only after the
    // loading window has gone and the list is enabled again. With no change there is nothing to
    // wait for, and the window must be usable at once.
    if (c.changed) {
      EXPECT_EQ(dlg.m_strOperation, CString(u"Update Group"));
      ASSERT_TRUE(zt::PumpUntil([&] { return dlg.IsWindowEnabled() && !dlg.m_pLoading; }, 20000));
    } else {
      EXPECT_TRUE(dlg.IsWindowEnabled());
    }
    EXPECT_EQ(groupRequests(*server) > 0, c.server);
    EXPECT_EQ(groupRequests(*camera) > 0, c.cameras);
    EXPECT_EQ(groupRequests(*egret) > 0, c.cameras);
    EXPECT_EQ(g_accessLog, c.changed ? std::vector<std::u16string>{u"Orvanel-Group Settings change"}
                                     : std::vector<std::u16string>{});
  }
  // The groups reached the device.
  std::lock_guard<std::mutex> l(server->GetStore().mu);
  EXPECT_FALSE(server->GetStore().groups.empty());
}

TEST_F(OpenFromListTest, GroupUpdateLeavesTheHostListFreeWhileADeviceStalls) {
  auto server = enrolltest::StartDevice(3, 0);
  Add(3, u"Server", server.get());
  ASSERT_TRUE(dlg.Create(IDD_DLG_CAMSEARCH, nullptr));
  // The first query has to be over before the stall is set, or it would hang instead of the group
  // update. Clearing the requests afterwards makes the next one seen belong to the update.
  ASSERT_TRUE(AllReady(Entries(dlg)));
  server->ClearRequests();
  zlfake::Fault stall;
  stall.stall = true;
  server->SetFault(stall);
  // The flags are set before the event is signalled, so the worker finds them when it wakes.
  dlg.m_bUpdateServerGroups = TRUE;
  dlg.m_bUpdateCameraGroups = FALSE;
  dlg.StartLoading(u"Update Group");
  ::SetEvent(dlg.m_hWorkerEvents[3]);
  // One recorded request shows that the worker has reached the stalled device. The wait on the
  // mutex below has a timeout of 0, so it fails at once if the worker still holds the list.
  ASSERT_TRUE(zt::PumpUntil([&] { return server->RequestCount() > 0; }));
  // The worker waits on the device; the list can be had meanwhile.
  EXPECT_EQ(::WaitForSingleObject(dlg.m_hHostListMutex, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  ::ReleaseMutex(dlg.m_hHostListMutex);
  // Stopping the device ends the stalled call. The worker must then still close the loading window
  // and enable the list, although the update did not succeed.
  server->Stop();
  EXPECT_TRUE(zt::PumpUntil([&] { return dlg.IsWindowEnabled() && !dlg.m_pLoading; }, 20000));
}

// A model is offered once the list has two entries of its type: 7, 3, 7 gives the Dorado item and
// nothing for the lone server. The order is the menu's own: in mode 0 a type 1 entry comes before
// the first of type 4, yet Egret stands above Kestrel.
TEST_F(OpenFromListTest, SyncModelMenu) {
  struct Case {
    const char* what;
    int mode;
    std::vector<int> types;
    const char* menu;
  } cases[] = {
      {"two panels and one server", 7, {7, 3, 7}, "Sync ZL-Dorado\n"},
      {"host applications only in mode 6", 6, {9, 3, 9, 3, 10, 10}, "Sync ZL-Galleon\nSync ZL-Ardent\nSync ZL-Fennel\n"},
      {"host applications in mode 0", 0, {9, 9, 1, 4, 1, 4}, "Sync ZL Egret\nSync Kestrel\n"},
      {"no type twice", 7, {7, 3}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dlg.ClearHostList();
    dlg.m_nHostMode = c.mode;
    for (int t : c.types) Add(t, u"E");
    zt::ExpectMenu(0);  // closed without a choice: nothing opens
    dlg.OnBnClickedSync();
    EXPECT_EQ(LastMenu(), c.menu);
    zt::Verify();
  }
}

// Two entries of type 1 and two of type 4 put both models in the menu, so the result depends on
// the item chosen and not on there being just one.
TEST_F(OpenFromListTest, SyncOpensOnTheEntriesOfTheChosenModel) {
  auto a = enrolltest::StartDevice(1, 0);
  auto b = enrolltest::StartDevice(1, 0);
  CDeviceInfo_Search* k1 = Add(1, u"K1", a.get());
  CDeviceInfo_Search* other = Add(4, u"Egret");
  CDeviceInfo_Search* k2 = Add(1, u"K2", b.get());
  Add(4, u"Egret2");
  dlg.m_nHostMode = 0;
  LogThroughRecorder();

  std::vector<Target> devices;
  zt::OnModal([&](HWND h) {
    auto* sync = dynamic_cast<CDlgSyncDB*>(CWnd::FromHandlePermanent(h));
    ASSERT_NE(sync, nullptr);
    EXPECT_TRUE(sync->IsModal());
    for (POSITION pos = sync->Devices().GetHeadPosition(); pos;) {
      const strSyncData* d = sync->Devices().GetNext(pos);
      devices.push_back({d->m_Device.nCamera, d->m_Device.m_strName.GetString()});
    }
    ::PostMessageW(h, WM_CLOSE, 0, 0);
  });
  {
    // The block limits the choice to this one click; the second click below shows no menu and must
    // not find a choice waiting.
    MenuChoice choice({u"Sync Kestrel"});
    dlg.OnBnClickedSync();
  }
  // K2 is third in the list but gets number 1, since the entries are numbered within the chosen
  // model.
  EXPECT_EQ(devices, (std::vector<Target>{{0, u"K1"}, {1, u"K2"}}));
  EXPECT_EQ(g_accessLog, std::vector<std::u16string>{u"Orvanel-Face Database Synchronization : Sync Kestrel"});
  ASSERT_TRUE(AllReady({k1, k2}));
  EXPECT_EQ(other->m_nState, DEVICE_STATE_IDLE) << "other models are not queried again";

  // In host mode 1 the window opens at once on that type.
  dlg.m_nHostMode = 1;
  devices.clear();
  zt::OnModal([&](HWND h) {
    auto* sync = dynamic_cast<CDlgSyncDB*>(CWnd::FromHandlePermanent(h));
    ASSERT_NE(sync, nullptr);
    // The count of hosts is stored in the camera field of a Target with an empty name, so that the
    // same vector can be reused.
    devices.push_back({sync->HostCount(), u""});
    ::PostMessageW(h, WM_CLOSE, 0, 0);
  });
  dlg.OnBnClickedSync();
  EXPECT_EQ(devices, (std::vector<Target>{{2, u""}}));
  // The result is not checked. The wait lets queries end while the fake devices still exist: a and
  // b are locals and go before dlg, which belongs to the fixture.
  AllReady({k1, k2});
}

}  // namespace
