#pragma once
// Holds g_hScheduleDbMutex (when the process has one) for a scope: every use of
// the schedule library runs under it.
#include "AppGlobals.h"
#include "windows.h"

class CScheduleDbLock {
 public:
  CScheduleDbLock() : m_h(g_hScheduleDbMutex) {
    if (m_h) {
      DWORD w = ::WaitForSingleObject(m_h, INFINITE);
      m_bHeld = w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
    }
  }
  ~CScheduleDbLock() {
    if (m_bHeld) ::ReleaseMutex(m_h);
  }
  CScheduleDbLock(const CScheduleDbLock&) = delete;
  CScheduleDbLock& operator=(const CScheduleDbLock&) = delete;

 private:
  HANDLE m_h;
  bool m_bHeld = false;
};
