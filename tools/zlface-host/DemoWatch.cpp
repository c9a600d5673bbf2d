// The bounds of the demo's steps: what a step past its limit closes, and the guard
// that ends the demo when the window thread no longer runs.
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include <QDialog>

#include "DemoHost.h"

namespace demo {

void CloseWindows(QWidget* keep) {
  if (QWidget* p = QApplication::activePopupWidget()) p->close();
  for (QWidget* t : QApplication::topLevelWidgets()) {
    if (!t->isVisible() || t == keep) continue;
    if (auto* d = qobject_cast<QDialog*>(t)) d->reject();  // a prompt or a picker of the library
    else t->close();
  }
}

StepWatch::StepWatch(const char* step, int limitSeconds) : m_step(step), m_limit(limitSeconds) {
  m_clock.start();
  if (m_limit <= 0) return;
  m_guard = std::thread([this] {
    std::unique_lock<std::mutex> lock(m_mu);
    if (m_cv.wait_for(lock, std::chrono::seconds(m_limit + kStuckSeconds), [this] { return m_ended; })) return;
    // The timer of the step no longer runs: nothing will end the window. Plain writes:
    // the window thread may hold the lock of stdout.
    char text[256];
    const int n = std::snprintf(text, sizeof text,
                                "zlface-host: the %s step has not ended %d s after its limit of %d s: the window "
                                "thread is stuck, the demo ends: FAILED\n",
                                m_step.c_str(), kStuckSeconds, m_limit);
    if (n > 0) (void)!::write(STDERR_FILENO, text, static_cast<size_t>(n) < sizeof text ? n : sizeof text - 1);
    std::_Exit(1);
  });
}

StepWatch::~StepWatch() {
  {
    std::lock_guard<std::mutex> lock(m_mu);
    m_ended = true;
  }
  m_cv.notify_all();
  if (m_guard.joinable()) m_guard.join();
}

bool StepWatch::Overdue(QWidget* keep) {
  if (m_limit <= 0 || m_clock.elapsed() < int64_t{1000} * m_limit) return false;
  if (!m_failed) {
    m_failed = true;
    std::printf("[%-10s] the step did not end within %d s: FAILED, closing its windows\n", m_step.c_str(), m_limit);
  }
  CloseWindows(keep);
  return true;
}

}  // namespace demo
