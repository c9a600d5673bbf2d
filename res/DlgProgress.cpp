#include "Flat.h"
#include "Layout.h"
#include "Resources.h"

using namespace zlres;

namespace {

// A magnifier whose lens holds a stop square.
void EndSearch(Canvas& c, COLORREF ink) {
  c.Ring(6.5, 6.5, 4.5, 2, ink);
  c.Line({{10, 10}, {14, 14}}, 2.4, ink);
  c.Box(4.6, 4.6, 8.4, 8.4, 0.6, ink);
}

}  // namespace

ZL_RESOURCES(DlgProgress) {
  // The search progress pop-up: 4076 and its mirrored copy 4109. The bar is drawn
  // between the text's left edge and the button.
  Layout(4076, 4109, 181, 42, u"", Layout::kThinPopup)
      .Place(7, 6, 130, 10, Label(4016, u""))
      .Place(146, 7, 28, 28, Push(IDOK, u"", BS_OWNERDRAW))
      .Register();
  // End Search {hovered, normal}: host style 1 in green, else blue; 32 px at scale 1,
  // 64 px otherwise.
  IconSet({4159, 4158, 0}, 32, EndSearch, flat::kGreen);
  IconSet({4207, 4206, 0}, 64, EndSearch, flat::kGreen);
  IconSet({4078, 4077, 0}, 32, EndSearch);
  IconSet({4131, 4132, 0}, 64, EndSearch);
}
