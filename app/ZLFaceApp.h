#pragma once
// The application object of the library and its process-wide objects.
#include "afxwin.h"

#include "AppGlobals.h"
#include "LanguageFrame.h"

class CMainControl;
class CDlgSyncDB;

class CZLFaceApp : public CWinApp {
 public:
  CZLFaceApp();
  ~CZLFaceApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // Every handle of ZLFace_Init and ZLFace_Enroll_Connect not yet released,
  // in creation order.
  CList<CMainControl*, CMainControl*> m_handleList;
  UINT m_nHandleCount;
  // The modeless synchronization window of ZLFace_SyncDB_Create, or null.
  CDlgSyncDB* m_pDlgSyncDB;

  // Teardown of the modeless synchronization window at unload: destroys its
  // window when it still exists, then deletes it. Set by the window's module.
  static void (*s_pfnDestroySyncDB)(CDlgSyncDB* pDlg);

  DECLARE_MESSAGE_MAP()
};

extern CZLFaceApp theApp;
