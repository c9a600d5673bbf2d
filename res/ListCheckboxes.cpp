// The check-box images of the check-box lists: 13 px cells at scale 1 (bitmap 4008),
// 26 px cells at scale 2 (bitmap 4095), magenta mask.
#include "Flat.h"
#include "Resources.h"

using namespace zlres;

namespace {

// Two square cells side by side: unticked and ticked.
void PaintCheckboxes(HDC dc, int cx, int cy) {
  Canvas(dc, cx, cy).Fill(flat::kMagenta);
  Canvas c(dc, cy, cy);  // 16 grid units per cell; the second cell starts at 16
  for (int i = 0; i < 2; ++i) {
    const double off = 16.0 * i;
    c.Box(off + 1, 1, off + 15, 15, 2, flat::kWhite);
    c.Frame(off + 1, 1, off + 15, 15, 2, 1.5, flat::kGrey);
    if (i == 1) c.Line({{off + 4, 8.5}, {off + 7, 11.5}, {off + 12, 4.5}}, 2.2, flat::kBlue);
  }
}

}  // namespace

ZL_RESOURCES(ListCheckboxes) {
  Bitmap(4008, 26, 13, PaintCheckboxes);
  Bitmap(4095, 52, 26, PaintCheckboxes);
}
