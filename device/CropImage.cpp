// Cropping a face image through a temporary JPEG file. Each call works in a
// private folder of its own under the temporary folder, so crops running on
// several threads never share a file.
#include "CropImage.h"

#include "FaceImage.h"
#include "FileHelpers.h"
#include "TextConv.h"
#include "gdiplus.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Moves the far edge so that far - near becomes a multiple of 4: out when the
// image has room for it beyond the edge, else in.
LONG AlignEdge(LONG nNear, LONG nFar, int nImageSize) {
  LONG r = (nFar - nNear) % 4;
  if (r == 0) return nFar;
  if (nFar + (4 - r) <= nImageSize - 1) return nFar + 4 - r;
  return nFar - r;
}

}  // namespace

BOOL CropImageToTempFile(strFaceImage* pImage, RECT* pRect, BOOL bLimitSize) {
  if (!pImage || !pRect || !pImage->pImage) return FALSE;
  Gdiplus::Bitmap* source = pImage->pImage;
  const int imageW = static_cast<int>(source->GetWidth());
  const int imageH = static_cast<int>(source->GetHeight());
  if (pRect->left < 0 || pRect->top < 0) return FALSE;

  pRect->right = AlignEdge(pRect->left, pRect->right, imageW);
  pRect->bottom = AlignEdge(pRect->top, pRect->bottom, imageH);
  if (imageW < pRect->right || imageH < pRect->bottom) return FALSE;
  const int w = pRect->right - pRect->left;
  const int h = pRect->bottom - pRect->top;
  if (w < 4 || h < 4) return FALSE;

  std::unique_ptr<Gdiplus::Bitmap> clone(source->Clone(static_cast<INT>(pRect->left), static_cast<INT>(pRect->top), w,
                                                       h, PixelFormat32bppARGB));
  if (!clone || clone->GetLastStatus() != Gdiplus::Ok || clone->GetWidth() == 0) return FALSE;

  std::unique_ptr<Gdiplus::Bitmap> scaled;
  if (bLimitSize && (w > 750 || h > 750)) {
    const float factor = 750.0f / static_cast<float>(w > h ? w : h);
    const int sw = static_cast<int>(static_cast<float>(w) * factor);
    const int sh = static_cast<int>(static_cast<float>(h) * factor);
    if (sw <= 0 || sh <= 0) return FALSE;
    scaled.reset(new Gdiplus::Bitmap(sw, sh, clone->GetPixelFormat()));
    if (scaled->GetLastStatus() != Gdiplus::Ok) return FALSE;
    Gdiplus::Graphics g(scaled.get());
    if (g.DrawImage(clone.get(), 0, 0, sw, sh) != Gdiplus::Ok) return FALSE;
  }

  CTempWorkFolder folder("zlcrop");
  if (!folder.Ok()) return FALSE;
  const CString file = folder.File("crop.jpeg");
  CLSID jpeg;
  if (GetJpegEncoderClsid(&jpeg) < 0) return FALSE;
  Gdiplus::Bitmap* result = scaled ? scaled.get() : clone.get();
  if (result->Save(file.GetString(), &jpeg, nullptr) != Gdiplus::Ok) return FALSE;
  CStringA text = LoadFaceImageBase64(file, 0, 0);
  if (text.IsEmpty()) return FALSE;

  pImage->SetImage(text, scaled ? scaled.release() : clone.release());
  pImage->nState = 3;
  return TRUE;
}
