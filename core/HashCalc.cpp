/*
 * Feeds a text in one piece, or a file in chunks, to the Sha2 routines and formats the digest as
 * hex. ComputeHashText clears m_strHexOutput before it calls Sha2Hex, which only appends to that
 * member: called twice directly, Sha2Hex returns both digests in a row.
 */
#include "HashCalc.h"

#include "Sha2.h"
#include "Utf8Text.h"

#include <cstdio>
#include <cstring>
#include <string>

CHashCalc::CHashCalc()
    : m_nDigestLength(0), m_nAlgorithm(6), m_nOutputFormat(1), m_nSource(1), m_nBits(256), m_digest() {}

CStringA CHashCalc::Sha2Hex() {
  // Above 64 the count is in bits, so 256 gives 32 bytes; 32, 48 and 64 are taken as byte counts.
  m_nDigestLength = m_nBits > 64 ? m_nBits / 8 : m_nBits;
  std::memset(m_digest, 0, sizeof m_digest);
  Sha2Context ctx;
  if (m_nSource == 1) {
    if (Sha2Begin(m_nBits, &ctx) != 0) return CStringA();
    Sha2Hash(reinterpret_cast<const BYTE*>(m_strInput.GetString()), static_cast<size_t>(m_strInput.GetLength()),
             &ctx);
    Sha2End(m_digest, &ctx);
  } else if (m_nSource == 2) {
    if (m_strFilePath.IsEmpty()) return CStringA();
    if (Sha2Begin(m_nBits, &ctx) != 0) return CStringA();
    // The path is ANSI text; the file system takes UTF-8.
    FILE* f = std::fopen(Utf8FromWide(CString(m_strFilePath)).c_str(), "rb");
    if (!f) return CStringA();
    BYTE chunk[16000];
    for (;;) {
      const size_t got = std::fread(chunk, 1, sizeof chunk, f);
      if (got > 0) Sha2Hash(chunk, got, &ctx);
      // A short read ends the file; a length that is an exact multiple of 16000 costs one more
      // read of 0 bytes.
      if (got < sizeof chunk) break;
    }
    std::fclose(f);
    Sha2End(m_digest, &ctx);
  } else {
    return CStringA();
  }
  static const char kHex[] = "0123456789abcdef";
  for (int i = 0; i < m_nDigestLength && i < 256; ++i) {
    m_strHexOutput += kHex[m_digest[i] >> 4];
    m_strHexOutput += kHex[m_digest[i] & 15];
  }
  return m_strHexOutput;
}

CStringA CHashCalc::ComputeHashText() {
  CStringA result;
  m_strHexOutput.Empty();
  if (m_nAlgorithm == 7) result = Sha2Hex();
  if (m_nOutputFormat == 2 || m_nOutputFormat == 4) {
    CStringA spaced;
    for (int i = 0; i < result.GetLength(); ++i) {
      spaced += result[i];
      if (i % 2 == 1) spaced += ' ';
    }
    m_strHexOutput = spaced;
    result = spaced;
  }
  // Only the returned text is raised; m_strHexOutput keeps its lower case.
  if (m_nOutputFormat == 3 || m_nOutputFormat == 4) result.MakeUpper();
  return result;
}
