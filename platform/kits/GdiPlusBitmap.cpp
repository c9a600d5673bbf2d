// GDI+ bitmaps from files and from the library's image resources.
#include "GdiPlusBitmap.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "gdiobj.h"

namespace {

// A painted resource: its pixel size and the callback that draws it. No pixels are kept here;
// Render runs the painter again for each load.
struct ImageResource {
  int cx = 0, cy = 0;
  zlui::ImagePainter paint;
};

// Types are compared case-insensitively; numeric types (MAKEINTRESOURCE) by number.
std::u16string TypeKey(LPCTSTR type) {
  // A null type gets the key of RT_RCDATA, whose number is 10.
  if (!type) return u"#10";
  auto value = reinterpret_cast<UINT_PTR>(type);
  // MAKEINTRESOURCE(10) gives "#10", the same key as the string "#10". Such a value is a number
  // and must not be read as a string pointer.
  if (IS_INTRESOURCE(type)) {
    const std::string n = std::to_string(value);
    return u"#" + std::u16string(n.begin(), n.end());
  }
  std::u16string s(type);
  // Only ASCII letters are folded, so "png" and "PNG" share a key.
  for (auto& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return s;
}

// Guards the map returned by Registry(); hold it for every access. It is not recursive.
std::mutex g_mutex;
// The map is a function-local static, so it is built on first use and can take registrations made
// while other static objects are still being constructed.
std::map<std::pair<std::u16string, UINT>, ImageResource>& Registry() {
  static std::map<std::pair<std::u16string, UINT>, ImageResource> r;
  return r;
}

// Paints cx x cy pixels into 32-bit ARGB rows (top-down, 4 * cx bytes each).
bool Render(const ImageResource& res, std::vector<BYTE>& out) {
  if (res.cx <= 0 || res.cy <= 0 || !res.paint) return false;
  QImage canvas(res.cx, res.cy, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  HBITMAP bmp = ZLCreateBitmap(canvas);
  HDC dc = ::CreateCompatibleDC(nullptr);
  if (!bmp || !dc) {
    if (dc) ::DeleteDC(dc);
    if (bmp) ZLDeleteGdiObject(bmp);
    return false;
  }
  // The painter draws into bmp through the DC. The old object is selected back and the DC deleted
  // before the pixels are read and the bitmap is deleted.
  HGDIOBJ old = ::SelectObject(dc, bmp);
  res.paint(dc, res.cx, res.cy);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ZLBitmapObject* obj = ZLBitmapObject::FromHandle(bmp);
  bool ok = obj && !obj->image.isNull();
  if (ok) {
    // The canvas is premultiplied, but PixelFormat32bppARGB in Load expects straight alpha, hence
    // the conversion.
    QImage img = obj->image.convertToFormat(QImage::Format_ARGB32);
    out.resize(static_cast<size_t>(res.cx) * static_cast<size_t>(res.cy) * 4);
    // Rows are copied one at a time because a QImage scan line has its own stride. For a 3 x 2
    // image the output is 24 bytes and row 1 starts at byte 12.
    for (int y = 0; y < res.cy && y < img.height(); ++y)
      std::memcpy(out.data() + static_cast<size_t>(y) * static_cast<size_t>(res.cx) * 4, img.constScanLine(y),
                  static_cast<size_t>(std::min(res.cx, img.width())) * 4);
  }
  ZLDeleteGdiObject(bmp);
  return ok;
}

}  // namespace

BOOL RegisterImageResource(LPCTSTR type, UINT id, int cx, int cy, zlui::ImagePainter paint) {
  if (cx <= 0 || cy <= 0 || !paint) return FALSE;
  std::lock_guard<std::mutex> lock(g_mutex);
  // emplace leaves an existing entry alone, so the first registration of a key wins and a later
  // one returns FALSE.
  return Registry().emplace(std::make_pair(TypeKey(type), id), ImageResource{cx, cy, std::move(paint)}).second ? TRUE : FALSE;
}

BOOL HasImageResource(LPCTSTR type, UINT id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return Registry().count(std::make_pair(TypeKey(type), id)) ? TRUE : FALSE;
}

// ---------------------------------------------------------------- CGdiPlusBitmap
void CGdiPlusBitmap::Empty() {
  delete m_pBitmap;
  m_pBitmap = nullptr;
}

bool CGdiPlusBitmap::Load(LPCWSTR file) {
  Empty();
  if (!file) return false;
  m_pBitmap = Gdiplus::Bitmap::FromFile(file);
  // FromFile can return an object whose status is an error, so both the pointer and the status are
  // tested.
  if (m_pBitmap && m_pBitmap->GetLastStatus() == Gdiplus::Ok) return true;
  Empty();
  return false;
}

// ---------------------------------------------------------------- CGdiPlusBitmapResource
// Encoded bytes (PNG, JPEG, ...) of a raw resource, decoded through a memory stream.
bool CGdiPlusBitmapResource::LoadRaw(LPCTSTR name, LPCTSTR type, HMODULE inst) {
  HRSRC res = ::FindResourceW(inst, name, type);
  if (!res) return false;
  DWORD size = ::SizeofResource(inst, res);
  const void* bytes = ::LockResource(::LoadResource(inst, res));
  if (!size || !bytes) return false;
  // CreateStreamOnHGlobal needs a movable block, so the resource bytes are copied into one.
  HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (!mem) return false;
  void* dst = ::GlobalLock(mem);
  if (!dst) {
    ::GlobalFree(mem);
    return false;
  }
  std::memcpy(dst, bytes, size);
  ::GlobalUnlock(mem);
  IStream* stream = nullptr;
  // TRUE hands the block to the stream, which frees it on its last release. Only when no stream
  // was made must it be freed here.
  if (FAILED(::CreateStreamOnHGlobal(mem, TRUE, &stream)) || !stream) {
    ::GlobalFree(mem);
    return false;
  }
  m_pBitmap = Gdiplus::Bitmap::FromStream(stream);
  stream->Release();
  if (m_pBitmap && m_pBitmap->GetLastStatus() == Gdiplus::Ok) return true;
  Empty();
  return false;
}

// The bitmap goes first because it may still draw from m_pixels. The destructor calls this too,
// before the vector member is destroyed.
void CGdiPlusBitmapResource::Empty() {
  CGdiPlusBitmap::Empty();
  m_pixels.clear();
}

bool CGdiPlusBitmapResource::Load(LPCTSTR name, LPCTSTR type, HMODULE inst) {
  (void)inst;
  Empty();
  // Only numeric names are supported; a string name fails.
  if (!name || !IS_INTRESOURCE(name)) return false;
  const UINT id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(name));
  if (TypeKey(type) == TypeKey(RT_BITMAP)) {
    HBITMAP bmp = static_cast<HBITMAP>(::LoadImageW(nullptr, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bmp) return false;
    m_pBitmap = Gdiplus::Bitmap::FromHBITMAP(bmp, nullptr);
    ::DeleteObject(bmp);
    if (m_pBitmap && m_pBitmap->GetLastStatus() == Gdiplus::Ok) return true;
    Empty();
    return false;
  }
  ImageResource res;
  bool painted = false;
  {
    // The entry is copied out under the lock and painted after it is released, so a painter that
    // calls HasImageResource or RegisterImageResource does not deadlock.
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Registry().find(std::make_pair(TypeKey(type), id));
    if (it != Registry().end()) {
      res = it->second;
      painted = true;
    }
  }
  // A type and id with no registered painter falls back to the raw encoded resources.
  if (!painted) return LoadRaw(name, type, inst);
  if (!Render(res, m_pixels)) {
    Empty();
    return false;
  }
  // This constructor does not copy the pixels. m_pixels must stay alive and must not be resized
  // while m_pBitmap exists.
  m_pBitmap = new Gdiplus::Bitmap(res.cx, res.cy, res.cx * 4, PixelFormat32bppARGB, m_pixels.data());
  if (m_pBitmap->GetLastStatus() == Gdiplus::Ok) return true;
  Empty();
  return false;
}
