// Cross-thread use of the window layer: posting from many threads, sending from a
// worker, prompts and dialogs from workers, and posting to a window that is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "afxwin.h"
#include "dlgtemplate.h"
#include "testing.h"

namespace zt = zlui::testing;

namespace {

const ZLDialogItem kItems[] = {
    {u"Static", 4001, u"Waiting", 7, 7, 100, 8, SS_LEFT | WS_VISIBLE, 0},
    {u"Button", IDOK, u"OK", 60, 30, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const ZLDialogTemplate kTmpl = {8001, 110, 50, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, u"Threads", u"MS Shell Dlg", 8,
                                kItems, static_cast<int>(std::size(kItems))};
ZLRegisterTemplate g_reg(&kTmpl);

constexpr UINT WM_WORK = WM_USER + 102;

class CDlgCounter : public CDialog {
 public:
  CDlgCounter() : CDialog(8001) {}
  long sum = 0;      // touched on the UI thread only
  int messages = 0;
  bool initOnUiThread = false;
  DWORD initThread = 0;
 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    initThread = GetCurrentThreadId();
    return TRUE;
  }
  afx_msg LRESULT OnWork(WPARAM wp, LPARAM) {
    sum += static_cast<long>(wp);
    ++messages;
    return sum;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDlgCounter, CDialog)
  ON_MESSAGE(WM_WORK, OnWork)
END_MESSAGE_MAP()

// Cross-thread waits: a loaded machine (or a sanitizer build) can be slow, so the limit
// is generous. A worker blocked in SendMessage needs the UI thread to pump, so the test
// pumps until the workers are through before it joins them.
constexpr int kCrossThreadMs = 120000;

class ThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::Reset();
    zt::SetFailureReporter([](const std::string& s) { ADD_FAILURE() << s; });
  }
  void TearDown() override { zt::Verify(); }
};

TEST_F(ThreadTest, PostsFromManyThreadsAllArrive) {
  CDlgCounter dlg;
  ASSERT_TRUE(dlg.Create(8001, nullptr));
  HWND h = dlg.m_hWnd;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([h] { for (int i = 1; i <= 100; ++i) PostMessageW(h, WM_WORK, static_cast<WPARAM>(i), 0); });
  for (auto& t : threads) t.join();
  EXPECT_TRUE(zt::PumpUntil([&] { return dlg.messages == 800; }, kCrossThreadMs));
  EXPECT_EQ(dlg.sum, 8 * 5050);
  dlg.DestroyWindow();
}

TEST_F(ThreadTest, SendFromWorkersReturnsTheHandlerResult) {
  CDlgCounter dlg;
  ASSERT_TRUE(dlg.Create(8001, nullptr));
  HWND h = dlg.m_hWnd;
  std::atomic<int> done{0};
  std::mutex m;
  std::vector<long> seen;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 25; ++i) {
        long r = static_cast<long>(SendMessageW(h, WM_WORK, 1, 0));
        std::lock_guard<std::mutex> l(m);
        seen.push_back(r);
      }
      ++done;
    });
  EXPECT_TRUE(zt::PumpUntil([&] { return done.load() == 4; }, kCrossThreadMs));
  for (auto& t : threads) t.join();
  EXPECT_EQ(dlg.sum, 100);
  // Every send was handled on its own: the running sums 1..100 each came back once.
  std::sort(seen.begin(), seen.end());
  ASSERT_EQ(seen.size(), 100u);
  for (long i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i + 1);
  dlg.DestroyWindow();
}

TEST_F(ThreadTest, PostingToADestroyedWindowIsANoOp) {
  auto* dlg = new CDlgCounter;
  ASSERT_TRUE(dlg->Create(8001, nullptr));
  HWND h = dlg->m_hWnd;
  std::atomic<bool> stop{false};
  std::atomic<int> refused{0};
  std::thread poster([&] {
    while (!stop) {
      if (!PostMessageW(h, WM_WORK, 1, 0)) ++refused;
      std::this_thread::yield();
    }
  });
  zt::PumpFor(20);
  dlg->DestroyWindow();
  delete dlg;
  zt::PumpFor(20);  // messages queued before the end find no window
  stop = true;
  poster.join();
  EXPECT_GT(refused.load(), 0);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(ThreadTest, WorkerPromptsAndDialogsRunOnTheUiThread) {
  // This thread needs the user interface first, so it is the UI thread.
  zt::PumpFor(1);
  DWORD ui = GetCurrentThreadId();
  zt::ExpectMessageBox(IDYES);
  zt::OnModal([](HWND h) { SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
  std::atomic<int> box{0};
  std::atomic<INT_PTR> modal{0};
  std::atomic<bool> done{false};
  DWORD initThread = 0;
  std::thread worker([&] {
    box = MessageBoxW(nullptr, u"Apply to all?", u"Orvanel", MB_YESNO);
    CDlgCounter dlg;  // a worker's own dialog, without a parent
    modal = dlg.DoModal();
    initThread = dlg.initThread;
    done = true;
  });
  EXPECT_TRUE(zt::PumpUntil([&] { return done.load(); }, kCrossThreadMs));
  worker.join();
  EXPECT_EQ(box.load(), IDYES);
  EXPECT_EQ(modal.load(), IDOK);
  EXPECT_EQ(initThread, ui);
}

TEST_F(ThreadTest, TimersStartAndStopFromAWorker) {
  // The calls run on the UI thread, so the test pumps while the worker waits for them.
  CDlgCounter dlg;
  ASSERT_TRUE(dlg.Create(8001, nullptr));
  HWND h = dlg.m_hWnd;
  static std::atomic<int> s_ticks{0};
  std::atomic<bool> started{false}, killed{false};
  std::thread t([&] {
    SetTimer(h, 5, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++s_ticks; });
    started = true;
  });
  EXPECT_TRUE(zt::PumpUntil([&] { return started.load() && s_ticks.load() >= 3; }, kCrossThreadMs));
  t.join();
  std::thread k([&] { killed = KillTimer(h, 5) != FALSE; });
  EXPECT_TRUE(zt::PumpUntil([&] { return killed.load(); }, kCrossThreadMs));
  k.join();
  int after = s_ticks.load();
  zt::PumpFor(50);
  EXPECT_EQ(s_ticks.load(), after);
  dlg.DestroyWindow();
}

}  // namespace
