#pragma once
// Writes a backup file: the head's placeholder and part 0 first, then the head, the
// group configuration and the version block. Everything goes to a temporary file
// beside the chosen path, which replaces that path only when the whole file is
// written; an unfinished file is deleted, so an older backup is never lost.
#include <vector>

#include "BackupFile.h"
#include "DeviceRecords.h"  // strDeviceVersionInfo
#include "afx.h"

class CBackupFileWriter {
 public:
  CBackupFileWriter();
  ~CBackupFileWriter();  // discards an unfinished file
  CBackupFileWriter(const CBackupFileWriter&) = delete;
  CBackupFileWriter& operator=(const CBackupFileWriter&) = delete;

  // Starts the file for strPath with 244 zero bytes. FALSE when it cannot be made.
  BOOL Create(const CString& strPath);
  // The open file, positioned after the bytes written so far (an archive download
  // appends here). NULL before Create.
  CFile* GetFile() { return m_file.IsOpen() ? &m_file : nullptr; }
  // Appends archive bytes to part 0.
  BOOL WriteArchive(const void* pData, size_t nBytes);
  // The host application's package with its 16-byte lead, written after the head
  // instead of part 0 (no part when its record count is not above 0). The bytes
  // must stay valid until Finish.
  void SetHostPackage(const BYTE* pPackage, size_t nBytes);

  // Completes the file and puts it in place: 0, 6 when the package could not be
  // appended, 9 when the head, the group configuration or the version block could not
  // be written. Any failure deletes the file.
  int Finish(int nSourceType, const strDeviceVersionInfo& version);
  // Deletes the unfinished file.
  void Discard();

  const CString& GetPath() const { return m_strPath; }

 private:
  CString m_strPath;      // the chosen path
  CString m_strTempPath;  // the file being written
  CFile m_file;
  const BYTE* m_pPackage = nullptr;
  size_t m_nPackageBytes = 0;
};

// The group configuration file's path (configuration folder, ZLFaceGroup.ini).
CString GetGroupConfigPath();
// The whole content of a file; FALSE when it cannot be opened or read.
BOOL ReadFileBytes(const CString& strPath, std::vector<BYTE>& out);
