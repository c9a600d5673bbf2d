#include <cmath>
#include <functional>

#include "Flat.h"
#include "Layout.h"
#include "Resources.h"

using namespace zlres;

namespace {

// The device-type images of the list, drawn on a 16-unit grid per cell.
class Cell {
 public:
  Cell(HDC dc, int left, int size) : dc_(dc), left_(left), s_(size / 16.0) {}
  void Box(double l, double t, double r, double b, double radius, COLORREF fill) {
    HGDIOBJ pen = SelectObject(dc_, GetStockObject(NULL_PEN));
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ old = SelectObject(dc_, brush);
    const int rr = std::max(1, static_cast<int>(std::lround(2 * radius * s_)));
    RoundRect(dc_, X(l), Y(t), X(r), Y(b), rr, rr);
    SelectObject(dc_, old);
    SelectObject(dc_, pen);
    DeleteObject(brush);
  }
  void Disc(double x, double y, double r, COLORREF fill) {
    HGDIOBJ pen = SelectObject(dc_, GetStockObject(NULL_PEN));
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ old = SelectObject(dc_, brush);
    Ellipse(dc_, X(x - r), Y(y - r), X(x + r), Y(y + r));
    SelectObject(dc_, old);
    SelectObject(dc_, pen);
    DeleteObject(brush);
  }
  void Line(double x1, double y1, double x2, double y2, double width, COLORREF ink) {
    HPEN pen = CreatePen(PS_SOLID, std::max(1, static_cast<int>(std::lround(width * s_))), ink);
    HGDIOBJ old = SelectObject(dc_, pen);
    POINT p[2] = {{X(x1), Y(y1)}, {X(x2), Y(y2)}};
    Polyline(dc_, p, 2);
    SelectObject(dc_, old);
    DeleteObject(pen);
  }

 private:
  int X(double v) const { return left_ + static_cast<int>(std::lround(v * s_)); }
  int Y(double v) const { return static_cast<int>(std::lround(v * s_)); }
  HDC dc_;
  int left_;
  double s_;
};

constexpr COLORREF kMask = RGB(0, 128, 128);

// Camera (video analytics, XML-less JSON types).
void Camera(Cell& c) {
  c.Box(2, 5, 11, 11.5, 1.5, flat::kBlue);
  c.Disc(6.5, 8.2, 2, flat::kWhite);
  c.Disc(6.5, 8.2, 1, flat::kBlue);
  c.Box(11.5, 6.5, 14.5, 10, 0.8, flat::kBlue);
  c.Box(5, 12, 8, 14, 0.5, flat::kGrey);
}
// Panel (and the XML device): an upright terminal with a face on its screen.
void Panel(Cell& c) {
  c.Box(4, 1.5, 12, 14.5, 1.5, flat::kGrey);
  c.Box(5.3, 3, 10.7, 9.5, 0.8, flat::kWhite);
  c.Disc(8, 5.4, 1.4, flat::kGreen);
  c.Box(6, 7.2, 10, 9.2, 0.8, flat::kGreen);
  c.Disc(8, 12, 1, flat::kWhite);
}
// FR server: a rack of two units.
void Server(Cell& c) {
  c.Box(2.5, 2.5, 13.5, 7.3, 1.2, flat::kBlue);
  c.Box(2.5, 8.7, 13.5, 13.5, 1.2, flat::kBlue);
  c.Disc(11, 4.9, 0.9, flat::kGreen);
  c.Disc(11, 11.1, 0.9, flat::kGreen);
  c.Line(4.5, 4.9, 8, 4.9, 1.2, flat::kWhite);
  c.Line(4.5, 11.1, 8, 11.1, 1.2, flat::kWhite);
}
// FR box: one flat unit with a face mark.
void Box(Cell& c) {
  c.Box(1.5, 5, 14.5, 11.5, 1.5, flat::kOrange);
  c.Disc(5, 8.2, 1.6, flat::kWhite);
  c.Line(8, 7.2, 12.5, 7.2, 1.2, flat::kWhite);
  c.Line(8, 9.4, 11, 9.4, 1.2, flat::kWhite);
}
// The host application: a monitor.
void Monitor(Cell& c) {
  c.Box(1.5, 2.5, 14.5, 11.5, 1.5, flat::kGrey);
  c.Box(3, 4, 13, 10, 0.6, flat::kLight);
  c.Disc(8, 6.3, 1.3, flat::kBlue);
  c.Box(6, 7.8, 10, 9.6, 0.6, flat::kBlue);
  c.Box(6, 12, 10, 14, 0.5, flat::kGrey);
}
// The list of servers reached directly: stacked bars.
void ServerList(Cell& c) {
  for (int i = 0; i < 3; ++i) {
    c.Box(2.5, 2.5 + i * 4, 13.5, 5.5 + i * 4, 1, flat::kBlue);
    c.Disc(11.5, 4 + i * 4, 0.7, flat::kWhite);
  }
}

void Strip(UINT id, int size) {
  constexpr int kCells = 41;
  Bitmap(id, kCells * size, size, [size](HDC dc, int, int) {
    RECT all{0, 0, kCells * size, size};
    HBRUSH mask = CreateSolidBrush(kMask);
    FillRect(dc, &all, mask);
    DeleteObject(mask);
    const std::function<void(Cell&)> images[kCells] = {
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, Panel, ServerList, nullptr, Camera,
    };
    for (int k = 0; k < kCells; ++k) {
      Cell c(dc, k * size, size);
      if (k < 10 && images[k]) images[k](c);
      if (k == 35) Monitor(c);
      if (k == 39) Box(c);
      if (k == 40) Server(c);
    }
  });
}

void TwoPeople(Canvas& c, COLORREF ink) {
  c.Disc(5.5, 5.6, 2.2, ink);
  c.Box(1.8, 9, 9.2, 13.5, 1.8, ink);
  c.Disc(11, 5.0, 2.0, ink);
  c.Box(9.8, 8.4, 14.5, 12.5, 1.6, ink);
}

}  // namespace

ZL_RESOURCES(DlgCamSearch) {
  // The device list: 4055 and its mirrored copy 4096. The window lays the column of
  // icon buttons and the list out itself (by DPI); these are the starting places.
  Layout(4055, 4096, 540, 357, u"Orvanel", Layout::kModal | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
      .Place(0, 0, 37, 37, Push(4016, u"", BS_OWNERDRAW))
      .Place(0, 37, 37, 37, Push(4028, u"", BS_OWNERDRAW))
      .Place(0, 74, 37, 37, Push(4014, u"", BS_OWNERDRAW))
      .Place(0, 111, 37, 37, Push(4030, u"", BS_OWNERDRAW))
      .Place(0, 148, 37, 37, Push(4031, u"", BS_OWNERDRAW))
      .Place(0, 185, 37, 37, Push(4025, u"", BS_OWNERDRAW))
      .Place(0, 222, 37, 37, Push(4027, u"", BS_OWNERDRAW))
      .Place(38, 0, 495, 350, Report(4029, LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP))
      .Place(480, 336, 50, 14, Push(IDCANCEL, u"Cancel"))
      .Register();

  // Icon buttons {hovered, normal, disabled}: style flag 0 in blue, 1 in green; scale 1
  // at 40 px (56 px buttons), scale 2 at 64 px (77 px buttons).
  struct Set {
    IconIds ids;
    int size;
    COLORREF ink;
  };
  struct Button {
    Glyph glyph;
    Set sets[4];
  };
  const COLORREF b = flat::kBlue, g = flat::kGreen;
  const Button buttons[] = {
      {glyph::Plus, {{{4113, 4114, 0}, 64, b}, {{4068, 4069, 0}, 40, b}, {{4186, 4187, 0}, 64, g}, {{4137, 4139, 0}, 40, g}}},
      {glyph::Minus,
       {{{4115, 4116, 0}, 64, b}, {{4162, 4160, 4163}, 40, b}, {{4188, 4189, 4208}, 64, g}, {{4140, 4141, 4173}, 40, g}}},
      {glyph::Person,
       {{{4117, 4118, 0}, 64, b}, {{4083, 4084, 4171}, 40, b}, {{4190, 4191, 4209}, 64, g}, {{4142, 4143, 4174}, 40, g}}},
      {TwoPeople, {{{4119, 4120, 0}, 64, b}, {{4087, 4088, 0}, 40, b}, {{4192, 4193, 0}, 64, g}, {{4144, 4145, 0}, 40, g}}},
      {glyph::Search,
       {{{4121, 4122, 0}, 64, b}, {{4070, 4071, 0}, 40, b}, {{4194, 4195, 0}, 64, g}, {{4146, 4147, 0}, 40, g}}},
      {glyph::Refresh,
       {{{4123, 4124, 0}, 64, b}, {{4074, 4075, 4164}, 40, b}, {{4196, 4197, 4210}, 64, g}, {{4148, 4149, 4175}, 40, g}}},
      {glyph::Gear,
       {{{4125, 4126, 0}, 64, b}, {{4072, 4073, 4172}, 40, b}, {{4198, 4199, 4211}, 64, g}, {{4150, 4151, 4176}, 40, g}}},
  };
  for (const Button& btn : buttons)
    for (const Set& s : btn.sets) IconSet(s.ids, s.size, btn.glyph, s.ink);

  // The device-type images of the list: 24 px cells at scale 1, 48 px otherwise.
  Strip(4092, 24);
  Strip(4098, 48);
}
