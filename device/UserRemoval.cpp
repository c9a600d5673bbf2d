// Taking people off a device: one by UUID (JSON, host application, local engine),
// one by id or name (XML device), or all of them (XML and JSON).
#include "FaceCmdParser.h"

#include "FaceDataParser.h"
#include "LanguageFrame.h"
#include "PersonWrite.h"
#include "TextConv.h"
#include "VMSParser.h"
#include "ZelHumanHeadDetection.h"

#include <cstring>

using namespace personwrite;

namespace {

bool IsJsonType(int t) { return t == 1 || t == 3 || t == 4 || t == 5 || t == 7 || t == 8; }

void SetMessage(strLog* pLog, LPCWSTR key, LPCWSTR def) {
  if (pLog) pLog->strMessage = GetLangText(key, def);
}

// Steps 1-5 of reading a removal reply; true when the removal is done.
// *pHadStatus tells whether a status was read (the message then holds it).
bool ReadRemovalReply(const CStringA& reply, const char16_t* command, strLog* pLog, bool* pHadStatus) {
  *pHadStatus = false;
  JsonVerdict v = ReadJsonVerdict(reply);
  if (!v.bJson) return false;
  if (!v.bObject) {
    SetMessage(pLog, u"UnknownError", u"Unknown Error");
    return false;
  }
  if (!v.bStatus) return false;
  *pHadStatus = true;
  if (pLog) pLog->strMessage = v.strStatus;
  return v.bCommand && v.strCommand == command && v.strStatus == u"SUCCESS";
}

}  // namespace

int CFaceCmdParser::DB_RemoveUser(strUserFaces* pNode, strLog* pLog, int bKeepLog) {
  if (!pNode) return 0;
  if (pLog) {
    pLog->nResult = 0;
    pLog->strMessage = GetLangText(u"Fail", u"Failed");
  }
  const int type = m_Conn.nDeviceType;

  if (IsJsonType(type)) {
    if (!m_pParser) return 0;
    CString body = u"\"command\":\"remove_user\",\"UUID\":" + JsonQuoted(pNode->user.strUUID);
    if ((type == 3 || type == 8) && bKeepLog) body += u",\"remove_log\":false";
    CStringA reply;
    if (m_pParser->SendCommand(reply, m_Conn.strAddress.GetString(), m_Conn.nPort, m_Conn.strUser.GetString(),
                               m_Conn.strPassword.GetString(), body, -1, nullptr) != 0) {
      SetMessage(pLog, u"ConnectFailed", u"Connect Failed");
      return 0;
    }
    bool hadStatus = false;
    if (ReadRemovalReply(reply, u"remove_user", pLog, &hadStatus)) {
      if (pLog) {
        pLog->nResult = 1;
        pLog->strMessage = GetLangText(u"Success_Remove", u"Remove user successfully");
      }
      return 1;
    }
    if (pLog) {
      if (hadStatus && pLog->strMessage == u"fail_uuid_not_exist")
        pLog->strMessage = GetLangText(u"NoSuchUser", u"Can not find this ID");
      pLog->strDetail = pLog->strMessage;
    }
    return 0;
  }

  if (type == 9) {
    if (!m_pVMSParser) return 0;
    // A UUID that does not fit the request is refused: a cut one could name someone else.
    if (pNode->user.strUUID.GetLength() > 259) return 0;
    strVMSUserKey key{};
    key.wKind = 2;
    CopyFieldText(key.szUUID, 260, pNode->user.strUUID);
    const BYTE* data = nullptr;
    int len = 0;
    if (!m_pVMSParser->DeleteUser(&key, &data, &len) || !data || len < 44) return 0;
    strVMSReplyHead head;
    std::memcpy(&head, data, sizeof head);
    if (head.nValue != 0) {
      if (pLog) {
        pLog->nResult = 1;
        pLog->strMessage = GetLangText(u"Success_Remove", u"Remove user successfully");
      }
      return 1;
    }
    return 0;
  }

  if (type == 2) {
    const CString ini = StoreIndexPath();
    const CStringA folder = ToAnsi(GetHeadDetectionDllFolder());
    const CString& uuid = pNode->user.strUUID;
    int lastMatches = -1;
    for (;;) {
      const StoreIndex index(ini);
      int first = 0, matches = 0;
      const int keyed = index.Count() < index.KeyedCount() ? index.Count() : index.KeyedCount();
      for (int n = 1; n <= keyed; ++n) {
        if (index.Name(n) != uuid) continue;
        if (!first) first = n;
        ++matches;
      }
      if (keyed < index.Count() && uuid == u"null") {  // the entries without a name key
        if (!first) first = keyed + 1;
        matches += index.Count() - keyed;
      }
      if (!first) break;
      // An engine that leaves the entries in place would be asked again without end.
      if (lastMatches >= 0 && matches >= lastMatches) return 0;
      if (!m_pEngine) return 0;
      m_pEngine->RemoveEnrolledFace(m_Conn.nCamera, folder.GetString(), first);
      lastMatches = matches;
    }
    if (pLog) {
      pLog->nResult = 1;
      pLog->strMessage = GetLangText(u"Success_Remove", u"Remove user successfully");
    }
    return 1;
  }
  return 0;
}

int CFaceCmdParser::DB_RemoveUserXml(strUserFaces* pNode, strLog* pLog, int nMatch) {
  if (!pNode || m_Conn.nDeviceType != 10 || !m_pParser) return 0;
  CString body = XmlBodyHead();
  body += u"<deleteAction>";
  if (nMatch == 1) {
    body += u"<deleteType type=\"deleteType\">byName</deleteType><name type=\"string\" maxLen=\"127\">";
    body += XmlCData(pNode->user.strName);
    body += u"</name>";
  } else {
    body += u"<deleteType type=\"deleteType\">byPersonID</deleteType><personID type=\"uint32\">";
    body += XmlText(pNode->user.strUUID);
    body += u"</personID>";
  }
  body += u"</deleteAction></config>\r\n";
  CStringA reply;
  if (m_pParser->SendCommand(reply, m_Conn.strAddress.GetString(), m_Conn.nPort, m_Conn.strUser.GetString(),
                             m_Conn.strPassword.GetString(), body, -1, "DeleteTargetFace") != 0)
    return 0;
  const BOOL ok = m_pParser->HasSuccess(reply);
  if (pLog) {
    pLog->nResult = ok ? 1 : 0;
    pLog->strMessage = ok ? GetLangText(u"Success", u"Success") : GetLangText(u"Fail", u"Fail");
  }
  return ok ? 1 : 0;
}

int CFaceCmdParser::DB_RemoveAllUsers(strLog* pLog, int bRemoveLog) {
  const int type = m_Conn.nDeviceType;
  const char* addr = m_Conn.strAddress.GetString();
  const char* user = m_Conn.strUser.GetString();
  const char* pwd = m_Conn.strPassword.GetString();

  if (type == 10) {
    if (!m_pParser) return 0;
    CString body = XmlBodyHead();
    body += u"<deleteAction><deleteType type=\"deleteType\">removeAll</deleteType></deleteAction></config>\r\n";
    CStringA reply;
    if (m_pParser->SendCommand(reply, addr, m_Conn.nPort, user, pwd, body, -1, "DeleteTargetFace") != 0) return 0;
    const BOOL ok = m_pParser->HasSuccess(reply);
    if (pLog) {
      pLog->nResult = ok ? 1 : 0;
      pLog->strMessage = ok ? GetLangText(u"Success", u"Success") : GetLangText(u"Fail", u"Fail");
    }
    return ok ? 1 : 0;
  }

  if (!IsJsonType(type) || !m_pParser) return 0;
  CString body = u"\"command\":\"clear_all_user\"";
  if (type == 3 || type == 7 || type == 8) body += bRemoveLog ? u",\"remove_log\": true" : u",\"remove_log\": false";
  CStringA reply;
  if (m_pParser->SendCommand(reply, addr, m_Conn.nPort, user, pwd, body, -1, nullptr) != 0) {
    if (pLog) pLog->nResult = 0;
    SetMessage(pLog, u"ConnectFailed", u"Connect Failed");
    return 0;
  }
  bool hadStatus = false;
  const bool done = ReadRemovalReply(reply, u"clear_all_user", pLog, &hadStatus);
  if (pLog) {
    if (hadStatus) pLog->strDetail = pLog->strMessage;
    // The row tells the outcome either way, never a stale success.
    pLog->nResult = done ? 1 : 0;
  }
  return done ? 1 : 0;
}
