#include "Layout.h"
#include "Resources.h"

using namespace zlres;

ZL_RESOURCES(DlgFaceIO) {
  // The batch tool's own form (hidden while it serves the device list): 4038 and 4101.
  Layout(4038, 4101, 158, 160, u"ZL Face Enrollment Tool")
      .Row(10, {{Radio(1004, u"Import Face Name List", true), 0}})
      .Row(10, {{Radio(1005, u"Export Face Name List"), 0}})
      .Row(10, {{Radio(4059, u"Import Card List"), 0}})
      .Down(2)
      .Row(12, {{Label(4043, u"IP"), 56}, {Edit(1000), 0}})
      .Row(12, {{Label(4044, u"Port"), 56}, {Edit(1001, ES_NUMBER), 40}, {Gap(), 0}})
      .Row(12, {{Label(4045, u"ID"), 56}, {Edit(1002), 0}})
      .Row(12, {{Label(4046, u"Password"), 56}, {Password(1003), 0}})
      .Row(12, {{Label(4042, u"Enroll Camera"), 56}, {DropList(4041, 80), 0}})
      .Buttons({DefPush(3, u"Execute"), Push(4, u"Cancel")})
      .Register();
}
