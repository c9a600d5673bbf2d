// Geometry of the window layer: dialog units as on Windows, mirrored windows that keep
// their children's logical places through resizing, mirrored text alignment, and one
// device-pixel DPI whatever Qt's own scale factor.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <string>

#include "TestEnv.h"
#include "afxwin.h"
#include "dlgtemplate.h"
#include "UiFixture.h"
#include "testing.h"
#include "uiimpl.h"

namespace zt = zlui::testing;

namespace {

constexpr COLORREF kRed = RGB(220, 0, 0);

// A child that paints itself red, to find it in a grabbed picture.
class CRedBox : public CWnd {
 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, kRed);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRedBox, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

const ZLDialogItem kItems[] = {
    {u"Static", 11, u"Leading", 4, 60, 60, 8, SS_LEFT | WS_VISIBLE, 0},
    {u"Edit", 12, u"abc", 4, 72, 80, 14, ES_AUTOHSCROLL | WS_BORDER | WS_VISIBLE, 0},
    {u"Edit", 13, u"abc", 100, 60, 80, 30, ES_MULTILINE | WS_BORDER | WS_VISIBLE, 0},
};
const ZLDialogTemplate kPlain = {7101, 200, 100, WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_SETFONT, 0, u"Geometry",
                                 u"MS Shell Dlg", 8, kItems, 3};
// Differs from kPlain only in its id and the mirrored layout style, so both directions run on the
// same children.
const ZLDialogTemplate kMirrored = {7102, 200, 100, WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_SETFONT, WS_EX_LAYOUTRTL,
                                    u"Geometry", u"MS Shell Dlg", 8, kItems, 3};
const ZLDialogTemplate kUnits = {7103, 330, 200, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, u"Units",
                                 u"MS Shell Dlg", 8, nullptr, 0};
ZLRegisterTemplate g_r1(&kPlain);
ZLRegisterTemplate g_r2(&kMirrored);
ZLRegisterTemplate g_r3(&kUnits);

using GeometryTest = UiFixture;

// Goes through screen coordinates and back, so in a mirrored parent the result is the logical
// rectangle, counted from the right edge. PhysicalLeft gives the other view, from the left.
CRect ClientRectOf(CWnd& parent, HWND child) {
  CRect r;
  ::GetWindowRect(child, &r);
  parent.ScreenToClient(&r);
  return r;
}

// Where a child really is in its parent's client area, left to right (device pixels).
int PhysicalLeft(HWND child) { return zlui::FromQt(zlui::Get(child)->w->x()); }

// Place sets position and size, while Nudge changes the size alone. The parent steps change only
// the width, which is what moves a mirrored child physically.
enum Step { Place, GrowParent, ShrinkParent, Show, Nudge };
struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

// Runs each sequence in both directions and checks the end state three ways: logical rectangle,
// physical position of the widget, and pixels. The order of showing, placing and resizing varies
// because the logical place must not depend on it.
TEST_F(GeometryTest, MirroredChildrenKeepTheirLogicalPlaceThroughResizing) {
  const Sequence sequences[] = {
      {"place, then grow", {Place, Show, GrowParent}},
      {"grow while hidden, then place", {GrowParent, Place, Show}},
      {"place, grow while hidden, show", {Place, GrowParent, Show}},
      {"place, grow, shrink", {Place, Show, GrowParent, ShrinkParent}},
      {"place, grow, resize the child only", {Place, Show, GrowParent, Nudge}},
  };
  for (bool rtl : {false, true}) {
    for (const Sequence& seq : sequences) {
      SCOPED_TRACE(std::string(rtl ? "rtl: " : "ltr: ") + seq.name);
      CDialog dlg;
      ASSERT_TRUE(dlg.Create(rtl ? 7102u : 7101u));
      CRedBox box;
      ASSERT_TRUE(box.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &dlg, 50));
      // Follows the box's current width, so the checks after the loop also hold for the sequence
      // that ends with Nudge.
      int width = 60;
      for (Step s : seq.steps) {
        // Read anew at each step, as the parent's changes are relative: growing by 200 and then
        // shrinking by 120 leaves it 80 wider than at the start.
        CRect wr;
        dlg.GetWindowRect(&wr);
        switch (s) {
          case Place: box.MoveWindow(18, 10, width, 20); break;
          case GrowParent: dlg.SetWindowPos(nullptr, 0, 0, wr.Width() + 200, wr.Height(), SWP_NOMOVE | SWP_NOZORDER); break;
          case ShrinkParent: dlg.SetWindowPos(nullptr, 0, 0, wr.Width() - 120, wr.Height(), SWP_NOMOVE | SWP_NOZORDER); break;
          case Show: dlg.ShowWindow(SW_SHOW); break;
          case Nudge:
            width = 70;
            // With SWP_NOMOVE the logical left stays 18. In a mirrored parent the physical left
            // edge must therefore move 10 pixels to the left as the width goes from 60 to 70.
            box.SetWindowPos(nullptr, 0, 0, width, 20, SWP_NOMOVE | SWP_NOZORDER);
            break;
        }
        zt::PumpFor(20);
      }
      CRect client;
      dlg.GetClientRect(&client);
      // Logical coordinates round-trip: GetWindowRect + ScreenToClient give what was placed.
      EXPECT_EQ(ClientRectOf(dlg, box.m_hWnd), CRect(18, 10, 18 + width, 30));
      // In a mirrored client area of width W, a box 60 wide at logical 18 begins at W - 78 from
      // the left, and at W - 88 once it is 70 wide.
      const int physical = rtl ? client.Width() - 18 - width : 18;
      EXPECT_NEAR(PhysicalLeft(box.m_hWnd), physical, zlui::Ratio() == 1.0 ? 0 : 1);
      // And the picture agrees: red inside the box, background beside it.
      std::string file = zltest::TempDir() + "/geometry.png";
      ASSERT_TRUE(zt::SaveWindowPng(dlg.m_hWnd, file));
      QImage img(QString::fromStdString(file));
      ASSERT_FALSE(img.isNull());
      // The picture covers the client area, so client positions serve directly as pixel positions
      // below.
      ASSERT_NEAR(img.width(), client.Width(), 1);
      EXPECT_EQ(zlui::FromQColor(img.pixelColor(physical + width / 2, 20)), kRed);
      // Samples 5 pixels beyond the edge the logical place counts from: x = 13 left to right, W -
      // 13 when mirrored. Height 20 is the middle of the box, which spans 10 to 30.
      EXPECT_NE(zlui::FromQColor(img.pixelColor(rtl ? physical + width + 5 : physical - 5, 20)), kRed);
      box.DestroyWindow();
      dlg.DestroyWindow();
    }
  }
}

TEST_F(GeometryTest, MirroredTextStartsAtTheRightEdge) {
  for (bool rtl : {false, true}) {
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(rtl ? 7102u : 7101u));
    auto* label = qobject_cast<QLabel*>(zlui::Get(dlg.GetDlgItem(11)->m_hWnd)->w.data());
    // findChild looks only at descendants, so the window's own widget is tried next in case it is
    // the line edit itself.
    auto* edit = zlui::Get(dlg.GetDlgItem(12)->m_hWnd)->w->findChild<QLineEdit*>();
    if (!edit) edit = qobject_cast<QLineEdit*>(zlui::Get(dlg.GetDlgItem(12)->m_hWnd)->w.data());
    ASSERT_NE(label, nullptr);
    ASSERT_NE(edit, nullptr);
    const Qt::Alignment want = rtl ? Qt::AlignRight : Qt::AlignLeft;
    // Qt's horizontal mask includes AlignAbsolute, so that bit is removed to compare the side
    // alone.
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute, want) << rtl;
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute, want) << rtl;
    // Latin text in a mirrored window still starts at the right: the alignment is absolute.
    EXPECT_TRUE(label->alignment() & Qt::AlignAbsolute);
    auto* multi = zlui::Get(dlg.GetDlgItem(13)->m_hWnd)->w->findChild<QPlainTextEdit*>();
    if (!multi) multi = qobject_cast<QPlainTextEdit*>(zlui::Get(dlg.GetDlgItem(13)->m_hWnd)->w.data());
    ASSERT_NE(multi, nullptr);
    // QPlainTextEdit has no alignment of its own; the document's default text option carries it.
    EXPECT_EQ(multi->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute, want);
    dlg.DestroyWindow();
  }
}

TEST_F(GeometryTest, DialogUnitsAreWindowsBaseUnitsScaledWithTheDpi) {
  // The base unit is 6 by 13 pixels at 96 DPI, so 330 by 200 units give 330 * 6 / 4 = 495 and 200
  // * 13 / 8 = 325. At 144 DPI the exact 742.5 and 487.5 round up to 743 and 488.
  struct Case { int dpi; int cx, cy; } cases[] = {{96, 495, 325}, {144, 743, 488}, {192, 990, 650}};
  for (const Case& c : cases) {
    // Set before Create, which turns the template's units into pixels.
    zt::SetDpi(c.dpi);
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(7103u));
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.Width(), c.cx) << c.dpi;
    EXPECT_EQ(client.Height(), c.cy) << c.dpi;
    CRect four(0, 0, 4, 8);
    dlg.MapDialogRect(&four);
    // Here the rounding falls on a single base unit: at 144 DPI, 13 * 1.5 = 19.5 becomes 20. Using
    // that 20 for the client height would give 500 instead of 488, so sizes must be scaled before
    // they are rounded.
    EXPECT_EQ(four, CRect(0, 0, MulDiv(6, c.dpi, 96), MulDiv(13, c.dpi, 96))) << c.dpi;
    dlg.DestroyWindow();
  }
}

// GetDeviceCaps reports device pixels: the screen's logical DPI times Qt's scale.
TEST_F(GeometryTest, ScreenDpiCountsDevicePixels) {
  zt::SetDpi(0);
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(7103u));
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  // A logical DPI of 96 on a screen with a scale of 1.5 gives 144.
  const int want = qRound(screen->logicalDotsPerInchX() * screen->devicePixelRatio());
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), want);
  CRect client;
  dlg.GetClientRect(&client);
  // Scales and divides in one step, so it rounds once: at 144 DPI, 330 * 864 / 384 = 742.5, which
  // becomes 743.
  EXPECT_EQ(client.Width(), MulDiv(330, 6 * want, 4 * 96));
  dlg.DestroyWindow();
}

}  // namespace
