// ZLFace_OpenGroupSetupDlg: the group setup window with its defaults, in the
// language frame of the windowed exports (no handle object is involved).
#include "DlgGroup.h"
#include "LanguageFrame.h"

extern "C" {

__declspec(dllexport) void ZLFace_OpenGroupSetupDlg() {
  try {
    EnsureLanguage();
    CDlgGroup* pDlg = new CDlgGroup(g_bRtlLayout ? IDD_DLG_GROUP_RTL : IDD_DLG_GROUP);
    try {
      pDlg->DoModal();
    } catch (...) {
      delete pDlg;
      throw;
    }
    delete pDlg;
  } catch (...) {
  }
  try {
    ReleaseLanguage();
    g_pLangFont = nullptr;
  } catch (...) {
  }
}

}  // extern "C"
