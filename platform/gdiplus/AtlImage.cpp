// ATL CImage over the image layer's bitmap objects.
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <string>

#include "GdiplusPrivate.h"
#include "atlimage.h"
#include "gdiobj.h"
#include "gdiplus_hooks.h"

namespace ATL {
namespace {

// Holds one bitmap handle and does all its pixel work on the QImage behind that handle, which this
// lookup finds, giving null when no bitmap object answers to it. Loading decodes through
// Gdiplus::Bitmap and converts the result into a new bitmap object, while both Save calls meet in
// Encode. The Draw overloads fill in missing sizes and end in the ten-argument one, which paints
// through the DC hooks. Loading, Create and Attach first call Destroy, so the old bitmap is gone
// even when the new one fails.
QImage* ImageOf(HBITMAP h) {
  ZLBitmapObject* obj = ZLBitmapObject::FromHandle(h);
  return obj ? &obj->image : nullptr;
}

}  // namespace

HRESULT CImage::Load(LPCTSTR pszFileName) {
  Destroy();
  if (!pszFileName) return E_FAIL;
  Gdiplus::Bitmap bitmap(pszFileName);
  return LoadFrom(bitmap);
}

HRESULT CImage::Load(IStream* pStream) {
  Destroy();
  if (!pStream) return E_FAIL;
  Gdiplus::Bitmap bitmap(pStream);
  return LoadFrom(bitmap);
}

// Overwrites bitmap_ without deleting it, so callers must run Destroy first, as both Load methods
// do.
HRESULT CImage::LoadFrom(Gdiplus::Bitmap& bitmap) {
  if (bitmap.GetLastStatus() != Gdiplus::Ok || !bitmap.NativeImage()) return E_FAIL;
  const ZLImageData* data = bitmap.NativeImage();
  // Alpha sources become premultiplied and 24-bit ones keep their depth; the rest, such as 16-bit,
  // widen to RGB32.
  QImage::Format f = Gdiplus::IsAlphaPixelFormat(data->format) ? QImage::Format_ARGB32_Premultiplied
                     : data->format == PixelFormat24bppRGB    ? QImage::Format_BGR888
                                                              : QImage::Format_RGB32;
  QImage img = data->image.convertToFormat(f);
  if (img.isNull()) return E_OUTOFMEMORY;
  bitmap_ = ZLCreateBitmap(std::move(img));
  return S_OK;
}

HRESULT CImage::Save(LPCTSTR pszFileName, REFGUID guidFileType) const {
  if (!pszFileName) return E_INVALIDARG;
  // Without a format GUID the file extension picks the encoder; an unknown extension gives null,
  // which Encode turns into E_FAIL.
  const CLSID* clsid = guidFileType == GUID_NULL ? zlgdiplus::EncoderForExtension(std::u16string(pszFileName))
                                                 : zlgdiplus::EncoderForFormat(guidFileType);
  return Encode(clsid, const_cast<WCHAR*>(pszFileName), false);
}

HRESULT CImage::Save(IStream* pStream, REFGUID guidFileType) const {
  if (!pStream) return E_INVALIDARG;
  // A stream has no name to fall back on, so GUID_NULL matches no codec here and the save fails.
  return Encode(zlgdiplus::EncoderForFormat(guidFileType), pStream, true);
}

// The flag tells what out really points to: an IStream when true, a WCHAR path when false. The two
// must agree, because the casts below are unchecked.
HRESULT CImage::Encode(const CLSID* clsid, void* out, bool toStream) const {
  QImage* img = ImageOf(bitmap_);
  if (!img || !clsid) return E_FAIL;
  ZLImageData data;
  data.image = *img;
  data.format = zlgdiplus::PixelFormatFor(img->format());
  std::vector<uint8_t> bytes;
  if (zlgdiplus::EncodeImage(data, *clsid, nullptr, bytes) != Gdiplus::Ok) return E_FAIL;
  if (toStream) {
    auto* stream = static_cast<IStream*>(out);
    ULONG written = 0;
    HRESULT hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    // A short write counts as failure even when the stream reports success.
    return SUCCEEDED(hr) && written == bytes.size() ? S_OK : E_FAIL;
  }
  std::string path = zlgdiplus::PathToUtf8(static_cast<const WCHAR*>(out));
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return E_FAIL;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that it runs even after a failed write, and its result counts because
  // buffered bytes may reach the disk only then.
  ok = std::fclose(f) == 0 && ok;
  return ok ? S_OK : E_FAIL;
}

BOOL CImage::Create(int nWidth, int nHeight, int nBPP, DWORD dwFlags) {
  Destroy();
  // The sign of the height is dropped: -480 gives the same 480-row image as 480.
  if (nHeight < 0) nHeight = -nHeight;
  if (nWidth <= 0 || nHeight <= 0) return FALSE;
  QImage::Format f;
  if (nBPP == 24) f = QImage::Format_BGR888;
  else if (nBPP == 32) f = (dwFlags & createAlphaChannel) ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  else return FALSE;
  QImage img(nWidth, nHeight, f);
  if (img.isNull()) return FALSE;
  img.fill(0);
  // Filling with 0 leaves the unused top byte of RGB32 at 0; filling with black sets it to 0xFF.
  // The premultiplied format keeps 0, which is fully transparent.
  if (f == QImage::Format_RGB32) img.fill(Qt::black);
  bitmap_ = ZLCreateBitmap(std::move(img));
  return TRUE;
}

void CImage::Destroy() {
  if (bitmap_) ZLDeleteGdiObject(bitmap_);
  bitmap_ = nullptr;
}

int CImage::GetWidth() const {
  QImage* img = ImageOf(bitmap_);
  return img ? img->width() : 0;
}

int CImage::GetHeight() const {
  QImage* img = ImageOf(bitmap_);
  return img ? img->height() : 0;
}

int CImage::GetBPP() const {
  QImage* img = ImageOf(bitmap_);
  return img ? img->depth() : 0;
}

// Bytes per row with QImage's padding to four bytes: a 24-bit image 5 pixels wide has 15 bytes of
// pixels and a pitch of 16.
int CImage::GetPitch() const {
  QImage* img = ImageOf(bitmap_);
  return img ? static_cast<int>(img->bytesPerLine()) : 0;
}

// bits() detaches the image if its pixels are shared, so writes through this pointer do not reach
// other copies.
void* CImage::GetBits() {
  QImage* img = ImageOf(bitmap_);
  return img ? img->bits() : nullptr;
}

const void* CImage::GetBits() const {
  QImage* img = ImageOf(bitmap_);
  return img ? img->constBits() : nullptr;
}

// Takes ownership: a later Destroy deletes the handle. The orientation argument is ignored.
void CImage::Attach(HBITMAP hBitmap, DIBOrientation) {
  Destroy();
  bitmap_ = hBitmap;
}

// Hands ownership to the caller; with bitmap_ cleared, Destroy no longer touches the handle.
HBITMAP CImage::Detach() {
  HBITMAP h = bitmap_;
  bitmap_ = nullptr;
  return h;
}

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest) const {
  return Draw(hDestDC, xDest, yDest, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight());
}

BOOL CImage::Draw(HDC hDestDC, const POINT& pointDest) const { return Draw(hDestDC, pointDest.x, pointDest.y); }

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight) const {
  return Draw(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, GetWidth(), GetHeight());
}

BOOL CImage::Draw(HDC hDestDC, const RECT& r) const {
  return Draw(hDestDC, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

BOOL CImage::Draw(HDC hDestDC, const RECT& d, const RECT& s) const {
  return Draw(hDestDC, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top, s.right - s.left,
              s.bottom - s.top);
}

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                  int nSrcWidth, int nSrcHeight) const {
  QImage* img = ImageOf(bitmap_);
  if (!img || !hDestDC) return FALSE;
  zlgdiplus::DCHooks hooks = zlgdiplus::GetDCHooks();
  // Drawing depends on installed hooks; without beginPaint there is no painter and the call
  // reports FALSE.
  if (!hooks.beginPaint) return FALSE;
  int dpi = 96;
  QPainter* p = hooks.beginPaint(hDestDC, &dpi);
  if (!p) return FALSE;
  // The painter belongs to the DC, so the hint and composition mode set here are undone before it
  // is handed back.
  p->save();
  p->setRenderHint(QPainter::SmoothPixmapTransform, true);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->drawImage(QRect(xDest, yDest, nDestWidth, nDestHeight), *img, QRect(xSrc, ySrc, nSrcWidth, nSrcHeight));
  p->restore();
  if (hooks.endPaint) hooks.endPaint(hDestDC, p);
  return TRUE;
}

}  // namespace ATL
