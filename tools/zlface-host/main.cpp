// Demo host: loads libZLFace.so as a host application would and drives it
// through its exports.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

const char* const kExports[] = {
    "ZLFace_CamSearch",       "ZLFace_FRManager",         "ZLFace_DoModal",
    "ZLFace_DoModal2",        "ZLFace_SyncDB",            "ZLFace_SyncDB_Create",
    "ZLFace_SyncDB_Close",    "ZLFace_SyncDB_IsDialogOpen", "ZLFace_LiveEnroll",
    "ZLFace_LiveEnroll_Playback", "ZLFace_OpenGroupSetupDlg", "ZLFace_IsFRSvr",
    "ZLFace_Init",            "ZLFace_Execute",           "ZLFace_Uninit",
    "ZLFace_Enroll_Connect",  "ZLFace_Enroll_Input",      "ZLFace_Enroll_Execute",
    "ZLFace_Enroll_Disconnect", "ZLFace_IOTool",
};

std::string ExeDir() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string s(buf);
  return s.substr(0, s.find_last_of('/'));
}

}  // namespace

int main() {
  std::string path = ExeDir() + "/libZLFace.so";
  void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "zlface-host: cannot load %s: %s\n", path.c_str(), ::dlerror());
    return 1;
  }
  std::printf("zlface-host: loaded %s\n", path.c_str());
  int present = 0;
  for (const char* name : kExports) {
    bool has = ::dlsym(lib, name) != nullptr;
    present += has;
    std::printf("  %-28s %s\n", name, has ? "present" : "not yet");
  }
  std::printf("zlface-host: %d of %zu exports present\n", present, sizeof kExports / sizeof *kExports);
  ::dlclose(lib);
  return 0;
}
