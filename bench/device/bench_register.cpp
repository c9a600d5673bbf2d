// Registering 1000 people with one 100 KB face each on a fake type-3 device from 8
// threads: people per second, and the share of each call that the calling thread
// spends working (image text, Base64, JSON body, escaping and sending) against the
// time it waits for the device. The fake runs in this process on its own threads,
// so its work shows up as waiting.
#include "Base64.h"
#include "FaceCmdParser.h"
#include "FakeDevice.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

double WallNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// User and kernel CPU time of the calling thread.
void ThreadCpuNow(double& user, double& sys) {
  rusage ru{};
  getrusage(RUSAGE_THREAD, &ru);
  user = static_cast<double>(ru.ru_utime.tv_sec) + static_cast<double>(ru.ru_utime.tv_usec) * 1e-6;
  sys = static_cast<double>(ru.ru_stime.tv_sec) + static_cast<double>(ru.ru_stime.tv_usec) * 1e-6;
}

// A JPEG of at most 750 pixels, padded after its end to 100 KB.
std::string FaceOf100Kb(int seed) {
  std::string jpeg = zlfake::MakeJpeg(640, 480, seed);
  if (jpeg.size() < 100 * 1024) jpeg.append(100 * 1024 - jpeg.size(), static_cast<char>(seed & 0x7F));
  return jpeg;
}

struct Work {
  double wall = 0, cpu = 0, sys = 0;
  int failures = 0;
};

}  // namespace

int main() {
  const int kPeople = 1000, kThreads = 8;
  zlfake::FakeDevice dev(3);
  if (!dev.Start()) {
    std::fprintf(stderr, "cannot start the fake device\n");
    return 1;
  }
  strDeviceConn conn;
  conn.nDeviceType = 3;
  conn.strAddress = "127.0.0.1";
  conn.strUser = "admin";
  conn.strPassword = "admin";
  conn.nPort = dev.Port();
  strHostLink link;

  // The people and their decoded faces are made before the clock starts.
  std::vector<std::unique_ptr<strUserFaces>> people;
  for (int i = 0; i < kPeople; ++i) {
    strFaceUser u;
    u.strUUID.Format(u"P%06d", i);
    u.strName.Format(u"Person %d", i);
    auto node = std::make_unique<strUserFaces>(&u, 0);
    std::string face = FaceOf100Kb(i);
    node->AddFace(0, CString(), Base64Encode(reinterpret_cast<const BYTE*>(face.data()), static_cast<unsigned>(face.size())));
    people.push_back(std::move(node));
  }

  std::vector<Work> work(kThreads);
  const double start = WallNow();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      CFaceCmdParser fc(&conn, &link);
      for (int i = t; i < kPeople; i += kThreads) {
        strLog row;
        double u0, s0, u1, s1;
        const double w0 = WallNow();
        ThreadCpuNow(u0, s0);
        if (fc.DB_RegisterUser(people[static_cast<size_t>(i)].get(), 0, CString(), &row, nullptr) != 0)
          ++work[static_cast<size_t>(t)].failures;
        ThreadCpuNow(u1, s1);
        work[static_cast<size_t>(t)].wall += WallNow() - w0;
        work[static_cast<size_t>(t)].cpu += u1 - u0;
        work[static_cast<size_t>(t)].sys += s1 - s0;
      }
    });
  }
  for (auto& th : threads) th.join();
  const double elapsed = WallNow() - start;

  Work sum;
  for (const Work& w : work) {
    sum.wall += w.wall;
    sum.cpu += w.cpu;
    sum.sys += w.sys;
    sum.failures += w.failures;
  }
  std::printf("registered %d people (%d failed) in %.3f s from %d threads: %.1f people/s\n", kPeople, sum.failures,
              elapsed, kThreads, kPeople / elapsed);
  // User time is the library's own work; kernel time is the socket on the loopback,
  // which on one machine also carries part of the fake's receiving.
  const double waiting = sum.wall - sum.cpu - sum.sys;
  std::printf("per call: %.2f ms: the library %.2f ms (%.1f%%), the socket %.2f ms (%.1f%%), waiting %.2f ms (%.1f%%)\n",
              1e3 * sum.wall / kPeople, 1e3 * sum.cpu / kPeople, 100.0 * sum.cpu / sum.wall, 1e3 * sum.sys / kPeople,
              100.0 * sum.sys / sum.wall, 1e3 * waiting / kPeople, 100.0 * waiting / sum.wall);
  std::printf("target: the library's share under 10%% of the wall time: %s\n",
              sum.cpu / sum.wall < 0.10 ? "met" : "not met");
  std::printf("device holds %zu people\n", dev.GetStore().Count());
  dev.Stop();
  return sum.failures == 0 ? 0 : 1;
}
