// The crop window (4011, one template for both reading directions).
#include "Layout.h"
#include "Resources.h"

using namespace zlres;

ZL_RESOURCES(DlgCropImage) {
  Layout(4011, 0, 214, 186, u"Crop Image")
      .Place(7, 7, 200, 150, Control(u"Static", 4030, u"", SS_BLACKFRAME))
      .Buttons({DefPush(IDOK, u"OK"), Push(IDCANCEL, u"Cancel")})
      .Register();
}
