#pragma once
// Process-wide objects of the library that every layer above may use.
#include "windows.h"

// Held by the device command layer around its schedule-library calls.
extern HANDLE g_hScheduleDbMutex;
// Guards theApp's handle list.
extern HANDLE g_hHandleListMutex;
