// Registering a person with face images: JSON "register_user", the XML device's
// "AddTargetFace", the host application's save-user request, and the local engine.
#include "FaceCmdParser.h"

#include "Base64.h"
#include "FaceDataParser.h"
#include "JpegAdapter.h"
#include "LanguageFrame.h"
#include "PersonWrite.h"
#include "TextConv.h"
#include "VMSParser.h"
#include "ZelHumanHeadDetection.h"
#include "gdiplus.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

using namespace personwrite;

namespace {

bool IsJsonType(int t) { return t == 1 || t == 3 || t == 4 || t == 5 || t == 7 || t == 8; }

// Face selection: 0 and 2 every face not to be removed; 1 the faces added here.
bool Takes(int nSelection, const strFaceImage* f) {
  if (nSelection == 1) return f->bFromDevice != 1;
  return f->nState != 2;
}

// The name a face is known by in a "pic_number" detail.
CString DisplayName(const strFaceImage* f, int nPosition) {
  if (f->strName.IsEmpty()) {
    CString s;
    s.Format(u"Pic %d", nPosition);
    return s;
  }
  int cut = f->strName.ReverseFind(u'\\');
  int slash = f->strName.ReverseFind(u'/');
  if (slash > cut) cut = slash;
  return cut < 0 ? f->strName : f->strName.Mid(cut + 1);
}

// "Not qualify : " and the pictures the device named, by their display names.
CString UnqualifiedDetail(const CString& strPicNumber, const std::vector<CString>& names) {
  CString out = u"Not qualify : ";
  int start = 0;
  bool first = true;
  for (;;) {
    int comma = strPicNumber.Find(u',', start);
    CString piece = comma < 0 ? strPicNumber.Mid(start) : strPicNumber.Mid(start, comma - start);
    // The piece as a 1-based number: blanks, then digits.
    int i = 0;
    while (i < piece.GetLength() && (piece[i] == u' ' || piece[i] == u'\t')) ++i;
    long long n = 0;
    bool digits = false;
    for (; i < piece.GetLength() && piece[i] >= u'0' && piece[i] <= u'9' && n < 1000000; ++i) {
      n = n * 10 + (piece[i] - u'0');
      digits = true;
    }
    if (!first) out += u", ";
    first = false;
    if (digits && n >= 1 && n <= static_cast<long long>(names.size()))
      out += names[static_cast<size_t>(n - 1)];
    else
      out += piece;
    if (comma < 0) break;
    start = comma + 1;
  }
  return out;
}

void ClearRow(strLog* pLog) {
  pLog->nResult = 0;
  pLog->strMessage.Empty();
  pLog->strDetail.Empty();
}

}  // namespace

int CFaceCmdParser::DB_RegisterUser(strUserFaces* pNode, int nFaceSelection, CString strSchedule, strLog* pLog,
                                    strCardCode* pCard) {
  strLog spare;
  if (!pLog) pLog = &spare;
  ClearRow(pLog);
  if (!pNode) return 1;
  const int type = m_Conn.nDeviceType;
  strFaceUser& u = pNode->user;
  const char* addr = m_Conn.strAddress.GetString();
  const char* user = m_Conn.strUser.GetString();
  const char* pwd = m_Conn.strPassword.GetString();

  // ---------------------------------------------------------------- JSON devices
  if (IsJsonType(type)) {
    if (!m_pParser) return 1;
    std::vector<CString> names;
    std::vector<const strFaceImage*> taken;
    for (strFaceImage* f : pNode->faces) {
      if (!f || !Takes(nFaceSelection, f)) continue;
      PrepareFaceImage(f);
      taken.push_back(f);
      names.push_back(DisplayName(f, static_cast<int>(names.size()) + 1));
    }
    if (names.empty()) return 4;

    CString group;
    group.Format(u"%d", u.nGroup);
    // The pictures go into the request as they are, without a copy.
    CCommandBody body;
    body += u"\"command\":\"register_user\",\"UUID\":";
    body += JsonQuoted(u.strUUID);
    body += u",\"info\":{\"name\":";
    body += JsonQuoted(u.strName);
    body += u",\"employee_number\":\"\",\"organization\":";
    body += JsonQuoted(u.strOrg);
    body += u",\"adv_group\":";
    body += JsonQuoted(group);
    if (!strSchedule.IsEmpty()) body += u"," + strSchedule;
    if (type == 1 || type == 4 || type == 5) body += u"," + AppendNote2Json(&u, pCard);
    body += u"}";
    if (type == 3 || type == 8 || type == 7) body += u"," + AppendCustomInfoJson(&u, pCard);
    body += u",\"pictures\":[";
    for (size_t i = 0; i < taken.size(); ++i) {
      if (i) body += u",";
      AppendJsonBytes(body, taken[i]->strImage);
    }
    body += u"]";
    if (type == 3 || type == 8) {
      CString welcome = AppendWelcomePicJson(pNode);
      if (!welcome.IsEmpty()) body += u"," + welcome;
    }

    CStringA reply;
    auto* json = dynamic_cast<CJsonParser*>(m_pParser);
    const int sent = json ? json->SendCommand(reply, addr, m_Conn.nPort, user, pwd, body, -1, nullptr)
                          : m_pParser->SendCommand(reply, addr, m_Conn.nPort, user, pwd, body.Text(), -1, nullptr);
    if (sent != 0) {
      pLog->strMessage = FromAnsi(reply);
      return 7;
    }
    JsonVerdict v = ReadJsonVerdict(reply);
    if (!v.bJson) return 1;
    if (!v.bObject) {
      pLog->strMessage = GetLangText(u"UnknownError", u"Unknown Error");
      return 1;
    }
    if (v.bStatus) {
      if (type == 7 && v.strStatus == u"fail_pic_unqualified")
        pLog->strMessage = GetLangText(u"fail_pic_unqualified_Dorado", v.strStatus.GetString());
      else
        pLog->strMessage = GetLangText(v.strStatus.GetString(), v.strStatus.GetString());
    }
    if (!v.bCommand || v.strCommand != u"register_user") return 1;
    const CString& st = v.strStatus;
    if (v.bStatus && st == u"SUCCESS") {
      pLog->nResult = 1;
      pLog->strMessage = GetLangText(u"Success_Register", u"Register user successfully");
      return 0;
    }
    if (v.bStatus && st == u"fail_pic_unqualified") {
      pLog->strDetail = v.strPicNumber.IsEmpty() ? pLog->strMessage : UnqualifiedDetail(v.strPicNumber, names);
      return 2;
    }
    pLog->strDetail = pLog->strMessage;
    if (v.bStatus && st == u"fail_db_oversize") return 3;
    if (v.bStatus && st == u"fail_user_overamount") return 6;
    if (v.bStatus && st == u"fail_pic_oversize") {
      if (v.bLimit) pLog->strDetail.Format(u"Size Limit : %d KB", v.nLimit);
      return 5;
    }
    return 1;
  }

  // ---------------------------------------------------------------- XML device
  if (type == 10) {
    if (!m_pParser) return 1;
    strFaceImage* face = nullptr;
    for (strFaceImage* f : pNode->faces)
      if (f && f->nState != 2) {
        face = f;
        break;
      }
    int width = 0, height = 0;
    if (!face || !FaceSize(face, width, height)) return 4;
    const int bytes = Base64Decode(face->strImage).GetLength();

    CString identify = u.strOrg;
    CString hex;
    if (pCard) {
      hex = FormatCardHex(pCard);
      CString number(pCard->szCardNumber, static_cast<int>(wcsnlen(pCard->szCardNumber, 32)));
      if (!hex.IsEmpty() && !number.IsEmpty()) {
        if (!identify.IsEmpty()) identify += u"#";
        identify += number;
      }
    }
    const CString ini = GetModuleDir() + u"/FaceEnroll.ini";
    const int authMode = static_cast<int>(::GetPrivateProfileIntW(u"Fennel", u"AuthMode", 0, ini.GetString()));

    CString body = XmlBodyHead();
    body.Preallocate(face->strImage.GetLength() + 2048);
    body += u"<personInfo>\r\n<listType type=\"listType\">whiteList</listType>\r\n";
    body += u"<name type=\"string\" maxLen=\"127\">" + XmlCData(u.strName) + u"</name>\r\n";
    body += u"<identifyNumber type=\"string\" maxLen=\"127\">" + XmlCData(identify) + u"</identifyNumber>\r\n";
    body += u"<telephone type=\"string\" maxLen=\"63\">" + XmlCData(hex) + u"</telephone>\r\n";
    body += u"<comment type=\"string\" maxLen=\"63\">" + XmlCData(u.strID1) + u"</comment>\r\n";
    if (!u.strPinCode.IsEmpty()) body += u"<password type=\"string\">" + XmlCData(u.strPinCode) + u"</password>";
    body += authMode == 1 ? u"<accessType type=\"accessType\">MatchAndCard</accessType>\r\n"
                          : u"<accessType type=\"accessType\">FaceMatch</accessType>\r\n";
    body += u"</personInfo>\r\n<faceImgs type=\"list\" maxCount=\"5\" count=\"1\">\r\n<item>\r\n";
    body += u"<pictureData type=\"string\" maxLen=\"273080\">\r\n";
    body += XmlCData(FromAnsi(face->strImage));
    body += u"\r\n</pictureData>\r\n<pictureNum type=\"uint32\">1</pictureNum>\r\n";
    body.AppendFormat(
        u"<width type=\"uint32\">%d</width>\r\n<height type=\"uint32\">%d</height>\r\n"
        u"<format type=\"formatType\">jpg</format>\r\n<size type=\"uint32\">%d</size>\r\n",
        width, height, bytes);
    body += u"</item>\r\n</faceImgs>\r\n</config>\r\n";

    CStringA reply;
    if (m_pParser->SendCommand(reply, addr, m_Conn.nPort, user, pwd, std::move(body), -1, "AddTargetFace") != 0) return 1;
    if (m_pParser->HasSuccess(reply)) {
      pLog->nResult = 1;
      pLog->strMessage = GetLangText(u"Success_Register", u"Register user successfully");
      return 0;
    }
    pLog->strMessage = GetLangText(u"Fail", u"Fail");
    return 1;
  }

  // ---------------------------------------------------------------- host application
  if (type == 9) {
    if (!m_pVMSParser) return 1;
    strVMSSaveUser head{};
    head.wKind = 4;
    head.bUpdate = pNode->bFromDevice;
    CopyFieldText(head.szUUID, 260, u.strUUID);
    CopyFieldText(head.szName, 260, u.strName);
    head.nGroup = u.nGroup;
    CopyFieldText(head.szID1, 260, u.strID1);
    CopyFieldText(head.szID2, 260, u.strID2);

    // The head has room for the sizes of 10 faces; further faces stay behind.
    std::vector<CStringA> images;
    int given = 0;
    for (strFaceImage* f : pNode->faces) {
      if (!f || f->nState == 2) continue;
      ++given;
      if (images.size() >= 10) continue;
      PrepareFaceImage(f);
      images.push_back(Base64Decode(f->strImage));
    }
    head.nFaceCount = static_cast<INT32>(images.size());
    size_t total = sizeof head;
    for (size_t i = 0; i < images.size(); ++i) {
      head.nFaceSize[i] = images[i].GetLength();
      total += static_cast<size_t>(images[i].GetLength());
    }
    if (total > 0x7FFFFFFFu - 884u) {
      pLog->strMessage = GetLangText(u"Fail", u"Failed");
      return 1;
    }
    std::vector<BYTE> request(total);
    std::memcpy(request.data(), &head, sizeof head);
    size_t pos = sizeof head;
    for (const CStringA& img : images) {
      if (img.GetLength() > 0) std::memcpy(request.data() + pos, img.GetString(), static_cast<size_t>(img.GetLength()));
      pos += static_cast<size_t>(img.GetLength());
    }

    const BYTE* data = nullptr;
    int len = 0;
    if (!m_pVMSParser->SaveUser(request.data(), static_cast<unsigned int>(request.size()), &data, &len) || !data ||
        len < 4) {
      pLog->strMessage = GetLangText(u"Fail", u"Failed");
      return 1;
    }
    INT32 status = 0;
    std::memcpy(&status, data, sizeof status);
    if (status == 0) {
      pLog->nResult = 1;
      pLog->strMessage = head.bUpdate ? GetLangText(u"Success_Update", u"Update user successfully")
                                      : GetLangText(u"Success_Register", u"Register user successfully");
      if (given > 10) pLog->strDetail.Format(u"Sent the first 10 of %d faces", given);
      return 0;
    }
    pLog->strMessage = GetLangText(u"Fail", u"Failed");
    return status == 2 ? 2 : 1;
  }

  // ---------------------------------------------------------------- local engine
  if (type == 2) {
    std::vector<strFaceImage*> taken;
    for (strFaceImage* f : pNode->faces)
      if (f && Takes(nFaceSelection, f) && f->pImage) taken.push_back(f);
    if (taken.empty()) return 4;
    if (!m_pEngine) return 1;
    const CString folder = GetHeadDetectionDllFolder();
    const CStringA model = CutAnsi(folder + u"/shape_predictor_5_face_landmarks.dat", 259);
    char name[260] = {};
    const CStringA ansiName = CutAnsi(u.strName, 259);
    std::memcpy(name, ansiName.GetString(), static_cast<size_t>(ansiName.GetLength()));

    for (strFaceImage* f : taken) {
      PrepareFaceImage(f);
      const CStringA jpeg = Base64Decode(f->strImage);
      const BYTE* p = reinterpret_cast<const BYTE*>(jpeg.GetString());
      // The pixel buffer is sized from the JPEG itself, whatever the bitmap says.
      int w = 0, h = 0;
      if (JpegReadSize(p, jpeg.GetLength(), &w, &h) != 0 || w <= 0 || h <= 0) return 1;
      std::unique_ptr<BYTE[]> pixels(new (std::nothrow) BYTE[static_cast<size_t>(w) * static_cast<size_t>(h) * 3]);
      if (!pixels) return 1;
      JpegAllocScratch();
      int dw = 0, dh = 0;
      const int rc = JpegDecodeFromMemory(p, jpeg.GetLength(), pixels.get(), 0, &dw, &dh, 0);
      JpegFreeScratch();
      if (rc != 0 || dw != w || dh != h) return 1;

      if (!m_pEngine->CreateLM(w, h, model.GetString())) {
        Trace(u"CreateLM fail");
        return 1;
      }
      char buffer[260];
      std::memcpy(buffer, name, sizeof buffer);
      const bool enrolled = m_pEngine->EnrollFace(pixels.get(), w, h, buffer, 30);
      m_pEngine->ReleaseLM();
      if (!enrolled) return 1;
      pLog->nResult = 1;
      pLog->strMessage = u"SUCCESS";
    }
    return 0;
  }
  return 1;
}
