#pragma once
// The one drawing style of the library's icons and bitmaps: flat shapes in a small
// palette on a 16 x 16 grid that scales to the image's size, so one glyph serves the
// scale-1 and scale-2 resources alike.
//
//   ZL_RESOURCES(Buttons) {
//     zlres::IconSet({4035, 4036, 4221}, 32, zlres::glyph::Plus);   // scale 1
//     zlres::IconSet({4129, 4130, 4222}, 64, zlres::glyph::Plus);   // scale 2
//   }
#include <functional>
#include <initializer_list>
#include <utility>

#include "winuser.h"

namespace zlres {

namespace flat {
constexpr COLORREF kBlue = RGB(30, 110, 200);
constexpr COLORREF kGreen = RGB(40, 150, 70);
constexpr COLORREF kRed = RGB(205, 50, 45);
constexpr COLORREF kOrange = RGB(235, 130, 20);
constexpr COLORREF kGrey = RGB(120, 126, 134);
constexpr COLORREF kPale = RGB(190, 195, 200);   // disabled ink
constexpr COLORREF kLight = RGB(232, 236, 240);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);  // mask colour of masked bitmaps
}  // namespace flat

// Drawing in grid units (0..16 across the image, fractions allowed).
class Canvas {
 public:
  Canvas(HDC dc, int cx, int cy, double grid = 16.0);
  using Pt = std::pair<double, double>;
  void Disc(double x, double y, double r, COLORREF fill);
  void Ring(double x, double y, double r, double width, COLORREF ink);
  void Box(double l, double t, double r, double b, double radius, COLORREF fill);
  void Frame(double l, double t, double r, double b, double radius, double width, COLORREF ink);
  void Line(std::initializer_list<Pt> pts, double width, COLORREF ink);
  void Shape(std::initializer_list<Pt> pts, COLORREF fill);
  // The whole image in one colour (a masked bitmap's background).
  void Fill(COLORREF c);
  HDC dc() const { return dc_; }
  int cx() const { return cx_; }
  int cy() const { return cy_; }

 private:
  int X(double v) const;
  int Y(double v) const;
  int W(double v) const;
  HDC dc_;
  int cx_, cy_;
  double sx_, sy_;
};

// A glyph draws its symbol in the given ink.
using Glyph = std::function<void(Canvas&, COLORREF ink)>;

// The icons of one icon button: {hovered, normal, disabled}; an id of 0 is skipped.
// Normal: the glyph in blue; hovered: white on a blue tile; disabled: pale.
struct IconIds { UINT hover = 0, normal = 0, disabled = 0; };
void IconSet(IconIds ids, int size, Glyph glyph, COLORREF ink = flat::kBlue);
// One icon of the glyph in the ink.
void FlatIcon(UINT id, int size, Glyph glyph, COLORREF ink = flat::kBlue);

namespace glyph {
void Plus(Canvas& c, COLORREF ink);
void Minus(Canvas& c, COLORREF ink);
void Check(Canvas& c, COLORREF ink);
void Cross(Canvas& c, COLORREF ink);
void Search(Canvas& c, COLORREF ink);
void Refresh(Canvas& c, COLORREF ink);
void Person(Canvas& c, COLORREF ink);
void Gear(Canvas& c, COLORREF ink);
}  // namespace glyph

}  // namespace zlres
