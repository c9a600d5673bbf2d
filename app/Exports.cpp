// The windowless exports: ZLFace_Init/Execute/Uninit and the enrollment
// connection family. Both families share theApp's handle list; every change
// to it holds g_hHandleListMutex. Every export catches every exception and
// answers with its failure value.
#include <cstring>

#include "HostDevice.h"
#include "LanguageFrame.h"
#include "MainControl.h"
#include "ZLFaceApp.h"
#include "ZLFaceCmd.h"

namespace {

// Holds g_hHandleListMutex for a scope.
class CHandleListLock {
 public:
  CHandleListLock() : m_bHeld(::WaitForSingleObject(g_hHandleListMutex, INFINITE) == WAIT_OBJECT_0) {}
  ~CHandleListLock() {
    if (m_bHeld) ::ReleaseMutex(g_hHandleListMutex);
  }
  CHandleListLock(const CHandleListLock&) = delete;
  CHandleListLock& operator=(const CHandleListLock&) = delete;

 private:
  bool m_bHeld;
};

// The position of the first list element equal to the handle, or null.
POSITION FindHandlePos(ZLFACE_HANDLE hHandle) {
  if (!hHandle) return nullptr;
  for (POSITION pos = theApp.m_handleList.GetHeadPosition(); pos;) {
    POSITION cur = pos;
    CMainControl* p = theApp.m_handleList.GetNext(pos);
    if (p && p == hHandle) return cur;
  }
  return nullptr;
}

CMainControl* FindHandle(ZLFACE_HANDLE hHandle) {
  POSITION pos = FindHandlePos(hHandle);
  return pos ? theApp.m_handleList.GetAt(pos) : nullptr;
}

void AppendHandle(CMainControl* p) {
  theApp.m_handleList.AddTail(p);
  theApp.m_nHandleCount = static_cast<UINT>(theApp.m_handleList.GetCount());
}

// Destroys the handle and takes it out of the list; false when it is not there.
bool ReleaseHandle(ZLFACE_HANDLE hHandle) {
  POSITION pos = FindHandlePos(hHandle);
  if (!pos) return false;
  CMainControl* p = theApp.m_handleList.GetAt(pos);
  theApp.m_handleList.RemoveAt(pos);
  theApp.m_nHandleCount = static_cast<UINT>(theApp.m_handleList.GetCount());
  delete p;
  return true;
}

}  // namespace

extern "C" {

ZLFACE_HANDLE ZLFace_Init(ZL_CMD_CALLBACK* pCallback) {
  try {
    EnsureLanguage();
    CMainControl* p = new CMainControl(pCallback);
    try {
      CHandleListLock lock;
      AppendHandle(p);
    } catch (...) {
      delete p;
      throw;
    }
    return p;
  } catch (...) {
    return nullptr;
  }
}

int ZLFace_Execute(ZLFACE_HANDLE hHandle, ZL_CMD* pCmd) {
  try {
    EnsureLanguage();
    CMainControl* p;
    {
      CHandleListLock lock;
      p = FindHandle(hHandle);
    }
    return p ? p->ExecuteCommand(pCmd) : 0;
  } catch (...) {
    return 0;
  }
}

void ZLFace_Uninit(ZLFACE_HANDLE hHandle) {
  try {
    CHandleListLock lock;
    ReleaseHandle(hHandle);
    if (theApp.m_handleList.IsEmpty()) {
      ReleaseLanguage();
      g_pLangFont = nullptr;
    }
  } catch (...) {
  }
}

ZLFACE_HANDLE ZLFace_Enroll_Connect(int nEnrollMode, const strHostDevice0* pDevice) {
  try {
    if (!pDevice) return nullptr;
    strHostDevice0 dev;
    std::memcpy(&dev, pDevice, sizeof dev);
    CHandleListLock lock;
    for (POSITION pos = theApp.m_handleList.GetHeadPosition(); pos;) {
      CMainControl* p = theApp.m_handleList.GetNext(pos);
      if (p && p->ConnectsTo(nEnrollMode, dev)) return p;
    }
    CMainControl* p = new CMainControl(nullptr);
    try {
      p->Connect(nEnrollMode, dev);
      AppendHandle(p);
    } catch (...) {
      delete p;
      throw;
    }
    return p;
  } catch (...) {
    return nullptr;
  }
}

int ZLFace_Enroll_Disconnect(ZLFACE_HANDLE hHandle) {
  try {
    CHandleListLock lock;
    CMainControl* p = FindHandle(hHandle);
    if (!p) return 0;
    p->Disconnect();
    return ReleaseHandle(p) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int ZLFace_Enroll_Input(ZLFACE_HANDLE hHandle, strEnrollInput* pInput) {
  try {
    CHandleListLock lock;
    CMainControl* p = FindHandle(hHandle);
    return p ? p->EnrollInput(pInput) : 0;
  } catch (...) {
    return 0;
  }
}

int ZLFace_Enroll_Execute(ZLFACE_HANDLE hHandle, ZL_CMD* pCmd) {
  try {
    CHandleListLock lock;
    CMainControl* p = FindHandle(hHandle);
    return p ? p->ExecuteCommand(pCmd) : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
