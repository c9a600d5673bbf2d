// CFaceCmdParser: the access-control manager's controller rule on a device. FR
// servers take one "gwd_update_rule" command; a panel gets the controller as an fwc
// device and two triggers that output to it, over its encrypted session.
#include "FaceCmdParser.h"

#include "FaceDataParser.h"
#include "JsonParser.h"
#include "JsonText.h"
#include "TextConv.h"

#include <json/json.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Writes a text into a 260-unit message field, cut on a character boundary.
void SetMessage(WCHAR (&dst)[260], const CString& s) { CopyFixedText(dst, 260, s); }

std::string Utf8Field(const WCHAR* p) { return JsonEscapeUtf8(ToUtf8(FixedWideText(p, 260))); }

// A number member read as an int: null counts as `ifNull`; integers, reals (cut
// toward zero) and booleans inside the int range convert; anything else is `other`.
int IntOf(const Json::Value& v, int ifNull, int other) {
  if (v.isNull()) return ifNull;
  if (v.isBool()) return v.asBool() ? 1 : 0;
  if (v.isInt()) return v.asInt();
  if (v.isDouble()) {
    const double d = v.asDouble();
    if (std::isfinite(d) && d > static_cast<double>(INT_MIN) - 1.0 && d < static_cast<double>(INT_MAX) + 1.0)
      return static_cast<int>(d);
  }
  return other;
}

Json::Value EmptyObjectWith(const char* member) {
  Json::Value v(Json::objectValue);
  v[member] = Json::Value(Json::arrayValue);
  return v;
}

Json::Value NewTrigger(bool registered, int orderIndex) {
  Json::Value t(Json::objectValue);
  t["eventTriggerId"] = registered ? "eventTrigger_registered_from_gwd" : "eventTrigger_unknown_from_gwd";
  t["eventType"] = registered ? 1 : 0;
  t["eventVal1"] = "0";
  t["eventVal2"] = "0";
  t["eventVal3"] = "0";
  t["isEnable"] = true;
  t["isStopOtherTrigger"] = false;
  t["orderIndex"] = orderIndex;
  t["triggerName"] = registered ? "Registered(GWD)" : "Unknown(GWD)";
  t["triggerOutput"] = 2;
  t["triggerOutputControllers"] = EmptyObjectWith("devices");
  t["triggerOutputFaceApp"] = EmptyObjectWith("tokens");
  return t;
}

// The members of a panel command: {"cmd":"<cmd>","param":<param>}.
CStringA PanelCommand(const char* cmd, const std::string& param) {
  std::string s = std::string("{\"cmd\":\"") + cmd + "\",\"param\":" + param + "}";
  return CStringA(s.data(), static_cast<int>(s.size()));
}

}  // namespace

bool BuildUpdateTriggers(const CStringA& strReply, CStringA& strOut) {
  strOut.Empty();
  // Only a reply that lists the panel's triggers can be edited: anything else
  // would replace them with the two new ones.
  Json::Value root;
  if (!ParseJsonObject(strReply, root)) return false;
  const Json::Value& triggers = root["triggers"];
  if (!triggers.isObject()) return false;
  const Json::Value& list = triggers["list"];
  if (!list.isArray()) return false;

  Json::Value param(Json::objectValue);
  param["triggers"] = triggers;
  Json::Value& out = param["triggers"];
  out.removeMember("page");
  Json::Value& newList = out["list"];

  const int listSize = list.size() > static_cast<Json::ArrayIndex>(INT_MAX) ? INT_MAX : static_cast<int>(list.size());
  int count = IntOf(triggers["total_count"], listSize, listSize);
  if (count < 0) count = listSize;
  const int walk = count < listSize ? count : listSize;

  bool takenUnknown = false;
  bool takenRegistered = false;
  for (int i = 0; i < walk; ++i) {
    const Json::Value& src = list[static_cast<Json::ArrayIndex>(i)];
    if (!src.isObject() || IntOf(src["triggerOutput"], 0, -1) != 2) continue;
    Json::Value t = src;
    t["isEnable"] = true;
    t["triggerOutputControllers"] = EmptyObjectWith("devices");
    const int eventType = IntOf(src["eventType"], 0, -1);
    if (!takenUnknown && eventType == 0) {
      takenUnknown = true;
      t["eventTriggerId"] = "eventTrigger_unknown_from_gwd";
      t["triggerName"] = "Unknown(GWD)";
    } else if (eventType == 1) {
      takenRegistered = true;
      t["eventTriggerId"] = "eventTrigger_registered_from_gwd";
      t["triggerName"] = "Registered(GWD)";
    }
    newList[static_cast<Json::ArrayIndex>(i)] = t;
  }
  if (!takenRegistered) newList.append(NewTrigger(true, count++));
  if (!takenUnknown) newList.append(NewTrigger(false, count++));
  out["total_count"] = count;

  Json::Value command(Json::objectValue);
  command["cmd"] = "update_triggers";
  command["param"] = param;
  Json::FastWriter writer;
  const std::string text = writer.write(command);
  strOut = CStringA(text.data(), static_cast<int>(text.size()));
  return true;
}

int CFaceCmdParser::DB_UpdateGwdRule(strZLFace_GwdUpdateRule* pRecord) {
  if (!pRecord) return 0;
  pRecord->nResult = 0;
  const int nType = m_Conn.nDeviceType;
  if (nType == 3 || nType == 8) {
    if (!m_pParser) return 0;
    CString body;
    body.Format(u"\"command\":\"gwd_update_rule\",\t\t \"controller\":{\"enable\":%s,\t \"name\":\"%s\",\t "
                u"\"addr\":\"%s\",\t \"mac\":\"%s\",\t \"gwd_id\":\"%s\"},\t\t \"cam_idx\":\"%d\"",
                pRecord->bEnable ? u"true" : u"false", JsonEscape(FixedWideText(pRecord->szName, 260)).GetString(),
                JsonEscape(FixedWideText(pRecord->szAddress, 260)).GetString(),
                JsonEscape(FixedWideText(pRecord->szMac, 260)).GetString(),
                JsonEscape(FixedWideText(pRecord->szGwdId, 260)).GetString(), static_cast<int>(pRecord->nCameraIndex));
    CStringA reply;
    if (m_pParser->SendCommand(reply, m_Conn.strAddress, m_Conn.nPort, m_Conn.strUser, m_Conn.strPassword, body,
                               -1) != 0)
      return pRecord->nResult;
    CString status;
    if (m_pParser->GetStatus(reply, status)) pRecord->nResult = 1;
    SetMessage(pRecord->szMessage, status);
    return pRecord->nResult;
  }
  if (nType == 7) {
    if (!InitSession()) {
      SetMessage(pRecord->szMessage, CString(u"Fail to initial connection"));
      return pRecord->nResult;
    }
    if (!DoradoNewProtocal_SetCommand(pRecord)) {
      SetMessage(pRecord->szMessage, CString(u"Fail to add fwc device"));
      return pRecord->nResult;
    }
    pRecord->nResult = 1;
  }
  return pRecord->nResult;
}

int CFaceCmdParser::DoradoNewProtocal_SetCommand(strZLFace_GwdUpdateRule* pRecord) {
  if (!pRecord) return 0;
  strDeviceSession& s = m_Session;
  s.strEncryption = "aes-ecb";
  s.bConnId = 0;
  s.bSessionId = 1;
  s.bCmdTicket = 1;
  s.bEncryption = 1;

  CStringA reply;
  if (!SendEncryptedCommandUtf8(PanelCommand("get_fwc_devices", "{\"\":\"\"}"), reply)) {
    ::OutputDebugStringA("ZLFace CFaceCmdParser::DoradoNewProtocal_SetCommand fail 1\n");
    return 0;
  }

  // A panel that reports controllers has ours already: the first one is updated.
  bool known = false;
  std::string uuid;
  Json::Value root;
  if (ParseJsonObject(reply, root)) {
    const Json::Value& fwc = root["fwc_devices"];
    if (fwc.isObject()) {
      const Json::Value& total = fwc["total_count"];
      if (total.isIntegral() && total.asDouble() != 0.0) known = true;
      const Json::Value& list = fwc["list"];
      if (known && list.isArray() && list.size() > 0 && list[0u].isObject()) {
        const Json::Value& id = list[0u]["uuid"];
        if (id.isString()) uuid = id.asString();
      }
    }
  }

  std::string param = "{\"uuid\":\"" + JsonEscapeUtf8(uuid) + "\",\"dispName\":\"" + Utf8Field(pRecord->szName) +
                      "\",\"ip\":\"" + Utf8Field(pRecord->szAddress) + "\",\t\t\t\t\t\"serialNum\":\"" +
                      Utf8Field(pRecord->szMac) + "\",\"isEnable\":" + (pRecord->bEnable ? "true" : "false") + "}";
  if (!SendEncryptedCommandUtf8(PanelCommand(known ? "update_fwc_device" : "add_fwc_device", param), reply)) return 0;

  if (!SendEncryptedCommandUtf8(PanelCommand("get_triggers", "{\"\":\"\"}"), reply)) return 0;
  CStringA update;
  if (!BuildUpdateTriggers(reply, update)) return 0;
  if (!SendEncryptedCommandUtf8(update, reply)) return 0;
  pRecord->nResult = 1;
  return 1;
}
