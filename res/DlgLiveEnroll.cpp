// Live enrollment: templates 4012 and 4107, the preview's person silhouette.
#include "Flat.h"
#include "Layout.h"
#include "Resources.h"

using namespace zlres;

namespace {

// A person on a yellow ground, the preview before a face is outlined.
void PaintSilhouette(HDC dc, int cx, int cy) {
  Canvas c(dc, cx, cy);
  c.Fill(RGB(250, 214, 92));
  c.Disc(8, 6, 3.2, RGB(120, 96, 40));
  c.Box(2.5, 10.5, 13.5, 17, 4, RGB(120, 96, 40));
}

}  // namespace

ZL_RESOURCES(DlgLiveEnroll) {
  const DWORD kBlackFrame = SS_BLACKFRAME;
  Layout(4012, 4107, 337, 455, u"Dialog")
      .Place(7, 7, 323, 10, Label(4034, u"Snapshot Image"))
      .Place(7, 19, 323, 190, Control(u"Static", 4035, u"", kBlackFrame))
      .Place(7, 216, 126, 10, Label(4010, u"Import Face"))
      .Place(7, 228, 126, 143, Control(u"Static", 4031, u"", kBlackFrame))
      .Place(141, 216, 189, 10, Label(4037, u"Enrolled Faces"))
      .Place(141, 228, 189, 14, DropList(4036, 120))
      .Place(141, 247, 189, 10, Label(4013, u"or", SS_CENTER))
      .Place(141, 262, 189, 56, Control(u"Static", 4038, u"", SS_ETCHEDFRAME))
      .Place(147, 267, 177, 10, Label(4012, u"Register New Face"))
      .Place(147, 282, 40, 10, Label(4006, u"Name"))
      .Place(191, 280, 133, 14, Edit(4019))
      .Place(147, 300, 40, 10, Label(4008, u"Group"))
      .Place(191, 298, 133, 14, DropList(4007, 100))
      .Place(7, 378, 323, 10, Label(4015, u"Sync Camera"))
      .Place(7, 390, 323, 38, Report(4029))
      .Place(236, 432, 44, 18, Push(IDCANCEL, u"Cancel"))
      .Place(286, 432, 44, 18, DefPush(IDOK, u"OK"))
      .Register();
  Bitmap(4034, 190, 215, PaintSilhouette);
}
