#pragma once
// Dialog templates as short tables: rows of cells in dialog units, laid out left to
// right from the margin, with the mirrored (right-to-left) copy registered beside.
//
//   zlres::Layout(4082, 4098, 201, 165, u"Connection")
//       .Row(14, {{Label(4043, u"IP"), 50}, {IpAddress(4068), 0}})
//       .Row(14, {{Label(4045, u"ID"), 50}, {Edit(1002), 0}})
//       .Buttons({DefPush(IDOK, u"OK"), Push(IDCANCEL, u"Cancel")})
//       .Register();
//
// Texts are string literals (the template keeps the pointers).
#include <initializer_list>
#include <vector>

#include "dlgtemplate.h"
#include "winuser.h"

namespace zlres {

// One control; the layout gives it its rectangle.
struct Ctl {
  const char16_t* cls = nullptr;  // nullptr: an empty cell
  int id = -1;
  const char16_t* text = u"";
  DWORD style = 0;                // WS_CHILD is implied; WS_VISIBLE is added
  DWORD exStyle = 0;
  short dropped = 0;              // combo boxes: the height with the list dropped
};

Ctl Label(int id, const char16_t* text, DWORD style = SS_LEFT);
Ctl Edit(int id, DWORD extra = 0);
Ctl Password(int id);
Ctl Push(int id, const char16_t* text, DWORD extra = 0);
Ctl DefPush(int id, const char16_t* text);
Ctl Check(int id, const char16_t* text);
Ctl Radio(int id, const char16_t* text, bool firstOfGroup = false);
Ctl Group(int id, const char16_t* text);
Ctl DropList(int id, short dropped = 100);
Ctl DropDown(int id, short dropped = 100);
Ctl ListBox(int id, DWORD extra = 0);
Ctl Report(int id, DWORD extra = LVS_SINGLESEL | LVS_SHOWSELALWAYS);
Ctl IpAddress(int id);
Ctl Progress(int id);
Ctl IconStatic(int id, const char16_t* iconRef);   // iconRef: u"#4035"
Ctl Frame(int id);                                 // an etched frame
Ctl Control(const char16_t* cls, int id, const char16_t* text, DWORD style, DWORD exStyle = 0);
Ctl Gap();

struct Cell {
  Ctl ctl;
  short cx = 0;                   // 0: an equal share of what the row has left
};

class Layout {
 public:
  static constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  // A pop-up with a thin border and no caption (progress and loading windows).
  static constexpr DWORD kThinPopup = WS_POPUP | WS_BORDER | DS_SETFONT;

  // rtlId 0: no mirrored copy.
  Layout(UINT id, UINT rtlId, short cx, short cy, const char16_t* caption, DWORD style = kModal,
         DWORD exStyle = 0);

  Layout& Margins(short x, short y);     // 7, 7; the first row starts at the top margin
  Layout& Spacing(short dx, short dy);   // 4 between cells, 4 between rows
  Layout& Font(const char16_t* face, WORD points);  // u"MS Shell Dlg", 8
  Layout& At(short y);                   // the next row's top
  Layout& Down(short dy);
  Layout& Indent(short x);               // the rows' left edge (the left margin)
  Layout& Right(short x);                // the rows' right edge (cx - right margin)
  // A row of cells cy high at the cursor; the cursor moves below it. Text statics,
  // check boxes and radio buttons are centred in a taller row at their own height.
  Layout& Row(short cy, std::initializer_list<Cell> cells);
  // One control at an absolute rectangle (the cursor stays).
  Layout& Place(short x, short y, short cx, short cy, Ctl c);
  // Push buttons in the bottom-right corner, right-aligned in the order given.
  Layout& Buttons(std::initializer_list<Ctl> buttons, short cx = 50, short cy = 14);
  short Y() const { return y_; }

  // Registers the template and its mirrored copy; problems go to zlres::Problems().
  // Returns the left-to-right template (kept for the life of the process).
  const ZLDialogTemplate* Register();

 private:
  void Add(short x, short y, short cx, short cy, const Ctl& c);
  UINT id_, rtlId_;
  short cx_, cy_;
  const char16_t* caption_;
  DWORD style_, exStyle_;
  const char16_t* face_ = u"MS Shell Dlg";
  WORD points_ = 8;
  short mx_ = 7, my_ = 7, dx_ = 4, dy_ = 4;
  short left_, right_, y_;
  std::vector<ZLDialogItem> items_;
};

}  // namespace zlres
