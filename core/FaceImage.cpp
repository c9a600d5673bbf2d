#include "FaceImage.h"

#include "Base64.h"
#include "EncryptedImageReader.h"
#include "FileHelpers.h"
#include "JpegAdapter.h"
#include "Utf8Text.h"
#include "gdiplus.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

CStringA LoadFaceImageSteps(const CString& strPath, int nLimit, int bScale);
CStringA EncodeFrameSteps(const BYTE* pFrame, int nWidth, int nHeight);

class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    m_ok = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
  }
  ~GdiplusSession() {
    if (m_ok) Gdiplus::GdiplusShutdown(m_token);
  }

 private:
  ULONG_PTR m_token = 0;
  bool m_ok = false;
};

Gdiplus::Status SaveJpeg(Gdiplus::Image* img, const CString& path, const CLSID& clsid, ULONG quality) {
  Gdiplus::EncoderParameters params;
  params.Count = 1;
  params.Parameter[0].Guid = Gdiplus::EncoderQuality;
  params.Parameter[0].NumberOfValues = 1;
  params.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
  params.Parameter[0].Value = &quality;
  return img->Save(path, &clsid, &params);
}

bool IsOk(Gdiplus::Image* img) { return img && img->GetLastStatus() == Gdiplus::Ok && img->GetWidth() > 0; }

// The turn that shows an image of the EXIF orientation (1 to 8) upright.
Gdiplus::RotateFlipType UprightTurn(int orientation) {
  switch (orientation) {
    case 2: return Gdiplus::RotateNoneFlipX;
    case 3: return Gdiplus::Rotate180FlipNone;
    case 4: return Gdiplus::Rotate180FlipX;
    case 5: return Gdiplus::Rotate90FlipX;
    case 6: return Gdiplus::Rotate90FlipNone;
    case 7: return Gdiplus::Rotate270FlipX;
    case 8: return Gdiplus::Rotate270FlipNone;
    default: return Gdiplus::RotateNoneFlipNone;
  }
}

// Orientations 5 to 8 swap width and height.
bool TurnSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// Turns the image by its orientation tag and drops the tag: what is sent is upright.
bool TurnUpright(Gdiplus::Image* img) {
  const UINT size = img->GetPropertyItemSize(PropertyTagOrientation);
  if (size == 0) return true;
  std::vector<BYTE> buf(size);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buf.data());
  int orientation = 1;
  if (img->GetPropertyItem(PropertyTagOrientation, size, item) == Gdiplus::Ok &&
      item->type == PropertyTagTypeShort && item->length >= 2 && item->value) {
    unsigned short v;
    std::memcpy(&v, item->value, sizeof v);
    orientation = v;
  }
  img->RemovePropertyItem(PropertyTagOrientation);
  return orientation < 2 || orientation > 8 || img->RotateFlip(UprightTurn(orientation)) == Gdiplus::Ok;
}

// A JPEG file decoded straight to about the scaled size: libjpeg scales by
// 1/2, 1/4 or 1/8 while it decodes, never below the target size.
struct ScaledJpeg {
  std::unique_ptr<BYTE[]> pixels;
  std::unique_ptr<Gdiplus::Bitmap> bitmap;
};

bool LoadScaledJpeg(const std::vector<BYTE>& data, int targetW, int targetH, ScaledJpeg* out) {
  BYTE* frame = nullptr;
  int sw = 0, sh = 0;
  if (JpegDecodeScaledBgr(data.data(), static_cast<int>(data.size()), targetW, targetH, &frame, &sw, &sh) != 0)
    return false;
  out->pixels.reset(frame);
  // 24bppRGB rows are B, G, R in memory, padded to 4 bytes.
  const int stride = (sw * 3 + 3) & ~3;
  if (stride != sw * 3) {
    std::unique_ptr<BYTE[]> padded(new (std::nothrow) BYTE[static_cast<size_t>(stride) * sh]);
    if (!padded) return false;
    for (int y = 0; y < sh; ++y)
      std::memcpy(padded.get() + static_cast<size_t>(y) * stride, frame + static_cast<size_t>(y) * sw * 3,
                  static_cast<size_t>(sw) * 3);
    out->pixels = std::move(padded);
  }
  out->bitmap.reset(new Gdiplus::Bitmap(sw, sh, stride, PixelFormat24bppRGB, out->pixels.get()));
  return IsOk(out->bitmap.get());
}

bool ReadFileBytes(const CString& path, std::vector<BYTE>* out) {
  CFile f;
  if (!f.Open(path, CFile::modeRead | CFile::typeBinary)) return false;
  const ULONGLONG len = f.GetLength();
  if (len == 0 || len > 0x7FFFFFF0ULL) return false;
  out->resize(static_cast<size_t>(len));
  return f.Read(out->data(), static_cast<UINT>(len)) == len;
}

void ScaledSize(int w, int h, int* pw, int* ph) {
  if (w > h) {
    *pw = 800;
    *ph = static_cast<int>(static_cast<long long>(h) * 800 / w);
  } else {
    *pw = static_cast<int>(static_cast<long long>(w) * 800 / h);
    *ph = 800;
  }
}

bool IsJpegExtension(const CString& ext) { return ext == u".jpg" || ext == u".jpeg"; }

CStringA ReadWholeAsBase64(CFile& f, ULONGLONG len) {
  std::vector<BYTE> data(static_cast<size_t>(len));
  if (len > 0 && f.Read(data.data(), static_cast<UINT>(len)) != len) return CStringA();
  return Base64Encode(data.data(), static_cast<unsigned int>(len));
}

CStringA Reencode(const CString& strPath, const CString& ext, int nLimit, int bScale) {
  CTempWorkFolder folder("zlface");
  if (!folder.Ok()) return CStringA();
  const CString work = folder.File("Scale.jpg");
  const CString ori = folder.File("Ori_N.jpg");
  const CString tempOri = folder.File("TempOri.jpg");
  CString fitting;
  {
    GdiplusSession session;
    CLSID clsid;
    if (GetJpegEncoderClsid(&clsid) < 0) return CStringA();

    std::unique_ptr<Gdiplus::Image> img;
    ScaledJpeg scaled;
    int targetW = 0, targetH = 0;
    bool preScaled = false;
    if (bScale && IsJpegExtension(ext)) {
      // The upright size decides the target first; the decoder then scales on the
      // way, and the scaled pixels are turned upright.
      std::vector<BYTE> data;
      int w = 0, h = 0;
      if (ReadFileBytes(strPath, &data) && JpegReadSize(data.data(), static_cast<int>(data.size()), &w, &h) == 0 &&
          (w > 800 || h > 800)) {
        const int orientation = JpegReadOrientation(data.data(), static_cast<int>(data.size()));
        const bool swap = TurnSwapsSides(orientation);
        ScaledSize(swap ? h : w, swap ? w : h, &targetW, &targetH);
        if (targetW > 0 && targetH > 0)
          preScaled = LoadScaledJpeg(data, swap ? targetH : targetW, swap ? targetW : targetH, &scaled) &&
                      (orientation == 1 || scaled.bitmap->RotateFlip(UprightTurn(orientation)) == Gdiplus::Ok);
        if (!preScaled) targetW = targetH = 0;
      }
    }
    if (!preScaled) {
      img.reset(Gdiplus::Image::FromFile(strPath));
      if (!IsOk(img.get())) return CStringA();
      // An embedded EXIF thumbnail would be taken as the scaled image.
      if (img->GetPropertyItemSize(PropertyTagThumbnailData) > 0) {
        img->RemovePropertyItem(PropertyTagThumbnailData);
        if (SaveJpeg(img.get(), ori, clsid, 100) != Gdiplus::Ok) return CStringA();
        img.reset(Gdiplus::Image::FromFile(ori));
        if (!IsOk(img.get())) return CStringA();
      }
      if (!TurnUpright(img.get())) return CStringA();
      const int w = static_cast<int>(img->GetWidth()), h = static_cast<int>(img->GetHeight());
      if (bScale && (w > 800 || h > 800)) ScaledSize(w, h, &targetW, &targetH);
    }
    Gdiplus::Image* source = preScaled ? static_cast<Gdiplus::Image*>(scaled.bitmap.get()) : img.get();
    std::unique_ptr<Gdiplus::Image> reloaded;
    if (targetW > 0 && targetH > 0) {
      std::unique_ptr<Gdiplus::Image> thumb(
          source->GetThumbnailImage(static_cast<UINT>(targetW), static_cast<UINT>(targetH)));
      if (!IsOk(thumb.get()) || SaveJpeg(thumb.get(), tempOri, clsid, 100) != Gdiplus::Ok) return CStringA();
      if (IsFileSizeAtMost(nLimit, tempOri)) {
        fitting = tempOri;
      } else {
        reloaded.reset(Gdiplus::Image::FromFile(tempOri));
        if (!IsOk(reloaded.get())) return CStringA();
        source = reloaded.get();
      }
    }
    if (fitting.IsEmpty()) {
      int quality = 100;
      for (;;) {
        quality -= quality > 40 ? 20 : 10;
        if (quality <= 0) break;
        DeleteFileW(work);
        if (SaveJpeg(source, work, clsid, static_cast<ULONG>(quality)) != Gdiplus::Ok) continue;
        if (IsFileSizeAtMost(nLimit, work)) {
          fitting = work;
          break;
        }
      }
    }
  }
  if (fitting.IsEmpty()) return CStringA();
  return LoadFaceImageBase64(fitting, 0, 0);
}

}  // namespace

int GetJpegEncoderClsid(CLSID* pClsid) {
  UINT num = 0, size = 0;
  if (Gdiplus::GetImageEncodersSize(&num, &size) != Gdiplus::Ok || num == 0 || size == 0) return -1;
  std::vector<BYTE> buffer(size);
  Gdiplus::ImageCodecInfo* info = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(num, size, info) != Gdiplus::Ok) return -1;
  for (UINT i = 0; i < num; ++i) {
    if (info[i].MimeType && CString(info[i].MimeType) == u"image/jpeg") {
      if (pClsid) *pClsid = info[i].Clsid;
      return static_cast<int>(i);
    }
  }
  return -1;
}

BOOL IsFileSizeAtMost(int nBytes, const CString& strPath) {
  CFile f;
  if (!f.Open(strPath, CFile::modeRead | CFile::typeBinary)) return FALSE;
  const ULONGLONG len = f.GetLength();
  f.Close();
  return static_cast<LONGLONG>(len) <= static_cast<LONGLONG>(nBytes) ? TRUE : FALSE;
}

CStringA LoadFaceImageBase64(const CString& strPath, int nLimit, int bScale) {
  // A picture too large for memory gives an empty text like any other failure.
  try {
    return LoadFaceImageSteps(strPath, nLimit, bScale);
  } catch (const std::exception&) {
    return CStringA();
  }
}

CStringA EncodeFrameJpegBase64(const BYTE* pFrame, int nWidth, int nHeight) {
  try {
    return EncodeFrameSteps(pFrame, nWidth, nHeight);
  } catch (const std::exception&) {
    return CStringA();
  }
}

namespace {

CStringA LoadFaceImageSteps(const CString& strPath, int nLimit, int bScale) {
  const int dot = strPath.ReverseFind(u'.');
  CString ext = dot >= 0 ? strPath.Mid(dot) : strPath;
  ext.MakeLower();
  if (IsJpegExtension(ext)) {
    CFile f;
    if (!f.Open(strPath, CFile::modeRead | CFile::typeBinary)) return CStringA();
    const ULONGLONG len = f.GetLength();
    if (nLimit <= 0 || len <= static_cast<ULONGLONG>(nLimit)) {
      if (len > 0x7FFFFFF0ULL) return CStringA();
      return ReadWholeAsBase64(f, len);
    }
    f.Close();
    return Reencode(strPath, ext, nLimit, bScale);
  }
  if (ext == u".zlj") {
    // The decrypted image goes the re-encoding way like any other non-JPEG
    // file, so that limit and scaling apply to it too.
    CTempWorkFolder folder("zlface");
    if (!folder.Ok()) return CStringA();
    const CString plain = folder.File("Plain.img");
    {
      CEncryptedImageReader reader;
      const BYTE* data = nullptr;
      int length = 0;
      if (!reader.DecryptFile(strPath, &data, &length)) return CStringA();
      CFile f;
      if (!f.Open(plain, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return CStringA();
      const BOOL written = f.Write(data, static_cast<UINT>(length));
      f.Close();
      if (!written) return CStringA();
    }
    return Reencode(plain, ext, nLimit, bScale);
  }
  return Reencode(strPath, ext, nLimit, bScale);
}

CStringA EncodeFrameSteps(const BYTE* pFrame, int nWidth, int nHeight) {
  if (!pFrame || nWidth <= 0 || nHeight <= 0) return CStringA();
  const size_t pixels = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
  // width x height bytes hold a quality-90 frame as a rule; a busier one gets
  // a second try in a buffer that holds any encoding.
  for (size_t cap : {pixels, pixels * 3 + 65536}) {
    if (cap > 0x7FFFFFF0u) return CStringA();
    std::vector<BYTE> out(cap, 0);
    JpegAllocScratch();
    const int n = JpegEncodeToMemory(pFrame, out.data(), static_cast<int>(cap), nWidth, nHeight, 1, 90, 0, 1);
    JpegFreeScratch();
    if (n > 0) return Base64Encode(out.data(), static_cast<unsigned int>(n));
  }
  return CStringA();
}

}  // namespace
