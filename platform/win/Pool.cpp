// QueueUserWorkItem: one process-wide pool. A new worker starts whenever the queued
// items outnumber the idle workers (up to 512), so items that wait on one another
// always run; idle workers retire after a while.
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "windows.h"

namespace {

constexpr int kMaxWorkers = 512;
constexpr auto kIdleRetire = std::chrono::seconds(20);

struct Item {
  LPTHREAD_START_ROUTINE fn;
  PVOID ctx;
};

struct Pool {
  std::mutex m;
  std::condition_variable cv;      // workers wait here for items
  std::condition_variable doneCv;  // shutdown waits here for workers to leave
  std::deque<Item> queue;
  int workers = 0;
  int idle = 0;
  bool stop = false;
  std::vector<pthread_t> finished;  // workers that left and still need joining
};

Pool& P() {
  static Pool* p = new Pool;
  return *p;
}

void* Worker(void*) {
  Pool& p = P();
  std::unique_lock<std::mutex> lk(p.m);
  for (;;) {
    while (p.queue.empty() && !p.stop) {
      ++p.idle;
      auto st = p.cv.wait_for(lk, kIdleRetire);
      --p.idle;
      if (st == std::cv_status::timeout && p.queue.empty()) goto leave;
    }
    if (p.queue.empty()) break;  // stopping with nothing left
    Item it = p.queue.front();
    p.queue.pop_front();
    lk.unlock();
    it.fn(it.ctx);
    lk.lock();
  }
leave:
  --p.workers;
  p.finished.push_back(pthread_self());
  p.doneCv.notify_all();
  return nullptr;
}

// Joins the workers that have left, so none is still running our code afterwards.
void JoinFinished(std::unique_lock<std::mutex>& lk) {
  Pool& p = P();
  std::vector<pthread_t> done;
  done.swap(p.finished);
  lk.unlock();
  for (pthread_t t : done) pthread_join(t, nullptr);
  lk.lock();
}

// When the library is unloaded, idle workers must not be left inside its code.
struct PoolShutdown {
  ~PoolShutdown() {
    Pool& p = P();
    std::unique_lock<std::mutex> lk(p.m);
    p.stop = true;
    p.cv.notify_all();
    p.doneCv.wait_for(lk, std::chrono::seconds(5), [&] { return p.workers == 0; });
    JoinFinished(lk);
  }
} g_poolShutdown;

}  // namespace

BOOL QueueUserWorkItem(LPTHREAD_START_ROUTINE Function, PVOID Context, ULONG) {
  if (!Function) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Pool& p = P();
  std::unique_lock<std::mutex> lk(p.m);
  if (!p.finished.empty()) JoinFinished(lk);
  if (p.stop) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  p.queue.push_back({Function, Context});
  if (static_cast<int>(p.queue.size()) > p.idle && p.workers < kMaxWorkers) {
    pthread_t t;
    int rc = pthread_create(&t, nullptr, Worker, nullptr);
    if (rc == 0) {
      ++p.workers;
    } else if (p.workers == 0) {
      p.queue.pop_back();
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
  }
  p.cv.notify_one();
  return TRUE;
}
