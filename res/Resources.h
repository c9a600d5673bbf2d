#pragma once
// Registration of the library's resources: dialog templates (see Layout.h), icons and
// bitmaps drawn in code (see Flat.h), PNG images drawn in code or embedded from res/png.
//
//   ZL_RESOURCES(CamSearch) {
//     zlres::Layout(4055, 4096, 540, 357, u"Camera List") ... .Register();
//     zlres::IconSet({4035, 4036, 4221}, 32, zlres::glyph::Plus);
//   }
//
// A failed registration (an id taken twice, a control outside its template, two controls
// with one id) is kept in Problems(); the resource test fails on any.
#include <string>
#include <vector>

#include "dlgtemplate.h"

namespace zlres {

// What went wrong while registering, one line each ("template 4055: ...").
std::vector<std::string> Problems();
void AddProblem(std::string text);

// Checks one template: ids unique (statics with id -1 aside), every control inside the
// template's rectangle (a combo box by its edit line: its height is the dropped list).
std::vector<std::string> CheckTemplate(const ZLDialogTemplate& t);

// Registration with the problem kept (the window layer's calls return FALSE silently).
void Template(const ZLDialogTemplate* t);
void Icon(UINT id, int naturalSize, zlui::ImagePainter paint);
void Bitmap(UINT id, int cx, int cy, zlui::ImagePainter paint);
// A PNG resource (type "PNG", for CGdiPlusBitmapResource and FindResource) drawn in code
// at cx x cy pixels, encoded once at registration.
void DrawnPng(UINT id, int cx, int cy, zlui::ImagePainter paint);
// A PNG file embedded from res/png/<id>-<name>.png (the build generates these calls).
void EmbeddedPng(UINT id, const unsigned char* data, unsigned size, const char* file);

}  // namespace zlres

// A block of registrations that runs at static initialization.
#define ZL_RESOURCES(name)                                         \
  static void zlres_register_##name();                             \
  namespace {                                                      \
  const bool zlres_registered_##name = (zlres_register_##name(), true); \
  }                                                                \
  static void zlres_register_##name()
