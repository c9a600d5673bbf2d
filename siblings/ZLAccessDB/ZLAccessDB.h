#pragma once
// ZLAccessDB: the access database. A library handle from ZlAccessDBDll_Init takes
// ZLADB_CMD_* records (zlface/ZLFaceCmd.h): ZLADB_CMD_CREATE_LOGCLIENT_DATA opens the
// handle's log client, ZLADB_CMD_ADD_DATA then appends one access-log row to the
// database file, <common application data>/Zelvantor/ZLAccessDB.log. Loaded by
// name ("ZLAccessDB.dll") from the host executable's folder.
#include "ZLFaceCmd.h"

#ifdef ZLACCESSDB_BUILD
#define ZLACCESSDB_API extern "C" __declspec(dllexport)
#else
#define ZLACCESSDB_API extern "C"
#endif

// One stored access-log row, as ZlAccessDBDll_ListRows hands it out.
struct ZlAccessDBRow {
  INT32 nFixed[9];
  SYSTEMTIME stTime;
  WCHAR szText[260];
};

typedef void* (*PFN_ZlAccessDBDll_Init)(int nReserved);
typedef void (*PFN_ZlAccessDBDll_Uninit)(void* hLibrary);
typedef int (*PFN_ZlAccessDBDll_Execute)(void* hLibrary, ZL_CMD* pCmd);
typedef int (*PFN_ZlAccessDBDll_ListRows)(void* hLibrary, ZlAccessDBRow* pRows, int nCapacity);

// A new library handle (nReserved is 0); null when the database file cannot be
// opened for writing.
ZLACCESSDB_API void* ZlAccessDBDll_Init(int nReserved);
ZLACCESSDB_API void ZlAccessDBDll_Uninit(void* hLibrary);
// Non-zero when the record was carried out: a log client was created, or a row was
// stored (which needs the handle's log client). 0 for unknown ids and wrong sizes.
ZLACCESSDB_API int ZlAccessDBDll_Execute(void* hLibrary, ZL_CMD* pCmd);
// The stored rows, oldest first: copies at most nCapacity of them (pRows may be
// null with capacity 0) and returns how many the file holds; -1 for no handle.
ZLACCESSDB_API int ZlAccessDBDll_ListRows(void* hLibrary, ZlAccessDBRow* pRows, int nCapacity);
