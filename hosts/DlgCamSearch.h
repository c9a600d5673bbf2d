#pragma once
// The device-list window: the hosts and devices the user manages, each queried in
// the background, with a column of icon buttons beside the list.
#include <atomic>
#include <mutex>
#include <vector>

#include "ButtonST.h"
#include "ColorListCtrl.h"
#include "DeviceInfo.h"
#include "HostDevice.h"
#include "HostFileRecords.h"
#include "../siblings/IPCam/IPCam.h"
#include "../siblings/ZLAccessDB/ZLAccessDB.h"
#include "ZLFaceCmd.h"
#include "../siblings/ZlVideoAnalytics/ZlVideoAnalytics.h"
#include "afxtempl.h"
#include "afxwin.h"

class CDlgLoading;
class CDatabaseJob;

#define IDD_DLG_CAMSEARCH 4055
#define IDD_DLG_CAMSEARCH_RTL 4096
#define IDC_CAMSEARCH_LIST 4029
#define IDC_CAMSEARCH_ADD 4016
#define IDC_CAMSEARCH_SEARCH 4014
#define IDC_CAMSEARCH_SYNC 4025
#define IDC_CAMSEARCH_SETUP 4027
#define IDC_CAMSEARCH_REMOVE 4028
#define IDC_CAMSEARCH_ENROLL 4030
#define IDC_CAMSEARCH_GROUP 4031

// wParam of WM_USER+106 (WM_DEVICE_LIST_UPDATE).
enum : int {
  LIST_UPDATE_PLACE = 0,
  LIST_UPDATE_SEARCH_END = 1,
  LIST_UPDATE_REFRESH = 2,
  LIST_UPDATE_TOOL_END = 4,
  LIST_UPDATE_EXPORT_END = 5,
  LIST_UPDATE_IMPORT_END = 6,
  LIST_UPDATE_GROUPS_END = 7,
  LIST_UPDATE_PROGRESS = 8,
};

typedef CList<CDeviceInfo_Search*, CDeviceInfo_Search*> CDeviceList;

class CDlgCamSearch : public CDialog, public CHostSearchCallBack, public ZL_CMD_CALLBACK {
  DECLARE_DYNAMIC(CDlgCamSearch)
 public:
  explicit CDlgCamSearch(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CDlgCamSearch() override;

  // Login and consent before the window is created.
  BOOL CheckLogin(int nAppMode);
  BOOL CheckGdpr(CString strOperator);
  // Takes the host's records for host mode 0 (flag 0) or 6 (flag 1), then the
  // host list file of the mode. Returns 1.
  int SetHosts(int nCount, strHostDevice* pHosts, int nControlCenter, int nUnused);
  // The FR servers (types 3, 5, 8) of the list; fills pOut only when it holds them all.
  int GetHostList(int nCapacity, strHostDevice3* pOut);

  // Host list files.
  BOOL LoadHostFile(int nHostMode);
  BOOL SaveHostFile();
  static CString HostFileName(int nHostMode);  // empty when the mode keeps no file

  // Entries.
  void ConnectHosts(BOOL bAll, int nDeviceType);
  void ClearHostList();
  void ClearFoundDevices();
  BOOL QueueEntry(CDeviceInfo_Search* pEntry);

  // Sibling libraries.
  void LoadDll();
  int WriteAccessLog(CString strText);
  void SetupVideoAnalytics();
  // ZL_CMD_CALLBACK: accepts any record.
  int OnCommand(ZL_CMD* pCmd) override;
  // CHostSearchCallBack.
  void OnDeviceFound(strSearchReply* pReply, strSearchReplyModel* pModel) override;

  // List contents.
  void InitListColumns();
  int GetInsertPosition(int nDeviceType, int nTargetId);
  // The same over the rows' entries (NULL for header rows).
  static int InsertPosition(const std::vector<CDeviceInfo_Search*>& rows, int nDeviceType, int nTargetId);
  static CString StateText(int nState, int nCount);
  static CString HostTypeText(int nDeviceType, const CString& strModel);
  static int TypeImage(int nDeviceType);

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;

  // The device-list window whose initialization finished last.
  static CDlgCamSearch* s_pActive;

  // Fields, in the order of the window's data.
  std::atomic<int> m_nCancelRequest{0};   // set by the loading window, read by the export
  strHostFileLogin m_Login{};                 // ID, password (plain text) and hint
  std::vector<BYTE> m_LoginHash;              // the stored password hash, when the file gave one
  int m_nHostMode = 0;
  strSearchSetting m_SearchSetting;
  CStringArray m_arrCameraModels;
  HANDLE m_hHostListMutex = nullptr;
  CDeviceList m_HostList{10};
  CDeviceList m_FoundDevices{10};
  int m_nSearchStart = -1;
  UINT_PTR m_nSearchTimer = 0;
  UINT_PTR m_nLoadingTimer = 0;
  CDeviceInfo_Search* m_pToolEntry = nullptr;
  CDialog* m_pToolWnd = nullptr;             // the batch import tool (a CDlgFaceIO)
  HANDLE m_hWorker = nullptr;
  HANDLE m_hWorkerEvents[4] = {};             // stop, export, import, group update
  HMODULE m_hIPCam = nullptr;
  PFN_IPCam5SetInfo m_pfnIPCam5SetInfo = nullptr;
  CDialog* m_pSearchProgress = nullptr;
  CDlgLoading* m_pLoading = nullptr;
  CString m_strImportError;
  HMODULE m_hAccessDb = nullptr;
  PFN_ZlAccessDBDll_Init m_pfnAccessDbInit = nullptr;
  PFN_ZlAccessDBDll_Uninit m_pfnAccessDbUninit = nullptr;
  PFN_ZlAccessDBDll_Execute m_pfnAccessDbExecute = nullptr;
  void* m_hAccessDbHandle = nullptr;
  int m_nColName = -1, m_nColAddress = -1, m_nColFaces = -1, m_nColNote = -1, m_nColHostType = -1;
  int m_nTransferResult = 0;
  CString m_strTransferPath;
  CDeviceInfo_Search* m_pTransferEntry = nullptr;
  int m_nExportOption = 0, m_bImportToAll = 0, m_nImportType = 0;
  HMODULE m_hVideoAnalytics = nullptr;
  PFN_ZLAVP_Init2 m_pfnAvpInit = nullptr;
  PFN_ZLAVP_Execute2 m_pfnAvpExecute = nullptr;
  PFN_ZLAVP_Uninit2 m_pfnAvpUninit = nullptr;
  void* m_hAvpHandle = nullptr;
  strHostFileConsent m_Consent{};
  CImageList* m_pImageList = nullptr;
  int m_nColumnCount = 0;
  int m_nMinWidth = 0, m_nMinHeight = 0;
  int m_nListLeft = 0, m_nListTop = 0, m_nListMarginX = 0, m_nListMarginY = 0;
  int m_bInitialized = 0;
  std::atomic<DWORD> m_dwPrepareTick{0};
  CString m_strOperation, m_strProgress;   // the progress text under m_ProgressLock
  std::mutex m_ProgressLock;
  CString m_strExportError;
  BOOL m_bUpdateServerGroups = FALSE, m_bUpdateCameraGroups = FALSE;
  int m_nScale = 1;
  CColorListCtrl m_List;
  CButtonST m_btnAdd, m_btnSearch, m_btnSync, m_btnSetup, m_btnRemove, m_btnEnroll, m_btnGroup;

  // Layout as placed by OnInitDialog (pixels): the button size, list width and height.
  int m_nButtonSize = 0, m_nListWidth = 0, m_nListMinHeight = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void PreSubclassWindow() override {}
  void LayoutControls();
  void PlaceNewEntries();
  // Shows the entries' states: every row, or only the rows whose entry changed since
  // it was last shown.
  void RefreshStates(bool bAllRows);
  // True when a placed entry's state or count differs from what its row shows.
  bool StatesChanged() const;
  std::vector<CDeviceInfo_Search*> RowEntries();
  void TakeOverFoundDevices();
  void StopLoading();

 public:
  // Database export and import (DlgCamSearchExport.cpp): the starting operations ask for
  // the file and hand the job to the worker; the worker's jobs post wParam 5, 6 or 7.
  BOOL BeginDatabaseExport(CDeviceInfo_Search* pEntry, int* pResult, int nOption);
  BOOL BeginDatabaseImport(BOOL bAllOfType, int nType, CDeviceInfo_Search* pEntry, int* pResult);
  void StartLoading(CString strOperation);
  BOOL ExportDatabase(CDeviceInfo_Search* pEntry, int* pResult, int nOption);
  BOOL ImportDatabase(BOOL bAllOfType, int nType, CDeviceInfo_Search* pEntry, int* pResult);
  // The proposed backup name: "%04d%02d%02dFaceBackup_%s" with the date and the type code.
  static CString ProposedBackupName(const CDeviceInfo_Search& entry, const SYSTEMTIME& now);

 protected:
  // Worker event 1 export, 2 import, 3 group update.
  void RunWorkerJob(int nEvent);
  void PrepareDatabaseJob(CDatabaseJob& job);
  void ShowResult(const CString& strText);

 public:
  // Network search (DlgCamSearchSearch.cpp).
  BOOL LoadNetworkAdapters();
  void ShowSearchProgress();
  void StartNetworkSearch();
  BOOL ShowSearchResult();
  // The adapter index from the stored adapter address (0 when it is not there).
  void SelectStoredAdapter();
  // The search settings window on the window's search settings; IDOK when they were
  // changed (they are saved with the host list file).
  INT_PTR OpenSearchSettings();

  // Opens the person editor on an entry (the Enroll button and the row menu).
  void OpenFaceEnrollment(CDeviceInfo_Search* pEntry);
  // Setup menu: its commands and the login they change (stored ID and password).
  BOOL LoginMatches(const CString& strID, const CString& strPassword) const;
  void StoreLogin(const CString& strID, const CString& strPassword, const CString& strHint);
  void ChangeLogin();
  // Row menu 14 (nCommand 14: face images) and 15 (images and user data): the batch tool.
  void StartBatchImport(CDeviceInfo_Search* pEntry, int nCommand);

  // Entries (DlgCamSearchEntries.cpp): adding, editing, reconnecting and removing hosts.
  // The server number of a new FR server in host mode 0 (-1 in other modes); the
  // caller holds the host-list mutex. Doubled numbers are given free ones first.
  int AllocateServerNumber();
  void EditEntry(CDeviceInfo_Search* pEntry);       // row menu 11
  void ReconnectEntry(CDeviceInfo_Search* pEntry);  // row menu 13
  // Remove and Sync follow the selected row.
  void UpdateEntryButtons();
  // The row of an entry, -1 when it has none.
  int FindEntryRow(const CDeviceInfo_Search* pEntry);
  // ZLAVP_Face_SettingInfo to the video-analytics library (operation 0 with the new
  // data, 1 without), when it is loaded.
  void ReportServerSetting(int nOperation, int nServerNo, const strDeviceConn& old, const strDeviceConn* pNew);

 protected:
  static DWORD WINAPI WorkerThread(LPVOID pParam);

  afx_msg void OnDestroy();
  afx_msg void OnBnClickedSetup();
  afx_msg void OnBnClickedAdd();
  afx_msg void OnBnClickedSearch();
  afx_msg void OnBnClickedSync();
  afx_msg void OnBnClickedRemove();
  afx_msg void OnBnClickedEnroll();
  afx_msg void OnBnClickedGroup();
  afx_msg LRESULT OnListUpdate(WPARAM wParam, LPARAM lParam);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListRClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnHeaderEndTrack(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  DECLARE_MESSAGE_MAP()
};

// The loading window's cancel callback: sets the cancel request of the device-list
// window whose initialization finished last.
void OnLoadingAbort();

// Holds the host-list mutex for a scope.
class CHostListLock {
 public:
  explicit CHostListLock(HANDLE hMutex);
  ~CHostListLock();
  CHostListLock(const CHostListLock&) = delete;
  CHostListLock& operator=(const CHostListLock&) = delete;

 private:
  HANDLE m_hMutex;
};

// Text helpers of the window: ANSI of the thread's code page to and from UTF-16,
// cut on a character boundary to fit a field of nBytes (with its NUL).
CString AnsiToWide(const char* psz);
void WideToAnsiField(const CString& str, char* pField, int nBytes);
void AnsiToField(const CStringA& str, char* pField, int nBytes);
// Twelve upper-case hexadecimal digits, no separators.
CString FormatMacAddress(const BYTE mac[6]);
