#pragma once
// Face Database Synchronization: copies the whole face database, or chosen people,
// from one device (the source) to the ticked others (the targets). The people of
// every device are read in the background; copies run on the window's sync thread
// with one thread-pool item per target.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "ButtonST.h"
#include "HostDevice.h"
#include "SyncData.h"
#include "XListCtrl.h"
#include "afxtempl.h"
#include "afxwin.h"

class CDlgLoading;
class CLanguage;
class CDlgSyncDB;

#define IDD_SYNC_DB 4007
#define IDD_SYNC_DB_RTL 4100
#define IDC_SYNC_TARGETS 4021
#define IDC_SYNC_SOURCE 4022
#define IDC_SYNC_SOURCE_LABEL 4023
#define IDC_SYNC_TARGET_LABEL 4024
#define IDC_SYNC_START 4025
#define IDC_SYNC_SELECT_FACES 4027

// Progress and end of a copy (lParam the code below); wParam a pointer or 0.
#define WM_SYNC_PROGRESS (WM_USER + 100)
// One device answered: wParam its strSyncData, lParam a query code.
#define WM_SYNC_QUERY_RESULT (WM_USER + 101)

enum : int {
  SYNC_WHOLE_DONE = 0,
  SYNC_EXPORT_FAILED = 1,
  SYNC_SOME_FAILED = 3,
  SYNC_NO_TEMP = 4,
  SYNC_IMPORTS_START = 5,
  SYNC_CHOSEN_DONE = 6,
  SYNC_NEXT_PERSON = 7,
  SYNC_STOP_CONFIRMED = 8,
  SYNC_WHOLE_STOPPED = 9,
  SYNC_CHOSEN_STOPPED = 10,
};
enum : int {
  SYNC_QUERY_READ = 10,
  SYNC_QUERY_NO_CONNECTION = 11,
  SYNC_QUERY_FAILED = 12,
};

// One query of a device's people on the thread pool.
struct strSyncQueryWork {
  CDlgSyncDB* pWindow;
  strSyncData* pRecord;
};

// One target of a whole-database copy.
struct strSyncImportWork {
  CDlgSyncDB* pWindow = nullptr;
  CString strArchivePath;
  strSyncData* pTarget = nullptr;
  strHostLink link;
  int nDataSize = 0;
  BYTE* pData = nullptr;
};

// One target of the person being copied.
struct strSyncWork {
  CDlgSyncDB* pWindow = nullptr;
  strUserFaces* pPerson = nullptr;
  strSyncData* pTarget = nullptr;
  strLog* pRow = nullptr;
};

class CDlgSyncDB : public CDialog {
 public:
  explicit CDlgSyncDB(UINT nTemplateId, CWnd* pParent = nullptr);
  ~CDlgSyncDB() override;

  // Keeps a copy of the records other than device types 0 and 2. FALSE (nothing
  // kept) for a count below 1 or when no record is left.
  BOOL SetHostList(int nCount, const strHostDevice* pHosts, int nSourceCamera, BOOL bModal);
  // 2 when no copy runs; else asks: 1 the user keeps it running, 0 it stops.
  int ConfirmStop();
  void SetSyncingState(BOOL bRunning);
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // The copies (sync thread) and their thread-pool items.
  void SyncWholeDatabase();
  BOOL ExportSourceDatabase(strSyncData* pSource, const strHostLink& link, const CString& strPath);
  static DWORD WINAPI ImportDatabaseWork(LPVOID pParam);
  void SyncSelectedUsers(int bReplace);
  static DWORD WINAPI SyncUserWork(LPVOID pParam);

  // State, for the owner and for tests.
  BOOL IsRunning() const { return m_bRunning; }
  BOOL IsWholeMode() const { return m_bWholeMode; }
  BOOL IsModal() const { return m_bModal; }
  int HostCount() const { return m_nHostCount; }
  const CList<strSyncData*, strSyncData*>& Devices() const { return m_Devices; }
  const CList<strLog*, strLog*>& Rows() const { return m_Rows; }
  const CList<strSyncUser*, strSyncUser*>& PersonResults() const { return m_SyncUsers; }
  strSyncData* GetSourceRecord() const;
  CDlgLoading* GetLoading() const { return m_pLoading; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnCbnSelchangeSource();
  afx_msg void OnBnClickedSyncData();
  afx_msg void OnBnClickedSelectFaces();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnSyncProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQueryResult(WPARAM wParam, LPARAM lParam);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnNcDestroy();
  afx_msg void OnClose();
  afx_msg void OnMove(int x, int y);
  DECLARE_MESSAGE_MAP()

 private:
  static DWORD WINAPI QueryThread(LPVOID pParam);
  static DWORD WINAPI QueryDeviceWork(LPVOID pParam);
  static DWORD WINAPI SyncThread(LPVOID pParam);
  // Waits for every handle, with no time-out (in groups of the platform's 64).
  static void WaitForAll(const std::vector<HANDLE>& handles);
  void RunQueryPass();
  void UpdateControls();
  void ClearSyncLists();
  void CenterLoading();
  int SourceRow() const;
  BOOL AnyHttpDevice() const;
  void SetFlag(std::atomic<BOOL>& flag, BOOL bValue);
  void ClearRunning();
  // Query items queued or running (the copies and the destruction wait for none).
  void QueryStarted();
  void QueryEnded();
  void WaitForQueries();
  void Post(UINT nMsg, WPARAM wParam, LPARAM lParam) const;

  CList<strSyncData*, strSyncData*> m_Devices{10};
  int m_nHostCount;
  strHostDevice* m_pHosts;
  int m_nSourceCamera;
  HANDLE m_hMutex;
  HANDLE m_hQueryThread;
  HANDLE m_hQueryStop;
  HANDLE m_hQueryStart;
  HANDLE m_hSyncThread;
  HANDLE m_hQuit;
  HANDLE m_hWholeEvent;
  HANDLE m_hChosenEvent;
  HANDLE m_hChosenReplaceEvent;
  ULONG_PTR m_gdiplusToken;
  CString m_strFailure;
  CDlgLoading* m_pLoading;
  std::atomic<BOOL> m_bQueryAllowed;
  int m_nChosenCount;
  std::atomic<BOOL> m_bRunning;
  BOOL m_bModal;
  std::atomic<BOOL> m_bWholeMode;
  CList<strLog*, strLog*> m_Rows{10};
  CList<strSyncUser*, strSyncUser*> m_SyncUsers{10};
  CComboBox m_cbSource;
  CXListCtrl m_lstTargets;
  CButtonST m_btnSelectFaces;

  // The copy the window started: its source and its ticked targets in row order
  // (null for a ticked row without a record), taken on the window's thread.
  strSyncData* m_pJobSource;
  std::vector<strSyncData*> m_jobTargets;
  HANDLE m_hStopEvent;          // set whenever running is cleared (stops a panel export)
  HWND m_hWndSelf;              // where workers post
  BOOL m_bCurlInit;
  std::atomic<bool> m_bClosing;
  std::mutex m_queryLock;
  std::condition_variable m_queryIdle;
  int m_nQueriesInFlight;
  std::shared_ptr<CLanguage> m_language;  // kept while the window lives
  // The progress text of a chosen-people copy: shown at most every 100 ms, a text
  // that came sooner waits for the next animation step.
  CString m_strProgress;
  ULONGLONG m_nProgressShown = 0;
  bool m_bProgressPending = false;
};

// The synchronization window that initialized last and is not yet destroyed.
extern CDlgSyncDB* g_pDlgSyncDB;
