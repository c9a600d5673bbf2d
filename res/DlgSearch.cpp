// The user search (4010 / 4110).
#include "Layout.h"
#include "Resources.h"

using namespace zlres;

ZL_RESOURCES(DlgSearch) {
  Layout(4010, 4110, 128, 182, u"Search")
      .Row(14, {{Edit(4019), 0}})
      .Row(124, {{ListBox(4029, LBS_NOINTEGRALHEIGHT), 0}})
      .Buttons({DefPush(IDOK, u"OK"), Push(IDCANCEL, u"Cancel")}, 40)
      .Register();
}
