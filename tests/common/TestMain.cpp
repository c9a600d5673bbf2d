// Test main shared by every test binary.
#include "TestEnv.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

// Sanitizer run-time defaults; defined here so they are always linked in.
#include "SanitizerDefaults.inc"

namespace zltest {
namespace {

std::string g_root;
std::string g_base;

void MakeFreshFolders() {
  char templ[] = "/tmp/zltest.XXXXXX";
  const char* base = ::getenv("ZLTEST_BASE");
  std::string t = std::string(base && *base ? base : (g_base.empty() ? "/tmp" : g_base)) +
                  "/zltest.XXXXXX";
  std::vector<char> buf(t.begin(), t.end());
  buf.push_back('\0');
  char* made = ::mkdtemp(buf.data());
  if (!made) made = ::mkdtemp(templ);
  if (!made) {
    std::fprintf(stderr, "cannot create a test folder: %s\n", std::strerror(errno));
    std::abort();
  }
  g_root = made;
  for (const char* sub : {"module", "appdata", "windows", "tmp"}) fs::create_directories(g_root + "/" + sub);
  ::setenv("ZLFACE_MODULE_DIR", (g_root + "/module").c_str(), 1);
  ::setenv("ZLFACE_COMMON_APPDATA", (g_root + "/appdata").c_str(), 1);
  ::setenv("ZLFACE_WINDOWS_DIR", (g_root + "/windows").c_str(), 1);
  ::setenv("TMPDIR", (g_root + "/tmp").c_str(), 1);
}

void RemoveFolders() {
  if (g_root.empty()) return;
  std::error_code ec;
  fs::remove_all(g_root, ec);
  g_root.clear();
}

// Gives each test its own folders, also when one process runs many tests.
class FreshFolders : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    RemoveFolders();
    MakeFreshFolders();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (!::getenv("ZLTEST_KEEP")) RemoveFolders();
  }
};

}  // namespace

const std::string& TestRoot() { return g_root; }
std::string ModuleDir() { return g_root + "/module"; }
std::string CommonAppData() { return g_root + "/appdata"; }
std::string WindowsDir() { return g_root + "/windows"; }
std::string TempDir() { return g_root + "/tmp"; }

std::string BinDir() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  return fs::path(buf).parent_path().string();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace zltest

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const char* tmp = ::getenv("TMPDIR");
  zltest::g_base = tmp && *tmp ? tmp : "/tmp";
  // Folders exist before the first test, for code that runs at static-init or in main.
  zltest::MakeFreshFolders();
  ::testing::InitGoogleMock(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new zltest::FreshFolders);
  int rc = RUN_ALL_TESTS();
  zltest::RemoveFolders();
  return rc;
}
