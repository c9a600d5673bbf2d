#include "FaceRecords.h"


strFaceUser::strFaceUser() { Clear(); }

strFaceUser::~strFaceUser() = default;

strFaceUser& strFaceUser::operator=(const strFaceUser* pSrc) {
  if (!pSrc || pSrc == this) return *this;
  strUUID = pSrc->strUUID;
  strName = pSrc->strName;
  strOrg = pSrc->strOrg;
  nGroup = pSrc->nGroup;
  strCardNo = pSrc->strCardNo;
  nCardType = pSrc->nCardType;
  strWiegand = pSrc->strWiegand;
  nScheduleNo = pSrc->nScheduleNo;
  for (int i = 0; i < 7; ++i) strSchedule[i] = pSrc->strSchedule[i];
  nScheduleEdited = pSrc->nScheduleEdited;
  strID1 = pSrc->strID1;
  strID2 = pSrc->strID2;
  strEmail = pSrc->strEmail;
  strPinCode = pSrc->strPinCode;
  strDeviceData = pSrc->strDeviceData;
  return *this;
}

void strFaceUser::Clear() {
  strUUID.Empty();
  strName.Empty();
  strOrg.Empty();
  nGroup = 0;
  strCardNo.Empty();
  nCardType = 0;
  strWiegand.Empty();
  nScheduleNo = 0;
  for (auto& s : strSchedule) s.Empty();
  nScheduleEdited = 0;
  strID1.Empty();
  strID2.Empty();
  strEmail.Empty();
  strPinCode.Empty();
  strDeviceData.Empty();
}

strUserFaces::strUserFaces(const strFaceUser* pUser, int bFromDevice_)
    : bFacesLoaded(0), bFromDevice(bFromDevice_), nState(0), nNextFaceNo(0), pWelcome(nullptr),
      bSelected(0), bSavedSelected(0) {
  user = pUser;
}

strUserFaces::~strUserFaces() {
  ClearFaces();
  delete pWelcome;
}

int strUserFaces::AddFace(int bFromDevice_, const CString& strName, const CStringA& strImage) {
  faces.push_back(new strFaceImage(bFromDevice_, nNextFaceNo, strName, strImage));
  ++nNextFaceNo;
  return 1;
}

void strUserFaces::SetWelcomeImage(int nState_, const CStringA& strImage) {
  if (!pWelcome)
    pWelcome = new strFaceImage(1, 0, CString(), strImage);
  else
    pWelcome->DecodeBase64Bitmap(strImage);
  pWelcome->nState = nState_;
}

void strUserFaces::DropImages() {
  for (strFaceImage* p : faces) p->DropImages();
  if (pWelcome) pWelcome->DropImages();
}

void strUserFaces::ClearFaces() {
  for (strFaceImage* p : faces) delete p;
  faces.clear();
  bFacesLoaded = 0;
}

int strUserFaces::MergeUser(const strFaceUser* p) {
  if (!p || p->strUUID != user.strUUID) return 0;
  auto take = [this](auto& mine, const auto& theirs) {
    if (mine != theirs) {
      mine = theirs;
      nState = 1;
    }
  };
  take(user.strName, p->strName);
  take(user.strOrg, p->strOrg);
  take(user.nGroup, p->nGroup);
  take(user.strID1, p->strID1);
  take(user.strID2, p->strID2);
  take(user.strEmail, p->strEmail);
  if (user.nScheduleNo != p->nScheduleNo) {
    user.nScheduleNo = p->nScheduleNo;
    nState = 1;
  } else if (user.nScheduleNo == 0 && user.nScheduleEdited) {
    nState = 1;
  }
  take(user.nCardType, p->nCardType);
  if (user.nCardType == 0)
    user.strCardNo.Empty();
  else
    take(user.strCardNo, p->strCardNo);
  if (pWelcome && pWelcome->nState != 0) nState = 1;
  return 1;
}

strLog::strLog() : nResult(0) {}
strLog::~strLog() = default;

strGroup::strGroup()
    : nNo(-1), bEnable(0), crColor(ZL_GROUP_NO_COLOR), nInterval(0), bChanged(0), bNotify(0) {}
strGroup::~strGroup() = default;

strGroupMapping::strGroupMapping() : nNo(-1), nInterval(0), crColor(ZL_GROUP_NO_COLOR), nFlag(0) {}
