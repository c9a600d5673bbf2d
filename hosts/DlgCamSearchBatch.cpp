// Starting the batch import tool on an entry.
#include "DlgCamSearch.h"

void CDlgCamSearch::StartBatchImport(CDeviceInfo_Search*, int) {}
