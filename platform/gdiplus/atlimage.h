#pragma once
// ATL's CImage: a device-independent bitmap loaded, saved and drawn through GDI+.
#include "gdiplus.h"
#include "objidl.h"
#include "wintypes.h"

namespace ATL {

class CImage {
 public:
  static const DWORD createAlphaChannel = 0x01;
  enum DIBOrientation { DIBOR_DEFAULT, DIBOR_BOTTOMUP, DIBOR_TOPDOWN };

  CImage() = default;
  ~CImage() { Destroy(); }
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  // S_OK, or E_FAIL when the file or stream holds no image GDI+ reads (the image is then null).
  HRESULT Load(LPCTSTR pszFileName);
  HRESULT Load(IStream* pStream);
  // Without a file type the encoder follows the file name's extension.
  HRESULT Save(LPCTSTR pszFileName, REFGUID guidFileType = GUID_NULL) const;
  HRESULT Save(IStream* pStream, REFGUID guidFileType) const;

  // A zeroed bitmap of 24 or 32 bits per pixel (32 with createAlphaChannel keeps alpha).
  BOOL Create(int nWidth, int nHeight, int nBPP, DWORD dwFlags = 0);
  void Destroy();
  bool IsNull() const { return bitmap_ == nullptr; }

  int GetWidth() const;
  int GetHeight() const;
  int GetBPP() const;
  // Rows are top-down: GetBits is the first row, GetPitch positive.
  int GetPitch() const;
  void* GetBits();
  const void* GetBits() const;
  bool IsDIBSection() const { return true; }

  operator HBITMAP() const { return bitmap_; }
  void Attach(HBITMAP hBitmap, DIBOrientation eOrientation = DIBOR_DEFAULT);
  HBITMAP Detach();

  BOOL Draw(HDC hDestDC, int xDest, int yDest) const;
  BOOL Draw(HDC hDestDC, const POINT& pointDest) const;
  BOOL Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight) const;
  BOOL Draw(HDC hDestDC, const RECT& rectDest) const;
  BOOL Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
            int nSrcHeight) const;
  BOOL Draw(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc) const;

 private:
  HRESULT LoadFrom(Gdiplus::Bitmap& bitmap);
  HRESULT Encode(const GUID* clsid, void* out, bool toStream) const;

  HBITMAP bitmap_ = nullptr;
};

}  // namespace ATL

using ATL::CImage;
