// The device list on 200 entries against fake devices that answer each query after
// 50 ms: the time until every entry's state is final, against the ideal of 200 x 50 ms
// over the pool width, and the window thread's latency to handle a message meanwhile.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "DlgCamSearch.h"
#include "FakeDevice.h"
#include "testing.h"

namespace {

namespace zt = zlui::testing;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 200, kDelayMs = 50, kDevices = 20;

struct Devices {
  std::vector<std::unique_ptr<zlfake::FakeDevice>> devs;
  Devices() {
    for (int i = 0; i < kDevices; ++i) {
      devs.push_back(std::make_unique<zlfake::FakeDevice>(3));
      devs.back()->Start();
      devs.back()->GetStore().Fill(3);
      zlfake::Fault f;
      f.delayMs = kDelayMs;
      devs.back()->SetFault(f);
    }
  }
};

bool AllFinal(CDlgCamSearch& dlg) {
  for (POSITION pos = dlg.m_HostList.GetHeadPosition(); pos;) {
    const int s = dlg.m_HostList.GetNext(pos)->m_nState;
    if (s == DEVICE_STATE_QUERY || s == DEVICE_STATE_IDLE) return false;
  }
  return true;
}

// Per run: the times until every state was final (the first run starts the pool's
// workers), and the probe's latencies over all runs.
std::vector<double> g_finalMs, g_latencies;

void BM_DeviceList200(benchmark::State& state) {
  static Devices devices;
  std::vector<double>& latencies = g_latencies;
  for (auto _ : state) {
    auto dlg = std::make_unique<CDlgCamSearch>(IDD_DLG_CAMSEARCH);
    dlg->m_nHostMode = 3;
    for (int i = 0; i < kEntries; ++i) {
      auto* e = new CDeviceInfo_Search;
      e->nDeviceType = 3;
      e->m_strName.Format(u"entry %d", i);
      e->strAddress = "127.0.0.1";
      e->strUser = "admin";
      e->strPassword = "admin";
      e->nPort = devices.devs[static_cast<size_t>(i % kDevices)]->Port();
      dlg->m_HostList.AddTail(e);
    }
    const auto start = Clock::now();
    dlg->Create(IDD_DLG_CAMSEARCH, nullptr);
    state.counters["open_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    HWND h = dlg->m_hWnd;
    std::atomic<bool> done{false};
    std::thread probe([&] {
      while (!done) {
        const auto t0 = Clock::now();
        ::SendMessageW(h, WM_DEVICE_LIST_UPDATE, 99, 0);  // handled and ignored
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    zt::PumpUntil([&] { return AllFinal(*dlg); }, 60000);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    done = true;
    zt::PumpUntil([&] { return false; }, 20);
    probe.join();
    state.SetIterationTime(ms / 1000.0);
    g_finalMs.push_back(ms);
    state.counters["final_ms"] = ms;
    dlg->DestroyWindow();
  }
}
BENCHMARK(BM_DeviceList200)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // The window's host list file goes to a folder of the run's own.
  char dir[] = "/tmp/bench_device_list-XXXXXX";
  if (::mkdtemp(dir)) {
    ::setenv("ZLFACE_COMMON_APPDATA", dir, 0);
    ::setenv("ZLFACE_MODULE_DIR", dir, 0);
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  zt::SetResponder([](const zt::Prompt&, zt::Answer& a) {
    a.result = IDCANCEL;
    return true;
  });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (g_finalMs.empty()) return 0;
  // The pool grows while all its workers are busy: every entry's query runs at once.
  const double ideal = kEntries * kDelayMs / static_cast<double>(kEntries);
  std::vector<double> lat = g_latencies;
  std::sort(lat.begin(), lat.end());
  const double p50 = lat.empty() ? 0 : lat[lat.size() / 2], p99 = lat.empty() ? 0 : lat[lat.size() * 99 / 100];
  std::printf("device list: final %.1f ms median of %zu runs (first run %.1f ms), ideal %.1f ms; "
              "window thread latency p50 %.2f ms, p99 %.2f ms over %zu probes\n",
              Median(g_finalMs), g_finalMs.size(), g_finalMs.front(), ideal, p50, p99, lat.size());
  std::printf("ratio device_list_final_vs_ideal %.3f target 1.500\n", Median(g_finalMs) / ideal);
  std::printf("ratio device_list_ui_p99_vs_50ms %.3f target 1.000\n", p99 / 50.0);
  return 0;
}
