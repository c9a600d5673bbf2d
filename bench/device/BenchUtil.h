#pragma once
// Helpers of the device benchmarks: fake devices in a child process (so that their
// CPU and memory stay out of the figures), clocks, medians, peaks measured in a
// fresh process, and the one line format of every ratio.
#include "FaceCmdParser.h"
#include "FakeDevice.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace benchutil {

inline double WallNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU time (user + system) of the calling thread, in seconds.
inline double ThreadCpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// CPU time of the whole process (all threads), in seconds.
inline double ProcessCpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The one format of every ratio line; `make bench` gathers them at the end.
// Every target is an upper bound.
inline void Ratio(const char* name, double value, double target) {
  std::printf("ratio %s %.3f target %.3f\n", name, value, target);
  std::fflush(stdout);
}

// A value of /proc/self/status in bytes ("VmRSS", "VmHWM").
inline long long StatusBytes(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long long kb = 0;
  const size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, n) == 0 && line[n] == ':') kb = std::atoll(line + n + 1);
  std::fclose(f);
  return kb * 1024;
}

// A fake device of the type in a child process; setup fills it before it starts.
class ChildDevice {
 public:
  ChildDevice(int type, const std::function<void(zlfake::FakeDevice&)>& setup) {
    int toParent[2], toChild[2];
    if (pipe(toParent) != 0 || pipe(toChild) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      // Only this child's own pipe ends stay open: the write end of an earlier child's
      // pipe kept here would keep that child from ever seeing the end of its input.
      for (int fd = 3; fd < 1024; ++fd)
        if (fd != toParent[1] && fd != toChild[0]) close(fd);
      // A benchmark that is killed takes its devices with it.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      zlfake::FakeDevice dev(type);
      if (setup) setup(dev);
      if (!dev.Start()) _exit(1);
      int port = dev.Port();
      if (write(toParent[1], &port, sizeof port) != static_cast<ssize_t>(sizeof port)) _exit(1);
      char c;
      while (read(toChild[0], &c, 1) > 0) {}
      dev.Stop();
      _exit(0);
    }
    close(toParent[1]);
    close(toChild[0]);
    if (read(toParent[0], &m_port, sizeof m_port) != static_cast<ssize_t>(sizeof m_port)) m_port = -1;
    close(toParent[0]);
    m_fd = toChild[1];
  }
  ~ChildDevice() {
    if (m_fd >= 0) close(m_fd);
    if (m_pid > 0) {
      int st = 0;
      waitpid(m_pid, &st, 0);
    }
  }
  ChildDevice(const ChildDevice&) = delete;
  ChildDevice& operator=(const ChildDevice&) = delete;
  int Port() const { return m_port; }
  // CPU seconds the child has used so far (user + system).
  double CpuSeconds() const {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(m_pid));
    FILE* f = std::fopen(path, "r");
    if (!f) return 0;
    char buf[1024];
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    const char* p = std::strrchr(buf, ')');
    if (!p) return 0;
    unsigned long ut = 0, st = 0;
    // After the name: state, then fields 4..13, then utime (14) and stime (15).
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &ut, &st) != 2) return 0;
    return static_cast<double>(ut + st) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

 private:
  pid_t m_pid = -1;
  int m_fd = -1;
  int m_port = -1;
};

inline strDeviceConn Conn(int type, int port) {
  strDeviceConn c;
  c.nDeviceType = type;
  c.strAddress = "127.0.0.1";
  c.strUser = "admin";
  c.strPassword = "admin";
  c.nPort = port;
  return c;
}

// Runs this program again with the arguments and returns what it printed.
inline std::string RunFresh(const std::vector<std::string>& args) {
  std::string cmd = "/proc/self/exe";
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) cmd.assign(exe, static_cast<size_t>(n));
  for (const auto& a : args) cmd += " '" + a + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return std::string();
  std::string out;
  char buf[4096];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
  pclose(p);
  return out;
}

}  // namespace benchutil
