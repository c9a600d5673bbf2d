#pragma once
// Device entries of the device list: the connection part with its names
// (CDeviceInfo, also used by the person editor and the synchronization window) and
// one host or device row with its own connection object and query state
// (CDeviceInfo_Search).
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "afx.h"
#include "windows.h"

#include "DeviceRecords.h"  // strDeviceConn, strDeviceVersionInfo, strHostLink

class CFaceCmdParser;

// WM_USER+106 to the owner of an entry; wParam 2 = an entry's state changed.
#define WM_DEVICE_LIST_UPDATE (WM_USER + 106)
#define DEVICE_LIST_UPDATE_STATE 2

class CDeviceInfo : public strDeviceConn {
 public:
  CDeviceInfo();
  virtual ~CDeviceInfo();
  CDeviceInfo(const CDeviceInfo&) = delete;
  CDeviceInfo& operator=(const CDeviceInfo&) = delete;

  // Copies the connection part, the display name and the model text (the events
  // and the fields after them stay this record's own).
  void CopyDevice(const CDeviceInfo& other);

  CString m_strName;          // display name
  CString m_strModel;         // model text
  HANDLE m_hEvent1;           // manual reset, not signalled (query event of the sync window)
  HANDLE m_hEvent2;           // manual reset, not signalled (copy event of the sync window)
  std::atomic<int> m_nFlag{1};     // failed flag of the last whole-database import
  CString m_strStatus;             // status text of that import
  std::atomic<int> m_nLoaded{0};   // people-loaded flag
};

// Entry states.
enum : int {
  DEVICE_STATE_READY = 0,         // the query succeeded: the count is shown
  DEVICE_STATE_NO_LOGIN = 1,      // address or user empty
  DEVICE_STATE_FAILED = 2,        // the query failed or answered without a count
  DEVICE_STATE_QUERY = 3,         // a query is under way
  DEVICE_STATE_IDLE = 4,          // initial; the connection object was (re)built
  DEVICE_STATE_NOT_QUEUED = 5,    // no connection object, or queueing was refused
};

class CDeviceInfo_Search : public CDeviceInfo {
 public:
  CDeviceInfo_Search();
  // Waits for the entry's queued and running queries, then frees the connection.
  ~CDeviceInfo_Search() override;

  // Builds the connection object when the connection part changed. FALSE (state 1,
  // no connection object) when the address or user is empty, except for type 9.
  // Waits for the entry's queries before it replaces or frees the connection object.
  BOOL EnsureConnection();
  // One query of the enrolled-face count (a thread-pool item runs it).
  BOOL QueryDevice();
  // Sets the owner, ensures the connection and queues DeviceQueryWorkItem. FALSE when
  // nothing was queued (state 1 from EnsureConnection, or state 5 and a refresh posted).
  BOOL QueueQuery(HWND hOwner);
  // Waits until no query of this entry is queued or running.
  void WaitForQueries();
  // TRUE while a query is queued or running.
  BOOL IsQueryPending();

  CString m_strNote;             // note column; kept in the host list file
  CString m_strMac;              // MAC text from the network search; kept in the file
  int m_nServerNo = -1;          // number under which the VMS host knows an FR server
  std::atomic<int> m_nPortCount{0};   // 1 for a panel once a query succeeded
  strHostLink m_HostLink;
  int m_bPlaced = 0;             // found devices: chosen; host-list entries: has its row
  std::atomic<int> m_nState{DEVICE_STATE_IDLE};
  HWND m_hOwner = nullptr;       // receives WM_USER+106 wParam 2
  std::atomic<int> m_nCount{-1}; // enrolled faces, -1 unknown
  CFaceCmdParser* m_pConnection = nullptr;   // owned
  strDeviceVersionInfo m_VersionInfo{};      // types 3, 7 and 8: filled by the query
  // The state and count its row shows (the window's thread only).
  int m_nListedState = kNotListed, m_nListedCount = kNotListed;
  static constexpr int kNotListed = -100;

 private:
  void PostState();
  void FreeConnection();        // caller waited for the queries
  friend DWORD WINAPI DeviceQueryWorkItem(LPVOID pEntry);

  // Queries: m_nPending counts queued and running ones; m_bRunning serializes the
  // device requests of two queries of this entry.
  std::mutex m_QueryLock;
  std::condition_variable m_QueryDone;
  int m_nPending = 0;
  bool m_bRunning = false;
};

// The thread-pool callback: 0 for a NULL argument, else the result of QueryDevice.
DWORD WINAPI DeviceQueryWorkItem(LPVOID pEntry);
