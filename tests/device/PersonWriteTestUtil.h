#pragma once
// Helpers of the registration, update and removal tests.
#include "Base64.h"
#include "DeviceTestUtil.h"
#include "FakeHost.h"
#include "JpegAdapter.h"
#include "TestEnv.h"
#include "gdiplus.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace pwtest {

using devtest::A;
using devtest::S;
using devtest::W;

// A person node with the given faces (JPEG bytes), all added here (state 0).
struct Node {
  std::unique_ptr<strUserFaces> node;
  explicit Node(const std::string& uuid, const std::string& name = "Anna", int bFromDevice = 0) {
    strFaceUser u;
    u.strUUID = W(uuid);
    u.strName = W(name);
    node = std::make_unique<strUserFaces>(&u, bFromDevice);
  }
  strFaceImage* Add(const std::string& jpeg, const std::string& name = std::string(), int bFromDevice = 0,
                    int state = 0) {
    node->AddFace(bFromDevice, W(name), A(zlfake::Base64Encode(jpeg)));
    strFaceImage* f = node->faces.back();
    f->nState = state;
    return f;
  }
  strUserFaces* operator->() { return node.get(); }
  strUserFaces* get() { return node.get(); }
};

// The pixel size of a Base64 JPEG text; {0,0} when it is none.
inline std::pair<int, int> JpegSize(const std::string& b64) {
  std::string bytes = zlfake::Base64Decode(b64);
  int w = 0, h = 0;
  if (JpegReadSize(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h) != 0) return {0, 0};
  return {w, h};
}

// The engine module stays loaded for the process, so its folder (where the local
// store lives) is whichever folder loaded it first.
inline std::string LoadEngine() {
  if (!::GetModuleHandleW(u"ZelHumanHeadDetection.dll")) {
    // Kept for the process: the exit handler below still needs it.
    static const std::string& dir = *[] {
      char templ[] = "/tmp/zlengine2.XXXXXX";
      auto* d = new std::string(::mkdtemp(templ) ? templ : "/tmp/zlengine2");
      std::filesystem::copy_file(zltest::BinDir() + "/libZelHumanHeadDetection.so", *d + "/libZelHumanHeadDetection.so",
                                 std::filesystem::copy_options::overwrite_existing);
      std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
      });
      return d;
    }();
    CString path = W(dir + "/ZelHumanHeadDetection.dll");
    EXPECT_NE(nullptr, ::LoadLibraryW(path.GetString()));
  }
  std::string folder = S(GetHeadDetectionDllFolder());
  std::error_code ec;
  std::filesystem::remove_all(folder + "/FRenroll", ec);
  return folder;
}

inline void WriteIndex(const std::string& folder, int camera, const std::string& names) {
  zltest::WriteFile(folder + "/FRenroll/cam" + std::to_string(camera + 1) + "/FaceName.ini", names);
}

}  // namespace pwtest
