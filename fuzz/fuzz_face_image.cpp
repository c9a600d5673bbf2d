// LoadFaceImageBase64 on any image bytes, under each extension, with and without a
// byte limit and scaling.
#include "FaceImage.h"
#include "FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zlfuzz::Root();
  uint8_t sel = zlfuzz::TakeByte(data, size);
  static const char* const kNames[] = {"face.jpg", "face.jpeg", "face.png", "face.bmp"};
  std::string path = zlfuzz::WriteFile(kNames[sel % 4], data, size);
  static const int kLimits[] = {0, -1, 100, 30000};
  LoadFaceImageBase64(CString(std::u16string(path.begin(), path.end()).c_str()), kLimits[(sel >> 2) % 4],
                      (sel >> 4) & 1);
  return 0;
}
