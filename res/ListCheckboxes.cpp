// The check-box images of the check-box lists: three cells (no box, unticked, ticked),
// 13 px at scale 1 (bitmap 4008) and 26 px at scale 2 (bitmap 4095), magenta mask. The
// list kit and the list headers take the image by its index: 0 none, 1 unticked, 2 ticked.
#include "Flat.h"
#include "Resources.h"

using namespace zlres;

namespace {

// Three square cells side by side: empty (all mask), unticked and ticked.
void PaintCheckboxes(HDC dc, int cx, int cy) {
  Canvas(dc, cx, cy).Fill(flat::kMagenta);
  Canvas c(dc, cy, cy);  // 16 grid units per cell; cell n starts at 16 n
  for (int i = 0; i < 2; ++i) {
    const double off = 16.0 * (i + 1);
    c.Box(off + 1, 1, off + 15, 15, 2, flat::kWhite);
    c.Frame(off + 1, 1, off + 15, 15, 2, 1.5, flat::kGrey);
    if (i == 1) c.Line({{off + 4, 8.5}, {off + 7, 11.5}, {off + 12, 4.5}}, 2.2, flat::kBlue);
  }
}

}  // namespace

ZL_RESOURCES(ListCheckboxes) {
  Bitmap(4008, 39, 13, PaintCheckboxes);
  Bitmap(4095, 78, 26, PaintCheckboxes);
}
