/*
 * Computes SHA-256, SHA-384 and SHA-512 digests over data that arrives in pieces of any size. A
 * context is started with Sha2Begin, fed through Sha2Hash as often as needed and closed with
 * Sha2End; the digest length stored at the start decides which algorithm the later calls use. The
 * hash functions gather partial blocks in the context and pass whole blocks to the two block
 * functions, which update the state. The end functions add the padding and the message length,
 * then write the state out in big-endian order.
 */
#include "Sha2.h"

#include <cstring>

namespace {

// One constant per round. These are the upper 32 bits of the first 64 entries of K512, which helps
// when checking either table.
constexpr uint32_t K256[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr uint64_t K512[80] = {
    0x428a2f98d728ae22ULL, 0x7137449123ef65cdULL, 0xb5c0fbcfec4d3b2fULL, 0xe9b5dba58189dbbcULL,
    0x3956c25bf348b538ULL, 0x59f111f1b605d019ULL, 0x923f82a4af194f9bULL, 0xab1c5ed5da6d8118ULL,
    0xd807aa98a3030242ULL, 0x12835b0145706fbeULL, 0x243185be4ee4b28cULL, 0x550c7dc3d5ffb4e2ULL,
    0x72be5d74f27b896fULL, 0x80deb1fe3b1696b1ULL, 0x9bdc06a725c71235ULL, 0xc19bf174cf692694ULL,
    0xe49b69c19ef14ad2ULL, 0xefbe4786384f25e3ULL, 0x0fc19dc68b8cd5b5ULL, 0x240ca1cc77ac9c65ULL,
    0x2de92c6f592b0275ULL, 0x4a7484aa6ea6e483ULL, 0x5cb0a9dcbd41fbd4ULL, 0x76f988da831153b5ULL,
    0x983e5152ee66dfabULL, 0xa831c66d2db43210ULL, 0xb00327c898fb213fULL, 0xbf597fc7beef0ee4ULL,
    0xc6e00bf33da88fc2ULL, 0xd5a79147930aa725ULL, 0x06ca6351e003826fULL, 0x142929670a0e6e70ULL,
    0x27b70a8546d22ffcULL, 0x2e1b21385c26c926ULL, 0x4d2c6dfc5ac42aedULL, 0x53380d139d95b3dfULL,
    0x650a73548baf63deULL, 0x766a0abb3c77b2a8ULL, 0x81c2c92e47edaee6ULL, 0x92722c851482353bULL,
    0xa2bfe8a14cf10364ULL, 0xa81a664bbc423001ULL, 0xc24b8b70d0f89791ULL, 0xc76c51a30654be30ULL,
    0xd192e819d6ef5218ULL, 0xd69906245565a910ULL, 0xf40e35855771202aULL, 0x106aa07032bbd1b8ULL,
    0x19a4c116b8d2d0c8ULL, 0x1e376c085141ab53ULL, 0x2748774cdf8eeb99ULL, 0x34b0bcb5e19b48a8ULL,
    0x391c0cb3c5c95a63ULL, 0x4ed8aa4ae3418acbULL, 0x5b9cca4f7763e373ULL, 0x682e6ff3d6b2b8a3ULL,
    0x748f82ee5defb2fcULL, 0x78a5636f43172f60ULL, 0x84c87814a1f0ab72ULL, 0x8cc702081a6439ecULL,
    0x90befffa23631e28ULL, 0xa4506cebde82bde9ULL, 0xbef9a3f7b2c67915ULL, 0xc67178f2e372532bULL,
    0xca273eceea26619cULL, 0xd186b8c721c0c207ULL, 0xeada7dd6cde0eb1eULL, 0xf57d4f7fee6ed178ULL,
    0x06f067aa72176fbaULL, 0x0a637dc5a2c898a6ULL, 0x113f9804bef90daeULL, 0x1b710b35131c471bULL,
    0x28db77f523047d84ULL, 0x32caab7b40c72493ULL, 0x3c9ebe0a15c9bebcULL, 0x431d67c49c100d4cULL,
    0x4cc5d4becb3e42b6ULL, 0x597f299cfc657e2aULL, 0x5fcb6fab3ad6faecULL, 0x6c44198c4a475817ULL};

// The start state, again the upper halves of H512. H384 has words of its own, so a SHA-384 digest
// is not a shortened SHA-512 digest of the same data.
constexpr uint32_t H256[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
constexpr uint64_t H384[8] = {0xcbbb9d5dc1059ed8ULL, 0x629a292a367cd507ULL, 0x9159015a3070dd17ULL,
                              0x152fecd8f70e5939ULL, 0x67332667ffc00b31ULL, 0x8eb44a8768581511ULL,
                              0xdb0c2e0d64f98fa7ULL, 0x47b5481dbefa4fa4ULL};
constexpr uint64_t H512[8] = {0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL,
                              0xa54ff53a5f1d36f1ULL, 0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL,
                              0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL};

// n must stay between 1 and 31, because a shift by the full width of 32 is undefined; the calls
// here use fixed counts from 2 to 25. Ror32(1, 2) gives 0x40000000.
inline uint32_t Ror32(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
inline uint64_t Ror64(uint64_t x, int n) { return (x >> n) | (x << (64 - n)); }

// Builds the word byte by byte, so neither the alignment of p nor the host's byte order matters:
// 12 34 56 78 becomes 0x12345678. The casts come before the shifts so that a high first byte does
// not run into the sign bit of an int.
inline uint32_t Be32(const BYTE* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline uint64_t Be64(const BYTE* p) { return (uint64_t(Be32(p)) << 32) | Be32(p + 4); }
inline void PutBe32(BYTE* p, uint32_t v) {
  p[0] = BYTE(v >> 24);
  p[1] = BYTE(v >> 16);
  p[2] = BYTE(v >> 8);
  p[3] = BYTE(v);
}
inline void PutBe64(BYTE* p, uint64_t v) {
  PutBe32(p, uint32_t(v >> 32));
  PutBe32(p + 4, uint32_t(v));
}

// Folds nBlocks blocks of 64 bytes into st. It does no padding and keeps no count, so callers pass
// whole blocks only.
void Sha256Blocks(uint32_t st[8], const BYTE* p, size_t nBlocks) {
  uint32_t w[64];
  while (nBlocks--) {
    for (int i = 0; i < 16; ++i) w[i] = Be32(p + 4 * i);
    // Stretches the 16 message words to 64. Each new word needs only earlier ones, the nearest
    // being w[i - 2], so the loop has to run upwards.
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = Ror32(w[i - 15], 7) ^ Ror32(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = Ror32(w[i - 2], 17) ^ Ror32(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = st[0], b = st[1], c = st[2], d = st[3], e = st[4], f = st[5], g = st[6], h = st[7];
// One round that writes just two registers, d and h. Instead of moving all eight values along, the
// next call names them one place further on. The term with f ^ g takes bits from f where e is 1
// and from g where it is 0; the last term of t2 is the bitwise majority of a, b and c.
#define SHA256_ROUND(a, b, c, d, e, f, g, h, i)                                          \
  {                                                                                     \
    const uint32_t t1 = h + (Ror32(e, 6) ^ Ror32(e, 11) ^ Ror32(e, 25)) +               \
                        (g ^ (e & (f ^ g))) + K256[i] + w[i];                           \
    const uint32_t t2 = (Ror32(a, 2) ^ Ror32(a, 13) ^ Ror32(a, 22)) +                   \
                        ((a & b) | (c & (a | b)));                                      \
    d += t1;                                                                            \
    h = t1 + t2;                                                                        \
  }
    // After eight rounds the names are back in their first order, which is why the loop advances
    // by 8 and the round count must be a multiple of 8.
    for (int i = 0; i < 64; i += 8) {
      SHA256_ROUND(a, b, c, d, e, f, g, h, i)
      SHA256_ROUND(h, a, b, c, d, e, f, g, i + 1)
      SHA256_ROUND(g, h, a, b, c, d, e, f, i + 2)
      SHA256_ROUND(f, g, h, a, b, c, d, e, i + 3)
      SHA256_ROUND(e, f, g, h, a, b, c, d, i + 4)
      SHA256_ROUND(d, e, f, g, h, a, b, c, i + 5)
      SHA256_ROUND(c, d, e, f, g, h, a, b, i + 6)
      SHA256_ROUND(b, c, d, e, f, g, h, a, i + 7)
    }
#undef SHA256_ROUND
    // The block's result is added to the state it started from, modulo 2^32, and becomes the start
    // for the next block.
    st[0] += a;
    st[1] += b;
    st[2] += c;
    st[3] += d;
    st[4] += e;
    st[5] += f;
    st[6] += g;
    st[7] += h;
    p += 64;
  }
}

// The same scheme as Sha256Blocks with 64-bit words: blocks of 128 bytes, 80 rounds and other
// rotation counts. SHA-384 runs through it too.
void Sha512Blocks(uint64_t st[8], const BYTE* p, size_t nBlocks) {
  uint64_t w[80];
  while (nBlocks--) {
    for (int i = 0; i < 16; ++i) w[i] = Be64(p + 8 * i);
    for (int i = 16; i < 80; ++i) {
      const uint64_t s0 = Ror64(w[i - 15], 1) ^ Ror64(w[i - 15], 8) ^ (w[i - 15] >> 7);
      const uint64_t s1 = Ror64(w[i - 2], 19) ^ Ror64(w[i - 2], 61) ^ (w[i - 2] >> 6);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint64_t a = st[0], b = st[1], c = st[2], d = st[3], e = st[4], f = st[5], g = st[6], h = st[7];
#define SHA512_ROUND(a, b, c, d, e, f, g, h, i)                                          \
  {                                                                                     \
    const uint64_t t1 = h + (Ror64(e, 14) ^ Ror64(e, 18) ^ Ror64(e, 41)) +              \
                        (g ^ (e & (f ^ g))) + K512[i] + w[i];                           \
    const uint64_t t2 = (Ror64(a, 28) ^ Ror64(a, 34) ^ Ror64(a, 39)) +                  \
                        ((a & b) | (c & (a | b)));                                      \
    d += t1;                                                                            \
    h = t1 + t2;                                                                        \
  }
    for (int i = 0; i < 80; i += 8) {
      SHA512_ROUND(a, b, c, d, e, f, g, h, i)
      SHA512_ROUND(h, a, b, c, d, e, f, g, i + 1)
      SHA512_ROUND(g, h, a, b, c, d, e, f, i + 2)
      SHA512_ROUND(f, g, h, a, b, c, d, e, i + 3)
      SHA512_ROUND(e, f, g, h, a, b, c, d, i + 4)
      SHA512_ROUND(d, e, f, g, h, a, b, c, i + 5)
      SHA512_ROUND(c, d, e, f, g, h, a, b, i + 6)
      SHA512_ROUND(b, c, d, e, f, g, h, a, i + 7)
    }
#undef SHA512_ROUND
    st[0] += a;
    st[1] += b;
    st[2] += c;
    st[3] += d;
    st[4] += e;
    st[5] += f;
    st[6] += g;
    st[7] += h;
    p += 128;
  }
}

}  // namespace

// Takes the size in bits or in bytes, so 256 and 32 mean the same. Another size returns 1 and
// leaves the context as it was. Clearing must come before the start words are copied, as it covers
// the state along with the count and the buffer.
int Sha2Begin(int nSize, Sha2Context* pCtx) {
  if (!pCtx) return 1;
  switch (nSize) {
    case 256:
    case 32:
      std::memset(&pCtx->u.ctx256, 0, sizeof(pCtx->u.ctx256));
      std::memcpy(pCtx->u.ctx256.state, H256, sizeof(H256));
      pCtx->nDigestLength = 32;
      return 0;
    case 384:
    case 48:
      std::memset(&pCtx->u.ctx512, 0, sizeof(pCtx->u.ctx512));
      std::memcpy(pCtx->u.ctx512.state, H384, sizeof(H384));
      pCtx->nDigestLength = 48;
      return 0;
    case 512:
    case 64:
      std::memset(&pCtx->u.ctx512, 0, sizeof(pCtx->u.ctx512));
      std::memcpy(pCtx->u.ctx512.state, H512, sizeof(H512));
      pCtx->nDigestLength = 64;
      return 0;
    default:
      return 1;
  }
}

// Between calls, count is the number of bytes taken so far and its low six bits tell how many of
// them wait in block. With 60 waiting and 100 new bytes, 4 complete the first block, 64 are hashed
// straight from pData and 32 stay in block. A null pointer or zero length changes nothing.
void Sha256Hash(const BYTE* pData, size_t nLength, Sha256Context* pCtx) {
  if (!pCtx || !nLength || !pData) return;
  size_t pos = pCtx->count & 63;
  pCtx->count += nLength;
  if (pos) {
    const size_t take = nLength < 64 - pos ? nLength : 64 - pos;
    std::memcpy(pCtx->block + pos, pData, take);
    pos += take;
    pData += take;
    nLength -= take;
    // The block is still not full, so all the input has been stored and there is nothing to hash
    // yet.
    if (pos < 64) return;
    Sha256Blocks(pCtx->state, pCtx->block, 1);
  }
  const size_t nBlocks = nLength / 64;
  if (nBlocks) Sha256Blocks(pCtx->state, pData, nBlocks);
  pData += nBlocks * 64;
  nLength -= nBlocks * 64;
  // The tail goes to the start of block, because bytes that waited there have been hashed by now.
  if (nLength) std::memcpy(pCtx->block, pData, nLength);
}

// Writes 32 bytes to pDigest. The padding goes through the state, so the context has to be started
// again before it can take another message.
void Sha256End(BYTE* pDigest, Sha256Context* pCtx) {
  if (!pCtx || !pDigest) return;
  const uint64_t bits = pCtx->count * 8;
  size_t pos = pCtx->count & 63;
  pCtx->block[pos++] = 0x80;
  // At most 63 bytes were waiting, so the 0x80 mark fits, but the length needs the last 8 bytes.
  // With 55 bytes waiting pos is now 56 and one block is enough; with 56 it is 57, so this block
  // is filled with 7 zeros and the length goes into a second one.
  if (pos > 56) {
    std::memset(pCtx->block + pos, 0, 64 - pos);
    Sha256Blocks(pCtx->state, pCtx->block, 1);
    pos = 0;
  }
  std::memset(pCtx->block + pos, 0, 56 - pos);
  PutBe64(pCtx->block + 56, bits);
  Sha256Blocks(pCtx->state, pCtx->block, 1);
  for (int i = 0; i < 8; ++i) PutBe32(pDigest + 4 * i, pCtx->state[i]);
}

void Sha512Hash(const BYTE* pData, size_t nLength, Sha512Context* pCtx) {
  if (!pCtx || !nLength || !pData) return;
  size_t pos = pCtx->count[0] & 127;
  const uint64_t before = pCtx->count[0];
  pCtx->count[0] += nLength;
  // The byte count spans two words. A sum smaller than the old value means the low word wrapped,
  // as when 2 is added to 2^64 - 1 and leaves 1, so one is carried into the high word.
  if (pCtx->count[0] < before) pCtx->count[1]++;
  if (pos) {
    const size_t take = nLength < 128 - pos ? nLength : 128 - pos;
    std::memcpy(pCtx->block + pos, pData, take);
    pos += take;
    pData += take;
    nLength -= take;
    if (pos < 128) return;
    Sha512Blocks(pCtx->state, pCtx->block, 1);
  }
  const size_t nBlocks = nLength / 128;
  if (nBlocks) Sha512Blocks(pCtx->state, pData, nBlocks);
  pData += nBlocks * 128;
  nLength -= nBlocks * 128;
  if (nLength) std::memcpy(pCtx->block, pData, nLength);
}

namespace {
// Shared by SHA-384 and SHA-512, which differ only in their start words and in how much of the
// state is written out.
void Sha512Finish(Sha512Context* pCtx) {
  const uint64_t lo = pCtx->count[0] << 3;
  // Turning bytes into bits shifts by 3, and the top three bits of the low word move into the high
  // one. A count of 2^61 bytes gives lo 0 and hi 1.
  const uint64_t hi = (pCtx->count[1] << 3) | (pCtx->count[0] >> 61);
  size_t pos = pCtx->count[0] & 127;
  pCtx->block[pos++] = 0x80;
  // The length takes 16 bytes here, so the limit is 112: with 111 bytes waiting it still fits,
  // with 112 a second block follows.
  if (pos > 112) {
    std::memset(pCtx->block + pos, 0, 128 - pos);
    Sha512Blocks(pCtx->state, pCtx->block, 1);
    pos = 0;
  }
  std::memset(pCtx->block + pos, 0, 112 - pos);
  PutBe64(pCtx->block + 112, hi);
  PutBe64(pCtx->block + 120, lo);
  Sha512Blocks(pCtx->state, pCtx->block, 1);
}
}  // namespace

void Sha512End(BYTE* pDigest, Sha512Context* pCtx) {
  if (!pCtx || !pDigest) return;
  Sha512Finish(pCtx);
  for (int i = 0; i < 8; ++i) PutBe64(pDigest + 8 * i, pCtx->state[i]);
}

// Writes six of the eight state words, 48 bytes in all.
void Sha384End(BYTE* pDigest, Sha512Context* pCtx) {
  if (!pCtx || !pDigest) return;
  Sha512Finish(pCtx);
  for (int i = 0; i < 6; ++i) PutBe64(pDigest + 8 * i, pCtx->state[i]);
}

// Relies on nDigestLength from Sha2Begin to choose the union member. Lengths 48 and 64 share the
// 512-bit context, so one branch serves both.
void Sha2Hash(const BYTE* pData, size_t nLength, Sha2Context* pCtx) {
  if (!pCtx) return;
  if (pCtx->nDigestLength == 32)
    Sha256Hash(pData, nLength, &pCtx->u.ctx256);
  else
    Sha512Hash(pData, nLength, &pCtx->u.ctx512);
}

// pDigest needs room for nDigestLength bytes: 32, 48 or 64.
void Sha2End(BYTE* pDigest, Sha2Context* pCtx) {
  if (!pCtx) return;
  if (pCtx->nDigestLength == 32)
    Sha256End(pDigest, &pCtx->u.ctx256);
  else if (pCtx->nDigestLength == 48)
    Sha384End(pDigest, &pCtx->u.ctx512);
  else
    Sha512End(pDigest, &pCtx->u.ctx512);
}
