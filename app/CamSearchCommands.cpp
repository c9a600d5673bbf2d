// The device-list window from the host: the exports ZLFace_CamSearch, ZLFace_FRManager,
// ZLFace_IsFRSvr and ZLFace_IOTool, and the commands that open or consult the window.
#include <memory>

#include "DlgCamSearch.h"
#include "HostDevice.h"
#include "LanguageFrame.h"
#include "MainControl.h"
#include "ZLFaceCmd.h"

namespace {

UINT CamSearchTemplate() { return g_bRtlLayout ? IDD_DLG_CAMSEARCH_RTL : IDD_DLG_CAMSEARCH; }

// Builds the window on the host's records, runs the consent check and the window.
// The record's result: 0 ran, 5 the consent was refused.
int OpenFRManager(CMainControl& control, const char* pszOperator, int nCount, void* pHosts, int nLayout,
                  int nControlCenter) {
  strHostDevice* hosts = control.ConvertHostList(nCount, pHosts, nLayout);
  auto dlg = std::make_unique<CDlgCamSearch>(CamSearchTemplate(), nullptr);
  dlg->SetHosts(hosts ? nCount : 0, hosts, nControlCenter, 0);
  delete[] hosts;
  char op[261] = {};
  if (pszOperator) std::memcpy(op, pszOperator, 260);
  if (!dlg->CheckGdpr(AnsiToWide(op))) return 5;
  dlg->DoModal();
  return 0;
}

// The frame of the modal exports: the language, a local control object, and no
// language left behind.
template <class Fn>
int RunModalExport(Fn fn) {
  int result = 4;
  try {
    EnsureLanguage();
    CMainControl control(nullptr);
    result = fn(control);
  } catch (...) {
    result = 4;
  }
  ReleaseLanguage();
  return result;
}

}  // namespace

int CMainControl::IsFRServer() {
  CDlgCamSearch dlg(CamSearchTemplate(), nullptr);
  dlg.SetHosts(0, nullptr, 0, 0);
  return dlg.GetHostList(0, nullptr) > 0 ? 1 : 0;
}

int CMainControl::OnOpenFRManager(ZL_CMD* pCmd) {
  if (!pCmd) return 0;
  auto* rec = static_cast<strZLFace_OpenFRManager*>(pCmd);
  rec->nResult = OpenFRManager(*this, rec->szOperator, rec->nCount, rec->pHosts, 2, 0);
  return 1;
}

int CMainControl::OnOpenFRManagerEx(ZL_CMD* pCmd) {
  if (!pCmd) return 0;
  auto* rec = static_cast<strZLFace_OpenFRManagerEx*>(pCmd);
  if (rec->nLayout < 0 || rec->nLayout > 3) {
    rec->nResult = 4;
    return 1;
  }
  rec->nResult = OpenFRManager(*this, rec->szOperator, rec->nCount, rec->pHosts, rec->nLayout,
                               rec->nControlCenter == 1 ? 1 : 0);
  return 1;
}

int CMainControl::OnGetHostList(ZL_CMD* pCmd) {
  if (!pCmd) return 0;
  auto* rec = static_cast<strZLFace_GetHostList*>(pCmd);
  CDlgCamSearch dlg(CamSearchTemplate(), nullptr);
  dlg.SetHosts(0, nullptr, 0, 0);
  rec->nCount = dlg.GetHostList(rec->nCapacity, static_cast<strHostDevice3*>(rec->pHosts));
  rec->nFlag = 1;
  return 1;
}

int CMainControl::OnIsFRServer(ZL_CMD* pCmd) {
  if (!pCmd) return 0;
  static_cast<strZLFace_IsFRServer*>(pCmd)->nResult = IsFRServer();
  return 1;
}

extern "C" {

int ZLFace_CamSearch(void*, int nAppMode) {
  return RunModalExport([nAppMode](CMainControl&) {
    auto dlg = std::make_unique<CDlgCamSearch>(CamSearchTemplate(), nullptr);
    if (!dlg->CheckLogin(nAppMode)) return 4;
    dlg->DoModal();
    return 0;
  });
}

int ZLFace_FRManager(void*, int nCount, const strHostDevice2* pHosts) {
  return RunModalExport([nCount, pHosts](CMainControl& control) {
    strHostDevice* hosts = control.ConvertHostList(nCount, pHosts, 2);
    auto dlg = std::make_unique<CDlgCamSearch>(CamSearchTemplate(), nullptr);
    const int ok = dlg->SetHosts(hosts ? nCount : 0, hosts, 0, 0);
    delete[] hosts;
    if (!ok) return 4;
    dlg->DoModal();
    return 0;
  });
}

int ZLFace_IsFRSvr() {
  try {
    CMainControl control(nullptr);
    return control.IsFRServer();
  } catch (...) {
    return 0;
  }
}

void ZLFace_IOTool() {}

}  // extern "C"
