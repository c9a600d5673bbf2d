#pragma once
// Win32 base types and constants with their Windows widths.
#include <cstddef>
#include <cstdint>

#define WINAPI
#define APIENTRY
#define CALLBACK
#define __stdcall
#define __cdecl
#define WINAPIV
#define STDMETHODCALLTYPE
#ifndef __declspec
#define ZL_DECLSPEC_dllexport __attribute__((visibility("default")))
#define ZL_DECLSPEC_dllimport
#define ZL_DECLSPEC_noinline __attribute__((noinline))
#define ZL_DECLSPEC_selectany __attribute__((weak))
#define ZL_DECLSPEC_align(n) __attribute__((aligned(n)))
#define ZL_DECLSPEC_novtable
#define __declspec(x) ZL_DECLSPEC_##x
#endif
#define EXTERN_C extern "C"

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned char UCHAR;
typedef unsigned char BOOLEAN;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef char CHAR;
typedef char16_t WCHAR;
typedef WCHAR TCHAR;
typedef float FLOAT;
typedef double DOUBLE;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int64_t INT64;
typedef uint64_t UINT64;
typedef int64_t __int64;
typedef int32_t INT32;
typedef uint32_t UINT32;
typedef uint64_t DWORD64;
typedef uint64_t QWORD;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
typedef intptr_t SSIZE_T;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef LONG HRESULT;
typedef DWORD COLORREF;
typedef DWORD LCID;
typedef WORD LANGID;
typedef WORD ATOM;

typedef void VOID;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef CHAR* LPSTR;
typedef CHAR* PSTR;
typedef const CHAR* LPCSTR;
typedef const CHAR* PCSTR;
typedef WCHAR* LPWSTR;
typedef WCHAR* PWSTR;
typedef const WCHAR* LPCWSTR;
typedef const WCHAR* PCWSTR;
typedef TCHAR* LPTSTR;
typedef const TCHAR* LPCTSTR;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef LONG* LPLONG;
typedef LONG* PLONG;
typedef BOOL* LPBOOL;
typedef int* LPINT;
typedef WORD* LPWORD;
typedef UINT* PUINT;
typedef ULONG* PULONG;

typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;

// Opaque handle kinds, each its own type as with STRICT.
#define ZL_DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__* name
ZL_DECLARE_HANDLE(HWND);
ZL_DECLARE_HANDLE(HINSTANCE);
ZL_DECLARE_HANDLE(HDC);
ZL_DECLARE_HANDLE(HBITMAP);
ZL_DECLARE_HANDLE(HICON);
ZL_DECLARE_HANDLE(HFONT);
ZL_DECLARE_HANDLE(HBRUSH);
ZL_DECLARE_HANDLE(HPEN);
ZL_DECLARE_HANDLE(HMENU);
ZL_DECLARE_HANDLE(HRGN);
ZL_DECLARE_HANDLE(HKEY);
ZL_DECLARE_HANDLE(HPALETTE);
ZL_DECLARE_HANDLE(HRSRC);
ZL_DECLARE_HANDLE(HIMAGELIST_);
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
typedef void* HGDIOBJ;
typedef struct _IMAGELIST* HIMAGELIST;
typedef struct _TREEITEM* HTREEITEM;

typedef void (*FARPROC)();  // cast to the entry's type; void(*)() keeps -Wcast-function-type quiet
typedef FARPROC NEARPROC;
typedef FARPROC PROC;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif
#define CONST const
#define IN
#define OUT
#define OPTIONAL
#define FAR
#define NEAR

#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(-1))
#define INVALID_FILE_SIZE (static_cast<DWORD>(0xFFFFFFFF))
#define INVALID_SET_FILE_POINTER (static_cast<DWORD>(-1))

#define _T(x) u##x
#define _TEXT(x) u##x
#define TEXT(x) u##x
#define __T(x) u##x

#define MAKEWORD(a, b) (static_cast<WORD>((static_cast<BYTE>((DWORD_PTR)(a) & 0xff)) | (static_cast<WORD>(static_cast<BYTE>((DWORD_PTR)(b) & 0xff))) << 8))
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<WORD>((DWORD_PTR)(a) & 0xffff)) | (static_cast<DWORD>(static_cast<WORD>((DWORD_PTR)(b) & 0xffff))) << 16))
#define LOWORD(l) (static_cast<WORD>((DWORD_PTR)(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>(((DWORD_PTR)(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>((DWORD_PTR)(w) & 0xff))
#define HIBYTE(w) (static_cast<BYTE>(((DWORD_PTR)(w) >> 8) & 0xff))
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

#define RGB(r, g, b) (static_cast<COLORREF>((static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE((static_cast<WORD>(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

#define S_OK ((HRESULT)0L)
#define S_FALSE ((HRESULT)1L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define UNREFERENCED_PARAMETER(p) ((void)(p))
#define ARRAYSIZE(a) (sizeof(a) / sizeof((a)[0]))
#define _countof(a) (sizeof(a) / sizeof((a)[0]))

struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
struct POINT { LONG x; LONG y; };
typedef POINT* LPPOINT;
struct SIZE { LONG cx; LONG cy; };
typedef SIZE* LPSIZE;
struct POINTS { SHORT x; SHORT y; };

struct SYSTEMTIME {
  WORD wYear; WORD wMonth; WORD wDayOfWeek; WORD wDay;
  WORD wHour; WORD wMinute; WORD wSecond; WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;
static_assert(sizeof(SYSTEMTIME) == 16);

struct FILETIME { DWORD dwLowDateTime; DWORD dwHighDateTime; };
typedef FILETIME* LPFILETIME;

union LARGE_INTEGER {
  struct { DWORD LowPart; LONG HighPart; } u;
  LONGLONG QuadPart;
};
union ULARGE_INTEGER {
  struct { DWORD LowPart; DWORD HighPart; } u;
  ULONGLONG QuadPart;
};

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);
typedef GUID UUID;
typedef GUID CLSID;
typedef GUID IID;
typedef const GUID& REFGUID;
typedef const GUID& REFCLSID;
typedef const GUID& REFIID;
inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
#define IsEqualGUID(a, b) ((a) == (b))
#define IsEqualCLSID(a, b) ((a) == (b))

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#define MAXDWORD 0xffffffffu
#define MAXLONG 0x7fffffff
#define MAXWORD 0xffff
#define MAXBYTE 0xff
#define MAXUINT_PTR (~static_cast<UINT_PTR>(0))
typedef LONG NTSTATUS;
typedef DWORD ACCESS_MASK;
typedef ULONG_PTR SIZE_T_PTR;
typedef int8_t INT8;
typedef uint8_t UINT8;
typedef int16_t INT16;
typedef uint16_t UINT16;
typedef int64_t LONG64;
typedef uint64_t ULONG64;
typedef uint64_t DWORDLONG;
typedef SIZE_T* PSIZE_T;
typedef TCHAR* PTCHAR;
typedef TCHAR* PTSTR;
typedef const TCHAR* PCTSTR;
typedef WCHAR* PWCHAR;
typedef CHAR* PCHAR;
typedef LONGLONG* PLONGLONG;
typedef ULONGLONG* PULONGLONG;

#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256
