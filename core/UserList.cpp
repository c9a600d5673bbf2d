#include "UserList.h"

strUserFaces* FindOrAddUser(UserFacesList* pList, const strFaceUser* pUser, int bFromDevice) {
  if (!pList || !pUser) return nullptr;
  if (bFromDevice == 0) {
    for (strUserFaces* p : *pList)
      if (p->user.strUUID == pUser->strUUID) return p;
  }
  strUserFaces* node = new strUserFaces(pUser, bFromDevice);
  pList->push_back(node);
  return node;
}

strUserFaces* FindUserNode(UserFacesList* pList, const CString& strName) {
  if (!pList) return nullptr;
  for (strUserFaces* p : *pList)
    if (p->user.strName == strName) return p;
  return nullptr;
}

int AddOrRemoveFace(UserFacesList* pList, const CString& strUUID, int bAdd, int nFaceNo, int bFromDevice,
                    const CStringA& strImage, const CString& strName) {
  if (!pList) return 0;
  strUserFaces* node = nullptr;
  for (strUserFaces* p : *pList)
    if (p->user.strUUID == strUUID) {
      node = p;
      break;
    }
  if (!node) return 0;
  if (bAdd) return node->AddFace(bFromDevice, strName, strImage);
  for (auto it = node->faces.begin(); it != node->faces.end(); ++it) {
    strFaceImage* face = *it;
    if (face->nFaceNo != nFaceNo) continue;
    if (!face->bFromDevice) {
      node->faces.erase(it);
      delete face;
    } else {
      face->nState = 2;
    }
    return 1;
  }
  return 0;
}

bool CompareUserName(const strUserFaces* a, const strUserFaces* b) {
  const CString& x = a->user.strName;
  const CString& y = b->user.strName;
  const int n = x.GetLength() < y.GetLength() ? x.GetLength() : y.GetLength();
  const WCHAR* px = x.GetString();
  const WCHAR* py = y.GetString();
  for (int i = 0; i < n; ++i) {
    const unsigned cx = static_cast<uint16_t>(px[i]), cy = static_cast<uint16_t>(py[i]);
    if (cx != cy) return cx < cy;
  }
  return x.GetLength() < y.GetLength();
}

void SortUserList(UserFacesList* pList) {
  if (pList) pList->sort(CompareUserName);
}

void ClearUserList(UserFacesList* pList) {
  if (!pList) return;
  for (strUserFaces* p : *pList) delete p;
  pList->clear();
}

void FreeUserList(UserFacesList* pList) {
  ClearUserList(pList);
  delete pList;
}
