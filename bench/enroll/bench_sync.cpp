// The synchronization window's copies between fake type-3 devices in child processes:
// a whole-database copy of 10 000 people (one 2 KB face each) to 8 targets against the
// slowest of the same copy to each target alone (target: within 1.3x, the imports run in
// parallel), and a chosen-people copy of 1000 people to 4 targets with the share of the
// wall time that this process spends on the CPU (target: under 10%).
// ZLFACE_BENCH_PEOPLE sets another count for the whole copy.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DlgSyncDB.h"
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
      bool ended = zt::PumpUntil([&] { return !dlg->IsRunning() && list->IsWindowEnabled(); }, 3600000);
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

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char dir[] = "/tmp/zlsync-bench.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  for (const char* v : {"ZLFACE_MODULE_DIR", "ZLFACE_COMMON_APPDATA", "ZLFACE_WINDOWS_DIR", "TMPDIR"}) setenv(v, dir, 1);
  const char* env = std::getenv("ZLFACE_BENCH_PEOPLE");
  const int people = env && std::atoi(env) > 0 ? std::atoi(env) : 10000;

  // Whole copy: 1 source, 8 targets.
  std::vector<std::unique_ptr<Child>> children;
  for (int i = 0; i < 9; ++i) {
    children.push_back(std::make_unique<Child>());
    if (!StartChild(i == 0 ? people : 0, *children.back(), 2048, true)) return 1;
  }
  std::vector<strHostDevice> hosts;
  for (int i = 0; i < 9; ++i) hosts.push_back(Host(children[static_cast<size_t>(i)]->port, i));
  double slowest = 0;
  for (int t = 1; t <= 8; ++t) {
    double s = RunCopy({hosts[0], hosts[static_cast<size_t>(t)]}, {1}, true, nullptr);
    if (s < 0) {
      std::fprintf(stderr, "whole copy to target %d alone failed\n", t);
      return 1;
    }
    slowest = std::max(slowest, s);
  }
  double all = RunCopy(hosts, {1, 2, 3, 4, 5, 6, 7, 8}, true, nullptr);
  if (all < 0) {
    std::fprintf(stderr, "whole copy to 8 targets failed\n");
    return 1;
  }
  std::printf("whole-database copy of %d people to 8 targets: %.2f s; slowest copy to one target alone: %.2f s; "
              "ratio %.2f (target <= 1.3)\n", people, all, slowest, all / slowest);
  std::fflush(stdout);

  // Chosen people: 1000 to 4 targets.
  children.clear();
  for (int i = 0; i < 5; ++i) {
    children.push_back(std::make_unique<Child>());
    if (!StartChild(i == 0 ? 1000 : 0, *children.back(), 2048, true)) return 1;
  }
  hosts.clear();
  for (int i = 0; i < 5; ++i) hosts.push_back(Host(children[static_cast<size_t>(i)]->port, i));
  double cpu = 0;
  double wall = RunCopy(hosts, {1, 2, 3, 4}, false, &cpu);
  if (wall < 0) {
    std::fprintf(stderr, "chosen-people copy failed\n");
    return 1;
  }
  std::printf("chosen-people copy of 1000 people to 4 targets: %.2f s wall, %.2f s CPU in this process: "
              "library share %.1f%% (target < 10%%)\n", wall, cpu, 100.0 * cpu / wall);
  children.clear();
  std::string rm = std::string("rm -rf ") + dir;
  return std::system(rm.c_str()) == 0 ? 0 : 0;
}
