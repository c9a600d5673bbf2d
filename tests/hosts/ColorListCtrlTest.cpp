#include <gtest/gtest.h>

#include <QImage>

#include "ColorListCtrl.h"
#include "TestEnv.h"
#include "dlgtemplate.h"
#include "testing.h"

namespace zt = zlui::testing;

namespace {

constexpr UINT kTemplate = 64010;
constexpr int kList = 100;
const ZLDialogItem kItems[] = {
    {u"SysListView32", kList, u"", 5, 5, 200, 100, LVS_REPORT | WS_BORDER | WS_VISIBLE, 0}};
const ZLDialogTemplate kDlg = {kTemplate, 210, 110, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, u"colours",
                               u"MS Shell Dlg", 8, kItems, 1};
ZLRegisterTemplate reg(&kDlg);

class ListDialog : public CDialog {
 public:
  ListDialog() : CDialog(kTemplate) {}
  CColorListCtrl m_list;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
  }
};

constexpr COLORREF kRed = RGB(220, 30, 30), kBlue = RGB(30, 30, 220);

class ColorListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dlg.Create(kTemplate, nullptr));
    dlg.ShowWindow(SW_SHOW);
    dlg.m_list.InsertColumn(0, u"A", LVCFMT_LEFT, 120);
    dlg.m_list.InsertColumn(1, u"B", LVCFMT_LEFT, 120);
    for (int i = 0; i < 5; ++i) {
      dlg.m_list.InsertItem(i, u"x");
      dlg.m_list.SetItemText(i, 1, u"y");
    }
  }
  void TearDown() override {
    dlg.DestroyWindow();
    zt::Verify();
  }
  // The background colour drawn in the cell, away from its text.
  COLORREF Cell(int row, int col) {
    zt::PumpFor(20);
    const std::string png = zltest::TempDir() + "/list.png";
    EXPECT_TRUE(zt::SaveWindowPng(dlg.m_list.m_hWnd, png));
    QImage img(QString::fromStdString(png));
    CRect r;
    dlg.m_list.GetSubItemRect(row, col, LVIR_BOUNDS, r);
    CRect client;
    dlg.m_list.GetClientRect(&client);
    const int dx = (img.width() - client.Width()) / 2;
    QColor c = img.pixelColor(dx + r.left + 90, dx + r.top + r.Height() / 2);
    return RGB(c.red(), c.green(), c.blue());
  }
  ListDialog dlg;
};

// Row 0 is the list's current row, drawn with a tint of its own: the checks use the rows below.
TEST_F(ColorListTest, ColoursStayWithTheirRowsThroughInsertAndDelete) {
  const COLORREF bk = dlg.m_list.GetBkColor();
  dlg.m_list.m_arrCellColors.Add({kRed, 1, 1});
  dlg.m_list.m_arrCellColors.Add({kBlue, 3, 1});
  dlg.m_list.m_arrCellColors.Add({kBlue, 3, 0});
  dlg.m_list.Invalidate();
  EXPECT_EQ(Cell(1, 1), kRed);
  EXPECT_EQ(Cell(1, 0), bk);   // no record for this cell
  EXPECT_EQ(Cell(2, 1), bk);   // nor below a coloured one

  dlg.m_list.DeleteItem(1);    // the red row goes, the blue one moves up to 2
  EXPECT_EQ(dlg.m_list.m_arrCellColors.GetSize(), 2);
  EXPECT_EQ(Cell(1, 1), bk);
  EXPECT_EQ(Cell(2, 1), kBlue);

  dlg.m_list.InsertItem(2, u"new");  // inserted at the blue row: the colour moves down with it
  EXPECT_EQ(Cell(2, 1), bk);
  EXPECT_EQ(Cell(3, 1), kBlue);
  EXPECT_EQ(Cell(3, 0), kBlue);
  EXPECT_EQ(Cell(4, 1), bk);

  dlg.m_list.DeleteAllItems();
  EXPECT_EQ(dlg.m_list.m_arrCellColors.GetSize(), 0);
  EXPECT_TRUE(dlg.m_list.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
}

}  // namespace
