// Library load and unload hooks of libZLFace.so: the process-wide objects in
// their order of construction (destroyed in reverse at unload), then the
// application's InitInstance; ExitInstance runs first at unload.
#include "windows.h"

#include "ZLFaceApp.h"

namespace {

// An unnamed mutex, not owned, created at load and closed at unload.
class CProcessMutex {
 public:
  explicit CProcessMutex(HANDLE* pHandle) : m_pHandle(pHandle) { *m_pHandle = CreateMutexW(nullptr, FALSE, nullptr); }
  ~CProcessMutex() {
    if (*m_pHandle) {
      CloseHandle(*m_pHandle);
      *m_pHandle = nullptr;
    }
  }
  CProcessMutex(const CProcessMutex&) = delete;
  CProcessMutex& operator=(const CProcessMutex&) = delete;

 private:
  HANDLE* m_pHandle;
};

CProcessMutex s_scheduleDbMutex(&g_hScheduleDbMutex);

}  // namespace

CZLFaceApp theApp;

namespace {

CProcessMutex s_handleListMutex(&g_hHandleListMutex);
CAfxModuleLifetime s_appLifetime(theApp);

}  // namespace
