// Time, memory blocks, MulDiv, debugger output, environment, security descriptors,
// GUIDs and COM set-up.
#include <sys/time.h>
#include <time.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "WinInternal.h"
#include "windows.h"

namespace zlwin {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

DWORD CopyOutPath(const std::u16string& s, LPWSTR buf, DWORD size) {
  DWORD need = static_cast<DWORD>(s.size());
  if (!buf || size <= need) return need + 1;
  std::memcpy(buf, s.data(), s.size() * sizeof(char16_t));
  buf[need] = 0;
  return need;
}

DWORD SetErrorFromErrno(int err) {
  DWORD e;
  switch (err) {
    case 0: e = ERROR_SUCCESS; break;
    case ENOENT: e = ERROR_FILE_NOT_FOUND; break;
    case ENOTDIR: e = ERROR_PATH_NOT_FOUND; break;
    case EACCES: case EPERM: case EROFS: e = ERROR_ACCESS_DENIED; break;
    case EEXIST: e = ERROR_ALREADY_EXISTS; break;
    case ENOTEMPTY: e = ERROR_DIR_NOT_EMPTY; break;
    case EISDIR: e = ERROR_ACCESS_DENIED; break;
    case EBADF: e = ERROR_INVALID_HANDLE; break;
    case ENOMEM: e = ERROR_NOT_ENOUGH_MEMORY; break;
    case ENOSPC: e = ERROR_DISK_FULL; break;
    case EMFILE: case ENFILE: e = ERROR_TOO_MANY_OPEN_FILES; break;
    case ENAMETOOLONG: e = ERROR_FILENAME_EXCED_RANGE; break;
    case EINVAL: e = ERROR_INVALID_PARAMETER; break;
    case EBUSY: e = ERROR_BUSY; break;
    case EXDEV: e = ERROR_NOT_SAME_DEVICE; break;
    case ELOOP: e = ERROR_CANT_RESOLVE_FILENAME; break;
    default: e = ERROR_GEN_FAILURE; break;
  }
  SetLastError(e);
  return e;
}

}  // namespace zlwin

using namespace zlwin;

namespace {

constexpr int64_t kEpochDiff = 116444736000000000LL;  // 1601-01-01 to 1970-01-01, 100 ns

int64_t NowFileTime() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100 + kEpochDiff;
}

void SplitFileTime(int64_t ft, bool local, SYSTEMTIME* st) {
  int64_t unix100 = ft - kEpochDiff;
  time_t secs = static_cast<time_t>(unix100 >= 0 ? unix100 / 10000000 : -((-unix100 + 9999999) / 10000000));
  int64_t rem = unix100 - static_cast<int64_t>(secs) * 10000000;
  tm t{};
  if (local) localtime_r(&secs, &t);
  else gmtime_r(&secs, &t);
  st->wYear = static_cast<WORD>(t.tm_year + 1900);
  st->wMonth = static_cast<WORD>(t.tm_mon + 1);
  st->wDayOfWeek = static_cast<WORD>(t.tm_wday);
  st->wDay = static_cast<WORD>(t.tm_mday);
  st->wHour = static_cast<WORD>(t.tm_hour);
  st->wMinute = static_cast<WORD>(t.tm_min);
  st->wSecond = static_cast<WORD>(t.tm_sec);
  st->wMilliseconds = static_cast<WORD>(rem / 10000);
}

FILETIME MakeFileTime(int64_t v) {
  FILETIME f;
  f.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(v) & 0xFFFFFFFFu);
  f.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(v) >> 32);
  return f;
}

int64_t FromFileTime(const FILETIME* f) {
  return static_cast<int64_t>((static_cast<uint64_t>(f->dwHighDateTime) << 32) | f->dwLowDateTime);
}

// Memory blocks of GlobalAlloc/LocalAlloc: the handle is the block's address.
struct Block {
  size_t size;
  int locks;
};
std::mutex g_memLock;
std::unordered_map<void*, Block>& Blocks() {
  static auto* b = new std::unordered_map<void*, Block>;
  return *b;
}

}  // namespace

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64() & 0xFFFFFFFFu); }

ULONGLONG GetTickCount64() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000ull + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000ull;
}

void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0) {
    ::sched_yield();
    return;
  }
  if (dwMilliseconds == INFINITE) {
    for (;;) ::pause();
  }
  timespec ts{static_cast<time_t>(dwMilliseconds / 1000), static_cast<long>(dwMilliseconds % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

DWORD SleepEx(DWORD dwMilliseconds, BOOL) {
  Sleep(dwMilliseconds);
  return 0;
}

void GetLocalTime(LPSYSTEMTIME st) {
  if (st) SplitFileTime(NowFileTime(), true, st);
}
void GetSystemTime(LPSYSTEMTIME st) {
  if (st) SplitFileTime(NowFileTime(), false, st);
}
void GetSystemTimeAsFileTime(LPFILETIME ft) {
  if (ft) *ft = MakeFileTime(NowFileTime());
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
  if (!st || !ft || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 || st->wDay > 31 || st->wHour > 23 ||
      st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999 || st->wYear < 1601 || st->wYear > 30827) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  static const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (st->wYear % 4 == 0 && st->wYear % 100 != 0) || st->wYear % 400 == 0;
  int maxDay = mdays[st->wMonth - 1] + (st->wMonth == 2 && leap ? 1 : 0);
  if (st->wDay > maxDay) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  tm t{};
  t.tm_year = st->wYear - 1900;
  t.tm_mon = st->wMonth - 1;
  t.tm_mday = st->wDay;
  t.tm_hour = st->wHour;
  t.tm_min = st->wMinute;
  t.tm_sec = st->wSecond;
  time_t secs = timegm(&t);
  *ft = MakeFileTime(static_cast<int64_t>(secs) * 10000000 + st->wMilliseconds * 10000LL + kEpochDiff);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
  if (!ft || !st || FromFileTime(ft) < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SplitFileTime(FromFileTime(ft), false, st);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local) {
  if (!ft || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t v = FromFileTime(ft);
  time_t secs = static_cast<time_t>((v - kEpochDiff) / 10000000);
  tm t{};
  localtime_r(&secs, &t);
  *local = MakeFileTime(v + static_cast<int64_t>(t.tm_gmtoff) * 10000000);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME ft) {
  if (!ft || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t v = FromFileTime(local);
  time_t secs = static_cast<time_t>((v - kEpochDiff) / 10000000);
  tm t{};
  localtime_r(&secs, &t);
  *ft = MakeFileTime(v - static_cast<int64_t>(t.tm_gmtoff) * 10000000);
  return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  int64_t x = FromFileTime(a), y = FromFileTime(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* c) {
  if (!c) return FALSE;
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  c->QuadPart = static_cast<LONGLONG>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
  return TRUE;
}
BOOL QueryPerformanceFrequency(LARGE_INTEGER* f) {
  if (!f) return FALSE;
  f->QuadPart = 1000000000LL;
  return TRUE;
}

BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR sd, DWORD rev) {
  if (!sd || rev != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memset(sd, 0, sizeof(*sd));
  sd->Revision = static_cast<BYTE>(rev);
  return TRUE;
}

BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR sd, BOOL present, PACL dacl, BOOL) {
  if (!sd) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  sd->Control = static_cast<WORD>(present ? 0x0004 : 0);
  sd->Dacl = dacl;
  return TRUE;
}

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  int64_t p = static_cast<int64_t>(nNumber) * nNumerator;
  int64_t d = nDenominator;
  bool neg = (p < 0) != (d < 0);
  uint64_t ap = p < 0 ? static_cast<uint64_t>(-p) : static_cast<uint64_t>(p);
  uint64_t ad = d < 0 ? static_cast<uint64_t>(-d) : static_cast<uint64_t>(d);
  uint64_t q = (ap + ad / 2) / ad;  // rounds half away from zero
  if (q > static_cast<uint64_t>(INT_MAX) + (neg ? 1u : 0u)) return -1;
  return neg ? static_cast<int>(-static_cast<int64_t>(q)) : static_cast<int>(q);
}

void OutputDebugStringA(LPCSTR s) {
  if (!s || Env("ZLFACE_TRACE").empty()) return;
  std::fputs(s, stderr);
  std::fflush(stderr);
}

void OutputDebugStringW(LPCWSTR s) {
  if (!s || Env("ZLFACE_TRACE").empty()) return;
  std::fputs(ToUtf8(s).c_str(), stderr);
  std::fflush(stderr);
}

DWORD GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize) {
  if (!lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char* v = std::getenv(ToUtf8(lpName).c_str());
  if (!v) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  return CopyOutPath(FromUtf8(v, std::strlen(v)), lpBuffer, nSize);
}

BOOL SetEnvironmentVariableW(LPCWSTR lpName, LPCWSTR lpValue) {
  if (!lpName || !*lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int rc = lpValue ? ::setenv(ToUtf8(lpName).c_str(), ToUtf8(lpValue).c_str(), 1) : ::unsetenv(ToUtf8(lpName).c_str());
  if (rc != 0) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize) {
  if (!nSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  std::string h(host);
  size_t dot = h.find('.');
  if (dot != std::string::npos) h.resize(dot);
  std::u16string w = FromUtf8(h);
  for (auto& c : w) c = ZlToUpper16(c);
  if (!lpBuffer || *nSize <= w.size()) {
    *nSize = static_cast<DWORD>(w.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  std::memcpy(lpBuffer, w.data(), w.size() * sizeof(char16_t));
  lpBuffer[w.size()] = 0;
  *nSize = static_cast<DWORD>(w.size());
  return TRUE;
}

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  void* p = std::malloc(dwBytes ? dwBytes : 1);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (uFlags & GMEM_ZEROINIT) std::memset(p, 0, dwBytes ? dwBytes : 1);
  std::lock_guard<std::mutex> lk(g_memLock);
  Blocks()[p] = Block{dwBytes, 0};
  return p;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  std::lock_guard<std::mutex> lk(g_memLock);
  auto it = Blocks().find(hMem);
  if (it == Blocks().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  size_t old = it->second.size;
  int locks = it->second.locks;
  void* p = std::malloc(dwBytes ? dwBytes : 1);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::memcpy(p, hMem, std::min(old, dwBytes));
  if ((uFlags & GMEM_ZEROINIT) && dwBytes > old) std::memset(static_cast<char*>(p) + old, 0, dwBytes - old);
  Blocks().erase(it);
  std::free(hMem);
  Blocks()[p] = Block{dwBytes, locks};
  return p;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  std::lock_guard<std::mutex> lk(g_memLock);
  auto it = Blocks().find(hMem);
  if (it == Blocks().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++it->second.locks;
  return hMem;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  std::lock_guard<std::mutex> lk(g_memLock);
  auto it = Blocks().find(hMem);
  if (it == Blocks().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (it->second.locks > 0) --it->second.locks;
  SetLastError(ERROR_SUCCESS);
  return it->second.locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  std::lock_guard<std::mutex> lk(g_memLock);
  auto it = Blocks().find(hMem);
  if (it == Blocks().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return it->second.size;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  std::lock_guard<std::mutex> lk(g_memLock);
  auto it = Blocks().find(hMem);
  if (it == Blocks().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return hMem;
  }
  Blocks().erase(it);
  std::free(hMem);
  return nullptr;
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
  std::lock_guard<std::mutex> lk(g_memLock);
  void* p = const_cast<void*>(pMem);
  return Blocks().count(p) ? p : nullptr;
}

HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes) { return GlobalAlloc(uFlags, uBytes); }
HLOCAL LocalFree(HLOCAL hMem) { return GlobalFree(hMem); }
LPVOID LocalLock(HLOCAL hMem) { return GlobalLock(hMem); }
BOOL LocalUnlock(HLOCAL hMem) { return GlobalUnlock(hMem); }
SIZE_T LocalSize(HLOCAL hMem) { return GlobalSize(hMem); }

// ---- GUIDs ----
HRESULT CoCreateGuid(GUID* pguid) {
  if (!pguid) return E_INVALIDARG;
  uuid_t u;
  uuid_generate_random(u);
  pguid->Data1 = (static_cast<uint32_t>(u[0]) << 24) | (static_cast<uint32_t>(u[1]) << 16) |
                 (static_cast<uint32_t>(u[2]) << 8) | u[3];
  pguid->Data2 = static_cast<uint16_t>((u[4] << 8) | u[5]);
  pguid->Data3 = static_cast<uint16_t>((u[6] << 8) | u[7]);
  std::memcpy(pguid->Data4, u + 8, 8);
  return S_OK;
}

RPC_STATUS UuidCreate(UUID* Uuid) { return CoCreateGuid(Uuid) == S_OK ? RPC_S_OK : RPC_S_UUID_NO_ADDRESS; }

namespace {
std::string GuidText(const GUID& g, bool upper) {
  char buf[40];
  std::snprintf(buf, sizeof buf,
                upper ? "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X"
                      : "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5],
                g.Data4[6], g.Data4[7]);
  return buf;
}

bool ParseGuid(const std::u16string& s, GUID* g) {
  if (s.size() != 36) return false;
  unsigned v[11];
  std::string n;
  for (char16_t c : s) {
    if (c > 127) return false;
    n.push_back(static_cast<char>(c));
  }
  for (size_t i : {8u, 13u, 18u, 23u})
    if (n[i] != '-') return false;
  for (size_t i = 0; i < n.size(); ++i)
    if (n[i] != '-' && !std::isxdigit(static_cast<unsigned char>(n[i]))) return false;
  if (std::sscanf(n.c_str(), "%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                  &v[6], &v[7], &v[8], &v[9], &v[10]) != 11)
    return false;
  g->Data1 = v[0];
  g->Data2 = static_cast<uint16_t>(v[1]);
  g->Data3 = static_cast<uint16_t>(v[2]);
  for (int i = 0; i < 8; ++i) g->Data4[i] = static_cast<uint8_t>(v[3 + i]);
  return true;
}
}  // namespace

RPC_STATUS UuidToStringW(const UUID* Uuid, RPC_WSTR* StringUuid) {
  if (!Uuid || !StringUuid) return RPC_S_INVALID_STRING_UUID;
  std::string t = GuidText(*Uuid, false);
  auto* out = static_cast<char16_t*>(std::malloc((t.size() + 1) * sizeof(char16_t)));
  if (!out) return RPC_S_OUT_OF_MEMORY;
  for (size_t i = 0; i < t.size(); ++i) out[i] = static_cast<char16_t>(t[i]);
  out[t.size()] = 0;
  *StringUuid = out;
  return RPC_S_OK;
}

RPC_STATUS UuidToStringA(const UUID* Uuid, RPC_CSTR* StringUuid) {
  if (!Uuid || !StringUuid) return RPC_S_INVALID_STRING_UUID;
  std::string t = GuidText(*Uuid, false);
  auto* out = static_cast<unsigned char*>(std::malloc(t.size() + 1));
  if (!out) return RPC_S_OUT_OF_MEMORY;
  std::memcpy(out, t.c_str(), t.size() + 1);
  *StringUuid = out;
  return RPC_S_OK;
}

RPC_STATUS UuidFromStringW(RPC_WSTR StringUuid, UUID* Uuid) {
  if (!Uuid) return RPC_S_INVALID_STRING_UUID;
  if (!StringUuid) {
    std::memset(Uuid, 0, sizeof(*Uuid));
    return RPC_S_OK;
  }
  return ParseGuid(StringUuid, Uuid) ? RPC_S_OK : RPC_S_INVALID_STRING_UUID;
}

RPC_STATUS RpcStringFreeW(RPC_WSTR* String) {
  if (String) {
    std::free(*String);
    *String = nullptr;
  }
  return RPC_S_OK;
}

RPC_STATUS RpcStringFreeA(RPC_CSTR* String) {
  if (String) {
    std::free(*String);
    *String = nullptr;
  }
  return RPC_S_OK;
}

int StringFromGUID2(REFGUID rguid, LPWSTR lpsz, int cchMax) {
  std::string t = "{" + GuidText(rguid, true) + "}";
  if (!lpsz || cchMax < static_cast<int>(t.size()) + 1) return 0;
  for (size_t i = 0; i < t.size(); ++i) lpsz[i] = static_cast<char16_t>(t[i]);
  lpsz[t.size()] = 0;
  return static_cast<int>(t.size()) + 1;
}

HRESULT CLSIDFromString(LPCWSTR lpsz, CLSID* pclsid) {
  if (!lpsz || !pclsid) return E_INVALIDARG;
  std::u16string s(lpsz);
  if (s.size() == 38 && s.front() == u'{' && s.back() == u'}') s = s.substr(1, 36);
  return ParseGuid(s, pclsid) ? S_OK : static_cast<HRESULT>(0x800401F3L);  // CO_E_CLASSSTRING
}

HRESULT CoInitialize(LPVOID) { return S_OK; }
HRESULT CoInitializeEx(LPVOID, DWORD) { return S_OK; }
void CoUninitialize() {}
HRESULT OleInitialize(LPVOID) { return S_OK; }
void OleUninitialize() {}
LPVOID CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }
void CoTaskMemFree(LPVOID pv) { std::free(pv); }
