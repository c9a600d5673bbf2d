#include "FaceRecords.h"

#include "Base64.h"
#include "JpegAdapter.h"
#include "gdiplus.h"
#include "shlwapi.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// First uses of different records decode at the same time; one record's decode
// happens once.
std::mutex& DecodeLock(const void* p) {
  static std::mutex locks[16];
  return locks[(reinterpret_cast<uintptr_t>(p) >> 4) % 16];
}

Gdiplus::Bitmap* DecodeText(const CStringA& text) {
  const CStringA bytes = Base64Decode(text);
  std::vector<BYTE> buffer(reinterpret_cast<const BYTE*>(bytes.GetString()),
                           reinterpret_cast<const BYTE*>(bytes.GetString()) + bytes.GetLength());
  IStream* pStream = SHCreateMemStream(buffer.empty() ? nullptr : buffer.data(), static_cast<UINT>(buffer.size()));
  if (!pStream) return nullptr;
  auto* bmp = new Gdiplus::Bitmap(pStream);
  pStream->Release();
  return bmp;
}

// The largest size of the picture's aspect that fits the box.
void FitInto(int w, int h, int boxW, int boxH, int* pw, int* ph) {
  if (static_cast<long long>(w) * boxH > static_cast<long long>(h) * boxW) {
    *pw = boxW;
    *ph = static_cast<int>(static_cast<long long>(h) * boxW / w);
  } else {
    *ph = boxH;
    *pw = static_cast<int>(static_cast<long long>(w) * boxH / h);
  }
  if (*pw < 1) *pw = 1;
  if (*ph < 1) *ph = 1;
}

bool Usable(Gdiplus::Image* img) { return img && img->GetLastStatus() == Gdiplus::Ok && img->GetWidth() > 0; }

}  // namespace

// ------------------------------------------------------------------ FaceBitmap

FaceBitmap::~FaceBitmap() { delete m_p.load(); }

Gdiplus::Bitmap* FaceBitmap::get() const {
  if (!m_pending.load(std::memory_order_acquire)) return m_p.load(std::memory_order_acquire);
  std::lock_guard<std::mutex> lk(DecodeLock(this));
  if (m_pending.load(std::memory_order_relaxed)) {
    m_p.store(m_pText ? DecodeText(*m_pText) : nullptr, std::memory_order_release);
    m_pending.store(false, std::memory_order_release);
  }
  return m_p.load(std::memory_order_acquire);
}

FaceBitmap& FaceBitmap::operator=(Gdiplus::Bitmap* p) {
  std::lock_guard<std::mutex> lk(DecodeLock(this));
  m_p.store(p, std::memory_order_release);
  m_pending.store(false, std::memory_order_release);
  return *this;
}

void FaceBitmap::SetPending() {
  std::lock_guard<std::mutex> lk(DecodeLock(this));
  delete m_p.exchange(nullptr);
  m_pending.store(true, std::memory_order_release);
}

void FaceBitmap::Drop() {
  std::lock_guard<std::mutex> lk(DecodeLock(this));
  if (m_pending.load() || !m_p.load() || !m_pText || m_pText->IsEmpty()) return;
  delete m_p.exchange(nullptr);
  m_pending.store(true, std::memory_order_release);
}

// ------------------------------------------------------------------ strFaceImage

strFaceImage::strFaceImage(int bFromDevice_, int nFaceNo_, const CString& strName_, const CStringA& strImage_)
    : nFaceNo(nFaceNo_), bFromDevice(bFromDevice_), nState(0), pImage(&strImage), strName(strName_) {
  DecodeBase64Bitmap(strImage_);
}

strFaceImage::~strFaceImage() { delete m_pThumb; }

void strFaceImage::DecodeBase64Bitmap(const CStringA& strText) {
  if (strText.IsEmpty()) return;
  strImage = strText;
  delete m_pThumb;
  m_pThumb = nullptr;
  pImage.SetPending();
}

Gdiplus::Image* strFaceImage::GetThumbnail(int nWidth, int nHeight) {
  if (nWidth <= 0 || nHeight <= 0) return nullptr;
  if (m_pThumb && m_nThumbW == nWidth && m_nThumbH == nHeight) return m_pThumb;
  delete m_pThumb;
  m_pThumb = nullptr;
  m_nThumbW = nWidth;
  m_nThumbH = nHeight;
  int w = 0, h = 0, tw = 0, th = 0;
  if (pImage.IsDecoded() || strImage.IsEmpty()) {
    Gdiplus::Bitmap* full = pImage.get();
    if (!Usable(full)) return nullptr;
    FitInto(static_cast<int>(full->GetWidth()), static_cast<int>(full->GetHeight()), nWidth, nHeight, &tw, &th);
    m_pThumb = full->GetThumbnailImage(static_cast<UINT>(tw), static_cast<UINT>(th));
  } else {
    const CStringA bytes = Base64Decode(strImage);
    const auto* data = reinterpret_cast<const BYTE*>(bytes.GetString());
    BYTE* frame = nullptr;
    if (JpegReadSize(data, bytes.GetLength(), &w, &h) == 0 && w > 0 && h > 0) {
      FitInto(w, h, nWidth, nHeight, &tw, &th);
      int sw = 0, sh = 0;
      if (JpegDecodeScaledBgr(data, bytes.GetLength(), tw, th, &frame, &sw, &sh) == 0) {
        std::unique_ptr<BYTE[]> pixels(frame);
        // 24bppRGB rows are B, G, R in memory, padded to 4 bytes.
        const int stride = (sw * 3 + 3) & ~3;
        std::vector<BYTE> padded(static_cast<size_t>(stride) * static_cast<size_t>(sh));
        for (int y = 0; y < sh; ++y)
          std::memcpy(padded.data() + static_cast<size_t>(y) * stride, frame + static_cast<size_t>(y) * sw * 3,
                      static_cast<size_t>(sw) * 3);
        Gdiplus::Bitmap wrapped(sw, sh, stride, PixelFormat24bppRGB, padded.data());
        if (Usable(&wrapped)) m_pThumb = wrapped.GetThumbnailImage(static_cast<UINT>(tw), static_cast<UINT>(th));
      }
    }
    if (!m_pThumb) {  // not a JPEG the adapter reads: the image layer decodes it whole
      std::unique_ptr<Gdiplus::Bitmap> full(DecodeText(strImage));
      if (!Usable(full.get())) return nullptr;
      FitInto(static_cast<int>(full->GetWidth()), static_cast<int>(full->GetHeight()), nWidth, nHeight, &tw, &th);
      m_pThumb = full->GetThumbnailImage(static_cast<UINT>(tw), static_cast<UINT>(th));
    }
  }
  if (!Usable(m_pThumb)) {
    delete m_pThumb;
    m_pThumb = nullptr;
  }
  return m_pThumb;
}

void strFaceImage::SetImage(const CStringA& strText, Gdiplus::Bitmap* pDecoded) {
  strImage = strText;
  pImage.SetPending();  // the old picture goes without being decoded first
  pImage = pDecoded;
  delete m_pThumb;
  m_pThumb = nullptr;
}

bool strFaceImage::GetImageSize(int* pWidth, int* pHeight) {
  int w = 0, h = 0;
  if (!pImage.IsDecoded() && !strImage.IsEmpty()) {
    // The header sits near the start: a short prefix of the text is enough as a
    // rule, a longer one when metadata comes first. A prefix's bytes begin the
    // longer prefix's bytes, and the header reader stops at the same place in both.
    BYTE small[2 * 1024 / 4 * 3];
    std::vector<BYTE> large;
    for (int want : {2 * 1024, 8 * 1024, 96 * 1024}) {
      const int prefix = strImage.GetLength() < want ? strImage.GetLength() : want;
      const size_t chars = static_cast<size_t>(prefix & ~3);
      BYTE* head = small;
      if (chars / 4 * 3 > sizeof small) {
        large.resize(chars / 4 * 3);
        head = large.data();
      }
      const size_t bytes = Base64DecodeTo(head, strImage.GetString(), chars);
      if (JpegReadSize(head, static_cast<int>(bytes), &w, &h) == 0 && w > 0 && h > 0) break;
      w = h = 0;
      if (prefix == strImage.GetLength()) break;
    }
  }
  if (w <= 0 || h <= 0) {
    Gdiplus::Bitmap* bmp = pImage.get();
    if (!bmp) return false;
    w = static_cast<int>(bmp->GetWidth());
    h = static_cast<int>(bmp->GetHeight());
  }
  if (pWidth) *pWidth = w;
  if (pHeight) *pHeight = h;
  return w > 0 && h > 0;
}

void strFaceImage::DropImages() {
  pImage.Drop();
  delete m_pThumb;
  m_pThumb = nullptr;
  m_nThumbW = m_nThumbH = 0;
}
