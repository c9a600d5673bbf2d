// The add-user dialog (4004 / 4095).
#include "Layout.h"
#include "Resources.h"

using namespace zlres;

ZL_RESOURCES(DlgAddUser) {
  Layout(4004, 4095, 177, 54, u"Add User")
      .Row(14, {{Label(4006, u"Name"), 30}, {Edit(4003), 0}})
      .Buttons({DefPush(IDOK, u"OK"), Push(IDCANCEL, u"Cancel")})
      .Register();
}
