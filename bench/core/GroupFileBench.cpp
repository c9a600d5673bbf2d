// ZLFaceGroup.ini with 1000 groups: Save and Load beside writing and reading the
// same bytes with plain file I/O. The counter x_plain is the ratio (target <= 2): the
// median over rounds that time both sides one after the other, so a change of the
// machine's load meets both.
#include "FaceGroupConfig.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kGroups = 1000;

// A private configuration folder for the group file, made once.
const std::string& BenchFolder() {
  static const std::string dir = [] {
    std::string t = "/tmp/zlface-groupbench.XXXXXX";
    if (const char* tmp = std::getenv("TMPDIR")) t = std::string(tmp) + "/zlface-groupbench.XXXXXX";
    const char* made = ::mkdtemp(t.data());
    return std::string(made ? made : "/tmp");
  }();
  ::setenv("ZLFACE_COMMON_APPDATA", dir.c_str(), 1);
  return dir;
}

// kGroups groups, all changed; the tag makes two sets whose saves differ.
void Fill(CFaceGroupConfig& cfg, const char16_t* tag) {
  cfg.m_nGroupCount = kGroups;
  cfg.m_groups.SetSize(kGroups);
  for (int n = 0; n < kGroups; ++n) {
    strGroup& g = cfg.m_groups[n];
    g.nNo = n;
    g.bEnable = 1;
    g.strName.Format(u"%s group %d", tag, n);
    g.crColor = static_cast<COLORREF>(n * 977);
    g.nInterval = 30;
    g.strEmail.Format(u"group%d@example.org", n);
    g.bChanged = 1;
  }
}

std::string ReadBytes(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// Seconds per call of fn, over enough calls to last about 50 ms.
template <class F>
double SecondsPerCall(F fn) {
  using clock = std::chrono::steady_clock;
  int calls = 0;
  const auto start = clock::now();
  auto now = start;
  while (now - start < std::chrono::milliseconds(50)) {
    fn();
    ++calls;
    now = clock::now();
  }
  return std::chrono::duration<double>(now - start).count() / calls;
}

// Median over 9 rounds of mine / plain, each round timing both; *pPlain gets the
// median time of plain.
template <class P, class M>
double MedianRatio(P plain, M mine, double* pPlain) {
  std::vector<double> ratios, plains;
  for (int round = 0; round < 9; ++round) {
    const double p = SecondsPerCall(plain);
    ratios.push_back(SecondsPerCall(mine) / p);
    plains.push_back(p);
  }
  std::sort(ratios.begin(), ratios.end());
  std::sort(plains.begin(), plains.end());
  *pPlain = plains[plains.size() / 2];
  return ratios[ratios.size() / 2];
}

std::string GroupFilePath() { return BenchFolder() + "/Zelvantor/ZLFaceGroup.ini"; }

void BM_GroupFileSave1000(benchmark::State& state) {
  BenchFolder();
  CFaceGroupConfig a, b;
  Fill(a, u"first");
  Fill(b, u"second");
  int changed = 0, notify = 0;
  bool first = true;
  for (auto _ : state) {
    (first ? a : b).Save(&changed, &notify);
    first = !first;
  }
  const std::string bytes = ReadBytes(GroupFilePath());
  const std::string plain = BenchFolder() + "/plain.ini";
  double plainWrite = 0;
  const double ratio = MedianRatio([&] { WriteBytes(plain, bytes); },
                                   [&] {
                                     (first ? a : b).Save(&changed, &notify);
                                     first = !first;
                                   },
                                   &plainWrite);
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["plain_us"] = plainWrite * 1e6;
  state.counters["x_plain"] = ratio;
}
BENCHMARK(BM_GroupFileSave1000)->Unit(benchmark::kMicrosecond);

void BM_GroupFileLoad1000(benchmark::State& state) {
  BenchFolder();
  CFaceGroupConfig cfg;
  Fill(cfg, u"loaded");
  int changed = 0, notify = 0;
  cfg.Save(&changed, &notify);
  for (auto _ : state) {
    CFaceGroupConfig loaded;
    loaded.Load();
    benchmark::DoNotOptimize(loaded.m_nGroupCount);
  }
  const std::string path = GroupFilePath();
  double plainRead = 0;
  const double ratio = MedianRatio([&] { benchmark::DoNotOptimize(ReadBytes(path)); },
                                   [&] {
                                     CFaceGroupConfig loaded;
                                     loaded.Load();
                                     benchmark::DoNotOptimize(loaded.m_nGroupCount);
                                   },
                                   &plainRead);
  state.counters["plain_us"] = plainRead * 1e6;
  state.counters["x_plain"] = ratio;
}
BENCHMARK(BM_GroupFileLoad1000)->Unit(benchmark::kMicrosecond);

}  // namespace
