#pragma once
// A fake panel (device type 7) that speaks the session protocol on /zel-cgi/sdk.cgi:
//
//   init_connect  -> a connection id and the panel's RSA public key (its own pair,
//                    generated when the fake is built), in the RSA boundary form;
//   init_session  -> RSA-decrypted, compared byte for byte with the text the panel
//                    expects (user, salted password digest, salt, command key); a
//                    session id and the first ticket, encrypted with the key it was given;
//   commands      -> AES-128-ECB with the session's key; each must carry the current
//                    ticket; each reply hands out the next one.
//
// Commands (controller and trigger set-up) go to a hook:
//
//   zlfake::FakePanel panel;
//   panel.Start();
//   panel.SetCommandHook([](const std::string& cmd, const Json::Value& rq) {
//     Json::Value r(Json::objectValue); r["fwc_devices"]["total_count"] = 0; return r; });
//
// The reply object of the hook is sent as the decrypted reply. The fake adds "code":"ok"
// unless the object has a "code" member, and "next_cmd_ticket" unless it has that
// member; a member set to null is left out instead (no code, no new ticket: the
// current ticket stays valid). A hook that returns null (or no hook) leaves the
// command to the panel's own state: get_fwc_devices, add_fwc_device,
// update_fwc_device, get_triggers and update_triggers; any other command is
// answered with code "unsupported_cmd".
#include "FakeDevice.h"

#include <json/json.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

typedef struct evp_pkey_st EVP_PKEY;

namespace zlfake {

class FakePanel : public FakeDevice {
 public:
  FakePanel();
  ~FakePanel() override;

  // What init_session must carry (defaults: the library's built-in values).
  void SetSessionSalt(const std::string& salt);
  void SetCommandKey(const std::string& key);
  // The exact init_session text the panel accepts for its user and password.
  std::string ExpectedInitSessionText();
  // The password digest of init_session, computed the panel's way.
  static std::string SessionPasswordDigest(const std::string& password, const std::string& salt);

  // The key text init_connect hands out: the RSA boundary form, nothing after the
  // last boundary line. SetPublicKeyText replaces it (empty: the default again).
  std::string PublicKeyText();
  void SetPublicKeyText(const std::string& text);

  // Answers of the two set-up steps: the code (empty: no code member) and whether
  // the ids are handed out.
  struct SetupAnswers {
    std::string connectCode = "ok";
    bool sendConnectId = true;
    bool sendPublicKey = true;
    std::string sessionCode = "ok";
    bool sendSessionId = true;
    bool sendFirstTicket = true;
  };
  void SetSetupAnswers(const SetupAnswers& a);

  using CommandHook = std::function<Json::Value(const std::string& cmd, const Json::Value& request)>;
  void SetCommandHook(CommandHook hook);

  // The panel's controllers ("fwc" devices: uuid, dispName, ip, serialNum, isEnable)
  // and its trigger object (total_count, list, page).
  Json::Value FwcDevices();
  void SetFwcDevices(const Json::Value& list);
  Json::Value Triggers();
  void SetTriggers(const Json::Value& triggers);

  // One exchange on /zel-cgi/sdk.cgi as the panel saw it.
  struct Exchange {
    std::string step;       // "init_connect", "init_session", "command", "refused"
    std::string plain;      // the decrypted request text
    std::string verdict;    // "ok" or why it was refused
    std::string connId, sessionId, ticket, encryption;  // headers as received ("" absent)
  };
  std::vector<Exchange> Exchanges();
  // The session key and the current ticket of a session id (empty when unknown).
  std::string SessionKey(const std::string& sessionId);
  std::string CurrentTicket(const std::string& sessionId);

  // AES-128-ECB with PKCS #7 padding, Base64 (the panel's reply encoding).
  static std::string EncryptResp(const std::string& key16, const std::string& plain);
  // The reverse; false when the text does not decrypt with valid padding.
  static bool DecryptData(const std::string& key16, const std::string& base64, std::string& plain);

 private:
  std::string Serve(const RecordedRequest& rq, int& status);
  std::string InitConnect(const RecordedRequest& rq, Exchange& ex);
  std::string InitSession(const RecordedRequest& rq, Exchange& ex);
  std::string Command(const RecordedRequest& rq, Exchange& ex);
  std::string NewToken();
  Json::Value OwnCommand(const std::string& cmd, const Json::Value& request);

  std::mutex mu_;
  EVP_PKEY* key_ = nullptr;
  std::string publicKeyText_;
  std::string publicKeyOverride_;
  std::string salt_, commandKey_;
  SetupAnswers answers_;
  CommandHook hook_;
  std::map<std::string, bool> connIds_;
  struct Session {
    std::string key;
    std::string ticket;
  };
  std::map<std::string, Session> sessions_;
  std::vector<Exchange> log_;
  Json::Value fwc_{Json::arrayValue};
  Json::Value triggers_;
  unsigned counter_ = 0;
};

}  // namespace zlfake
