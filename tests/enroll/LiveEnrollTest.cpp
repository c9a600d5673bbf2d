// Live enrollment through the command records as a host sends them: the window is
// driven as a user drives it (name, ticks, OK, the event log), against fake devices.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DeviceInfo.h"
#include "DlgCamSearch.h"
#include "DlgLiveEnroll.h"
#include "FakeDevice.h"
#include "FakeHost.h"
#include "FaceGroupConfig.h"
#include "MainControl.h"
#include "testing.h"

namespace zt = zlui::testing;

namespace {

// The host's callback: keeps a copy of every live-enrollment report.
struct ReportingHost : ZL_CMD_CALLBACK {
  struct Report {
    std::vector<strZLFace_LiveEnrollEntry> entries;
    std::string image;
  };
  std::vector<Report> reports;
  int OnCommand(ZL_CMD* pCmd) override {
    if (!pCmd || pCmd->nCmdID != ZLFACE_CMD_LIVE_ENROLL_INFO) return 0;
    auto* info = static_cast<strZLFace_LiveEnrollInfo*>(pCmd);
    Report r;
    r.entries.assign(info->pEntries, info->pEntries + info->nCount);
    r.image.assign(reinterpret_cast<const char*>(info->pImage), static_cast<size_t>(info->nImageLen));
    reports.push_back(r);
    return 1;
  }
};

// A grey YUYV frame with a brighter square in the middle.
std::vector<BYTE> MakeFrame(int w, int h) {
  std::vector<BYTE> f(static_cast<size_t>(w) * h * 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool inside = x > w / 4 && x < 3 * w / 4 && y > h / 4 && y < 3 * h / 4;
      BYTE* p = &f[(static_cast<size_t>(y) * w + x) * 2];
      p[0] = inside ? 200 : 90;  // Y
      p[1] = 128;                // U or V
    }
  return f;
}

strHostDevice1 RecordFor(const zlfake::FakeDevice& dev, int camera, const char* name) {
  strHostDevice1 r{};
  r.nType = dev.Type();
  r.nCamera = camera;
  std::strncpy(r.szName, name, sizeof(r.szName) - 1);
  std::strncpy(r.szAddress, "127.0.0.1", sizeof(r.szAddress) - 1);
  std::strncpy(r.szUser, dev.User().c_str(), sizeof(r.szUser) - 1);
  std::strncpy(r.szPassword, dev.Password().c_str(), sizeof(r.szPassword) - 1);
  r.nPort = dev.Port();
  return r;
}

zlfake::Person PersonNamed(const std::string& uuid, const std::string& name) {
  zlfake::Person p;
  p.uuid = uuid;
  p.name = name;
  return p;
}

std::vector<std::string> NamesOn(zlfake::FakeDevice& dev) {
  std::lock_guard<std::mutex> l(dev.GetStore().mu);
  std::vector<std::string> names;
  for (const auto& p : dev.GetStore().people) names.push_back(p.name);
  return names;
}

// Scripts one enrollment in the window: waits for the people to load, types the
// name, ticks the rows, presses OK and answers the event log with logAnswer.
struct EnrollScript {
  std::u16string name;
  std::vector<int> ticks;
  int logAnswer = IDOK;
  int logRows = -1;  // rows the event log showed
  bool ran = false;

  void Arm() {
    zt::OnModal([this](HWND h) {
      auto* dlg = static_cast<CDlgLiveEnroll*>(CWnd::FromHandlePermanent(h));
      ASSERT_NE(dlg, nullptr);
      ASSERT_TRUE(zt::PumpUntil([h] { return ::IsWindowEnabled(h) != FALSE; }, 10000));
      if (!name.empty()) ::SetDlgItemTextW(h, IDC_LE_NAME, reinterpret_cast<LPCWSTR>(name.c_str()));
      for (int row : ticks) dlg->m_lstDevices.SetCheckbox(row, 0, 1);
      zt::OnModal([this](HWND log) {
        logRows = static_cast<int>(::SendMessageW(::GetDlgItem(log, 4026), LVM_GETITEMCOUNT, 0, 0));
        ::SendMessageW(log, WM_COMMAND, MAKEWPARAM(logAnswer == IDOK ? 4027 : 4029, BN_CLICKED), 0);
      });
      ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      ran = true;
      if (logAnswer != IDOK) {
        // Back in the window after "Continue Enrolling": close it.
        zt::PumpUntil([h] { return ::IsWindowEnabled(h) != FALSE; }, 10000);
        ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      }
    });
  }
};

class LiveEnroll : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto* d : {&a_, &b_, &c_}) {
      d->SetCredentials("admin", "pw");
      ASSERT_TRUE(d->Start());
    }
  }
  void TearDown() override { zt::Verify(); }

  // The frame part of a live-enrollment record: the hosts, camera 1 and the frame.
  void Fill(strZLFace_LiveEnrollHead& rec, strHostDevice1* hosts, int count) {
    rec.nCount = count;
    rec.pHosts = hosts;
    rec.nCamera = 1;
    rec.pFrame = frame_.data();
    rec.nWidth = 640;
    rec.nHeight = 480;
  }

  zlfake::FakeDevice a_{3}, b_{3}, c_{3};
  ReportingHost host_;
  std::vector<BYTE> frame_ = MakeFrame(640, 480);
};

TEST(LiveEnrollCamera, RuleOfTheExtendedCommand) {
  struct Case {
    int camera, camera2, expected;
  } cases[] = {{7, 9, 7}, {-1, 9, 5009}, {-1, -1, -1}, {0, -1, 0}};
  for (const Case& c : cases) EXPECT_EQ(LiveEnrollCamera(c.camera, c.camera2), c.expected) << c.camera;
}

TEST_F(LiveEnroll, PlaybackEnrollsOnTheTickedDevicesAndReportsThoseThatTookTheFace) {
  a_.GetStore().AddPerson(PersonNamed("uuid-on-a", "Jane Doe"));
  c_.SetOverride([](const zlfake::RecordedRequest& rq) -> std::optional<std::string> {
    if (rq.apibody.find("\"register_user\"") != std::string::npos)
      return std::string(R"({"command":"register_user","status":"fail_user_overamount"})");
    return std::nullopt;
  });
  strHostDevice1 hosts[3] = {RecordFor(a_, 1, "Lobby"), RecordFor(b_, 2, "Gate"), RecordFor(c_, 3, "Dock")};

  EnrollScript script{u"Jane Doe", {0, 1, 2}};
  script.Arm();
  CMainControl control(&host_);
  strZLFace_LiveEnrollPlayback rec;
  Fill(rec, hosts, 3);
  char name[64] = "x";
  rec.pNameBuf = name;
  rec.nNameBufSize = sizeof(name);
  EXPECT_EQ(control.ExecuteCommand(&rec), 1);
  EXPECT_EQ(rec.nResult, 0);
  EXPECT_TRUE(script.ran);
  EXPECT_EQ(script.logRows, 3);
  EXPECT_STREQ(name, "Jane Doe");

  // The person already on the first device keeps its UUID: no second "Jane Doe".
  EXPECT_EQ(NamesOn(a_), std::vector<std::string>{"Jane Doe"});
  EXPECT_EQ(a_.GetStore().Find("uuid-on-a")->pictures.size(), 1u);
  EXPECT_EQ(NamesOn(b_), std::vector<std::string>{"Jane Doe"});
  EXPECT_TRUE(NamesOn(c_).empty());

  ASSERT_EQ(host_.reports.size(), 1u);
  const auto& entries = host_.reports[0].entries;
  ASSERT_EQ(entries.size(), 2u);  // the refusing device is not reported
  EXPECT_EQ(std::u16string(entries[0].szUUID), u"uuid-on-a");
  const std::u16string newUuid(entries[1].szUUID);
  EXPECT_EQ(newUuid.size(), 36u);
  EXPECT_EQ(std::u16string(entries[1].szName), u"Jane Doe");
  EXPECT_EQ(entries[1].nDeviceType, 3);
  // The face travels as JPEG bytes.
  ASSERT_GE(host_.reports[0].image.size(), 4u);
  EXPECT_EQ(static_cast<unsigned char>(host_.reports[0].image[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(host_.reports[0].image[1]), 0xD8);
}

TEST_F(LiveEnroll, ADeviceWhosePeopleCannotBeReadFailsAndGetsNoNewPerson) {
  b_.GetStore().AddPerson(PersonNamed("uuid-on-b", "Ann"));
  b_.SetOverride([](const zlfake::RecordedRequest& rq) -> std::optional<std::string> {
    if (rq.apibody.find("face_namelist") != std::string::npos || rq.apibody.find("namelist") != std::string::npos)
      return std::string("<html>busy</html>");
    return std::nullopt;
  });
  strHostDevice1 hosts[2] = {RecordFor(a_, 1, "Lobby"), RecordFor(b_, 2, "Gate")};
  EnrollScript script{u"Ann", {0, 1}};
  script.Arm();
  CMainControl control(&host_);
  strZLFace_LiveEnrollPlayback rec;
  Fill(rec, hosts, 2);
  char name[4] = {};
  rec.pNameBuf = name;
  rec.nNameBufSize = sizeof(name);
  EXPECT_EQ(control.ExecuteCommand(&rec), 1);
  EXPECT_EQ(script.logRows, 2);
  EXPECT_STREQ(name, "Ann");  // at most size - 1 bytes
  EXPECT_EQ(NamesOn(a_), std::vector<std::string>{"Ann"});
  EXPECT_EQ(NamesOn(b_), std::vector<std::string>{"Ann"});  // still only the one it had
  EXPECT_TRUE(b_.GetStore().Find("uuid-on-b")->pictures.empty());
  ASSERT_EQ(host_.reports.size(), 1u);
  EXPECT_EQ(host_.reports[0].entries.size(), 1u);
}

TEST_F(LiveEnroll, ANameBufferKeepsWholeCharactersOnly) {
  strHostDevice1 hosts[1] = {RecordFor(a_, 1, "Lobby")};
  // Nine characters into a 4-byte buffer: three and a zero.
  EnrollScript script{u"Ninechars", {0}};
  script.Arm();
  CMainControl control(nullptr);
  strZLFace_LiveEnrollPlayback rec;
  Fill(rec, hosts, 1);
  char name[4] = {'x', 'x', 'x', 'x'};
  rec.pNameBuf = name;
  rec.nNameBufSize = sizeof(name);
  control.ExecuteCommand(&rec);
  EXPECT_STREQ(name, "Nin");

  // A multi-byte name is cut before a character that no longer fits.
  EnrollScript script2{u"\u00e9\u00e9\u00e9", {0}};  // 2 UTF-8 bytes each
  script2.Arm();
  char name2[4] = {};
  rec.pNameBuf = name2;
  control.ExecuteCommand(&rec);
  EXPECT_STREQ(name2, "\xc3\xa9");
}

TEST_F(LiveEnroll, NoDeviceLeftMeansNoWindowAndResultTwo) {
  strHostDevice1 camera = RecordFor(a_, 1, "Camera");
  camera.nType = 0;  // the camera itself is never a target
  CMainControl control(nullptr);
  strZLFace_LiveEnroll rec;
  Fill(rec, &camera, 1);
  EXPECT_EQ(control.ExecuteCommand(&rec), 1);
  EXPECT_EQ(rec.nResult, 2);
}

TEST_F(LiveEnroll, ADragBelowTheMinimumFaceIsRefusedAndTheNewNameNeedsAFace) {
  strHostDevice1 hosts[1] = {RecordFor(a_, 1, "Lobby")};
  bool checked = false;
  zt::OnModal([&](HWND h) {
    auto* dlg = static_cast<CDlgLiveEnroll*>(CWnd::FromHandlePermanent(h));
    ASSERT_TRUE(zt::PumpUntil([h] { return ::IsWindowEnabled(h) != FALSE; }, 10000));
    const RECT d = dlg->m_rcDisplay;
    // A 20-pixel drag is far below 120 frame pixels.
    zt::ExpectMessageBox(IDOK);
    zt::Mouse(h, WM_LBUTTONDOWN, d.left + 10, d.top + 10);
    zt::Mouse(h, WM_MOUSEMOVE, d.left + 30, d.top + 30, MK_LBUTTON);
    zt::Mouse(h, WM_LBUTTONUP, d.left + 30, d.top + 30);
    zt::PumpUntil([] { return !zt::Prompts().empty(); }, 3000);
    EXPECT_TRUE(::IsRectEmpty(&dlg->m_rcFace));
    // OK with a name and a tick but no face.
    ::SetDlgItemTextW(h, IDC_LE_NAME, u"Bob");
    dlg->m_lstDevices.SetCheckbox(0, 0, 1);
    zt::ExpectMessageBox(IDOK);
    ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_EQ(zt::Prompts().size(), 2u);
    EXPECT_EQ(zt::Prompts()[1].text, u"Please cropping face image");
    // A drag over most of the frame is taken.
    zt::Mouse(h, WM_LBUTTONDOWN, d.left + 5, d.top + 5);
    zt::Mouse(h, WM_MOUSEMOVE, d.right - 5, d.bottom - 5, MK_LBUTTON);
    zt::Mouse(h, WM_LBUTTONUP, d.right - 5, d.bottom - 5);
    EXPECT_FALSE(::IsRectEmpty(&dlg->m_rcFace));
    checked = true;
    ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  CMainControl control(nullptr);
  strZLFace_LiveEnroll rec;
  Fill(rec, hosts, 1);
  control.ExecuteCommand(&rec);
  EXPECT_TRUE(checked);
  EXPECT_EQ(rec.nResult, 0);
  EXPECT_TRUE(NamesOn(a_).empty());
}

TEST_F(LiveEnroll, TheHostApplicationGetsThePresetPersonUnderThePresetUuid) {
  // The host knows the person; the face server of camera 5 is the host itself.
  zlfake::FakeHost vms;
  vms.GetStore().AddPerson(PersonNamed("preset-uuid-1", "Kim Lee"));
  strHostDevice devices[2];
  devices[0].nType = 9;
  devices[0].nCamera = 5;
  CopyHostText(devices[0].szName, "VMS");
  devices[0].link = vms.Link();
  devices[1].nType = 3;
  devices[1].nCamera = -1;
  CopyHostText(devices[1].szName, "Lobby");
  CopyHostText(devices[1].szAddress, "127.0.0.1");
  CopyHostText(devices[1].szUser, "admin");
  CopyHostText(devices[1].szPassword, "pw");
  devices[1].nPort = a_.Port();

  CDlgLiveEnroll dlg(IDD_DLG_LIVE_ENROLL, nullptr);
  ASSERT_TRUE(dlg.FindFaceServer(2, devices, 5, frame_.data(), 640, 480, LIVE_ENROLL_PLAYBACK, &host_, u"Kim Lee",
                                 u"preset-uuid-1"));
  EnrollScript script{u"", {0, 1}};
  script.Arm();
  dlg.DoModal();
  // The preset name picked the listed person.
  EXPECT_EQ(dlg.m_strResultName, CString(u"Kim Lee"));
  EXPECT_EQ(vms.GetStore().Find("preset-uuid-1")->pictures.size(), 1u);
  EXPECT_EQ(vms.GetStore().Count(), 1u);
  const auto onA = NamesOn(a_);
  EXPECT_EQ(onA, std::vector<std::string>{"Kim Lee"});
  ASSERT_EQ(host_.reports.size(), 1u);
  ASSERT_EQ(host_.reports[0].entries.size(), 2u);
  EXPECT_EQ(std::u16string(host_.reports[0].entries[0].szUUID), u"preset-uuid-1");
  EXPECT_EQ(host_.reports[0].entries[0].nDeviceType, 9);
  EXPECT_NE(std::u16string(host_.reports[0].entries[1].szUUID), u"preset-uuid-1");
}

TEST_F(LiveEnroll, TheHostApplicationsFrServersJoinTheListTheConfiguredOneAsTheCamerasServer) {
  // The host application's own list: an FR server at 127.0.0.1 and a panel (not taken).
  {
    CDlgCamSearch list(4055);
    list.m_nHostMode = 0;
    auto* server = new CDeviceInfo_Search;
    server->m_strName = u"VMS server";
    server->nDeviceType = 3;
    server->strAddress = "127.0.0.1";
    server->strUser = "admin";
    server->strPassword = "pw";
    server->nPort = a_.Port();
    list.m_HostList.AddTail(server);
    ASSERT_TRUE(list.SaveHostFile());
  }
  // Camera 4's face server is that address.
  CString ini;
  ini.Format(u"%s/VAData", GetConfigDir().GetString());
  ::CreateDirectoryW(ini, nullptr);
  ini += u"/ZelFaceSetting.ini";
  ::WritePrivateProfileStringW(u"Cam4", u"bFRServer", u"1", ini);
  ::WritePrivateProfileStringW(u"Cam4", u"IP", u"127.0.0.1", ini);

  strHostDevice camera;
  camera.nType = 0;
  camera.nCamera = 4;
  CDlgLiveEnroll dlg(IDD_DLG_LIVE_ENROLL, nullptr);
  ASSERT_TRUE(dlg.FindFaceServer(1, &camera, 4, frame_.data(), 640, 480, LIVE_ENROLL_LIVE, nullptr, nullptr, nullptr));
  ASSERT_EQ(dlg.m_nDeviceCount, 1);
  EXPECT_STREQ(dlg.m_pDevices[0].szName, "VMS server");
  EXPECT_STREQ(dlg.m_pDevices[0].szPassword, "pw");
  EXPECT_EQ(dlg.m_pDevices[0].nCamera, 4);

  // Another camera has no face server: the same entry comes as camera -1.
  CDlgLiveEnroll other(IDD_DLG_LIVE_ENROLL, nullptr);
  camera.nCamera = 5;
  ASSERT_TRUE(other.FindFaceServer(1, &camera, 5, frame_.data(), 640, 480, LIVE_ENROLL_LIVE, nullptr, nullptr, nullptr));
  EXPECT_EQ(other.m_pDevices[0].nCamera, -1);
}

TEST_F(LiveEnroll, ClosingDuringAnEnrollmentAgainstAStalledDeviceEndsTheRun) {
  // The face server answers; the first target stalls and its transfer ends by the stall bound,
  // long enough that the close below always comes first, even on a slow (sanitizer) build.
  ::setenv("ZLFACE_STALL_SECONDS", "3", 1);
  zlfake::FakeDevice stalled(3);
  stalled.SetCredentials("admin", "pw");
  ASSERT_TRUE(stalled.Start());
  strHostDevice1 hosts[3] = {RecordFor(a_, 1, "Lobby"), RecordFor(stalled, 2, "Stalled"), RecordFor(b_, 3, "Gate")};
  bool closed = false;
  zt::OnModal([&](HWND h) {
    auto* dlg = static_cast<CDlgLiveEnroll*>(CWnd::FromHandlePermanent(h));
    ASSERT_TRUE(zt::PumpUntil([h] { return ::IsWindowEnabled(h) != FALSE; }, 10000));
    ::SetDlgItemTextW(h, IDC_LE_NAME, u"Sam");
    dlg->m_lstDevices.SetCheckbox(1, 0, 1);
    dlg->m_lstDevices.SetCheckbox(2, 0, 1);
    zlfake::Fault stall;
    stall.stall = true;
    stalled.SetFault(stall);
    ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(zt::PumpUntil([&] { return stalled.RequestCount() > 0; }, 10000));
    dlg->EndDialog(IDCANCEL);  // as at the host's unload: the window goes while the worker runs
    closed = true;
  });
  CMainControl control(nullptr);
  strZLFace_LiveEnrollPlayback rec;  // the whole frame is the face
  Fill(rec, hosts, 3);
  control.ExecuteCommand(&rec);
  ::unsetenv("ZLFACE_STALL_SECONDS");
  stalled.ClearFault();
  EXPECT_TRUE(closed);
  EXPECT_EQ(rec.nResult, 0);
  EXPECT_EQ(b_.RequestCount(), 0u);  // the device after the stalled one was never asked
}

}  // namespace
