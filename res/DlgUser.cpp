// The person editor (4000 / 4116): the person list on the left, the field rows, the
// welcome image and the face images on the right; its icon buttons and default
// welcome picture.
#include "Flat.h"
#include "Layout.h"
#include "Resources.h"

using namespace zlres;

namespace {

void Crop(Canvas& c, COLORREF ink) {
  c.Line({{5, 2}, {5, 11}, {14, 11}}, 2, ink);
  c.Line({{2, 5}, {11, 5}, {11, 14}}, 2, ink);
}

void Info(Canvas& c, COLORREF ink) {
  c.Ring(8, 8, 6.5, 1.6, ink);
  c.Disc(8, 4.8, 1.2, ink);
  c.Line({{8, 7.4}, {8, 11.8}}, 2, ink);
}

// The default welcome picture: a person on a light tile.
void WelcomePicture(HDC dc, int cx, int cy) {
  Canvas c(dc, cx, cy);
  c.Fill(flat::kLight);
  c.Frame(0.5, 0.5, 15.5, 15.5, 0, 0.5, flat::kPale);
  c.Disc(8, 6, 3, flat::kPale);
  c.Shape({{2.5, 15.5}, {3.5, 11.5}, {6, 10}, {10, 10}, {12.5, 11.5}, {13.5, 15.5}}, flat::kPale);
}

void OkGlyph(Canvas& c, COLORREF) { glyph::Check(c, flat::kGreen); }
void CancelGlyph(Canvas& c, COLORREF) { glyph::Cross(c, flat::kRed); }

}  // namespace

ZL_RESOURCES(DlgUser) {
  // Controls by dialog unit: the row pitch of the fields is 18.
  Layout l(4000, 4116, 347, 362, u"Face Enrollment");
  l.Place(7, 7, 118, 326, Frame(4074))
      .Place(12, 12, 108, 9, Label(4028, u"Enrolled Face No. : "))
      .Place(12, 22, 108, 9, Label(4029, u"Max. : "))
      .Place(12, 34, 108, 266, Report(4000, LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SORTASCENDING | LVS_NOCOLUMNHEADER))
      .Place(12, 305, 24, 22, Push(4001, u"Add"))
      .Place(40, 305, 24, 22, Push(4002, u"Remove"))
      .Place(68, 305, 24, 22, Push(4014, u"Search"))
      .Place(130, 7, 210, 178, Frame(4070));
  const short x0 = 136, xc = 200, wc = 132;
  l.Place(x0, 16, 60, 10, Label(4006, u"Name")).Place(xc, 14, wc, 12, Edit(4003));
  l.Place(x0, 34, 60, 10, Label(4008, u"Group")).Place(xc, 32, wc - 20, 12, DropList(4007, 120))
      .Place(xc + wc - 16, 32, 16, 12, Push(4019, u"..."));
  l.Place(x0, 52, 60, 10, Label(4009, u"Organization")).Place(xc, 50, wc, 12, Edit(4005));
  l.Place(x0, 70, 60, 10, Label(4020, u"Card No.")).Place(xc, 68, wc, 12, Edit(4022));
  l.Place(x0, 88, 60, 10, Label(4057, u"Card Encoding")).Place(xc, 86, wc, 12, DropList(4058, 120));
  l.Place(x0, 106, 60, 10, Label(4013, u"Access Schedule")).Place(xc, 104, wc - 20, 12, DropList(4017, 120))
      .Place(xc + wc - 16, 104, 16, 12, Push(4018, u">"));
  l.Place(x0, 124, 60, 10, Label(4023, u"ID 1")).Place(xc, 122, wc, 12, Edit(4024));
  l.Place(x0, 142, 60, 10, Label(4025, u"ID 2")).Place(xc, 140, wc, 12, Edit(4026));
  l.Place(x0, 160, 60, 10, Label(4073, u"E-Mail")).Place(xc, 158, wc, 12, Edit(4033));
  // The welcome image and its buttons; the editor places them for the types that have one.
  l.Place(x0, 14, 56, 56, Control(u"Static", 4072, u"", SS_BLACKFRAME))
      .Place(x0, 74, 18, 16, Push(4027, u"Add"))
      .Place(x0 + 19, 74, 18, 16, Push(4031, u"Remove"))
      .Place(x0 + 38, 74, 18, 16, Push(4030, u"Crop Image"));
  l.Place(130, 190, 210, 143, Group(4010, u"Face Image"))
      .Place(136, 202, 198, 100,
             Control(u"SysListView32", 4011, u"", LVS_ICON | LVS_SINGLESEL | LVS_AUTOARRANGE | WS_BORDER | WS_TABSTOP))
      .Place(136, 306, 24, 22, Push(4004, u"Add"))
      .Place(164, 306, 24, 22, Push(4012, u"Remove"))
      .Place(192, 306, 24, 22, Push(4015, u"Crop Image"))
      .Place(220, 306, 24, 22, Push(4016, u"Import Image"))
      .Place(310, 306, 24, 22, Push(4021, u"tip"))
      .Place(262, 338, 36, 20, DefPush(IDOK, u"OK"))
      .Place(304, 338, 36, 20, Push(IDCANCEL, u"Cancel"));
  l.Register();

  // Icon sets (hovered, normal, disabled) at scale 1 and above.
  IconSet({4026, 4027, 4168}, 24, glyph::Plus);
  IconSet({4096, 4097, 4215}, 48, glyph::Plus);
  IconSet({4028, 4029, 4169}, 24, glyph::Minus);
  IconSet({4098, 4099, 4216}, 48, glyph::Minus);
  IconSet({4030, 4031, 4170}, 24, glyph::Search);
  IconSet({4100, 4101, 4217}, 48, glyph::Search);
  IconSet({4020, 4021, 4165}, 24, glyph::Plus);
  IconSet({4102, 4103, 4218}, 48, glyph::Plus);
  IconSet({4024, 4025, 4166}, 24, glyph::Minus);
  IconSet({4104, 4105, 4219}, 48, glyph::Minus);
  IconSet({4022, 4023, 4167}, 24, Crop);
  IconSet({4106, 4107, 4220}, 48, Crop);
  FlatIcon(4006, 24, Info);
  FlatIcon(4108, 48, Info);
  // OK and Cancel: the host application's style (1) and the plain one (0).
  IconSet({4153, 4152, 4184}, 24, OkGlyph);
  IconSet({4201, 4200, 4213}, 48, OkGlyph);
  IconSet({4155, 4154, 4185}, 24, CancelGlyph);
  IconSet({4203, 4202, 4214}, 48, CancelGlyph);
  IconSet({4017, 4016, 4178}, 24, glyph::Check);
  IconSet({4109, 4110, 4181}, 48, glyph::Check);
  IconSet({4019, 4018, 4179}, 24, glyph::Cross);
  IconSet({4111, 4112, 4182}, 48, glyph::Cross);
  Bitmap(4091, 120, 120, WelcomePicture);
}
