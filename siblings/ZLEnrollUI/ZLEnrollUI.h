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

// The library's dialogs, over the schedule database. ZLEnrollUI_Create prepares them
// and ZLEnrollUI_Delete ends them; each dialog runs modally and returns 1 when the
// user confirmed (OK), 0 otherwise.
ZLENROLLUI_API int ZLEnrollUI_Create();
ZLENROLLUI_API void ZLEnrollUI_Delete();
// The seven days of the work-time data as editable range lists; OK saves them.
ZLENROLLUI_API int ZLEnrollUI_CreateWorkTimeDlg();
// The time zones and the schedule sets of the database, listed.
ZLENROLLUI_API int ZLEnrollUI_CreateTimeZoneDlg();
ZLENROLLUI_API int ZLEnrollUI_CreateScheduleDlg();
// For callers without a user at the screen (tests, demos): a dialog answers at once
// with the given result (-1, the default: the dialog is shown). With a hook, the
// work-time dialog hands it the day texts ("HHMM-HHMM,...", Monday first) to edit
// before it answers. Returns the number of dialogs run so far.
typedef void (*ZLEnrollUI_DayTextHook)(char* pszDays[7], int nCapacity);
ZLENROLLUI_API int ZLEnrollUI_SetAutoAnswer(int nResult, ZLEnrollUI_DayTextHook pfnHook);
