// The windowless exports: ZLFace_Init/Execute/Uninit and the enrollment
// connection family. Both families share theApp's handle list, which its own
// lock guards for the moment of a look-up or change only. A call that runs on a
// handle holds it: a handle taken out of the list meanwhile is destroyed when the
// last such call ends. The four enrollment exports also hold g_hHandleListMutex
// for their whole run, so one enrollment operation runs at a time. Every export
// catches every exception and answers with its failure value.
#include <cstring>
#include <mutex>

#include "HostDevice.h"
#include "LanguageFrame.h"
#include "MainControl.h"
#include "ZLFaceApp.h"
#include "ZLFaceCmd.h"

namespace {

// Guards theApp's handle list and the handles' running counts.
std::mutex& ListLock() {
  static std::mutex m;
  return m;
}

// Holds g_hHandleListMutex for a scope: the serialization of the enrollment exports.
class CEnrollLock {
 public:
  CEnrollLock() : m_bHeld(::WaitForSingleObject(g_hHandleListMutex, INFINITE) == WAIT_OBJECT_0) {}
  ~CEnrollLock() {
    if (m_bHeld) ::ReleaseMutex(g_hHandleListMutex);
  }
  CEnrollLock(const CEnrollLock&) = delete;
  CEnrollLock& operator=(const CEnrollLock&) = delete;

 private:
  bool m_bHeld;
};

// The position of the first list element equal to the handle, or null. Under ListLock.
POSITION FindHandlePos(ZLFACE_HANDLE hHandle) {
  if (!hHandle) return nullptr;
  for (POSITION pos = theApp.m_handleList.GetHeadPosition(); pos;) {
    POSITION cur = pos;
    CMainControl* p = theApp.m_handleList.GetNext(pos);
    if (p && p == hHandle) return cur;
  }
  return nullptr;
}

void AppendHandle(CMainControl* p) {
  std::lock_guard<std::mutex> l(ListLock());
  theApp.m_handleList.AddTail(p);
  theApp.m_nHandleCount = static_cast<UINT>(theApp.m_handleList.GetCount());
}

void Destroy(CMainControl* p) {
  if (p->m_bDisconnectAtEnd) p->Disconnect();
  delete p;
}

// A handle held for one call: found in the list and counted as running, or empty.
class CHeldHandle {
 public:
  explicit CHeldHandle(ZLFACE_HANDLE hHandle) {
    std::lock_guard<std::mutex> l(ListLock());
    POSITION pos = FindHandlePos(hHandle);
    if (!pos) return;
    m_p = theApp.m_handleList.GetAt(pos);
    ++m_p->m_nRunning;
  }
  ~CHeldHandle() {
    if (!m_p) return;
    bool last;
    {
      std::lock_guard<std::mutex> l(ListLock());
      last = --m_p->m_nRunning == 0 && m_p->m_bRemoved;
    }
    if (last) Destroy(m_p);
  }
  CHeldHandle(const CHeldHandle&) = delete;
  CHeldHandle& operator=(const CHeldHandle&) = delete;
  CMainControl* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  CMainControl* m_p = nullptr;
};

// Takes the handle out of the list and destroys it, at once or when its last
// running call ends; false when it is not in the list. bListEmpty tells whether
// the list is empty afterwards.
bool ReleaseHandle(ZLFACE_HANDLE hHandle, bool bDisconnect, bool* pbListEmpty = nullptr) {
  CMainControl* p;
  bool now;
  {
    std::lock_guard<std::mutex> l(ListLock());
    if (pbListEmpty) *pbListEmpty = false;
    POSITION pos = FindHandlePos(hHandle);
    if (!pos) return false;
    p = theApp.m_handleList.GetAt(pos);
    theApp.m_handleList.RemoveAt(pos);
    theApp.m_nHandleCount = static_cast<UINT>(theApp.m_handleList.GetCount());
    if (pbListEmpty) *pbListEmpty = theApp.m_handleList.IsEmpty();
    p->m_bRemoved = true;
    p->m_bDisconnectAtEnd = bDisconnect;
    now = p->m_nRunning == 0;
  }
  if (now) Destroy(p);
  return true;
}

}  // namespace

extern "C" {

ZLFACE_HANDLE ZLFace_Init(ZL_CMD_CALLBACK* pCallback) {
  try {
    EnsureLanguage();
    CMainControl* p = new CMainControl(pCallback);
    try {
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
    CHeldHandle p(hHandle);
    return p ? p->ExecuteCommand(pCmd) : 0;
  } catch (...) {
    return 0;
  }
}

void ZLFace_Uninit(ZLFACE_HANDLE hHandle) {
  try {
    bool empty = false;
    if (!ReleaseHandle(hHandle, false, &empty)) {
      std::lock_guard<std::mutex> l(ListLock());
      empty = theApp.m_handleList.IsEmpty();
    }
    if (empty) ReleaseLanguage();
  } catch (...) {
  }
}

ZLFACE_HANDLE ZLFace_Enroll_Connect(int nEnrollMode, const strHostDevice0* pDevice) {
  try {
    if (!pDevice) return nullptr;
    strHostDevice0 dev;
    std::memcpy(&dev, pDevice, sizeof dev);
    CEnrollLock lock;
    {
      std::lock_guard<std::mutex> l(ListLock());
      for (POSITION pos = theApp.m_handleList.GetHeadPosition(); pos;) {
        CMainControl* p = theApp.m_handleList.GetNext(pos);
        if (p && p->ConnectsTo(nEnrollMode, dev)) return p;
      }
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
    CEnrollLock lock;
    // A call still running on the handle (ZLFace_Execute) keeps it until it ends.
    return ReleaseHandle(hHandle, true) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int ZLFace_Enroll_Input(ZLFACE_HANDLE hHandle, strEnrollInput* pInput) {
  try {
    CEnrollLock lock;
    CHeldHandle p(hHandle);
    return p ? p->EnrollInput(pInput) : 0;
  } catch (...) {
    return 0;
  }
}

int ZLFace_Enroll_Execute(ZLFACE_HANDLE hHandle, ZL_CMD* pCmd) {
  try {
    CEnrollLock lock;
    CHeldHandle p(hHandle);
    return p ? p->ExecuteCommand(pCmd) : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
