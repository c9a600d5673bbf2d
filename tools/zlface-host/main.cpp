// Demo host: starts a fake FR server (type 3) on 127.0.0.1, loads
// libZLFace.so as a host application does, enrolls people into the fake
// device through the enrollment connection exports, then exports its face
// database and imports it into a second fake FR server through relayed
// device commands. Then it opens the device-list window on three fake devices
// (types 3, 8 and 7, the panel switched off): on screen when there is a display
// (closing it ends the demo; ZLFACE_DEMO_CLOSE_SECONDS closes it by itself), else
// offscreen, saving a picture once the queries have settled. Then it searches the
// network from the device list (DemoSearch.cpp), takes the fake FR server found and
// batch-imports a folder of tagged photos into it (DemoBatch.cpp).
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <json/json.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "DemoHost.h"
#include "FakeArchive.h"
#include "FakeDevice.h"
#include "HostDevice.h"
#include "HostLinkPacket.h"
#include "ZLFaceCmd.h"

using namespace demo;

namespace {

// Exports the first device's database through the library and imports it into
// a second device; true when every step worked and both hold the same people.
bool ExportImport(const Library& zl, zlfake::FakeDevice& first, int& steps, int& done) {
  zlfake::FakeDevice second(3);
  if (!second.Start()) {
    std::fprintf(stderr, "zlface-host: cannot start the second fake device on 127.0.0.1\n");
    return false;
  }
  std::printf("[%-10s] second fake FR server (type 3) on %s:%d, %zu people\n", "device 2", second.Address().c_str(),
              second.Port(), second.GetStore().Count());

  ZLFACE_HANDLE h = zl.init(nullptr);
  std::printf("[%-10s] ZLFace_Init -> %s\n", "init", h ? "a handle" : "NULL");
  if (!h) return false;
  struct Uninit {
    const Library& zl;
    ZLFACE_HANDLE h;
    ~Uninit() { zl.uninit(h); }
  } uninit{zl, h};

  // Export: the library downloads the archive and answers its path.
  std::vector<BYTE> packet = Packet(first, HOSTLINK_SUB_EXPORT);
  strZLFace_HostLinkPacket ex;
  ex.nPacketLen = static_cast<INT32>(packet.size());
  ex.pPacket = packet.data();
  int rc = zl.execute(h, &ex);
  std::string archive;
  std::string name;
  if (rc == 1 && ex.nResult == 1 && ex.nReplyKind == 1 && ex.pArchivePath) {
    std::filesystem::path file(ex.pArchivePath);  // read now: the next command removes it
    name = file.filename().string();
    std::ifstream in(file, std::ios::binary);
    archive.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const ArchiveInfo info = Summarize(archive);
  const size_t firstCount = first.GetStore().Count();
  const bool exported = info.ok && static_cast<size_t>(info.people) == firstCount;
  ++steps;
  done += exported;
  if (info.ok)
    std::printf("[%-10s] device 1 -> ZLFace_Execute %d, result %d: %s, %zu bytes, %d people, %zu face(s)%s\n",
                "export", rc, ex.nResult, name.c_str(), archive.size(), info.people, info.faces,
                exported ? "" : " (device 1 holds another count: FAILED)");
  else
    std::printf("[%-10s] device 1 -> ZLFace_Execute %d, result %d, transfer code %d: FAILED (%s)\n", "export", rc,
                ex.nResult, ex.nTransferCode, archive.empty() ? "no archive" : "not a people archive");
  if (!exported) {
    std::printf("[%-10s] skipped: nothing to import\n", "import");
    return false;
  }

  // Import: the archive bytes travel in the packet; the device's verdict comes back.
  packet = Packet(second, HOSTLINK_SUB_IMPORT, archive);
  strZLFace_HostLinkPacket im;
  im.nPacketLen = static_cast<INT32>(packet.size());
  im.pPacket = packet.data();
  rc = zl.execute(h, &im);
  const std::string verdict = ReplyText(im);
  const bool imported = rc == 1 && im.nResult == 1 && verdict.find("import_ok") != std::string::npos;
  ++steps;
  done += imported;
  const size_t query = verdict.rfind('?');  // the verdict page's query names the outcome
  std::string said = query == std::string::npos ? verdict : verdict.substr(query + 1);
  if (!said.empty()) said = "\"" + said + "\"";
  std::printf("[%-10s] device 2 <- ZLFace_Execute %d, result %d, %zu bytes sent, device says %s (%s)\n", "import",
              rc, im.nResult, archive.size(), said.empty() ? "nothing" : said.c_str(), imported ? "done" : "FAILED");
  if (!imported) return false;

  // The second device against the first.
  const std::vector<zlfake::Person> a = People(first), b = People(second);
  std::printf("[%-10s] the second fake FR server now holds %zu people:\n", "device 2", b.size());
  size_t same = 0;
  for (const auto& q : b) {
    const zlfake::Person* p = nullptr;
    for (const auto& x : a)
      if (x.uuid == q.uuid) p = &x;
    const bool eq = p && p->name == q.name && p->organization == q.organization && p->adv_group == q.adv_group &&
                    p->pictures == q.pictures;
    same += eq;
    PrintPerson(q, !p ? "  NOT on device 1" : eq ? "  = device 1" : "  DIFFERS from device 1");
  }
  const bool match = same == a.size() && b.size() == a.size();
  ++steps;
  done += match;
  std::printf("[%-10s] %s\n", "compare",
              match ? "same people, names, groups and faces on both devices"
                    : "the devices differ: FAILED");
  return match;
}

}  // namespace

// The device-list window through command 0x5B080002 with the control-center list
// (every device type is taken from the host's records there).
bool DeviceListWindow(Library& zl) {
  zlfake::FakeDevice server(3), box(8);
  if (!server.Start() || !box.Start()) return false;
  server.GetStore().Fill(12);
  box.GetStore().Fill(5);
  int offPort = 0;
  {
    zlfake::FakeDevice off(7);  // a panel that is switched off: nothing listens on its port
    if (off.Start()) offPort = off.Port();
  }
  struct Dev {
    int type;
    const char* name;
    int port;
  } devs[] = {{3, "Entrance FR server", server.Port()}, {8, "Dock FR box", box.Port()}, {7, "Staff door panel", offPort}};
  strHostDevice3 recs[3];
  std::memset(recs, 0, sizeof recs);
  for (int i = 0; i < 3; ++i) {
    recs[i].nType = devs[i].type;
    std::snprintf(recs[i].szName, sizeof recs[i].szName, "%s", devs[i].name);
    std::snprintf(recs[i].szAddress, sizeof recs[i].szAddress, "127.0.0.1");
    std::snprintf(recs[i].szUser, sizeof recs[i].szUser, "admin");
    std::snprintf(recs[i].szPassword, sizeof recs[i].szPassword, "admin");
    recs[i].nPort = devs[i].port;
    recs[i].nLinkTargetId = -1;
    std::printf("[%-10s] %s (type %d) on 127.0.0.1:%d%s\n", "window", devs[i].name, devs[i].type, devs[i].port,
                i == 2 ? ", switched off" : "");
  }

  const bool offscreen = std::string(std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "") == "offscreen";
  const char* closeEnv = std::getenv("ZLFACE_DEMO_CLOSE_SECONDS");
  const int closeMs = offscreen ? 3000 : (closeEnv ? std::atoi(closeEnv) * 1000 : 0);
  const std::string png = ExeDir() + "/demo-device-list.png";
  bool shot = false;
  // The host's own timer on the thread that runs the window: a picture, then the close,
  // again on every tick until the window has gone. A window closed by the host gets a
  // bound; one the user closes does not.
  StepWatch watch("window", closeMs > 0 ? closeMs / 1000 + 30 : 0);
  QTimer timer;
  QElapsedTimer clock;
  clock.start();
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (watch.Overdue()) return;
    QWidget* w = DeviceList();
    if (!w) return;
    if (!shot && clock.elapsed() >= 2000) {
      shot = w->grab().save(QString::fromStdString(png), "PNG");
      if (shot) std::printf("[%-10s] picture of the window: %s\n", "window", png.c_str());
    }
    if (closeMs > 0 && clock.elapsed() >= closeMs) w->close();
  });
  timer.start(250);

  std::printf("[%-10s] opening the device list (%s)\n", "window",
              offscreen ? "offscreen" : (closeMs ? "on screen, closing by itself" : "on screen: close it to end"));
  const bool ran = RunDeviceList(zl, 1, 3, recs);
  timer.stop();
  return ran && !watch.Failed() && (!offscreen || shot);
}

int main(int argc, char** argv) {
  // Whole lines at once, also into a pipe: a step that fails shows where it stopped.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // No display: the windows run offscreen.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // A host application of Qt: its application object serves the library's windows.
  QApplication app(argc, argv);
  // The device: a fake FR server with its own people and faces in memory.
  zlfake::FakeDevice device(3);
  if (!device.Start()) {
    std::fprintf(stderr, "zlface-host: cannot start the fake device on 127.0.0.1\n");
    return 1;
  }
  std::printf("zlface-host: fake FR server (type 3) on %s:%d, user %s\n", device.Address().c_str(),
              device.Port(), device.User().c_str());

  std::string path = ExeDir() + "/libZLFace.so";
  Library zl;
  if (!zl.Load(path)) return 1;
  std::printf("zlface-host: loaded %s\n", path.c_str());

  // Face images for the people, in a folder of our own.
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/zlface-host-XXXXXX";
  std::vector<char> dirBuf(tmpl.begin(), tmpl.end());
  dirBuf.push_back(0);
  if (!::mkdtemp(dirBuf.data())) {
    std::perror("zlface-host: mkdtemp");
    return 1;
  }
  std::string dir(dirBuf.data());
  // The library's configuration and host lists stay in the demo's folder.
  ::setenv("ZLFACE_COMMON_APPDATA", (dir + "/appdata").c_str(), 0);
  std::filesystem::create_directories(dir + "/appdata");
  struct RemoveDir {
    std::string dir;
    ~RemoveDir() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } removeDir{dir};

  strHostDevice0 rec = DeviceRecord(device);

  ZLFACE_HANDLE h = zl.connect(0, &rec);
  std::printf("[%-10s] ZLFace_Enroll_Connect -> %s\n", "connect", h ? "a handle" : "NULL (no connection)");
  if (!h) return 1;

  int steps = 0, done = 0;
  std::vector<std::u16string> paths;  // keep the path texts alive during each call
  auto run = [&](const char* step, int op, const Person& p, int seed) {
    strEnrollInput in;
    in.nOperation = op;
    SetText(in.szUUID, p.uuid);
    SetText(in.szName, p.name);
    SetText(in.szOrganization, p.org);
    SetText(in.szID1, std::string("ID-") + p.uuid);
    in.nGroup = p.group;
    for (int d = 0; d < 5; ++d) SetText(in.szSchedule[d], "0800-1800");
    paths.clear();
    if (seed >= 0) {
      std::string file = dir + "/" + p.uuid + "-" + std::to_string(seed) + ".jpg";
      std::ofstream(file, std::ios::binary) << zlfake::MakeJpeg(320, 400, seed);
      paths.push_back(Utf16(file));
      in.nImageCount = 1;
      in.pImagePath[0] = paths.back().c_str();
    }
    int r = zl.input(h, &in);
    ++steps;
    done += r == 1;
    std::string msg = Narrow(in.szResult);
    std::printf("[%-10s] %-8s %-16s result %d (%s), %s\n", step, p.uuid, p.name, r, r == 1 ? "done" : "FAILED",
                msg.empty() ? "no message" : ("\"" + msg + "\"").c_str());
  };

  const Person people[] = {
      {"P0001", "Ada Brandt", "Front desk", 1},
      {"P0002", "Bo Lindqvist", "Warehouse", 2},
      {"P0003", "Chen Mei", "Front desk", 1},
  };
  for (int i = 0; i < 3; ++i) run("add", ZLFACE_ENROLL_ADD, people[i], i);
  Person moved = people[1];
  moved.name = "Bo Lindqvist-Ek";
  moved.org = "Logistics";
  moved.group = 3;
  run("update", ZLFACE_ENROLL_UPDATE, moved, -1);  // new name, organization and group; same face
  run("remove", ZLFACE_ENROLL_REMOVE, people[2], -1);

  const int released = zl.disconnect(h);
  std::printf("[%-10s] ZLFace_Enroll_Disconnect -> %d (%s)\n", "disconnect", released,
              released == 1 ? "released" : "FAILED");

  const std::vector<zlfake::Person> held = People(device);
  std::printf("[%-10s] the fake FR server now holds %zu people:\n", "device", held.size());
  for (const auto& p : held) PrintPerson(p, "");

  const bool transferred = ExportImport(zl, device, steps, done);
  if (++steps; PersonEditorWindow(zl, device)) ++done;  // the person editor on the first device
  ++steps;
  if (DeviceListWindow(zl)) ++done;
  ++steps;
  bool imported = false;
  if (DeviceSearch(zl, [&imported](QWidget* list, zlfake::FakeDevice& found) {
        return imported = BatchImportInto(list, found, QStringLiteral("Demo FR server"));
      }))
    ++done;
  ++steps;
  done += imported;
  if (++steps; SyncWindow(zl)) ++done;  // last: the copy through the synchronization window
  std::printf("zlface-host: %d of %d steps succeeded\n", done, steps);

  ::dlclose(zl.lib);
  device.Stop();
  return done == steps && released == 1 && transferred ? 0 : 1;
}
