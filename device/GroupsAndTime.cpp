// CFaceCmdParser: a device's group list, bringing its groups in line with the local
// group configuration, and setting the clock of an XML-protocol device.
#include "FaceCmdParser.h"

#include "FaceDataParser.h"
#include "FaceGroupConfig.h"
#include "JsonParser.h"
#include "JsonText.h"
#include "TextConv.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

const char kXmlNamespace[] = "http://www.zelvantor.com/ver10/XMLSchema";

std::mutex g_ntpMu;

CStringA& NtpServerName() {
  static CStringA name = [] {
    const char* env = std::getenv("ZLFACE_NTP_SERVER");
    return CStringA(env && *env ? env : "pool.ntp.org");
  }();
  return name;
}

bool IsGroupType(int nType) {
  return nType == 1 || nType == 3 || nType == 4 || nType == 5 || nType == 8;
}

// A text as one or more CDATA sections, split at "]]>".
CString Cdata(const CString& s) {
  CString out(u"<![CDATA[");
  int pos = 0;
  for (;;) {
    int at = s.Find(u"]]>", pos);
    if (at < 0) break;
    out += s.Mid(pos, at - pos + 2);
    out += u"]]><![CDATA[";
    pos = at + 2;
  }
  out += s.Mid(pos);
  out += u"]]>";
  return out;
}

// 0x00BBGGRR to 0x00RRGGBB (the lowest and third-lowest bytes exchanged).
unsigned SwapRedBlue(COLORREF c) {
  return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
}

// A group command counts only when its reply parses and its status is "SUCCESS".
bool ReplySucceeded(const CStringA& strReply) {
  Json::Value root;
  if (!ParseJsonReply(strReply, root)) return false;
  const Json::Value& s = root["status"];
  return s.isString() && s.asString() == "SUCCESS";
}

}  // namespace

void CFaceCmdParser::SetNtpServerName(const char* pszHost) {
  std::lock_guard<std::mutex> l(g_ntpMu);
  NtpServerName() = pszHost ? pszHost : "";
}

CStringA CFaceCmdParser::GetNtpServerName() {
  std::lock_guard<std::mutex> l(g_ntpMu);
  return NtpServerName();
}

int CFaceCmdParser::DB_GetGroupList(int& nCount, strGroupMapping*& pGroups) {
  nCount = 0;
  const int type = m_Conn.nDeviceType;
  if (type == 2 || type == 7) return 1;
  if (!IsGroupType(type)) return 0;
  delete[] pGroups;
  pGroups = nullptr;
  if (!m_pParser) return 0;

  CStringA reply;
  if (m_pParser->SendCommand(reply, m_Conn.strAddress, m_Conn.nPort, m_Conn.strUser, m_Conn.strPassword,
                             CString(u"\"command\":\"group_list\""), -1) != 0)
    return 0;
  if (!m_pParser->HasSuccess(reply)) return 0;

  int n = m_pParser->ParseGroupList(reply, 0, nullptr);
  if (n <= 0) return 1;
  pGroups = new strGroupMapping[static_cast<size_t>(n)];
  int got = m_pParser->ParseGroupList(reply, n, pGroups);
  if (got <= 0) {
    delete[] pGroups;
    pGroups = nullptr;
    return 0;
  }
  nCount = got > n ? n : got;
  return 1;
}

int CFaceCmdParser::DB_UpdateGroups(int bSendColors) {
  const int type = m_Conn.nDeviceType;
  if (!IsGroupType(type)) return 1;

  int nDevice = 0;
  strGroupMapping* pDevice = nullptr;
  if (!DB_GetGroupList(nDevice, pDevice)) {
    delete[] pDevice;
    return 0;
  }

  CFaceGroupConfig config;
  config.Load();
  int nLocal = config.m_nGroupCount;
  if (nLocal > static_cast<int>(config.m_groups.GetSize())) nLocal = static_cast<int>(config.m_groups.GetSize());

  bool allDone = true;
  for (int no = 0; no < nLocal; ++no) {
    const strGroup& g = config.m_groups[no];
    bool onDevice = false;
    for (int i = 0; i < nDevice; ++i) {
      if (pDevice[i].nNo == no) {
        onDevice = true;
        break;
      }
    }
    CString body;
    if (!g.bEnable) {
      if (!onDevice) continue;
      body.Format(u"\"command\":\"group_delete\",\"group_index\":\"%d\"", no);
    } else {
      body.Format(u"\"command\":\"%s\",\"group_index\":\"%d\",\"group_name\":\"%s\"",
                  onDevice ? u"group_modify" : u"group_add", no, JsonEscape(g.strName).GetString());
      if ((type == 3 || type == 8) && bSendColors) {
        if (g.crColor == ZL_GROUP_NO_COLOR)
          body += u",\"group_color\":\"-1\"";
        else
          body.AppendFormat(u",\"group_color\":\"%u\"", SwapRedBlue(g.crColor));
      }
    }
    CStringA reply;
    if (!m_pParser || m_pParser->SendCommand(reply, m_Conn.strAddress, m_Conn.nPort, m_Conn.strUser,
                                             m_Conn.strPassword, body, -1) != 0 ||
        !ReplySucceeded(reply))
      allDone = false;  // the other groups are still sent
  }
  delete[] pDevice;
  return allDone ? 1 : 0;
}

int CFaceCmdParser::DB_SetDateTime(strZLFace_SetDateTime* pRecord) {
  if (!pRecord || m_Conn.nDeviceType != 10 || !m_pParser) return 0;
  const SYSTEMTIME& t = pRecord->stTime;
  CString time;
  time.Format(u"%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);

  CString body;
  body.Format(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              u"<config xmlns=\"%S\" version=\"1.7\">\r\n"
              u"<time>\r\n"
              u"<synchronizeInfo>\r\n"
              u"<type type=\"synchronizeType\">manually</type>\r\n"
              u"<ntpSyncInterval type=\"uint32\" min=\"30\" max=\"10080\">1440</ntpSyncInterval>\r\n",
              kXmlNamespace);
  body += u"<currentTime type=\"string\">" + Cdata(time) + u"</currentTime>\r\n";
  body += u"<currentTimeInAutoLocalTimeZone>true</currentTimeInAutoLocalTimeZone>\r\n";
  body += u"<ntpServer type=\"string\">" + Cdata(FromUtf8(GetNtpServerName())) + u"</ntpServer>\r\n";
  body += u"</synchronizeInfo>\r\n</time>\r\n</config>\r\n";

  CStringA reply;
  if (m_pParser->SendCommand(reply, m_Conn.strAddress, m_Conn.nPort, m_Conn.strUser, m_Conn.strPassword, body, -1,
                             "SetDateAndTime") != 0)
    return 0;
  if (m_pParser->HasSuccess(reply)) pRecord->nResult = 1;
  CStringA code;
  if (m_pParser->GetAttributeValue(reply, CStringA("errorCode"), code) && code.GetLength() < 260)
    std::memcpy(pRecord->szErrorCode, code.GetString(), static_cast<size_t>(code.GetLength()) + 1);
  return 1;
}
