#pragma once
// Records of work spread over several devices: one strSyncData per device taking
// part (its entry, host link, connection object, people and versions), one
// strSyncUser per person with that person's result rows.
#include "afx.h"
#include "afxtempl.h"

#include "DeviceInfo.h"
#include "FaceRecords.h"  // strLog
#include "UserList.h"     // UserFacesList

class CFaceCmdParser;

struct strSyncData {
  strSyncData();
  ~strSyncData();  // closes the connection
  strSyncData(const strSyncData&) = delete;
  strSyncData& operator=(const strSyncData&) = delete;

  // Closes an earlier connection, then makes a new connection object from the
  // device entry and the host link, and a new, empty user list.
  void OpenConnection();
  // Frees the user list (with its people) and the connection object.
  void CloseConnection();

  CDeviceInfo m_Device;                    // events: 1 query, 2 copy
  strHostLink m_HostLink;
  CFaceCmdParser* m_pConnection = nullptr;
  UserFacesList* m_pUserList = nullptr;
  strDeviceVersionInfo m_VersionInfo{};
};

struct strSyncUser {
  strSyncUser();
  ~strSyncUser();  // deletes the rows
  strSyncUser(const strSyncUser&) = delete;
  strSyncUser& operator=(const strSyncUser&) = delete;

  CString m_strName;
  CList<strLog*, strLog*> m_Rows{10};  // one per target device
  int m_nOrdinal = 0;                  // 1-based position in the copy
};
