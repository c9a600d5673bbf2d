#include "FaceRecords.h"

#include "Base64.h"
#include "gdiplus.h"
#include "shlwapi.h"

#include <vector>

strFaceImage::strFaceImage(int bFromDevice_, int nFaceNo_, const CString& strName_, const CStringA& strImage_)
    : nFaceNo(nFaceNo_), bFromDevice(bFromDevice_), nState(0), pImage(nullptr), strName(strName_) {
  DecodeBase64Bitmap(strImage_);
}

strFaceImage::~strFaceImage() { delete pImage; }

void strFaceImage::DecodeBase64Bitmap(const CStringA& strText) {
  if (strText.IsEmpty()) return;
  strImage = strText;
  const CStringA bytes = Base64Decode(strText);
  std::vector<BYTE> buffer(reinterpret_cast<const BYTE*>(bytes.GetString()),
                           reinterpret_cast<const BYTE*>(bytes.GetString()) + bytes.GetLength());
  IStream* pStream = SHCreateMemStream(buffer.empty() ? nullptr : buffer.data(),
                                       static_cast<UINT>(buffer.size()));
  delete pImage;
  pImage = nullptr;
  if (!pStream) return;
  pImage = new Gdiplus::Bitmap(pStream);
  pStream->Release();
}

