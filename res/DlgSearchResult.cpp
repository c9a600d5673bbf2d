#include "Layout.h"
#include "Resources.h"

using namespace zlres;

ZL_RESOURCES(DlgSearchResult) {
  // The devices a network search found: 4093 and its mirrored copy 4105.
  Layout(4093, 4105, 378, 285, u"Search Result")
      .Place(7, 7, 364, 250, Report(4029, LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP))
      .Buttons({DefPush(IDOK, u"OK"), Push(IDCANCEL, u"Cancel")})
      .Register();
}
