#include "DeviceInfo.h"

#include "FaceCmdParser.h"
#include "winuser.h"

CDeviceInfo::CDeviceInfo() {
  m_hEvent1 = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  m_hEvent2 = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

CDeviceInfo::~CDeviceInfo() {
  if (m_hEvent1) CloseHandle(m_hEvent1);
  if (m_hEvent2) CloseHandle(m_hEvent2);
}

void CDeviceInfo::CopyDevice(const CDeviceInfo& other) {
  if (&other == this) return;
  static_cast<strDeviceConn&>(*this) = static_cast<const strDeviceConn&>(other);
  m_strName = other.m_strName;
  m_strModel = other.m_strModel;
}

CDeviceInfo_Search::CDeviceInfo_Search() = default;

CDeviceInfo_Search::~CDeviceInfo_Search() {
  WaitForQueries();
  FreeConnection();
  m_nState = DEVICE_STATE_IDLE;
}

void CDeviceInfo_Search::WaitForQueries() {
  std::unique_lock<std::mutex> lock(m_QueryLock);
  m_QueryDone.wait(lock, [this] { return m_nPending == 0 && !m_bRunning; });
}

BOOL CDeviceInfo_Search::IsQueryPending() {
  std::lock_guard<std::mutex> lock(m_QueryLock);
  return m_nPending > 0 || m_bRunning;
}

void CDeviceInfo_Search::FreeConnection() {
  delete m_pConnection;
  m_pConnection = nullptr;
}

void CDeviceInfo_Search::PostState() {
  if (m_hOwner) PostMessageW(m_hOwner, WM_DEVICE_LIST_UPDATE, DEVICE_LIST_UPDATE_STATE, 0);
}

static bool SameConnection(const strDeviceConn& a, const strDeviceConn& b) {
  return a.nCamera == b.nCamera && a.nDeviceType == b.nDeviceType && a.strAddress == b.strAddress &&
         a.strUser == b.strUser && a.strPassword == b.strPassword && a.nPort == b.nPort;
}

BOOL CDeviceInfo_Search::EnsureConnection() {
  if (nDeviceType != 9 && (strAddress.IsEmpty() || strUser.IsEmpty())) {
    // State 1 stays so that the row says what is missing.
    m_nState = DEVICE_STATE_NO_LOGIN;
    if (m_pConnection) {
      WaitForQueries();
      FreeConnection();
    }
    return FALSE;
  }
  if (m_pConnection && SameConnection(m_pConnection->m_Conn, *this)) return TRUE;
  if (m_pConnection) {
    WaitForQueries();
    FreeConnection();
  }
  const strDeviceConn& conn = *this;
  m_pConnection = new CFaceCmdParser(&conn, &m_HostLink);
  m_nState = DEVICE_STATE_IDLE;
  return TRUE;
}

BOOL CDeviceInfo_Search::QueueQuery(HWND hOwner) {
  m_hOwner = hOwner;
  if (!EnsureConnection()) return FALSE;
  {
    std::lock_guard<std::mutex> lock(m_QueryLock);
    ++m_nPending;
  }
  if (QueueUserWorkItem(DeviceQueryWorkItem, this, WT_EXECUTEDEFAULT)) return TRUE;
  {
    std::lock_guard<std::mutex> lock(m_QueryLock);
    --m_nPending;
    m_QueryDone.notify_all();
  }
  m_nState = DEVICE_STATE_NOT_QUEUED;
  PostState();
  return FALSE;
}

BOOL CDeviceInfo_Search::QueryDevice() {
  if (!m_pConnection) {
    m_nState = DEVICE_STATE_NOT_QUEUED;
    PostState();
    return FALSE;
  }
  m_nState = DEVICE_STATE_QUERY;
  m_nCount = -1;
  PostState();
  {
    // A second query of the entry waits for the first one's device requests.
    std::unique_lock<std::mutex> lock(m_QueryLock);
    m_QueryDone.wait(lock, [this] { return !m_bRunning; });
    m_bRunning = true;
  }
  const int type = nDeviceType;
  if (type == 7) m_pConnection->DB_GetDeviceInfo(&m_VersionInfo);
  int count = -1;
  const BOOL ok = m_pConnection->DB_GetUserList(0, &count, nullptr,
                                                (type == 3 || type == 8) ? &m_VersionInfo : nullptr) != 0;
  if (ok) {
    if (type == 7) m_nPortCount = 1;
    m_nCount = count;
    m_nState = count == -1 ? DEVICE_STATE_FAILED : DEVICE_STATE_READY;
  } else {
    m_nState = DEVICE_STATE_FAILED;
  }
  PostState();
  {
    std::lock_guard<std::mutex> lock(m_QueryLock);
    m_bRunning = false;
    m_QueryDone.notify_all();
  }
  return ok;
}

DWORD WINAPI DeviceQueryWorkItem(LPVOID pEntry) {
  if (!pEntry) return 0;
  auto* entry = static_cast<CDeviceInfo_Search*>(pEntry);
  const DWORD result = entry->QueryDevice();
  // The last touch of the entry: its destructor may run as soon as this is released.
  std::lock_guard<std::mutex> lock(entry->m_QueryLock);
  --entry->m_nPending;
  entry->m_QueryDone.notify_all();
  return result;
}
