#include "Layout.h"
#include "Resources.h"

using namespace zlres;

ZL_RESOURCES(DlgConnectInfo) {
  // A host's connection data: 4082 and its mirrored copy 4098.
  Layout(4082, 4098, 201, 165, u"Host Information")
      .Row(14, {{Label(4043, u"IP"), 55}, {IpAddress(4068), 0}})
      .Row(14, {{Label(4045, u"ID"), 55}, {Edit(1002, ES_AUTOHSCROLL), 0}})
      .Row(14, {{Label(4046, u"Password"), 55}, {Password(1003), 0}})
      .Row(14, {{Label(4044, u"Port"), 55}, {Edit(1001, ES_NUMBER), 50}, {Gap(), 0}})
      .Row(14, {{Label(4047, u"Host Name"), 55}, {Edit(1004, ES_AUTOHSCROLL), 0}})
      .Row(14, {{Label(4048, u"Note"), 55}, {Edit(1005, ES_AUTOHSCROLL), 0}})
      .Row(14, {{Label(4049, u"Host Type"), 55}, {DropList(4071), 0}})
      .Buttons({DefPush(IDOK, u"OK"), Push(IDCANCEL, u"Cancel")})
      .Register();
}
