// Reading a device's namelist: DB_GetUserList of 100 000 people (type 3, about
// 1 KB each) beside jsoncpp parsing the same reply alone, with the peak memory of
// the read; and the XML device's paging (3000 people, 300 pages) in requests per
// second. The fake devices run in a child process so that their memory and CPU
// stay out of the figures.
#include "FaceCmdParser.h"
#include "FakeDevice.h"
#include "JsonParser.h"

#include <json/json.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long PeakKb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

// Starts a fake device of the type with n people in a child; returns its port.
int StartChild(int type, int people, pid_t& pid, int& keepFd) {
  int toParent[2], toChild[2];
  if (pipe(toParent) != 0 || pipe(toChild) != 0) return -1;
  pid = fork();
  if (pid == 0) {
    close(toParent[0]);
    close(toChild[1]);
    zlfake::FakeDevice dev(type);
    auto& st = dev.GetStore();
    std::string pic = zlfake::Base64Encode(zlfake::MakeJpeg(8, 8));
    for (int i = 1; i <= people; ++i) {
      zlfake::Person p;
      char id[40];
      std::snprintf(id, sizeof id, "%08d-0000-4000-8000-%012d", i, i);
      p.uuid = type == 10 ? std::to_string(i) : id;
      p.name = "Person number " + std::to_string(i) + " with a somewhat longer display name";
      p.organization = "Department of face enrollment and access, building " + std::to_string(i % 97);
      p.adv_group = std::to_string(i % 16);
      p.custom_info["id"] = "EMP-" + std::to_string(i) + "-ABCDEFGHIJKLMNOPQRSTUVWXYZ";
      p.custom_info["id2"] = "BADGE-" + std::to_string(i * 7) + "-abcdefghijklmnopqrstuvwxyz";
      p.custom_info["email"] = "person." + std::to_string(i) + "@example.invalid";
      p.custom_info["wiegand_code"] = "8P8A//8gCRoAAAAAABLWh3xc8g==";
      p.custom_info["pincode"] = "";
      Json::Value s(Json::objectValue);
      for (const char* d : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}) s[d] = "0800-1200,1300-1730,1900-2100";
      p.schedule = s;
      p.pictures.push_back(pic);
      st.people.push_back(std::move(p));
    }
    // Answer the namelist from one prepared text, so that the figures hold the
    // library's work and not the fake's composing.
    std::string namelist = zlfake::RunJsonCommand(st, type, "{\"command\":\"namelist\"}");
    if (type != 10)
      dev.SetOverride([namelist](const zlfake::RecordedRequest& rq) -> std::optional<std::string> {
        if (rq.apibody == "{\"command\":\"namelist\"}") return namelist;
        return std::nullopt;
      });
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
  int port = -1;
  if (read(toParent[0], &port, sizeof port) != static_cast<ssize_t>(sizeof port)) port = -1;
  close(toParent[0]);
  keepFd = toChild[1];
  return port;
}

void StopChild(pid_t pid, int fd) {
  close(fd);
  int st = 0;
  waitpid(pid, &st, 0);
}

strDeviceConn Conn(int type, int port) {
  strDeviceConn c;
  c.nDeviceType = type;
  c.strAddress = "127.0.0.1";
  c.strUser = "admin";
  c.strPassword = "admin";
  c.nPort = port;
  return c;
}

}  // namespace

int main() {
  const int kPeople = 100000;
  pid_t pid = 0;
  int fd = -1;
  int port = StartChild(3, kPeople, pid, fd);
  if (port <= 0) {
    std::fprintf(stderr, "fake device did not start\n");
    return 1;
  }
  strDeviceConn conn = Conn(3, port);
  strHostLink link;

  // The reply as it comes, for the size and the jsoncpp run.
  CJsonParser raw;
  raw.SetDeviceInfo(3, nullptr);
  CStringA reply;
  raw.SendCommand(reply, "127.0.0.1", port, "admin", "admin", u"\"command\":\"namelist\"", -1, nullptr);
  double replyMb = reply.GetLength() / 1e6;

  // Peak memory of one read, before anything else grows the process.
  long base = PeakKb();
  long replyKb = reply.GetLength() / 1024;
  double tList = 1e30;
  int count = 0;
  size_t listed = 0;
  long peakDelta = 0;
  for (int run = 0; run < 3; ++run) {
    UserFacesList list;
    CFaceCmdParser fc(&conn, &link);
    double t0 = Now();
    fc.DB_GetUserList(1, &count, &list, nullptr);
    double t1 = Now();
    if (run == 0) peakDelta = PeakKb() - base;
    listed = list.size();
    tList = std::min(tList, t1 - t0);
    ClearUserList(&list);
  }
  double tParse = 1e30;
  for (int run = 0; run < 3; ++run) {
    double t0 = Now();
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    Json::Value root;
    std::string errs;
    r->parse(reply.GetString(), reply.GetString() + reply.GetLength(), &root, &errs);
    double t1 = Now();
    tParse = std::min(tParse, t1 - t0);
  }
  // The parts of the read.
  double tSend = 1e30, tTok = 1e30;
  for (int run = 0; run < 3; ++run) {
    CStringA r;
    double t0 = Now();
    raw.SendCommand(r, "127.0.0.1", port, "admin", "admin", u"\"command\":\"namelist\"", -1, nullptr);
    double t1 = Now();
    int n = 0, recs = 0;
    strFaceUser* users = raw.ParseUserList(r, n, &recs, 1);
    double t2 = Now();
    delete[] users;
    tSend = std::min(tSend, t1 - t0);
    tTok = std::min(tTok, t2 - t1);
  }
  StopChild(pid, fd);

  std::printf("namelist of %d people (type 3): reply %.1f MB, %zu listed (count %d)\n", kPeople, replyMb, listed, count);
  std::printf("  DB_GetUserList (transfer + read + list): %.3f s\n", tList);
  std::printf("  jsoncpp parse of the same reply alone:   %.3f s\n", tParse);
  std::printf("    of which transfer %.3f s, ParseUserList %.3f s\n", tSend, tTok);
  std::printf("  ratio DB_GetUserList / jsoncpp: %.2f (target <= 1.5)\n", tList / tParse);
  std::printf("  peak memory of the read: %.1f MB = %.2f x the reply (target < 4)\n", peakDelta / 1024.0,
              replyKb ? static_cast<double>(peakDelta) / static_cast<double>(replyKb) : 0.0);

  const int kXml = 3000;
  port = StartChild(10, kXml, pid, fd);
  if (port <= 0) return 1;
  conn = Conn(10, port);
  CFaceCmdParser xml(&conn, &link);
  UserFacesList list;
  double t0 = Now();
  xml.DB_GetUserList(1, &count, &list, nullptr);
  double t1 = Now();
  StopChild(pid, fd);
  int pages = (kXml + 9) / 10;
  std::printf("XML device, %d people in %d pages: %zu listed in %.3f s, %.0f requests/s\n", kXml, pages, list.size(),
              t1 - t0, pages / (t1 - t0));
  ClearUserList(&list);
  return 0;
}
