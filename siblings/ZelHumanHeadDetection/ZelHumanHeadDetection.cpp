// The local face engine stand-in: keeps the enrollment store; recognises nothing.
#include "ZelHumanHeadDetection.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// JpegEncode.cpp
bool EncodeBgrJpeg(const unsigned char* bgr, int w, int h, std::vector<unsigned char>& out);

namespace {

std::mutex g_storeMu;  // the store files of every camera

std::string StoreDir(const std::string& folder, int camera) {
  return folder + "/FRenroll/cam" + std::to_string(camera + 1);
}

std::string PicturePath(const std::string& dir, int n) { return dir + "/enroll (" + std::to_string(n) + ").JPG"; }

// The index: db_num and the names, as the file has them.
struct Index {
  std::vector<std::string> names;
};

Index ReadIndex(const std::string& dir) {
  Index idx;
  std::ifstream in(dir + "/FaceName.ini", std::ios::binary);
  std::string line, section;
  int count = 0;
  std::vector<std::pair<int, std::string>> named;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 3 && static_cast<unsigned char>(line[0]) == 0xEF) line.erase(0, 3);  // UTF-8 mark
    if (!line.empty() && line[0] == '[') {
      section = line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (strcasecmp(section.c_str(), "SETUP") == 0 && strcasecmp(key.c_str(), "db_num") == 0) {
      count = std::atoi(value.c_str());
    } else if (strcasecmp(section.c_str(), "DATA NAME") == 0 && strncasecmp(key.c_str(), "Name_", 5) == 0) {
      named.emplace_back(std::atoi(key.c_str() + 5), value);
    }
  }
  if (count < 0) count = 0;
  if (count > 1000000) count = 1000000;
  idx.names.assign(static_cast<size_t>(count), "null");
  for (const auto& [n, v] : named)
    if (n >= 1 && n <= count) idx.names[static_cast<size_t>(n - 1)] = v;
  return idx;
}

bool WriteIndex(const std::string& dir, const Index& idx) {
  std::ostringstream out;
  out << "[SETUP]\r\ndb_num=" << idx.names.size() << "\r\n\r\n[DATA NAME]\r\n";
  for (size_t i = 0; i < idx.names.size(); ++i) out << "Name_" << (i + 1) << "=" << idx.names[i] << "\r\n";
  std::string path = dir + "/FaceName.ini";
  std::string tmpl = path + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  std::string data = out.str();
  bool ok = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(name.data(), path.c_str()) == 0;
  if (!ok) ::unlink(name.data());
  return ok;
}

class CEngine final : public CHumanDetection {
 public:
  bool CreateLM(int w, int h, const char*) override {
    landmarks_ = w > 0 && h > 0;
    return landmarks_;
  }
  void ReleaseLM() override { landmarks_ = false; }
  bool CreateFR(int camera, int, int, const char*, const char* folder, const char*, const char*) override {
    camera_ = camera;
    folder_ = folder ? folder : "";
    ready_ = camera >= 0;
    return ready_;
  }
  bool Reserved3() override { return false; }
  bool Reserved4() override { return false; }
  bool Reserved5() override { return false; }
  void ReleaseFR() override { ready_ = false; }

  bool EnrollFace(const BYTE* bgr, int w, int h, char* name, int quality) override {
    try {
      return Enroll(bgr, w, h, name, quality);
    } catch (...) {
      return false;
    }
  }

  int RemoveEnrolledFace(int camera, const char* folder, int entry) override {
    try {
      return Remove(camera, folder, entry);
    } catch (...) {
      return 0;
    }
  }

 private:
  bool Enroll(const BYTE* bgr, int w, int h, char* name, int) {
    if (!ready_ || !landmarks_ || !bgr || w <= 0 || h <= 0 || !name) return false;
    std::string person(name, strnlen(name, 259));
    if (person.find('\n') != std::string::npos || person.find('\r') != std::string::npos) return false;
    std::vector<unsigned char> jpeg;
    if (!EncodeBgrJpeg(bgr, w, h, jpeg)) return false;
    std::lock_guard<std::mutex> l(g_storeMu);
    std::string dir = StoreDir(folder_, camera_);
    std::error_code ec;
    fs::create_directories(dir, ec);
    Index idx = ReadIndex(dir);
    int n = static_cast<int>(idx.names.size()) + 1;
    std::ofstream f(PicturePath(dir, n), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    f.close();
    if (!f) return false;
    idx.names.push_back(person);
    return WriteIndex(dir, idx);
  }

  int Remove(int camera, const char* folder, int entry) {
    if (!folder || camera < 0) return 0;
    std::lock_guard<std::mutex> l(g_storeMu);
    std::string dir = StoreDir(folder, camera);
    Index idx = ReadIndex(dir);
    int count = static_cast<int>(idx.names.size());
    if (entry < 1 || entry > count) return 0;
    std::error_code ec;
    fs::remove(PicturePath(dir, entry), ec);
    for (int n = entry + 1; n <= count; ++n) fs::rename(PicturePath(dir, n), PicturePath(dir, n - 1), ec);
    idx.names.erase(idx.names.begin() + (entry - 1));
    return WriteIndex(dir, idx) ? 1 : 0;
  }

  int camera_ = 0;
  std::string folder_;
  bool ready_ = false;
  bool landmarks_ = false;
};

}  // namespace

ZELHHD_API CHumanDetection* CreateHumanDetection() { return new (std::nothrow) CEngine(); }

ZELHHD_API void ReleaseHumanDetection(CHumanDetection* engine) { delete static_cast<CEngine*>(engine); }
