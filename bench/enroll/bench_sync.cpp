// The synchronization window's copies between fake type-3 devices in child processes:
// a whole-database copy of 10 000 people (one 2 KB face each) to 8 targets against the
// slowest of the same copy to each target alone (target: within 1.3x, the imports run in
// parallel); a chosen-people copy of 1000 people to 4 targets with the share of the
// wall time that this process spends on the CPU (target: under 10%); and the face
// selection on 10 000 people while its thumbnails load and the user scrolls: the 99th
// percentile of the window thread's time to handle a message sent meanwhile (target:
// under 50 ms).
// ZLFACE_BENCH_PEOPLE sets another count for the whole copy; an argument "whole",
// "chosen" or "select" runs that part alone.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "DlgSyncDB.h"
#include "DlgUserListImage.h"
#include "FaceCmdParser.h"
#include "FakeChild.h"
#include "testing.h"

namespace zt = zlui::testing;

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double CpuSeconds() {
  struct rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

using benchfake::Child;
using benchfake::StartChild;

strHostDevice Host(int port, int camera) {
  strHostDevice h;
  h.nType = 3;
  h.nCamera = camera;
  std::snprintf(h.szName, sizeof h.szName, "Device %d", camera);
  std::snprintf(h.szAddress, sizeof h.szAddress, "127.0.0.1");
  std::snprintf(h.szUser, sizeof h.szUser, "admin");
  std::snprintf(h.szPassword, sizeof h.szPassword, "admin");
  h.nPort = port;
  return h;
}

// Runs the window thread's events until pred() holds, sleeping between events as a
// host's message loop does (a 20 ms tick re-checks pred); false after the time-out.
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
  QTimer tick;
  tick.start(20);
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// One copy through the window: source row 0, the given rows ticked, every person chosen.
// Returns the wall seconds from the start button to the end of the copy (-1 on failure);
// cpu gets this process's CPU seconds over the same span.
double RunCopy(const std::vector<strHostDevice>& hosts, const std::vector<int>& rows, bool whole, double* cpu) {
  auto* dlg = new CDlgSyncDB(IDD_SYNC_DB);
  double wall = -1;
  if (dlg->SetHostList(static_cast<int>(hosts.size()), hosts.data(), 0, TRUE) && dlg->Create(IDD_SYNC_DB)) {
    auto* list = static_cast<CXListCtrl*>(dlg->GetDlgItem(IDC_SYNC_TARGETS));
    bool read = zt::PumpUntil([&] {
      for (int r = 0; r < list->GetItemCount(); ++r)
        if (list->GetItemText(r, 1) == CString(u"Query...")) return false;
      return true;
    }, 600000);
    strSyncData* src = dlg->GetSourceRecord();
    if (read && src && src->m_pUserList && !src->m_pUserList->empty()) {
      for (int r : rows) list->SetCheckbox(r, 0, 1);
      for (strUserFaces* p : *src->m_pUserList) p->bSelected = 1;
      zt::ExpectTaskDialog(whole ? 1 : 7);
      zt::OnModal([](HWND h) { ::PostMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
      double t0 = Now(), c0 = CpuSeconds();
      dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYNC_START, BN_CLICKED), 0);
      bool ended = WaitUntil([&] { return !dlg->IsRunning() && list->IsWindowEnabled(); }, 3600000);
      if (ended) {
        wall = Now() - t0;
        if (cpu) *cpu = CpuSeconds() - c0;
      }
      for (POSITION pos = dlg->Rows().GetHeadPosition(); pos;) {
        if (!dlg->Rows().GetNext(pos)->nResult) wall = -1;
      }
    }
  }
  if (dlg->GetSafeHwnd()) dlg->DestroyWindow();
  delete dlg;
  zt::Reset();
  return wall;
}

// Whole copy: 1 source, 8 targets, against each target alone.
bool WholeCopy(int people) {
  std::vector<std::unique_ptr<Child>> children;
  for (int i = 0; i < 9; ++i) {
    children.push_back(std::make_unique<Child>());
    if (!StartChild(i == 0 ? people : 0, *children.back(), 2048, true)) return false;
  }
  std::vector<strHostDevice> hosts;
  for (int i = 0; i < 9; ++i) hosts.push_back(Host(children[static_cast<size_t>(i)]->port, i));
  double slowest = 0;
  for (int t = 1; t <= 8; ++t) {
    double s = RunCopy({hosts[0], hosts[static_cast<size_t>(t)]}, {1}, true, nullptr);
    if (s < 0) {
      std::fprintf(stderr, "whole copy to target %d alone failed\n", t);
      return false;
    }
    slowest = std::max(slowest, s);
  }
  double cpu = 0;
  double all = RunCopy(hosts, {1, 2, 3, 4, 5, 6, 7, 8}, true, &cpu);
  if (all < 0) {
    std::fprintf(stderr, "whole copy to 8 targets failed\n");
    return false;
  }
  std::printf("whole-database copy of %d people to 8 targets: %.2f s (%.2f s CPU in this process); slowest copy to "
              "one target alone: %.2f s\n", people, all, cpu, slowest);
  std::printf("ratio sync_whole_8_targets_vs_slowest_alone %.2f target 1.3\n", all / slowest);
  std::fflush(stdout);
  return true;
}

// Chosen people: 1000 to 4 targets.
bool ChosenCopy() {
  std::vector<std::unique_ptr<Child>> children;
  for (int i = 0; i < 5; ++i) {
    children.push_back(std::make_unique<Child>());
    if (!StartChild(i == 0 ? 1000 : 0, *children.back(), 2048, true)) return false;
  }
  std::vector<strHostDevice> hosts;
  for (int i = 0; i < 5; ++i) hosts.push_back(Host(children[static_cast<size_t>(i)]->port, i));
  double cpu = 0;
  double wall = RunCopy(hosts, {1, 2, 3, 4}, false, &cpu);
  if (wall < 0) {
    std::fprintf(stderr, "chosen-people copy failed\n");
    return false;
  }
  std::printf("chosen-people copy of 1000 people to 4 targets: %.2f s wall, %.2f s CPU in this process\n", wall, cpu);
  std::printf("ratio sync_chosen_library_share %.3f target 0.10\n", cpu / wall);
  std::fflush(stdout);
  return true;
}

// Face selection on 10 000 people: the user scrolls through the faces while the loader
// reads them; another thread sends the window a message it ignores every 2 ms.
bool FaceSelection() {
  const int people = 10000;
  Child child;
  if (!StartChild(people, child, 0, true, zlfake::MakeJpeg(480, 600, 5))) return false;
  strSyncData source;
  source.m_Device.nDeviceType = 3;
  source.m_Device.strAddress = "127.0.0.1";
  source.m_Device.strUser = "admin";
  source.m_Device.strPassword = "admin";
  source.m_Device.nPort = child.port;
  source.OpenConnection();
  int n = 0;
  if (!source.m_pConnection->DB_GetUserList(1, &n, source.m_pUserList, nullptr) ||
      static_cast<int>(source.m_pUserList->size()) != people) {
    std::fprintf(stderr, "face selection: the people were not read\n");
    return false;
  }
  SortUserList(source.m_pUserList);
  auto* dlg = new CDlgUserListImage(4047);
  dlg->m_pSource = &source;
  dlg->m_pUserList = source.m_pUserList;
  if (!dlg->Create(4047)) return false;
  dlg->ShowWindow(SW_SHOW);
  auto* faces = static_cast<CListCtrl*>(dlg->GetDlgItem(4011));
  HWND h = dlg->m_hWnd;
  std::vector<double> latencies;
  std::atomic<bool> done{false};
  std::thread probe([&] {
    while (!done) {
      const double t0 = Now();
      ::SendMessageW(h, WM_FACES_LOADED, 0, 0);  // no person: handled and ignored
      latencies.push_back((Now() - t0) * 1000);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  // A page every 50 ms, for 5 seconds.
  const double start = Now();
  double next = start;
  int at = 0;
  zt::PumpUntil([&] {
    if (Now() >= next && faces) {
      at = std::min(at + 12, faces->GetItemCount() - 1);
      faces->EnsureVisible(at, FALSE);
      next += 0.05;
    }
    return Now() - start > 5;
  }, 60000);
  done = true;
  zt::PumpFor(20);
  probe.join();
  int loaded = 0;
  for (strUserFaces* p : *source.m_pUserList) loaded += dlg->IsLoaded(p) ? 1 : 0;
  dlg->DestroyWindow();
  delete dlg;
  source.CloseConnection();
  if (latencies.empty()) return false;
  std::sort(latencies.begin(), latencies.end());
  const double p50 = latencies[latencies.size() / 2], p99 = latencies[latencies.size() * 99 / 100];
  std::printf("face selection on %d people, scrolled for 5 s: %d thumbnails loaded, %zu messages, "
              "p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", people, loaded, latencies.size(), p50, p99, latencies.back());
  std::printf("ratio sync_face_selection_ui_p99_ms %.2f target 50\n", p99);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char dir[] = "/tmp/zlsync-bench.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  for (const char* v : {"ZLFACE_MODULE_DIR", "ZLFACE_COMMON_APPDATA", "ZLFACE_WINDOWS_DIR", "TMPDIR"}) setenv(v, dir, 1);
  const char* env = std::getenv("ZLFACE_BENCH_PEOPLE");
  const int people = env && std::atoi(env) > 0 ? std::atoi(env) : 10000;
  const std::string part = argc > 1 ? argv[1] : "";
  bool ok = true;
  if (ok && (part.empty() || part == "whole")) ok = WholeCopy(people);
  if (ok && (part.empty() || part == "chosen")) ok = ChosenCopy();
  if (ok && (part.empty() || part == "select")) ok = FaceSelection();
  std::string rm = std::string("rm -rf ") + dir;
  (void)std::system(rm.c_str());
  return ok ? 0 : 1;
}
