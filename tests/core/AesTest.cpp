// AES-128 decryption against FIPS-197 and OpenSSL.
#include "Aes128.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

std::vector<BYTE> EcbEncrypt(const BYTE key[16], const std::vector<BYTE>& plain) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  std::vector<BYTE> out(plain.size() + 16);
  int n = 0, m = 0;
  EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(ctx, out.data() + n, &m);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n + m));
  return out;
}

}  // namespace

TEST(Aes128, Fips197AppendixC1) {
  BYTE schedule[240] = {};
  for (int i = 0; i < 16; ++i) schedule[i] = static_cast<BYTE>(i);
  Aes128Tables();
  ASSERT_EQ(176, Aes128ExpandKey(schedule));
  // Last round key of FIPS-197 Appendix A.1-style expansion for key 00..0f.
  const BYTE round10[16] = {0x13, 0x11, 0x1d, 0x7f, 0xe3, 0x94, 0x4a, 0x17,
                            0xf3, 0x07, 0xa7, 0x8b, 0x4d, 0x2b, 0x30, 0xc5};
  EXPECT_EQ(0, std::memcmp(schedule + 160, round10, 16));
  BYTE data[16] = {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30,
                   0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a};
  Aes128Block(data, schedule, 176, 16);
  const BYTE plain[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                          0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  EXPECT_EQ(0, std::memcmp(data, plain, 16));
}

TEST(Aes128, DecryptsOpenSslEcbAndLeavesTheTail) {
  std::mt19937 rng(3);
  BYTE key[16];
  for (auto& b : key) b = static_cast<BYTE>(rng());
  std::vector<BYTE> plain(16 * 37);
  for (auto& b : plain) b = static_cast<BYTE>(rng());
  std::vector<BYTE> data = EcbEncrypt(key, plain);
  const BYTE tail[5] = {1, 2, 3, 4, 5};
  data.insert(data.end(), tail, tail + 5);
  BYTE schedule[240] = {};
  std::memcpy(schedule, key, 16);
  const int n = Aes128ExpandKey(schedule);
  Aes128Block(data.data(), schedule, n, static_cast<int>(data.size()));
  EXPECT_EQ(0, std::memcmp(data.data(), plain.data(), plain.size()));
  EXPECT_EQ(0, std::memcmp(data.data() + plain.size(), tail, 5));
}

TEST(Aes128, TablesAreInversesOfTheForwardSteps) {
  const BYTE* inv = Aes128InvShift();
  const BYTE fwd[16] = {0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11};
  BYTE s[16];
  for (int i = 0; i < 16; ++i) s[i] = static_cast<BYTE>(i);
  Aes128ShiftRows(s, fwd);
  Aes128ShiftRows(s, inv);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(i, s[i]);
  EXPECT_EQ(0x52, Aes128InvSbox()[0]);
  EXPECT_EQ(0x1B, Aes128Xtime()[0x80]);
  EXPECT_EQ(0x02, Aes128Xtime()[0x01]);
}

TEST(Aes128, GrowAlignedBufferKeepsContentsAndAlignment) {
  int cap = 0;
  BYTE* p = GrowAlignedBuffer(nullptr, &cap, 20);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(20, cap);
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16);
  std::memset(p, 0x5A, 20);
  EXPECT_EQ(p, GrowAlignedBuffer(p, &cap, 10));
  p = GrowAlignedBuffer(p, &cap, 1000);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(1000, cap);
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(0x5A, p[i]);
  FreeAlignedBuffer(p);
}
