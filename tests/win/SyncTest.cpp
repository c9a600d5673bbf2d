// Events, mutexes, semaphores, waits, threads and the thread pool.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "windows.h"

namespace {

struct Handles {
  std::vector<HANDLE> v;
  ~Handles() {
    for (HANDLE h : v) CloseHandle(h);
  }
  HANDLE Add(HANDLE h) {
    v.push_back(h);
    return h;
  }
};

DWORD WINAPI SetLater(LPVOID p) {
  Sleep(30);
  SetEvent(static_cast<HANDLE>(p));
  return 7;
}

}  // namespace

TEST(WaitEvent, AutoResetWakesOneWaitManualStaysSet) {
  Handles hs;
  HANDLE autoEv = hs.Add(CreateEventW(nullptr, FALSE, TRUE, nullptr));
  HANDLE manualEv = hs.Add(CreateEventW(nullptr, TRUE, TRUE, nullptr));
  ASSERT_TRUE(autoEv && manualEv);
  EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_TIMEOUT);  // consumed
  EXPECT_EQ(WaitForSingleObject(manualEv, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manualEv, 0), WAIT_OBJECT_0);  // stays set
  ASSERT_TRUE(ResetEvent(manualEv));
  EXPECT_EQ(WaitForSingleObject(manualEv, 10), WAIT_TIMEOUT);
  HANDLE t = hs.Add(CreateThread(nullptr, 0, SetLater, manualEv, 0, nullptr));
  ASSERT_TRUE(t);
  EXPECT_EQ(WaitForSingleObject(manualEv, 5000), WAIT_OBJECT_0);
}

TEST(WaitEvent, AutoResetReleasesExactlyOneOfManyWaiters) {
  Handles hs;
  HANDLE ev = hs.Add(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  std::atomic<int> woke{0};
  struct Ctx { HANDLE ev; std::atomic<int>* woke; } ctx{ev, &woke};
  auto waiter = [](LPVOID p) -> DWORD {
    auto* c = static_cast<Ctx*>(p);
    if (WaitForSingleObject(c->ev, 300) == WAIT_OBJECT_0) ++*c->woke;
    return 0;
  };
  HANDLE threads[4];
  for (HANDLE& t : threads) t = hs.Add(CreateThread(nullptr, 0, waiter, &ctx, 0, nullptr));
  Sleep(50);
  SetEvent(ev);
  EXPECT_EQ(WaitForMultipleObjects(4, threads, TRUE, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(woke.load(), 1);
}

TEST(WaitMultiple, AnyReturnsLowestSignalledIndexAllNeedsEvery) {
  Handles hs;
  HANDLE ev[3];
  for (HANDLE& h : ev) h = hs.Add(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  EXPECT_EQ(WaitForMultipleObjects(3, ev, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(ev[2]);
  SetEvent(ev[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, ev, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, ev, TRUE, 20), WAIT_TIMEOUT);
  SetEvent(ev[0]);
  EXPECT_EQ(WaitForMultipleObjects(3, ev, TRUE, 0), WAIT_OBJECT_0);
}

TEST(WaitMultiple, WaitAllTakesAutoEventsOnlyWhenAllAreSet) {
  Handles hs;
  HANDLE a = hs.Add(CreateEventW(nullptr, FALSE, TRUE, nullptr));
  HANDLE b = hs.Add(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  HANDLE both[2] = {a, b};
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 10), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);  // a was not consumed by the failed wait
  SetEvent(a);
  SetEvent(b);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);  // both consumed
}

TEST(WaitMultiple, WaitAllTakesNothingWhileOneMemberIsHeldElsewhere) {
  Handles hs;
  struct Ctx { HANDLE m; HANDLE owned; HANDLE release; } ctx{hs.Add(CreateMutexW(nullptr, FALSE, nullptr)),
                                                             hs.Add(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
                                                             hs.Add(CreateEventW(nullptr, TRUE, FALSE, nullptr))};
  HANDLE sem = hs.Add(CreateSemaphoreW(nullptr, 1, 1, nullptr));
  HANDLE t = hs.Add(CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
    auto* c = static_cast<Ctx*>(p);
    WaitForSingleObject(c->m, INFINITE);
    SetEvent(c->owned);
    WaitForSingleObject(c->release, INFINITE);
    ReleaseMutex(c->m);
    return 0;
  }, &ctx, 0, nullptr));
  ASSERT_EQ(WaitForSingleObject(ctx.owned, 5000), WAIT_OBJECT_0);
  HANDLE set[2] = {sem, ctx.m};
  EXPECT_EQ(WaitForMultipleObjects(2, set, TRUE, 20), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_OBJECT_0);  // the semaphore was left alone
  ReleaseSemaphore(sem, 1, nullptr);
  SetEvent(ctx.release);
  EXPECT_EQ(WaitForMultipleObjects(2, set, TRUE, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(ctx.m));
  HANDLE twice[2] = {sem, sem};
  EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);  // a handle twice in wait-all
  WaitForSingleObject(t, INFINITE);
}

TEST(WaitMultiple, LimitsAndBadHandles) {
  Handles hs;
  std::vector<HANDLE> ev(65);
  for (HANDLE& h : ev) h = hs.Add(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  SetEvent(ev[63]);
  EXPECT_EQ(WaitForMultipleObjects(64, ev.data(), FALSE, 0), WAIT_OBJECT_0 + 63);
  SetLastError(0);
  EXPECT_EQ(WaitForMultipleObjects(65, ev.data(), FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(WaitForMultipleObjects(0, ev.data(), FALSE, 0), WAIT_FAILED);

  HANDLE dead = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  ASSERT_TRUE(CloseHandle(dead));
  HANDLE mixed[2] = {ev[0], dead};
  EXPECT_EQ(WaitForMultipleObjects(2, mixed, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_FALSE(CloseHandle(dead));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(SetEvent(reinterpret_cast<HANDLE>(0x1234)));
}

TEST(WaitMultiple, MixedThreadAndEventHandles) {
  Handles hs;
  HANDLE quit = hs.Add(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  HANDLE t = hs.Add(CreateThread(nullptr, 0, [](LPVOID) -> DWORD { Sleep(20); return 3; }, nullptr, 0, nullptr));
  HANDLE set[2] = {quit, t};
  EXPECT_EQ(WaitForMultipleObjects(2, set, FALSE, 5000), WAIT_OBJECT_0 + 1);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 3u);
}

TEST(Mutex, RecursiveOwnershipAndNotOwner) {
  Handles hs;
  HANDLE m = hs.Add(CreateMutexW(nullptr, TRUE, nullptr));
  ASSERT_TRUE(m);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // owner re-enters
  struct Ctx { HANDLE m; DWORD wait; BOOL release; DWORD err; } ctx{m, 0, TRUE, 0};
  auto other = [](LPVOID p) -> DWORD {
    auto* c = static_cast<Ctx*>(p);
    c->release = ReleaseMutex(c->m);
    c->err = GetLastError();
    c->wait = WaitForSingleObject(c->m, 0);
    return 0;
  };
  HANDLE t = hs.Add(CreateThread(nullptr, 0, other, &ctx, 0, nullptr));
  WaitForSingleObject(t, INFINITE);
  EXPECT_FALSE(ctx.release);
  EXPECT_EQ(ctx.err, static_cast<DWORD>(ERROR_NOT_OWNER));
  EXPECT_EQ(ctx.wait, static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));  // count is back at zero
  t = hs.Add(CreateThread(nullptr, 0, other, &ctx, 0, nullptr));
  WaitForSingleObject(t, INFINITE);
  EXPECT_EQ(ctx.wait, WAIT_OBJECT_0);
}

TEST(Mutex, AbandonedWhenOwnerThreadEnds) {
  Handles hs;
  HANDLE m = hs.Add(CreateMutexW(nullptr, FALSE, nullptr));
  HANDLE ev = hs.Add(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  HANDLE t = hs.Add(CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
    WaitForSingleObject(static_cast<HANDLE>(p), INFINITE);
    return 0;  // ends holding the mutex
  }, m, 0, nullptr));
  WaitForSingleObject(t, INFINITE);
  HANDLE set[2] = {ev, m};
  EXPECT_EQ(WaitForMultipleObjects(2, set, FALSE, 1000), WAIT_ABANDONED_0 + 1);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // abandonment reported once
  ReleaseMutex(m);
}

TEST(Mutex, WaiterBlockedOnOwnerGetsAbandoned) {
  Handles hs;
  struct Ctx { HANDLE m; HANDLE owned; } ctx{hs.Add(CreateMutexW(nullptr, FALSE, nullptr)),
                                             hs.Add(CreateEventW(nullptr, TRUE, FALSE, nullptr))};
  HANDLE t = hs.Add(CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
    auto* c = static_cast<Ctx*>(p);
    WaitForSingleObject(c->m, INFINITE);
    SetEvent(c->owned);
    Sleep(50);
    return 0;
  }, &ctx, 0, nullptr));
  ASSERT_EQ(WaitForSingleObject(ctx.owned, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(ctx.m, 5000), WAIT_ABANDONED);
  ReleaseMutex(ctx.m);
  WaitForSingleObject(t, INFINITE);
}

TEST(Semaphore, CountsAndMaximum) {
  Handles hs;
  HANDLE s = hs.Add(CreateSemaphoreW(nullptr, 2, 3, nullptr));
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
  LONG prev = -1;
  EXPECT_TRUE(ReleaseSemaphore(s, 3, &prev));
  EXPECT_EQ(prev, 0);
  EXPECT_FALSE(ReleaseSemaphore(s, 1, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
  EXPECT_EQ(CreateSemaphoreW(nullptr, 4, 3, nullptr), nullptr);
}

TEST(Thread, SuspendedStartExitCodesAndBeginthreadex) {
  Handles hs;
  std::atomic<int> ran{0};
  DWORD tid = 0;
  HANDLE t = hs.Add(CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
    ++*static_cast<std::atomic<int>*>(p);
    return 42;
  }, &ran, CREATE_SUSPENDED, &tid));
  ASSERT_TRUE(t);
  EXPECT_NE(tid, 0u);
  EXPECT_EQ(GetThreadId(t), tid);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(t, 30), WAIT_TIMEOUT);
  EXPECT_EQ(ran.load(), 0);
  EXPECT_EQ(ResumeThread(t), 1u);
  EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0);  // stays signalled
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(ran.load(), 1);

  unsigned ctid = 0;
  uintptr_t c = _beginthreadex(nullptr, 0, [](void*) -> unsigned { _endthreadex(9); }, nullptr, 0, &ctid);
  ASSERT_NE(c, 0u);
  HANDLE ch = hs.Add(reinterpret_cast<HANDLE>(c));
  EXPECT_EQ(WaitForSingleObject(ch, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(ch, &code));
  EXPECT_EQ(code, 9u);
}

namespace {
struct Chain {
  static constexpr int kItems = 100;
  HANDLE ev[kItems];
  HANDLE done[kItems];
};
struct ChainItem {
  Chain* chain;
  int index;
};
DWORD WINAPI ChainWork(LPVOID p) {
  auto* it = static_cast<ChainItem*>(p);
  Chain* c = it->chain;
  // Each item waits for the one queued after it; the last sets its own event.
  if (it->index + 1 < Chain::kItems) WaitForSingleObject(c->ev[it->index + 1], INFINITE);
  SetEvent(c->ev[it->index]);
  SetEvent(c->done[it->index]);
  return 0;
}
}  // namespace

TEST(Pool, ItemsWaitingForLaterItemsAllFinish) {
  Handles hs;
  Chain c;
  ChainItem items[Chain::kItems];
  for (int i = 0; i < Chain::kItems; ++i) {
    c.ev[i] = hs.Add(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    c.done[i] = hs.Add(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    items[i] = {&c, i};
  }
  for (int i = 0; i < Chain::kItems; ++i) ASSERT_TRUE(QueueUserWorkItem(ChainWork, &items[i], WT_EXECUTEDEFAULT));
  EXPECT_EQ(WaitForMultipleObjects(64, c.done, TRUE, 30000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(Chain::kItems - 64, c.done + 64, TRUE, 30000), WAIT_OBJECT_0);
  EXPECT_FALSE(QueueUserWorkItem(nullptr, nullptr, 0));
}

TEST(CriticalSection, RecursiveAndExclusive) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  LeaveCriticalSection(&cs);
  struct Ctx { CRITICAL_SECTION* cs; BOOL got; } ctx{&cs, TRUE};
  HANDLE t = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
    auto* c = static_cast<Ctx*>(p);
    c->got = TryEnterCriticalSection(c->cs);
    if (c->got) LeaveCriticalSection(c->cs);
    return 0;
  }, &ctx, 0, nullptr);
  WaitForSingleObject(t, INFINITE);
  CloseHandle(t);
  EXPECT_FALSE(ctx.got);
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);

  LONG v = 5;
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedCompareExchange(&v, 9, 6), 6);
  EXPECT_EQ(InterlockedExchange(&v, 1), 9);
  EXPECT_EQ(InterlockedDecrement(&v), 0);
}
