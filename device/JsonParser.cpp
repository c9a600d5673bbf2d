// CJsonParser: construction, the command transport over libcurl, the pass-through
// to the host application and the libcurl callbacks.
#include "JsonParser.h"

#include "TextConv.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <strings.h>

namespace {

std::atomic<int> g_connectTimeout{3};
std::atomic<int> g_defaultTimeout{60};
std::mutex g_moduleMu;
CStringA g_moduleName("com.zelvantor.faceapi");

// Percent-escapes bytes as curl_easy_escape does (letters, digits, - . _ ~ stay).
std::string Escape(CURL* curl, const std::string& bytes) {
  if (bytes.empty()) return std::string();
  char* e = curl_easy_escape(curl, bytes.data(), static_cast<int>(bytes.size()));
  if (!e) return std::string();
  std::string out(e);
  curl_free(e);
  return out;
}

// Bytes that the escaping keeps as they are.
constexpr std::array<bool, 256> kUnreserved = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[static_cast<size_t>(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
  return t;
}();
constexpr char kHex[] = "0123456789ABCDEF";

// Longest escaped text left to curl_easy_escape, whose own limit then decides.
constexpr size_t kLocalEscapeLimit = 4000000;

// One UTF-16 unit (or pair) at p[i] as UTF-8; returns the byte count, advances i.
inline int Utf8Unit(const char16_t* p, size_t n, size_t& i, unsigned char (&b)[4]) {
  uint32_t c = p[i++];
  if (c < 0x80) {
    b[0] = static_cast<unsigned char>(c);
    return 1;
  }
  if (c >= 0xD800 && c <= 0xDBFF && i < n && p[i] >= 0xDC00 && p[i] <= 0xDFFF) {
    c = 0x10000 + ((c - 0xD800) << 10) + (p[i++] - 0xDC00u);
  } else if (c >= 0xD800 && c <= 0xDFFF) {
    c = 0xFFFD;
  }
  if (c < 0x800) {
    b[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
    b[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    b[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
    b[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    b[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
  }
  b[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
  b[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
  b[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
  b[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return 4;
}

// Each byte as it goes out escaped ("A", "%2B"), padded to 4, and its length.
struct EscapedByte {
  char text[4];
  unsigned char length;
};
constexpr std::array<EscapedByte, 256> kEscaped = [] {
  std::array<EscapedByte, 256> t{};
  for (int c = 0; c < 256; ++c) {
    auto& e = t[static_cast<size_t>(c)];
    if (kUnreserved[static_cast<size_t>(c)]) {
      e = {{static_cast<char>(c), 0, 0, 0}, 1};
    } else {
      e = {{'%', kHex[c >> 4], kHex[c & 15], 0}, 3};
    }
  }
  return t;
}();

// Appends the UTF-8 form of UTF-16 text up to its first NUL, percent-escaped when
// asked, in one pass into room for the usual case (a byte a unit, three escaped), grown
// only when wider characters need more. Returns false when a NUL ended the text early.
bool AppendUtf16(std::string& out, const char16_t* p, size_t n, bool escape) {
  const size_t at = out.size();
  const size_t per = escape ? 3 : 1;
  // Four bytes of slack let each escaped byte be copied whole; a closing brace fits too.
  out.resize(at + per * n + 4);
  char* d = out.data() + at;
  char* limit = out.data() + out.size();
  unsigned char b[4];
  size_t i = 0;
  while (i < n && p[i]) {
    if (p[i] < 0x80) {
      if (escape) {
        const EscapedByte& e = kEscaped[p[i++]];
        std::memcpy(d, e.text, 4);
        d += e.length;
      } else {
        *d++ = static_cast<char>(p[i++]);
      }
      continue;
    }
    const size_t done = static_cast<size_t>(d - out.data());
    int k = Utf8Unit(p, n, i, b);
    // Room for what is left at the usual rate plus this character.
    const size_t need = done + per * static_cast<size_t>(k) + per * (n - i) + 4;
    if (need > static_cast<size_t>(limit - out.data())) {
      out.resize(need + need / 2);
      d = out.data() + done;
      limit = out.data() + out.size();
    }
    for (int j = 0; j < k; ++j) {
      if (escape) {
        std::memcpy(d, kEscaped[b[j]].text, 4);
        d += 3;
      } else {
        *d++ = static_cast<char>(b[j]);
      }
    }
  }
  out.resize(static_cast<size_t>(d - out.data()));
  return i == n;
}

// Appends bytes percent-escaped.
void AppendEscaped(std::string& out, const char* p) {
  for (; *p; ++p) {
    auto c = static_cast<unsigned char>(*p);
    out.append(kEscaped[c].text, kEscaped[c].length);
  }
}

void CopyText(char* dst, size_t cap, const char* src) {
  if (!src) return;
  size_t n = strnlen(src, cap - 1);
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

}  // namespace

void CJsonParser::SetTimeouts(int nConnectSeconds, int nDefaultTotalSeconds) {
  if (nConnectSeconds > 0) g_connectTimeout = nConnectSeconds;
  if (nDefaultTotalSeconds > 0) g_defaultTimeout = nDefaultTotalSeconds;
}
int CJsonParser::GetConnectTimeout() { return g_connectTimeout; }
int CJsonParser::GetDefaultTimeout() { return g_defaultTimeout; }

void CJsonParser::SetModuleName(const char* pszModuleName) {
  std::lock_guard<std::mutex> l(g_moduleMu);
  g_moduleName = pszModuleName ? pszModuleName : "";
}

CStringA CJsonParser::GetModuleName() {
  std::lock_guard<std::mutex> l(g_moduleMu);
  return g_moduleName;
}

CJsonParser::CJsonParser() : m_Limits(strTransferLimits::FromEnvironment()) {
  static const char16_t* const kDays[7] = {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
  for (int i = 0; i < 7; ++i) m_strDayNames[i] = kDays[i];
}

CJsonParser::~CJsonParser() {
  if (m_pPass) {
    std::free(m_pPass->pStorage);
    delete m_pPass;
  }
}

void CJsonParser::SetDeviceInfo(int nDeviceType, const strHostLink* pHostLink) {
  m_nDeviceType = nDeviceType;
  if (pHostLink) m_HostLink = *pHostLink;
}

CJsonParser* CreateJsonParser(int nDeviceType, const strHostLink* pHostLink) {
  switch (nDeviceType) {
    case 1: case 3: case 4: case 5: case 7: case 8: case 10: {
      auto* p = new CJsonParser();
      p->SetDeviceInfo(nDeviceType, pHostLink);
      return p;
    }
    default:
      return nullptr;
  }
}

bool CJsonParser::HostLinkActive() const {
  return m_HostLink.nMode == 1 && m_HostLink.pHostCmd && m_HostLink.phMutex;
}

int CJsonParser::PassToHost(int nSubCommand, const char* pszAddress, int nPort, const char* pszUser,
                            const char* pszPassword, const BYTE* pData, int nDataLength, const char* pszPath,
                            CStringA& strReply) {
  if (nDataLength < 0 || nDataLength > 0x7FFFFFFF - HOSTLINK_PACKET_HEAD) return 1;
  int nRequestId = std::rand() & 0x7FFF;
  int nNeed = HOSTLINK_PACKET_HEAD + nDataLength;
  if (!m_pPass) m_pPass = new PassBlock{0, nullptr, 0};
  if (m_pPass->nCapacity < nNeed) {
    std::free(m_pPass->pStorage);
    m_pPass->pStorage = static_cast<BYTE*>(std::malloc(static_cast<size_t>(nNeed)));
    m_pPass->nCapacity = m_pPass->pStorage ? nNeed : 0;
    if (!m_pPass->pStorage) return 1;
  }
  std::memset(m_pPass->pStorage, 0, static_cast<size_t>(nNeed));
  auto* pk = reinterpret_cast<strHostLinkPacket*>(m_pPass->pStorage);
  pk->nHead = 1;
  pk->nRequestId = nRequestId;
  pk->nDeviceType = m_nDeviceType;
  CopyText(pk->szAddress, sizeof pk->szAddress, pszAddress);
  CopyText(pk->szUser, sizeof pk->szUser, pszUser);
  CopyText(pk->szPassword, sizeof pk->szPassword, pszPassword);
  pk->nPort = nPort;
  CopyText(pk->szCommandPath, sizeof pk->szCommandPath, pszPath);
  pk->nSubCommand = nSubCommand;
  pk->nDataLength = nDataLength;
  if (nDataLength > 0 && pData) std::memcpy(m_pPass->pStorage + HOSTLINK_PACKET_HEAD, pData, static_cast<size_t>(nDataLength));

  strZLFace_BypassCmd cmd;
  cmd.nTargetId = m_HostLink.nTargetId;
  cmd.nPacketLen = nNeed;
  cmd.pPacket = m_pPass->pStorage;
  cmd.bReply = 0;
  cmd.nReplyLen = 0;
  DWORD w = ::WaitForSingleObject(*m_HostLink.phMutex, INFINITE);
  if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) return 1;
  int taken = m_HostLink.pHostCmd->OnCommand(&cmd);
  ::ReleaseMutex(*m_HostLink.phMutex);
  if (taken == 0) return 1;
  if (!cmd.bReply || cmd.nReplyLen <= HOSTLINK_REPLY_HEAD || !cmd.pReply) return 1;
  strHostLinkReply head;
  std::memcpy(&head, cmd.pReply, sizeof head);
  if (head.nRequestId != nRequestId || head.nSubCommand != nSubCommand) return 1;
  if (head.nDataLength < 0 || head.nDataLength > cmd.nReplyLen - HOSTLINK_REPLY_HEAD) return 1;
  strReply = CStringA(reinterpret_cast<const char*>(cmd.pReply) + HOSTLINK_REPLY_HEAD, head.nDataLength);
  return 0;
}

int CJsonParser::SendCommand(CStringA& strReply, const char* pszAddress, int nPort, const char* pszUser,
                             const char* pszPassword, const CString& strBody, int nTimeout, const char* pszPath) {
  if (!pszAddress) pszAddress = "";
  if (!pszUser) pszUser = "";
  if (!pszPassword) pszPassword = "";
  if (HostLinkActive()) {
    // UTF-16LE with its terminating NUL, as the caller built it.
    int chars = strBody.GetLength();
    std::u16string data(strBody.GetString(), static_cast<size_t>(chars));
    data.push_back(u'\0');
    return PassToHost(HOSTLINK_SUB_COMMAND, pszAddress, nPort, pszUser, pszPassword,
                      reinterpret_cast<const BYTE*>(data.data()), 2 * chars + 2,
                      m_nDeviceType == 10 ? pszPath : nullptr, strReply);
  }

  CTransfer transfer(m_Limits, m_Abort, TransferKind::Command, nTimeout, &m_Connections);
  if (!transfer.Ok()) return 1;
  CURL* curl = transfer.Handle();

  char url[260];
  int n;
  switch (m_nDeviceType) {
    case 4: case 5: n = std::snprintf(url, sizeof url, "http://%s:%d/zel-cgi/param.cgi", pszAddress, nPort); break;
    case 10: n = std::snprintf(url, sizeof url, "http://%s:%d/%s", pszAddress, nPort, pszPath ? pszPath : ""); break;
    case 11: n = std::snprintf(url, sizeof url, "http://%s:%d/CommandData.cgi", pszAddress, nPort); break;
    default: n = std::snprintf(url, sizeof url, "http://%s:%d/cgibin/ApiProxy.cgi", pszAddress, nPort); break;
  }
  if (n < 0 || n >= static_cast<int>(sizeof url)) {
    // The URL does not fit its buffer: refused, nothing is sent.
    strReply = "URL too long";
    return 1;
  }

  transfer.AddHeader("cache-control: no-cache");
  transfer.AddHeader(m_nDeviceType == 10 ? "content-type: application/xml"
                                         : "content-type: application/x-www-form-urlencoded");

  // The body is text: it ends at its first NUL (the braces still close it).
  const char16_t* pBody = strBody.GetString();
  size_t nBody = static_cast<size_t>(strBody.GetLength());

  // The connection object's buffer: its room stays from one request to the next.
  std::string& post = m_strPost;
  post.clear();
  std::string userpwd;
  if (m_nDeviceType == 4 || m_nDeviceType == 5 || m_nDeviceType == 10)
    userpwd = std::string(pszUser) + ":" + pszPassword;
  if (m_nDeviceType == 10) {
    AppendUtf16(post, pBody, nBody, false);
  } else {
    CStringA module;
    if (m_nDeviceType == 4 || m_nDeviceType == 5) {
      post = "group=face_recognition&apibody=";
    } else if (m_nDeviceType == 11) {
      post = "method=face_cgi&username=";
      AppendEscaped(post, pszUser);
      post += "&password=";
      AppendEscaped(post, pszPassword);
      post += "&apibody=";
    } else {
      module = GetModuleName();
      post = "username=";
      AppendEscaped(post, pszUser);
      post += "&password=";
      AppendEscaped(post, pszPassword);
      post += "&modulename=";
      AppendEscaped(post, module.GetString());
      post += "&apibody=";
    }
    size_t head = post.size();
    post += "%7B";
    AppendUtf16(post, pBody, nBody, true);
    post += "%7D";
    if (post.size() - head >= kLocalEscapeLimit) {
      // Beyond the local limit the library's escaping has the last word.
      nBody = std::u16string_view(pBody, nBody).find(u'\0') == std::u16string_view::npos
                  ? nBody
                  : std::u16string_view(pBody, nBody).find(u'\0');
      CString wrapped;
      wrapped.Preallocate(static_cast<int>(nBody) + 2);
      wrapped += u'{';
      wrapped += CString(pBody, static_cast<int>(nBody));
      wrapped += u'}';
      std::string utf8 = ToUtf8(wrapped);
      post.resize(head);
      std::string escaped = Escape(curl, utf8);
      if (escaped.empty()) {
        // Too long for the library's escaping: nothing is sent.
        strReply = "command body too large";
        return 1;
      }
      post += escaped;
    }
  }
  if (!userpwd.empty()) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERPWD, userpwd.c_str());
  }
  int rc = PerformPost(transfer, url, post);
  if (rc != CURLE_OK) {
    std::string().swap(m_strReplyBody);
    strReply = curl_easy_strerror(static_cast<CURLcode>(rc));
    return 1;
  }
  // The reply output takes the body over; nothing is copied.
  strReply = CStringA(std::move(m_strReplyBody));
  std::string().swap(m_strReplyBody);
  return 0;
}

CURLcode CJsonParser::Run(CTransfer& transfer) {
  m_pTransfer = &transfer;
  CURLcode rc = transfer.Perform();
  m_pTransfer = nullptr;
  return rc;
}

int CJsonParser::PerformPost(CTransfer& transfer, const char* pszUrl, const std::string& strPost) {
  CURL* curl = transfer.Handle();
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "POST");
  curl_easy_setopt(curl, CURLOPT_URL, pszUrl);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, strPost.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(strPost.size()));
  m_strReplyBody.clear();
  m_strReplyHeaders.Empty();
  m_nContentKind = 0;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CJsonParser::CurlWriteToString);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CJsonParser::CurlExportHeaderCallback);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
  // A declared length beyond the ceiling fails before any of the body is taken.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_Limits.nMaxReplyBytes));
  return static_cast<int>(Run(transfer));
}

bool CJsonParser::AppendReply(const char* pData, size_t n) {
  const size_t have = m_strReplyBody.size();
  const size_t limit = m_Limits.nMaxReplyBytes;
  if (n > limit || have > limit - n) {
    if (m_pTransfer) m_pTransfer->SetSinkError(CURLE_FILESIZE_EXCEEDED);
    return false;
  }
  // No exception may cross libcurl: a body that finds no memory ends the transfer.
  try {
    // Grows by doubling, but never past the ceiling.
    if (have + n > m_strReplyBody.capacity())
      m_strReplyBody.reserve(std::min(limit, std::max(have + n, 2 * m_strReplyBody.capacity())));
    m_strReplyBody.append(pData, n);
  } catch (const std::bad_alloc&) {
    if (m_pTransfer) m_pTransfer->SetSinkError(CURLE_OUT_OF_MEMORY);
    return false;
  }
  return true;
}

size_t CJsonParser::CurlWriteToString(char* pData, size_t nSize, size_t nCount, void* pUser) {
  if (!pData || !pUser) return 0;
  auto* self = static_cast<CJsonParser*>(pUser);
  size_t n = nSize * nCount;
  return self->AppendReply(pData, n) ? n : 0;
}

size_t CJsonParser::CurlWriteDownload(char* pData, size_t nSize, size_t nCount, void* pUser) {
  if (!pData || !pUser) return 0;
  auto* self = static_cast<CJsonParser*>(pUser);
  size_t n = nSize * nCount;
  if (self->m_nContentKind != 3) return self->AppendReply(pData, n) ? n : 0;
  if (!self->m_pDownloadFile) return 0;
  return CurlWriteToFile(pData, nSize, nCount, self->m_pDownloadFile);
}

size_t CJsonParser::CurlExportHeaderCallback(char* pData, size_t nSize, size_t nCount, void* pUser) {
  if (!pData || !pUser) return 0;
  auto* self = static_cast<CJsonParser*>(pUser);
  size_t n = nSize * nCount;
  std::string line(pData, n);
  // Header names are case-insensitive: "Content-Type" in any case sets the kind.
  if (n >= 13 && strncasecmp(line.c_str(), "content-type:", 13) == 0) {
    if (line.find("application/json") != std::string::npos) self->m_nContentKind = 1;
    else if (line.find("text/html") != std::string::npos) self->m_nContentKind = 2;
    else if (line.find("application/zip") != std::string::npos) self->m_nContentKind = 3;
  }
  self->m_strReplyHeaders += CStringA(line.data(), static_cast<int>(line.size()));
  return n;
}

BOOL CJsonParser::ReservedOperation(void*, void*) { return TRUE; }
