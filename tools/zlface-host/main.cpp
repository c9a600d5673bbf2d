// Demo host: starts a fake FR server (type 3) on 127.0.0.1, loads
// libZLFace.so as a host application does and enrolls people into the fake
// device through the enrollment connection exports.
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

#include "FakeDevice.h"
#include "HostDevice.h"
#include "ZLFaceCmd.h"

namespace {

std::string ExeDir() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string s(buf);
  return s.substr(0, s.find_last_of('/'));
}

std::u16string Utf16(const std::string& s) {  // ASCII texts of the demo
  return std::u16string(s.begin(), s.end());
}

std::string Narrow(const WCHAR* p) {
  std::string out;
  for (; *p; ++p) out += *p < 0x80 ? static_cast<char>(*p) : '?';
  return out;
}

void SetText(WCHAR (&field)[260], const std::string& s) {
  std::memset(field, 0, sizeof field);
  for (size_t i = 0; i < s.size() && i < 259; ++i) field[i] = static_cast<unsigned char>(s[i]);
}

// A function entry of the library, as a host resolves it.
template <class F>
F Entry(void* lib, const char* name) {
  void* p = ::dlsym(lib, name);
  F f;
  static_assert(sizeof f == sizeof p);
  std::memcpy(&f, &p, sizeof f);
  return f;
}

struct Library {
  void* lib = nullptr;
  PFN_ZLFace_Enroll_Connect connect = nullptr;
  PFN_ZLFace_Enroll_Input input = nullptr;
  PFN_ZLFace_Enroll_Disconnect disconnect = nullptr;

  bool Load(const std::string& path) {
    lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      std::fprintf(stderr, "zlface-host: cannot load %s: %s\n", path.c_str(), ::dlerror());
      return false;
    }
    connect = Entry<PFN_ZLFace_Enroll_Connect>(lib, "ZLFace_Enroll_Connect");
    input = Entry<PFN_ZLFace_Enroll_Input>(lib, "ZLFace_Enroll_Input");
    disconnect = Entry<PFN_ZLFace_Enroll_Disconnect>(lib, "ZLFace_Enroll_Disconnect");
    if (!connect || !input || !disconnect) {
      std::fprintf(stderr, "zlface-host: %s lacks the enrollment exports\n", path.c_str());
      return false;
    }
    return true;
  }
};

struct Person {
  const char* uuid;
  const char* name;
  const char* org;
  int group;
};

}  // namespace

int main() {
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
  struct RemoveDir {
    std::string dir;
    ~RemoveDir() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } removeDir{dir};

  strHostDevice0 rec;
  std::memset(&rec, 0, sizeof rec);
  rec.nType = 3;
  std::snprintf(rec.szAddress, sizeof rec.szAddress, "%s", device.Address().c_str());
  std::snprintf(rec.szUser, sizeof rec.szUser, "%s", device.User().c_str());
  std::snprintf(rec.szPassword, sizeof rec.szPassword, "%s", device.Password().c_str());
  rec.nPort = device.Port();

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

  auto& store = device.GetStore();
  {
    std::lock_guard<std::mutex> lock(store.mu);
    std::printf("[%-10s] the fake FR server now holds %zu people:\n", "device", store.people.size());
    for (const auto& p : store.people)
      std::printf("             %-8s %-16s org \"%s\", group %s, %zu face(s)\n", p.uuid.c_str(), p.name.c_str(),
                  p.organization.c_str(), p.adv_group.c_str(), p.pictures.size());
  }
  std::printf("zlface-host: %d of %d steps succeeded\n", done, steps);

  ::dlclose(zl.lib);
  device.Stop();
  return done == steps && released == 1 ? 0 : 1;
}
