// CJsonParser: face-database export and import over HTTP (the export and import
// CGIs, the panel's export dialogue and upload form, the host road), and the
// panel's paced export loop.
#include "DatabaseTransfer.h"

#include "JsonText.h"
#include "TextConv.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::atomic<int> g_exportDeadline{[] {
  const char* env = std::getenv("ZLFACE_EXPORT_DEADLINE");
  long v = env ? std::strtol(env, nullptr, 10) : 0;
  return v > 0 && v < INT_MAX / 1000 ? static_cast<int>(v) : 1800;
}()};
std::atomic<int> g_pollInterval{1000};

const char* Safe(const char* p) { return p ? p : ""; }

// Percent-escapes a text for a URL query or a urlencoded form.
std::string Escape(CURL* curl, const char* text) {
  if (!text || !*text) return std::string();
  char* e = curl_easy_escape(curl, text, 0);
  if (!e) return std::string();
  std::string out(e);
  curl_free(e);
  return out;
}

// The file system name of an ANSI path.
std::string LocalPath(const char* pszPath) { return ToUtf8(FromAnsi(CStringA(Safe(pszPath)))); }

bool ReadWholeFile(const std::string& path, std::vector<BYTE>& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && size <= INT_MAX - HOSTLINK_PACKET_HEAD && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    ok = size == 0 || std::fread(out.data(), 1, out.size(), f) == out.size();
  }
  std::fclose(f);
  return ok;
}

bool Readable(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

size_t Discard(char*, size_t nSize, size_t nCount, void*) { return nSize * nCount; }

// A text member of a reply object; missing, null or not a string reads as empty.
std::string TextMember(const Json::Value& root, const char* key) {
  if (!root.isObject()) return std::string();
  const Json::Value& v = root[key];
  return v.isString() ? v.asString() : std::string();
}

CStringA Utf8ToAnsi(const std::string& s) { return ToAnsi(FromUtf8(s)); }

// Formats a URL; false when it does not fit `cap` bytes.
template <typename... Args>
bool FormatUrl(std::vector<char>& buf, size_t cap, const char* fmt, Args... args) {
  buf.assign(cap, 0);
  int n = std::snprintf(buf.data(), cap, fmt, args...);
  return n >= 0 && static_cast<size_t>(n) < cap;
}

// The export CGI's URL with the query; types 3 and 8 add the escaped credentials.
bool ExportUrl(std::vector<char>& url, size_t cap, CURL* curl, bool creds, const char* pszAddress, int nPort,
               const char* pszQuery, const char* pszUser, const char* pszPassword) {
  if (creds)
    return FormatUrl(url, cap, "http://%s:%d/cgibin/ExportFaceDatabase.cgi?%s&username=%s&password=%s",
                     Safe(pszAddress), nPort, Safe(pszQuery), Escape(curl, pszUser).c_str(),
                     Escape(curl, pszPassword).c_str());
  return FormatUrl(url, cap, "http://%s:%d/cgibin/ExportFaceDatabase.cgi?%s", Safe(pszAddress), nPort,
                   Safe(pszQuery));
}

}  // namespace

void SetPanelExportDeadline(int nSeconds) {
  if (nSeconds > 0 && nSeconds < INT_MAX / 1000) g_exportDeadline = nSeconds;
}
int GetPanelExportDeadline() { return g_exportDeadline; }
void SetPanelExportPollInterval(int nMilliseconds) {
  if (nMilliseconds >= 0) g_pollInterval = nMilliseconds;
}
int GetPanelExportPollInterval() { return g_pollInterval; }

// ------------------------------------------------------------------ panel export

int CJsonParser::GenerateExport(CStringA& strStatus, CStringA& strText, const char* pszAddress, int nPort,
                                const char* pszUser, const char* pszPassword, int nContentKind, int, int) {
  strStatus.Empty();
  strText.Empty();
  int contentType = nContentKind == 10000 ? 2 : nContentKind == 10001 ? 3 : 1;
  CString body;
  body.Format(u"\"command\":\"%s\",\"contentType\":%d", u"gen_export", contentType);
  CStringA reply;
  int rc = SendCommand(reply, Safe(pszAddress), nPort, Safe(pszUser), Safe(pszPassword), body, -1);
  if (rc != 0) return rc;
  Json::Value root;
  if (!ParseJsonText(reply.GetString(), static_cast<size_t>(reply.GetLength()), root)) return 0;
  if (ReadReplyVerdict(std::string_view(reply.GetString(), static_cast<size_t>(reply.GetLength()))).Ambiguous())
    return 1;
  std::string status = TextMember(root, "status");
  strStatus = Utf8ToAnsi(status);
  return TextMember(root, "command") == "gen_export" && status == "SUCCESS" ? 0 : 1;
}

int CJsonParser::DownloadExportData(CStringA& strStatus, CFile* pFile, const char* pszAddress, int nPort,
                                    const char* pszUser, const char* pszPassword, int& nPercent) {
  strStatus.Empty();
  CTransfer transfer(m_Limits, m_Abort, TransferKind::Archive, -1, &m_Connections);
  if (!transfer.Ok()) return 1;
  CURL* curl = transfer.Handle();
  std::vector<char> url;
  if (!FormatUrl(url, 260, "http://%s:%d/cgibin/ApiProxy.cgi", Safe(pszAddress), nPort)) {
    strStatus = "URL too long";
    return 1;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url.data());
  transfer.AddHeader("cache-control: no-cache");
  transfer.AddHeader("content-type: application/x-www-form-urlencoded");
  CStringA module = GetModuleName();
  std::string post = "username=" + Escape(curl, pszUser) + "&password=" + Escape(curl, pszPassword) +
                     "&modulename=" + Escape(curl, module.GetString()) +
                     "&apibody=" + Escape(curl, "{\"command\":\"download_export_data\"}");
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post.size()));

  m_pDownloadFile = pFile;
  m_strReplyBody.clear();
  m_strReplyHeaders.Empty();
  m_nContentKind = 0;  // set afresh by this transfer's headers
  struct Sink {
    CJsonParser* self;
    CURL* curl;
  } sink{this, curl};
  // Only a 200 answer may reach the file; anything else is kept as reply text.
  curl_write_callback write = +[](char* pData, size_t nSize, size_t nCount, void* pUser) -> size_t {
    auto* s = static_cast<Sink*>(pUser);
    if (!pData || !s) return 0;
    long code = 0;
    curl_easy_getinfo(s->curl, CURLINFO_RESPONSE_CODE, &code);
    if (code != 200) return s->self->AppendReply(pData, nSize * nCount) ? nSize * nCount : 0;
    return CurlWriteDownload(pData, nSize, nCount, s->self);
  };
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CJsonParser::CurlExportHeaderCallback);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);

  CURLcode rc = Run(transfer);
  const long code = transfer.ResponseCode();
  std::string body;
  body.swap(m_strReplyBody);
  if (rc != CURLE_OK) {
    strStatus = curl_easy_strerror(rc);
    return 1;
  }
  if (m_nContentKind == 3 && code == 200) return 0;

  Json::Value root;
  if (!ParseJsonText(body.data(), body.size(), root)) return 1;
  if (ReadReplyVerdict(body).Ambiguous()) return 1;
  std::string status = TextMember(root, "status");
  strStatus = Utf8ToAnsi(status);
  if (TextMember(root, "command") != "download_export_data" || status == "not_find_backup") return 1;
  if (status == "backing_copy" && root.isObject() && root["percentage"].isInt()) {
    nPercent = root["percentage"].asInt();
    return 2;
  }
  return 1;
}

int PanelExportToFile(CJsonParser& parser, CStringA& strStatus, CFile* pFile, const char* pszAddress, int nPort,
                      const char* pszUser, const char* pszPassword, int nContentKind, HANDLE hStop,
                      const std::function<void(int)>& onProgress) {
  const DWORD start = ::GetTickCount();
  const DWORD deadline = static_cast<DWORD>(GetPanelExportDeadline()) * 1000u;
  // The stop event and the deadline also end a transfer in progress.
  struct AbortScope {
    CJsonParser& parser;
    strTransferAbort saved;
    AbortScope(CJsonParser& p, HANDLE hStop, DWORD ms) : parser(p), saved(p.GetTransferAbort()) {
      strTransferAbort a = saved;
      if (hStop) a.hStop = hStop;
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
      if (!a.deadline || end < *a.deadline) a.deadline = end;
      parser.SetTransferAbort(a);
    }
    ~AbortScope() { parser.SetTransferAbort(saved); }
  } scope(parser, hStop, deadline);
  auto ended = [&]() -> int {
    if (hStop && ::WaitForSingleObject(hStop, 0) == WAIT_OBJECT_0) {
      strStatus = "stopped";
      return PANEL_EXPORT_STOPPED;
    }
    if (::GetTickCount() - start >= deadline) {
      strStatus = "timeout";
      return PANEL_EXPORT_TIMEOUT;
    }
    return PANEL_EXPORT_FAILED;
  };
  CStringA text;
  if (parser.GenerateExport(strStatus, text, pszAddress, nPort, pszUser, pszPassword, nContentKind, 0, 0) != 0)
    return ended();
  for (;;) {
    int percent = 0;
    int rc = parser.DownloadExportData(strStatus, pFile, pszAddress, nPort, pszUser, pszPassword, percent);
    if (rc == 0) return PANEL_EXPORT_DONE;
    if (rc != 2) return ended();
    if (onProgress) onProgress(percent);
    if (::GetTickCount() - start >= deadline) {
      strStatus = "timeout";
      return PANEL_EXPORT_TIMEOUT;
    }
    DWORD pause = static_cast<DWORD>(GetPanelExportPollInterval());
    if (hStop) {
      if (::WaitForSingleObject(hStop, pause) == WAIT_OBJECT_0) {
        strStatus = "stopped";
        return PANEL_EXPORT_STOPPED;
      }
    } else {
      ::Sleep(pause);
    }
  }
}

// ------------------------------------------------------------------ CGI export

int CJsonParser::ExportRequest(CStringA& strReply, const char* pszAddress, int nPort, const char* pszUser,
                               const char* pszPassword, const char* pszQuery) {
  CTransfer transfer(m_Limits, m_Abort, TransferKind::Archive, -1, &m_Connections);
  if (!transfer.Ok()) return 1;
  CURL* curl = transfer.Handle();
  const bool creds = m_nDeviceType == 3 || m_nDeviceType == 8;
  std::vector<char> url;
  bool fits = ExportUrl(url, 260, curl, creds, pszAddress, nPort, pszQuery, pszUser, pszPassword);
  if (!fits) {
    strReply = "URL too long";
    return 1;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url.data());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  transfer.AddHeader("cache-control: no-cache");
  m_strReplyBody.clear();
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CJsonParser::CurlWriteToString);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_Limits.nMaxReplyBytes));

  CURLcode rc = Run(transfer);
  const long code = transfer.ResponseCode();
  strReply = CStringA(std::move(m_strReplyBody));
  std::string().swap(m_strReplyBody);
  if (rc != CURLE_OK) {
    strReply = curl_easy_strerror(rc);
    return 1;
  }
  if (creds && code != 200) {
    switch (code) {
      case 400: strReply = "no username and password parameter"; break;
      case 401: strReply = "wrong username and password"; break;
      case 403: strReply = "no authority"; break;
      default: break;
    }
    return 1;
  }
  return 0;
}

int CJsonParser::ExportDownload(CFile* pFile, const char* pszAddress, int nPort, const char* pszUser,
                                const char* pszPassword, const char* pszQuery) {
  if (!pFile || std::strlen(Safe(pszQuery)) > 800) return 1;
  CTransfer transfer(m_Limits, m_Abort, TransferKind::Archive, -1, &m_Connections);
  if (!transfer.Ok()) return 1;
  CURL* curl = transfer.Handle();
  const bool creds = m_nDeviceType == 3 || m_nDeviceType == 8;
  std::vector<char> url;
  if (!ExportUrl(url, 1024, curl, creds, pszAddress, nPort, pszQuery, pszUser, pszPassword)) return 1;
  curl_easy_setopt(curl, CURLOPT_URL, url.data());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  transfer.AddHeader("cache-control: no-cache");
  struct Sink {
    CFile* file;
    CURL* curl;
  } sink{pFile, curl};
  // Only a 200 answer is an archive: an error page never reaches the file.
  curl_write_callback write = +[](char* pData, size_t nSize, size_t nCount, void* pUser) -> size_t {
    auto* s = static_cast<Sink*>(pUser);
    if (!s) return 0;
    long code = 0;
    curl_easy_getinfo(s->curl, CURLINFO_RESPONSE_CODE, &code);
    if (code != 200) return 0;
    return CurlWriteToFile(pData, nSize, nCount, s->file);
  };
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

  CURLcode rc = Run(transfer);
  return rc == CURLE_OK && transfer.ResponseCode() == 200 ? 0 : 1;
}

// ------------------------------------------------------------------ import

int CJsonParser::ImportDatabase(CStringA& strReply, const char* pszAddress, int nPort, const char* pszUser,
                                const char* pszPassword, const char* pszArchivePath, WCHAR*) {
  strReply.Empty();
  const std::string path = LocalPath(pszArchivePath);
  if (HostLinkActive()) {
    std::vector<BYTE> data;
    if (!ReadWholeFile(path, data)) return 1;
    return PassToHost(HOSTLINK_SUB_IMPORT, Safe(pszAddress), nPort, nullptr, nullptr, data.data(),
                      static_cast<int>(data.size()), nullptr, strReply);
  }
  if (m_nDeviceType == 7) return UploadImportFile(strReply, pszAddress, nPort, pszUser, pszPassword, pszArchivePath);

  if (!Readable(path)) return 1;
  CTransfer transfer(m_Limits, m_Abort, TransferKind::Archive, -1, &m_Connections);
  if (!transfer.Ok()) return 1;
  CURL* curl = transfer.Handle();
  std::vector<char> url;
  bool fits = m_nDeviceType == 3 || m_nDeviceType == 8
                  ? FormatUrl(url, 260, "http://%s:%d/cgibin/ImportFaceDatabase.cgi?username=%s&password=%s",
                              Safe(pszAddress), nPort, Escape(curl, pszUser).c_str(), Escape(curl, pszPassword).c_str())
                  : FormatUrl(url, 260, "http://%s:%d/cgibin/ImportFaceDatabase.cgi", Safe(pszAddress), nPort);
  if (!fits) return 1;
  curl_easy_setopt(curl, CURLOPT_URL, url.data());
  transfer.AddHeader("cache-control: no-cache");
  transfer.AddHeader("content-type: multipart/form-data");
  curl_mime* mime = curl_mime_init(curl);
  curl_mimepart* part = curl_mime_addpart(mime);
  curl_mime_name(part, "sendfile");
  curl_mime_filedata(part, path.c_str());
  curl_mime_type(part, "application/x-zip-compressed");
  curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);

  CURLcode rc = Run(transfer);
  if (rc == CURLE_OK) {
    char* target = nullptr;
    // The device puts its verdict into the redirection target.
    if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target) strReply = target;
  }
  curl_mime_free(mime);
  return rc == CURLE_OK ? 0 : 1;
}

int CJsonParser::UploadImportFile(CStringA& strReply, const char* pszAddress, int nPort, const char* pszUser,
                                  const char* pszPassword, const char* pszArchivePath) {
  const std::string path = LocalPath(pszArchivePath);
  if (!Readable(path)) return 1;
  CTransfer transfer(m_Limits, m_Abort, TransferKind::Archive, -1, &m_Connections);
  if (!transfer.Ok()) return 1;
  CURL* curl = transfer.Handle();
  std::vector<char> url;
  if (!FormatUrl(url, 260, "%s:%d/cgibin/ApiProxy.cgi", Safe(pszAddress), nPort)) return 1;
  curl_easy_setopt(curl, CURLOPT_URL, url.data());
  curl_easy_setopt(curl, CURLOPT_DEFAULT_PROTOCOL, "http");
  // The form carries the password: redirections stay on the panel itself.
  transfer.FollowSameOrigin([this] { m_strReplyBody.clear(); });
  transfer.AddHeader("cache-control: no-cache");
  transfer.AddHeader("content-type: multipart/form-data");
  curl_mime* mime = curl_mime_init(curl);
  curl_mimepart* part = curl_mime_addpart(mime);
  curl_mime_name(part, "upload_file");
  curl_mime_filedata(part, path.c_str());
  part = curl_mime_addpart(mime);
  curl_mime_name(part, "username");
  curl_mime_data(part, Safe(pszUser), CURL_ZERO_TERMINATED);
  part = curl_mime_addpart(mime);
  curl_mime_name(part, "password");
  curl_mime_data(part, Safe(pszPassword), CURL_ZERO_TERMINATED);
  part = curl_mime_addpart(mime);
  curl_mime_name(part, "apibody");
  curl_mime_data(part, "{\"command\":\"import_data\"}", CURL_ZERO_TERMINATED);
  curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
  m_strReplyBody.clear();
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CJsonParser::CurlWriteToString);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_Limits.nMaxReplyBytes));

  CURLcode rc = Run(transfer);
  curl_mime_free(mime);
  if (rc != CURLE_OK) {
    std::string().swap(m_strReplyBody);
    strReply = curl_easy_strerror(rc);
    return 1;
  }
  strReply = CStringA(std::move(m_strReplyBody));
  std::string().swap(m_strReplyBody);
  return 0;
}
