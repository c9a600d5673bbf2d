#pragma once
// Win32-shaped kernel layer on POSIX.
#include "wintypes.h"
#include "winerror.h"
#include "winbase.h"
#include "winnls.h"
#include "wchar16.h"
#include "tchar.h"
#include "rpc.h"
#include "objbase.h"
#include "shlobj.h"
#include "iphlpapi.h"
#include "process.h"
