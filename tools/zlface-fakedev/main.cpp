// Runs one fake device on 127.0.0.1 until interrupted or stdin closes.
//   zlface-fakedev --type 3 --port 0 [--user admin --password admin] [--people 10]
// Prints the port it listens on as the first line of its output.
#include "FakeDevice.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

static volatile std::sig_atomic_t g_stop = 0;
static void OnSignal(int) { g_stop = 1; }

static void Usage() {
  std::fprintf(stderr,
               "usage: zlface-fakedev --type N [--port P] [--user U] [--password P] [--people N]\n"
               "       [--no-auth] [--wait-stdin]\n");
}

int main(int argc, char** argv) {
  int type = 3, port = 0, people = 0;
  bool noAuth = false, waitStdin = false;
  std::string user = "admin", password = "admin";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "missing value for %s\n", what);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--type") type = std::atoi(next("--type"));
    else if (a == "--port") port = std::atoi(next("--port"));
    else if (a == "--user") user = next("--user");
    else if (a == "--password") password = next("--password");
    else if (a == "--people") people = std::atoi(next("--people"));
    else if (a == "--no-auth") noAuth = true;
    else if (a == "--wait-stdin") waitStdin = true;
    else if (a == "--help" || a == "-h") { Usage(); return 0; }
    else { Usage(); return 2; }
  }
  if (port < 0 || port > 65535) { Usage(); return 2; }
  zlfake::FakeDevice dev(type);
  dev.SetCredentials(user, password);
  dev.SetCheckAuth(!noAuth);
  if (people > 0) dev.GetStore().Fill(people);
  if (!dev.Start(port)) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("%d\n", dev.Port());
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  if (waitStdin) {
    char buf[256];
    while (!g_stop && ::read(0, buf, sizeof buf) > 0) {}
  } else {
    while (!g_stop) ::usleep(100 * 1000);
  }
  dev.Stop();
  return 0;
}
