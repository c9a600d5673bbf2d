// Network device search from the device list.
#include "DlgCamSearch.h"

void CDlgCamSearch::OnBnClickedSearch() {}

void CDlgCamSearch::OnDeviceFound(strSearchReply*, strSearchReplyModel*) {}
