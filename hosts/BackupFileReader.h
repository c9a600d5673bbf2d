#pragma once
// Reads a backup file. The whole file is checked before anything on this PC changes:
// the archive goes into a job folder and the group configuration is staged there;
// RestorePcFiles puts the group configuration in place once the import goes ahead.
#include <vector>

#include "BackupFile.h"
#include "DeviceRecords.h"  // strDeviceVersionInfo
#include "afx.h"

class CBackupFileReader {
 public:
  CBackupFileReader();

  // Reads strPath for an import into devices of nTargetType, staging into strWorkFolder
  // (DBT.zip, ZLFaceGroup.ini). 0, 10 (cannot be opened), 11 (corrupt) or 15 (a host
  // part for another device type).
  int Read(const CString& strPath, int nTargetType, const CString& strWorkFolder);

  // Replaces ZLFaceGroup.ini of the configuration folder with the backup's, through a
  // temporary file and a rename, keeping the old one as ZLFaceGroup.ini.bak. TRUE when
  // the backup has none or it was put in place.
  BOOL RestorePcFiles();

  int m_nSourceType;                // 0 when the file holds no database part
  strDeviceVersionInfo m_Version;   // all zero when the file holds none
  BOOL m_bHasArchive;               // kind 0 was staged at m_strArchivePath
  CString m_strArchivePath;
  BOOL m_bHasGroups;                // kind 1 was staged at m_strGroupsPath
  CString m_strGroupsPath;
  std::vector<BYTE> m_Package;      // kind 5 rebuilt with its 8-byte lead; empty when none
};

// Replaces strTarget with a copy of strSource (temporary file beside it, renamed).
// With strKeep given, the old target is first copied there the same way.
BOOL ReplaceFileFrom(const CString& strTarget, const CString& strSource, const CString& strKeep);
