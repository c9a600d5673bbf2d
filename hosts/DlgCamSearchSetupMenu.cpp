// The Setup button's menu of host-wide commands.
#include "DlgCamSearch.h"

void CDlgCamSearch::OnBnClickedSetup() {}
