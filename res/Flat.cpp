#include "Flat.h"

#include <cmath>
#include <vector>

#include "Resources.h"

namespace zlres {

Canvas::Canvas(HDC dc, int cx, int cy, double grid) : dc_(dc), cx_(cx), cy_(cy), sx_(cx / grid), sy_(cy / grid) {}

int Canvas::X(double v) const { return static_cast<int>(std::lround(v * sx_)); }
int Canvas::Y(double v) const { return static_cast<int>(std::lround(v * sy_)); }
int Canvas::W(double v) const { return std::max(1, static_cast<int>(std::lround(v * std::min(sx_, sy_)))); }

namespace {
// Selects a pen and a brush for one shape and restores the DC after it.
struct Tools {
  HDC dc;
  HGDIOBJ pen, brush, oldPen, oldBrush;
  Tools(HDC d, HGDIOBJ p, HGDIOBJ b) : dc(d), pen(p), brush(b) {
    oldPen = SelectObject(dc, pen);
    oldBrush = SelectObject(dc, brush);
  }
  ~Tools() {
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
  }
};
HGDIOBJ NoPen() { return GetStockObject(NULL_PEN); }
HGDIOBJ NoBrush() { return GetStockObject(NULL_BRUSH); }
}  // namespace

void Canvas::Disc(double x, double y, double r, COLORREF fill) {
  Tools t(dc_, NoPen(), CreateSolidBrush(fill));
  Ellipse(dc_, X(x - r), Y(y - r), X(x + r), Y(y + r));
}

void Canvas::Ring(double x, double y, double r, double width, COLORREF ink) {
  Tools t(dc_, CreatePen(PS_SOLID, W(width), ink), NoBrush());
  Ellipse(dc_, X(x - r), Y(y - r), X(x + r), Y(y + r));
}

void Canvas::Box(double l, double t, double r, double b, double radius, COLORREF fill) {
  Tools tl(dc_, NoPen(), CreateSolidBrush(fill));
  RoundRect(dc_, X(l), Y(t), X(r), Y(b), 2 * W(radius), 2 * W(radius));
}

void Canvas::Frame(double l, double t, double r, double b, double radius, double width, COLORREF ink) {
  Tools tl(dc_, CreatePen(PS_SOLID, W(width), ink), NoBrush());
  RoundRect(dc_, X(l), Y(t), X(r), Y(b), 2 * W(radius), 2 * W(radius));
}

void Canvas::Line(std::initializer_list<Pt> pts, double width, COLORREF ink) {
  std::vector<POINT> p;
  for (const Pt& v : pts) p.push_back(POINT{X(v.first), Y(v.second)});
  Tools t(dc_, CreatePen(PS_SOLID, W(width), ink), NoBrush());
  Polyline(dc_, p.data(), static_cast<int>(p.size()));
}

void Canvas::Shape(std::initializer_list<Pt> pts, COLORREF fill) {
  std::vector<POINT> p;
  for (const Pt& v : pts) p.push_back(POINT{X(v.first), Y(v.second)});
  Tools t(dc_, NoPen(), CreateSolidBrush(fill));
  Polygon(dc_, p.data(), static_cast<int>(p.size()));
}

void Canvas::Fill(COLORREF c) {
  RECT r{0, 0, cx_, cy_};
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc_, &r, b);
  DeleteObject(b);
}

void FlatIcon(UINT id, int size, Glyph glyph, COLORREF ink) {
  Icon(id, size, [glyph, ink](HDC dc, int cx, int cy) {
    Canvas c(dc, cx, cy);
    glyph(c, ink);
  });
}

void IconSet(IconIds ids, int size, Glyph glyph, COLORREF ink) {
  if (ids.hover) {
    Icon(ids.hover, size, [glyph, ink](HDC dc, int cx, int cy) {
      Canvas c(dc, cx, cy);
      c.Box(0.5, 0.5, 15.5, 15.5, 3, ink);
      glyph(c, flat::kWhite);
    });
  }
  if (ids.normal) FlatIcon(ids.normal, size, glyph, ink);
  if (ids.disabled) FlatIcon(ids.disabled, size, glyph, flat::kPale);
}

namespace glyph {
void Plus(Canvas& c, COLORREF ink) {
  c.Line({{8, 3.5}, {8, 12.5}}, 2, ink);
  c.Line({{3.5, 8}, {12.5, 8}}, 2, ink);
}
void Minus(Canvas& c, COLORREF ink) { c.Line({{3.5, 8}, {12.5, 8}}, 2, ink); }
void Check(Canvas& c, COLORREF ink) { c.Line({{3.5, 8.5}, {6.5, 11.5}, {12.5, 4.5}}, 2, ink); }
void Cross(Canvas& c, COLORREF ink) {
  c.Line({{4.5, 4.5}, {11.5, 11.5}}, 2, ink);
  c.Line({{11.5, 4.5}, {4.5, 11.5}}, 2, ink);
}
void Search(Canvas& c, COLORREF ink) {
  c.Ring(7, 7, 3.8, 1.8, ink);
  c.Line({{9.8, 9.8}, {13, 13}}, 2.2, ink);
}
void Refresh(Canvas& c, COLORREF ink) {
  c.Line({{12.2, 6}, {11, 4.3}, {9, 3.4}, {6.6, 3.5}, {4.6, 4.8}, {3.5, 7}, {3.6, 9.4}, {4.8, 11.3}, {7, 12.5},
          {9.4, 12.4}, {11.4, 11.2}},
         1.8, ink);
  c.Shape({{13.2, 2.6}, {13.2, 7.4}, {8.6, 6.6}}, ink);
}
void Person(Canvas& c, COLORREF ink) {
  c.Disc(8, 5.2, 2.8, ink);
  c.Box(3, 9.2, 13, 14, 2.2, ink);
}
void Gear(Canvas& c, COLORREF ink) {
  for (int i = 0; i < 8; ++i) {
    double a = i * 3.14159265358979 / 4;
    double x = 8 + std::cos(a) * 5.4, y = 8 + std::sin(a) * 5.4;
    c.Disc(x, y, 1.5, ink);
  }
  c.Ring(8, 8, 3.6, 2.4, ink);
}
}  // namespace glyph

}  // namespace zlres
