#pragma once
// ZLEnrollData: the schedule database's data side. Time schedules are numbered
// sets of seven day codes (Monday first); a day code names a day pattern of 288
// five-minute slots. The work-time data holds seven days of slots being edited.
// One data session at a time: ZLEnrollData_New opens it, ZLEnrollData_Delete ends it.
#include "windows.h"

#ifdef ZLENROLLDATA_BUILD
#define ZLENROLLDATA_API extern "C" __declspec(dllexport)
#else
#define ZLENROLLDATA_API extern "C"
#endif

enum { ZLENROLL_SLOTS_PER_DAY = 288, ZLENROLL_MAX_SETS = 256, ZLENROLL_NAME_CHARS = 64 };

// Opens the data of the database handle (from ZLEnrollUI_GetScheduleDB). Returns 1.
ZLENROLLDATA_API int ZLEnrollData_New(void* hScheduleDB);
ZLENROLLDATA_API void ZLEnrollData_Delete();
// Selector 1: time zones, 2: schedule sets. Writes at most nCapacity numbers into
// *ppNumbers and their count into *pCount. Returns 1, or 0 without an open session.
ZLENROLLDATA_API int ZLEnrollData_GetTimeZoneOrScheduleSetNo(int nSelector, int* pCount, int** ppNumbers,
                                                             int nCapacity);
// One schedule set: its number of days, a pointer to its day codes (valid until
// the session ends) and its name (at most ZLENROLL_NAME_CHARS units with the NUL).
ZLENROLLDATA_API int ZLEnrollData_GetTimeScheduleData(int nSetNo, int* pDayCount, BYTE** ppDayCodes,
                                                      WCHAR* pszName);
// Splits a day code into segments of equal slots; returns their number. The
// segments are then read with ZLEnrollData_GetRectPercent. nKind and nReserved are
// 1 and -1 as callers pass them.
ZLENROLLDATA_API int ZLEnrollData_GetRectNumber(int nKind, int nDayCode, int nReserved);
// Segment k of the last ZLEnrollData_GetRectNumber: kind 1 on, 0 off, and its length
// as a fraction of the day. Returns 1, 0 when k is out of range.
ZLENROLLDATA_API int ZLEnrollData_GetRectPercent(int k, int* pKind, float* pFraction);
// Work time: switches the slots of [start, end) of a day (0 = Monday) on or off.
ZLENROLLDATA_API int ZLEnrollData_SetData_WorkTime(int nSet, int nDay, int bOn, int nStartHour, int nStartSlot5,
                                                   int nEndHour, int nEndSlot5);
// A day of the work time: 72 bytes, slot s in bit 6 - 2 * (s % 4) of byte s / 4
// (both bits of its pair set when on).
ZLENROLLDATA_API int ZLEnrollData_GetWorkTimeData(int nSet, int nDay, int* pLength, BYTE** ppSlots);
ZLENROLLDATA_API int ZLEnrollData_SaveDataToDB(int nWhat, int nReserved1, int nReserved2);

// The database file: <common application data>/Zelvantor/ZLScheduleDB.txt.
ZLENROLLDATA_API int ZLEnrollData_GetDBPath(char* pszPath, int nCapacity);
