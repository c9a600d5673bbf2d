// The FR servers of the host application's own host list file.
#include "DeviceInfo.h"
#include "DlgCamSearch.h"
#include "DlgLiveEnroll.h"
#include "LanguageFrame.h"

void CDlgLiveEnroll::LoadVmsHosts() {
  // The device list reads and decrypts the file; its window is never created.
  CDlgCamSearch list(g_bRtlLayout ? 4096 : 4055);
  if (!list.LoadHostFile(0)) return;
  POSITION pos = list.m_HostList.GetHeadPosition();
  while (pos) {
    POSITION cur = pos;
    CDeviceInfo_Search* p = list.m_HostList.GetNext(pos);
    if (!p || (p->nDeviceType != 3 && p->nDeviceType != 5 && p->nDeviceType != 8)) continue;
    list.m_HostList.RemoveAt(cur);  // now this window's
    m_VmsHosts.AddTail(p);
  }
}
