// The person editor on a device with 100 000 people: the time until its list is filled
// and the first person shown, against reading the same list alone.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "DlgList.h"
#include "DlgUser.h"
#include "SyncData.h"
#include "FaceGroupConfig.h"
#include "JsonParser.h"
#include "testing.h"

namespace {

constexpr int kPeople = 100000;

double ReadListOnce(int port) {
  strDeviceConn conn = benchutil::Conn(3, port);
  strHostLink link;
  CFaceCmdParser parser(&conn, &link);
  UserFacesList list;
  int count = 0;
  const double t0 = benchutil::WallNow();
  parser.DB_GetUserList(1, &count, &list, nullptr);
  const double t = benchutil::WallNow() - t0;
  ClearUserList(&list);
  return count == kPeople ? t : -1;
}

double OpenEditorOnce(int port) {
  strHostDevice host;
  host.nType = 3;
  std::strcpy(host.szAddress, "127.0.0.1");
  std::strcpy(host.szUser, "admin");
  std::strcpy(host.szPassword, "admin");
  host.nPort = port;
  const double t0 = benchutil::WallNow();
  CDlgUser dlg(IDD_PERSON_EDITOR);
  dlg.EnsureGroupSettings(host, 0, nullptr, 0, 0, 0, nullptr, u"Bench", nullptr);
  if (!dlg.Create(IDD_PERSON_EDITOR, nullptr)) return -1;
  const bool shown = zlui::testing::PumpUntil(
      [&] { return dlg.IsWindowEnabled() && dlg.m_pCurrentUser && !dlg.m_pFacesUser; }, 600000);
  const double t = benchutil::WallNow() - t0;
  const int rows = dlg.m_UserList.GetItemCount();
  dlg.DestroyWindow();
  return shown && rows == kPeople ? t : -1;
}

// The size of the device's person-list reply, in bytes.
double ReplyBytes(int port) {
  CJsonParser raw;
  raw.SetDeviceInfo(3, nullptr);
  CStringA reply;
  raw.SendCommand(reply, "127.0.0.1", port, "admin", "admin", u"\"command\":\"namelist\"", -1, nullptr);
  return static_cast<double>(reply.GetLength());
}

// A fresh process: the editor opened once, its peak over the memory the process had
// with its window layer up.
int PeakChild(int port) {
  zlui::testing::PumpFor(1);
  const long long before = benchutil::StatusBytes("VmRSS");
  if (OpenEditorOnce(port) < 0) return 1;
  std::printf("%lld\n", benchutil::StatusBytes("VmHWM") - before);
  return 0;
}

// Applies 1000 changed people to the editor's device with a copy to four others; the
// share of the wall time that this process (the library) spends on the CPU.
double ApplyShare(int editorPort, const std::vector<int>& others) {
  auto host = [](int port) {
    strHostDevice h;
    h.nType = 3;
    std::strcpy(h.szAddress, "127.0.0.1");
    std::strcpy(h.szUser, "admin");
    std::strcpy(h.szPassword, "admin");
    h.nPort = port;
    return h;
  };
  std::vector<strHostDevice> targets;
  for (int p : others) targets.push_back(host(p));
  CDlgUser dlg(IDD_PERSON_EDITOR);
  dlg.EnsureGroupSettings(host(editorPort), 0, nullptr, 0, 0, static_cast<int>(targets.size()), targets.data(),
                          u"Bench", nullptr);
  if (!dlg.Create(IDD_PERSON_EDITOR, nullptr)) return -1;
  if (!zlui::testing::PumpUntil([&] { return dlg.IsWindowEnabled() && dlg.m_pCurrentUser; }, 60000)) return -1;
  for (strUserFaces* p : *dlg.m_pUserList) {
    p->user.strID1 = u"changed";
    p->nState = 1;
  }
  zlui::testing::SetResponder([](const zlui::testing::Prompt& p, zlui::testing::Answer& a) {
    a.kind = p.kind;
    a.result = IDYES;
    return true;
  });
  bool logShown = false;
  zlui::testing::OnModal([&](HWND h) {
    logShown = true;
    if (auto* log = dynamic_cast<CDlgList*>(CWnd::FromHandlePermanent(h))) log->EndDialog(IDOK);
  });
  const double w0 = benchutil::WallNow(), c0 = benchutil::ProcessCpuNow();
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  zlui::testing::PumpUntil([&] { return logShown; }, 1200000);
  const double wall = benchutil::WallNow() - w0, cpu = benchutil::ProcessCpuNow() - c0;
  if (::IsWindow(dlg.GetSafeHwnd())) dlg.DestroyWindow();
  std::printf("apply of 1000 people to 1 + %zu devices: %.2f s wall, %.2f s library CPU\n", others.size(), wall, cpu);
  return logShown && wall > 0 ? cpu / wall : -1;
}

}  // namespace

int main(int argc, char** argv) {
  // "open" or "apply" runs that part alone (for a profiler); both by default.
  const std::string part = argc > 1 ? argv[1] : "";
  // Fresh processes of the peak figures: the editor's open, and the list read alone.
  if (part == "--peak-read" && argc > 2) {
    zlui::testing::PumpFor(1);
    const long long before = benchutil::StatusBytes("VmRSS");
    ReadListOnce(std::atoi(argv[2]));
    std::printf("%lld\n", benchutil::StatusBytes("VmHWM") - before);
    return 0;
  }
  if (part == "--peak" && argc > 2) {
    if (!getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return PeakChild(std::atoi(argv[2]));
  }
  // Folders of its own, and no screen needed.
  char dir[] = "/tmp/bench_person_editor.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  for (const char* v : {"ZLFACE_MODULE_DIR", "ZLFACE_COMMON_APPDATA", "ZLFACE_WINDOWS_DIR"}) setenv(v, dir, 1);
  if (!getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The devices first, from a process without threads yet.
  benchutil::ChildDevice dev(3, [](zlfake::FakeDevice& d) { d.GetStore().Fill(kPeople); });
  benchutil::ChildDevice source(3, [](zlfake::FakeDevice& d) { d.GetStore().Fill(1000); });
  std::vector<std::unique_ptr<benchutil::ChildDevice>> copies;
  std::vector<int> ports;
  for (int i = 0; i < 4; ++i) {
    copies.push_back(std::make_unique<benchutil::ChildDevice>(3, [](zlfake::FakeDevice& d) { d.GetStore().Fill(1000); }));
    ports.push_back(copies.back()->Port());
  }
  if (dev.Port() <= 0 || source.Port() <= 0) return 1;
  // The default groups, so the editor asks nothing.
  {
    CFaceGroupConfig config;
    config.Load();
    for (int i = 0; i < config.m_groups.GetSize(); ++i) config.m_groups[i].bChanged = 1;
    int changed = 0, notify = 0;
    config.Save(&changed, &notify);
  }
  int rc = 0;
  if (part != "apply") {
    std::vector<double> read, open;
    for (int i = 0; i < 5; ++i) {
      read.push_back(ReadListOnce(dev.Port()));
      open.push_back(OpenEditorOnce(dev.Port()));
    }
    const double r = benchutil::Median(read), o = benchutil::Median(open);
    std::printf("person list read %.3f s, editor open and first person shown %.3f s\n", r, o);
    std::vector<double> peaks;
    for (int i = 0; i < 3; ++i) peaks.push_back(std::atof(benchutil::RunFresh({"--peak", std::to_string(dev.Port())}).c_str()));
    const double reply = ReplyBytes(dev.Port()), peak = benchutil::Median(peaks);
    const double readPeak = std::atof(benchutil::RunFresh({"--peak-read", std::to_string(dev.Port())}).c_str());
    std::printf("person list reply %.1f MB; peak in a fresh process: editor open %.1f MB, DB_GetUserList alone %.1f MB\n",
                reply / 1e6, peak / 1e6, readPeak / 1e6);
    if (r > 0 && o > 0 && peak > 0 && reply > 0) {
      benchutil::Ratio("person_editor_open_vs_list_read", o / r, 1.3);
      benchutil::Ratio("person_editor_open_peak_vs_reply", peak / reply, 3.0);
    } else {
      rc = 1;
    }
  }
  if (part != "open") {
    const double share = ApplyShare(source.Port(), ports);
    if (share >= 0) benchutil::Ratio("person_editor_apply_library_share", share, 0.10);
    else rc = 1;
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return rc;
}
