// Group setup: templates 4039 and 4117, its icon buttons, and the icons of the colour
// buttons and the swatch (drawn over the button's own colour).
#include "Flat.h"
#include "Layout.h"
#include "Resources.h"

using namespace zlres;

namespace {

void Download(Canvas& c, COLORREF ink) {
  c.Line({{8, 2.5}, {8, 10}}, 2, ink);
  c.Line({{4.5, 7}, {8, 10.5}, {11.5, 7}}, 2, ink);
  c.Line({{3, 13.5}, {13, 13.5}}, 2, ink);
}

// The colour buttons' icons are mostly transparent: the colour is the button's background.
void ColourFrame(Canvas& c, COLORREF ink, double width) { c.Frame(2, 2, 14, 14, 2, width, ink); }
void NoColour(Canvas& c, COLORREF ink, double width) {
  c.Frame(2, 2, 14, 14, 2, width, ink);
  c.Line({{4, 12}, {12, 4}}, width, flat::kRed);
}

const DWORD kIconButton = BS_PUSHBUTTON;

}  // namespace

ZL_RESOURCES(DlgGroup) {
  Layout(4039, 4117, 228, 190, u"Group Setup")
      .Place(7, 12, 62, 8, Label(4054, u"Select Group"))
      .Place(72, 10, 98, 100, DropList(4007, 100))
      .Place(175, 6, 22, 20, Push(4027, u"", kIconButton))
      .Place(199, 6, 22, 20, Push(4030, u"", kIconButton))
      .Place(7, 32, 214, 1, Control(u"Static", 4051, u"", SS_BLACKFRAME))
      .Place(7, 46, 62, 8, Label(4006, u"Group Name"))
      .Place(72, 44, 98, 13, Edit(4003, ES_AUTOHSCROLL))
      .Place(175, 40, 22, 20, Push(4028, u"", kIconButton))
      .Place(7, 66, 214, 28, Control(u"Static", 4053, u"", SS_GRAYFRAME))
      .Place(7, 104, 62, 8, Label(4056, u"E-mail"))
      .Place(72, 102, 149, 13, Edit(4020, ES_AUTOHSCROLL))
      .Place(7, 122, 62, 8, Label(4055, u"Event Interval"))
      .Place(72, 120, 50, 13, Edit(4019, ES_NUMBER))
      .Place(126, 122, 30, 8, Label(4033, u"Sec."))
      .Place(7, 163, 22, 20, Push(4029, u"", kIconButton))
      .Place(175, 163, 22, 20, Push(IDOK, u"", kIconButton))
      .Place(199, 163, 22, 20, Push(IDCANCEL, u"", kIconButton))
      .Register();

  // {hovered, normal, disabled}; style flag 1 first, then the other style. The OK and
  // Cancel sets are the person editor's (res/DlgUser.cpp).
  const struct {
    IconIds small, large;
    Glyph glyph;
  } buttons[] = {
      {{4157, 4156, 4183}, {4205, 4204, 4212}, glyph::Plus},
      {{4042, 4041, 4177}, {4127, 4128, 4180}, glyph::Plus},
      {{4232, 4233, 4231}, {4235, 4236, 4234}, glyph::Minus},
      {{4225, 4227, 4224}, {4229, 4230, 4228}, glyph::Minus},
  };
  for (const auto& b : buttons) {
    IconSet(b.small, 32, b.glyph);
    IconSet(b.large, 64, b.glyph);
  }
  IconSet({4134, 4133, 0}, 32, Download);
  IconSet({4136, 4135, 0}, 56, Download);

  // 4043/4044: a colour button (normal, hovered); 4046/4045: the no-colour button.
  Icon(4043, 24, [](HDC dc, int cx, int cy) { Canvas c(dc, cx, cy); ColourFrame(c, flat::kWhite, 1); });
  Icon(4044, 24, [](HDC dc, int cx, int cy) { Canvas c(dc, cx, cy); ColourFrame(c, flat::kWhite, 2.5); });
  Icon(4046, 24, [](HDC dc, int cx, int cy) { Canvas c(dc, cx, cy); NoColour(c, flat::kGrey, 1); });
  Icon(4045, 24, [](HDC dc, int cx, int cy) { Canvas c(dc, cx, cy); NoColour(c, flat::kBlue, 2); });
}
