#pragma once
// One libcurl transfer of a connection object. Every handle is made here and gets the
// same bounds: the connect time-out, a stall limit (no byte moved), an overall deadline,
// a stop event and deadline from the caller, http only, and redirects followed only
// within the same scheme, host and port when asked.
#include "DeviceRecords.h"

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

// The bounds of one connection object's transfers, read from the environment when
// the object is made:
//   ZLFACE_STALL_SECONDS      no byte moved for this long fails a transfer (30)
//   ZLFACE_TRANSFER_DEADLINE  overall limit of an archive transfer (1800)
//   ZLFACE_MAX_REPLY_MB       ceiling of a reply held in memory (1024)
// Seconds may carry a fraction ("0.25").
struct strTransferLimits {
  int64_t nStallMs = 30000;
  int64_t nArchiveDeadlineMs = 1800000;
  size_t nMaxReplyBytes = size_t{1024} << 20;
  static strTransferLimits FromEnvironment();
};

// What ends a transfer early from outside: a stop event (may be NULL) and an
// absolute deadline (none: only the transfer's own).
struct strTransferAbort {
  HANDLE hStop = nullptr;
  std::optional<std::chrono::steady_clock::time_point> deadline;
};

enum class TransferKind {
  Command,  // the caller's time-out in seconds, -1 for the default (60)
  Archive,  // the archive deadline of the limits
};

// The connections of one connection object, kept open from one of its transfers to
// the next (a libcurl share of connections and name lookups), and the handle its
// commands run on.
class CConnectionCache {
 public:
  CConnectionCache();
  ~CConnectionCache();
  CConnectionCache(const CConnectionCache&) = delete;
  CConnectionCache& operator=(const CConnectionCache&) = delete;
  CURLSH* Handle() const { return m_share; }
  // The multi handle that runs this object's transfers, when no other transfer of
  // it runs at the moment (NULL then: the caller makes its own). Given back with
  // ReleaseMulti.
  CURLM* TakeMulti();
  void ReleaseMulti();
  // The object's command handle, when no other command of it runs at the moment
  // (NULL then). bNew tells whether it was just made (no options set yet). Given
  // back with ReleaseHandle.
  CURL* TakeHandle(bool& bNew);
  void ReleaseHandle();

 private:
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* pUser);
  static void Unlock(CURL*, curl_lock_data data, void* pUser);
  CURLSH* m_share = nullptr;
  std::mutex m_locks[CURL_LOCK_DATA_LAST];
  CURLM* m_multi = nullptr;
  std::mutex m_multiInUse;
  CURL* m_easy = nullptr;
  std::mutex m_easyInUse;
};

// A command transfer runs on its connection object's command handle when that is
// free: the handle keeps the options of the command before, so every command sets
// each option it uses (CJsonParser::PerformPost does). Other transfers get a handle
// of their own.
class CTransfer {
 public:
  // pConnections: where the handle finds and leaves its open connections (may be NULL).
  CTransfer(const strTransferLimits& limits, const strTransferAbort& abort, TransferKind kind, int nTimeout = -1,
            CConnectionCache* pConnections = nullptr);
  ~CTransfer();
  CTransfer(const CTransfer&) = delete;
  CTransfer& operator=(const CTransfer&) = delete;

  bool Ok() const { return m_curl != nullptr; }
  CURL* Handle() const { return m_curl; }
  // Appends a request header line (kept until the transfer is destroyed).
  void AddHeader(const char* pszLine);
  // Sends a header list the caller keeps for as long as the transfer lives.
  void UseHeaders(const curl_slist* pHeaders);
  // Follows 301/302/303/307/308 answers whose target has the same scheme, host and
  // port, at most five times; onRedirect runs before each new request (to empty what
  // the last answer left). Any other redirection ends the transfer with its answer.
  void FollowSameOrigin(std::function<void()> onRedirect);
  // A write callback that refuses data sets the reason here (CURLE_FILESIZE_EXCEEDED
  // for the reply ceiling); Perform then returns it instead of the write error.
  void SetSinkError(CURLcode rc) { m_sinkError = rc; }

  // Runs the transfer to its end or its first bound; returns libcurl's code (the
  // stall and deadline give CURLE_OPERATION_TIMEDOUT, the stop event
  // CURLE_ABORTED_BY_CALLBACK).
  CURLcode Perform();
  long ResponseCode() const;

 private:
  CURLcode PerformOnce();
  CURLcode Check();
  static int OnProgress(void* pUser, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);

  CURL* m_curl = nullptr;
  bool m_bKept = false;  // m_curl is the connection object's command handle
  CConnectionCache* m_pConnections = nullptr;
  curl_slist* m_headers = nullptr;
  int64_t m_nStallMs;
  HANDLE m_hStop;
  std::chrono::steady_clock::time_point m_deadline;
  std::chrono::steady_clock::time_point m_lastMove;
  curl_off_t m_moved = 0;
  CURLcode m_reason = CURLE_OK;
  CURLcode m_sinkError = CURLE_OK;
  bool m_follow = false;
  std::function<void()> m_onRedirect;
};

// True when both URLs have the same scheme, host and port.
bool SameOrigin(const char* pszA, const char* pszB);
