// ZLFace_Enroll_Input with an arbitrary strEnrollInput (texts without terminating
// zeros, any group, card and image count) against a fake device on 127.0.0.1. Image
// paths point at a valid JPEG, a missing file and a file of the input's own bytes.
#include "FakeDevice.h"
#include "FuzzCommon.h"
#include "HostDevice.h"
#include "JpegAdapter.h"
#include "ZLFaceCmd.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// An 8 x 8 grey JPEG made by the library's encoder.
std::string SmallJpeg() {
  BYTE pixels[8 * 8 * 3];
  std::memset(pixels, 0x80, sizeof pixels);
  BYTE out[4096];
  int n = JpegEncodeToMemory(pixels, out, sizeof out, 8, 8, 0, 90, 0, 0);
  return std::string(reinterpret_cast<const char*>(out), n > 0 ? static_cast<size_t>(n) : 0);
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

struct Fixture {
  zlfake::FakeDevice dev{3};
  void* handle = nullptr;
  std::u16string jpeg, missing, own;
  Fixture() {
    zlfuzz::Root();
    dev.Start();
    strHostDevice0 d;
    std::memset(&d, 0, sizeof d);
    d.nType = 3;
    std::strcpy(d.szAddress, "127.0.0.1");
    std::strcpy(d.szUser, "admin");
    std::strcpy(d.szPassword, "admin");
    d.nPort = dev.Port();
    handle = ZLFace_Enroll_Connect(0, &d);
    jpeg = Wide(zlfuzz::WriteFile("face.jpg", SmallJpeg()));
    missing = Wide(zlfuzz::Root() + "/missing.jpg");
    own = Wide(zlfuzz::Root() + "/own.jpg");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fx = new Fixture;
  if (!fx->handle) return 0;
  auto in = std::make_unique<strEnrollInput>();
  size_t n = size < sizeof(strEnrollInput) ? size : sizeof(strEnrollInput);
  std::memcpy(static_cast<void*>(in.get()), data, n);
  in->nOperation = static_cast<int>(static_cast<unsigned>(in->nOperation) % 6);
  for (auto& p : in->pImagePath) p = nullptr;
  const WCHAR* paths[] = {fx->jpeg.c_str(), fx->missing.c_str(), fx->own.c_str(), nullptr};
  unsigned bits = static_cast<unsigned>(in->nImageCount);
  for (int i = 0; i < 20; ++i) in->pImagePath[i] = paths[(bits >> (i % 16) * 2) & 3];
  if (size > sizeof(strEnrollInput))
    zlfuzz::WriteFile("own.jpg", data + sizeof(strEnrollInput), size - sizeof(strEnrollInput));
  ZLFace_Enroll_Input(fx->handle, in.get());
  // The result text is always terminated inside its field.
  bool terminated = false;
  for (WCHAR c : in->szResult) terminated = terminated || c == 0;
  if (!terminated) __builtin_trap();
  // Keep the fake's request log and store small.
  fx->dev.ClearRequests();
  zlfake::Store& store = fx->dev.GetStore();
  if (store.Count() > 64) {
    std::lock_guard<std::mutex> lock(store.mu);
    store.people.clear();
  }
  return 0;
}
