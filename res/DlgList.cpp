// The event log (4009 / 4106).
#include "Layout.h"
#include "Resources.h"

using namespace zlres;

ZL_RESOURCES(DlgList) {
  Layout(4009, 4106, 316, 202, u"Event Log")
      .Row(162, {{Report(4026, LVS_SINGLESEL), 0}})
      .Buttons({Push(4029, u"Continue Enrolling"), DefPush(4027, u"OK")}, 70)
      .Register();
}
