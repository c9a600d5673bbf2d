#pragma once
// IPCam: the camera set-up library, loaded by name ("IPCam.dll"). Its entry
// IPCam5SetInfo runs the network device search: operation 58 prepares a search with
// a strSearchRequest, 59 starts it, 60 (no record) ends a running one. While a
// search runs the library reports each answering device to the request's
// CHostSearchCallBack, on a thread of its own.
#include <cstddef>
#include <cstdint>

#include "windows.h"

#ifdef IPCAM_BUILD
#define IPCAM_API extern "C" __declspec(dllexport)
#else
#define IPCAM_API extern "C"
#endif

enum : int { IPCAM_SEARCH_PREPARE = 58, IPCAM_SEARCH_START = 59, IPCAM_SEARCH_END = 60 };

// One found device as the search reports it.
struct strSearchReply {
  INT32 nReserved0;
  INT32 nModelCode;          // 613 FR server, 615 FR box, 360 panel, 206 mini device
  INT32 nReserved1;
  BYTE byMac[6];
  BYTE byReserved2[2];
  char szAddress[88];        // IPv4 text, NUL-terminated
  char szName[64];           // NUL-terminated; UTF-8 when nFlags has 0x08000000
  BYTE byReserved3[96];
  INT32 nPort;
  BYTE byReserved4[300];
  UINT32 nFlags;
};
static_assert(sizeof(strSearchReply) == 576);
static_assert(offsetof(strSearchReply, byMac) == 12);
static_assert(offsetof(strSearchReply, szAddress) == 20);
static_assert(offsetof(strSearchReply, szName) == 108);
static_assert(offsetof(strSearchReply, nPort) == 268);
static_assert(offsetof(strSearchReply, nFlags) == 572);
#define SEARCH_REPLY_NAME_UTF8 0x08000000u

// The second record of a found device: its model name.
struct strSearchReplyModel {
  BYTE byReserved[8];
  char szModel[64];
};

// The search's callback: slot 0 receives one found device (model may be null),
// slot 1 does nothing.
class CHostSearchCallBack {
 public:
  virtual void OnDeviceFound(strSearchReply* pReply, strSearchReplyModel* pModel) = 0;
  virtual void OnSearchReserved() {}

 protected:
  ~CHostSearchCallBack() = default;
};

struct strSearchRequest {
  char szAdapter[64];        // the adapter's address, ANSI
  INT32 nPort;               // search port
  BYTE byReserved1[76];
  INT32 nValue114;           // 114
  BYTE byReserved2[64];
  CHostSearchCallBack* pCallback;
};
static_assert(offsetof(strSearchRequest, nPort) == 64);
static_assert(offsetof(strSearchRequest, nValue114) == 144);
static_assert(offsetof(strSearchRequest, pCallback) == 216);
static_assert(sizeof(strSearchRequest) == 224);

typedef int (*PFN_IPCam5SetInfo)(int nReserved1, int nReserved2, int nOperation, void* pRecord);
IPCAM_API int IPCam5SetInfo(int nReserved1, int nReserved2, int nOperation, void* pRecord);

// The devices the next searches answer with (copied; pModels may be null, or hold
// an empty model name for a device without a model record).
typedef void (*PFN_IPCam_SetSearchAnswers)(const strSearchReply* pReplies, const strSearchReplyModel* pModels,
                                           int nCount);
IPCAM_API void IPCam_SetSearchAnswers(const strSearchReply* pReplies, const strSearchReplyModel* pModels, int nCount);
// The calls so far: the operation of call i (-1 past the end) and, for 58 and 59,
// a copy of the request.
typedef int (*PFN_IPCam_GetCall)(int nIndex, strSearchRequest* pRequest);
IPCAM_API int IPCam_GetCall(int nIndex, strSearchRequest* pRequest);
IPCAM_API int IPCam_CallCount();
IPCAM_API void IPCam_ClearCalls();
