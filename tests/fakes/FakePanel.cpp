// The fake panel's session protocol, on OpenSSL's EVP interface (its own crypto,
// independent of the library's).
#include "FakePanel.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace zlfake {

namespace {

// The library's built-in session settings.
constexpr char kDefaultSalt[] = "ZLsessionSalt916";
// Must be 16 characters, the AES-128 key length; EncryptResp and DecryptData refuse any other
// size.
constexpr char kDefaultKey[] = "zlPanelCmdKey#16";

std::string Hex(const unsigned char* p, size_t n, bool upper) {
  static const char* lo = "0123456789abcdef";
  static const char* up = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += (upper ? up : lo)[p[i] >> 4];
    out += (upper ? up : lo)[p[i] & 15];
  }
  return out;
}

// Returns the raw digest bytes, 16 for MD5 and 32 for SHA-256; callers turn them into text
// themselves.
std::string Digest(const EVP_MD* md, const std::string& data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(data.data(), data.size(), out, &n, md, nullptr);
  return std::string(reinterpret_cast<char*>(out), n);
}

// Valid JSON that is not an object also counts as failure, so callers can look up members by name
// without a JsonCpp type error.
bool ParseJson(const std::string& text, Json::Value& root) {
  Json::CharReaderBuilder b;
  std::unique_ptr<Json::CharReader> r(b.newCharReader());
  std::string errs;
  return r->parse(text.data(), text.data() + text.size(), &root, &errs) && root.isObject();
}

// An empty indentation makes JsonCpp write everything on one line.
std::string Compact(const Json::Value& v) {
  Json::StreamWriterBuilder w;
  w["indentation"] = "";
  return Json::writeString(w, v);
}

// The value under "resp" is an object in plain answers and a Base64 string in encrypted ones.
std::string RespBody(const Json::Value& resp) {
  Json::Value root(Json::objectValue);
  root["resp"] = resp;
  return Compact(root);
}

std::string EncryptedAnswer(const std::string& key, const Json::Value& reply) {
  return RespBody(Json::Value(FakePanel::EncryptResp(key, Compact(reply))));
}

std::string CodeOnly(const std::string& code) {
  Json::Value r(Json::objectValue);
  r["code"] = code;
  return RespBody(r);
}

}  // namespace

// Makes a fresh RSA key for each panel, reshapes its PEM text to the form the panel sends, and
// hooks Serve into the type 7 device as its session handler.
FakePanel::FakePanel() : FakeDevice(7), salt_(kDefaultSalt), commandKey_(kDefaultKey) {
  key_ = EVP_RSA_gen(2048);
  if (!key_) throw std::runtime_error("fake panel: no RSA key");
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PUBKEY(bio, key_);
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  // Copied before BIO_free_all, which frees the memory that data points to.
  std::string pem(data, static_cast<size_t>(n));
  BIO_free_all(bio);
  // The panel's form: "RSA " in both boundary lines, nothing after the last one.
  pem.insert(11, "RSA ");
  // "-----BEGIN " is 11 characters and "-----END " is 9, so each insertion lands just before
  // "PUBLIC KEY".
  size_t end = pem.rfind("-----END ");
  pem.insert(end + 9, "RSA ");
  while (!pem.empty() && (pem.back() == '\n' || pem.back() == '\r')) pem.pop_back();
  publicKeyText_ = pem;
  SetSessionHandler([this](const RecordedRequest& rq, int& status) { return Serve(rq, status); });
}

Json::Value FakePanel::FwcDevices() {
  std::lock_guard<std::mutex> l(mu_);
  return fwc_;
}

void FakePanel::SetFwcDevices(const Json::Value& list) {
  std::lock_guard<std::mutex> l(mu_);
  fwc_ = list.isArray() ? list : Json::Value(Json::arrayValue);
}

Json::Value FakePanel::Triggers() {
  std::lock_guard<std::mutex> l(mu_);
  return triggers_;
}

void FakePanel::SetTriggers(const Json::Value& triggers) {
  std::lock_guard<std::mutex> l(mu_);
  triggers_ = triggers;
}

// Answers a command from the panel's own lists when the hook gave no reply. A reply left without
// "code" means success, since Command adds "ok" later. It locks mu_ itself, so the caller must not
// hold it.
Json::Value FakePanel::OwnCommand(const std::string& cmd, const Json::Value& request) {
  std::lock_guard<std::mutex> l(mu_);
  const Json::Value& param = request["param"];
  Json::Value reply(Json::objectValue);
  // A missing or non-string parameter reads as empty text, so only isEnable is mandatory.
  auto text = [&param](const char* name) {
    return param.isObject() && param[name].isString() ? param[name].asString() : std::string();
  };
  if (cmd == "get_fwc_devices") {
    reply["fwc_devices"]["total_count"] = static_cast<int>(fwc_.size());
    reply["fwc_devices"]["list"] = fwc_;
  } else if (cmd == "add_fwc_device" || cmd == "update_fwc_device") {
    if (!param.isObject() || !param["isEnable"].isBool()) {
      reply["code"] = "invalid_param";
      return reply;
    }
    Json::Value dev(Json::objectValue);
    dev["dispName"] = text("dispName");
    dev["ip"] = text("ip");
    dev["serialNum"] = text("serialNum");
    dev["isEnable"] = param["isEnable"].asBool();
    if (cmd == "add_fwc_device") {
      // Numbered from the current list size: with two devices present the new one becomes fwc-3.
      dev["uuid"] = "fwc-" + std::to_string(fwc_.size() + 1);
      fwc_.append(dev);
      reply["uuid"] = dev["uuid"];
    } else {
      bool found = false;
      for (Json::ArrayIndex i = 0; i < fwc_.size(); ++i) {
        if (fwc_[i]["uuid"].isString() && fwc_[i]["uuid"].asString() == text("uuid")) {
          // The entry is replaced as a whole and only its uuid is carried over, so a field left
          // out of an update becomes empty.
          dev["uuid"] = fwc_[i]["uuid"];
          fwc_[i] = dev;
          found = true;
        }
      }
      if (!found) reply["code"] = "not_found";
    }
  } else if (cmd == "get_triggers") {
    // Works on a copy: the list, count and page are filled in for the reply without changing what
    // SetTriggers stored. With three triggers, total_count and page size are both 3.
    Json::Value t = triggers_.isObject() ? triggers_ : Json::Value(Json::objectValue);
    if (!t["list"].isArray()) t["list"] = Json::Value(Json::arrayValue);
    t["total_count"] = static_cast<int>(t["list"].size());
    t["page"]["index"] = 0;
    t["page"]["size"] = static_cast<int>(t["list"].size());
    reply["triggers"] = t;
  } else if (cmd == "update_triggers") {
    if (!param.isObject() || !param["triggers"].isObject() || !param["triggers"]["list"].isArray()) {
      reply["code"] = "invalid_param";
      return reply;
    }
    triggers_ = param["triggers"];
  } else {
    reply["code"] = "unsupported_cmd";
  }
  return reply;
}

FakePanel::~FakePanel() {
  // Stops the server before the key is freed. The handler uses key_ and other members of this
  // class, which are gone by the time the base destructor runs.
  Stop();
  EVP_PKEY_free(key_);
}

void FakePanel::SetSessionSalt(const std::string& salt) {
  std::lock_guard<std::mutex> l(mu_);
  salt_ = salt;
}

void FakePanel::SetCommandKey(const std::string& key) {
  std::lock_guard<std::mutex> l(mu_);
  commandKey_ = key;
}

// Chains the steps in a fixed order: MD5 of the password as 32 upper-case hex digits, the salt
// appended as text, SHA-256 over that, then Base64 of the 32 raw bytes, 44 characters.
std::string FakePanel::SessionPasswordDigest(const std::string& password, const std::string& salt) {
  std::string md5 = Digest(EVP_md5(), password);
  std::string text = Hex(reinterpret_cast<const unsigned char*>(md5.data()), md5.size(), true) + salt;
  return Base64Encode(Digest(EVP_sha256(), text));
}

std::string FakePanel::ExpectedInitSessionText() {
  std::string salt, key;
  {
    std::lock_guard<std::mutex> l(mu_);
    salt = salt_;
    key = commandKey_;
  }
  // InitSession compares this text byte for byte, so the space after "param": and the four tabs
  // belong to the protocol text and must stay.
  return "{\"cmd\":\"init_session\",\"param\": {\"mode\":\"account\",\"username\":\"" + JsonEscape(User()) +
         "\",\"password_salt\":\"" + JsonEscape(salt) + "\",\t\t\t\t\"password\": \"" +
         SessionPasswordDigest(Password(), salt) + "\",\"encrypt_mode\":\"aes-ecb\",\"secret_key\":\"" +
         JsonEscape(key) + "\"}}";
}

std::string FakePanel::PublicKeyText() {
  std::lock_guard<std::mutex> l(mu_);
  // An override changes only the text sent to the client; InitSession still decrypts with key_.
  // Setting an empty override brings back the panel's own key.
  return publicKeyOverride_.empty() ? publicKeyText_ : publicKeyOverride_;
}

void FakePanel::SetPublicKeyText(const std::string& text) {
  std::lock_guard<std::mutex> l(mu_);
  publicKeyOverride_ = text;
}

void FakePanel::SetSetupAnswers(const SetupAnswers& a) {
  std::lock_guard<std::mutex> l(mu_);
  answers_ = a;
}

void FakePanel::SetCommandHook(CommandHook hook) {
  std::lock_guard<std::mutex> l(mu_);
  hook_ = std::move(hook);
}

std::vector<FakePanel::Exchange> FakePanel::Exchanges() {
  std::lock_guard<std::mutex> l(mu_);
  return log_;
}

std::string FakePanel::SessionKey(const std::string& sessionId) {
  std::lock_guard<std::mutex> l(mu_);
  auto it = sessions_.find(sessionId);
  return it == sessions_.end() ? std::string() : it->second.key;
}

std::string FakePanel::CurrentTicket(const std::string& sessionId) {
  std::lock_guard<std::mutex> l(mu_);
  auto it = sessions_.find(sessionId);
  return it == sessions_.end() ? std::string() : it->second.ticket;
}

std::string FakePanel::EncryptResp(const std::string& key16, const std::string& plain) {
  if (key16.size() != 16) return std::string();
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // Padding adds 1 to 16 bytes, which the 32 spare bytes cover: 20 bytes of text become 32, and 16
  // also become 32.
  std::string out(plain.size() + 32, '\0');
  int n1 = 0, n2 = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key16.data()), nullptr);
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                    reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n1 + n2));
  return Base64Encode(out);
}

bool FakePanel::DecryptData(const std::string& key16, const std::string& base64, std::string& plain) {
  std::string data = Base64Decode(base64);
  // Padded ciphertext is a non-empty multiple of 16 bytes, so other lengths are refused before
  // OpenSSL is called.
  if (key16.size() != 16 || data.empty() || data.size() % 16 != 0) return false;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string out(data.size() + 16, '\0');
  int n1 = 0, n2 = 0;
  EVP_DecryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key16.data()), nullptr);
  // The final step checks the padding, so damaged data or a wrong key usually fails here. plain is
  // assigned only after success.
  bool ok = EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                              reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) == 1 &&
            EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return false;
  out.resize(static_cast<size_t>(n1 + n2));
  plain = out;
  return true;
}

std::string FakePanel::NewToken() {
  unsigned char r[8];
  RAND_bytes(r, sizeof r);
  // Sixteen random hex digits followed by a running number, so two tokens of one panel differ even
  // if the random parts match. The callers here hold mu_, which guards the counter.
  return Hex(r, sizeof r, false) + std::to_string(++counter_);
}

// Routes by the encryption header through the three steps in order: no header yields a connection
// id and public key, "rsa" trades that id for a session id and first ticket, "aes-ecb" runs a
// command. Refusals travel as a code in the body; the HTTP status stays 200.
std::string FakePanel::Serve(const RecordedRequest& rq, int& status) {
  status = 200;
  Exchange ex;
  auto header = [&rq](const char* name) { return rq.Header(name); };
  ex.connId = header("ZL-CONN-ID");
  ex.sessionId = header("ZL-SESSION-ID");
  ex.ticket = header("ZL-CMD-TICKET");
  ex.encryption = header("ZL-ENCRYPTION");
  std::string body;
  // Requires the "data" field here, which lets the three steps read it with at() without throwing.
  if (rq.method != "POST" || rq.Header("Content-Type") != "application/x-www-form-urlencoded" ||
      rq.form.find("data") == rq.form.end()) {
    ex.step = "refused";
    ex.verdict = "bad request form";
    body = CodeOnly("invalid_request");
  } else if (ex.encryption.empty()) {
    body = InitConnect(rq, ex);
  } else if (ex.encryption == "rsa") {
    body = InitSession(rq, ex);
  } else if (ex.encryption == "aes-ecb") {
    body = Command(rq, ex);
  } else {
    ex.step = "refused";
    ex.verdict = "unknown encryption";
    body = CodeOnly("invalid_encryption");
  }
  // Locked only now because each step takes mu_ itself. Refused requests are logged too, with
  // their verdict.
  std::lock_guard<std::mutex> l(mu_);
  log_.push_back(ex);
  return body;
}

std::string FakePanel::InitConnect(const RecordedRequest& rq, Exchange& ex) {
  ex.step = "init_connect";
  // This first step is only Base64, not encrypted, as no key has been exchanged yet.
  ex.plain = Base64Decode(rq.form.at("data"));
  // The text and one zero byte.
  const std::string expected = std::string("{\"cmd\":\"init_connect\",\"param\":{}}") + '\0';
  if (ex.plain != expected) {
    ex.verdict = "wrong init_connect text";
    return CodeOnly("invalid_request");
  }
  // Fetched before the lock below, since PublicKeyText locks mu_ as well.
  std::string keyText = PublicKeyText();
  std::lock_guard<std::mutex> l(mu_);
  Json::Value resp(Json::objectValue);
  if (!answers_.connectCode.empty()) resp["code"] = answers_.connectCode;
  if (answers_.sendConnectId) {
    // An id is made and remembered only if it is sent; without one, a later init_session fails as
    // an unknown connection.
    std::string id = NewToken();
    connIds_[id] = true;
    resp["connect_id"] = id;
  }
  if (answers_.sendPublicKey) resp["public_key"] = keyText;
  ex.verdict = "ok";
  return RespBody(resp);
}

std::string FakePanel::InitSession(const RecordedRequest& rq, Exchange& ex) {
  ex.step = "init_session";
  std::string cipher = Base64Decode(rq.form.at("data"));
  std::string plain(static_cast<size_t>(EVP_PKEY_get_size(key_)), '\0');
  // Goes in as the buffer size and comes back as the real text length, to which plain is then cut.
  size_t n = plain.size();
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key_, nullptr);
  bool ok = ctx && EVP_PKEY_decrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
            EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(plain.data()), &n,
                             reinterpret_cast<const unsigned char*>(cipher.data()), cipher.size()) == 1;
  EVP_PKEY_CTX_free(ctx);
  if (!ok) {
    ex.verdict = "rsa decryption failed";
    return CodeOnly("decrypt_failed");
  }
  plain.resize(n);
  ex.plain = plain;
  // Built before mu_ is taken, because ExpectedInitSessionText locks it too.
  const std::string expected = ExpectedInitSessionText();

  std::lock_guard<std::mutex> l(mu_);
  // The reply is encrypted with the key the request carried (else the panel's own).
  std::string key = commandKey_;
  Json::Value rqRoot;
  if (ParseJson(plain, rqRoot) && rqRoot["param"].isObject() && rqRoot["param"]["secret_key"].isString() &&
      rqRoot["param"]["secret_key"].asString().size() == 16)
    key = rqRoot["param"]["secret_key"].asString();
  Json::Value reply(Json::objectValue);
  // The id is checked before the text, and a refusal leaves it registered, so the client may try
  // again on the same connection id.
  if (connIds_.find(ex.connId) == connIds_.end()) {
    ex.verdict = "unknown connection id";
    reply["code"] = "invalid_connect_id";
    return EncryptedAnswer(key, reply);
  }
  if (plain != expected) {
    ex.verdict = "wrong init_session text";
    reply["code"] = "auth_failed";
    return EncryptedAnswer(key, reply);
  }
  // One connection id opens one session; using it again gives invalid_connect_id.
  connIds_.erase(ex.connId);
  std::string id = NewToken(), ticket = NewToken();
  sessions_[id] = Session{key, ticket};
  if (!answers_.sessionCode.empty()) reply["code"] = answers_.sessionCode;
  if (answers_.sendSessionId) reply["session_id"] = id;
  // When the first ticket is withheld, the stored one is cleared, so the first command matches
  // only with an empty ticket.
  if (answers_.sendFirstTicket) reply["next_cmd_ticket"] = ticket;
  else sessions_[id].ticket.clear();
  ex.verdict = "ok";
  return EncryptedAnswer(key, reply);
}

std::string FakePanel::Command(const RecordedRequest& rq, Exchange& ex) {
  ex.step = "command";
  CommandHook hook;
  std::string key;
  {
    // First of two locked sections. Key and hook are copied out so that decryption, the hook and
    // OwnCommand run unlocked; a hook may thus call the panel's own methods.
    std::lock_guard<std::mutex> l(mu_);
    auto it = sessions_.find(ex.sessionId);
    if (it == sessions_.end()) {
      ex.verdict = "unknown session";
      // Sent in plain form, as without a session there is no key to encrypt with.
      return CodeOnly("invalid_session");
    }
    key = it->second.key;
    // A mismatch leaves the stored ticket as it was, so the right one still works afterwards. The
    // same holds for a command that cannot be decoded.
    if (ex.ticket != it->second.ticket) {
      ex.verdict = "wrong ticket";
      Json::Value r(Json::objectValue);
      r["code"] = "invalid_ticket";
      return EncryptedAnswer(key, r);
    }
    hook = hook_;
  }
  std::string plain;
  Json::Value request;
  if (!DecryptData(key, rq.form.at("data"), plain) || !ParseJson(plain, request) || !request["cmd"].isString()) {
    ex.plain = plain;
    ex.verdict = "undecodable command";
    Json::Value r(Json::objectValue);
    r["code"] = "invalid_request";
    return EncryptedAnswer(key, r);
  }
  ex.plain = plain;
  Json::Value reply;
  if (hook) reply = hook(request["cmd"].asString(), request);
  // A null reply from the hook means "not handled" and falls through to the built-in commands.
  if (reply.isNull()) reply = OwnCommand(request["cmd"].asString(), request);
  if (!reply.isObject()) reply = Json::Value(Json::objectValue);
  // A hook can set "code" to null to have it left out of the answer; simply omitting it gives
  // "ok".
  if (!reply.isMember("code")) reply["code"] = "ok";
  else if (reply["code"].isNull()) reply.removeMember("code");

  std::lock_guard<std::mutex> l(mu_);
  // Looked up again because the lock was released in between, so the earlier iterator may no
  // longer be valid.
  auto it = sessions_.find(ex.sessionId);
  if (it != sessions_.end()) {
    // Without a ticket in the reply a fresh one replaces the old, which then stops working. A null
    // sends none and keeps the old one valid; a string from the hook becomes the ticket the next
    // command must carry.
    if (!reply.isMember("next_cmd_ticket")) {
      it->second.ticket = NewToken();
      reply["next_cmd_ticket"] = it->second.ticket;
    } else if (reply["next_cmd_ticket"].isNull()) {
      reply.removeMember("next_cmd_ticket");
    } else if (reply["next_cmd_ticket"].isString()) {
      it->second.ticket = reply["next_cmd_ticket"].asString();
    }
  }
  ex.verdict = "ok";
  return EncryptedAnswer(key, reply);
}

}  // namespace zlfake
