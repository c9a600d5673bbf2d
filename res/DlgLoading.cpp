#include "Layout.h"
#include "Resources.h"

using namespace zlres;

ZL_RESOURCES(DlgLoading) {
  // A caption-less pop-up with one centred line: 4003 and its mirrored copy 4112.
  Layout(4003, 4112, 259, 24, u"", Layout::kThinPopup)
      .Place(4, 7, 251, 10, Label(4016, u"", SS_CENTER))
      .Register();
}
