// CTransfer: the set-up and the bounded run of every libcurl transfer.
#include "Transfer.h"

#include "JsonParser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

using Clock = std::chrono::steady_clock;

// A positive number from the environment, or the default.
double EnvNumber(const char* pszName, double dDefault, double dMax) {
  const char* env = std::getenv(pszName);
  if (!env || !*env) return dDefault;
  char* end = nullptr;
  double v = std::strtod(env, &end);
  if (end == env || !std::isfinite(v) || v <= 0) return dDefault;
  return v > dMax ? dMax : v;
}

// The longest pause between two checks of the bounds.
constexpr int kPollMs = 50;
constexpr int kMaxRedirects = 5;

}  // namespace

strTransferLimits strTransferLimits::FromEnvironment() {
  strTransferLimits l;
  l.nStallMs = static_cast<int64_t>(EnvNumber("ZLFACE_STALL_SECONDS", 30, 1e7) * 1000);
  l.nArchiveDeadlineMs = static_cast<int64_t>(EnvNumber("ZLFACE_TRANSFER_DEADLINE", 1800, 1e7) * 1000);
  // A reply lives in a string with an int length.
  l.nMaxReplyBytes = static_cast<size_t>(EnvNumber("ZLFACE_MAX_REPLY_MB", 1024, 2047) * 1048576.0);
  if (l.nStallMs < 1) l.nStallMs = 1;
  if (l.nArchiveDeadlineMs < 1) l.nArchiveDeadlineMs = 1;
  if (l.nMaxReplyBytes < 1) l.nMaxReplyBytes = 1;
  return l;
}

CConnectionCache::CConnectionCache() {
  m_share = curl_share_init();
  if (!m_share) return;
  curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &CConnectionCache::Lock);
  curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &CConnectionCache::Unlock);
  curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
  curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
}

CConnectionCache::~CConnectionCache() {
  if (m_easy) curl_easy_cleanup(m_easy);
  if (m_multi) curl_multi_cleanup(m_multi);
  if (m_share) curl_share_cleanup(m_share);
}

CURLM* CConnectionCache::TakeMulti() {
  if (!m_multiInUse.try_lock()) return nullptr;
  if (!m_multi) m_multi = curl_multi_init();
  if (!m_multi) m_multiInUse.unlock();
  return m_multi;
}

void CConnectionCache::ReleaseMulti() { m_multiInUse.unlock(); }

CURL* CConnectionCache::TakeHandle(bool& bNew) {
  bNew = false;
  if (!m_easyInUse.try_lock()) return nullptr;
  if (!m_easy) {
    m_easy = curl_easy_init();
    bNew = m_easy != nullptr;
  }
  if (!m_easy) m_easyInUse.unlock();
  return m_easy;
}

void CConnectionCache::ReleaseHandle() { m_easyInUse.unlock(); }

void CConnectionCache::Lock(CURL*, curl_lock_data data, curl_lock_access, void* pUser) {
  auto* self = static_cast<CConnectionCache*>(pUser);
  if (data >= 0 && data < CURL_LOCK_DATA_LAST) self->m_locks[data].lock();
}

void CConnectionCache::Unlock(CURL*, curl_lock_data data, void* pUser) {
  auto* self = static_cast<CConnectionCache*>(pUser);
  if (data >= 0 && data < CURL_LOCK_DATA_LAST) self->m_locks[data].unlock();
}

CTransfer::CTransfer(const strTransferLimits& limits, const strTransferAbort& abort, TransferKind kind,
                     int nTimeout, CConnectionCache* pConnections)
    : m_pConnections(pConnections), m_nStallMs(limits.nStallMs), m_hStop(abort.hStop) {
  const auto now = Clock::now();
  int64_t ms = kind == TransferKind::Archive
                   ? limits.nArchiveDeadlineMs
                   : int64_t{1000} * (nTimeout == -1 ? CJsonParser::GetDefaultTimeout() : nTimeout);
  if (ms < 0) ms = 0;
  m_deadline = now + std::chrono::milliseconds(ms);
  if (abort.deadline && *abort.deadline < m_deadline) m_deadline = *abort.deadline;
  m_lastMove = now;
  bool fresh = true;
  if (kind == TransferKind::Command && pConnections) {
    m_curl = pConnections->TakeHandle(fresh);
    m_bKept = m_curl != nullptr;
  }
  if (!m_curl) {
    m_curl = curl_easy_init();
    fresh = true;
  }
  if (!m_curl) return;
  if (fresh) {
    // What every transfer shares: set once on a kept handle.
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &CTransfer::OnProgress);
    if (pConnections && pConnections->Handle()) curl_easy_setopt(m_curl, CURLOPT_SHARE, pConnections->Handle());
  }
  curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(CJsonParser::GetConnectTimeout()));
  curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
}

CTransfer::~CTransfer() {
  if (m_bKept) {
    // Nothing of this transfer stays behind on the kept handle.
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, nullptr);
    m_pConnections->ReleaseHandle();
  } else if (m_curl) {
    curl_easy_cleanup(m_curl);
  }
  curl_slist_free_all(m_headers);
}

void CTransfer::UseHeaders(const curl_slist* pHeaders) {
  if (m_curl) curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, pHeaders);
}

void CTransfer::AddHeader(const char* pszLine) {
  curl_slist* l = curl_slist_append(m_headers, pszLine);
  if (l) m_headers = l;
  if (m_curl) curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
}

void CTransfer::FollowSameOrigin(std::function<void()> onRedirect) {
  m_follow = true;
  m_onRedirect = std::move(onRedirect);
}

long CTransfer::ResponseCode() const {
  long code = 0;
  if (m_curl) curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

CURLcode CTransfer::Check() {
  if (m_reason != CURLE_OK) return m_reason;
  const auto now = Clock::now();
  if (m_hStop && ::WaitForSingleObject(m_hStop, 0) == WAIT_OBJECT_0) m_reason = CURLE_ABORTED_BY_CALLBACK;
  else if (now >= m_deadline) m_reason = CURLE_OPERATION_TIMEDOUT;
  else if (now - m_lastMove >= std::chrono::milliseconds(m_nStallMs)) m_reason = CURLE_OPERATION_TIMEDOUT;
  return m_reason;
}

int CTransfer::OnProgress(void* pUser, curl_off_t, curl_off_t dlNow, curl_off_t, curl_off_t ulNow) {
  auto* self = static_cast<CTransfer*>(pUser);
  if (!self) return 0;
  const curl_off_t moved = dlNow + ulNow;
  if (moved != self->m_moved) {
    self->m_moved = moved;
    self->m_lastMove = Clock::now();
  }
  return self->Check() == CURLE_OK ? 0 : 1;
}

CURLcode CTransfer::PerformOnce() {
  m_moved = 0;
  // The connection object's multi handle when it is free, else one of this transfer's own.
  CURLM* kept = m_pConnections ? m_pConnections->TakeMulti() : nullptr;
  CURLM* multi = kept ? kept : curl_multi_init();
  if (!multi) return CURLE_OUT_OF_MEMORY;
  struct Release {
    CConnectionCache* cache;
    CURLM* kept;
    CURLM* multi;
    ~Release() {
      if (kept) cache->ReleaseMulti();
      else curl_multi_cleanup(multi);
    }
  } release{m_pConnections, kept, multi};
  if (curl_multi_add_handle(multi, m_curl) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;
      break;
    }
    bool done = false;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg == CURLMSG_DONE) {
        result = msg->data.result;
        done = true;
      }
    }
    if (done || running == 0) break;
    if (Check() != CURLE_OK) {
      result = m_reason;
      break;
    }
    const auto left_ms = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
    const int wait = static_cast<int>(std::clamp<int64_t>(left_ms, 1, kPollMs));
    if (curl_multi_poll(multi, nullptr, 0, wait, nullptr) != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;
      break;
    }
  }
  curl_multi_remove_handle(multi, m_curl);
  // A bound that fired inside a callback, or a refusing write callback, names the cause.
  if (result == CURLE_ABORTED_BY_CALLBACK && m_reason != CURLE_OK) result = m_reason;
  if (result == CURLE_WRITE_ERROR && m_sinkError != CURLE_OK) result = m_sinkError;
  return result;
}

CURLcode CTransfer::Perform() {
  if (!m_curl) return CURLE_FAILED_INIT;
  m_lastMove = Clock::now();
  // A stop already set (or a deadline already past) sends nothing.
  if (Check() != CURLE_OK) return m_reason;
  CURLcode rc = PerformOnce();
  for (int hop = 0; m_follow && rc == CURLE_OK && hop < kMaxRedirects; ++hop) {
    const long code = ResponseCode();
    if (code != 301 && code != 302 && code != 303 && code != 307 && code != 308) break;
    char* target = nullptr;
    char* current = nullptr;
    if (curl_easy_getinfo(m_curl, CURLINFO_REDIRECT_URL, &target) != CURLE_OK || !target) break;
    if (curl_easy_getinfo(m_curl, CURLINFO_EFFECTIVE_URL, &current) != CURLE_OK || !current) break;
    // Credentials and archives never go to another host.
    if (!SameOrigin(current, target)) break;
    const std::string next(target);
    if (m_onRedirect) m_onRedirect();
    curl_easy_setopt(m_curl, CURLOPT_URL, next.c_str());
    // As browsers do: 303 always, and 301/302 after a POST, ask again with GET.
    if (code == 303 || code == 301 || code == 302) curl_easy_setopt(m_curl, CURLOPT_HTTPGET, 1L);
    rc = PerformOnce();
  }
  return rc;
}

bool SameOrigin(const char* pszA, const char* pszB) {
  if (!pszA || !pszB) return false;
  struct Parts {
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    ~Parts() {
      curl_free(scheme);
      curl_free(host);
      curl_free(port);
    }
  } a, b;
  auto split = [](const char* url, Parts& p) {
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = curl_url_set(u, CURLUPART_URL, url, 0) == CURLUE_OK &&
              curl_url_get(u, CURLUPART_SCHEME, &p.scheme, 0) == CURLUE_OK &&
              curl_url_get(u, CURLUPART_HOST, &p.host, 0) == CURLUE_OK &&
              curl_url_get(u, CURLUPART_PORT, &p.port, CURLU_DEFAULT_PORT) == CURLUE_OK;
    curl_url_cleanup(u);
    return ok;
  };
  if (!split(pszA, a) || !split(pszB, b)) return false;
  return strcasecmp(a.scheme, b.scheme) == 0 && strcasecmp(a.host, b.host) == 0 && std::strcmp(a.port, b.port) == 0;
}
