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
#include <string_view>
#include <strings.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZL_ESCAPE_AVX2 1
#endif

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

// Writes a request body into the connection object's buffer: room is made before
// bytes are written, nothing is cleared first, and the room stays for the next request.
class PostWriter {
 public:
  PostWriter(std::unique_ptr<char[]>& buffer, size_t& room) : m_buffer(buffer), m_room(room) {}
  size_t Size() const { return m_size; }
  const char* Data() const { return m_buffer.get(); }
  void Truncate(size_t n) {
    if (n < m_size) m_size = n;
  }
  // Room for n more bytes; returns where they go (valid until the next call).
  char* Room(size_t n) {
    if (n > m_room - m_size) {
      size_t want = std::max(m_size + n, m_room + m_room / 2);
      std::unique_ptr<char[]> grown(new char[want]);
      if (m_size) std::memcpy(grown.get(), m_buffer.get(), m_size);
      m_buffer = std::move(grown);
      m_room = want;
    }
    return m_buffer.get() + m_size;
  }
  void Commit(const char* end) { m_size = static_cast<size_t>(end - m_buffer.get()); }
  void Append(const char* p, size_t n) {
    if (!n) return;
    std::memcpy(Room(n), p, n);
    m_size += n;
  }
  void Append(const char* psz) { Append(psz, std::strlen(psz)); }

 private:
  std::unique_ptr<char[]>& m_buffer;
  size_t& m_room;
  size_t m_size = 0;
};

// Appends the UTF-8 form of UTF-16 text up to its first NUL, percent-escaped when
// asked, in one pass into room for the usual case (a byte a unit, three escaped), grown
// only when wider characters need more. Returns false when a NUL ended the text early.
bool AppendUtf16(PostWriter& out, const char16_t* p, size_t n, bool escape) {
  const size_t per = escape ? 3 : 1;
  // Four bytes of slack let each escaped byte be copied whole.
  char* d = out.Room(per * n + 4);
  char* limit = d + per * n + 4;
  unsigned char b[4];
  size_t i = 0;
  while (i < n && p[i]) {
    if (!escape) {
      // Runs of ASCII without a NUL, eight units at a time.
      while (n - i >= 8) {
        bool ascii = true;
        for (size_t k = 0; k < 8; ++k) ascii &= static_cast<unsigned>(p[i + k]) - 1u < 0x7Fu;
        if (!ascii) break;
        for (size_t k = 0; k < 8; ++k) d[k] = static_cast<char>(p[i + k]);
        d += 8;
        i += 8;
      }
      if (i == n || !p[i]) break;
    }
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
    int k = Utf8Unit(p, n, i, b);
    // Room for what is left at the usual rate plus this character.
    const size_t need = per * static_cast<size_t>(k) + per * (n - i) + 4;
    if (need > static_cast<size_t>(limit - d)) {
      out.Commit(d);
      d = out.Room(need + need / 2);
      limit = d + need + need / 2;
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
  out.Commit(d);
  return i == n;
}

#if defined(__SSE2__)
// A mask of the 16 bytes at p that the escaping keeps (bit k for p[k]).
inline unsigned UnreservedMask(const unsigned char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Bytes from 0x80 are negative here and fall outside every range.
  auto in = [&](char lo, char hi) {
    return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(lo - 1))),
                         _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(hi + 1))));
  };
  auto is = [&](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  const __m128i letter = _mm_or_si128(in('A', 'Z'), in('a', 'z'));
  const __m128i other = _mm_or_si128(_mm_or_si128(is('-'), is('.')), _mm_or_si128(is('_'), is('~')));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, in('0', '9')), other)));
}
#endif

// Bytes that JSON string content cannot hold as they are: control characters,
// the quote, the backslash and bytes outside ASCII. None of them is kept by the
// escaping, so only escaped bytes need the look.
constexpr std::array<bool, 256> kJsonUnsafe = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = c < 0x20 || c >= 0x80 || c == '"' || c == '\\';
  return t;
}();

// One block of W bytes at p with the mask of the bytes to escape: kept runs copied
// whole where the input allows it, the others escaped. False at a byte in
// kJsonUnsafe when bCheckJson is set.
template <size_t W>
inline bool EscapeBlock(const unsigned char* p, const unsigned char* end, unsigned escaped, char*& d, bool bCheckJson) {
  auto run = [&](const unsigned char* src, size_t len) {
    if (static_cast<size_t>(end - src) >= W) std::memcpy(d, src, W);
    else std::memcpy(d, src, len);
    d += len;
  };
  size_t at = 0;
  while (escaped) {
    const size_t k = static_cast<size_t>(__builtin_ctz(escaped));
    if (bCheckJson && kJsonUnsafe[p[k]]) return false;
    run(p + at, k - at);
    std::memcpy(d, kEscaped[p[k]].text, 4);
    d += 3;
    at = k + 1;
    escaped &= escaped - 1;
  }
  run(p + at, W - at);
  return true;
}

#if defined(ZL_ESCAPE_AVX2)
// The escaping's kept bytes by nibble: a byte is kept when the classes of its low
// and its high nibble share a bit (digits; letters in two halves each; - . _ ~).
constexpr std::array<unsigned char, 16> kKeptByHigh = {0, 0, 8, 1, 2, 4 | 16, 2, 4 | 32, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::array<unsigned char, 16> kKeptByLow = [] {
  std::array<unsigned char, 16> t{};
  for (int l = 0; l < 16; ++l)
    t[static_cast<size_t>(l)] = static_cast<unsigned char>((l <= 9 ? 1 : 0) | (l >= 1 ? 2 : 0) | (l <= 10 ? 4 : 0) |
                                                           (l == 13 || l == 14 ? 8 : 0) | (l == 15 ? 16 : 0) |
                                                           (l == 14 ? 32 : 0));
  return t;
}();
constexpr bool NibbleClassesMatch() {
  for (int c = 0; c < 256; ++c)
    if (((kKeptByHigh[static_cast<size_t>(c >> 4)] & kKeptByLow[static_cast<size_t>(c & 15)]) != 0) !=
        kUnreserved[static_cast<size_t>(c)])
      return false;
  return true;
}
static_assert(NibbleClassesMatch(), "nibble classes differ from the kept bytes");

// The 32-byte blocks of AppendBytes's escaping, for processors with AVX2: p and d
// advance past what was done; false at a byte in kJsonUnsafe when bCheckJson is set.
__attribute__((target("avx2"))) bool EscapeBlocksAvx2(const unsigned char*& p, const unsigned char* end, char*& d,
                                                      bool bCheckJson) {
  const __m256i low = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeptByLow.data())));
  const __m256i high = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeptByHigh.data())));
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  for (; end - p >= 32; p += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i cls = _mm256_and_si256(_mm256_shuffle_epi8(low, _mm256_and_si256(v, nibble)),
                                         _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
    unsigned escaped = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(cls, _mm256_setzero_si256())));
    if (!escaped) {
      std::memcpy(d, p, 32);
      d += 32;
      continue;
    }
    if (!EscapeBlock<32>(p, end, escaped, d, bCheckJson)) return false;
  }
  return true;
}
#endif

// Appends bytes, percent-escaped when asked; runs of kept bytes are copied whole.
// With bCheckJson, stops and returns false at a byte in kJsonUnsafe (what was
// written of these bytes stays: the caller truncates).
bool AppendBytes(PostWriter& out, const char* text, size_t n, bool escape, bool bCheckJson = false) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  if (!escape) {
    if (bCheckJson)
      for (size_t i = 0; i < n; ++i)
        if (kJsonUnsafe[p[i]]) return false;
    out.Append(text, n);
    return true;
  }
  const unsigned char* const end = p + n;
  // Room for every byte escaped, and for a whole block copied past the end.
  char* d = out.Room(3 * n + 32);
#if defined(ZL_ESCAPE_AVX2)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && !EscapeBlocksAvx2(p, end, d, bCheckJson)) {
    out.Commit(d);
    return false;
  }
#endif
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    if (!EscapeBlock<16>(p, end, ~UnreservedMask(p) & 0xFFFFu, d, bCheckJson)) {
      out.Commit(d);
      return false;
    }
  }
#endif
  for (; p < end; ++p) {
    if (bCheckJson && kJsonUnsafe[*p]) {
      out.Commit(d);
      return false;
    }
    std::memcpy(d, kEscaped[*p].text, 4);
    d += kEscaped[*p].length;
  }
  out.Commit(d);
  return true;
}

// Whether a byte text goes as JSON string content as it is.
bool JsonSafe(const CStringA& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.GetString());
  for (int i = 0; i < s.GetLength(); ++i)
    if (kJsonUnsafe[p[i]]) return false;
  return true;
}

// JSON string content of a byte text that does not go as it is.
CString JsonContentOf(const CStringA& s) { return JsonEscape(FromAnsi(s)); }

// Appends bytes percent-escaped.
void AppendEscaped(PostWriter& out, const char* p) { AppendBytes(out, p, std::strlen(p), true); }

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
  curl_slist_free_all(m_pCommandHeaders);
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

CCommandBody& CCommandBody::operator+=(const CString& s) {
  if (m_parts.empty() || m_parts.back().pAscii) m_parts.emplace_back();
  m_parts.back().text += s;
  return *this;
}

CCommandBody& CCommandBody::operator+=(const char16_t* psz) {
  if (m_parts.empty() || m_parts.back().pAscii) m_parts.emplace_back();
  m_parts.back().text += psz;
  return *this;
}

void CCommandBody::AppendAscii(const CStringA& s) {
  Part part;
  part.pAscii = &s;
  m_parts.push_back(std::move(part));
}

void CCommandBody::AppendJsonContent(const CStringA& s) {
  AppendAscii(s);
  m_parts.back().bJson = true;
}

CString CCommandBody::Text() const {
  size_t n = 0;
  for (const Part& part : m_parts) n += static_cast<size_t>(part.pAscii ? part.pAscii->GetLength() : part.text.GetLength());
  std::u16string text;
  text.reserve(n);
  for (const Part& part : m_parts) {
    if (part.pAscii && part.bJson && !JsonSafe(*part.pAscii)) {
      const CString content = JsonContentOf(*part.pAscii);
      text.append(content.GetString(), static_cast<size_t>(content.GetLength()));
    } else if (part.pAscii)
      text.append(part.pAscii->GetString(), part.pAscii->GetString() + part.pAscii->GetLength());
    else
      text.append(part.text.GetString(), static_cast<size_t>(part.text.GetLength()));
  }
  return CString(std::move(text));
}

int CJsonParser::SendCommand(CStringA& strReply, const char* pszAddress, int nPort, const char* pszUser,
                             const char* pszPassword, const CString& strBody, int nTimeout, const char* pszPath) {
  const BodyView whole{strBody.GetString(), nullptr, static_cast<size_t>(strBody.GetLength()), nullptr};
  return SendParts(strReply, pszAddress, nPort, pszUser, pszPassword, &whole, 1, nTimeout, pszPath);
}

int CJsonParser::SendCommand(CStringA& strReply, const char* pszAddress, int nPort, const char* pszUser,
                             const char* pszPassword, const CCommandBody& body, int nTimeout, const char* pszPath) {
  std::vector<BodyView> parts;
  parts.reserve(body.m_parts.size());
  for (const CCommandBody::Part& part : body.m_parts) {
    if (part.pAscii)
      parts.push_back({nullptr, part.pAscii->GetString(), static_cast<size_t>(part.pAscii->GetLength()),
                       part.bJson ? part.pAscii : nullptr});
    else
      parts.push_back({part.text.GetString(), nullptr, static_cast<size_t>(part.text.GetLength()), nullptr});
  }
  return SendParts(strReply, pszAddress, nPort, pszUser, pszPassword, parts.data(), parts.size(), nTimeout, pszPath);
}

int CJsonParser::SendParts(CStringA& strReply, const char* pszAddress, int nPort, const char* pszUser,
                           const char* pszPassword, const BodyView* pParts, size_t nParts, int nTimeout,
                           const char* pszPath) {
  if (!pszAddress) pszAddress = "";
  if (!pszUser) pszUser = "";
  if (!pszPassword) pszPassword = "";
  // The body as one text, for the ways that take it whole.
  auto wholeText = [&] {
    std::u16string text;
    for (size_t k = 0; k < nParts; ++k) {
      if (pParts[k].pJson && !JsonSafe(*pParts[k].pJson)) {
        const CString content = JsonContentOf(*pParts[k].pJson);
        text.append(content.GetString(), static_cast<size_t>(content.GetLength()));
      } else if (pParts[k].pAscii)
        text.append(pParts[k].pAscii, pParts[k].pAscii + pParts[k].n);
      else
        text.append(pParts[k].pText, pParts[k].n);
    }
    return text;
  };
  if (HostLinkActive()) {
    // UTF-16LE with its terminating NUL, as the caller built it.
    std::u16string data = wholeText();
    const int chars = static_cast<int>(data.size());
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

  const bool xml = m_nDeviceType == 10;
  if (!m_pCommandHeaders || m_bXmlHeaders != xml) {
    curl_slist_free_all(m_pCommandHeaders);
    curl_slist* first = curl_slist_append(nullptr, "cache-control: no-cache");
    curl_slist* both =
        first ? curl_slist_append(first, xml ? "content-type: application/xml"
                                             : "content-type: application/x-www-form-urlencoded")
              : nullptr;
    if (!both) curl_slist_free_all(first);
    m_pCommandHeaders = both;
    m_bXmlHeaders = xml;
  }
  transfer.UseHeaders(m_pCommandHeaders);

  // The body is text: it ends at its first NUL (the braces still close it).
  PostWriter post(m_pPost, m_nPostRoom);
  auto appendBody = [&](bool escape) {
    for (size_t k = 0; k < nParts; ++k) {
      if (pParts[k].pAscii) {
        const size_t mark = post.Size();
        // JSON content is checked as it is written; text that cannot go as it is goes escaped.
        if (AppendBytes(post, pParts[k].pAscii, pParts[k].n, escape, pParts[k].pJson != nullptr)) continue;
        post.Truncate(mark);
        const CString content = JsonContentOf(*pParts[k].pJson);
        if (!AppendUtf16(post, content.GetString(), static_cast<size_t>(content.GetLength()), escape)) break;
      } else if (!AppendUtf16(post, pParts[k].pText, pParts[k].n, escape)) {
        break;
      }
    }
  };
  std::string userpwd;
  if (m_nDeviceType == 4 || m_nDeviceType == 5 || m_nDeviceType == 10)
    userpwd = std::string(pszUser) + ":" + pszPassword;
  if (m_nDeviceType == 10) {
    appendBody(false);
  } else {
    if (m_nDeviceType == 4 || m_nDeviceType == 5) {
      post.Append("group=face_recognition&apibody=");
    } else if (m_nDeviceType == 11) {
      post.Append("method=face_cgi&username=");
      AppendEscaped(post, pszUser);
      post.Append("&password=");
      AppendEscaped(post, pszPassword);
      post.Append("&apibody=");
    } else {
      const CStringA module = GetModuleName();
      post.Append("username=");
      AppendEscaped(post, pszUser);
      post.Append("&password=");
      AppendEscaped(post, pszPassword);
      post.Append("&modulename=");
      AppendEscaped(post, module.GetString());
      post.Append("&apibody=");
    }
    const size_t head = post.Size();
    post.Append("%7B");
    appendBody(true);
    post.Append("%7D");
    if (post.Size() - head >= kLocalEscapeLimit) {
      // Beyond the local limit the library's escaping has the last word.
      std::u16string body = wholeText();
      body.resize(std::min(body.size(), body.find(u'\0')));
      CString wrapped;
      wrapped.Preallocate(static_cast<int>(body.size()) + 2);
      wrapped += u'{';
      wrapped += CString(body.data(), static_cast<int>(body.size()));
      wrapped += u'}';
      std::string utf8 = ToUtf8(wrapped);
      post.Truncate(head);
      std::string escaped = Escape(curl, utf8);
      if (escaped.empty()) {
        // Too long for the library's escaping: nothing is sent.
        strReply = "command body too large";
        return 1;
      }
      post.Append(escaped.data(), escaped.size());
    }
  }
  int rc = PerformPost(transfer, url, post.Data(), post.Size(), userpwd.empty() ? nullptr : userpwd.c_str());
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

int CJsonParser::PerformPost(CTransfer& transfer, const char* pszUrl, const char* pData, size_t nData,
                             const char* pszUserPwd) {
  CURL* curl = transfer.Handle();
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "POST");
  curl_easy_setopt(curl, CURLOPT_URL, pszUrl);
  // An empty body still posts (an empty text, not a NULL pointer).
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, pData ? pData : "");
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(nData));
  curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
  curl_easy_setopt(curl, CURLOPT_USERPWD, pszUserPwd);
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
  const std::string_view line(pData, n);
  // Header names are case-insensitive: "Content-Type" in any case sets the kind.
  if (n >= 13 && strncasecmp(pData, "content-type:", 13) == 0) {
    if (line.find("application/json") != std::string_view::npos) self->m_nContentKind = 1;
    else if (line.find("text/html") != std::string_view::npos) self->m_nContentKind = 2;
    else if (line.find("application/zip") != std::string_view::npos) self->m_nContentKind = 3;
  }
  self->m_strReplyHeaders += CStringA(pData, static_cast<int>(n));
  return n;
}

BOOL CJsonParser::ReservedOperation(void*, void*) { return TRUE; }
