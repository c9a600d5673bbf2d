// .zlj files with any bytes. With bit 0 of the first byte the rest is encrypted
// under the image-file key first (padding count in the last byte), so the image
// loading behind the decryption gets arbitrary plain bytes.
#include "EncryptedImageReader.h"
#include "FaceImage.h"
#include "FuzzCommon.h"

#include <openssl/evp.h>

#include <vector>

#include "atlimage.h"

namespace {
std::vector<uint8_t> Encrypt(const uint8_t* data, size_t size) {
  BYTE key[16];
  GetImageFileKey(key);
  size_t pad = 16 - size % 16;
  std::vector<uint8_t> plain(data, data + size);
  plain.insert(plain.end(), pad, static_cast<uint8_t>(pad));
  std::vector<uint8_t> out(plain.size() + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n));
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zlfuzz::Root();
  uint8_t sel = zlfuzz::TakeByte(data, size);
  std::string path;
  if (sel & 1) {
    std::vector<uint8_t> enc = Encrypt(data, size);
    path = zlfuzz::WriteFile("face.zlj", enc.data(), enc.size());
  } else {
    path = zlfuzz::WriteFile("face.zlj", data, size);
  }
  CString wpath(std::u16string(path.begin(), path.end()).c_str());
  CEncryptedImageReader reader;
  const BYTE* plain = nullptr;
  int length = 0;
  reader.DecryptFile(wpath, &plain, &length);
  if (sel & 2) {
    CImage image;
    reader.ReadEncryptedImageFile(wpath, image);
  } else {
    LoadFaceImageBase64(wpath, (sel & 4) ? 2000 : 0, (sel >> 3) & 1);
  }
  return 0;
}
