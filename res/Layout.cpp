#include "Layout.h"

#include <deque>
#include <string>

#include "Resources.h"

namespace zlres {

namespace {
constexpr DWORD kTab = WS_TABSTOP;
constexpr DWORD S(long v) { return static_cast<DWORD>(v); }
}

Ctl Label(int id, const char16_t* text, DWORD style) { return {u"Static", id, text, style}; }
Ctl Edit(int id, DWORD extra) { return {u"Edit", id, u"", S(ES_AUTOHSCROLL | WS_BORDER) | kTab | extra}; }
Ctl Password(int id) { return Edit(id, ES_PASSWORD); }
Ctl Push(int id, const char16_t* text, DWORD extra) { return {u"Button", id, text, S(BS_PUSHBUTTON) | kTab | extra}; }
Ctl DefPush(int id, const char16_t* text) { return {u"Button", id, text, BS_DEFPUSHBUTTON | kTab}; }
Ctl Check(int id, const char16_t* text) { return {u"Button", id, text, BS_AUTOCHECKBOX | kTab}; }
Ctl Radio(int id, const char16_t* text, bool first) {
  return {u"Button", id, text, S(BS_AUTORADIOBUTTON) | (first ? S(WS_GROUP) | kTab : 0)};
}
Ctl Group(int id, const char16_t* text) { return {u"Button", id, text, BS_GROUPBOX}; }
Ctl DropList(int id, short dropped) { return {u"ComboBox", id, u"", CBS_DROPDOWNLIST | WS_VSCROLL | kTab, 0, dropped}; }
Ctl DropDown(int id, short dropped) {
  return {u"ComboBox", id, u"", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | kTab, 0, dropped};
}
Ctl ListBox(int id, DWORD extra) { return {u"ListBox", id, u"", S(LBS_NOTIFY | WS_BORDER | WS_VSCROLL) | kTab | extra}; }
Ctl Report(int id, DWORD extra) { return {u"SysListView32", id, u"", S(LVS_REPORT | WS_BORDER) | kTab | extra}; }
Ctl IpAddress(int id) { return {u"SysIPAddress32", id, u"", kTab}; }
Ctl Progress(int id) { return {u"msctls_progress32", id, u"", WS_BORDER}; }
Ctl IconStatic(int id, const char16_t* iconRef) { return {u"Static", id, iconRef, SS_ICON}; }
Ctl Frame(int id) { return {u"Static", id, u"", SS_ETCHEDFRAME}; }
Ctl Control(const char16_t* cls, int id, const char16_t* text, DWORD style, DWORD exStyle) {
  return {cls, id, text, style, exStyle};
}
Ctl Gap() { return {}; }

Layout::Layout(UINT id, UINT rtlId, short cx, short cy, const char16_t* caption, DWORD style, DWORD exStyle)
    : id_(id), rtlId_(rtlId), cx_(cx), cy_(cy), caption_(caption), style_(style), exStyle_(exStyle) {
  left_ = mx_;
  right_ = static_cast<short>(cx_ - mx_);
  y_ = my_;
}

Layout& Layout::Margins(short x, short y) {
  mx_ = x;
  my_ = y;
  left_ = x;
  right_ = static_cast<short>(cx_ - x);
  y_ = y;
  return *this;
}
Layout& Layout::Spacing(short dx, short dy) { dx_ = dx; dy_ = dy; return *this; }
Layout& Layout::Font(const char16_t* face, WORD points) { face_ = face; points_ = points; return *this; }
Layout& Layout::At(short y) { y_ = y; return *this; }
Layout& Layout::Down(short dy) { y_ = static_cast<short>(y_ + dy); return *this; }
Layout& Layout::Indent(short x) { left_ = x; return *this; }
Layout& Layout::Right(short x) { right_ = x; return *this; }

void Layout::Add(short x, short y, short cx, short cy, const Ctl& c) {
  if (!c.cls) return;
  DWORD type = c.style & SS_TYPEMASK;
  bool text = std::u16string_view(c.cls) == u"Static" &&
              (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE);
  DWORD btype = c.style & BS_TYPEMASK;
  bool box = std::u16string_view(c.cls) == u"Button" &&
             (btype == BS_AUTOCHECKBOX || btype == BS_CHECKBOX || btype == BS_AUTORADIOBUTTON || btype == BS_RADIOBUTTON ||
              btype == BS_AUTO3STATE || btype == BS_3STATE);
  short own = text ? 8 : box ? 10 : cy;
  if (own < cy) {
    y = static_cast<short>(y + (cy - own) / 2);
    cy = own;
  }
  if (c.dropped > cy) cy = c.dropped;
  items_.push_back(ZLDialogItem{c.cls, c.id, c.text, x, y, cx, cy, c.style | S(WS_VISIBLE), c.exStyle});
}

Layout& Layout::Row(short cy, std::initializer_list<Cell> cells) {
  int fixed = 0, shares = 0;
  for (const Cell& c : cells) {
    if (c.cx > 0) fixed += c.cx;
    else ++shares;
  }
  int gaps = cells.size() > 1 ? static_cast<int>(cells.size() - 1) * dx_ : 0;
  int rest = right_ - left_ - fixed - gaps;
  int share = shares ? std::max(0, rest) / shares : 0;
  int x = left_;
  int left = shares;
  for (const Cell& c : cells) {
    int w = c.cx;
    if (w <= 0) {
      // The last share takes the rounding so the row ends at the right edge.
      w = --left == 0 ? std::max(0, right_ - x) : share;
    }
    Add(static_cast<short>(x), y_, static_cast<short>(w), cy, c.ctl);
    x += w + dx_;
  }
  y_ = static_cast<short>(y_ + cy + dy_);
  return *this;
}

Layout& Layout::Place(short x, short y, short cx, short cy, Ctl c) {
  Add(x, y, cx, cy, c);
  return *this;
}

Layout& Layout::Buttons(std::initializer_list<Ctl> buttons, short cx, short cy) {
  int n = static_cast<int>(buttons.size());
  int x = cx_ - mx_ - n * cx - (n - 1) * dx_;
  short y = static_cast<short>(cy_ - my_ - cy);
  for (const Ctl& b : buttons) {
    Add(static_cast<short>(x), y, cx, cy, b);
    x += cx + dx_;
  }
  return *this;
}

namespace {
struct Stored {
  std::vector<ZLDialogItem> items;
  ZLDialogTemplate ltr{};
  ZLDialogTemplate rtl{};
};
// Registered templates live as long as the process (the registry keeps pointers).
std::deque<Stored>& Store() {
  static auto* s = new std::deque<Stored>;
  return *s;
}
}  // namespace

const ZLDialogTemplate* Layout::Register() {
  Stored& s = Store().emplace_back();
  s.items = items_;
  s.ltr = ZLDialogTemplate{id_, cx_, cy_, style_, exStyle_ & ~static_cast<DWORD>(WS_EX_LAYOUTRTL), caption_, face_,
                           points_, s.items.data(), static_cast<int>(s.items.size())};
  Template(&s.ltr);
  if (rtlId_) {
    s.rtl = s.ltr;
    s.rtl.id = rtlId_;
    s.rtl.exStyle |= WS_EX_LAYOUTRTL;
    Template(&s.rtl);
  }
  return &s.ltr;
}

}  // namespace zlres
