// The panel session replies: init_connect, init_session and encrypted command replies.
// With bit 0 of the first byte the rest is encrypted with the command key first, so
// the readers behind the decryption get reached too; the public key of an
// init_connect reply is then used as the panel's key.
#include "FuzzCommon.h"
#include "JsonParser.h"
#include "PanelSession.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zlfuzz::Root();
  uint8_t sel = zlfuzz::TakeByte(data, size);
  CJsonParser* p = CreateJsonParser(7, nullptr);
  if (!p) return 0;
  CStringA text(reinterpret_cast<const char*>(data), static_cast<int>(size));
  CStringA reply = text;
  if (sel & 1) {
    CStringA key = GetPanelCommandKey();
    reply = CStringA("{\"resp\":\"") + AesEcbEncrypt(text, reinterpret_cast<const BYTE*>(key.GetString())) + "\"}";
  }
  strDeviceSession session;
  switch ((sel >> 1) % 4) {
    case 0:
      if (p->ParseInitConnect(reply, &session) && !session.strPublicKey.IsEmpty()) {
        CStringA out;
        RsaEncryptText("{}", &session, out);
      }
      break;
    case 1:
      p->ParseInitSession(reply, &session);
      break;
    case 2: {
      CStringA out;
      p->AesDecryptReply(reply, out);
      break;
    }
    default: {
      CStringA key = GetPanelCommandKey();
      AesEcbDecrypt(text, reinterpret_cast<const BYTE*>(key.GetString()));
      break;
    }
  }
  delete p;
  return 0;
}
