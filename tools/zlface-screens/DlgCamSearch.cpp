// The device list, the login dialogs and the loading indicator, with sample data
// from fake devices on 127.0.0.1.
#include <memory>

#include "DlgCamSearch.h"
#include "DlgFirstLogin.h"
#include "DlgLoading.h"
#include "DlgLogin.h"
#include "FakeDevice.h"
#include "Screens.h"
#include "testing.h"

namespace {

struct SampleDevices {
  zlfake::FakeDevice server{3}, box{8}, panel{7};
  int closedPort = 0;
  SampleDevices() {
    server.Start();
    box.Start();
    panel.Start();
    server.GetStore().Fill(128);
    box.GetStore().Fill(17);
    panel.GetStore().Fill(3);
    zlfake::FakeDevice gone(3);
    gone.Start();
    closedPort = gone.Port();
  }
};

SampleDevices& Samples() {
  static SampleDevices* s = new SampleDevices;
  return *s;
}

strHostDevice Record(int type, const char* name, const char* note, int port, int linkMode = 0, int target = -1,
                     const char* linkText = "") {
  strHostDevice d;
  d.nType = type;
  CopyHostText(d.szName, name);
  CopyHostText(d.szNote, note);
  CopyHostText(d.szAddress, "127.0.0.1");
  CopyHostText(d.szUser, "admin");
  CopyHostText(d.szPassword, "admin");
  d.nPort = port;
  d.link.nMode = linkMode;
  d.link.nTargetId = target;
  std::snprintf(d.link.szText, sizeof d.link.szText, "%s", linkText);
  return d;
}

// Waits until no entry's query is still under way.
void Settle(CDlgCamSearch& dlg) {
  zlui::testing::PumpUntil(
      [&] {
        for (POSITION pos = dlg.m_HostList.GetHeadPosition(); pos;) {
          const int s = dlg.m_HostList.GetNext(pos)->m_nState;
          if (s == DEVICE_STATE_QUERY || s == DEVICE_STATE_IDLE) return false;
        }
        return true;
      },
      5000);
  zlui::testing::PumpFor(50);
}

std::unique_ptr<CWnd> DeviceList(const zlscreens::Variant& v, int controlCenter) {
  SampleDevices& s = Samples();
  auto dlg = std::make_unique<CDlgCamSearch>(v.rtl ? IDD_DLG_CAMSEARCH_RTL : IDD_DLG_CAMSEARCH);
  strHostDevice recs[] = {
      Record(3, "Entrance server", "Lobby", s.server.Port()),
      Record(8, "Loading bay box", "Dock 2", s.box.Port()),
      Record(7, "Staff door panel", "", s.panel.Port(), controlCenter ? 1 : 0, 7, "Control room VMS"),
      Record(3, "Archive server", "switched off", s.closedPort, controlCenter ? 1 : 0, 7, "Control room VMS"),
  };
  // The control-center list, or FR servers as after a login in application mode 3
  // (a control-center flag of 7 keeps the host mode).
  if (!controlCenter) dlg->m_nHostMode = 3;
  dlg->SetHosts(4, recs, controlCenter ? 1 : 7, 0);
  if (!dlg->Create(v.rtl ? IDD_DLG_CAMSEARCH_RTL : IDD_DLG_CAMSEARCH, nullptr)) return nullptr;
  Settle(*dlg);
  return dlg;
}

}  // namespace

ZL_SCREEN(DeviceList, "Device list (FR servers)") { return DeviceList(v, 0); }

ZL_SCREEN(DeviceListControlCenter, "Device list (control center, grouped by server)") { return DeviceList(v, 1); }

ZL_SCREEN(FirstLogin, "First login") {
  const UINT id = v.rtl ? IDD_DLG_FIRSTLOGIN_RTL : IDD_DLG_FIRSTLOGIN;
  auto dlg = std::make_unique<CDlgFirstLogin>(id);
  dlg->m_strID = u"operator";
  if (!dlg->Create(id, nullptr)) return nullptr;
  return dlg;
}

ZL_SCREEN(Login, "Login") {
  const UINT id = v.rtl ? IDD_DLG_LOGIN_RTL : IDD_DLG_LOGIN;
  auto dlg = std::make_unique<CDlgLogin>(id);
  dlg->m_strID = u"operator";
  if (!dlg->Create(id, nullptr)) return nullptr;
  return dlg;
}

ZL_SCREEN(Loading, "Loading indicator") {
  const UINT id = v.rtl ? IDD_DLG_LOADING_RTL : IDD_DLG_LOADING;
  auto dlg = std::make_unique<CDlgLoading>(id);
  if (!dlg->Create(id, nullptr)) return nullptr;
  dlg->SetMessage(u"Exporting the face database");
  CDlgLoading::s_nAnimation = 3;
  dlg->StepAnimation();
  return dlg;
}
