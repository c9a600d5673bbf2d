#pragma once
// ZLEnrollUI: hands out the schedule database (the dialogs come with the windows).
#include "windows.h"

#ifdef ZLENROLLUI_BUILD
#define ZLENROLLUI_API extern "C" __declspec(dllexport)
#else
#define ZLENROLLUI_API extern "C"
#endif

// The schedule database handle; every call gives a reference that
// ZLEnrollUI_ReleaseScheduleDB gives back.
ZLENROLLUI_API void* ZLEnrollUI_GetScheduleDB();
ZLENROLLUI_API void ZLEnrollUI_ReleaseScheduleDB(void* hScheduleDB);
