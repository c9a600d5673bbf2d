#pragma once
// The user list: owned strUserFaces nodes in insertion order until sorted by name.
#include "FaceRecords.h"

typedef std::list<strUserFaces*> UserFacesList;

// Null record: nothing, returns null. Flag 0 and a node with the same UUID:
// returns that node unchanged. Otherwise appends a new node and returns it.
strUserFaces* FindOrAddUser(UserFacesList* pList, const strFaceUser* pUser, int bFromDevice);
// The first node whose name equals strName exactly, or null.
strUserFaces* FindUserNode(UserFacesList* pList, const CString& strName);
// Add (bAdd non-zero) or remove face nFaceNo of the person strUUID.
// 0 when the person (or, for a removal, the face) is not there.
int AddOrRemoveFace(UserFacesList* pList, const CString& strUUID, int bAdd, int nFaceNo, int bFromDevice,
                    const CStringA& strImage, const CString& strName);
inline int AddOrRemoveUserFace(UserFacesList* pList, const CString& strUUID, int bAdd, int nFaceNo,
                               int bFromDevice, const CStringA& strImage, const CString& strName) {
  return AddOrRemoveFace(pList, strUUID, bAdd, nFaceNo, bFromDevice, strImage, strName);
}
// Name order by UTF-16 code units (unsigned), a prefix first.
bool CompareUserName(const strUserFaces* a, const strUserFaces* b);
// Stable ascending sort with CompareUserName.
void SortUserList(UserFacesList* pList);
void ClearUserList(UserFacesList* pList);
// ClearUserList, then deletes the list (made with new).
void FreeUserList(UserFacesList* pList);
