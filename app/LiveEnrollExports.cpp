// ZLFace_LiveEnroll and ZLFace_LiveEnroll_Playback: live enrollment run modally on
// the host's thread, without a host callback.
#include "HostDevice.h"
#include "LanguageFrame.h"
#include "MainControl.h"
#include "ZLFaceCmd.h"

namespace {

int RunLiveEnrollExport(int nCount, const strHostDevice1* pHosts, int nCamera, const BYTE* pFrame, int nWidth,
                        int nHeight, int nMode, char* pNameBuf, int nNameBufSize) {
  EnsureLanguage();
  int nResult = 2;
  {
    CMainControl control(nullptr);
    nResult = control.RunLiveEnroll(nCount, 1, pHosts, nCamera, pFrame, nWidth, nHeight, nMode, pNameBuf,
                                    nNameBufSize, nullptr, nullptr, nullptr);
  }
  ReleaseLanguage();
  return nResult;
}

}  // namespace

extern "C" {

int ZLFace_LiveEnroll(void* /*pUnused*/, int nCount, const strHostDevice1* pHosts, int nCamera, const BYTE* pFrame,
                      int nWidth, int nHeight) {
  try {
    return RunLiveEnrollExport(nCount, pHosts, nCamera, pFrame, nWidth, nHeight, 0, nullptr, 0);
  } catch (...) {
    ReleaseLanguage();
    return 2;
  }
}

int ZLFace_LiveEnroll_Playback(void* /*pUnused*/, int nCount, const strHostDevice1* pHosts, int nCamera,
                               const BYTE* pFrame, int nWidth, int nHeight, char* pNameBuf, int nNameBufSize) {
  try {
    if (pNameBuf && nNameBufSize > 0) pNameBuf[0] = 0;
    return RunLiveEnrollExport(nCount, pHosts, nCamera, pFrame, nWidth, nHeight, 1, pNameBuf, nNameBufSize);
  } catch (...) {
    ReleaseLanguage();
    return 2;
  }
}

}  // extern "C"
