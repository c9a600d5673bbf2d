// Face database synchronization (4007 / 4100) and face selection (4047 / 4115): their
// templates, the face-selection button, the thumbnail placeholders and the chosen mark.
// The find button of the face selection uses the person editor's search icons
// (4030/4031, 4100/4101, res/DlgUser.cpp); the check boxes are res/ListCheckboxes.cpp.
#include "Flat.h"
#include "Layout.h"
#include "Resources.h"

using namespace zlres;

namespace {

// People with a tick: the face selection button.
void SelectFaces(Canvas& c, COLORREF ink) {
  c.Disc(6.5, 5, 2.6, ink);
  c.Shape({{1.5, 13.5}, {2.2, 10.4}, {4.5, 8.9}, {8.5, 8.9}, {10.8, 10.4}, {11.5, 13.5}}, ink);
  c.Line({{9.5, 5.5}, {11.5, 7.5}, {15, 3}}, 2, ink);
}

// A face placeholder: a grey person on a light tile; the chosen one on a pale blue tile
// with a blue frame.
void Placeholder(HDC dc, int cx, int cy, bool chosen) {
  Canvas c(dc, cx, cy);
  c.Fill(flat::kWhite);
  c.Box(0.5, 0.5, 15.5, 15.5, 1, chosen ? RGB(214, 230, 248) : flat::kLight);
  c.Disc(8, 6, 2.8, flat::kPale);
  c.Shape({{3, 14.5}, {3.8, 11}, {6, 9.6}, {10, 9.6}, {12.2, 11}, {13, 14.5}}, flat::kPale);
  if (chosen) c.Frame(0.5, 0.5, 15.5, 15.5, 1, 1.2, flat::kBlue);
}

// The chosen mark drawn over a thumbnail: a white tick on a blue disc.
void ChosenMark(HDC dc, int cx, int cy) {
  Canvas c(dc, cx, cy);
  c.Disc(8, 8, 7.5, flat::kBlue);
  c.Line({{4.3, 8.3}, {7, 11}, {11.8, 5.2}}, 2.2, flat::kWhite);
}

}  // namespace

ZL_RESOURCES(DlgSyncDB) {
  Layout(4007, 4100, 300, 210, u"Face Database Synchronization")
      .Place(7, 8, 260, 9, Label(4023, u"Source Camera"))
      .Place(7, 19, 262, 14, DropList(4022, 120))
      .Place(273, 16, 20, 18, Push(4027, u"", BS_PUSHBUTTON))
      .Place(7, 42, 260, 9, Label(4024, u"Sync Camera"))
      .Place(7, 53, 286, 128, Report(4021))
      .Buttons({Push(4025, u"Sync Data")}, 70, 16)
      .Register();
  IconSet({4035, 4036, 4221}, 24, SelectFaces);
  IconSet({4129, 4130, 4222}, 48, SelectFaces);

  Layout(4047, 4115, 420, 256, u"Face Selection")
      .Place(7, 7, 110, 222, Report(4029))
      .Place(124, 7, 200, 14, DropDown(4060, 120))
      .Place(328, 5, 20, 18, Push(4027, u"S", BS_PUSHBUTTON))
      .Place(124, 26, 289, 203,
             Control(u"SysListView32", 4011, u"",
                     WS_BORDER | WS_TABSTOP | LVS_LIST | LVS_OWNERDATA | LVS_SINGLESEL | LVS_NOCOLUMNHEADER))
      .Place(7, 239, 200, 9, Label(4061, u"Selected Faces:"))
      .Buttons({DefPush(IDOK, u"OK"), Push(IDCANCEL, u"Cancel")})
      .Register();
  Bitmap(4057, 80, 80, [](HDC dc, int cx, int cy) { Placeholder(dc, cx, cy, false); });
  Bitmap(4058, 80, 80, [](HDC dc, int cx, int cy) { Placeholder(dc, cx, cy, true); });
  Bitmap(4093, 120, 120, [](HDC dc, int cx, int cy) { Placeholder(dc, cx, cy, false); });
  Bitmap(4094, 120, 120, [](HDC dc, int cx, int cy) { Placeholder(dc, cx, cy, true); });
  DrawnPng(4097, 20, 20, ChosenMark);
  DrawnPng(4098, 30, 30, ChosenMark);
}
