// Kernel objects: the handle table, events (local and named), mutexes, semaphores,
// threads and the wait functions. One process-wide lock and condition variable serve
// every wait, so waits on mixed kinds of object work alike.
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "WinInternal.h"
#include "windows.h"

namespace zlwin {
namespace {

thread_local DWORD t_lastError = 0;

struct State {
  std::mutex m;
  std::condition_variable cv;
  std::unordered_map<uintptr_t, std::shared_ptr<Object>> table;
  uintptr_t next = 0x10000;
  std::mutex mutexSetLock;  // guards the set only; taken after m when both are held
  std::unordered_set<struct MutexObj*> mutexes;
  std::map<std::u16string, std::weak_ptr<Object>> names;  // process-local named mutexes/semaphores
  int namedWaiters = 0;
};

// Never destroyed: thread-exit hooks and late CloseHandle calls may still need it.
State& S() {
  static State* s = new State;
  return *s;
}

const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

struct EventObj : Object {
  EventObj(bool manualReset, bool initial) : Object(Kind::Event), manual(manualReset), signaled(initial) {}
  bool manual;
  bool signaled;
};

struct MutexObj : Object {
  MutexObj() : Object(Kind::Mutex) {
    std::lock_guard<std::mutex> lk(S().mutexSetLock);
    S().mutexes.insert(this);
  }
  // May run with S().m held (a waiter dropping the last reference).
  ~MutexObj() override {
    std::lock_guard<std::mutex> lk(S().mutexSetLock);
    S().mutexes.erase(this);
  }
  DWORD owner = 0;
  LONG count = 0;
  bool abandoned = false;
};

struct SemaphoreObj : Object {
  SemaphoreObj(LONG initial, LONG maximum) : Object(Kind::Semaphore), count(initial), max(maximum) {}
  LONG count;
  LONG max;
};

struct ThreadObj : Object {
  ThreadObj() : Object(Kind::Thread) {}
  LPTHREAD_START_ROUTINE fn = nullptr;
  void* arg = nullptr;
  DWORD tid = 0;
  bool started = false;
  bool done = false;
  DWORD exitCode = STILL_ACTIVE;
  int suspend = 0;
};

// A named event shared between processes: a small file in /dev/shm, mode 0600.
struct SharedEvent {
  std::atomic<uint32_t> magic;
  std::atomic<uint32_t> manual;
  std::atomic<uint32_t> signaled;
  std::atomic<uint32_t> refs;
};
constexpr uint32_t kSharedMagic = 0x5A4C4556;  // "ZLEV"

struct NamedEventObj : Object {
  NamedEventObj() : Object(Kind::NamedEvent) {}
  ~NamedEventObj() override {
    if (!shared) return;
    ::flock(fd, LOCK_EX);
    if (shared->refs.fetch_sub(1) == 1) ::shm_unlink(shmName.c_str());
    ::flock(fd, LOCK_UN);
    ::munmap(shared, sizeof(SharedEvent));
    ::close(fd);
  }
  std::string shmName;
  int fd = -1;
  SharedEvent* shared = nullptr;
};

DWORD CurrentTid() {
  thread_local DWORD tid = static_cast<DWORD>(::syscall(SYS_gettid));
  return tid;
}

thread_local ThreadObj* t_selfThread = nullptr;

// Locked: marks every mutex the thread still holds as abandoned.
void AbandonMutexesLocked(DWORD tid) {
  bool any = false;
  std::lock_guard<std::mutex> setLock(S().mutexSetLock);
  for (MutexObj* m : S().mutexes) {
    if (m->owner == tid && m->count > 0) {
      m->owner = 0;
      m->count = 0;
      m->abandoned = true;
      any = true;
    }
  }
  if (any) S().cv.notify_all();
}

// Runs when a thread that took a mutex ends, however it was started.
struct ThreadExitHook {
  ~ThreadExitHook() {
    std::lock_guard<std::mutex> lk(S().m);
    AbandonMutexesLocked(CurrentTid());
  }
};
thread_local ThreadExitHook t_exitHook;

std::shared_ptr<Object> LookupLocked(HANDLE h) {
  auto it = S().table.find(reinterpret_cast<uintptr_t>(h));
  return it == S().table.end() ? nullptr : it->second;
}

HANDLE AddLocked(std::shared_ptr<Object> obj) {
  uintptr_t v = S().next;
  S().next += 4;
  S().table.emplace(v, std::move(obj));
  return reinterpret_cast<HANDLE>(v);
}

bool Waitable(Kind k) {
  return k == Kind::Event || k == Kind::Mutex || k == Kind::Semaphore || k == Kind::Thread ||
         k == Kind::NamedEvent;
}

bool SignaledLocked(Object* o, DWORD tid) {
  switch (o->kind) {
    case Kind::Event: return static_cast<EventObj*>(o)->signaled;
    case Kind::Mutex: {
      auto* m = static_cast<MutexObj*>(o);
      return m->count == 0 || m->owner == tid;
    }
    case Kind::Semaphore: return static_cast<SemaphoreObj*>(o)->count > 0;
    case Kind::Thread: return static_cast<ThreadObj*>(o)->done;
    case Kind::NamedEvent: return static_cast<NamedEventObj*>(o)->shared->signaled.load() != 0;
    default: return false;
  }
}

// Locked: takes a signalled object. Returns false only when a named event was taken by
// another process in the meantime; *abandoned tells of an abandoned mutex.
bool AcquireLocked(Object* o, DWORD tid, bool* abandoned) {
  switch (o->kind) {
    case Kind::Event: {
      auto* e = static_cast<EventObj*>(o);
      if (!e->manual) e->signaled = false;
      return true;
    }
    case Kind::Mutex: {
      auto* m = static_cast<MutexObj*>(o);
      (void)&t_exitHook;
      m->owner = tid;
      ++m->count;
      if (m->abandoned) {
        m->abandoned = false;
        *abandoned = true;
      }
      return true;
    }
    case Kind::Semaphore: --static_cast<SemaphoreObj*>(o)->count; return true;
    case Kind::Thread: return true;
    case Kind::NamedEvent: {
      SharedEvent* sh = static_cast<NamedEventObj*>(o)->shared;
      if (sh->manual.load()) return sh->signaled.load() != 0;
      uint32_t one = 1;
      return sh->signaled.compare_exchange_strong(one, 0);
    }
    default: return false;
  }
}

DWORD WaitImpl(DWORD n, const HANDLE* handles, bool all, DWORD ms) {
  if (n == 0 || n > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  State& s = S();
  std::unique_lock<std::mutex> lk(s.m);
  std::vector<std::shared_ptr<Object>> objs(n);
  bool named = false;
  for (DWORD i = 0; i < n; ++i) {
    objs[i] = LookupLocked(handles[i]);
    if (!objs[i] || !Waitable(objs[i]->kind)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    if (objs[i]->kind == Kind::NamedEvent) named = true;
    if (all)
      for (DWORD j = 0; j < i; ++j)
        if (objs[j] == objs[i]) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return WAIT_FAILED;
        }
  }
  const DWORD tid = CurrentTid();
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::milliseconds(ms);
  for (;;) {
    if (!all) {
      for (DWORD i = 0; i < n; ++i) {
        if (!SignaledLocked(objs[i].get(), tid)) continue;
        bool abandoned = false;
        if (!AcquireLocked(objs[i].get(), tid, &abandoned)) continue;
        return (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
      }
    } else {
      bool ready = true;
      for (DWORD i = 0; i < n && ready; ++i) ready = SignaledLocked(objs[i].get(), tid);
      if (ready) {
        // Named auto-reset events first: another process may take them meanwhile.
        std::vector<DWORD> taken;
        bool ok = true, dummy = false;
        for (DWORD i = 0; i < n && ok; ++i) {
          if (objs[i]->kind != Kind::NamedEvent) continue;
          if (AcquireLocked(objs[i].get(), tid, &dummy)) taken.push_back(i);
          else ok = false;
        }
        if (ok) {
          DWORD result = WAIT_OBJECT_0;
          for (DWORD i = 0; i < n; ++i) {
            if (objs[i]->kind == Kind::NamedEvent) continue;
            bool abandoned = false;
            AcquireLocked(objs[i].get(), tid, &abandoned);
            if (abandoned && result == WAIT_OBJECT_0) result = WAIT_ABANDONED_0 + i;
          }
          return result;
        }
        for (DWORD i : taken) {
          SharedEvent* sh = static_cast<NamedEventObj*>(objs[i].get())->shared;
          if (!sh->manual.load()) sh->signaled.store(1);
        }
      }
    }
    if (ms == 0) return WAIT_TIMEOUT;
    auto now = std::chrono::steady_clock::now();
    if (ms != INFINITE && now >= deadline) return WAIT_TIMEOUT;
    if (named) {
      // Other processes cannot notify our condition variable: look again shortly.
      auto slice = now + std::chrono::milliseconds(5);
      s.cv.wait_until(lk, ms == INFINITE ? slice : std::min(slice, deadline));
    } else if (ms == INFINITE) {
      s.cv.wait(lk);
    } else {
      s.cv.wait_until(lk, deadline);
    }
  }
}

std::string HexName(const std::string& utf8) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  if (utf8.size() <= 100) {
    for (unsigned char c : utf8) {
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
    return out;
  }
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : utf8) h = (h ^ c) * 1099511628211ull;
  for (int i = 0; i < 16; ++i) out.push_back(hex[(h >> (60 - 4 * i)) & 15]);
  return out + "-" + std::to_string(utf8.size());
}

// Opens (and with create, makes) the shared event. Sets the last error as Win32 does.
HANDLE OpenNamedEvent(const char16_t* name, bool create, bool manual, bool initial) {
  auto obj = std::make_shared<NamedEventObj>();
  obj->shmName = "/zlface-ev-" + std::to_string(::geteuid()) + "-" + HexName(ToUtf8(name));
  bool created = false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    created = false;
    int fd = -1;
    if (create) {
      fd = ::shm_open(obj->shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0) created = true;
      else if (errno != EEXIST) { SetErrorFromErrno(errno); return nullptr; }
    }
    if (fd < 0) {
      fd = ::shm_open(obj->shmName.c_str(), O_RDWR | O_CLOEXEC, 0600);
      if (fd < 0) {
        if (errno == ENOENT && create) continue;
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : SetErrorFromErrno(errno));
        return nullptr;
      }
    }
    ::flock(fd, LOCK_EX);
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_nlink == 0) {  // removed by its last closer: start again
      ::flock(fd, LOCK_UN);
      ::close(fd);
      continue;
    }
    if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
      ::flock(fd, LOCK_UN);
      ::close(fd);
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    if (st.st_size < static_cast<off_t>(sizeof(SharedEvent)) && ::ftruncate(fd, sizeof(SharedEvent)) != 0) {
      DWORD e = SetErrorFromErrno(errno);
      ::flock(fd, LOCK_UN);
      ::close(fd);
      SetLastError(e);
      return nullptr;
    }
    void* p = ::mmap(nullptr, sizeof(SharedEvent), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
      DWORD e = SetErrorFromErrno(errno);
      ::flock(fd, LOCK_UN);
      ::close(fd);
      SetLastError(e);
      return nullptr;
    }
    auto* sh = static_cast<SharedEvent*>(p);
    if (sh->magic.load() != kSharedMagic) {
      sh->manual.store(manual ? 1 : 0);
      sh->signaled.store(initial ? 1 : 0);
      sh->refs.store(0);
      sh->magic.store(kSharedMagic);
      created = true;
    }
    sh->refs.fetch_add(1);
    ::flock(fd, LOCK_UN);
    obj->fd = fd;
    obj->shared = sh;
    break;
  }
  if (!obj->shared) {
    SetLastError(ERROR_GEN_FAILURE);
    return nullptr;
  }
  HANDLE h = AddObject(obj);
  SetLastError(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return h;
}

void* ThreadMain(void* p) {
  auto* holder = static_cast<std::shared_ptr<ThreadObj>*>(p);
  std::shared_ptr<ThreadObj> t = *holder;
  delete holder;
  {
    std::unique_lock<std::mutex> lk(S().m);
    t->tid = CurrentTid();
    t->started = true;
    S().cv.notify_all();
    S().cv.wait(lk, [&] { return t->suspend <= 0; });
  }
  t_selfThread = t.get();
  // Also runs when the thread leaves through ExitThread (pthread_exit unwinds).
  struct Finish {
    ThreadObj* t;
    ~Finish() {
      std::lock_guard<std::mutex> lk(S().m);
      AbandonMutexesLocked(t->tid);
      t->done = true;
      S().cv.notify_all();
    }
  } finish{t.get()};
  DWORD code = t->fn(t->arg);
  std::lock_guard<std::mutex> lk(S().m);
  t->exitCode = code;
  return nullptr;
}

}  // namespace

HANDLE AddObject(std::shared_ptr<Object> obj) {
  std::lock_guard<std::mutex> lk(S().m);
  return AddLocked(std::move(obj));
}

std::shared_ptr<Object> GetObject(HANDLE h) {
  std::lock_guard<std::mutex> lk(S().m);
  return LookupLocked(h);
}

std::shared_ptr<Object> TakeObject(HANDLE h) {
  std::lock_guard<std::mutex> lk(S().m);
  auto it = S().table.find(reinterpret_cast<uintptr_t>(h));
  if (it == S().table.end()) return nullptr;
  auto obj = std::move(it->second);
  S().table.erase(it);
  return obj;
}

}  // namespace zlwin

using namespace zlwin;

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }

BOOL CloseHandle(HANDLE hObject) {
  if (hObject == kCurrentProcess || hObject == kCurrentThread) return TRUE;
  std::shared_ptr<Object> obj = TakeObject(hObject);
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  obj.reset();  // the object goes when its last holder (handle, waiter, thread) lets go
  return TRUE;
}

BOOL DuplicateHandle(HANDLE, HANDLE hSourceHandle, HANDLE, LPHANDLE lpTargetHandle, DWORD, BOOL,
                     DWORD dwOptions) {
  std::shared_ptr<Object> obj = GetObject(hSourceHandle);
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (lpTargetHandle) *lpTargetHandle = AddObject(obj);
  if (dwOptions & DUPLICATE_CLOSE_SOURCE) CloseHandle(hSourceHandle);
  return TRUE;
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName) {
  if (lpName && *lpName) return OpenNamedEvent(lpName, true, bManualReset != FALSE, bInitialState != FALSE);
  HANDLE h = AddObject(std::make_shared<EventObj>(bManualReset != FALSE, bInitialState != FALSE));
  SetLastError(ERROR_SUCCESS);
  return h;
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES sa, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName) {
  if (!lpName) return CreateEventW(sa, bManualReset, bInitialState, nullptr);
  std::u16string w = AnsiToWide(lpName);
  return CreateEventW(sa, bManualReset, bInitialState, w.c_str());
}

HANDLE CreateEventExW(LPSECURITY_ATTRIBUTES sa, LPCWSTR lpName, DWORD dwFlags, DWORD) {
  return CreateEventW(sa, (dwFlags & CREATE_EVENT_MANUAL_RESET) ? TRUE : FALSE,
                      (dwFlags & CREATE_EVENT_INITIAL_SET) ? TRUE : FALSE, lpName);
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR lpName) {
  if (!lpName || !*lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return OpenNamedEvent(lpName, false, false, false);
}

HANDLE OpenEventA(DWORD access, BOOL inherit, LPCSTR lpName) {
  if (!lpName) return OpenEventW(access, inherit, nullptr);
  std::u16string w = AnsiToWide(lpName);
  return OpenEventW(access, inherit, w.c_str());
}

BOOL SetEvent(HANDLE hEvent) {
  std::lock_guard<std::mutex> lk(S().m);
  auto obj = LookupLocked(hEvent);
  if (obj && obj->kind == Kind::Event) {
    static_cast<EventObj*>(obj.get())->signaled = true;
  } else if (obj && obj->kind == Kind::NamedEvent) {
    static_cast<NamedEventObj*>(obj.get())->shared->signaled.store(1);
  } else {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  S().cv.notify_all();
  return TRUE;
}

BOOL ResetEvent(HANDLE hEvent) {
  std::lock_guard<std::mutex> lk(S().m);
  auto obj = LookupLocked(hEvent);
  if (obj && obj->kind == Kind::Event) {
    static_cast<EventObj*>(obj.get())->signaled = false;
  } else if (obj && obj->kind == Kind::NamedEvent) {
    static_cast<NamedEventObj*>(obj.get())->shared->signaled.store(0);
  } else {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

namespace {

// Process-local names for mutexes and semaphores.
template <typename T, typename Make>
HANDLE CreateNamed(Kind kind, LPCWSTR name, Make make) {
  if (!name || !*name) {
    HANDLE h = AddObject(make());
    SetLastError(ERROR_SUCCESS);
    return h;
  }
  std::u16string key = std::u16string(kind == Kind::Mutex ? u"M:" : u"S:") + name;
  std::shared_ptr<Object> existing;
  {
    std::lock_guard<std::mutex> lk(S().m);
    auto it = S().names.find(key);
    if (it != S().names.end()) existing = it->second.lock();
    if (existing) {
      HANDLE h = AddLocked(existing);
      SetLastError(ERROR_ALREADY_EXISTS);
      return h;
    }
  }
  std::shared_ptr<T> obj = make();
  std::lock_guard<std::mutex> lk(S().m);
  S().names[key] = obj;
  SetLastError(ERROR_SUCCESS);
  return AddLocked(obj);
}

}  // namespace

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName) {
  return CreateNamed<MutexObj>(Kind::Mutex, lpName, [bInitialOwner] {
    auto m = std::make_shared<MutexObj>();
    if (bInitialOwner) {
      (void)&t_exitHook;
      std::lock_guard<std::mutex> lk(S().m);
      m->owner = CurrentTid();
      m->count = 1;
    }
    return m;
  });
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES sa, BOOL bInitialOwner, LPCSTR lpName) {
  if (!lpName) return CreateMutexW(sa, bInitialOwner, nullptr);
  std::u16string w = AnsiToWide(lpName);
  return CreateMutexW(sa, bInitialOwner, w.c_str());
}

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR lpName) {
  if (!lpName || !*lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> lk(S().m);
  auto it = S().names.find(std::u16string(u"M:") + lpName);
  std::shared_ptr<Object> obj = it == S().names.end() ? nullptr : it->second.lock();
  if (!obj) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return AddLocked(obj);
}

BOOL ReleaseMutex(HANDLE hMutex) {
  std::lock_guard<std::mutex> lk(S().m);
  auto obj = LookupLocked(hMutex);
  if (!obj || obj->kind != Kind::Mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* m = static_cast<MutexObj*>(obj.get());
  if (m->count == 0 || m->owner != CurrentTid()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  if (--m->count == 0) {
    m->owner = 0;
    S().cv.notify_all();
  }
  return TRUE;
}

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount, LPCWSTR lpName) {
  if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateNamed<SemaphoreObj>(Kind::Semaphore, lpName, [=] {
    return std::make_shared<SemaphoreObj>(lInitialCount, lMaximumCount);
  });
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES sa, LONG lInitialCount, LONG lMaximumCount, LPCSTR lpName) {
  if (!lpName) return CreateSemaphoreW(sa, lInitialCount, lMaximumCount, nullptr);
  std::u16string w = AnsiToWide(lpName);
  return CreateSemaphoreW(sa, lInitialCount, lMaximumCount, w.c_str());
}

BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount) {
  std::lock_guard<std::mutex> lk(S().m);
  auto obj = LookupLocked(hSemaphore);
  if (!obj || obj->kind != Kind::Semaphore) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* s = static_cast<SemaphoreObj*>(obj.get());
  if (lReleaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (lReleaseCount > s->max - s->count) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  if (lpPreviousCount) *lpPreviousCount = s->count;
  s->count += lReleaseCount;
  S().cv.notify_all();
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) { return WaitImpl(1, &hHandle, false, dwMilliseconds); }
DWORD WaitForSingleObjectEx(HANDLE hHandle, DWORD dwMilliseconds, BOOL) {
  return WaitImpl(1, &hHandle, false, dwMilliseconds);
}
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
  return WaitImpl(nCount, lpHandles, bWaitAll != FALSE, dwMilliseconds);
}
DWORD WaitForMultipleObjectsEx(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds, BOOL) {
  return WaitImpl(nCount, lpHandles, bWaitAll != FALSE, dwMilliseconds);
}

DWORD SignalObjectAndWait(HANDLE hObjectToSignal, HANDLE hObjectToWaitOn, DWORD dwMilliseconds, BOOL) {
  auto obj = GetObject(hObjectToSignal);
  BOOL ok = FALSE;
  if (obj && (obj->kind == Kind::Event || obj->kind == Kind::NamedEvent)) ok = SetEvent(hObjectToSignal);
  else if (obj && obj->kind == Kind::Mutex) ok = ReleaseMutex(hObjectToSignal);
  else if (obj && obj->kind == Kind::Semaphore) ok = ReleaseSemaphore(hObjectToSignal, 1, nullptr);
  else SetLastError(ERROR_INVALID_HANDLE);
  if (!ok) return WAIT_FAILED;
  return WaitImpl(1, &hObjectToWaitOn, false, dwMilliseconds);
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T dwStackSize, LPTHREAD_START_ROUTINE lpStartAddress,
                    LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId) {
  if (!lpStartAddress) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto t = std::make_shared<ThreadObj>();
  t->fn = lpStartAddress;
  t->arg = lpParameter;
  t->suspend = (dwCreationFlags & CREATE_SUSPENDED) ? 1 : 0;
  HANDLE h = AddObject(t);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (dwStackSize > 0) {
    size_t sz = std::max<size_t>(dwStackSize, 256 * 1024);
    sz = (sz + 65535) & ~static_cast<size_t>(65535);
    pthread_attr_setstacksize(&attr, sz);
  }
  auto* holder = new std::shared_ptr<ThreadObj>(t);
  pthread_t pt;
  int rc = pthread_create(&pt, &attr, ThreadMain, holder);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete holder;
    TakeObject(h);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::unique_lock<std::mutex> lk(S().m);
  S().cv.wait(lk, [&] { return t->started; });
  if (lpThreadId) *lpThreadId = t->tid;
  return h;
}

void ExitThread(DWORD dwExitCode) {
  if (t_selfThread) {
    std::lock_guard<std::mutex> lk(S().m);
    t_selfThread->exitCode = dwExitCode;
  }
  pthread_exit(nullptr);
}

DWORD ResumeThread(HANDLE hThread) {
  std::lock_guard<std::mutex> lk(S().m);
  auto obj = LookupLocked(hThread);
  if (!obj || obj->kind != Kind::Thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  auto* t = static_cast<ThreadObj*>(obj.get());
  DWORD prev = static_cast<DWORD>(t->suspend);
  if (t->suspend > 0 && --t->suspend == 0) S().cv.notify_all();
  return prev;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  std::lock_guard<std::mutex> lk(S().m);
  auto obj = LookupLocked(hThread);
  if (!obj || obj->kind != Kind::Thread || !lpExitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* t = static_cast<ThreadObj*>(obj.get());
  *lpExitCode = t->done ? t->exitCode : STILL_ACTIVE;
  return TRUE;
}

DWORD GetThreadId(HANDLE Thread) {
  if (Thread == kCurrentThread) return CurrentTid();
  std::lock_guard<std::mutex> lk(S().m);
  auto obj = LookupLocked(Thread);
  if (!obj || obj->kind != Kind::Thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<ThreadObj*>(obj.get())->tid;
}

BOOL SetThreadPriority(HANDLE hThread, int) {
  if (hThread == kCurrentThread) return TRUE;
  auto obj = GetObject(hThread);
  if (!obj || obj->kind != Kind::Thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

int GetThreadPriority(HANDLE) { return THREAD_PRIORITY_NORMAL; }
HANDLE GetCurrentThread() { return kCurrentThread; }
HANDLE GetCurrentProcess() { return kCurrentProcess; }
DWORD GetCurrentThreadId() { return CurrentTid(); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
BOOL SwitchToThread() { return ::sched_yield() == 0 ? TRUE : FALSE; }

uintptr_t _beginthreadex(void*, unsigned stack_size, _beginthreadex_proc_type start_address, void* arglist,
                         unsigned initflag, unsigned* thrdaddr) {
  if (!start_address) {
    errno = EINVAL;
    return 0;
  }
  struct Start {
    _beginthreadex_proc_type fn;
    void* arg;
  };
  auto* st = new Start{start_address, arglist};
  DWORD tid = 0;
  HANDLE h = CreateThread(
      nullptr, stack_size,
      [](LPVOID p) -> DWORD {
        Start s = *static_cast<Start*>(p);
        delete static_cast<Start*>(p);
        return s.fn(s.arg);
      },
      st, initflag, &tid);
  if (!h) {
    delete st;
    errno = EAGAIN;
    return 0;
  }
  if (thrdaddr) *thrdaddr = tid;
  return reinterpret_cast<uintptr_t>(h);
}

void _endthreadex(unsigned retval) { ExitThread(retval); }
int _getpid() { return ::getpid(); }

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  pthread_mutexattr_t a;
  pthread_mutexattr_init(&a);
  pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&cs->mutex, &a);
  pthread_mutexattr_destroy(&a);
  cs->initialized = 1;
}
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD) {
  InitializeCriticalSection(cs);
  return TRUE;
}
void EnterCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_lock(&cs->mutex); }
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) { return pthread_mutex_trylock(&cs->mutex) == 0 ? TRUE : FALSE; }
void LeaveCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_unlock(&cs->mutex); }
void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  if (cs->initialized) pthread_mutex_destroy(&cs->mutex);
  cs->initialized = 0;
}
