// Painting: OnPaint with CPaintDC (mirrored in right-to-left windows), owner-drawn
// buttons, the dialog background from WM_CTLCOLORDLG, and modal dialogs over an owner.
#include <gtest/gtest.h>

#include <QImage>

#include "afxwin.h"
#include "dlgtemplate.h"
#include "testing.h"

namespace zt = zlui::testing;

namespace {

enum : int { kOwnerBtn = 5101 };
// The bottom middle of the dialog stays free in both directions, as the background check needs: OK
// spans units 100 to 140 of 150, or 10 to 50 when mirrored.
const ZLDialogItem kItems[] = {
    {u"Button", kOwnerBtn, u"", 60, 40, 30, 20, BS_OWNERDRAW | WS_TABSTOP | WS_VISIBLE, 0},
    {u"Button", IDOK, u"OK", 100, 70, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const ZLDialogTemplate kLtr = {5201, 150, 90, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, u"Paint", u"MS Shell Dlg", 8, kItems, 2};
const ZLDialogTemplate kRtl = {5202, 150, 90, WS_POPUP | WS_CAPTION | DS_SETFONT, WS_EX_LAYOUTRTL, u"Paint", u"MS Shell Dlg", 8, kItems, 2};
ZLRegisterTemplate g_r1(&kLtr);
ZLRegisterTemplate g_r2(&kRtl);

class CRedButton : public CButton {
 public:
  int draws = 0;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    ++draws;
    // FromHandle gives a temporary wrapper, which must be neither kept nor deleted.
    CDC* dc = CDC::FromHandle(dis->hDC);
    dc->FillSolidRect(&dis->rcItem, RGB(220, 0, 0));
  }
};

class CDlgPaint : public CDialog {
 public:
  explicit CDlgPaint(UINT id, CWnd* parent = nullptr) : CDialog(id, parent) {}
  CRedButton m_btn;
  // OnCtlColor hands out this brush without giving up ownership, so it has to live as long as the
  // dialog.
  CBrush m_bg{RGB(10, 120, 40)};
 protected:
  // Attaches m_btn to the template's button; without this the draw request would not reach
  // CRedButton::DrawItem.
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kOwnerBtn, m_btn); }
  afx_msg void OnPaint() {
    // The CPaintDC must be created even if nothing is drawn, since it validates the window and so
    // ends the WM_PAINT requests.
    CPaintDC dc(this);
    dc.FillSolidRect(0, 0, 12, 12, RGB(0, 0, 230));
  }
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (kind == CTLCOLOR_DLG) return m_bg;
    return CDialog::OnCtlColor(dc, wnd, kind);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDlgPaint, CDialog)
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

QImage Grab(HWND h) {
  // Every grab overwrites the same file, which works because the picture is loaded before the next
  // one is taken.
  std::string file = testing::TempDir() + "/grab.png";
  EXPECT_TRUE(zt::SaveWindowPng(h, file));
  return QImage(QString::fromStdString(file));
}

class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::Reset();
    // Failures from the window layer are recorded as non-fatal, so the test runs on and TearDown
    // still verifies.
    zt::SetFailureReporter([](const std::string& s) { ADD_FAILURE() << s; });
    zt::SetDpi(96);
  }
  void TearDown() override { zt::Verify(); }
};

TEST_F(PaintTest, PaintDcOwnerDrawAndBackground) {
  for (UINT id : {5201u, 5202u}) {
    CDlgPaint dlg(id);
    ASSERT_TRUE(dlg.Create(id, nullptr));
    dlg.ShowWindow(SW_SHOW);
    zt::PumpFor(30);
    QImage img = Grab(dlg.m_hWnd);
    ASSERT_FALSE(img.isNull());
    CRect client;
    dlg.GetClientRect(&client);
    // The square drawn at client (0,0): top-left in LTR, top-right in a mirrored window.
    int x = id == 5201 ? 3 : client.Width() - 4;
    EXPECT_EQ(img.pixelColor(x, 3), QColor(0, 0, 230)) << id;
    // Background from WM_CTLCOLORDLG.
    EXPECT_EQ(img.pixelColor(client.Width() / 2, client.Height() - 3), QColor(10, 120, 40)) << id;
    // The owner-drawn button painted itself through DrawItem.
    EXPECT_GT(dlg.m_btn.draws, 0);
    CRect br;
    dlg.m_btn.GetWindowRect(&br);
    dlg.ScreenToClient(&br);
    // The button's rectangle is logical while the picture is physical, so x is flipped within the
    // client width.
    int bx = id == 5201 ? br.CenterPoint().x : client.Width() - 1 - br.CenterPoint().x;
    EXPECT_EQ(img.pixelColor(bx, br.CenterPoint().y), QColor(220, 0, 0)) << id;
    dlg.DestroyWindow();
  }
}

TEST_F(PaintTest, ModalOverADisabledOwnerTakesClicks) {
  CDlgPaint owner(5201);
  ASSERT_TRUE(owner.Create(5201, nullptr));
  owner.ShowWindow(SW_SHOW);
  CDlgPaint modal(5201, &owner);
  bool ownerDisabled = false;
  UINT_PTR fallback = 0;
  // Must be set before DoModal, which does not return until the dialog ends. The hook runs while
  // the dialog is up, the only time the owner can be seen disabled.
  zt::OnModal([&](HWND h) {
    ownerDisabled = !owner.IsWindowEnabled();
    // Should the click not arrive, a timer ends the dialog with IDCANCEL after a while.
    fallback = SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) {
      if (HWND a = GetActiveWindow()) ::SendMessageW(a, WM_COMMAND, IDCANCEL, 0);
    });
    zt::Click(::GetDlgItem(h, IDOK), 5, 5);
  });
  // IDOK can only come from the click, as the timer ends the dialog with IDCANCEL.
  EXPECT_EQ(modal.DoModal(), IDOK);
  // A timer left running could cancel whichever window is active when it fires, even in a later
  // test.
  KillTimer(nullptr, fallback);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(owner.IsWindowEnabled());
  owner.DestroyWindow();
}

}  // namespace
