// Live enrollment with a generated frame, an outlined face and people from a fake FR server.
#include <vector>

#include "DlgLiveEnroll.h"
#include "FakeDevice.h"
#include "SampleHost.h"
#include "Screens.h"
#include "testing.h"

namespace {

// A frame with a face-like oval on a blue-grey background (YUYV 4:2:2).
std::vector<BYTE> SampleFrame(int w, int h) {
  std::vector<BYTE> f(static_cast<size_t>(w) * h * 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = (x - w * 0.5) / (w * 0.16), dy = (y - h * 0.45) / (h * 0.3);
      const bool face = dx * dx + dy * dy < 1.0;
      BYTE* p = &f[(static_cast<size_t>(y) * w + x) * 2];
      p[0] = face ? 190 : static_cast<BYTE>(60 + y * 60 / h);
      p[1] = (x & 1) ? (face ? 150 : 120) : (face ? 110 : 140);  // V on odd, U on even
    }
  return f;
}

zlfake::FakeDevice& SampleServer() {
  static zlfake::FakeDevice* dev = [] {
    auto* d = new zlfake::FakeDevice(3);
    d->SetCredentials("admin", "admin");
    d->Start();
    for (const char* name : {"Amira Haddad", "Jonas Berg", "Li Wei", "Maria Santos"}) {
      zlfake::Person p;
      p.uuid = std::string("uuid-") + name;
      p.name = name;
      d->GetStore().AddPerson(p);
    }
    return d;
  }();
  return *dev;
}

}  // namespace

ZL_SCREEN(DlgLiveEnroll, "Live enrollment") {
  const UINT id = v.rtl ? IDD_DLG_LIVE_ENROLL_RTL : IDD_DLG_LIVE_ENROLL;
  auto dlg = std::make_unique<CDlgLiveEnroll>(id, nullptr);
  const int port = SampleServer().Port();
  const strHostDevice devices[3] = {SampleHost(3, 1, "Lobby FR server", port), SampleHost(8, -1, "North gate box", port),
                                    SampleHost(7, -1, "Staff entrance panel", port)};
  const std::vector<BYTE> frame = SampleFrame(640, 480);
  if (!dlg->FindFaceServer(3, devices, 1, frame.data(), 640, 480, LIVE_ENROLL_LIVE, nullptr, nullptr, nullptr))
    return nullptr;
  if (!dlg->Create(id, nullptr)) return nullptr;
  HWND h = dlg->GetSafeHwnd();
  zlui::testing::PumpUntil([h] { return ::IsWindowEnabled(h) != FALSE; }, 5000);
  // An outlined face over the oval, and one device ticked.
  const RECT& d = dlg->m_rcDisplay;
  const int cx = d.right - d.left, cy = d.bottom - d.top;
  dlg->m_rcFace = {cx * 32 / 100, cy * 12 / 100, cx * 68 / 100, cy * 80 / 100};
  dlg->m_lstDevices.SetCheckbox(0, 0, 1);
  dlg->Invalidate(FALSE);
  return dlg;
}
