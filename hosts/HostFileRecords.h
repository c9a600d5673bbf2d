#pragma once
// Records of the device-list window: the blocks of the host list files (fixed,
// little-endian layouts) and the search settings.
#include <cstddef>
#include <cstdint>

#include "afx.h"
#include "afxcoll.h"
#include "windows.h"

// Files of version 3 carry protected passwords; 0 to 2 hold them in plain text.
enum : INT32 { HOST_FILE_VERSION = 3 };

#pragma pack(push, 1)
struct strHostFileHeader {
  INT32 nVersion;
  BYTE byReserved[520];
  INT32 nCount;
};

// Version 0 entries end at nReserved1 (1568 bytes).
struct strHostFileEntry {
  char szName[260];
  char szNote[260];
  char szAddress[260];
  char szUser[260];
  char szPassword[260];       // plain text in versions 0-2; empty from version 3
  char szMac[260];
  INT32 nPort;
  INT32 nReserved1;
  INT32 nDeviceType;
  INT32 nServerNo;
  // Version 3: the protected password (length, then the sealed bytes).
  UINT16 nSealedLength;
  BYTE bySealed[1998];
};

struct strHostFileLogin {
  WCHAR szID[260];
  WCHAR szPassword[260];      // plain text in versions 0-2; the salted hash from 3
  WCHAR szHint[260];
  BYTE byReserved[500];
};

struct strHostFileSearch {
  WCHAR szID[260];
  WCHAR szPassword[260];      // plain text in versions 0-2; sealed from 3
  INT32 nPort;
  INT32 nSearchTime;
  WCHAR szAdapter[32];        // address of the chosen adapter; empty in older files
  BYTE byReserved[436];
};

struct strHostFileConsent {
  INT32 nConsent;
  BYTE byReserved[400];
};
#pragma pack(pop)

static_assert(sizeof(strHostFileHeader) == 528);
static_assert(offsetof(strHostFileHeader, nCount) == 524);
static_assert(sizeof(strHostFileEntry) == 3576);
static_assert(offsetof(strHostFileEntry, szNote) == 260);
static_assert(offsetof(strHostFileEntry, szPassword) == 1040);
static_assert(offsetof(strHostFileEntry, szMac) == 1300);
static_assert(offsetof(strHostFileEntry, nPort) == 1560);
static_assert(offsetof(strHostFileEntry, nDeviceType) == 1568);
static_assert(offsetof(strHostFileEntry, nServerNo) == 1572);
static_assert(offsetof(strHostFileEntry, nSealedLength) == 1576);
static_assert(sizeof(strHostFileLogin) == 2060);
static_assert(offsetof(strHostFileLogin, szHint) == 1040);
static_assert(sizeof(strHostFileSearch) == 1548);
static_assert(offsetof(strHostFileSearch, nPort) == 1040);
static_assert(offsetof(strHostFileSearch, nSearchTime) == 1044);
static_assert(offsetof(strHostFileSearch, szAdapter) == 1048);
static_assert(sizeof(strHostFileConsent) == 404);

enum : int { HOST_FILE_ENTRY_V0 = 1568 };

// The network search settings of the window.
struct strSearchSetting {
  CStringArray arrAdapterAddress;  // adapter addresses
  CStringArray arrAdapterText;     // their display texts
  int nAdapter = 0;
  CString strAdapterAddress;       // address of the chosen adapter, kept in the host list file
  int nPort = 15000;
  int nSearchTime = 8;             // seconds
  CString strID;                   // user given to found devices
  CString strPassword;             // password given to found devices
};
