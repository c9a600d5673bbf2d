// Remote enrollment requests of the access-control manager: register, update and
// remove go to the host application's face database, the finish request becomes
// an access-log row in the access database (ZLAccessDB.dll).
#include "MainControl.h"

#include <json/json.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Base64.h"
#include "JsonText.h"
#include "LanguageFrame.h"
#include "TextConv.h"
#include "Utf8Text.h"
#include "VMSParser.h"

namespace {

// At most this many pictures per request, each at most the host's image byte limit.
constexpr int kMaxPictures = 10;
constexpr int kMaxPictureBytes = 358400;

// A text member of an object, "" when absent or not a text.
std::string TextOf(const Json::Value& obj, const char* key) {
  if (!obj.isObject()) return std::string();
  const Json::Value& v = obj[key];
  return v.isString() ? v.asString() : std::string();
}

// Into a 260-unit host field: at most 259 units, cut on a character boundary, and the
// terminator. false when the text was cut.
bool PutField(WCHAR (&dst)[260], const CString& w) { return CopyFixedText(dst, 260, w); }
bool PutField(WCHAR (&dst)[260], const std::string& utf8) { return PutField(dst, FromUtf8(utf8)); }

// The leading decimal integer of a text (blanks and a sign allowed before it); 0
// when there is none or it leaves the int range.
int LeadingInt(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) return 0;
  }
  if (negative) v = -v;
  return v < INT_MIN || v > INT_MAX ? 0 : static_cast<int>(v);
}

}  // namespace

int ReadAdvGroup(const Json::Value& value) {
  if (!value.isObject()) return 0;
  const Json::Value& v = value["adv_group"];
  if (v.isString()) return LeadingInt(v.asString());
  if (v.isBool()) return 0;
  if (v.isInt()) return v.asInt();
  if (v.isDouble()) {
    const double d = v.asDouble();
    if (std::isfinite(d) && d > static_cast<double>(INT_MIN) - 1.0 && d < static_cast<double>(INT_MAX) + 1.0)
      return static_cast<int>(d);
  }
  return 0;  // null, out of range, arrays and objects
}

CVMSParser* CMainControl::EnsureVMSParser() {
  if (!m_pVMSParser) {
    m_pVMSParser = new CVMSParser();
    // Requests reach the host through its callback, under this handle's mutex.
    if (m_pHostCmd && m_pHostMutex && m_pHostMutex->Get()) {
      m_pVMSParser->m_HostLink.nMode = 1;
      m_pVMSParser->m_HostLink.pHostCmd = m_pHostCmd;
      m_pVMSParser->m_HostLink.phMutex = m_pHostMutex->Ptr();
    }
  }
  m_pVMSParser->m_nDeviceType = 9;
  return m_pVMSParser;
}

int CMainControl::LoadAccessDb() {
  if (m_hAccessDbContext) return 1;
  CString path;
  path.Format(u"%s/%s", GetModuleDir().GetString(), u"ZLAccessDB.dll");
  m_hAccessDb = ::LoadLibraryW(path);
  if (!m_hAccessDb) return 0;
  m_pfnAccessDbInit = reinterpret_cast<PFN_ZlAccessDBDll_Init>(::GetProcAddress(m_hAccessDb, "ZlAccessDBDll_Init"));
  m_pfnAccessDbUninit =
      reinterpret_cast<PFN_ZlAccessDBDll_Uninit>(::GetProcAddress(m_hAccessDb, "ZlAccessDBDll_Uninit"));
  m_pfnAccessDbExecute =
      reinterpret_cast<PFN_ZlAccessDBDll_Execute>(::GetProcAddress(m_hAccessDb, "ZlAccessDBDll_Execute"));
  auto unload = [this] {
    ::FreeLibrary(m_hAccessDb);
    m_hAccessDb = nullptr;
    m_pfnAccessDbInit = nullptr;
    m_pfnAccessDbUninit = nullptr;
    m_pfnAccessDbExecute = nullptr;
    m_hAccessDbContext = nullptr;
  };
  if (!m_pfnAccessDbInit || !m_pfnAccessDbUninit || !m_pfnAccessDbExecute) {
    unload();
    return 0;
  }
  m_hAccessDbContext = m_pfnAccessDbInit(0);
  if (!m_hAccessDbContext) {
    unload();
    return 0;
  }
  ZLADB_CMD_CREATE_LOGCLIENT_DATA create;
  if (m_pfnAccessDbExecute(m_hAccessDbContext, &create)) return 1;
  m_pfnAccessDbUninit(m_hAccessDbContext);
  unload();
  return 0;
}

int CMainControl::OnGwdRemoteEnroll(ZL_CMD* pCmd) {
  if (!pCmd) return 0;
  auto* rec = static_cast<strZLFace_GwdRemoteEnroll*>(pCmd);
  rec->nResult = 0;
  rec->pReply = nullptr;
  rec->nReplyLen = 0;
  m_strReply.Empty();
  if (!rec->pRequest) return 0;

  Json::Value root;
  if (!ParseJsonText(rec->pRequest, std::strlen(rec->pRequest), root) || !root.isObject()) return 0;
  const std::string command = TextOf(root, "command");
  if (command.empty()) return 0;
  const std::string uuid = TextOf(root, "UUID");
  const bool bRemove = command == "face_remove_user";
  const bool bRegister = command == "face_register_user";
  const bool bUpdate = command == "face_update_user";
  const bool bFinish = command == "face_finish_operation";
  if (!bRemove && !bRegister && !bUpdate && !bFinish) return 0;

  std::string status = "fail";
  int nResult = 0;
  WCHAR uuidField[260];
  const bool bUuidFits = PutField(uuidField, uuid);
  if (!bFinish && !bUuidFits) {
    status = "fail";  // refused: cut to its field, the UUID could name another person
  } else if (bRemove) {
    CVMSParser* vms = EnsureVMSParser();
    strVMSUserKey key;
    std::memset(&key, 0, sizeof key);
    key.wKind = 2;
    std::memcpy(key.szUUID, uuidField, sizeof uuidField);
    const BYTE* answer = nullptr;
    int nAnswer = 0;
    if (vms->DeleteUser(&key, &answer, &nAnswer) && answer && nAnswer >= 4) {
      INT32 value;
      std::memcpy(&value, answer, sizeof value);
      nResult = value;
      status = value != 0 ? "SUCCESS" : "fail";
    }
  } else if (bRegister || bUpdate) {
    CVMSParser* vms = EnsureVMSParser();
    strVMSSaveUser head;
    std::memset(&head, 0, sizeof head);
    head.wKind = 4;
    head.bUpdate = bUpdate ? 1 : 0;
    std::memcpy(head.szUUID, uuidField, sizeof uuidField);
    WCHAR field[260];
    const Json::Value& info = root["info"];
    PutField(field, TextOf(info, "name"));
    std::memcpy(head.szName, field, sizeof field);
    head.nGroup = ReadAdvGroup(info);
    const Json::Value& custom = root["custom_info"];
    PutField(field, TextOf(custom, "id"));
    std::memcpy(head.szID1, field, sizeof field);
    PutField(field, TextOf(custom, "id2"));
    std::memcpy(head.szID2, field, sizeof field);

    std::vector<CStringA> pictures;
    const Json::Value& list = root["pictures"];
    if (bRegister && list.isArray()) {
      for (Json::ArrayIndex i = 0; i < list.size() && static_cast<int>(pictures.size()) < kMaxPictures; ++i) {
        const Json::Value& p = list[i];
        if (!p.isString()) continue;
        const std::string text = p.asString();
        CStringA bytes = Base64Decode(CStringA(text.data(), static_cast<int>(text.size())));
        if (bytes.IsEmpty() || bytes.GetLength() > kMaxPictureBytes) continue;
        pictures.push_back(bytes);
      }
    }
    head.nFaceCount = static_cast<INT32>(pictures.size());
    size_t total = sizeof head;
    for (size_t i = 0; i < pictures.size(); ++i) {
      head.nFaceSize[i] = pictures[i].GetLength();
      total += static_cast<size_t>(pictures[i].GetLength());
    }
    std::vector<BYTE> request(total);
    std::memcpy(request.data(), &head, sizeof head);
    size_t at = sizeof head;
    for (const CStringA& p : pictures) {
      std::memcpy(request.data() + at, p.GetString(), static_cast<size_t>(p.GetLength()));
      at += static_cast<size_t>(p.GetLength());
    }
    const BYTE* answer = nullptr;
    int nAnswer = 0;
    if (vms->SaveUser(request.data(), static_cast<unsigned int>(request.size()), &answer, &nAnswer) && answer &&
        nAnswer >= 4) {
      INT32 value;
      std::memcpy(&value, answer, sizeof value);
      if (value == 0) {
        status = "SUCCESS";
        nResult = 1;
      } else if (value == 2) {
        status = "fail_pic_unqualified";
      }
    }
  } else {
    const std::string ip = TextOf(root, "IP");
    const std::string id = TextOf(root, "ID");
    CString text;
    text.Format(u"%s-%s", GetLangText(u"Orvanel", u"Orvanel").GetString(),
                GetLangText(u"GWD_FaceEnroll", u"Gatewarden remote enrollment").GetString());
    if (!ip.empty()) text += CString(u"(") + FromUtf8(ip) + u")";
    if (!id.empty()) text += GetLangText(u"ID", u"ID:") + FromUtf8(id);
    if (LoadAccessDb()) {
      ZLADB_CMD_ADD_DATA row;
      ::GetLocalTime(&row.stTime);
      PutField(row.szText, text);
      nResult = m_pfnAccessDbExecute(m_hAccessDbContext, &row);
    }
    status = nResult ? "SUCCESS" : "fail";
  }

  std::string reply = "{\"command\":\"" + command + "\",\"UUID\":\"" + JsonEscapeUtf8(uuid) + "\",\"status\":\"" +
                      status + "\"}";
  m_strReply = CStringA(reply.data(), static_cast<int>(reply.size()));
  rec->nResult = nResult;
  rec->pReply = m_strReply.GetString();
  rec->nReplyLen = m_strReply.GetLength();
  return 1;
}
