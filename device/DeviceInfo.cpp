// CFaceCmdParser: a panel's engine and firmware versions, and telling a panel how
// to reach the access-control manager.
#include "FaceCmdParser.h"

#include "FaceDataParser.h"
#include "JsonParser.h"
#include "JsonText.h"
#include "TextConv.h"

#include <cstring>
#include <string>

namespace {

std::string TextMember(const Json::Value& root, const char* key) {
  const Json::Value& v = root[key];
  return v.isString() ? v.asString() : std::string();
}

void CopyField(char* dst, size_t cap, const std::string& s) {
  size_t n = s.size() < cap - 1 ? s.size() : cap - 1;
  std::memcpy(dst, s.data(), n);
  dst[n] = 0;
}

void SetMessage(WCHAR* dst, size_t cap, const CString& s) {
  size_t n = static_cast<size_t>(s.GetLength());
  if (n > cap - 1) n = cap - 1;
  std::memcpy(dst, s.GetString(), n * sizeof(WCHAR));
  std::memset(dst + n, 0, (cap - n) * sizeof(WCHAR));
}

}  // namespace

int CFaceCmdParser::DB_GetDeviceInfo(strDeviceVersionInfo* pInfo) {
  if (!pInfo || m_Conn.nDeviceType != 7) return 0;
  std::memset(pInfo, 0, sizeof *pInfo);
  if (!m_pParser) return 0;
  CStringA reply;
  if (m_pParser->SendCommand(reply, m_Conn.strAddress, m_Conn.nPort, m_Conn.strUser, m_Conn.strPassword,
                             CString(u"\"command\":\"get_device_info\""), -1) != 0)
    return 0;
  Json::Value root;
  if (!ParseJsonReply(reply, root)) return 0;
  // An answer needs the status "SUCCESS"; the command name alone is not one.
  if (TextMember(root, "status") != "SUCCESS") return 0;
  const char* keys[3] = {"fr_engine_type", "fr_engine_version", "device_version"};
  char* fields[3] = {pInfo->szEngineType, pInfo->szEngineVersion, pInfo->szDeviceVersion};
  for (int i = 0; i < 3; ++i) {
    const Json::Value& v = root[keys[i]];
    if (v.isString()) CopyField(fields[i], 260, v.asString());
  }
  return 1;
}

int CFaceCmdParser::DB_SetGwdConnectInfo(strZLFace_SetGwdConnectInfo* pRecord) {
  if (!pRecord || m_Conn.nDeviceType != 7) {
    ::OutputDebugStringW(u"ZLFace CFaceCmdParser::DB_SetGwdConnectInfo fail\n");
    return 0;
  }
  pRecord->nResult = 0;
  if (!m_pParser) {
    SetMessage(pRecord->szMessage, 260, CString(u"Not initial yet."));
    return 0;
  }
  CString body;
  body.Format(u"\"gwd_connect_info\":{\"guid\":\"%s\",\"ip\":\"%s\",\"is_https\":%s,\"name\":\"%s\",\"port\":%d,"
              u"\"version\":\"%s\"},\"command\":\"%s\"",
              JsonEscape(FixedWideText(pRecord->szGUID, 260)).GetString(),
              JsonEscape(FixedWideText(pRecord->szIP, 260)).GetString(), pRecord->bHttps ? u"true" : u"false",
              JsonEscape(FixedWideText(pRecord->szName, 260)).GetString(), static_cast<int>(pRecord->nPort),
              JsonEscape(FixedWideText(pRecord->szVersion, 260)).GetString(), u"set_gwd_connect_info");
  CStringA reply;
  if (m_pParser->SendCommand(reply, m_Conn.strAddress, m_Conn.nPort, m_Conn.strUser, m_Conn.strPassword, body,
                             -1) != 0) {
    SetMessage(pRecord->szMessage, 260, FromAnsi(reply));  // the transport's error text
    return 0;
  }
  Json::Value root;
  if (!ParseJsonReply(reply, root)) {
    SetMessage(pRecord->szMessage, 260, CString(u"Invalid reply"));
    return 0;
  }
  std::string status = TextMember(root, "status");
  SetMessage(pRecord->szMessage, 260, FromUtf8(status));
  if (status != "SUCCESS") return 0;
  pRecord->nResult = 1;
  return 1;
}
