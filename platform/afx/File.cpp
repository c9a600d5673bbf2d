// CFile on CreateFileW/ReadFile/WriteFile of the kernel layer.
#include "afx.h"

// Wraps a kernel file handle in an object that owns it from a successful Open until Close or
// destruction, and turns system error codes into CFileException causes. Open checks the name and
// flags, maps the flags to CreateFileW arguments and stores the handle only when that call
// succeeds. Read, Write, Seek, SetLength and Flush report failure through their result and, when
// the system call behind them fails, also set m_bFailed. That flag survives Close and is cleared
// by the next Open. Only Open, Remove and Rename fill a CFileException; the other calls leave the
// reason in the thread's last error.
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// Many system codes fold into one cause, so the mapping cannot be reversed; Report keeps the raw
// code beside it. Codes not listed become genericException.
int CauseOf(DWORD err) {
  switch (err) {
    case 0: return CFileException::none;
    case ERROR_FILE_NOT_FOUND: return CFileException::fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_FILENAME_EXCED_RANGE: return CFileException::badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return CFileException::tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return CFileException::accessDenied;
    case ERROR_INVALID_HANDLE: return CFileException::invalidFile;
    case ERROR_SHARING_VIOLATION: return CFileException::sharingViolation;
    case ERROR_LOCK_VIOLATION: return CFileException::lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return CFileException::diskFull;
    case ERROR_HANDLE_EOF: return CFileException::endOfFile;
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE: return CFileException::hardIO;
    default: return CFileException::genericException;
  }
}

// The error object is optional, so callers may pass their pError on unchecked.
void Report(CFileException* pError, DWORD err, LPCTSTR name) {
  if (!pError) return;
  pError->m_cause = CauseOf(err);
  pError->m_lOsError = static_cast<LONG>(err);
  pError->m_strFileName = name;
}

// Both separators count, and the later one wins. With neither present both searches give -1, and
// so does the result.
int LastSeparator(const CString& path) {
  const int a = path.ReverseFind(u'/');
  const int b = path.ReverseFind(u'\\');
  return a > b ? a : b;
}

}  // namespace

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (!lpszError || nMaxError == 0) return FALSE;
  // Indexed by m_cause, so the order must follow the enum values. A cause of 2 for a.txt gives
  // "a.txt: file not found."; a value outside the 15 entries falls back to genericException.
  static const char16_t* const kTexts[] = {
      u"%s: no error.",
      u"%s: file error.",
      u"%s: file not found.",
      u"%s: bad path.",
      u"%s: too many open files.",
      u"%s: access denied.",
      u"%s: invalid file.",
      u"%s: cannot remove the current folder.",
      u"%s: folder full.",
      u"%s: seek failed.",
      u"%s: input/output error.",
      u"%s: in use by another program.",
      u"%s: locked.",
      u"%s: disk full.",
      u"%s: read past the end.",
  };
  const int n = static_cast<int>(sizeof kTexts / sizeof kTexts[0]);
  const int cause = (m_cause >= 0 && m_cause < n) ? m_cause : genericException;
  CString text;
  text.Format(kTexts[cause], m_strFileName.IsEmpty() ? CString(u"(no name)") : m_strFileName);
  // _TRUNCATE cuts a long message to nMaxError - 1 characters plus the terminator instead of
  // failing.
  _snwprintf_s(lpszError, nMaxError, _TRUNCATE, u"%s", text);
  return TRUE;
}

CFile::CFile() : m_hFile(hFileNull), m_bFailed(FALSE) {}

// Delegates to the default constructor first, so Open's call to Close finds hFileNull and not an
// unset handle. A failed Open is not reported here; the object is simply left closed.
CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CFile() { Open(lpszFileName, nOpenFlags); }

CFile::~CFile() { Close(); }

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  Close();
  m_bFailed = FALSE;
  // Resets the caller's object to cause none, so a reused one holds no stale error after a
  // successful open.
  if (pError) Report(pError, 0, lpszFileName);
  if (lpszFileName == nullptr || *lpszFileName == 0) {
    SetLastError(ERROR_INVALID_NAME);
    Report(pError, ERROR_INVALID_NAME, lpszFileName);
    return FALSE;
  }
  DWORD access = 0;
  // The access mode is a two-bit field, not separate flags; the one combination that matches no
  // mode is refused before the disk is touched.
  switch (nOpenFlags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    case modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      Report(pError, ERROR_INVALID_PARAMETER, lpszFileName);
      return FALSE;
  }
  DWORD share = 0;
  switch (nOpenFlags & 0x70) {
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: share = 0; break;  // compatibility mode counts as exclusive
  }
  DWORD disposition = OPEN_EXISTING;
  // modeNoTruncate matters only together with modeCreate: both open an existing file with its
  // content kept, modeCreate alone empties it, and neither flag requires the file to exist.
  if (nOpenFlags & modeCreate) disposition = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

  // A folder is not a file: Windows refuses to open it this way.
  const DWORD attrs = GetFileAttributesW(lpszFileName);
  if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    Report(pError, ERROR_ACCESS_DENIED, lpszFileName);
    return FALSE;
  }
  HANDLE h = CreateFileW(lpszFileName, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) {
    const DWORD err = GetLastError();
    // A zero code would be mapped to cause none and make the failure look like success, so
    // ERROR_OPEN_FAILED stands in for it.
    Report(pError, err ? err : static_cast<DWORD>(ERROR_OPEN_FAILED), lpszFileName);
    return FALSE;
  }
  m_hFile = h;
  m_strFileName = lpszFileName;
  return TRUE;
}

// May be called repeatedly: resetting the handle to hFileNull keeps the second call from closing
// it again.
void CFile::Close() {
  if (m_hFile != hFileNull) {
    CloseHandle(m_hFile);
    m_hFile = hFileNull;
  }
  m_strFileName.Empty();
}

void CFile::Fail() { m_bFailed = TRUE; }

// Fewer bytes than asked for is no failure, and at the end of the file the result is 0 with
// m_bFailed untouched. That flag is what tells an error from the end.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (!IsOpen() || lpBuf == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    Fail();
    return 0;
  }
  DWORD got = 0;
  if (!ReadFile(m_hFile, lpBuf, nCount, &got, nullptr)) {
    Fail();
    return 0;
  }
  return got;
}

BOOL CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return TRUE;
  if (!IsOpen() || lpBuf == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    Fail();
    return FALSE;
  }
  DWORD written = 0;
  if (!WriteFile(m_hFile, lpBuf, nCount, &written, nullptr)) {
    Fail();
    return FALSE;
  }
  // WriteFile may succeed with a short count. That is treated as a full disk, though the bytes
  // already written stay in the file and the position has moved past them.
  if (written != nCount) {
    SetLastError(ERROR_DISK_FULL);
    Fail();
    return FALSE;
  }
  return TRUE;
}

// Returns the new absolute position, or all bits set on failure. A plain 0 is a valid result, the
// start of the file.
ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  const ULONGLONG kFailed = static_cast<ULONGLONG>(-1);
  if (!IsOpen()) {
    SetLastError(ERROR_INVALID_HANDLE);
    Fail();
    return kFailed;
  }
  DWORD method;
  switch (nFrom) {
    case begin: method = FILE_BEGIN; break;
    case current: method = FILE_CURRENT; break;
    case end: method = FILE_END; break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      Fail();
      return kFailed;
  }
  LARGE_INTEGER dist;
  dist.QuadPart = lOff;
  LARGE_INTEGER pos;
  pos.QuadPart = 0;
  if (!SetFilePointerEx(m_hFile, dist, &pos, method)) {
    Fail();
    return kFailed;
  }
  return static_cast<ULONGLONG>(pos.QuadPart);
}

// Moves by zero from the current place to read the position. Returns 0 on failure too, without
// setting m_bFailed.
ULONGLONG CFile::GetPosition() const {
  if (!IsOpen()) return 0;
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  LARGE_INTEGER pos;
  pos.QuadPart = 0;
  if (!SetFilePointerEx(m_hFile, zero, &pos, FILE_CURRENT)) return 0;
  return static_cast<ULONGLONG>(pos.QuadPart);
}

ULONGLONG CFile::GetLength() const {
  if (!IsOpen()) return 0;
  LARGE_INTEGER size;
  size.QuadPart = 0;
  if (!GetFileSizeEx(m_hFile, &size)) return 0;
  return static_cast<ULONGLONG>(size.QuadPart);
}

// Sets the end of file at the current position, so the seek must come first. Afterwards the
// position is at the new end, not where it was before.
BOOL CFile::SetLength(ULONGLONG dwNewLen) {
  if (Seek(static_cast<LONGLONG>(dwNewLen), begin) == static_cast<ULONGLONG>(-1)) return FALSE;
  if (!SetEndOfFile(m_hFile)) {
    Fail();
    return FALSE;
  }
  return TRUE;
}

BOOL CFile::Flush() {
  if (!IsOpen()) return FALSE;
  if (!FlushFileBuffers(m_hFile)) {
    Fail();
    return FALSE;
  }
  return TRUE;
}

// For "C:\dir\a.txt" the last separator is at 6, so the name starts at 7. Without a separator -1 +
// 1 gives 0 and the whole path is the name.
CString CFile::GetFileName() const { return m_strFileName.Mid(LastSeparator(m_strFileName) + 1); }

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  const int dot = name.ReverseFind(u'.');
  // Only the last extension goes: "a.tar.gz" gives "a.tar". The test is > 0, not >= 0, so a name
  // like ".profile" stays whole.
  return dot > 0 ? name.Left(dot) : name;
}

BOOL CFile::Remove(LPCTSTR lpszFileName, CFileException* pError) {
  if (DeleteFileW(lpszFileName)) return TRUE;
  Report(pError, GetLastError(), lpszFileName);
  return FALSE;
}

BOOL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName, CFileException* pError) {
  if (MoveFileW(lpszOldName, lpszNewName)) return TRUE;
  // The error names the old path, even when the new one caused the failure.
  Report(pError, GetLastError(), lpszOldName);
  return FALSE;
}
