// The group name dialog (4005 / 4104).
#include "Layout.h"
#include "Resources.h"

using namespace zlres;

ZL_RESOURCES(DlgGroupName) {
  Layout(4005, 4104, 118, 95, u"Modify Group Name")
      .Row(10, {{Label(4031, u"Group Name"), 0}})
      .Row(14, {{Edit(4003), 0}})
      .Row(10, {{Label(4032, u"Interval Time"), 0}})
      .Row(14, {{Edit(4004, ES_NUMBER), 74}, {Label(4033, u"Sec."), 0}})
      .Buttons({DefPush(IDOK, u"OK"), Push(IDCANCEL, u"Cancel")}, 40)
      .Register();
}
