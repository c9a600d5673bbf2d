// A host that runs GLib's main loop on its UI thread drives a modeless dialog of the
// layer with no call of the layer in between: timers, posted messages and clicks arrive.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <atomic>
#include <glib.h>
#include <thread>

#include "afxwin.h"
#include "dlgtemplate.h"
#include "testing.h"
#include "uiimpl.h"

namespace {

constexpr int kGo = 601;
constexpr UINT WM_RESULT = WM_USER + 7;
const ZLDialogItem kItems[] = {
    {u"Button", kGo, u"Go", 7, 7, 50, 14, BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0},
};
const ZLDialogTemplate kTmpl = {7601, 120, 40, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, u"Modeless", u"MS Shell Dlg", 8,
                                kItems, 1};
ZLRegisterTemplate g_reg(&kTmpl);

class CDlgModeless : public CDialog {
 public:
  CDlgModeless() : CDialog(7601u) {}
  int ticks = 0, results = 0, clicks = 0;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetTimer(1, 10, nullptr);
    return TRUE;
  }
  afx_msg void OnTimer(UINT_PTR) { ++ticks; }
  afx_msg LRESULT OnResult(WPARAM wp, LPARAM) { results += static_cast<int>(wp); return 0; }
  afx_msg void OnGo() { ++clicks; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDlgModeless, CDialog)
  ON_WM_TIMER()
  ON_MESSAGE(WM_RESULT, OnResult)
  ON_BN_CLICKED(kGo, OnGo)
END_MESSAGE_MAP()

struct Host {
  GMainLoop* loop;
  CDlgModeless* dlg;
  bool done = false;
};

TEST(GlibHost, ModelessDialogRunsOnTheHostsMainLoop) {
  CDlgModeless dlg;
  ASSERT_TRUE(dlg.Create(7601u));  // the layer's first window: it makes the Qt application
  dlg.ShowWindow(SW_SHOW);
  // Qt's events come through GLib's default context here.
  ASSERT_TRUE(QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib"));

  HWND h = dlg.m_hWnd;
  std::thread worker([h] { for (int i = 1; i <= 3; ++i) PostMessageW(h, WM_RESULT, static_cast<WPARAM>(i), 0); });

  // The user clicks the button: a press and a release in the window system's queue.
  QWidget* button = zlui::Get(dlg.GetDlgItem(kGo)->m_hWnd)->w.data();
  const QPointF at(button->width() / 2.0, button->height() / 2.0);
  const QPointF global = button->mapToGlobal(at);
  QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));

  Host host{g_main_loop_new(nullptr, FALSE), &dlg};
  // The host's own checks, on its own loop; a deadline so a fault cannot hang the test.
  g_timeout_add(5, [](gpointer p) -> gboolean {
    auto* hs = static_cast<Host*>(p);
    if (hs->dlg->ticks >= 3 && hs->dlg->results == 6 && hs->dlg->clicks == 1) {
      hs->done = true;
      g_main_loop_quit(hs->loop);
      return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
  }, &host);
  g_timeout_add(10000, [](gpointer p) -> gboolean {
    g_main_loop_quit(static_cast<Host*>(p)->loop);
    return G_SOURCE_REMOVE;
  }, &host);
  g_main_loop_run(host.loop);
  worker.join();
  EXPECT_TRUE(host.done) << "ticks " << dlg.ticks << ", results " << dlg.results << ", clicks " << dlg.clicks;
  g_main_loop_unref(host.loop);
  dlg.DestroyWindow();
}

}  // namespace
