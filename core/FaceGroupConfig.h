#pragma once
// The machine-wide group list in ZLFaceGroup.ini of the configuration folder.
#include "FaceRecords.h"

#include <string_view>

class CIniText;

// The maker's folder under the common application-data folder, created when
// missing; the Windows folder when that cannot be found. No trailing separator.
CString GetConfigDir();

// Rewrites an ANSI file (or a UTF-8 one with EF BB BF) as UTF-16LE with FF FE,
// through a temporary file and a rename. 1 when the file is UTF-16 now or is
// missing; 0 when it could not be converted, and then it stays as it was.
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
  // Load reads the file once and Save replaces it once, whatever the number of groups.
  struct GroupKeys;
  void ReadGroup(strGroup& g, const GroupKeys& keys, bool bReadEnable);
  void WriteGroup(CIniText& ini, const strGroup& g, std::u16string_view section);
};
