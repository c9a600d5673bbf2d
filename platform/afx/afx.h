#pragma once
// MFC's non-window classes: CString, collections, CFile, CTime, CObject and
// the diagnostic macros. Window classes live in afxwin.h (platform/ui).
#include "windows.h"
#include "afxbase.h"
#include "afxformat.h"
#include "afxstr.h"
#include "afxcoll.h"
#include "afxtempl.h"
#include "afxfile.h"
#include "atltime.h"
