// Base64, MD5 and SHA-2 against the RFC/FIPS vectors and OpenSSL.
#include "Base64.h"
#include "HashCalc.h"
#include "Md5.h"
#include "Sha2.h"

#include "TestEnv.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Hex(const BYTE* p, size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}

std::string Enc(const std::string& in) {
  std::string out(Base64EncodedLength(in.size()), '\0');
  out.resize(Base64EncodeTo(out.data(), reinterpret_cast<const BYTE*>(in.data()), in.size()));
  return out;
}

std::string Dec(const std::string& in) {
  std::string out(in.size() / 4 * 3 + 3, '\0');
  out.resize(Base64DecodeTo(reinterpret_cast<BYTE*>(out.data()), in.data(), in.size()));
  return out;
}

std::vector<BYTE> RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<BYTE> v(n);
  for (auto& b : v) b = static_cast<BYTE>(rng());
  return v;
}

std::string EvpHex(const EVP_MD* md, const BYTE* p, size_t n) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(p, n, out, &len, md, nullptr);
  return Hex(out, len);
}

void Md5Start(Md5Context& c) {
  for (int i = 0; i < 4; ++i) c.state[i] = kMd5Start[i];
  c.count[0] = c.count[1] = 0;
}

std::string Md5Finish(Md5Context& c) {
  BYTE bits[8];
  for (int i = 0; i < 4; ++i) {
    bits[i] = BYTE(c.count[0] >> (8 * i));
    bits[4 + i] = BYTE(c.count[1] >> (8 * i));
  }
  const unsigned pos = (c.count[0] >> 3) & 63;
  const unsigned padLen = pos < 56 ? 56 - pos : 120 - pos;
  BYTE pad[64] = {0x80};
  Md5Update(&c, pad, padLen);
  Md5Update(&c, bits, 8);
  BYTE out[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out[4 * i + j] = BYTE(c.state[i] >> (8 * j));
  return Hex(out, 16);
}

std::string Md5Of(const BYTE* p, size_t n) {
  Md5Context c;
  Md5Start(c);
  Md5Update(&c, p, static_cast<unsigned>(n));
  return Md5Finish(c);
}

std::string Sha2Of(int bits, const BYTE* p, size_t n) {
  Sha2Context c;
  EXPECT_EQ(0, Sha2Begin(bits, &c));
  Sha2Hash(p, n, &c);
  BYTE out[64];
  Sha2End(out, &c);
  return Hex(out, static_cast<size_t>(c.nDigestLength));
}

}  // namespace

TEST(Base64, EncodeAndDecodeVectors) {
  struct Case {
    std::string plain, text;
  } cases[] = {{"", ""},           {"abc", "YWJj"},   {std::string(1, '\0'), "AA=="},
               {std::string(2, '\0'), "AAA="}, {"f", "Zg=="}, {"fo", "Zm8="},
               {"foo", "Zm9v"},    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, Enc(c.plain)) << c.plain;
    EXPECT_EQ(c.plain, Dec(c.text)) << c.text;
  }
}

TEST(Base64, DecodeStopsAtFirstNonAlphabetCharacter) {
  struct Case {
    std::string text, plain;
  } cases[] = {{"YW", "a"},         {"Y", ""},           {"YW=Jj", "a"},      {"YW Jj", "a"},
               {"YWJj\r\nYWJj", "abc"}, {"YWJj-_", "abc"}, {"YWJjYW=", "abca"}, {"=YWJj", ""}};
  for (const auto& c : cases) EXPECT_EQ(c.plain, Dec(c.text)) << c.text;
}

TEST(Base64, RoundTripsRandomLengthsLikeOpenSsl) {
  for (size_t n : {1u, 2u, 3u, 4u, 5u, 57u, 58u, 59u, 1000u, 4097u}) {
    const auto data = RandomBytes(n, static_cast<unsigned>(n));
    std::string in(data.begin(), data.end());
    const std::string text = Enc(in);
    std::vector<unsigned char> ref(4 * ((n + 2) / 3) + 1);
    const int refLen = EVP_EncodeBlock(ref.data(), data.data(), static_cast<int>(n));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ref.data()), static_cast<size_t>(refLen)), text);
    EXPECT_EQ(in, Dec(text));
  }
}

TEST(Md5, Rfc1321Vectors) {
  struct Case {
    std::string in, hex;
  } cases[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
               {"a", "0cc175b9c0f1b6a831c399e269772661"},
               {"abc", "900150983cd24fb0d6963f7d28e17f72"},
               {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
               {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                "57edf4a22be3c955ac49da2e2107b67a"}};
  for (const auto& c : cases)
    EXPECT_EQ(c.hex, Md5Of(reinterpret_cast<const BYTE*>(c.in.data()), c.in.size())) << c.in;
}

TEST(Md5, SplitFeedingGivesTheSameContextAsOneCall) {
  const auto data = RandomBytes(1000, 7);
  Md5Context one;
  Md5Start(one);
  Md5Update(&one, data.data(), 1000);
  for (unsigned step : {1u, 7u, 63u, 64u, 65u, 333u}) {
    Md5Context many;
    Md5Start(many);
    for (unsigned i = 0; i < 1000; i += step) Md5Update(&many, data.data() + i, std::min(step, 1000 - i));
    EXPECT_EQ(0, std::memcmp(one.state, many.state, sizeof one.state)) << step;
    EXPECT_EQ(0, std::memcmp(one.count, many.count, sizeof one.count)) << step;
    EXPECT_EQ(0, std::memcmp(one.buffer, many.buffer, 1000 % 64)) << step;
  }
  for (size_t n : {55u, 56u, 63u, 64u, 119u, 120u, 999u}) {
    EXPECT_EQ(EvpHex(EVP_md5(), data.data(), n), Md5Of(data.data(), n)) << n;
  }
}

TEST(Sha2, Fips180Vectors) {
  const std::string abc = "abc";
  const BYTE* p = reinterpret_cast<const BYTE*>(abc.data());
  EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", Sha2Of(256, p, 3));
  EXPECT_EQ(
      "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7",
      Sha2Of(384, p, 3));
  EXPECT_EQ(
      "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
      "454d4423643ce80e2a9ac94fa54ca49f",
      Sha2Of(512, p, 3));
  const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  EXPECT_EQ("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
            Sha2Of(32, reinterpret_cast<const BYTE*>(two.data()), two.size()));
}

TEST(Sha2, BeginRefusesOtherSizesAndLeavesTheContext) {
  Sha2Context c;
  std::memset(&c, 0xAB, sizeof c);
  Sha2Context before = c;
  for (int size : {0, 224, 28, 1024, -256}) {
    EXPECT_EQ(1, Sha2Begin(size, &c)) << size;
    EXPECT_EQ(0, std::memcmp(&c, &before, sizeof c));
  }
}

TEST(Sha2, MatchesOpenSslOnRandomLengthsAndSplits) {
  std::mt19937 rng(42);
  for (int round = 0; round < 40; ++round) {
    const size_t n = rng() % 3000;
    const auto data = RandomBytes(n, static_cast<unsigned>(round));
    EXPECT_EQ(EvpHex(EVP_sha256(), data.data(), n), Sha2Of(256, data.data(), n)) << n;
    EXPECT_EQ(EvpHex(EVP_sha384(), data.data(), n), Sha2Of(384, data.data(), n)) << n;
    EXPECT_EQ(EvpHex(EVP_sha512(), data.data(), n), Sha2Of(512, data.data(), n)) << n;
    // The same bytes in uneven pieces.
    for (int bits : {256, 512}) {
      Sha2Context c;
      Sha2Begin(bits, &c);
      for (size_t i = 0; i < n;) {
        const size_t k = std::min<size_t>(n - i, 1 + rng() % 200);
        Sha2Hash(data.data() + i, k, &c);
        i += k;
      }
      BYTE out[64];
      Sha2End(out, &c);
      EXPECT_EQ(Sha2Of(bits, data.data(), n), Hex(out, static_cast<size_t>(c.nDigestLength)));
    }
  }
}

TEST(HashCalc, FormatsAndSources) {
  const char* abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  struct Case {
    int format;
    std::string expect;
  } cases[] = {{1, abc}, {0, abc}, {9, abc}, {3, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"}};
  for (const auto& c : cases) {
    CHashCalc h;
    h.m_nAlgorithm = 7;
    h.m_strInput = "abc";
    h.m_nOutputFormat = c.format;
    EXPECT_EQ(c.expect, std::string(h.ComputeHashText())) << c.format;
  }
  for (int format : {2, 4}) {
    CHashCalc h;
    h.m_nAlgorithm = 7;
    h.m_strInput = "abc";
    h.m_nOutputFormat = format;
    const std::string text(h.ComputeHashText());
    ASSERT_EQ(96u, text.size());
    EXPECT_EQ(format == 2 ? "ba 78 16 " : "BA 78 16 ", text.substr(0, 9));
    EXPECT_EQ(' ', text.back());
  }
  CHashCalc none;
  none.m_strInput = "abc";
  EXPECT_TRUE(none.ComputeHashText().IsEmpty());  // algorithm 6 by default
  CHashCalc h512;
  h512.m_nAlgorithm = 7;
  h512.m_nBits = 64;
  h512.m_strInput = "abc";
  EXPECT_EQ(128, h512.ComputeHashText().GetLength());
  // Sha2Hex appends; ComputeHashText starts afresh.
  CHashCalc twice;
  twice.m_strInput = "abc";
  twice.Sha2Hex();
  EXPECT_EQ(128, twice.Sha2Hex().GetLength());
  twice.m_nAlgorithm = 7;
  EXPECT_EQ(64, twice.ComputeHashText().GetLength());
}

TEST(HashCalc, FilesAreHashedInChunks) {
  for (size_t n : {0u, 1u, 15999u, 16000u, 16001u, 40000u}) {
    const auto data = RandomBytes(n, static_cast<unsigned>(n + 1));
    const std::string path = zltest::TempDir() + "/hash.bin";
    zltest::WriteFile(path, std::string(data.begin(), data.end()));
    CHashCalc h;
    h.m_nAlgorithm = 7;
    h.m_nSource = 2;
    h.m_strFilePath = path.c_str();
    EXPECT_EQ(EvpHex(EVP_sha256(), data.data(), n), std::string(h.ComputeHashText())) << n;
  }
  CHashCalc empty;
  empty.m_nAlgorithm = 7;
  empty.m_nSource = 2;
  EXPECT_TRUE(empty.ComputeHashText().IsEmpty());
  empty.m_strFilePath = "/nonexistent/file";
  EXPECT_TRUE(empty.ComputeHashText().IsEmpty());
}
