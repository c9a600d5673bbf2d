// CFaceCmdParser: one enrollment input record as a remote enrollment command to a
// device of type 11 (register, update, remove, finish).
#include "FaceCmdParser.h"

#include "FaceDataParser.h"
#include "FaceImage.h"
#include "JsonParser.h"
#include "JsonText.h"
#include "LanguageFrame.h"
#include "TextConv.h"

#include <string>

namespace {

// Pictures of a remote enrollment: at most 350 KB each, scaled.
constexpr int kRemotePictureLimit = 358400;
// The longest image path read through a host pointer.
constexpr size_t kMaxPath = 32767;

CString Quoted(const CString& s) { return CString(u"\"") + JsonEscape(s) + u"\""; }

void SetRow(strLog* pLog, int nResult, const CString& strMessage) {
  if (!pLog) return;
  pLog->nResult = nResult;
  pLog->strMessage = strMessage;
}

}  // namespace

int CFaceCmdParser::DB_RemoteEnroll(strEnrollInput* pInput, strLog* pLog) {
  if (!pInput || !m_pParser) {
    SetRow(pLog, 0, CString(u"Not initial yet."));
    return 0;
  }
  if (pLog) {
    pLog->nResult = 0;
    pLog->strMessage.Empty();
    pLog->strDetail.Empty();
  }

  const CString strUUID = FixedWideText(pInput->szUUID, 260);
  CString body;
  switch (pInput->nOperation) {
    case ZLFACE_ENROLL_ADD:
    case ZLFACE_ENROLL_UPDATE: {
      CString customInfo;
      customInfo.Format(u"\"custom_info\":{\"id\":%s,\"id2\":%s,\"email\":%s,\"pincode\":%s}",
                        Quoted(FixedWideText(pInput->szID1, 260)).GetString(),
                        Quoted(FixedWideText(pInput->szID2, 260)).GetString(),
                        Quoted(FixedWideText(pInput->szEmail, 260)).GetString(),
                        Quoted(FixedWideText(pInput->szPIN, 260)).GetString());
      CString pictures;
      const int nPaths = pInput->nImageCount < 0 ? 0 : (pInput->nImageCount > 20 ? 20 : pInput->nImageCount);
      for (int i = 0; i < nPaths; ++i) {
        const WCHAR* p = pInput->pImagePath[i];
        if (!p) continue;
        CStringA image = LoadFaceImageBase64(FixedWideText(p, kMaxPath), kRemotePictureLimit, 1);
        if (image.IsEmpty()) continue;
        pictures += pictures.IsEmpty() ? u"" : u",";
        pictures += u"\"";
        pictures += CString(image);  // Base64: plain ASCII
        pictures += u"\"";
      }
      CString info;
      info.Format(u"\"info\":{\"name\":%s,\"adv_group\":\"%d\"}", Quoted(FixedWideText(pInput->szName, 260)).GetString(),
                  static_cast<int>(pInput->nGroup));
      if (pInput->nOperation == ZLFACE_ENROLL_UPDATE && pictures.IsEmpty()) {
        body.Format(u"\"command\":\"face_update_user\",\"UUID\":%s,%s,%s", Quoted(strUUID).GetString(),
                    info.GetString(), customInfo.GetString());
      } else {
        body.Format(u"\"command\":\"face_register_user\",\"UUID\":%s,%s,%s", Quoted(strUUID).GetString(),
                    info.GetString(), customInfo.GetString());
        if (!pictures.IsEmpty()) body += CString(u",\"pictures\":[") + pictures + u"]";
        body += pInput->nOperation == ZLFACE_ENROLL_ADD ? u",\"append\":false" : u",\"append\":true";
      }
      break;
    }
    case ZLFACE_ENROLL_REMOVE:
      body.Format(u"\"command\":\"face_remove_user\",\"UUID\":%s", Quoted(strUUID).GetString());
      break;
    case ZLFACE_ENROLL_FINISH:
      body.Format(u"\"command\":\"face_finish_operation\",\"IP\":%s,\"ID\":%s",
                  Quoted(FromAnsi(m_Conn.strAddress)).GetString(), Quoted(FixedWideText(pInput->szName, 260)).GetString());
      break;
    default:
      SetRow(pLog, 0, CString(u"Operation not supported for remote GWD enroll."));
      return 0;
  }

  CStringA reply;
  if (m_pParser->SendCommand(reply, m_Conn.strAddress, m_Conn.nPort, m_Conn.strUser, m_Conn.strPassword, body, -1) !=
      0) {
    SetRow(pLog, 0, GetLangText(u"ConnectFail", u"Connect fail"));
    return 0;
  }
  Json::Value root;
  if (!ParseJsonReply(reply, root)) {
    SetRow(pLog, 0, GetLangText(u"UnknownError", u"Unknown Error"));
    return 0;
  }
  const Json::Value& status = root["status"];
  const CString strStatus = status.isString() ? FromUtf8(status.asString()) : CString();
  const int nResult = strStatus == u"SUCCESS" ? 1 : 0;
  SetRow(pLog, nResult, nResult ? GetLangText(u"Success_Register", u"Register user successfully")
                                : GetLangText(strStatus, strStatus));
  return nResult;
}
