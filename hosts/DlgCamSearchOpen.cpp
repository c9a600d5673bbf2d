// Opening enrollment, group setup and synchronization from the device list.
#include "DlgCamSearch.h"

void CDlgCamSearch::OnBnClickedEnroll() {}
void CDlgCamSearch::OnBnClickedGroup() {}
void CDlgCamSearch::OnBnClickedSync() {}
void CDlgCamSearch::OpenFaceEnrollment(CDeviceInfo_Search*) {}
