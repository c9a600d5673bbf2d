#pragma once
// A small digest calculator: SHA-2 of a text or a file as hexadecimal text.
#include "afx.h"

class CHashCalc {
 public:
  CHashCalc();

  // Computes the digest of the source and appends it as lower-case hex to
  // m_strHexOutput, which it returns. Empty for an empty file path, a file
  // that cannot be opened, or a bit count Sha2Begin refuses.
  CStringA Sha2Hex();
  // The digest text in the output format: 1 plain lower case, 2 lower case
  // with a blank after every pair, 3 upper case, 4 upper case with blanks.
  // Algorithm 7 is SHA-2; 2 to 6 and others give an empty text.
  CStringA ComputeHashText();

  int m_nDigestLength;
  CStringA m_strInput;    // source 1
  int m_nAlgorithm;
  CStringA m_strFilePath; // source 2 (ANSI)
  int m_nOutputFormat;
  int m_nSource;
  int m_nBits;            // 256, 384, 512 (or 32, 48, 64)
  BYTE m_digest[256];
  CStringA m_strHexOutput;
};
