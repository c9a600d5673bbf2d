// List views as the windows use them: owner-data lists that hand out one image slot per
// item, list view columns, and selected rows of a list that colours its cells.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "afxcmn.h"
#include "afxwin.h"
#include "dlgtemplate.h"
#include "UiFixture.h"
#include "testing.h"
#include "uiimpl.h"

namespace zt = zlui::testing;

namespace {

enum : int { kReport = 301, kIcons = 302, kList = 303 };

const ZLDialogItem kItems[] = {
    {u"SysListView32", kReport, u"", 4, 4, 120, 60, LVS_REPORT | LVS_OWNERDATA | WS_VISIBLE, 0},
    {u"SysListView32", kIcons, u"", 130, 4, 120, 60, LVS_ICON | LVS_OWNERDATA | WS_VISIBLE, 0},
    {u"SysListView32", kList, u"", 4, 70, 246, 40, LVS_LIST | WS_VISIBLE, 0},
};
const ZLDialogTemplate kTmpl = {7301, 256, 116, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, u"Lists", u"MS Shell Dlg", 8,
                                kItems, 3};
ZLRegisterTemplate g_reg(&kTmpl);

const COLORREF kColours[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200)};

HICON SolidIcon(int size, COLORREF c) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(zlui::ToQColor(c));
  return zlui::MakeIcon(img);
}

// The parent fills image 0 of each list with the asked item's colour, as a window with
// one thumbnail slot does.
class CDlgLists : public CDialog {
 public:
  CDlgLists() : CDialog(7301u) {}
  CListCtrl m_report, m_icons, m_list;
  CImageList m_small, m_large;
  std::vector<std::pair<int, UINT>> asked;  // list id, mask

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, kReport, m_report);
    DDX_Control(pDX, kIcons, m_icons);
    DDX_Control(pDX, kList, m_list);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_small.Create(16, 16, ILC_COLOR32, 1, 1);
    m_small.Add(SolidIcon(16, RGB(0, 0, 0)));
    m_large.Create(32, 32, ILC_COLOR32, 1, 1);
    m_large.Add(SolidIcon(32, RGB(0, 0, 0)));
    m_report.InsertColumn(0, u"Name", LVCFMT_LEFT, 150);
    m_report.SetImageList(&m_small, LVSIL_SMALL);
    m_icons.SetImageList(&m_large, LVSIL_NORMAL);
    m_report.SetItemCount(3);
    m_icons.SetItemCount(3);
    for (int i = 0; i < 12; ++i) m_list.InsertItem(i, u"Entry");
    return TRUE;
  }
  afx_msg void OnDispInfo(NMHDR* hdr, LRESULT* res) {
    auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
    asked.emplace_back(static_cast<int>(hdr->idFrom), di->item.mask);
    int i = di->item.iItem;
    if (di->item.mask & LVIF_TEXT) lstrcpynW(di->item.pszText, u"Item", di->item.cchTextMax);
    if (di->item.mask & LVIF_IMAGE) {
      CImageList& l = hdr->idFrom == kReport ? m_small : m_large;
      l.Replace(0, SolidIcon(hdr->idFrom == kReport ? 16 : 32, kColours[i % 3]));
      di->item.iImage = 0;
    }
    *res = 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDlgLists, CDialog)
  ON_NOTIFY(LVN_GETDISPINFO, kReport, OnDispInfo)
  ON_NOTIFY(LVN_GETDISPINFO, kIcons, OnDispInfo)
END_MESSAGE_MAP()

class ListTest : public UiFixture {
 protected:
  QImage Grab(HWND h) {
    std::string file = zltest::TempDir() + "/list.png";
    EXPECT_TRUE(zt::SaveWindowPng(h, file));
    return QImage(QString::fromStdString(file));
  }
};

TEST_F(ListTest, OwnerDataListsAskForEachItemsImageWhenTheyPaint) {
  CDlgLists dlg;
  ASSERT_TRUE(dlg.Create(7301u));
  dlg.ShowWindow(SW_SHOW);
  zt::PumpFor(50);
  for (CListCtrl* l : {&dlg.m_report, &dlg.m_icons}) {
    SCOPED_TRACE(l == &dlg.m_report ? "report" : "icons");
    QImage img = Grab(l->m_hWnd);
    ASSERT_FALSE(img.isNull());
    bool sawImage = false;
    for (auto& [id, mask] : dlg.asked) if (id == l->GetDlgCtrlID() && (mask & LVIF_IMAGE)) sawImage = true;
    EXPECT_TRUE(sawImage);
    for (int i = 0; i < 3; ++i) {
      CRect icon;
      ASSERT_TRUE(l->GetItemRect(i, &icon, LVIR_ICON));
      CPoint c = icon.CenterPoint();
      // The item's own colour (a focused item may be tinted): its channel leads.
      QColor got = img.pixelColor(c.x, c.y);
      int channel[] = {got.red(), got.green(), got.blue()};
      EXPECT_EQ(std::max_element(channel, channel + 3) - channel, i) << "item " << i << " at " << c.x << "," << c.y;
      EXPECT_GT(channel[i], 120) << "item " << i;
    }
  }
  dlg.DestroyWindow();
}

TEST_F(ListTest, ListViewFillsAColumnThenTheNext) {
  CDlgLists dlg;
  ASSERT_TRUE(dlg.Create(7301u));
  dlg.ShowWindow(SW_SHOW);
  zt::PumpFor(50);
  CRect first, second, last;
  ASSERT_TRUE(dlg.m_list.GetItemRect(0, &first, LVIR_BOUNDS));
  ASSERT_TRUE(dlg.m_list.GetItemRect(1, &second, LVIR_BOUNDS));
  ASSERT_TRUE(dlg.m_list.GetItemRect(11, &last, LVIR_BOUNDS));
  EXPECT_EQ(second.left, first.left);
  EXPECT_GT(second.top, first.top);
  EXPECT_GT(last.left, first.left);  // a 40-unit high list holds a few rows per column
  dlg.DestroyWindow();
}

// A list view with large images (the face selection's thumbnails): each item is as wide
// as the column, its name beside the image.
TEST_F(ListTest, ListViewItemsTakeTheColumnWidthWithTheNameBesideTheImage) {
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(7301u));
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_LIST, CRect(4, 4, 404, 204), &dlg, 400));
  CImageList images;
  images.Create(48, 48, ILC_COLOR32, 1, 1);
  images.Add(SolidIcon(48, RGB(0, 0, 200)));
  list.SetImageList(&images, LVSIL_SMALL);
  list.SetImageList(&images, LVSIL_NORMAL);
  list.InsertColumn(0, u"Column 1", LVCFMT_LEFT, 150);
  for (int i = 0; i < 4; ++i) list.InsertItem(i, u"Maria Santos", 0);
  dlg.ShowWindow(SW_SHOW);
  zt::PumpFor(50);
  CRect bounds, icon, label;
  ASSERT_TRUE(list.GetItemRect(0, &bounds, LVIR_BOUNDS));
  ASSERT_TRUE(list.GetItemRect(0, &icon, LVIR_ICON));
  ASSERT_TRUE(list.GetItemRect(0, &label, LVIR_LABEL));
  EXPECT_EQ(bounds.Width(), 150);
  EXPECT_GE(bounds.Height(), 48);
  EXPECT_GE(label.left, icon.right - 1);
  EXPECT_LE(label.right, bounds.right);
  EXPECT_GT(label.Width(), 60);  // room for the name
  list.DestroyWindow();
  dlg.DestroyWindow();
}

// A list that colours cells through custom draw (as the device list does) shows its
// selected row in the selection colours, with or without grid lines.
class CCellColours : public CListCtrl {
 protected:
  afx_msg void OnCustomDraw(NMHDR* hdr, LRESULT* res) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT || cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      *res = CDRF_NOTIFYITEMDRAW;
      return;
    }
    cd->clrTextBk = RGB(250, 230, 120);
    cd->clrText = RGB(250, 250, 250);
    *res = CDRF_NEWFONT;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCellColours, CListCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

TEST_F(ListTest, SelectedRowsOfAColouredListUseTheSelectionColours) {
  for (DWORD grid : {0u, static_cast<DWORD>(LVS_EX_GRIDLINES)}) {
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(7301u));
    CCellColours list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(4, 4, 204, 104), &dlg, 400));
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | grid);
    list.InsertColumn(0, u"Name", LVCFMT_LEFT, 180);
    for (int i = 0; i < 3; ++i) list.InsertItem(i, u"WWWWWWWWWWWW");
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    dlg.ShowWindow(SW_SHOW);
    zt::PumpFor(50);
    QImage img = Grab(list.m_hWnd);
    ASSERT_FALSE(img.isNull());
    CRect row;
    ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_BOUNDS));
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    int back = 0, text = 0, cellColour = 0;
    for (int x = row.left + 2; x < row.left + 120; ++x) {
      COLORREF c = zlui::FromQColor(img.pixelColor(x, row.CenterPoint().y));
      if (c == highlight) ++back;
      // Text pixels in the highlighted text colour (antialiased: close to it).
      auto near = [](int a, int b) { return std::abs(a - b) < 24; };
      if (near(GetRValue(c), GetRValue(highlightText)) && near(GetGValue(c), GetGValue(highlightText)) &&
          near(GetBValue(c), GetBValue(highlightText)))
        ++text;
      if (c == RGB(250, 230, 120)) ++cellColour;
    }
    EXPECT_GT(back, 10) << "grid " << grid;
    EXPECT_GT(text, 3) << "grid " << grid;
    EXPECT_EQ(cellColour, 0) << "grid " << grid;
    list.DestroyWindow();
    dlg.DestroyWindow();
  }
}

// Rows added to a sorted list while its redraw is off: in order, out of order and equal
// ones land where a sorted list puts them, with their data, whether read while redraw is
// still off or after it is on again.
TEST_F(ListTest, SortedRowsAddedWithRedrawOffKeepTheirOrderAndData) {
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(7301u));
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SORTASCENDING, CRect(4, 4, 204, 104), &dlg, 401));
  list.InsertColumn(0, u"Name", LVCFMT_LEFT, 180);
  auto rows = [&] {
    std::vector<std::pair<std::u16string, DWORD_PTR>> out;
    for (int i = 0; i < list.GetItemCount(); ++i) out.emplace_back(list.GetItemText(i, 0).GetString(), list.GetItemData(i));
    return out;
  };
  const std::vector<std::pair<std::u16string, DWORD_PTR>> expected = {
      {u"alma", 5}, {u"Bern", 1}, {u"bern", 6}, {u"Cork", 2}, {u"Dover", 3}, {u"Essen", 4}};
  for (bool readWhileOff : {true, false}) {
    SCOPED_TRACE(readWhileOff ? "read with redraw off" : "read after redraw on");
    list.SetRedraw(FALSE);
    const std::pair<const char16_t*, int> adds[] = {{u"Bern", 1}, {u"Cork", 2}, {u"Dover", 3}, {u"Essen", 4},
                                                    {u"alma", 5}, {u"bern", 6}};
    std::vector<int> at;
    for (const auto& [text, data] : adds) at.push_back(list.InsertItem(LVIF_TEXT | LVIF_PARAM, 99, text, 0, 0, 0, data));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 0, 2}), at) << "the row each one went to";
    if (readWhileOff) EXPECT_EQ(expected, rows());
    list.SetRedraw(TRUE);
    EXPECT_EQ(expected, rows());
    list.SetItemState(5, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(5, list.GetNextItem(-1, LVNI_SELECTED));
    list.DeleteAllItems();
    EXPECT_EQ(0, list.GetItemCount());
  }
  list.DestroyWindow();
  dlg.DestroyWindow();
}

}  // namespace
