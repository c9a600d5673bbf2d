#pragma once
// GDI+ bitmaps from a file or from an image resource of the library. Image resources of
// a type other than bitmaps (e.g. "PNG") are drawn in code like the other resources and
// registered by type and id with RegisterImageResource, or are raw encoded bytes of the
// window layer's resources (RegisterRawResource, FindResource).
#include <vector>

#include "afxwin.h"
#include "dlgtemplate.h"
#include "gdiplus.h"

// Registers a painted image resource: the painter draws on a DC over a transparent
// 32-bit image of cx x cy pixels. FALSE when (type, id) is taken.
BOOL RegisterImageResource(LPCTSTR type, UINT id, int cx, int cy, zlui::ImagePainter paint);
BOOL HasImageResource(LPCTSTR type, UINT id);

class CGdiPlusBitmap {
 public:
  Gdiplus::Bitmap* m_pBitmap = nullptr;

  CGdiPlusBitmap() = default;
  explicit CGdiPlusBitmap(LPCWSTR file) { Load(file); }
  virtual ~CGdiPlusBitmap() { Empty(); }
  CGdiPlusBitmap(const CGdiPlusBitmap&) = delete;
  CGdiPlusBitmap& operator=(const CGdiPlusBitmap&) = delete;

  virtual void Empty();
  // A file that cannot be read as an image leaves no bitmap (m_pBitmap null).
  bool Load(LPCWSTR file);
  operator Gdiplus::Bitmap*() const { return m_pBitmap; }
};

class CGdiPlusBitmapResource : public CGdiPlusBitmap {
 public:
  CGdiPlusBitmapResource() = default;
  CGdiPlusBitmapResource(LPCTSTR name, LPCTSTR type = RT_RCDATA, HMODULE inst = nullptr) { Load(name, type, inst); }
  CGdiPlusBitmapResource(UINT id, LPCTSTR type = RT_RCDATA, HMODULE inst = nullptr) { Load(id, type, inst); }
  CGdiPlusBitmapResource(UINT id, UINT type, HMODULE inst = nullptr) { Load(id, type, inst); }
  ~CGdiPlusBitmapResource() override { Empty(); }

  void Empty() override;
  // Resources are named by id (MAKEINTRESOURCE); a bitmap resource (RT_BITMAP) comes
  // from the window layer's bitmaps, any other type from RegisterImageResource.
  bool Load(LPCTSTR name, LPCTSTR type = RT_RCDATA, HMODULE inst = nullptr);
  bool Load(UINT id, LPCTSTR type = RT_RCDATA, HMODULE inst = nullptr) { return Load(MAKEINTRESOURCEW(id), type, inst); }
  bool Load(UINT id, UINT type, HMODULE inst = nullptr) { return Load(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type), inst); }

 private:
  bool LoadRaw(LPCTSTR name, LPCTSTR type, HMODULE inst);
  std::vector<BYTE> m_pixels;  // the pixels m_pBitmap draws from
};
