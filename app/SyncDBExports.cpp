// The synchronization window's exports: modal (ZLFace_SyncDB) and the one modeless
// window that theApp keeps (ZLFace_SyncDB_Create, _IsDialogOpen, _Close).
#include "DlgSyncDB.h"
#include "HostDevice.h"
#include "LanguageFrame.h"
#include "MainControl.h"
#include "ZLFaceApp.h"
#include "ZLFaceCmd.h"

namespace {

UINT SyncTemplate() { return g_bRtlLayout ? IDD_SYNC_DB_RTL : IDD_SYNC_DB; }

// Destroys the modeless window at unload (theApp's destructor).
void DestroySyncWindow(CDlgSyncDB* pDlg) {
  if (pDlg->GetSafeHwnd()) pDlg->DestroyWindow();
  delete pDlg;
}

struct CSyncTeardownHook {
  CSyncTeardownHook() { CZLFaceApp::s_pfnDestroySyncDB = DestroySyncWindow; }
} s_syncTeardownHook;

}  // namespace

extern "C" {

int ZLFace_SyncDB(void* pUnused, int nCount, const strHostDevice1* pHosts, int nSource) {
  (void)pUnused;
  int nResult = 1;
  try {
    EnsureLanguage();
    {
      CMainControl control(nullptr);
      auto* pDlg = new CDlgSyncDB(SyncTemplate());
      strHostDevice* pConverted = (nCount > 0 && pHosts) ? control.ConvertHostList(nCount, pHosts, 1) : nullptr;
      if (pDlg->SetHostList(nCount, pConverted, nSource, TRUE)) {
        pDlg->DoModal();
        nResult = 0;
      }
      delete[] pConverted;
      delete pDlg;
    }
  } catch (...) {
  }
  ReleaseLanguage();
  g_pLangFont = nullptr;
  return nResult;
}

int ZLFace_SyncDB_Create(void* pUnused, int nCount, const strHostDevice1* pHosts, int nSource) {
  (void)pUnused;
  try {
    EnsureLanguage();
    if (theApp.m_pDlgSyncDB) return 3;
    UINT nTemplate = SyncTemplate();
    auto* pDlg = new CDlgSyncDB(nTemplate);
    theApp.m_pDlgSyncDB = pDlg;
    strHostDevice* pConverted =
        (nCount > 0 && pHosts) ? ConvertHostRecords(nCount, pHosts, 1, nullptr, nullptr) : nullptr;
    pDlg->SetHostList(nCount, pConverted, nSource, FALSE);
    BOOL bCreated = pDlg->Create(nTemplate, nullptr);
    delete[] pConverted;
    if (!bCreated) return 4;
    pDlg->ShowWindow(SW_SHOW);
    return 0;
  } catch (...) {
    return 4;
  }
}

int ZLFace_SyncDB_Close() {
  try {
    CDlgSyncDB* pDlg = theApp.m_pDlgSyncDB;
    if (!pDlg) return 0;
    if (pDlg->ConfirmStop() == 1) return 0;
    if (pDlg->GetSafeHwnd()) pDlg->DestroyWindow();
    theApp.m_pDlgSyncDB = nullptr;
    delete pDlg;
  } catch (...) {
  }
  return 0;
}

int ZLFace_SyncDB_IsDialogOpen() {
  return theApp.m_pDlgSyncDB ? 1 : 0;
}

}  // extern "C"
