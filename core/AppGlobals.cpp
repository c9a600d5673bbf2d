#include "AppGlobals.h"

// Created and closed by the library's load and unload hooks (app/LibMain.cpp).
HANDLE g_hScheduleDbMutex = nullptr;
HANDLE g_hHandleListMutex = nullptr;
