#pragma once
// Reader of encrypted face-image files (.zlj: AES-128-ECB, padding count in
// the last byte); other paths are loaded as they are.
#include "afx.h"

namespace ATL {
class CImage;
}
using ATL::CImage;

// The image-file key: a setting whose default is "QBRTX Tag #4713#".
// ZLFACE_IMAGE_FILE_KEY (16 characters) sets another one at start-up.
void SetImageFileKey(const BYTE key[16]);
void GetImageFileKey(BYTE key[16]);

class CEncryptedImageReader {
 public:
  CEncryptedImageReader();
  ~CEncryptedImageReader();
  CEncryptedImageReader(const CEncryptedImageReader&) = delete;
  CEncryptedImageReader& operator=(const CEncryptedImageReader&) = delete;

  BOOL ReadEncryptedImageFile(const CString& strPath, CImage& image);
  // The decrypted image bytes of a .zlj file (what ReadEncryptedImageFile
  // loads). FALSE on any failure.
  BOOL DecryptFile(const CString& strPath, const BYTE** ppData, int* pnLength);

  int m_nScheduleLength;
  BYTE m_schedule[240];
  int m_nCapacity;
  BYTE* m_pBuffer;  // 16-byte aligned
};
