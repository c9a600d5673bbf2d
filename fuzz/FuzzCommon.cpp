#include "FuzzCommon.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace zlfuzz {

const std::string& Root() {
  static const std::string root = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/zlfuzz.XXXXXX";
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back(0);
    std::string dir = mkdtemp(buf.data()) ? std::string(buf.data()) : std::string("/tmp");
    for (const char* sub : {"/module", "/appdata", "/windows", "/tmp"}) mkdir((dir + sub).c_str(), 0700);
    setenv("ZLFACE_MODULE_DIR", (dir + "/module").c_str(), 1);
    setenv("ZLFACE_COMMON_APPDATA", (dir + "/appdata").c_str(), 1);
    setenv("ZLFACE_WINDOWS_DIR", (dir + "/windows").c_str(), 1);
    setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return dir;
  }();
  return root;
}

std::string WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = Root() + "/" + name;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

std::string WriteFile(const std::string& name, std::string_view bytes) {
  return WriteFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<std::string_view> Split(std::string_view in, std::string_view sep, size_t n) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < n) {
    size_t p = in.find(sep);
    if (p == std::string_view::npos) break;
    parts.push_back(in.substr(0, p));
    in.remove_prefix(p + sep.size());
  }
  parts.push_back(in);
  while (parts.size() < n) parts.push_back({});
  return parts;
}

}  // namespace zlfuzz
