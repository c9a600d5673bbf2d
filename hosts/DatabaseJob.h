#pragma once
// The device list's face-database export into a backup file and import of one into
// a device or every ready device of a type. Runs on the window's worker thread; what
// it needs of the window (host list and its mutex, cancel request, progress report,
// re-query) comes in through the object, so two windows never share a job.
#include <functional>

#include "BackupFile.h"
#include "afx.h"
#include "afxtempl.h"
#include "windows.h"

class CDeviceInfo_Search;
struct strImportWork;

class CDatabaseJob {
 public:
  CDatabaseJob();

  // Export of the entry's database into m_strFilePath; option 0, 10000 or 10001.
  // TRUE on success; *pResult gets the code (BackupFile.h).
  BOOL ExportDatabase(CDeviceInfo_Search* pEntry, int* pResult, int nOption);
  // Import of m_strFilePath into the entry, or (bAllOfType) into every ready entry of
  // the type. TRUE on success; *pResult gets the code, m_strImportError the failures.
  BOOL ImportDatabase(BOOL bAllOfType, int nType, CDeviceInfo_Search* pEntry, int* pResult);

  // Set by the window before a job.
  CList<CDeviceInfo_Search*, CDeviceInfo_Search*>* m_pHostList = nullptr;
  HANDLE m_hHostListMutex = nullptr;
  HWND m_hWnd = nullptr;                  // owner of re-queried entries
  HANDLE m_hStop = nullptr;               // the worker's stop event: ends a panel's preparation
  CString m_strFilePath;
  CString m_strOperation;                 // the job's caption text
  std::function<bool()> m_fnCancelled;    // the user asked to cancel
  // A panel still preparing its export: the tick and the text to show (worker thread).
  std::function<void(DWORD dwTick, const CString& strText)> m_fnProgress;
  // The entries of a type are queried again after an import into all of them.
  std::function<void(int nType)> m_fnRequeryType;

  // Results of the last job.
  CString m_strExportError;   // error text of a failed panel export
  CString m_strImportError;   // the failure list of the last import

  // The pause between two polls of a panel preparing its export, in ms (3000).
  static void SetPanelPollInterval(int nMilliseconds);

 private:
  bool Cancelled() const { return m_fnCancelled && m_fnCancelled(); }
  // Waits up to nMilliseconds; false when cancelled or stopped meanwhile.
  bool Pause(int nMilliseconds) const;
};

// Thread-pool callback: nothing for an item without owner, else ImportToDevice.
DWORD WINAPI ImportWorkItem(LPVOID pItem);
// Writes the archive (or the host package) into the item's entry, sets the entry's
// import result (0 done, 1 failed) and reply, and then its import-done event.
DWORD ImportToDevice(strImportWork* pItem);

// Walks a folder: lists each file (path without the root and a leading separator)
// when pList is given, deletes files and then subfolders when bRemove is TRUE. The
// folder itself stays. Symbolic links are deleted as files, never followed.
// Returns 1.
int DeleteDirectoryTree(const WCHAR* pszFolder, BOOL bRemove, CStringArray* pList, const WCHAR* pszRoot);
