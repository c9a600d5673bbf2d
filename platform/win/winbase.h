/*
 * Declares the Win32 kernel interface for a POSIX host, with critical sections built on pthread
 * mutexes and interlocked operations on compiler atomics. Kernel objects are reached through
 * handles: a create or open call returns one, the wait calls block on it, and CloseHandle gives it
 * up. Failure shows in the return value and its reason in GetLastError, which has to be read
 * before another call can replace it. Functions ending in W take UTF-16 text and those ending in A
 * narrow text. The macros at the end map the plain names to the W forms.
 */
#pragma once
// Kernel calls: errors, time, synchronization, threads, the thread pool,
// files and folders, modules, the profile (INI) API, memory and interlocked ops.
#include <pthread.h>

#include "winerror.h"
#include "wintypes.h"

// ---- errors -----------------------------------------------------------------
DWORD GetLastError();
// Clearing the code first helps with calls whose failure value can also be a valid result, such as
// SetFilePointer.
void SetLastError(DWORD dwErrCode);

// ---- time -------------------------------------------------------------------
DWORD GetTickCount();
// The 32-bit GetTickCount wraps after 2^32 ms, about 49.7 days. Unsigned subtraction survives one
// wrap: from 0xFFFFFF00 to 0x00000100 gives 0x200, or 512 ms. Comparing two such tick values
// directly does not.
ULONGLONG GetTickCount64();
void Sleep(DWORD dwMilliseconds);
DWORD SleepEx(DWORD dwMilliseconds, BOOL bAlertable);
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
// A FILETIME counts 100 ns steps from 1 January 1601, so one second is 10,000,000 steps.
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
// Nothing in the value marks it as local, so converting twice shifts it twice; the caller must
// track which kind it holds.
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);
BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
// Ticks per second. To get microseconds, multiply the tick difference before dividing: 5000 ticks
// at 10,000,000 per second is 5000 * 1,000,000 / 10,000,000 = 500. Dividing first would give 0.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);

// ---- security attributes (accepted; named objects are always private to the user) ----
struct SECURITY_DESCRIPTOR {
  BYTE Revision;
  BYTE Sbz1;
  WORD Control;
  PVOID Owner;
  PVOID Group;
  PVOID Sacl;
  PVOID Dacl;
};
typedef SECURITY_DESCRIPTOR* PSECURITY_DESCRIPTOR;
struct ACL { BYTE AclRevision; BYTE Sbz1; WORD AclSize; WORD AceCount; WORD Sbz2; };
typedef ACL* PACL;
struct SECURITY_ATTRIBUTES {
  // By Win32 convention the caller sets this to sizeof(SECURITY_ATTRIBUTES).
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* PSECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
#define SECURITY_DESCRIPTOR_REVISION 1
// Follows the struct above: with 64-bit pointers, 4 bytes of header, 4 of padding and four
// pointers make 40.
#define SECURITY_DESCRIPTOR_MIN_LENGTH (sizeof(SECURITY_DESCRIPTOR))
BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor, DWORD dwRevision);
BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, BOOL bDaclPresent,
                               PACL pDacl, BOOL bDaclDefaulted);

// ---- access rights ----------------------------------------------------------
#define READ_CONTROL 0x00020000L
#define SYNCHRONIZE 0x00100000L
#define STANDARD_RIGHTS_REQUIRED 0x000F0000L
#define STANDARD_RIGHTS_ALL 0x001F0000L
#define EVENT_MODIFY_STATE 0x0002
// Combines to 0x001F0003: 0x000F0000, 0x00100000 and the two object-specific bits.
#define EVENT_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x3)
#define MUTEX_MODIFY_STATE 0x0001
#define MUTEX_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x1)
#define SEMAPHORE_MODIFY_STATE 0x0002
#define SEMAPHORE_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x3)
#define THREAD_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0xFFFF)
#define GENERIC_READ 0x80000000L
#define GENERIC_WRITE 0x40000000L
#define GENERIC_EXECUTE 0x20000000L
#define GENERIC_ALL 0x10000000L

// ---- kernel objects and waits -------------------------------------------------
#define MAXIMUM_WAIT_OBJECTS 64
#define STATUS_WAIT_0 ((DWORD)0x00000000L)
#define STATUS_ABANDONED_WAIT_0 ((DWORD)0x00000080L)
#define STATUS_TIMEOUT ((DWORD)0x00000102L)
// For a wait on several handles this is a base: subtract it from the result to get the index of
// the handle that ended the wait.
#define WAIT_OBJECT_0 ((DWORD)0x00000000L)
// Also a base for an index. With at most 64 handles the highest value is 0x80 + 63 = 0xBF, just
// below WAIT_IO_COMPLETION, so the result ranges do not overlap.
#define WAIT_ABANDONED ((DWORD)0x00000080L)
#define WAIT_ABANDONED_0 ((DWORD)0x00000080L)
#define WAIT_IO_COMPLETION ((DWORD)0x000000C0L)
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)
// An ordinary number that a thread may also return, so an exit code of 259 does not prove the
// thread is still running; wait on its handle with a zero timeout instead.
#define STILL_ACTIVE 259
// These bits stand in for the two BOOL arguments of CreateEventW when CreateEventExW is used.
#define CREATE_EVENT_MANUAL_RESET 0x00000001
#define CREATE_EVENT_INITIAL_SET 0x00000002
#define CREATE_MUTEX_INITIAL_OWNER 0x00000001

// Gives up one handle, not necessarily the object. Closing a thread's handle does not stop the
// thread.
BOOL CloseHandle(HANDLE hObject);
BOOL DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle, HANDLE hTargetProcessHandle,
                     LPHANDLE lpTargetHandle, DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwOptions);
#define DUPLICATE_CLOSE_SOURCE 0x00000001
// The new handle gets the source's rights and dwDesiredAccess is ignored.
#define DUPLICATE_SAME_ACCESS 0x00000002

// Events: unnamed ones live in this process; named ones ("Global\\...", "Local\\..." or
// plain) are shared with the user's other processes.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                    LPCWSTR lpName);
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                    LPCSTR lpName);
HANDLE CreateEventExW(LPSECURITY_ATTRIBUTES lpEventAttributes, LPCWSTR lpName, DWORD dwFlags,
                      DWORD dwDesiredAccess);
// Opens an existing event only, whereas a create call also makes a missing one. After creating by
// name, ERROR_ALREADY_EXISTS from GetLastError means that another holder made it and the initial
// state asked for was not applied.
HANDLE OpenEventW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
HANDLE OpenEventA(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName);
// An auto-reset event lets one waiter through and clears itself; a manual-reset event stays set,
// releasing waiters, until ResetEvent.
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName);
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);
HANDLE OpenMutexW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
// Only the owning thread may release, once for each time it acquired the mutex; a thread that
// waits twice must release twice.
BOOL ReleaseMutex(HANDLE hMutex);

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes, LONG lInitialCount,
                        LONG lMaximumCount, LPCWSTR lpName);
HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes, LONG lInitialCount,
                        LONG lMaximumCount, LPCSTR lpName);
// The count may not pass the maximum. With a maximum of 3 and a count of 2, releasing 2 fails and
// leaves the count at 2.
BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount);

// A successful wait can change the object: it takes a mutex, clears an auto-reset event or lowers
// a semaphore by one. A timeout of 0 only tries, without blocking.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
DWORD WaitForSingleObjectEx(HANDLE hHandle, DWORD dwMilliseconds, BOOL bAlertable);
// With bWaitAll false and several handles signalled, the lowest index is reported, so order them
// by priority. nCount may not exceed MAXIMUM_WAIT_OBJECTS.
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds);
DWORD WaitForMultipleObjectsEx(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                               DWORD dwMilliseconds, BOOL bAlertable);
DWORD SignalObjectAndWait(HANDLE hObjectToSignal, HANDLE hObjectToWaitOn, DWORD dwMilliseconds,
                          BOOL bAlertable);

// ---- threads ------------------------------------------------------------------
typedef DWORD (*PTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;
// The thread does not run until ResumeThread, which lets the creator store the handle or finish
// shared data first.
#define CREATE_SUSPENDED 0x00000004
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_IDLE (-15)

// lpParameter is a bare pointer, so what it points to must outlive the thread's use of it; a local
// of the creating function needs a wait before that function returns. The returned handle needs
// its own CloseHandle.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                    LPDWORD lpThreadId);
[[noreturn]] void ExitThread(DWORD dwExitCode);
DWORD ResumeThread(HANDLE hThread);
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
DWORD GetThreadId(HANDLE Thread);
BOOL SetThreadPriority(HANDLE hThread, int nPriority);
int GetThreadPriority(HANDLE hThread);
// Means whichever thread uses it, so passing it to another thread makes it name that one.
// DuplicateHandle yields a real handle that can be shared.
HANDLE GetCurrentThread();   // pseudo handle
HANDLE GetCurrentProcess();  // pseudo handle
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
BOOL SwitchToThread();

// The process-wide pool: grows while every worker is busy (up to 512 workers), so
// items that wait for one another always get a thread.
#define WT_EXECUTEDEFAULT 0x00000000
#define WT_EXECUTEINIOTHREAD 0x00000001
#define WT_EXECUTEINPERSISTENTTHREAD 0x00000080
#define WT_EXECUTELONGFUNCTION 0x00000010
// Returns no handle to wait on. An item must announce its own completion, for example with
// SetEvent, and Context must stay valid until then.
BOOL QueueUserWorkItem(LPTHREAD_START_ROUTINE Function, PVOID Context, ULONG Flags);

// ---- critical sections and interlocked operations -----------------------------
struct CRITICAL_SECTION {
  // A pthread mutex works only at the address where it was initialized, so never copy or move this
  // struct, nor an object that contains it.
  pthread_mutex_t mutex;
  LONG initialized;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
typedef CRITICAL_SECTION* PCRITICAL_SECTION;
// Must run before the first enter, and be paired with DeleteCriticalSection.
void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount);
void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
// Does not block. Call LeaveCriticalSection only if this returned nonzero.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
// No thread may hold or be waiting for the section: destroying a locked pthread mutex is
// undefined.
void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

// Returns the value after the change, unlike the exchange calls below.
inline LONG InterlockedIncrement(LONG volatile* p) { return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST); }
// With a reference count, exactly one caller sees 0, and that one can destroy the object.
inline LONG InterlockedDecrement(LONG volatile* p) { return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(LONG volatile* p, LONG v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }
// Returns the value before the addition: adding 3 to 5 stores 8 and returns 5.
inline LONG InterlockedExchangeAdd(LONG volatile* p, LONG v) { return __atomic_fetch_add(p, v, __ATOMIC_SEQ_CST); }
// Stores exchange only if *p equals comparand, and returns what *p held before in either case; the
// swap happened exactly when the result equals the comparand passed in. With 5 and 9 as comparand
// and exchange, a *p of 5 becomes 9 and 5 is returned, while a *p of 7 stays and 7 is returned.
inline LONG InterlockedCompareExchange(LONG volatile* p, LONG exchange, LONG comparand) {
  // On a mismatch the builtin writes the current value into comparand, which is why returning it
  // works. The false asks for the strong form: a weak one may fail although the values match, and
  // the returned value would then look like a successful swap.
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
inline LONGLONG InterlockedIncrement64(LONGLONG volatile* p) { return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST); }
inline LONGLONG InterlockedDecrement64(LONGLONG volatile* p) { return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST); }
inline LONGLONG InterlockedExchange64(LONGLONG volatile* p, LONGLONG v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }
// Same scheme as the 32-bit form. Passing 0 for both values reads *p atomically without changing
// it.
inline LONGLONG InterlockedCompareExchange64(LONGLONG volatile* p, LONGLONG exchange, LONGLONG comparand) {
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
// Useful for handing over ownership: when several threads swap in null, just one receives the old
// pointer.
inline PVOID InterlockedExchangePointer(PVOID volatile* p, PVOID v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }
// Suits one-time creation: compare with null, and a null result means this thread's object was
// installed. Any other result is the winner's object, and the loser must dispose of its own.
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* p, PVOID exchange, PVOID comparand) {
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

// ---- memory -------------------------------------------------------------------
#define GMEM_FIXED 0x0000
// The handle of a moveable block is not the address of its data; get that from GlobalLock.
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE GMEM_SHARE
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
// A fixed block's handle is its address, so this gives zeroed memory usable without locking.
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// On failure the result is null and the old block is still valid, so keep the old handle until the
// result is checked.
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
// Locks are counted, so each successful call needs its own GlobalUnlock; do not use the pointer
// after unlocking.
LPVOID GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
// May exceed the size requested, so store the exact data length separately when it matters.
SIZE_T GlobalSize(HGLOBAL hMem);
// Returns null on success and the handle itself on failure, the reverse of most calls here.
HGLOBAL GlobalFree(HGLOBAL hMem);
HGLOBAL GlobalHandle(LPCVOID pMem);
HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes);
HLOCAL LocalFree(HLOCAL hMem);
LPVOID LocalLock(HLOCAL hMem);
BOOL LocalUnlock(HLOCAL hMem);
SIZE_T LocalSize(HLOCAL hMem);

#define ZeroMemory(dst, len) ((void)__builtin_memset((dst), 0, (len)))
#define SecureZeroMemory(dst, len) ((void)__builtin_memset((dst), 0, (len)))
// The length comes before the fill byte, the opposite of memset's order.
#define FillMemory(dst, len, fill) ((void)__builtin_memset((dst), (fill), (len)))
// For regions that do not overlap; MoveMemory handles overlap.
#define CopyMemory(dst, src, len) ((void)__builtin_memcpy((dst), (src), (len)))
#define MoveMemory(dst, src, len) ((void)__builtin_memmove((dst), (src), (len)))
#define RtlZeroMemory ZeroMemory
#define RtlCopyMemory CopyMemory
#define RtlMoveMemory MoveMemory
#define RtlFillMemory FillMemory

// ---- arithmetic -----------------------------------------------------------------
int MulDiv(int nNumber, int nNumerator, int nDenominator);

// ---- debugger output (to stderr when ZLFACE_TRACE is set) ------------------------
void OutputDebugStringA(LPCSTR lpOutputString);
void OutputDebugStringW(LPCWSTR lpOutputString);

// ---- environment ----------------------------------------------------------------
DWORD GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize);
// A null lpValue removes the variable.
BOOL SetEnvironmentVariableW(LPCWSTR lpName, LPCWSTR lpValue);
// nSize goes both ways: the buffer's size in characters on entry, the name's length without
// terminator on success.
BOOL GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize);
#define MAX_COMPUTERNAME_LENGTH 15

// ---- files and folders -------------------------------------------------------------
// Paths are UTF-16; '\\' is taken as a separator like '/'.
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_DEVICE 0x00000040
// Meaningful only alone; any other attribute bit replaces it.
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400
// The FILE_FLAG_ values occupy high bits because they share the dwFlagsAndAttributes argument with
// the attributes above.
#define FILE_FLAG_WRITE_THROUGH 0x80000000
#define FILE_FLAG_OVERLAPPED 0x40000000
#define FILE_FLAG_NO_BUFFERING 0x20000000
#define FILE_FLAG_RANDOM_ACCESS 0x10000000
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004
// The dispositions are alternatives, not bits to combine. CREATE_NEW fails if the file exists,
// CREATE_ALWAYS empties an existing file, OPEN_ALWAYS keeps its content, and the other two need
// the file to exist.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008

struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  // The low half of a 64-bit file position: 5 GiB is 0x140000000, so Offset is 0x40000000 and
  // OffsetHigh is 1.
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};
typedef OVERLAPPED* LPOVERLAPPED;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  // Widen before joining the halves, as in ((ULONGLONG)nFileSizeHigh << 32) | nFileSizeLow;
  // shifting a 32-bit value by 32 is undefined.
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  // The bare name without its folder; join it to the searched folder before opening the file.
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAW* PWIN32_FIND_DATAW;
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATAW;

struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
};
typedef WIN32_FILE_ATTRIBUTE_DATA* LPWIN32_FILE_ATTRIBUTE_DATA;
enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel };

// Failure is INVALID_HANDLE_VALUE, not null as with the event, mutex and thread calls, so a null
// test misses it.
HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
// At the end of a file this succeeds with a count of 0, so a read loop must test both the result
// and the count.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped);
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
// The return value is just the low half of the position, and 0xFFFFFFFF can be a valid one;
// GetLastError settles it. SetFilePointerEx avoids the ambiguity by returning the position
// separately.
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod);
BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, LARGE_INTEGER* lpNewFilePointer,
                      DWORD dwMoveMethod);
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
BOOL GetFileSizeEx(HANDLE hFile, LARGE_INTEGER* lpFileSize);
// Cuts or extends the file at the current position, so set the file pointer first.
BOOL SetEndOfFile(HANDLE hFile);
BOOL FlushFileBuffers(HANDLE hFile);
BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                 LPFILETIME lpLastWriteTime);

// Makes one level only; the parent must exist.
BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL RemoveDirectoryW(LPCWSTR lpPathName);
// Failure has all bits set, so check for it before testing a bit, or a missing path passes as a
// directory.
DWORD GetFileAttributesW(LPCWSTR lpFileName);
BOOL GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation);
BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes);
BOOL DeleteFileW(LPCWSTR lpFileName);
// Fails when the target exists; MoveFileExW with MOVEFILE_REPLACE_EXISTING overwrites it.
BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName);
BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags);
BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists);
// The first match is already in lpFindFileData on return, so process it before calling
// FindNextFileW. No match gives INVALID_HANDLE_VALUE.
HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData);
// FALSE is also the normal end of the listing; ERROR_NO_MORE_FILES tells that from a real failure.
BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData);
// Search handles are closed here, not with CloseHandle.
BOOL FindClose(HANDLE hFindFile);
// Returns the length without terminator if the text fits, else the size needed with it. A
// five-character path returns 5 for a buffer of 6, but 6 for a buffer of 5.
DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer);
// With uUnique 0 a free name is chosen and the empty file created, so the caller has to delete it.
// A nonzero value just forms the name.
UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName);
DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer);
BOOL SetCurrentDirectoryW(LPCWSTR lpPathName);
// lpFilePart points into lpBuffer, so it is valid only as long as that buffer. The path need not
// exist.
DWORD GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart);
UINT GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize);
UINT GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize);

// ---- modules ------------------------------------------------------------------------
// "X.dll" loads libX.so from the host executable's folder; a path is used as given
// (or as <folder>/libX.so when the given "<folder>/X.dll" does not exist).
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
HMODULE LoadLibraryA(LPCSTR lpLibFileName);
HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
// Balance each successful load with one call. Function pointers and static data of the module must
// not be used once it is unloaded.
BOOL FreeLibrary(HMODULE hLibModule);
// The result must be cast to the function's exact signature; the compiler cannot check it.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// Adds no reference to the module, so do not pair it with FreeLibrary.
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
// NULL: the host executable (under ZLFACE_MODULE_DIR when that is set).
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008

// ---- profile (INI) files ------------------------------------------------------------
// Windows rules: names are case-insensitive, blanks around names and values are trimmed,
// a value's surrounding quotes are stripped, a file that starts with FF FE is UTF-16LE and
// stays so, other files are ANSI. A name without a folder lies in the Windows folder.
// Writes keep the order of sections and keys and replace the file atomically; a section,
// key or value holding CR or LF is refused (FALSE, ERROR_INVALID_PARAMETER).
DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                               LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);
UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName);
// A null lpString deletes the key, and a null lpKeyName deletes the whole section.
BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                LPCWSTR lpFileName);
// Fills the buffer with key=value strings, each ended by a zero, and one more zero after the last.
// Step through by adding each string's length plus one until an empty string.
DWORD GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize,
                                LPCWSTR lpFileName);
// Replaces the section's whole content; lpString uses the same doubly terminated layout that the
// read call returns.
BOOL WritePrivateProfileSectionW(LPCWSTR lpAppName, LPCWSTR lpString, LPCWSTR lpFileName);
DWORD GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName);
// uSizeStruct must match the size that was written, or the call fails; changing a struct's layout
// therefore invalidates stored entries.
BOOL GetPrivateProfileStructW(LPCWSTR lpszSection, LPCWSTR lpszKey, LPVOID lpStruct, UINT uSizeStruct,
                              LPCWSTR szFile);
BOOL WritePrivateProfileStructW(LPCWSTR lpszSection, LPCWSTR lpszKey, LPVOID lpStruct, UINT uSizeStruct,
                                LPCWSTR szFile);
// Narrow forms: texts in the ANSI code page.
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                               LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);

// ---- generic (UNICODE) names ------------------------------------------------------------
#define CreateEvent CreateEventW
// These are plain token replacements, so a class method named OpenEvent is renamed as well.
// Sources that declare and call such a method must all include this header, or the names will not
// match at link time.
#define OpenEvent OpenEventW
#define CreateMutex CreateMutexW
#define OpenMutex OpenMutexW
#define CreateSemaphore CreateSemaphoreW
#define CreateFile CreateFileW
#define CreateDirectory CreateDirectoryW
#define RemoveDirectory RemoveDirectoryW
#define GetFileAttributes GetFileAttributesW
#define GetFileAttributesEx GetFileAttributesExW
#define SetFileAttributes SetFileAttributesW
#define DeleteFile DeleteFileW
#define MoveFile MoveFileW
#define MoveFileEx MoveFileExW
#define CopyFile CopyFileW
#define FindFirstFile FindFirstFileW
#define FindNextFile FindNextFileW
#define WIN32_FIND_DATA WIN32_FIND_DATAW
#define PWIN32_FIND_DATA PWIN32_FIND_DATAW
#define LPWIN32_FIND_DATA LPWIN32_FIND_DATAW
#define GetTempPath GetTempPathW
#define GetTempFileName GetTempFileNameW
#define GetCurrentDirectory GetCurrentDirectoryW
#define SetCurrentDirectory SetCurrentDirectoryW
#define GetFullPathName GetFullPathNameW
#define GetWindowsDirectory GetWindowsDirectoryW
#define GetSystemDirectory GetSystemDirectoryW
#define LoadLibrary LoadLibraryW
#define LoadLibraryEx LoadLibraryExW
#define GetModuleHandle GetModuleHandleW
#define GetModuleFileName GetModuleFileNameW
#define GetPrivateProfileString GetPrivateProfileStringW
#define GetPrivateProfileInt GetPrivateProfileIntW
#define WritePrivateProfileString WritePrivateProfileStringW
#define GetPrivateProfileSection GetPrivateProfileSectionW
#define WritePrivateProfileSection WritePrivateProfileSectionW
#define GetPrivateProfileSectionNames GetPrivateProfileSectionNamesW
#define GetPrivateProfileStruct GetPrivateProfileStructW
#define WritePrivateProfileStruct WritePrivateProfileStructW
#define OutputDebugString OutputDebugStringW
#define GetEnvironmentVariable GetEnvironmentVariableW
#define SetEnvironmentVariable SetEnvironmentVariableW
#define GetComputerName GetComputerNameW
