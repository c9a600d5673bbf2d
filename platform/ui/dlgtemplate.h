#pragma once
// Dialog templates as C++ tables, and the resource registry (templates, icons,
// bitmaps by id) that res/ fills at static initialization.
#include "windows.h"
#include <functional>
#include <vector>

struct ZLDialogItem {
  const char16_t* className;  // "Button", "Edit", "Static", "ComboBox", "ListBox", "SysListView32", ...
  int id;
  const char16_t* text;       // caption; for SS_ICON/SS_BITMAP statics "#<id>" names the image resource
  short x, y, cx, cy;         // dialog units
  DWORD style;                // WS_* | class styles (WS_CHILD is implied)
  DWORD exStyle;
};

struct ZLDialogTemplate {
  UINT id;
  short cx, cy;               // dialog units
  DWORD style;                // WS_* | DS_*
  DWORD exStyle;              // WS_EX_LAYOUTRTL marks a right-to-left (mirrored) template
  const char16_t* caption;
  const char16_t* fontName;   // e.g. u"MS Shell Dlg"
  WORD fontPointSize;         // e.g. 8
  const ZLDialogItem* items;
  int itemCount;
};

// Registry. Returns FALSE when the id is taken already.
BOOL RegisterDialogTemplate(UINT id, const ZLDialogTemplate* tmpl);
const ZLDialogTemplate* FindDialogTemplate(UINT id);
// Every registered template id, ascending.
std::vector<UINT> RegisteredDialogTemplates();

// Icons and bitmaps are drawn in code: the painter draws on a DC over a transparent
// 32-bit image of the asked pixel size (GDI calls or Gdiplus::Graphics(hdc)). Icons are
// square and drawn at the size a caller asks (LoadImage cx) or their natural size.
namespace zlui {
using ImagePainter = std::function<void(HDC hdc, int cx, int cy)>;
}
BOOL RegisterIconResource(UINT id, int naturalSize, zlui::ImagePainter paint);
BOOL RegisterBitmapResource(UINT id, int cx, int cy, zlui::ImagePainter paint);
// Raw resources by type (RT_RCDATA, u"PNG", ...) and id, for FindResource/LoadResource.
// The bytes are copied. Returns FALSE when the (type, id) pair is taken already.
BOOL RegisterRawResource(LPCWSTR type, UINT id, const void* data, DWORD size);
// A PNG resource (type u"PNG") drawn by the painter at cx x cy pixels on first use.
BOOL RegisterDrawnPngResource(UINT id, int cx, int cy, zlui::ImagePainter paint);
BOOL HasIconResource(UINT id);
BOOL HasBitmapResource(UINT id);

// Registration helper for static tables: `static ZLRegisterTemplate reg(&kTemplate);`
struct ZLRegisterTemplate {
  explicit ZLRegisterTemplate(const ZLDialogTemplate* t) { RegisterDialogTemplate(t->id, t); }
};
