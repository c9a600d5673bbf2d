// The live-enrollment runner shared by the exports and the commands 0x5B080004,
// 0x5B080005, 0x5B080008 and 0x5B080009.
#include <memory>

#include "DlgLiveEnroll.h"
#include "LanguageFrame.h"
#include "MainControl.h"

namespace {

// Copies the name as ANSI text into a buffer of nSize bytes: at most nSize - 1 bytes
// and a terminating zero, never splitting a character.
void CopyNameOut(const CString& strName, char* pBuf, int nSize) {
  if (!pBuf || nSize <= 0) return;
  CStringA ansi;
  int nBytes = 0;
  for (int i = 0; i < strName.GetLength();) {
    const int nUnits = (strName[i] >= 0xD800 && strName[i] <= 0xDBFF && i + 1 < strName.GetLength()) ? 2 : 1;
    const CStringA part(strName.Mid(i, nUnits));
    if (nBytes + part.GetLength() > nSize - 1) break;
    ansi += part;
    nBytes += part.GetLength();
    i += nUnits;
  }
  memcpy(pBuf, ansi.GetString(), static_cast<size_t>(nBytes));
  pBuf[nBytes] = 0;
}

}  // namespace

int CMainControl::RunLiveEnroll(int nCount, int nLayout, const void* pHosts, int nCamera, const BYTE* pFrame,
                                int nWidth, int nHeight, int nMode, char* pNameBuf, int nNameBufSize,
                                ZL_CMD_CALLBACK* pHostCmd, LPCWSTR pszText1, LPCWSTR pszText2) {
  const UINT nTemplate = g_bRtlLayout ? IDD_DLG_LIVE_ENROLL_RTL : IDD_DLG_LIVE_ENROLL;
  auto pDlg = std::make_unique<CDlgLiveEnroll>(nTemplate, nullptr);
  strHostDevice* pDevices = (nCount > 0 && pHosts) ? ConvertHostList(nCount, pHosts, nLayout) : nullptr;
  const BOOL bReady = pDlg->FindFaceServer(pDevices ? nCount : 0, pDevices, nCamera, pFrame, nWidth, nHeight, nMode,
                                           pHostCmd, pszText1, pszText2);
  delete[] pDevices;
  if (!bReady) return 2;
  pDlg->DoModal();
  if (nMode == LIVE_ENROLL_PLAYBACK) CopyNameOut(pDlg->m_strResultName, pNameBuf, nNameBufSize);
  return 0;
}

int CMainControl::OnLiveEnroll(ZL_CMD* pCmd) {
  auto* p = static_cast<strZLFace_LiveEnroll*>(pCmd);
  if (!p) return 0;
  p->nResult = RunLiveEnroll(p->nCount, 1, p->pHosts, p->nCamera, p->pFrame, p->nWidth, p->nHeight,
                             LIVE_ENROLL_LIVE, nullptr, 0, m_pHostCmd, nullptr, nullptr);
  return 1;
}

int CMainControl::OnLiveEnrollPlayback(ZL_CMD* pCmd) {
  auto* p = static_cast<strZLFace_LiveEnrollPlayback*>(pCmd);
  if (!p) return 0;
  p->nResult = RunLiveEnroll(p->nCount, 1, p->pHosts, p->nCamera, p->pFrame, p->nWidth, p->nHeight,
                             LIVE_ENROLL_PLAYBACK, p->pNameBuf, p->nNameBufSize, m_pHostCmd, nullptr, nullptr);
  return 1;
}

int CMainControl::OnLiveEnrollPlaybackEx(ZL_CMD* pCmd) {
  auto* p = static_cast<strZLFace_LiveEnrollPlaybackEx*>(pCmd);
  if (!p) return 0;
  // The host's texts may fill their fields: always read them terminated.
  WCHAR szText1[260], szText2[260];
  memcpy(szText1, p->szText1, sizeof(szText1));
  memcpy(szText2, p->szText2, sizeof(szText2));
  szText1[259] = szText2[259] = 0;
  p->nResult = RunLiveEnroll(p->nCount, 1, p->pHosts, p->nCamera, p->pFrame, p->nWidth, p->nHeight,
                             LIVE_ENROLL_PLAYBACK, p->pNameBuf, p->nNameBufSize, m_pHostCmd, szText1, szText2);
  return 1;
}

int LiveEnrollCamera(int nCamera, int nCamera2) {
  if (nCamera != -1) return nCamera;
  if (nCamera2 != -1) return nCamera2 + 5000;
  return -1;
}

int CMainControl::OnLiveEnrollEx(ZL_CMD* pCmd) {
  auto* p = static_cast<strZLFace_LiveEnrollEx*>(pCmd);
  if (!p) return 0;
  p->nResult = RunLiveEnroll(p->nCount, p->nLayout, p->pHosts, LiveEnrollCamera(p->nCamera, p->nCamera2), p->pFrame,
                             p->nWidth, p->nHeight, LIVE_ENROLL_EXTENDED, nullptr, 0, m_pHostCmd, nullptr, nullptr);
  return 1;
}
