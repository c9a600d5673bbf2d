// The panel session: digests and ciphers, the set-up and the ticketed command
// exchange against the fake panel, and the reply variants.
#include "DeviceTestUtil.h"
#include "FakePanel.h"
#include "JsonText.h"
#include "PanelSession.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdlib>
#include <optional>

using namespace devtest;

namespace {

// AES-128-ECB with PKCS #7 padding through OpenSSL's EVP interface: the reference.
std::string EvpEcb(const std::string& key, const std::string& plain) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string out(plain.size() + 32, '\0');
  int n1 = 0, n2 = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr);
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                    reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n1 + n2));
  return out;
}

const BYTE* K(const std::string& key) { return reinterpret_cast<const BYTE*>(key.data()); }

// Restores the session settings after a test changes them.
struct SettingsGuard {
  ~SettingsGuard() {
    SetPanelSessionSalt(nullptr);
    SetPanelCommandKey(nullptr);
  }
};

}  // namespace

// ------------------------------------------------------------------ digests and ciphers

TEST(PanelCrypto, Md5HexFollowsRfc1321) {
  struct Case {
    const char* text;
    const char* hex;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hex, S(Md5Hex(c.text))) << c.text;
  EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", S(Md5Hex(nullptr)));
}

TEST(PanelCrypto, HashSessionPasswordIsTheSaltedDigestOfTheUpperCaseMd5) {
  SettingsGuard guard;
  const std::string salt = "ZLsessionSalt916";  // the built-in salt
  for (const char* pw : {"", "admin", "p\xc3\xa4ss w\"rd"}) {
    CStringA h = HashSessionPassword(CStringA(pw));
    EXPECT_EQ(44, h.GetLength());
    EXPECT_EQ(zlfake::FakePanel::SessionPasswordDigest(pw, salt), S(h)) << pw;
  }
  SetPanelSessionSalt("0123456789abcdef");
  EXPECT_EQ(zlfake::FakePanel::SessionPasswordDigest("admin", "0123456789abcdef"),
            S(HashSessionPassword(CStringA("admin"))));
  SetPanelSessionSalt("short");  // not 16 characters: the default again
  EXPECT_EQ(zlfake::FakePanel::SessionPasswordDigest("admin", salt), S(HashSessionPassword(CStringA("admin"))));
}

TEST(PanelCrypto, AesEcbPadsLikePkcs7AndDecryptsWithTheOwnAes) {
  const std::string key = "0123456789ABCDEF";
  for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
    std::string plain(n, 'x');
    for (size_t i = 0; i < n; ++i) plain[i] = static_cast<char>('a' + i % 26);
    CStringA b64 = AesEcbEncrypt(A(plain), K(key));
    std::string cipher = zlfake::Base64Decode(S(b64));
    EXPECT_EQ((n / 16 + 1) * 16, cipher.size()) << n;
    EXPECT_EQ(EvpEcb(key, plain), cipher) << n;
    // The padding stays after the text.
    const size_t pad = 16 - n % 16;
    EXPECT_EQ(plain + std::string(pad, static_cast<char>(pad)), S(AesEcbDecrypt(b64, K(key)))) << n;
  }
  // Decryption ends at the first zero byte; a tail shorter than a block stays as it is.
  std::string withZero = EvpEcb(key, std::string("ab\0cd", 5));
  EXPECT_EQ("ab", S(AesEcbDecrypt(A(zlfake::Base64Encode(withZero)), K(key))));
  std::string tail = EvpEcb(key, "0123456789abcde") + "TAIL";
  EXPECT_EQ(std::string("0123456789abcde\x01TAIL"), S(AesEcbDecrypt(A(zlfake::Base64Encode(tail)), K(key))));
  EXPECT_EQ("", S(AesEcbDecrypt(CStringA("!!!"), K(key))));
}

namespace {

struct TestKey {
  EVP_PKEY* key = EVP_RSA_gen(1024);
  ~TestKey() { EVP_PKEY_free(key); }
  // The panel's form of the public key: "RSA " in both boundary lines.
  std::string PanelForm() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key);
    char* p = nullptr;
    long n = BIO_get_mem_data(bio, &p);
    std::string pem(p, static_cast<size_t>(n));
    BIO_free_all(bio);
    pem.insert(11, "RSA ");
    pem.insert(pem.rfind("-----END ") + 9, "RSA ");
    while (!pem.empty() && pem.back() == '\n') pem.pop_back();
    return pem;
  }
  std::optional<std::string> Decrypt(const std::string& b64) const {
    std::string c = zlfake::Base64Decode(b64);
    std::string out(256, '\0');
    size_t n = out.size();
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    bool ok = EVP_PKEY_decrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
              EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                               reinterpret_cast<const unsigned char*>(c.data()), c.size()) == 1;
    EVP_PKEY_CTX_free(ctx);
    if (!ok) return std::nullopt;
    out.resize(n);
    return out;
  }
};

}  // namespace

TEST(PanelCrypto, RsaPublicEncryptTakesTheKeyInThePanelsForm) {
  TestKey k;
  const std::string pem = k.PanelForm();
  std::string spki = pem;
  spki.erase(11, 4);
  spki.erase(spki.rfind("-----END ") + 9, 4);
  // 1024 bits: 128-byte blocks, at most 117 bytes of text.
  const std::string longest(117, 'L');
  CStringA c = RsaPublicEncrypt(A(longest), A(pem));
  ASSERT_FALSE(c.IsEmpty());
  EXPECT_EQ(128u, zlfake::Base64Decode(S(c)).size());
  EXPECT_EQ(longest, k.Decrypt(S(c)).value_or("<none>"));

  struct Bad {
    const char* what;
    std::string key;
    std::string text;
  } bad[] = {
      {"line break after the last boundary line", pem + "\n", "x"},
      {"subject-public-key boundary lines", spki, "x"},
      {"text longer than the key allows", pem, std::string(118, 'L')},
      {"too short to fix", "-----BEGIN", "x"},
      {"empty key", "", "x"},
      {"not a key", std::string(80, 'Q'), "x"},
  };
  for (const Bad& b : bad) EXPECT_TRUE(RsaPublicEncrypt(A(b.text), A(b.key)).IsEmpty()) << b.what;

  strDeviceSession s;
  CStringA out("old");
  EXPECT_EQ(0, RsaEncryptText(CStringA("x"), &s, out));  // no key yet
  s.strPublicKey = A(pem);
  ASSERT_EQ(1, RsaEncryptText(CStringA("hello"), &s, out));
  EXPECT_EQ("hello", k.Decrypt(S(out)).value_or("<none>"));
}

// ------------------------------------------------------------------ against the fake panel

class PanelSession : public ::testing::Test {
 protected:
  void SetUp() override {
    panel.SetCredentials("admin", "s3cret-pass");
    ASSERT_TRUE(panel.Start());
    panel.SetCommandHook([this](const std::string& cmd, const Json::Value& rq) {
      seen.push_back(cmd);
      if (hookReply) return *hookReply;
      Json::Value r(Json::objectValue);
      r["echo"] = rq["param"];
      return r;
    });
  }
  std::unique_ptr<CFaceCmdParser> Connect(const char* user = nullptr, const char* password = nullptr) {
    strDeviceConn c = ConnTo(panel);
    if (user) c.strUser = user;
    if (password) c.strPassword = password;
    strHostLink link;
    return std::make_unique<CFaceCmdParser>(&c, &link);
  }
  static void CommandMode(CFaceCmdParser& fc) {
    fc.m_Session.strEncryption = "aes-ecb";
    fc.m_Session.bConnId = 0;
    fc.m_Session.bSessionId = 1;
    fc.m_Session.bCmdTicket = 1;
    fc.m_Session.bEncryption = 1;
  }

  zlfake::FakePanel panel;
  std::vector<std::string> seen;
  std::optional<Json::Value> hookReply;
};

TEST_F(PanelSession, SetsUpAndRunsTicketedCommands) {
  auto fc = Connect();
  ASSERT_EQ(1, fc->InitSession());

  auto ex = panel.Exchanges();
  ASSERT_EQ(2u, ex.size());
  EXPECT_EQ("init_connect", ex[0].step);
  EXPECT_EQ("ok", ex[0].verdict);
  EXPECT_EQ("", ex[0].connId + ex[0].sessionId + ex[0].ticket + ex[0].encryption);
  EXPECT_EQ("init_session", ex[1].step);
  EXPECT_EQ("ok", ex[1].verdict) << ex[1].plain;  // the exact text and password digest
  EXPECT_EQ(panel.ExpectedInitSessionText(), ex[1].plain);
  EXPECT_EQ("rsa", ex[1].encryption);
  EXPECT_EQ(S(fc->m_Session.strConnId), ex[1].connId);
  EXPECT_EQ("", ex[1].sessionId + ex[1].ticket);

  auto rq = panel.Requests();
  ASSERT_EQ(2u, rq.size());
  for (const auto& r : rq) {
    EXPECT_EQ("POST", r.method);
    EXPECT_EQ("/zel-cgi/sdk.cgi", r.path);
    EXPECT_EQ("application/x-www-form-urlencoded", r.Header("content-type"));
    EXPECT_EQ(0u, r.body.rfind("data=", 0));
    EXPECT_EQ(std::string::npos, r.body.find_first_of("+/=", 5));  // Base64 escaped in the form
  }
  // init_connect: the 33-byte text and a zero byte.
  EXPECT_EQ(std::string("{\"cmd\":\"init_connect\",\"param\":{}}") + '\0', zlfake::Base64Decode(rq[0].form.at("data")));
  EXPECT_EQ(std::string(kInitConnectText) + '\0', zlfake::Base64Decode(rq[0].form.at("data")));

  const std::string session = S(fc->m_Session.strSessionId);
  ASSERT_FALSE(session.empty());
  EXPECT_EQ(panel.CurrentTicket(session), S(fc->m_Session.strCmdTicket));
  EXPECT_EQ("zlPanelCmdKey#16", panel.SessionKey(session));

  CommandMode(*fc);
  for (int i = 0; i < 3; ++i) {
    const std::string ticketBefore = S(fc->m_Session.strCmdTicket);
    CStringA reply;
    ASSERT_EQ(1, fc->SendEncryptedCommand(CString(u"{\"cmd\":\"get_fwc_devices\",\"param\":{\"\":\"\u00e4\"}}"), reply))
        << i;
    Json::Value root;
    ASSERT_TRUE(ParseJsonObject(reply, root));
    EXPECT_EQ("\xc3\xa4", root["echo"][""].asString());
    EXPECT_EQ(panel.CurrentTicket(session), S(fc->m_Session.strCmdTicket));
    EXPECT_NE(ticketBefore, S(fc->m_Session.strCmdTicket));
    auto last = panel.Exchanges().back();
    EXPECT_EQ("ok", last.verdict);
    EXPECT_EQ("", last.connId);
    EXPECT_EQ(session, last.sessionId);
    EXPECT_EQ(ticketBefore, last.ticket);
    EXPECT_EQ("aes-ecb", last.encryption);
    EXPECT_EQ("{\"cmd\":\"get_fwc_devices\",\"param\":{\"\":\"\xc3\xa4\"}}", last.plain);
  }
  EXPECT_EQ(3u, seen.size());
}

TEST_F(PanelSession, EscapesTheUserNameAndSendsItAsUtf8) {
  for (const char* user : {"op\"er\\x", "tab\there\nnl", "J\xc3\xbcrgen"}) {
    panel.SetCredentials(user, "pw\xc3\xa4");
    auto fc = Connect(user, "pw\xc3\xa4");
    EXPECT_EQ(1, fc->InitSession()) << user;
    auto ex = panel.Exchanges().back();
    EXPECT_EQ("ok", ex.verdict) << ex.plain;
    Json::Value root;
    ASSERT_TRUE(ParseJsonObject(A(ex.plain), root)) << ex.plain;
    EXPECT_EQ(user, root["param"]["username"].asString());
  }
}

TEST_F(PanelSession, SessionSettingsReachThePanel) {
  SettingsGuard guard;
  SetPanelSessionSalt("Salt0123456789ab");
  SetPanelCommandKey("Key-\"quoted\\16!!");
  panel.SetSessionSalt("Salt0123456789ab");
  panel.SetCommandKey("Key-\"quoted\\16!!");
  auto fc = Connect();
  ASSERT_EQ(1, fc->InitSession()) << panel.Exchanges().back().verdict;
  EXPECT_EQ("Key-\"quoted\\16!!", panel.SessionKey(S(fc->m_Session.strSessionId)));
  CommandMode(*fc);
  CStringA reply;
  EXPECT_EQ(1, fc->SendEncryptedCommand(CString(u"{\"cmd\":\"get_triggers\"}"), reply));
  // A panel set up with another salt refuses the login.
  panel.SetSessionSalt("OtherSalt0000000");
  EXPECT_EQ(0, Connect()->InitSession());
  EXPECT_EQ("wrong init_session text", panel.Exchanges().back().verdict);
}

TEST_F(PanelSession, SetUpFailures) {
  struct Case {
    const char* what;
    std::function<void(zlfake::FakePanel&)> arrange;
    const char* password;
    size_t requests;  // how far the set-up got
  } cases[] = {
      {"init_connect code not ok",
       [](zlfake::FakePanel& p) {
         zlfake::FakePanel::SetupAnswers a;
         a.connectCode = "busy";
         p.SetSetupAnswers(a);
       },
       nullptr, 1},
      {"init_connect reply not JSON",
       [](zlfake::FakePanel& p) {
         zlfake::Fault f;
         f.nonJson = true;
         p.SetFault(f, 1);
       },
       nullptr, 1},
      {"init_connect resp not an object",
       [](zlfake::FakePanel& p) {
         zlfake::Fault f;
         f.body = "{\"resp\":\"ok\"}";
         p.SetFault(f, 1);
       },
       nullptr, 1},
      {"no public key",
       [](zlfake::FakePanel& p) {
         zlfake::FakePanel::SetupAnswers a;
         a.sendPublicKey = false;
         p.SetSetupAnswers(a);
       },
       nullptr, 1},
      {"key text with a line break at the end",
       [](zlfake::FakePanel& p) { p.SetPublicKeyText(p.PublicKeyText() + "\n"); }, nullptr, 1},
      {"wrong password", [](zlfake::FakePanel&) {}, "wrong", 2},
      {"init_session code not ok",
       [](zlfake::FakePanel& p) {
         zlfake::FakePanel::SetupAnswers a;
         a.sessionCode = "error";
         p.SetSetupAnswers(a);
       },
       nullptr, 2},
      {"no session id",
       [](zlfake::FakePanel& p) {
         zlfake::FakePanel::SetupAnswers a;
         a.sendSessionId = false;
         p.SetSetupAnswers(a);
       },
       nullptr, 2},
      {"init_session reply not JSON",
       [](zlfake::FakePanel& p) {
         p.SetOverride([](const zlfake::RecordedRequest& rq) -> std::optional<std::string> {
           if (rq.Header("ZL-ENCRYPTION") == "rsa") return std::string("<html>busy</html>");
           return std::nullopt;
         });
       },
       nullptr, 2},
      {"init_session resp not a string",
       [](zlfake::FakePanel& p) {
         p.SetOverride([](const zlfake::RecordedRequest& rq) -> std::optional<std::string> {
           if (rq.Header("ZL-ENCRYPTION") == "rsa") return std::string("{\"resp\":{\"session_id\":\"s\"}}");
           return std::nullopt;
         });
       },
       nullptr, 2},
  };
  for (const Case& c : cases) {
    panel.SetSetupAnswers(zlfake::FakePanel::SetupAnswers());
    panel.SetPublicKeyText("");
    panel.SetOverride(nullptr);
    panel.ClearFault();
    panel.ClearRequests();
    c.arrange(panel);
    EXPECT_EQ(0, Connect(nullptr, c.password)->InitSession()) << c.what;
    EXPECT_EQ(c.requests, panel.RequestCount()) << c.what;
  }
  // Nothing listening.
  strDeviceConn conn = ConnOfType(7);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  EXPECT_EQ(0, fc.InitSession());
}

TEST_F(PanelSession, CommandReplyVariants) {
  auto fc = Connect();
  ASSERT_EQ(1, fc->InitSession());
  CommandMode(*fc);
  const std::string key = panel.SessionKey(S(fc->m_Session.strSessionId));

  struct Case {
    const char* what;
    std::optional<std::string> hookJson;  // the decrypted reply, through the fake
    std::optional<std::string> rawBody;   // or the whole answer
    int expected;
  } cases[] = {
      {"code ok", "{\"code\":\"ok\",\"x\":1}", std::nullopt, 1},
      {"no code", "{\"code\":null,\"x\":1}", std::nullopt, 1},
      {"code error", "{\"code\":\"error\"}", std::nullopt, 0},
      {"code a number", "{\"code\":0}", std::nullopt, 0},
      {"resp a number", std::nullopt, "{\"resp\":5}", 0},
      {"no resp", std::nullopt, "{\"other\":\"x\"}", 0},
      {"reply not JSON", std::nullopt, "<html>error</html>", 0},
      {"resp not decrypting to JSON", std::nullopt,
       "{\"resp\":\"" + zlfake::FakePanel::EncryptResp(key, "hello, not json") + "\"}", 0},
      {"resp decrypting to a JSON array", std::nullopt,
       "{\"resp\":\"" + zlfake::FakePanel::EncryptResp(key, "[1,2]") + "\"}", 0},
      {"resp not Base64 of whole blocks", std::nullopt, "{\"resp\":\"@@@@\"}", 0},
  };
  for (const Case& c : cases) {
    hookReply.reset();
    panel.ClearFault();
    if (c.hookJson) {
      Json::Value v;
      ASSERT_TRUE(ParseJsonObject(A(*c.hookJson), v));
      hookReply = v;
    } else {
      zlfake::Fault f;
      f.body = *c.rawBody;
      panel.SetFault(f, 1);
    }
    const std::string ticket = S(fc->m_Session.strCmdTicket);
    CStringA reply;
    EXPECT_EQ(c.expected, fc->SendEncryptedCommand(CString(u"{\"cmd\":\"probe\"}"), reply)) << c.what;
    const std::string panelTicket = panel.CurrentTicket(S(fc->m_Session.strSessionId));
    // A success takes the next ticket; a failure keeps the one it had.
    EXPECT_EQ(c.expected ? panelTicket : ticket, S(fc->m_Session.strCmdTicket)) << c.what;
    // The fake moved its ticket on with every answer it built: bring the two in line.
    fc->m_Session.strCmdTicket = A(panelTicket);
  }
}

TEST_F(PanelSession, AReplyWithoutTicketKeepsThePreviousOne) {
  auto fc = Connect();
  ASSERT_EQ(1, fc->InitSession());
  CommandMode(*fc);
  Json::Value noTicket(Json::objectValue);
  noTicket["next_cmd_ticket"] = Json::Value::null;
  hookReply = noTicket;
  const CStringA ticket = fc->m_Session.strCmdTicket;
  CStringA reply;
  ASSERT_EQ(1, fc->SendEncryptedCommand(CString(u"{\"cmd\":\"a\"}"), reply));
  EXPECT_EQ(ticket, fc->m_Session.strCmdTicket);
  hookReply.reset();
  ASSERT_EQ(1, fc->SendEncryptedCommand(CString(u"{\"cmd\":\"b\"}"), reply));  // the panel accepts it again
  EXPECT_NE(ticket, fc->m_Session.strCmdTicket);
  // A stale ticket is refused by the panel and fails the command.
  fc->m_Session.strCmdTicket = ticket;
  EXPECT_EQ(0, fc->SendEncryptedCommand(CString(u"{\"cmd\":\"c\"}"), reply));
  EXPECT_EQ("wrong ticket", panel.Exchanges().back().verdict);
}

TEST_F(PanelSession, ALongDecryptedReplyIsKeptWhole) {
  auto fc = Connect();
  ASSERT_EQ(1, fc->InitSession());
  CommandMode(*fc);
  Json::Value big(Json::objectValue);
  big["blob"] = std::string(20000, 'z');
  hookReply = big;
  CStringA reply;
  ASSERT_EQ(1, fc->SendEncryptedCommand(CString(u"{\"cmd\":\"get_triggers\"}"), reply));
  Json::Value root;
  ASSERT_TRUE(ParseJsonObject(reply, root));
  EXPECT_EQ(20000u, root["blob"].asString().size());
}

TEST_F(PanelSession, SecretsStayOutOfTheOutput) {
  setenv("ZLFACE_TRACE", "1", 1);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  auto fc = Connect();
  int ok = fc->InitSession();
  CommandMode(*fc);
  CStringA reply;
  hookReply = Json::Value(Json::objectValue);
  (*hookReply)["code"] = "error";
  fc->SendEncryptedCommand(CString(u"{\"cmd\":\"x\"}"), reply);
  std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  unsetenv("ZLFACE_TRACE");
  ASSERT_EQ(1, ok);
  for (const std::string& secret : {std::string("s3cret-pass"), std::string("zlPanelCmdKey#16"),
                                    std::string("ZLsessionSalt916"), S(fc->m_Session.strSessionId),
                                    S(HashSessionPassword(CStringA("s3cret-pass")))})
    EXPECT_EQ(std::string::npos, out.find(secret)) << "leaked: " << secret;
}

// ------------------------------------------------------------------ the transfer itself

TEST_F(PanelSession, HeadersFollowTheirFlagsAndTexts) {
  CJsonParser p;
  p.SetDeviceInfo(7, nullptr);
  strDeviceSession s;
  s.bConnId = s.bSessionId = s.bCmdTicket = s.bEncryption = 1;
  s.strConnId = "c1";
  s.strCmdTicket = "t1";
  s.strEncryption = "aes-ecb";
  s.strRequestBody = "QUJD+/==";
  CStringA reply;
  ASSERT_EQ(0, p.SendSessionCommand(reply, "127.0.0.1", panel.Port(), &s));
  auto rq = panel.Requests().back();
  EXPECT_EQ("c1", rq.Header("ZL-CONN-ID"));
  EXPECT_EQ("", rq.Header("ZL-SESSION-ID"));
  EXPECT_EQ("t1", rq.Header("ZL-CMD-TICKET"));
  EXPECT_EQ("aes-ecb", rq.Header("ZL-ENCRYPTION"));
  EXPECT_EQ("data=QUJD%2B%2F%3D%3D", rq.body);

  // Flags off: no header, whatever the texts.
  s.bConnId = s.bCmdTicket = 0;
  ASSERT_EQ(0, p.SendSessionCommand(reply, "127.0.0.1", panel.Port(), &s));
  rq = panel.Requests().back();
  EXPECT_EQ("", rq.Header("ZL-CONN-ID") + rq.Header("ZL-CMD-TICKET"));

  // A ticket with a line break in it never reaches the wire.
  s.bCmdTicket = 1;
  s.strCmdTicket = "t1\r\nX-Injected: 1";
  const size_t before = panel.RequestCount();
  EXPECT_EQ(1, p.SendSessionCommand(reply, "127.0.0.1", panel.Port(), &s));
  EXPECT_EQ(before, panel.RequestCount());
}

TEST_F(PanelSession, TransferRefusalsAndErrors) {
  strDeviceSession s;
  CStringA reply("untouched");
  CJsonParser other;
  other.SetDeviceInfo(3, nullptr);
  EXPECT_EQ(1, other.SendSessionCommand(reply, "127.0.0.1", panel.Port(), &s));
  CJsonParser p;
  p.SetDeviceInfo(7, nullptr);
  EXPECT_EQ(1, p.SendSessionCommand(reply, "127.0.0.1", panel.Port(), nullptr));
  EXPECT_EQ("untouched", S(reply));
  EXPECT_EQ(0u, panel.RequestCount());
  // Nothing listening: the transfer library's error text.
  EXPECT_EQ(1, p.SendSessionCommand(reply, "127.0.0.1", 9, &s, 5));
  EXPECT_FALSE(reply.IsEmpty());
  EXPECT_NE("untouched", S(reply));
}

TEST_F(PanelSession, TheFakePanelKeepsControllersAndTriggers) {
  panel.SetCommandHook(nullptr);
  auto fc = Connect();
  ASSERT_EQ(1, fc->InitSession());
  CommandMode(*fc);
  CStringA reply;
  ASSERT_EQ(1, fc->SendEncryptedCommand(
                   CString(u"{\"cmd\":\"add_fwc_device\",\"param\":{\"uuid\":\"\",\"dispName\":\"G\",\"ip\":\"10.0.0.9\","
                           u"\t\t\t\t\t\"serialNum\":\"AA\",\"isEnable\":true}}"),
                   reply));
  ASSERT_EQ(1, fc->SendEncryptedCommand(CString(u"{\"cmd\":\"get_fwc_devices\",\"param\":{\"\":\"\"}}"), reply));
  Json::Value root;
  ASSERT_TRUE(ParseJsonObject(reply, root));
  EXPECT_EQ(1, root["fwc_devices"]["total_count"].asInt());
  EXPECT_EQ("10.0.0.9", root["fwc_devices"]["list"][0]["ip"].asString());
  ASSERT_EQ(1, fc->SendEncryptedCommandUtf8(
                   CStringA("{\"cmd\":\"update_triggers\",\"param\":{\"triggers\":{\"list\":[{\"triggerOutput\":2}],"
                            "\"total_count\":1}}}\n"),
                   reply));
  EXPECT_EQ(2, panel.Triggers()["list"][0]["triggerOutput"].asInt());
  EXPECT_EQ(0, fc->SendEncryptedCommand(CString(u"{\"cmd\":\"reboot\"}"), reply));
}
