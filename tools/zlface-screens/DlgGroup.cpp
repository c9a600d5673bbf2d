// Group setup as the device list opens it in host mode 6: alert groups, the colour
// strip, import and delete (one host application in the list).
#include <memory>

#include "DeviceInfo.h"
#include "DlgGroup.h"
#include "FaceGroupConfig.h"
#include "Screens.h"

ZL_SCREEN(DlgGroup, "Group setup") {
  static CDeviceInfo_Search host;
  static CList<CDeviceInfo_Search*, CDeviceInfo_Search*> hosts;
  if (hosts.IsEmpty()) {
    host.nDeviceType = 9;
    host.m_strName = u"VMS host";
    hosts.AddTail(&host);
    CFaceGroupConfig cfg;
    cfg.Load();
    const char16_t* names[] = {u"Staff", u"Visitors", u"Contractors"};
    const COLORREF colours[] = {CDlgGroup::kColors[5], ZL_GROUP_NO_COLOR, CDlgGroup::kColors[2]};
    cfg.m_groups.SetSize(3);
    cfg.m_nGroupCount = 3;
    for (int i = 0; i < 3; ++i) {
      strGroup& g = cfg.m_groups[i];
      g.nNo = i;
      g.bEnable = 1;
      g.strName = names[i];
      g.crColor = colours[i];
      g.bChanged = 1;
    }
    int changed = 0, notify = 0;
    cfg.Save(&changed, &notify);
  }
  const UINT id = v.rtl ? IDD_DLG_GROUP_RTL : IDD_DLG_GROUP;
  auto dlg = std::make_unique<CDlgGroup>(id);
  dlg->m_nHostMode = 0;
  dlg->m_bOpenedWithMode = TRUE;
  dlg->m_bDeleteAllowed = TRUE;
  dlg->m_pHostList = &hosts;
  if (!dlg->Create(id, nullptr)) return nullptr;
  return dlg;
}
