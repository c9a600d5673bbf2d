#pragma once
// Records of the device command layer: the connection record, the panel session,
// the host application's request and reply layouts,
// the card record and the device version record.
#include "afx.h"
#include "windows.h"

#include <cstddef>
#include <cstdint>

#include "HostLinkPacket.h"  // strHostLinkPacket, strHostLinkReply
#include "ZLFaceCmd.h"  // ZL_CMD, ZL_CMD_CALLBACK, strHostLink, strZLFace_BypassCmd

// The connection part of every device record. Texts are ANSI as the host gave them.
struct strDeviceConn {
  int nCamera = 0;
  int nDeviceType = 0;
  CStringA strAddress;
  CStringA strUser;
  CStringA strPassword;
  int nPort = 80;
};

// The panel session state (set up by the session protocol).
struct strDeviceSession {
  int nUnused = 0;
  int bConnId = 0;
  CStringA strConnId;
  int bSessionId = 0;
  CStringA strSessionId;
  int bCmdTicket = 0;
  CStringA strCmdTicket;
  int bEncryption = 0;
  CStringA strEncryption;
  CStringA strPublicKey;
  CStringA strRequestBody;
};

// A panel's engine and firmware versions (ANSI, 260 bytes each).
struct strDeviceVersionInfo {
  char szEngineType[260];
  char szEngineVersion[260];
  char szDeviceVersion[260];
};
static_assert(sizeof(strDeviceVersionInfo) == 780);

// The host application's request and reply layouts (little-endian, packed).
#pragma pack(push, 1)
struct strVMSUserQuery {
  WORD wKind;        // 1
  WORD wReserved;
  INT32 bCountOnly;
};
struct strVMSUserKey {
  WORD wKind;        // 2 removal, 3 face query
  WCHAR szUUID[260];
};
struct strVMSReplyHead {
  INT32 nValue;
  BYTE byReserved[40];
};
struct strVMSUserEntry {
  WCHAR szUUID[260];
  WCHAR szName[260];
  INT32 nGroup;
  WCHAR szID1[260];
  WCHAR szID2[260];
  BYTE byReserved[40];
};
struct strVMSFaceList {
  INT32 nCount;
  INT32 nSize[10];
};
struct strVMSSaveUser {
  WORD wKind;        // 4
  WORD wReserved;
  INT32 bUpdate;
  WCHAR szUUID[260];
  WCHAR szName[260];
  INT32 nGroup;
  WCHAR szID1[260];
  WCHAR szID2[260];
  BYTE byReserved[40];
  INT32 nFaceCount;
  INT32 nFaceSize[10];
};
struct strVMSExportHead {
  WORD wKind;        // 6
  WORD wReserved;
  INT32 nOne;
  INT32 nFileCount;
  INT32 nReserved;
};
struct strVMSImportHead {
  WORD wKind;        // 5
  WORD wReserved;
  INT32 nFileCount;
};
struct strVMSFileEntry {
  INT32 nIndex;
  INT32 nReserved;
  BYTE byFileSize[8];  // 64-bit size at offset 8
  WCHAR szName[260];
};
#pragma pack(pop)
static_assert(sizeof(strVMSUserQuery) == 8);
static_assert(sizeof(strVMSUserKey) == 522);
static_assert(sizeof(strVMSReplyHead) == 44);
static_assert(sizeof(strVMSUserEntry) == 2124);
static_assert(offsetof(strVMSUserEntry, nGroup) == 1040);
static_assert(offsetof(strVMSUserEntry, szID1) == 1044);
static_assert(offsetof(strVMSUserEntry, szID2) == 1564);
static_assert(sizeof(strVMSFaceList) == 44);
static_assert(sizeof(strVMSSaveUser) == 2176);
static_assert(offsetof(strVMSSaveUser, nGroup) == 1048);
static_assert(offsetof(strVMSSaveUser, nFaceCount) == 2132);
static_assert(offsetof(strVMSSaveUser, nFaceSize) == 2136);
static_assert(sizeof(strVMSExportHead) == 16);
static_assert(sizeof(strVMSImportHead) == 8);
static_assert(sizeof(strVMSFileEntry) == 536);

// The card record that registration and update take.
struct strCardCode {
  BYTE byUnused1[520];
  WCHAR szCardNumber[32];
  BYTE byUnused2[80];
  INT32 nCardType;      // 0 = no card
  BYTE byCardCode[8];   // 64-bit value, least significant byte first
};
static_assert(sizeof(strCardCode) == 676);
static_assert(offsetof(strCardCode, nCardType) == 664);

// One id and name pair of an XML name list.
struct strXmlIdName {
  CString strID;
  CString strName;
};
