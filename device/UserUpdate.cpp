// Changing a person who is on the device: the XML device's own record edited and
// posted back, JSON "update_user", the host application's save-user request as an
// update, and the local engine's name file.
#include "FaceCmdParser.h"

#include "Base64.h"
#include "FaceDataParser.h"
#include "LanguageFrame.h"
#include "PersonWrite.h"
#include "TextConv.h"
#include "VMSParser.h"
#include "XmlPath.h"

#include <cstring>

using namespace personwrite;

namespace {

bool IsJsonType(int t) { return t == 1 || t == 3 || t == 4 || t == 5 || t == 7 || t == 8; }

CStringA Utf8(const CString& s) {
  std::string u = ToUtf8(s);
  return CStringA(u.data(), static_cast<int>(u.size()));
}

CStringA Decimal(int n) {
  CStringA s;
  s.Format("%d", n);
  return s;
}

const char16_t kTabs7Blanks3[] = u"\t\t\t\t\t\t\t   ";
const char16_t kTabs9[] = u"\t\t\t\t\t\t\t\t\t";

}  // namespace

int CFaceCmdParser::DB_UpdateUser(strUserFaces* pNode, CString strSchedule, strLog* pLog, strCardCode* pCard) {
  strLog spare;
  if (!pLog) pLog = &spare;
  pLog->nResult = 0;
  if (!pNode) return 0;
  const int type = m_Conn.nDeviceType;
  strFaceUser& u = pNode->user;
  const char* addr = m_Conn.strAddress.GetString();
  const char* user = m_Conn.strUser.GetString();
  const char* pwd = m_Conn.strPassword.GetString();

  // ---------------------------------------------------------------- XML device
  if (type == 10) {
    if (!m_pParser) return 0;
    CStringA work = u.strDeviceData;
    auto text = [&work](const char* path, const CString& value, bool cdata) {
      if (!work.IsEmpty()) work = SetXmlElementText(work, path, Utf8(value), cdata);
    };
    auto textA = [&work](const char* path, const CStringA& value) {
      if (!work.IsEmpty()) work = SetXmlElementText(work, path, value, false);
    };
    auto maxLen = [&work]() {
      if (!work.IsEmpty()) work = SetXmlValue(work, "config/faceImgs/item/pictureData", "maxLen", "273080");
    };
    if (work.IsEmpty()) return 0;
    if (!u.strName.IsEmpty()) text("config/personInfo/name", u.strName, true);
    if (!u.strOrg.IsEmpty()) text("config/personInfo/identifyNumber", u.strOrg, true);
    if (!u.strID1.IsEmpty()) text("config/personInfo/comment", u.strID1, true);

    bool changed = false;
    for (const strFaceImage* f : pNode->faces)
      if (f && (f->bFromDevice == 0 || f->nState == 2 || f->nState == 3)) changed = true;
    if (changed) {
      const strFaceImage* face = nullptr;
      for (const strFaceImage* f : pNode->faces)
        if (f && f->nState != 2) {
          face = f;
          break;
        }
      int w = 0, h = 0;
      if (face && FaceSize(face, w, h)) {
        if (!work.IsEmpty()) work = SetXmlElementText(work, "config/faceImgs/item/pictureData", face->strImage, true);
        maxLen();
        textA("config/faceImgs/item/width", Decimal(w));
        textA("config/faceImgs/item/height", Decimal(h));
        textA("config/faceImgs/item/size", Decimal(Base64Decode(face->strImage).GetLength()));
      }
    }
    textA("config/faceImgs/item/format", "jpg");
    maxLen();
    if (work.IsEmpty()) return 0;

    CStringA reply;
    if (m_pParser->SendCommand(reply, addr, m_Conn.nPort, user, pwd, FromUtf8(work), -1, "EditTargetFace") != 0)
      return 0;
    if (m_pParser->HasSuccess(reply)) {
      pLog->nResult = 1;
      pLog->strMessage = GetLangText(u"Success_Update", u"Update user successfully");
      return 1;
    }
    pLog->strMessage = GetLangText(u"Fail", u"Fail");
    return 0;
  }

  // ---------------------------------------------------------------- JSON devices
  if (IsJsonType(type)) {
    if (!m_pParser) return 0;
    CString group;
    group.Format(u"%d", u.nGroup);
    CString body = u"\"command\":\"update_user\",";
    body += kTabs7Blanks3;
    body += u"\"UUID\":" + JsonQuoted(u.strUUID) + u",";
    body += kTabs7Blanks3;
    body += u"\"info\":";
    body += kTabs7Blanks3;
    body += u"{";
    body += kTabs9;
    body += u"\"name\":" + JsonQuoted(u.strName) + u",";
    body += kTabs9;
    body += u"\"employee_number\":\"\",";
    body += kTabs9;
    body += u"\"organization\":" + JsonQuoted(u.strOrg) + u",";
    body += kTabs9;
    body += u"\"adv_group\":" + JsonQuoted(group);
    if (!strSchedule.IsEmpty()) body += u"," + strSchedule;
    if (type == 1 || type == 4 || type == 5) body += u"," + AppendNote2Json(&u, pCard);
    body += u"}";
    if (type == 3 || type == 8 || type == 7) body += u"," + AppendCustomInfoJson(&u, pCard);
    if (type == 3 || type == 8) {
      CString welcome = AppendWelcomePicJson(pNode);
      if (!welcome.IsEmpty()) body += u"," + welcome;
    }

    CStringA reply;
    if (m_pParser->SendCommand(reply, addr, m_Conn.nPort, user, pwd, body, -1, nullptr) != 0) {
      pLog->strMessage = GetLangText(u"ConnectFailed", u"Connect Failed");
      return 0;
    }
    JsonVerdict v = ReadJsonVerdict(reply);
    if (!v.bJson) return 0;
    if (!v.bObject) {
      pLog->strMessage = GetLangText(u"UnknownError", u"Unknown Error");
      return 0;
    }
    if (v.bStatus) pLog->strMessage = v.strStatus;
    if (v.bCommand && v.strCommand == u"update_user" && v.bStatus && v.strStatus == u"SUCCESS") {
      pLog->nResult = 1;
      pLog->strMessage = GetLangText(u"Success_Update", u"Update user successfully");
      return 1;
    }
    Trace(u"Update User Info Return False\n");
    return 0;
  }

  // ---------------------------------------------------------------- host application
  if (type == 9) {
    if (!m_pVMSParser) return 0;
    strVMSSaveUser head{};
    head.wKind = 4;
    head.bUpdate = 1;
    CopyFieldText(head.szUUID, 260, u.strUUID);
    CopyFieldText(head.szName, 260, u.strName);
    head.nGroup = u.nGroup;
    CopyFieldText(head.szID1, 260, u.strID1);
    CopyFieldText(head.szID2, 260, u.strID2);
    head.nFaceCount = 0;
    const BYTE* data = nullptr;
    int len = 0;
    if (!m_pVMSParser->SaveUser(reinterpret_cast<const BYTE*>(&head), sizeof head, &data, &len) || !data || len < 4)
      return 0;
    INT32 status = 0;
    std::memcpy(&status, data, sizeof status);
    if (status == 0) {
      pLog->nResult = 1;
      pLog->strMessage = GetLangText(u"Success_Update", u"Update user successfully");
      return 1;
    }
    pLog->strMessage = GetLangText(u"Fail", u"Failed");
    return 0;
  }

  // ---------------------------------------------------------------- local engine
  if (type == 2) {
    // A line break in a value would start new lines (keys, sections) of the name file.
    if (u.strName.Find(u'\r') >= 0 || u.strName.Find(u'\n') >= 0) return 0;
    const CString ini = StoreIndexPath();
    const StoreIndex index(ini);
    int renamed = 0;
    for (int n = 1; n <= index.Count(); ++n) {
      if (index.Name(n) != u.strUUID) continue;
      CString key;
      key.Format(u"Name_%d", n);
      if (::WritePrivateProfileStringW(u"DATA NAME", key.GetString(), u.strName.GetString(), ini.GetString())) ++renamed;
    }
    return renamed > 0 ? 1 : 0;
  }
  return 0;
}
