// The network search windows: settings, progress and the result list with sample
// devices.
#include <memory>

#include "DlgCamSearch.h"
#include "DlgCamSearchSetup.h"
#include "DlgProgress.h"
#include "DlgSearchResult.h"
#include "Screens.h"

namespace {

// Three seconds into an eight-second search.
int g_nTicks = 0;
// The first call after a reset gives 100000 and each later one 103000, so the elapsed time is a
// fixed 3000 of the 8000 total, however long the rendering takes.
DWORD SampleTick() { return g_nTicks++ == 0 ? 100000 : 103000; }

// Carries its own settings, so the pointer handed to the base class stays valid as long as the
// dialog. The address and text arrays run in parallel: entry i of both describes the same adapter.
struct SampleSettings : CDlgCamSearchSetup {
  strSearchSetting setting;
  SampleSettings(UINT id) : CDlgCamSearchSetup(id) {
    setting.arrAdapterAddress.Add(u"192.168.1.20");
    setting.arrAdapterText.Add(u"Intel(R) Ethernet Connection I219-LM");
    setting.arrAdapterAddress.Add(u"10.0.0.5");
    setting.arrAdapterText.Add(u"Wireless network adapter");
    setting.strID = u"admin";
    setting.strPassword = u"admin";
    m_pSetting = &setting;
  }
};

// Owns the devices it shows. The base class gets a pointer to the list in the constructor, so the
// list is complete before Create runs.
struct SampleResult : CDlgSearchResult {
  CDeviceList devices{10};
  SampleResult(UINT id) : CDlgSearchResult(id) {
    const struct {
      int type;
      const char16_t* name;
      const char* address;
    } found[] = {{7, u"Staff door panel", "192.168.1.41"}, {3, u"Entrance FR server", "192.168.1.30"},
                 {8, u"Loading bay box", "192.168.1.33"},  {3, u"Archive FR server", "192.168.1.31"},
                 {1, u"Lobby camera", "192.168.1.52"},     {10, u"Mini reader", "192.168.1.60"}};
    for (const auto& f : found) {
      auto* e = new CDeviceInfo_Search;
      e->nDeviceType = f.type;
      e->m_strName = f.name;
      e->strAddress = f.address;
      devices.AddTail(e);
    }
    m_pFoundDevices = &devices;
  }
  // The list holds plain pointers, so each entry is deleted here, before the list itself goes.
  ~SampleResult() override {
    while (!devices.IsEmpty()) delete devices.RemoveHead();
  }
};

}  // namespace

ZL_SCREEN(SearchSettings, "Network search settings") {
  const UINT id = v.rtl ? IDD_DLG_CAMSEARCHSETUP_RTL : IDD_DLG_CAMSEARCHSETUP;
  auto dlg = std::make_unique<SampleSettings>(id);
  if (!dlg->Create(id, nullptr)) return nullptr;
  return dlg;
}

ZL_SCREEN(SearchProgress, "Network search progress") {
  const UINT id = v.rtl ? IDD_DLG_PROGRESS_RTL : IDD_DLG_PROGRESS;
  auto dlg = std::make_unique<CDlgProgress>(id, nullptr);
  dlg->m_nTotalTime = 8000;
  // The counter is shared by all variants. Without this reset, the second build would start at
  // 103000 and show no elapsed time.
  g_nTicks = 0;
  dlg->m_pfnTick = SampleTick;
  if (!dlg->Create(id, nullptr)) return nullptr;
  dlg->ShowWindow(SW_SHOW);
  // SendMessage returns only after the timer message has been handled, so the progress is up to
  // date without waiting for a real timer.
  dlg->SendMessage(WM_TIMER, 1, 0);
  return dlg;
}

ZL_SCREEN(SearchResult, "Network search result") {
  const UINT id = v.rtl ? IDD_DLG_SEARCHRESULT_RTL : IDD_DLG_SEARCHRESULT;
  auto dlg = std::make_unique<SampleResult>(id);
  if (!dlg->Create(id, nullptr)) return nullptr;
  dlg->m_List.SetCheckbox(0, 0, 1);
  dlg->m_List.SetCheckbox(2, 0, 1);
  return dlg;
}
