#pragma once
// Records shared by the windows, the device command layer and the protocol
// readers: people, face images, user-list nodes, event-log rows and groups.
#include "afx.h"

#include <atomic>
#include <list>

namespace Gdiplus {
class Bitmap;
class Image;
}

// The owned picture of a face record. It reads like the bitmap pointer it stands
// for (null test, ->, conversion, assignment, delete), but a picture given as image
// text is decoded only when it is first used, and can be dropped again to keep
// just the text. Assigning a pointer replaces the held one without deleting it,
// as with a plain pointer. First use may come from several threads at once.
class FaceBitmap {
 public:
  explicit FaceBitmap(const CStringA* pText) : m_pText(pText) {}
  ~FaceBitmap();
  FaceBitmap(const FaceBitmap&) = delete;
  FaceBitmap& operator=(const FaceBitmap&) = delete;

  Gdiplus::Bitmap* get() const;
  operator Gdiplus::Bitmap*() const { return get(); }
  Gdiplus::Bitmap* operator->() const { return get(); }
  FaceBitmap& operator=(Gdiplus::Bitmap* p);

  // A picture is there (decoded or waiting to be): no decoding needed to tell.
  bool HasImage() const { return m_pending.load(std::memory_order_acquire) || m_p.load(std::memory_order_acquire); }
  bool IsDecoded() const { return m_p.load(std::memory_order_acquire) != nullptr; }
  // The held picture is deleted; the text is decoded at the next use.
  void SetPending();
  // Frees a decoded picture that the text can give again. Nothing may use it then.
  void Drop();

 private:
  const CStringA* m_pText;
  mutable std::atomic<Gdiplus::Bitmap*> m_p{nullptr};
  mutable std::atomic<bool> m_pending{false};
};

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
  CStringA strImage;         // the image file as Base64 text
  FaceBitmap pImage;         // owned; decoded from strImage on first use
  CString strName;           // the path it was loaded from; empty for device images

  strFaceImage(int bFromDevice, int nFaceNo, const CString& strName, const CStringA& strImage);
  ~strFaceImage();
  strFaceImage(const strFaceImage&) = delete;
  strFaceImage& operator=(const strFaceImage&) = delete;

  // An empty text changes nothing; otherwise it becomes the image text and is
  // decoded into a new bitmap (kept even when its status reports a failure) when
  // the picture is first used.
  void DecodeBase64Bitmap(const CStringA& strText);

  // The picture decoded at about the given size, fitted into it with its aspect
  // kept (JPEG is scaled while decoding); kept until another size is asked for or
  // the images are dropped. NULL when there is no picture or it does not decode.
  Gdiplus::Image* GetThumbnail(int nWidth, int nHeight);
  // The picture's size in pixels; a JPEG that is not decoded yet is measured from
  // its header. False without a usable picture.
  bool GetImageSize(int* pWidth, int* pHeight);
  // Frees the decoded picture and thumbnail; the image text stays.
  void DropImages();
  // A new image text with its decoded picture (owned from now on).
  void SetImage(const CStringA& strText, Gdiplus::Bitmap* pDecoded);

 private:
  Gdiplus::Image* m_pThumb = nullptr;
  int m_nThumbW = 0, m_nThumbH = 0;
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
  // Frees the decoded pictures of every face and the welcome image; texts stay.
  void DropImages();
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
