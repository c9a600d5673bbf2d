#pragma once
// CFile on the kernel layer's file handles. Errors never throw: Open returns FALSE
// and fills the optional CFileException; Read returns 0, Write/SetLength/Flush
// return FALSE and Seek returns (ULONGLONG)-1 on failure; Failed() tells whether
// any operation on the open file failed, and GetLastError() holds the code.
#include "afxbase.h"
#include "afxstr.h"

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none, genericException, fileNotFound, badPath, tooManyOpenFiles, accessDenied,
    invalidFile, removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation,
    lockViolation, diskFull, endOfFile
  };
  explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr)
      : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

  int m_cause;
  LONG m_lOsError;  // Windows error code (ERROR_FILE_NOT_FOUND, ...)
  CString m_strFileName;
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
    osNoBuffer = 0x10000,
    osWriteThrough = 0x20000,
    osRandomAccess = 0x40000,
    osSequentialScan = 0x80000,
  };
  enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };
  static const HANDLE hFileNull;

  CFile();
  // Opens the file; when that fails the object stays closed (see m_hFile).
  CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  virtual void Close();
  virtual void Abort() { Close(); }
  BOOL IsOpen() const { return m_hFile != hFileNull; }
  // TRUE when an operation since the file was opened failed.
  BOOL Failed() const { return m_bFailed; }

  // Bytes read; 0 at the end of the file or on failure.
  virtual UINT Read(void* lpBuf, UINT nCount);
  // TRUE when all bytes were written.
  virtual BOOL Write(const void* lpBuf, UINT nCount);
  // The new position, or (ULONGLONG)-1 on failure (e.g. before the start).
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual BOOL SetLength(ULONGLONG dwNewLen);
  virtual BOOL Flush();

  CString GetFilePath() const { return m_strFileName; }
  CString GetFileName() const;
  CString GetFileTitle() const;

  static BOOL Remove(LPCTSTR lpszFileName, CFileException* pError = nullptr);
  static BOOL Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName, CFileException* pError = nullptr);

  // The kernel file handle while open, hFileNull when closed.
  HANDLE m_hFile;

 protected:
  void Fail();
  BOOL m_bFailed;
  CString m_strFileName;
};
