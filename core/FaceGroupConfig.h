#pragma once
// The machine-wide group list in ZLFaceGroup.ini of the configuration folder.
#include "FaceRecords.h"

// The maker's folder under the common application-data folder, created when
// missing; the Windows folder when that cannot be found. No trailing separator.
CString GetConfigDir();

// Rewrites an ANSI file as UTF-16LE with FF FE (through a temporary file and a
// rename). Returns 1 in every case.
int ConvertIniToUnicode(const CString& strPath);

// The named event "Global\<name>" (opened or created, auto-reset, reachable
// by this user only), or an unnamed one for an empty name; NULL on failure.
HANDLE SetNamedGlobalEvent(LPCWSTR pszName);

#define ZL_FACE_GROUP_UPDATED u"ZL_FACE_GROUP_UPDATED"
#define ZL_FACE_GROUP_UPDATED_NOTIFY u"ZL_FACE_GROUP_UPDATED_NOTIFY"

class CFaceGroupConfig {
 public:
  // Counts above this are taken as this.
  static const int kMaxGroupCount = 1000;

  CFaceGroupConfig();
  ~CFaceGroupConfig();

  void Load();
  void Save(int* pbChanged, int* pbNotify);
  void MergeDeviceGroups(int nCount, const strGroupMapping* pGroups);
  void MergeDeviceGroups(const strGroupMapping* pGroups, int nCount) { MergeDeviceGroups(nCount, pGroups); }

  CString m_strPath;
  CArray<strGroup, const strGroup&> m_groups;  // entry n is group n
  strGroup m_alert[2];                         // 0 schedule alert, 1 unknown alert
  int m_nGroupCount;

 private:
  void ReadGroup(strGroup& g, LPCWSTR pszSection, bool bReadEnable);
  void WriteGroup(const strGroup& g, LPCWSTR pszSection);
};
