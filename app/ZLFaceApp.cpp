#include "ZLFaceApp.h"

#include "MainControl.h"

void (*CZLFaceApp::s_pfnDestroySyncDB)(CDlgSyncDB* pDlg) = nullptr;

BEGIN_MESSAGE_MAP(CZLFaceApp, CWinApp)
END_MESSAGE_MAP()

CZLFaceApp::CZLFaceApp() : m_nHandleCount(0), m_pDlgSyncDB(nullptr) {}

CZLFaceApp::~CZLFaceApp() {
  for (POSITION pos = m_handleList.GetHeadPosition(); pos;) {
    delete m_handleList.GetNext(pos);
  }
  m_handleList.RemoveAll();
  m_nHandleCount = 0;
  if (m_pDlgSyncDB) {
    if (s_pfnDestroySyncDB) s_pfnDestroySyncDB(m_pDlgSyncDB);
    m_pDlgSyncDB = nullptr;
  }
}

BOOL CZLFaceApp::InitInstance() {
  OutputDebugStringA("CZLFaceApp::InitInstance() In\n");
  CWinApp::InitInstance();
  return TRUE;
}

int CZLFaceApp::ExitInstance() {
  OutputDebugStringA("CZLFaceApp::ExitInstance() In\n");
  ReleaseLanguage();
  g_pLangFont = nullptr;
  return CWinApp::ExitInstance();
}
