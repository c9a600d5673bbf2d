#include "Layout.h"
#include "Resources.h"

using namespace zlres;

ZL_RESOURCES(DlgLogin) {
  // First login, or a new ID and password: 4089 and its mirrored copy 4102.
  Layout(4089, 4102, 227, 127, u"First Execution of Orvanel")
      .Row(12, {{Label(4069, u"Please create ID, Password"), 0}})
      .Row(14, {{Label(4045, u"ID:"), 80}, {Edit(1002, ES_AUTOHSCROLL), 0}})
      .Row(14, {{Label(4046, u"Password:"), 80}, {Password(1003), 0}})
      .Row(14, {{Label(4047, u"Password Confirmation:"), 80}, {Password(1004), 0}})
      .Row(14, {{Label(4048, u"Hint:"), 80}, {Edit(1005, ES_AUTOHSCROLL), 0}})
      .Buttons({DefPush(IDOK, u"OK"), Push(IDCANCEL, u"Cancel")})
      .Register();
  // Login, or the confirmation of ID and password: 4090 and its mirrored copy 4108.
  Layout(4090, 4108, 217, 90, u"Login")
      .Row(14, {{Label(4045, u"ID:"), 50}, {Edit(1002, ES_AUTOHSCROLL), 0}})
      .Row(14, {{Label(4046, u"Password:"), 50}, {Password(1003), 0}})
      .Place(7, 69, 70, 14, Push(4027, u"Forgot Password"))
      .Buttons({DefPush(IDOK, u"OK"), Push(IDCANCEL, u"Cancel")})
      .Register();
}
