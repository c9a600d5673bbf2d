// The panel session protocol: the transfer to /zel-cgi/sdk.cgi, the readers of the
// init replies, the AES and RSA wrappers, the password digest, and the session
// set-up and command exchange of CFaceCmdParser.
//
// Encryption uses OpenSSL's AES_* and RSA_* calls, which OpenSSL 3 marks as
// deprecated; the deprecation attributes are silenced for this file only.
#define OPENSSL_SUPPRESS_DEPRECATED 1

#include "PanelSession.h"

#include "Aes128.h"
#include "Base64.h"
#include "FaceCmdParser.h"
#include "HashCalc.h"
#include "JsonParser.h"
#include "JsonText.h"
#include "Md5.h"
#include "TextConv.h"

#include <curl/curl.h>
#include <openssl/aes.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

// Built-in values of the two session settings.
constexpr char kDefaultSalt[] = "ZLsessionSalt916";
constexpr char kDefaultKey[] = "zlPanelCmdKey#16";

std::mutex g_settingsMu;
std::optional<std::string> g_saltOverride;
std::optional<std::string> g_keyOverride;

CStringA SettingValue(const std::optional<std::string>& over, const char* pszEnv, const char* pszDefault) {
  std::string v;
  {
    std::lock_guard<std::mutex> l(g_settingsMu);
    if (over) v = *over;
  }
  if (v.empty()) {
    const char* env = std::getenv(pszEnv);
    v = env && std::strlen(env) == 16 ? env : pszDefault;
  }
  return CStringA(v.data(), static_cast<int>(v.size()));
}

void SetOverride(std::optional<std::string>& over, const char* psz) {
  std::lock_guard<std::mutex> l(g_settingsMu);
  if (psz && std::strlen(psz) == 16) over = psz;
  else over.reset();
}

CStringA FromBytes(const std::string& s) { return CStringA(s.data(), static_cast<int>(s.size())); }
std::string Bytes(const CStringA& s) { return std::string(s.GetString(), static_cast<size_t>(s.GetLength())); }

// The key bytes of the command key setting.
struct CommandKey {
  BYTE bytes[16];
  CommandKey() {
    CStringA k = GetPanelCommandKey();
    std::memset(bytes, 0, sizeof bytes);
    std::memcpy(bytes, k.GetString(), static_cast<size_t>(k.GetLength() < 16 ? k.GetLength() : 16));
  }
};

// The text of a member that carries an id or ticket: a string, or an integer
// written in decimal. False for anything else.
bool IdText(const Json::Value& v, std::string& out) {
  if (v.isString()) {
    out = v.asString();
    return true;
  }
  if (v.isIntegral() && !v.isBool()) {
    out = v.asString();
    return true;
  }
  return false;
}

// A present, non-null `code` passes only as the string "ok".
bool CodeFails(const Json::Value& obj) {
  if (!obj.isObject() || !obj.isMember("code")) return false;
  const Json::Value& c = obj["code"];
  if (c.isNull()) return false;
  return !(c.isString() && c.asString() == "ok");
}

// A header value goes on the wire only when it holds no control characters.
bool SafeHeaderValue(const CStringA& s) {
  for (int i = 0; i < s.GetLength(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

// ------------------------------------------------------------------ settings

CStringA GetPanelSessionSalt() { return SettingValue(g_saltOverride, "ZLFACE_PANEL_SESSION_SALT", kDefaultSalt); }
CStringA GetPanelCommandKey() { return SettingValue(g_keyOverride, "ZLFACE_PANEL_COMMAND_KEY", kDefaultKey); }
void SetPanelSessionSalt(const char* pszSalt) { SetOverride(g_saltOverride, pszSalt); }
void SetPanelCommandKey(const char* pszKey) { SetOverride(g_keyOverride, pszKey); }

// ------------------------------------------------------------------ digests

CStringA Md5Hex(const char* pszText) {
  if (!pszText) pszText = "";
  Md5Context ctx;
  std::memcpy(ctx.state, kMd5Start, sizeof ctx.state);
  ctx.count[0] = ctx.count[1] = 0;
  std::memset(ctx.buffer, 0, sizeof ctx.buffer);
  const size_t n = std::strlen(pszText);
  const BYTE* p = reinterpret_cast<const BYTE*>(pszText);
  for (size_t done = 0; done < n;) {
    unsigned int part = static_cast<unsigned int>(n - done > 0x10000000u ? 0x10000000u : n - done);
    Md5Update(&ctx, p + done, part);
    done += part;
  }
  // Padding: 0x80, zeros up to 56 mod 64, then the bit count, low word first.
  BYTE bits[8];
  for (int i = 0; i < 4; ++i) {
    bits[i] = static_cast<BYTE>(ctx.count[0] >> (8 * i));
    bits[4 + i] = static_cast<BYTE>(ctx.count[1] >> (8 * i));
  }
  const unsigned int pos = (ctx.count[0] >> 3) & 63u;
  const unsigned int padLen = pos < 56 ? 56 - pos : 120 - pos;
  BYTE pad[64] = {0x80};
  Md5Update(&ctx, pad, padLen);
  Md5Update(&ctx, bits, 8);
  static const char kHex[] = "0123456789abcdef";
  char out[33];
  for (int i = 0; i < 16; ++i) {
    const BYTE b = static_cast<BYTE>(ctx.state[i / 4] >> (8 * (i % 4)));
    out[2 * i] = kHex[b >> 4];
    out[2 * i + 1] = kHex[b & 15];
  }
  out[32] = 0;
  return CStringA(out);
}

CStringA HashSessionPassword(const CStringA& strPassword) {
  CStringA text = Md5Hex(strPassword.GetString());
  text.MakeUpper();
  text += GetPanelSessionSalt();
  CHashCalc calc;
  calc.m_nAlgorithm = 7;
  calc.m_nSource = 1;
  calc.m_nBits = 256;
  calc.m_strInput = text;
  calc.ComputeHashText();
  return Base64Encode(calc.m_digest, 32);
}

CStringA BuildInitSessionText(const CStringA& strUser, const CStringA& strSessionPassword, const CStringA& strSalt,
                              const CStringA& strKey) {
  // The user name is ANSI text of the host: through UTF-16 to UTF-8.
  std::string user = ToUtf8(FromAnsi(strUser));
  std::string text = "{\"cmd\":\"init_session\",\"param\": {\"mode\":\"account\",\"username\":\"";
  text += JsonEscapeUtf8(user);
  text += "\",\"password_salt\":\"";
  text += JsonEscapeUtf8(Bytes(strSalt));
  text += "\",\t\t\t\t\"password\": \"";
  text += JsonEscapeUtf8(Bytes(strSessionPassword));
  text += "\",\"encrypt_mode\":\"aes-ecb\",\"secret_key\":\"";
  text += JsonEscapeUtf8(Bytes(strKey));
  text += "\"}}";
  return FromBytes(text);
}

// ------------------------------------------------------------------ AES

CStringA AesEcbEncrypt(const CStringA& strText, const BYTE* pKey16) {
  const int len = strText.GetLength();
  if (len > INT_MAX - 16) {
    std::printf("aes_128_ecb_encode err : in_len > out_len\n");
    return CStringA();
  }
  AES_KEY key;
  if (!pKey16 || AES_set_encrypt_key(pKey16, 128, &key) < 0) {
    std::printf("failed to set enc key");
    return CStringA();
  }
  const int pad = 16 - len % 16;
  std::vector<BYTE> buf(static_cast<size_t>(len + pad), static_cast<BYTE>(pad));
  if (len > 0) std::memcpy(buf.data(), strText.GetString(), static_cast<size_t>(len));
  for (size_t off = 0; off < buf.size(); off += 16) AES_ecb_encrypt(buf.data() + off, buf.data() + off, &key, AES_ENCRYPT);
  return Base64Encode(buf.data(), static_cast<unsigned int>(buf.size()));
}

CStringA AesEcbDecrypt(const CStringA& strBase64, const BYTE* pKey16) {
  if (!pKey16) return CStringA();
  CStringA data = Base64Decode(strBase64);
  const int n = data.GetLength();
  if (n <= 0) return CStringA();
  std::vector<BYTE> buf(static_cast<size_t>(n));
  std::memcpy(buf.data(), data.GetString(), static_cast<size_t>(n));
  BYTE schedule[240] = {0};
  std::memcpy(schedule, pKey16, 16);
  Aes128Tables();
  const int scheduleLen = Aes128ExpandKey(schedule);
  Aes128Block(buf.data(), schedule, scheduleLen, n);
  // Up to the first zero byte, inside the decoded length.
  size_t end = 0;
  while (end < buf.size() && buf[end] != 0) ++end;
  return CStringA(reinterpret_cast<const char*>(buf.data()), static_cast<int>(end));
}

// ------------------------------------------------------------------ RSA

CStringA RsaPublicEncrypt(const CStringA& strText, const CStringA& strPemKey) {
  // "-----BEGIN RSA PUBLIC KEY-----" ... "-----END RSA PUBLIC KEY-----" becomes the
  // subject-public-key form: "RSA " goes at index 11 and 19 characters before the end.
  std::string key = Bytes(strPemKey);
  if (key.size() < 15) return CStringA();
  key.erase(11, 4);
  if (key.size() < 19) return CStringA();
  key.erase(key.size() - 19, 4);

  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return CStringA();
  if (BIO_puts(bio, key.c_str()) <= 0) {
    BIO_free_all(bio);
    return CStringA();
  }
  RSA* rsa = RSA_new();
  if (!rsa || !PEM_read_bio_RSA_PUBKEY(bio, &rsa, nullptr, nullptr)) {
    if (rsa) RSA_free(rsa);
    BIO_free_all(bio);
    return CStringA();
  }
  CStringA out;
  const int size = RSA_size(rsa);
  if (size > 11 && strText.GetLength() <= size - 11) {
    std::vector<BYTE> cipher(static_cast<size_t>(size));
    int got = RSA_public_encrypt(strText.GetLength(), reinterpret_cast<const unsigned char*>(strText.GetString()),
                                 cipher.data(), rsa, RSA_PKCS1_PADDING);
    if (got == size) out = Base64Encode(cipher.data(), static_cast<unsigned int>(size));
  }
  RSA_free(rsa);
  BIO_free_all(bio);
  return out;
}

int RsaEncryptText(const CStringA& strText, const strDeviceSession* pSession, CStringA& strOut) {
  if (!pSession) return 0;
  strOut = RsaPublicEncrypt(strText, pSession->strPublicKey);
  return strOut.IsEmpty() ? 0 : 1;
}

// ------------------------------------------------------------------ CJsonParser slots

int CJsonParser::SendSessionCommand(CStringA& strReply, const char* pszAddress, int nPort,
                                    strDeviceSession* pSession, int nTimeout) {
  if (m_nDeviceType != 7 || !pSession) return 1;
  if (!pszAddress) pszAddress = "";

  char url[260];
  int n = std::snprintf(url, sizeof url, "http://%s:%d%s", pszAddress, nPort, kPanelSessionPath);
  if (n < 0 || n >= static_cast<int>(sizeof url)) {
    strReply = "URL too long";
    return 1;
  }

  struct HeaderField {
    int bOn;
    const CStringA* pValue;
    const char* pszName;
  } fields[4] = {{pSession->bConnId, &pSession->strConnId, "ZL-CONN-ID:"},
                 {pSession->bSessionId, &pSession->strSessionId, "ZL-SESSION-ID:"},
                 {pSession->bCmdTicket, &pSession->strCmdTicket, "ZL-CMD-TICKET:"},
                 {pSession->bEncryption, &pSession->strEncryption, "ZL-ENCRYPTION:"}};
  for (const HeaderField& f : fields) {
    // Ids and tickets come from the panel: one with a line break would add headers.
    if (f.bOn && !f.pValue->IsEmpty() && !SafeHeaderValue(*f.pValue)) {
      strReply = "invalid session header value";
      return 1;
    }
  }

  CTransfer transfer(m_Limits, m_Abort, TransferKind::Command, nTimeout, &m_Connections);
  if (!transfer.Ok()) return 1;
  transfer.AddHeader("content-type: application/x-www-form-urlencoded");
  for (const HeaderField& f : fields) {
    if (!f.bOn || f.pValue->IsEmpty()) continue;
    std::string line = std::string(f.pszName) + f.pValue->GetString();
    transfer.AddHeader(line.c_str());
  }

  std::string post = "data=";
  const CStringA& body = pSession->strRequestBody;
  if (!body.IsEmpty()) {
    char* e = curl_easy_escape(transfer.Handle(), body.GetString(), body.GetLength());
    if (!e) {
      // Too long for the library's escaping: nothing is sent.
      strReply = "command body too large";
      return 1;
    }
    post += e;
    curl_free(e);
  }

  int rc = PerformPost(transfer, url, post.data(), post.size());
  if (rc != CURLE_OK) {
    std::string().swap(m_strReplyBody);
    strReply = curl_easy_strerror(static_cast<CURLcode>(rc));
    return 1;
  }
  strReply = CStringA(std::move(m_strReplyBody));
  std::string().swap(m_strReplyBody);
  return 0;
}

int CJsonParser::ParseInitConnect(const CStringA& strReply, strDeviceSession* pSession) {
  Json::Value root;
  // A reply that is not a JSON object is no answer to init_connect.
  if (!pSession || !ParseJsonObject(strReply, root)) return 0;
  const Json::Value& resp = root["resp"];
  if (!resp.isObject()) return 0;
  if (CodeFails(resp)) return 0;
  std::string text;
  if (resp.isMember("connect_id") && IdText(resp["connect_id"], text)) pSession->strConnId = FromBytes(text);
  if (resp.isMember("public_key") && resp["public_key"].isString())
    pSession->strPublicKey = FromBytes(resp["public_key"].asString());
  return 1;
}

int CJsonParser::ParseInitSession(const CStringA& strReply, strDeviceSession* pSession) {
  if (!pSession) return 0;
  CStringA plain;
  if (!AesDecryptReply(strReply, plain)) return 0;
  Json::Value root;
  if (!ParseJsonObject(plain, root)) return 0;
  if (CodeFails(root)) return 0;
  // A session stands only with a session id.
  std::string session;
  if (!root.isMember("session_id") || !IdText(root["session_id"], session) || session.empty()) return 0;
  pSession->strSessionId = FromBytes(session);
  std::string ticket;
  if (root.isMember("next_cmd_ticket") && IdText(root["next_cmd_ticket"], ticket))
    pSession->strCmdTicket = FromBytes(ticket);
  return 1;
}

int CJsonParser::AesEncrypt(const CStringA& strText, CStringA& strOut) {
  CommandKey key;
  strOut = AesEcbEncrypt(strText, key.bytes);
  return strOut.IsEmpty() ? 0 : 1;
}

int CJsonParser::AesDecryptReply(const CStringA& strReply, CStringA& strOut) {
  strOut.Empty();
  Json::Value root;
  if (!ParseJsonObject(strReply, root)) return 0;
  const Json::Value& resp = root["resp"];
  if (!resp.isString()) return 0;
  CommandKey key;
  CStringA plain = AesEcbDecrypt(FromBytes(resp.asString()), key.bytes);
  // The decrypted text must hold a JSON object (padding after it is ignored).
  Json::Value check;
  if (!ParseJsonObject(plain, check)) return 0;
  strOut = plain;
  return 1;
}

// ------------------------------------------------------------------ CFaceCmdParser

int CFaceCmdParser::InitSession() {
  CJsonParser* json = m_pJsonParser;
  if (!json) return 0;
  strDeviceSession& s = m_Session;

  // init_connect: the Base64 of the text and one zero byte.
  const size_t connectLen = sizeof kInitConnectText;  // the text and its zero byte
  s.strRequestBody = Base64Encode(reinterpret_cast<const BYTE*>(kInitConnectText), static_cast<unsigned int>(connectLen));
  s.bConnId = s.bSessionId = s.bCmdTicket = s.bEncryption = 0;
  CStringA reply;
  if (json->SendSessionCommand(reply, m_Conn.strAddress.GetString(), m_Conn.nPort, &s, -1) != 0) return 0;
  if (!json->ParseInitConnect(reply, &s)) return 0;

  CStringA password = HashSessionPassword(m_Conn.strPassword);
  CStringA salt = GetPanelSessionSalt();
  CStringA key = GetPanelCommandKey();
  CStringA text = BuildInitSessionText(m_Conn.strUser, password, salt, key);
  CStringA body;
  if (!RsaEncryptText(text, &s, body)) return 0;
  s.strRequestBody = body;
  s.strEncryption = "rsa";
  s.bConnId = 1;
  s.bSessionId = 0;
  s.bCmdTicket = 0;
  s.bEncryption = 1;
  if (json->SendSessionCommand(reply, m_Conn.strAddress.GetString(), m_Conn.nPort, &s, -1) != 0) return 0;
  return json->ParseInitSession(reply, &s) ? 1 : 0;
}

int CFaceCmdParser::SendEncryptedCommand(const CString& strCommand, CStringA& strReply) {
  CStringA utf8;
  if (!WideToUtf8(strCommand, utf8)) return 0;
  return SendEncryptedCommandUtf8(utf8, strReply);
}

int CFaceCmdParser::SendEncryptedCommandUtf8(const CStringA& strUtf8Command, CStringA& strReply) {
  CJsonParser* json = m_pJsonParser;
  if (!json || strUtf8Command.IsEmpty()) return 0;
  strDeviceSession& s = m_Session;
  if (!json->AesEncrypt(strUtf8Command, s.strRequestBody)) return 0;
  CStringA reply;
  if (json->SendSessionCommand(reply, m_Conn.strAddress.GetString(), m_Conn.nPort, &s, -1) != 0) {
    strReply = reply;
    return 0;
  }
  if (!json->AesDecryptReply(reply, strReply)) return 0;
  Json::Value root;
  if (!ParseJsonObject(strReply, root)) return 0;
  if (CodeFails(root)) return 0;
  std::string ticket;
  if (root.isMember("next_cmd_ticket") && IdText(root["next_cmd_ticket"], ticket)) s.strCmdTicket = FromBytes(ticket);
  return 1;
}
