#include "DlgLiveEnroll.h"

void CDlgLiveEnroll::LoadVmsHosts() {}
