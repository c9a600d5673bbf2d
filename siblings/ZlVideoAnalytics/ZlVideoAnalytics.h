#pragma once
// ZlVideoAnalytics: the video-analytics library, loaded by name. A handle from
// ZLAVP_Init2 takes the ZLAVP_* records of zlface/ZLFaceCmd.h; this stand-in keeps
// what it was sent (the command id and, for ZLAVP_Face_GPDRSetting, the allowed
// byte) so that a caller can read it back.
#include "ZLFaceCmd.h"

#ifdef ZLVIDEOANALYTICS_BUILD
#define ZLAVP_API extern "C" __declspec(dllexport)
#else
#define ZLAVP_API extern "C"
#endif

typedef void* (*PFN_ZLAVP_Init2)(ZL_CMD_CALLBACK* pCallback);
typedef int (*PFN_ZLAVP_Execute2)(void* hHandle, ZL_CMD* pCmd);
typedef void (*PFN_ZLAVP_Uninit2)(void* hHandle);

ZLAVP_API void* ZLAVP_Init2(ZL_CMD_CALLBACK* pCallback);
// 1 for a known record on a live handle, else 0.
ZLAVP_API int ZLAVP_Execute2(void* hHandle, ZL_CMD* pCmd);
ZLAVP_API void ZLAVP_Uninit2(void* hHandle);

// What was sent, oldest first: the command id of record i (0 past the end) and its
// value (the allowed byte of a GPDR setting, else 0). Kept across handles.
struct ZLAVP_Sent {
  DWORD nCmdID;
  int nValue;
};
typedef int (*PFN_ZLAVP_GetSent)(int nIndex, ZLAVP_Sent* pOut);
ZLAVP_API int ZLAVP_GetSent(int nIndex, ZLAVP_Sent* pOut);
ZLAVP_API int ZLAVP_SentCount();
ZLAVP_API int ZLAVP_OpenHandles();
ZLAVP_API void ZLAVP_ClearSent();
