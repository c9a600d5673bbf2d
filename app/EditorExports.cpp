// The person editor's exports and its runner on CMainControl.
#include "DlgUser.h"
#include "HostDevice.h"
#include "LanguageFrame.h"
#include "MainControl.h"

int CMainControl::RunUserDialog(strHostDevice0 dev, const BYTE* pFrame, int nWidth, int nHeight) {
  auto* pEditor = new CDlgUser(g_bRtlLayout ? IDD_PERSON_EDITOR_RTL : IDD_PERSON_EDITOR, nullptr);
  strHostDevice* pHost = ConvertHostList(1, &dev, 0);
  if (!pHost ||
      !pEditor->EnsureGroupSettings(*pHost, 0, pFrame, nWidth, nHeight, 0, nullptr, CString(), nullptr)) {
    delete[] pHost;
    delete pEditor;
    return 2;
  }
  pEditor->DoModal();
  delete[] pHost;
  delete pEditor;
  return 0;
}

namespace {
// The modal frame: the language, a local CMainControl, the runner, the language again.
int RunEditor(const strHostDevice0& dev, const BYTE* pFrame, int nWidth, int nHeight) {
  EnsureLanguage();
  int nResult = 2;
  {
    CMainControl control(nullptr);
    nResult = control.RunUserDialog(dev, pFrame, nWidth, nHeight);
  }
  ReleaseLanguage();
  return nResult;
}
}  // namespace

extern "C" {

int ZLFace_DoModal(void* /*pUnused*/, strHostDevice0 dev) {
  try {
    return RunEditor(dev, nullptr, 0, 0);
  } catch (...) {
    ReleaseLanguage();
    return 2;
  }
}

int ZLFace_DoModal2(void* /*pUnused*/, strHostDevice0 dev, const BYTE* pFrame, int nWidth, int nHeight) {
  try {
    return RunEditor(dev, pFrame, nWidth, nHeight);
  } catch (...) {
    ReleaseLanguage();
    return 2;
  }
}

}  // extern "C"
