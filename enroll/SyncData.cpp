#include "SyncData.h"

#include <new>

#include "FaceCmdParser.h"

strSyncData::strSyncData() = default;

strSyncData::~strSyncData() { CloseConnection(); }

void strSyncData::OpenConnection() {
  CloseConnection();
  const strDeviceConn& conn = m_Device;
  m_pConnection = new (std::nothrow) CFaceCmdParser(&conn, &m_HostLink);
  m_pUserList = new UserFacesList;
}

void strSyncData::CloseConnection() {
  if (m_pUserList) {
    FreeUserList(m_pUserList);
    m_pUserList = nullptr;
  }
  delete m_pConnection;
  m_pConnection = nullptr;
}

strSyncUser::strSyncUser() = default;

strSyncUser::~strSyncUser() {
  POSITION pos = m_Rows.GetHeadPosition();
  while (pos) delete m_Rows.GetNext(pos);
  m_Rows.RemoveAll();
}
