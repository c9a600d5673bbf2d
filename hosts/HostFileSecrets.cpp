#include "HostFileSecrets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "FaceGroupConfig.h"  // GetConfigDir
#include "Utf8Text.h"

namespace {

constexpr size_t kKeySize = 32, kNonceSize = 12, kTagSize = 16, kSaltSize = 16, kHashSize = 32;

std::string NarrowPath(const CString& path) { return Utf8FromWide(path); }

bool ReadKey(int fd, unsigned char* key) {
  size_t got = 0;
  while (got < kKeySize) {
    ssize_t n = ::read(fd, key + got, kKeySize - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  char extra;
  return ::read(fd, &extra, 1) == 0;
}

// Reads the machine key, creating the file with a new key on first use.
bool MachineKey(unsigned char* key) {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  const std::string path = NarrowPath(MachineKeyPath());
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    const bool ok = ReadKey(fd, key);
    ::close(fd);
    return ok;
  }
  if (errno != ENOENT) return false;
  if (RAND_bytes(key, static_cast<int>(kKeySize)) != 1) return false;
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno != EEXIST) return false;
    // Another process made it meanwhile: use its key.
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ReadKey(fd, key);
    ::close(fd);
    return ok;
  }
  const bool ok = ::write(fd, key, kKeySize) == static_cast<ssize_t>(kKeySize) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) ::unlink(path.c_str());
  return ok;
}

struct CipherCtx {
  EVP_CIPHER_CTX* p = EVP_CIPHER_CTX_new();
  ~CipherCtx() { EVP_CIPHER_CTX_free(p); }
};

}  // namespace

CString MachineKeyPath() {
  const char* env = std::getenv("ZLFACE_MACHINE_KEY_FILE");
  if (env && *env) return WideFromUtf8(std::string(env));
  return GetConfigDir() + u"/ZLFaceMachine.key";
}

BOOL SealSecret(const std::string& plain, std::vector<BYTE>& sealed) {
  unsigned char key[kKeySize];
  if (!MachineKey(key)) return FALSE;
  sealed.assign(kNonceSize + kTagSize + plain.size(), 0);
  BOOL ok = FALSE;
  CipherCtx ctx;
  int len = 0;
  if (ctx.p && RAND_bytes(sealed.data(), static_cast<int>(kNonceSize)) == 1 &&
      EVP_EncryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, key, sealed.data()) == 1 &&
      EVP_EncryptUpdate(ctx.p, sealed.data() + kNonceSize + kTagSize, &len,
                        reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx.p, sealed.data() + kNonceSize + kTagSize + len, &len) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), sealed.data() + kNonceSize) == 1)
    ok = TRUE;
  OPENSSL_cleanse(key, sizeof key);
  if (!ok) sealed.clear();
  return ok;
}

BOOL OpenSecret(const BYTE* sealed, size_t size, std::string& plain) {
  plain.clear();
  if (!sealed || size < kNonceSize + kTagSize) return FALSE;
  unsigned char key[kKeySize];
  if (!MachineKey(key)) return FALSE;
  const size_t n = size - kNonceSize - kTagSize;
  std::string out(n, '\0');
  CipherCtx ctx;
  int len = 0, fin = 0;
  BOOL ok = ctx.p && EVP_DecryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, key, sealed) == 1 &&
            EVP_DecryptUpdate(ctx.p, reinterpret_cast<unsigned char*>(out.data()), &len,
                              sealed + kNonceSize + kTagSize, static_cast<int>(n)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                                const_cast<BYTE*>(sealed + kNonceSize)) == 1 &&
            EVP_DecryptFinal_ex(ctx.p, reinterpret_cast<unsigned char*>(out.data()) + len, &fin) == 1;
  OPENSSL_cleanse(key, sizeof key);
  if (!ok) {
    OPENSSL_cleanse(out.data(), out.size());
    return FALSE;
  }
  plain.swap(out);
  return TRUE;
}

static bool Derive(const CString& password, const BYTE* salt, UINT32 iterations, BYTE* hash) {
  std::string utf8 = Utf8FromWide(password);
  const bool ok = PKCS5_PBKDF2_HMAC(utf8.data(), static_cast<int>(utf8.size()), salt, static_cast<int>(kSaltSize),
                           static_cast<int>(iterations), EVP_sha256(), static_cast<int>(kHashSize), hash) == 1;
  OPENSSL_cleanse(utf8.data(), utf8.size());
  return ok;
}

BOOL HashLoginPassword(const CString& password, std::vector<BYTE>& stored) {
  stored.assign(LOGIN_HASH_SIZE, 0);
  std::memcpy(stored.data(), "PBK2", 4);
  const UINT32 iterations = LOGIN_HASH_ITERATIONS;
  for (int i = 0; i < 4; ++i) stored[4 + i] = static_cast<BYTE>(iterations >> (8 * i));
  if (RAND_bytes(stored.data() + 8, static_cast<int>(kSaltSize)) != 1 ||
      !Derive(password, stored.data() + 8, iterations, stored.data() + 8 + kSaltSize)) {
    stored.clear();
    return FALSE;
  }
  return TRUE;
}

BOOL IsLoginHash(const BYTE* stored, size_t size) {
  return stored && size >= LOGIN_HASH_SIZE && std::memcmp(stored, "PBK2", 4) == 0;
}

BOOL VerifyLoginPassword(const CString& password, const BYTE* stored, size_t size) {
  if (!IsLoginHash(stored, size)) return FALSE;
  UINT32 iterations = 0;
  for (int i = 0; i < 4; ++i) iterations |= static_cast<UINT32>(stored[4 + i]) << (8 * i);
  if (iterations < 1 || iterations > 10000000) return FALSE;
  BYTE hash[kHashSize];
  if (!Derive(password, stored + 8, iterations, hash)) return FALSE;
  return CRYPTO_memcmp(hash, stored + 8 + kSaltSize, kHashSize) == 0;
}
