#pragma once
// COM basics the library calls: apartment set-up (no-ops here), GUID creation and text.
#include "rpc.h"
#include "winerror.h"
#include "wintypes.h"
#if __has_include("objidl.h")
// <fcntl.h> (GNU) defines LOCK_WRITE, which the COM lock-type names reuse.
#ifdef LOCK_WRITE
#undef LOCK_WRITE
#endif
#include "objidl.h"
#endif

#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_MULTITHREADED 0x0
#define COINIT_DISABLE_OLE1DDE 0x4
#define COINIT_SPEED_OVER_MEMORY 0x8

HRESULT CoInitialize(LPVOID pvReserved);
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void CoUninitialize();
HRESULT OleInitialize(LPVOID pvReserved);
void OleUninitialize();
HRESULT CoCreateGuid(GUID* pguid);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case; returns the characters
// written including the terminator, 0 when cchMax is too small.
int StringFromGUID2(REFGUID rguid, LPWSTR lpsz, int cchMax);
HRESULT CLSIDFromString(LPCWSTR lpsz, CLSID* pclsid);
LPVOID CoTaskMemAlloc(SIZE_T cb);
void CoTaskMemFree(LPVOID pv);
