#pragma once
// Common dialogs: CFileDialog (open/save) on the window layer.
#include "afxwin.h"
#include <vector>

class CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  // filter: "Name|*.ext;*.ext2|Name2|*.x||" as MFC takes it.
  explicit CFileDialog(BOOL openFileDialog, LPCTSTR defExt = nullptr, LPCTSTR fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                       CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);
  INT_PTR DoModal() override;
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;

  // The dialog's settings as callers set them before DoModal. lpstrFile starts as the
  // dialog's own MAX_PATH buffer holding the proposed name; a caller may give a larger
  // one. After IDOK it holds the path, or for a multiple selection the folder and the
  // names, each ended by a zero, with one more zero at the end. A choice that does not
  // fit in nMaxFile characters ends the dialog with IDCANCEL, as on Windows.
  struct OFN {
    DWORD lStructSize = 0;
    HWND hwndOwner = nullptr;
    LPCTSTR lpstrFilter = nullptr;
    DWORD nFilterIndex = 1;
    LPTSTR lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    LPTSTR lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    LPCTSTR lpstrInitialDir = nullptr;
    LPCTSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    LPCTSTR lpstrDefExt = nullptr;
  } m_ofn;
  BOOL m_bOpenFileDialog;

 private:
  CString m_defExt, m_fileName, m_filter;
  std::vector<CString> m_results;
  TCHAR m_szFileName[MAX_PATH] = {};
  TCHAR m_szFileTitle[64] = {};
};
