#pragma once
// CDlgFaceIO: the batch face import of one device-list entry. The window itself stays
// hidden; its worker reads the person list (a folder of tagged photos or a text list),
// registers each person with the photos on the device, shows progress in the loading
// window and the outcome per person in the event log, then tells the device list.
#include <atomic>
#include <memory>
#include <mutex>

#include "DeviceRecords.h"
#include "FaceRecords.h"
#include "afxtempl.h"
#include "afxwin.h"

class CDlgCamSearch;
class CDlgLoading;
class CFaceCmdParser;
class CUserTableList;

#define IDD_DLG_FACEIO 4038
#define IDD_DLG_FACEIO_RTL 4101
#define IDC_FACEIO_EXECUTE 3
#define IDC_FACEIO_CANCEL 4
#define IDC_FACEIO_IP 1000
#define IDC_FACEIO_PORT 1001
#define IDC_FACEIO_ID 1002
#define IDC_FACEIO_PASSWORD 1003
#define IDC_FACEIO_IMPORT_NAMES 1004
#define IDC_FACEIO_EXPORT_NAMES 1005
#define IDC_FACEIO_IMPORT_CARDS 4059
#define IDC_FACEIO_CAMERA_LABEL 4042
#define IDC_FACEIO_CAMERA 4041

// Progress and end of a run (lParam 3: wParam is the 1-based person number; lParam 0:
// wParam is the final code).
#define WM_FACEIO_RESULT (WM_USER + 102)
// The worker asks the window's thread to read the person list (its prompts run there).
#define WM_FACEIO_LOAD (WM_USER + 103)

enum : int {
  FACEIO_MODE_IMAGES = 4,      // an image folder with tagged file names
  FACEIO_MODE_TEXT_LIST = 5,   // a text list
};

// Final codes of a run.
enum : int {
  FACEIO_DONE = 0,             // gone through, or stopped by the abort
  FACEIO_CONNECT_FAILED = 1,   // the device's person list could not be read
  FACEIO_OPEN_FAILED = 2,      // the image folder could not be listed
  FACEIO_NO_USER = 3,          // the source held no person
  FACEIO_CANCELLED = 4,        // dialog cancelled, or No to the confirmation
  FACEIO_DB_FULL = 5,          // the device reported its storage full
  FACEIO_UNREACHABLE = 6,      // three sends in a row did not reach the device
};

class CDlgFaceIO : public CDialog {
  DECLARE_DYNAMIC(CDlgFaceIO)
 public:
  explicit CDlgFaceIO(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CDlgFaceIO() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Builds the run's connection object and starts the run.
  void Run();
  // Shows the loading window over the owner and wakes the worker.
  BOOL StartImport();
  static DWORD WINAPI ThreadProc(LPVOID pParam);
  void ImportWorker();
  // The loading window's abort callback: the current tool stops before the next person.
  static void AbortImport();
  void ClearLog();

  // The tool whose initialization ran last; cleared when its window is destroyed.
  static std::atomic<CDlgFaceIO*> s_pCurrent;
  // The template of the reading direction (tests: s_nTestTemplate when set).
  static UINT TemplateId();
  static UINT s_nTestTemplate;

  // Fields, in the order of the window's data.
  CList<strLog*, strLog*> m_Logs{10};    // one row per person of the run; owned
  std::atomic<int> m_bRunning{0};        // the loop may take the next person
  int m_bCompleted = 0;                  // a run ended with 0, 5 or 6 and was shown
  HANDLE m_hThread = nullptr;
  HANDLE m_hQuitEvent = nullptr, m_hWorkEvent = nullptr;
  CDlgLoading* m_pLoading = nullptr;
  CFaceCmdParser* m_pParser = nullptr;
  int m_nTotal = 0;
  int m_nMode = 0;
  strDeviceConn m_Conn;
  strHostLink m_HostLink;
  CDlgCamSearch* m_pOwner = nullptr;
  int m_nDeviceType = 0;
  ULONG_PTR m_gdiplusToken = 0;
  CString m_strAddress, m_strPort{u"80"}, m_strUser, m_strPassword;
  CComboBox m_cbCamera;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Sends one person; the send's code (0 registered; 3 storage full; 6 person limit;
  // 7 not reached; other codes failed).
  int SendPerson(strUserFaces* pPerson, bool bOnDevice, strLog* pLog);
  // Reads the person list on the window's thread while the worker waits; the load's
  // status, or -1 when the window went away first.
  struct LoadRequest;
  int LoadSourceOnUiThread(const std::shared_ptr<LoadRequest>& req);
  void PostResult(int nCode, int nKind);

  afx_msg void OnImportFaceNameList();
  afx_msg void OnExportFaceNameList();
  afx_msg void OnImportCardList();
  afx_msg LRESULT OnBatchResult(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLoadSource(WPARAM wParam, LPARAM lParam);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  afx_msg void CDialogCancelHandler() { CDialog::OnCancel(); }
  DECLARE_MESSAGE_MAP()

 private:
  void EnableForm(BOOL bEnable);
  std::atomic<int> m_bQuit{0};           // set when the window goes away
  std::mutex m_LoadLock;
  std::shared_ptr<LoadRequest> m_pLoadRequest;  // waiting for the window's thread
};
