#include "Layout.h"
#include "Resources.h"

using namespace zlres;

ZL_RESOURCES(DlgCamSearchSetup) {
  // The network search settings: 4056 and its mirrored copy 4097.
  Layout(4056, 4097, 316, 163, u"Configure")
      .Place(7, 5, 302, 72, Group(4063, u"Network Setting"))
      .Place(16, 22, 80, 8, Label(4065, u"Network Adapter :"))
      .Place(100, 20, 200, 100, DropList(4062, 100))
      .Place(16, 40, 80, 8, Label(4044, u"Port :"))
      .Place(100, 38, 60, 14, Edit(1001, ES_AUTOHSCROLL))
      .Place(16, 58, 80, 8, Label(4067, u"Search Time :"))
      .Place(100, 56, 60, 14, Edit(4020, ES_AUTOHSCROLL))
      .Place(164, 58, 30, 8, Label(4033, u"Sec."))
      .Place(7, 82, 302, 56, Group(4064, u"Auto Connect"))
      .Place(16, 99, 80, 8, Label(4045, u"ID :"))
      .Place(100, 97, 200, 14, Edit(1002, ES_AUTOHSCROLL))
      .Place(16, 117, 80, 8, Label(4046, u"Password :"))
      .Place(100, 115, 200, 14, Password(1003))
      .Buttons({DefPush(IDOK, u"OK"), Push(IDCANCEL, u"Cancel")})
      .Register();
}
