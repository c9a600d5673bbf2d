#pragma once
// Records shared by the windows, the device command layer and the protocol
// readers: people, face images, user-list nodes, event-log rows and groups.
#include "afx.h"

#include <list>

namespace Gdiplus {
class Bitmap;
}

// No colour (groups and group mappings).
#define ZL_GROUP_NO_COLOR 0x123456

// One person.
struct strFaceUser {
  CString strUUID;         // the device's person id; the user-list key
  CString strName;         // sort key of the user list
  CString strOrg;
  int nGroup;              // "adv_group"
  CString strCardNo;       // as the user sees it, in the form of its card type
  int nCardType;           // card-encoding library type; 0 = no card
  CString strWiegand;      // card code as the device reported it (Base64)
  int nScheduleNo;         // <0 none, 0 own weekday texts, n>0 the n-th schedule set
  CString strSchedule[7];  // Monday..Sunday, "%02d%02d-%02d%02d" ranges, comma-separated
  int nScheduleEdited;     // 1 when a weekday text was changed since reading
  CString strID1;          // "id"
  CString strID2;          // "id2"
  CString strEmail;
  CString strPinCode;      // panels only
  CStringA strDeviceData;  // XML device type: the person's record as the device sent it

  strFaceUser();
  ~strFaceUser();
  strFaceUser(const strFaceUser&) = default;
  strFaceUser& operator=(const strFaceUser&) = default;
  // Copies every field of *pSrc; a null source leaves the record unchanged.
  strFaceUser& operator=(const strFaceUser* pSrc);
  void Clear();
};

// One face image (or welcome image) of a person.
struct strFaceImage {
  int nFaceNo;               // running number within the person; 0 for the welcome image
  int bFromDevice;           // 1 read from the device, 0 added here and not yet sent
  int nState;                // 0 unchanged, 2 to be removed, 3 new or replaced
  Gdiplus::Bitmap* pImage;   // owned; decoded from strImage
  CStringA strImage;         // the image file as Base64 text
  CString strName;           // the path it was loaded from; empty for device images

  strFaceImage(int bFromDevice, int nFaceNo, const CString& strName, const CStringA& strImage);
  ~strFaceImage();
  strFaceImage(const strFaceImage&) = delete;
  strFaceImage& operator=(const strFaceImage&) = delete;

  // An empty text changes nothing; otherwise it becomes the image text and is
  // decoded into a new bitmap (kept even when its status reports a failure).
  void DecodeBase64Bitmap(const CStringA& strText);
};

typedef std::list<strFaceImage*> FaceImageList;

// One person of a user list with that person's images.
struct strUserFaces {
  int bFacesLoaded;         // set once the device's images were read
  int bFromDevice;          // 0: added here, to be registered
  int nState;               // 0 unchanged, 1 changed, 2 to be removed
  strFaceUser user;
  int nNextFaceNo;          // never goes down
  FaceImageList faces;      // owned, in the order added
  strFaceImage* pWelcome;   // owned, or null
  int bSelected;            // ticked in the face-selection window
  int bSavedSelected;       // the face-selection window's copy of bSelected

  strUserFaces(const strFaceUser* pUser, int bFromDevice);
  ~strUserFaces();
  strUserFaces(const strUserFaces&) = delete;
  strUserFaces& operator=(const strUserFaces&) = delete;

  int AddFace(int bFromDevice, const CString& strName, const CStringA& strImage);
  void SetWelcomeImage(int nState, const CStringA& strImage);
  void ClearFaces();
  // 0 when the UUID differs; otherwise takes over the edited fields and returns 1.
  int MergeUser(const strFaceUser* pUser);
};

// One event-log row.
struct strLog {
  int nResult;              // 1 success, 0 failure
  CString strOperation;
  CString strDeviceAddr;    // shown in parentheses after the device name
  CString strDeviceName;
  CString strPerson;
  CString strMessage;
  CString strDetail;

  strLog();
  ~strLog();
};

// One group of the local group configuration.
struct strGroup {
  int nNo;
  int bEnable;
  CString strName;
  COLORREF crColor;         // ZL_GROUP_NO_COLOR: none
  int nInterval;            // seconds
  CString strEmail;
  int bChanged;
  int bNotify;

  strGroup();
  ~strGroup();
};

// One group as a device reports it.
struct strGroupMapping {
  int nNo;
  CString strName;
  int nInterval;            // seconds
  COLORREF crColor;         // ZL_GROUP_NO_COLOR when the device reports none
  int nFlag;

  strGroupMapping();
};
