// The kits driven as the windows drive them: created in a dialog, set up, clicked by
// sending what a click sends, and read back.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <atomic>
#include <memory>
#include <thread>
#include <string>

#include "KitDialog.h"
#include "TestEnv.h"
#include "testing.h"

using namespace kittest;
namespace zt = zlui::testing;

namespace {

// Each test gets a fresh modeless dialog, so counters and rows never carry over. Nothing runs a
// message loop by itself here: posted messages and painting happen only while a test pumps.
class KitWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterResources();
    dlg = std::make_unique<KitDialog>();
    ASSERT_TRUE(dlg->Create(kTemplate));
    dlg->ShowWindow(SW_SHOW);
    zt::PumpFor(20);
  }
  void TearDown() override {
    // The window goes before the C++ object that its messages are routed to. The checks cover a
    // SetUp that failed before the dialog or its window existed.
    if (dlg && ::IsWindow(dlg->m_hWnd)) dlg->DestroyWindow();
    dlg.reset();
    zt::Verify();
  }
  // Columns and rows as the synchronization window sets them up.
  void FillList() {
    CXListCtrl& l = dlg->m_list;
    CRect rc;
    l.GetClientRect(rc);
    l.InsertColumn(0, u"Camera Name", LVCFMT_LEFT, 120);
    l.InsertColumn(1, u"Enrolled Face No.", LVCFMT_LEFT, 100);
    l.InsertColumn(2, u"IP", LVCFMT_LEFT, 90);
    const char16_t* names[] = {u"Gate", u"Lobby", u"Dock", u"Roof"};
    for (int i = 0; i < 4; ++i) {
      l.InsertItem(i, names[i]);
      l.SetItemText(i, 1, u"Query...");
      l.SetItemText(i, 2, u"10.0.0.1");
      l.SetCheckbox(i, 0, 0);
      // The data is 100 plus the starting index, so a row can still be recognised after others are
      // inserted, deleted or sorted around it.
      l.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
    }
  }
  CPoint CellPoint(int item, int sub) {
    CRect rc;
    // EXPECT is used because ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_TRUE(dlg->m_list.GetSubItemRect(item, sub, LVIR_BOUNDS, rc));
    // Four pixels in from the left edge and halfway down, in client coordinates, which is what the
    // mouse messages carry.
    return CPoint(rc.left + 4, (rc.top + rc.bottom) / 2);
  }
  void Click(int item, int sub) {
    CPoint p = CellPoint(item, sub);
    // SendMessage returns after the list has handled the message, so a test can check a tick right
    // after Click. Work that the list posts to itself still needs pumping.
    dlg->m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    dlg->m_list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  }
  QImage Shot(CWnd& w, const std::string& name) {
    std::string path = zltest::TempDir() + "/" + name + ".png";
    EXPECT_TRUE(zt::SaveWindowPng(w.m_hWnd, path));
    // An unreadable file gives a null QImage, so a failed capture shows as isNull. Reusing a name
    // overwrites the earlier picture.
    return QImage(QString::fromStdString(path));
  }
  std::unique_ptr<KitDialog> dlg;
};

// ---------------------------------------------------------------- CButtonST
TEST_F(KitWindow, ButtonIconsAndColoursFollowTheState) {
  CButtonST& b = dlg->m_add;
  EXPECT_EQ(b.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  ASSERT_EQ(b.SetIcon(kIconIn, kIconOut, kIconDis), static_cast<DWORD>(BTNST_OK));
  EXPECT_EQ(b.SetIcon(kIconIn, 99999, 0), static_cast<DWORD>(BTNST_OK));  // a missing second icon is none
  EXPECT_EQ(b.SetIcon(99999, kIconOut, kIconDis), static_cast<DWORD>(BTNST_INVALIDRESOURCE));
  // The set is loaded again because the call with 99999 as second icon succeeded and left the
  // button without a normal icon.
  ASSERT_EQ(b.SetIcon(kIconIn, kIconOut, kIconDis), static_cast<DWORD>(BTNST_OK));
  // GetStateIcon goes by slot: 0 hover, 1 normal, 2 disabled. IconForState below takes ODS_ flags
  // instead and chooses among these three.
  HICON in = b.GetStateIcon(0), out = b.GetStateIcon(1), dis = b.GetStateIcon(2);
  ASSERT_TRUE(in && out && dis);

  const COLORREF bkIn = RGB(200, 0, 0), bkOut = RGB(0, 0, 200), bkFocus = RGB(0, 200, 0);
  b.SetColor(CButtonST::BTNST_COLOR_BK_IN, bkIn);
  b.SetColor(CButtonST::BTNST_COLOR_BK_OUT, bkOut);
  b.SetColor(CButtonST::BTNST_COLOR_BK_FOCUS, bkFocus);
  // The number of colours is one past the last valid index, so it serves as the smallest bad one.
  EXPECT_EQ(b.SetColor(CButtonST::BTNST_MAX_COLORS, 0), static_cast<DWORD>(BTNST_INVALIDINDEX));
  b.DrawBorder(FALSE);
  b.SetWindowText(u"");

  EXPECT_EQ(b.IconForState(0), out);
  EXPECT_EQ(b.BackgroundForState(0), bkOut);
  // Focus changes the background when the mouse is elsewhere. With the mouse over the button the
  // same flag gives bkIn, so hover wins over focus.
  EXPECT_EQ(b.BackgroundForState(ODS_FOCUS), bkFocus);
  EXPECT_EQ(b.IconForState(ODS_SELECTED), in);
  EXPECT_EQ(b.IconForState(ODS_DISABLED), dis);

  // The mouse over the button: hover icon and colour until it leaves.
  b.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  EXPECT_TRUE(b.IsMouseOver());
  EXPECT_EQ(b.IconForState(0), in);
  EXPECT_EQ(b.BackgroundForState(ODS_FOCUS), bkIn);
  // The leave message is sent by hand, as no real cursor is over the window.
  b.SendMessage(WM_MOUSELEAVE);
  EXPECT_FALSE(b.IsMouseOver());
  EXPECT_EQ(b.IconForState(0), out);

  // What is painted: the state's background around the icon, no border.
  zt::PumpFor(20);
  QImage img = Shot(b, "button");
  ASSERT_FALSE(img.isNull());
  // (1, 1) lies in the margin that FillIcon leaves bare. With the border off it must show the
  // normal background.
  EXPECT_EQ(img.pixelColor(1, 1), QColor(0, 0, 200));
  QColor centre = img.pixelColor(img.width() / 2, img.height() / 2);
  EXPECT_EQ(centre, QColor(0, 90, 200));  // the normal icon
  b.EnableWindow(FALSE);
  zt::PumpFor(20);
  img = Shot(b, "button-disabled");
  // This grey is the fill that KitDialog registers for kIconDis, so the picture proves that the
  // disabled icon was drawn.
  EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), QColor(160, 160, 160));
}

// Being owner-drawn must not cost the button its BN_CLICKED. The click has to reach OnAdd in the
// dialog, which counts it.
TEST_F(KitWindow, IconButtonStillClicks) {
  dlg->m_add.SetIcon(kIconIn, kIconOut, kIconDis);
  dlg->m_add.SendMessage(BM_CLICK);
  EXPECT_TRUE(zt::PumpUntil([&] { return dlg->addClicks == 1; }, 1000));
}

TEST_F(KitWindow, ButtonTooltipTurnsLiteralLineBreaksIntoLines) {
  // The doubled backslashes put the characters backslash, r, backslash, n into the text. They must
  // come back as a real carriage return and line feed.
  dlg->m_tip.SetTooltipText(u"Face size at least 90 pixels.\\r\\nMaximum file size 350 KB.");
  EXPECT_EQ(dlg->m_tip.GetTooltipText(), CString(u"Face size at least 90 pixels.\r\nMaximum file size 350 KB."));
  dlg->m_tip.SetTooltipText(u"second");
  EXPECT_EQ(dlg->m_tip.GetTooltipText(), CString(u"second"));
}

TEST_F(KitWindow, ButtonCreatedAtRunTimeIsOwnerDrawnAndClicks) {
  CButtonST swatch;
  ASSERT_TRUE(swatch.Create(u"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 5, 33, 33), dlg.get(), 4567));
  // BS_PUSHBUTTON was asked for, but the type bits must read BS_OWNERDRAW. The type is a value in
  // a masked field, not a single flag, hence the mask before comparing.
  EXPECT_EQ(swatch.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  swatch.SetColor(CButtonST::BTNST_COLOR_BK_OUT, RGB(255, 128, 0));
  zt::PumpFor(20);
  QImage img = Shot(swatch, "swatch");
  EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), QColor(255, 128, 0));
  swatch.DestroyWindow();

  // A plain push button bound later (as DDX_Control binds template buttons) turns owner-drawn.
  CButton plain;
  ASSERT_TRUE(plain.Create(u"Plain", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, CRect(40, 5, 68, 33), dlg.get(), 4568));
  // Detach gives up the handle without destroying the window. It must come first, because one
  // window cannot belong to two CWnd objects at once.
  HWND h = plain.Detach();
  CButtonST bound;
  ASSERT_TRUE(bound.SubclassWindow(h));
  EXPECT_EQ(bound.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  // The default-button mark is itself a button type, so switching to BS_OWNERDRAW overwrites it in
  // the style. The object has to remember it from before the switch.
  EXPECT_TRUE(bound.GetDefault());
  // ...and from then on paints through DrawItem, not as a push button.
  bound.SetColor(CButtonST::BTNST_COLOR_BK_OUT, RGB(0, 160, 96));
  bound.SetWindowText(u"");
  zt::PumpFor(20);
  img = Shot(bound, "bound");
  EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), QColor(0, 160, 96));
  bound.DestroyWindow();
}

// ---------------------------------------------------------------- CXListCtrl
TEST_F(KitWindow, ListRowsAndCellsKeepTheirColours) {
  CXListCtrl& l = dlg->m_list;
  FillList();
  const COLORREF failBk = 0x00001DE3;
  // FillList made rows 0 to 3, so index 4 appends, and the returned index is the one to use for
  // the other cells.
  int row = l.InsertItem(4, u"Failed", RGB(0, 0, 0), failBk);
  ASSERT_EQ(row, 4);
  l.SetItemText(row, 1, u"Fail", RGB(0, 0, 0), failBk);
  l.SetItemText(row, 2, u"timeout details", RGB(0, 0, 0), failBk);
  l.SetItemToolTipText(row, 2, u"timeout details");
  EXPECT_EQ(l.GetItemBkColor(row, 0), failBk);
  EXPECT_EQ(l.GetItemBkColor(row, 2), failBk);
  // A cell with no colour of its own reports the system window colour, not zero.
  EXPECT_EQ(l.GetItemBkColor(0, 1), ::GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(l.GetItemText(row, 1), CString(u"Fail"));
  l.SetItemTextColor(1, 1, RGB(0, 128, 0));
  EXPECT_EQ(l.GetItemTextColor(1, 1), RGB(0, 128, 0));
  // The green set on cell (1, 1) must not spread to its neighbour in the same row.
  EXPECT_EQ(l.GetItemTextColor(1, 0), ::GetSysColor(COLOR_WINDOWTEXT));
  // Cells outside the columns are refused, not created.
  EXPECT_FALSE(l.SetItemText(row, 3, u"x"));
  // The list has rows 0 to 4 and columns 0 to 2, so row 9 and column 3 both lie outside.
  EXPECT_FALSE(l.SetItemBkColor(9, 0, 0));

  // Painted: the failed row's cells carry its background.
  zt::PumpFor(30);
  QImage img = Shot(l, "list-colours");
  ASSERT_FALSE(img.isNull());
  CRect cell;
  ASSERT_TRUE(l.GetSubItemRect(row, 1, LVIR_BOUNDS, cell));
  // The point is 6 px from the right edge of a 100 px column, clear of the short left-aligned
  // word, so it hits plain background.
  QColor c = img.pixelColor(cell.right - 6, (cell.top + cell.bottom) / 2 + 1);
  // A COLORREF keeps red in its lowest byte: 0x00001DE3 is red E3, green 1D, blue 00.
  EXPECT_EQ(c, QColor(0xE3, 0x1D, 0x00));
}

TEST_F(KitWindow, ListItemDataSurvivesInsertAndDelete) {
  CXListCtrl& l = dlg->m_list;
  FillList();
  EXPECT_EQ(l.GetItemData(2), static_cast<DWORD_PTR>(102));
  l.InsertItem(0, u"First");
  // The new row starts with data 0 and pushes the others down, so 102 moves from index 2 to 3.
  EXPECT_EQ(l.GetItemData(0), static_cast<DWORD_PTR>(0));
  EXPECT_EQ(l.GetItemData(3), static_cast<DWORD_PTR>(102));
  // Item data through LVITEM is the row's own data too.
  LVITEM lv{};
  lv.mask = LVIF_PARAM;
  lv.iItem = 1;
  lv.lParam = 555;
  ASSERT_TRUE(l.SetItem(&lv));
  // The field is cleared so that the 555 read next can only have come from the list.
  lv.lParam = 0;
  ASSERT_TRUE(l.GetItem(&lv));
  EXPECT_EQ(lv.lParam, 555);
  EXPECT_EQ(l.GetCheckbox(1, 0), 0);  // the row kept its cells
  ASSERT_TRUE(l.DeleteItem(0));
  ASSERT_TRUE(l.DeleteItem(0));
  EXPECT_EQ(l.GetItemCount(), 3);
  // Five rows lose "First" and then "Gate", whose data had become 555. That leaves three, with
  // Lobby and its 101 on top.
  EXPECT_EQ(l.GetItemData(0), static_cast<DWORD_PTR>(101));
  EXPECT_EQ(l.GetCheckbox(0, 0), 0);
  EXPECT_TRUE(l.DeleteAllItems());
  EXPECT_EQ(l.GetItemCount(), 0);
  // For a row that does not exist the answer is -1, the same value as for a cell without a box.
  EXPECT_EQ(l.GetCheckbox(0, 0), -1);
}

TEST_F(KitWindow, ListSortsByTheRowsOwnData) {
  CXListCtrl& l = dlg->m_list;
  FillList();  // data 100..103, boxes unticked
  l.SetCheckbox(0, 0, 1);
  // The comparison receives the rows' item data, not their indices. b - a sorts downwards, giving
  // 103, 102, 101, 100.
  ASSERT_TRUE(l.SortItems([](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(b - a); }, 0));
  EXPECT_EQ(l.GetItemData(0), static_cast<DWORD_PTR>(103));
  EXPECT_EQ(l.GetItemText(0, 0), CString(u"Roof"));
  EXPECT_EQ(l.GetItemData(3), static_cast<DWORD_PTR>(100));
  // Gate was ticked at row 0 and is now at row 3. Its tick must have moved with it.
  EXPECT_EQ(l.GetCheckbox(3, 0), 1);  // the cells go with their row
}

TEST_F(KitWindow, CheckBoxClickTogglesAndTellsTheParent) {
  CXListCtrl& l = dlg->m_list;
  FillList();
  l.SetCheckbox(3, 0, -1);  // a row without a box
  l.SetEnabled(2, FALSE);   // the source row: disabled

  Click(1, 0);
  EXPECT_EQ(l.GetCheckbox(1, 0), 1);
  ASSERT_EQ(dlg->checkClicks.size(), 1u);
  // The message carries the row in WPARAM and the column in LPARAM.
  EXPECT_EQ(dlg->checkClicks[0], std::make_pair(WPARAM(1), LPARAM(0)));
  Click(1, 0);
  EXPECT_EQ(l.GetCheckbox(1, 0), 0);

  Click(2, 0);  // disabled: nothing changes, nobody is told
  EXPECT_EQ(l.GetCheckbox(2, 0), 0);
  Click(3, 0);  // no box: nothing to toggle
  EXPECT_EQ(l.GetCheckbox(3, 0), -1);
  Click(0, 1);  // a text cell of an enabled row
  EXPECT_EQ(l.GetCheckbox(0, 0), 0);
  // Five clicks were sent, but just the two on row 1 toggled a box, so the parent has heard twice.
  EXPECT_EQ(dlg->checkClicks.size(), 2u);
  EXPECT_FALSE(l.GetEnabled(2));
  EXPECT_TRUE(l.GetEnabled(1));
  EXPECT_EQ(l.CountCheckedItems(0), 0);
}

TEST_F(KitWindow, WorkerReadsTicksThroughTheListThread) {
  CXListCtrl& l = dlg->m_list;
  FillList();
  l.SetCheckbox(1, 0, 1);
  l.SetCheckbox(3, 0, 1);
  std::atomic<bool> done{false};
  std::vector<int> ticked;
  std::vector<DWORD_PTR> data;
  CString name;
  // As the live-enrollment worker does while the window waits for it.
  std::thread worker([&] {
    // The worker is the sole user of ticked, data and name until it is joined, so they need no
    // lock. Only done is read by both threads while it runs.
    for (int i = 0; i < l.GetItemCount(); ++i) {
      if (l.GetCheckbox(i, 0) == 1) ticked.push_back(i);
      data.push_back(l.GetItemData(i));
    }
    name = l.GetItemText(3, 0);
    done = true;
  });
  // Pumping must come before join. Calls to a window owned by this thread wait until it handles
  // messages, so joining first could leave both threads waiting for each other.
  EXPECT_TRUE(zt::PumpUntil([&] { return done.load(); }, 5000));
  worker.join();
  EXPECT_EQ(ticked, (std::vector<int>{1, 3}));
  EXPECT_EQ(data, (std::vector<DWORD_PTR>{100, 101, 102, 103}));
  EXPECT_EQ(name, CString(u"Roof"));
}

TEST_F(KitWindow, HeaderBoxTicksTheWholeColumn) {
  CXListCtrl& l = dlg->m_list;
  FillList();
  ASSERT_TRUE(l.LoadCheckboxImages(kChecks, 13, RGB(255, 0, 255)));
  l.SetHeaderCheckedState(0, XHEADERCTRL_UNCHECKED_IMAGE);
  // Column 1 is given no header box, which the third click below depends on.
  l.SetHeaderCheckedState(1, XHEADERCTRL_NO_IMAGE);
  EXPECT_EQ(l.GetHeaderCheckedState(0), XHEADERCTRL_UNCHECKED_IMAGE);
  l.SetCheckbox(3, 0, -1);
  l.SetEnabled(2, FALSE);

  // What a click on the first header section sends.
  NMLISTVIEW nm{};
  nm.hdr.hwndFrom = l.m_hWnd;
  nm.hdr.idFrom = kList;
  nm.hdr.code = LVN_COLUMNCLICK;
  nm.iItem = -1;
  nm.iSubItem = 0;
  // The notification goes to the dialog, as a list view reports to its parent. One message must
  // both toggle the column in the list and reach the dialog's own handler.
  dlg->SendMessage(WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&nm));
  EXPECT_EQ(l.GetHeaderCheckedState(0), XHEADERCTRL_CHECKED_IMAGE);
  EXPECT_EQ(l.GetCheckbox(0, 0), 1);
  EXPECT_EQ(l.GetCheckbox(1, 0), 1);
  EXPECT_EQ(l.GetCheckbox(2, 0), 0);   // disabled row keeps its box
  EXPECT_EQ(l.GetCheckbox(3, 0), -1);  // no box stays none
  ASSERT_EQ(dlg->columnClicks.size(), 1u);  // the parent hears of it too

  dlg->SendMessage(WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&nm));
  // The header box was ticked by the first click, so the second one clears the column again.
  EXPECT_EQ(l.GetCheckbox(0, 0), 0);
  // A column without a header box: a click changes no box.
  nm.iSubItem = 1;
  // Column 1 gets a real, unticked box. Without it, an unchanged value would prove nothing.
  l.SetCheckbox(0, 1, 0);
  dlg->SendMessage(WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&nm));
  EXPECT_EQ(l.GetCheckbox(0, 1), 0);
  // Two clicks on column 0 and one on column 1: the dialog hears of each, whether or not a box
  // changed.
  EXPECT_EQ(dlg->columnClicks.size(), 3u);

  // Ticking every box by hand ticks the header box (the row without a box does not count).
  for (int i = 0; i < 3; ++i) l.SetCheckbox(i, 0, 1);
  EXPECT_EQ(l.GetCheckbox(3, 0), -1);
  // Row 2 is disabled, but SetCheckbox still ticks it: disabling blocks clicks, not code. Rows 0
  // to 2 are then the whole set of boxes in the column.
  EXPECT_EQ(l.GetHeaderCheckedState(0), XHEADERCTRL_CHECKED_IMAGE);
  // One unticked box is enough to clear the header box.
  l.SetCheckbox(1, 0, 0);
  EXPECT_EQ(l.GetHeaderCheckedState(0), XHEADERCTRL_UNCHECKED_IMAGE);
}

TEST_F(KitWindow, ListCreatedAtRunTimeHasItsHeaderBox) {
  CXListCtrl l;
  // This list is made with Create rather than bound to a template control, so its header has to be
  // ready by that route too.
  ASSERT_TRUE(l.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, CRect(10, 10, 200, 120), dlg.get(), 4700));
  l.InsertColumn(0, u"Camera Name", LVCFMT_LEFT, 150);
  l.InsertItem(0, u"Gate");
  l.SetCheckbox(0, 0, 0);
  EXPECT_TRUE(l.SetHeaderCheckedState(0, XHEADERCTRL_UNCHECKED_IMAGE));
  l.SetCheckbox(0, 0, 1);
  // With a single row, ticking its box already means that the whole column is ticked.
  EXPECT_EQ(l.GetHeaderCheckedState(0), XHEADERCTRL_CHECKED_IMAGE);
  l.DestroyWindow();
}

TEST_F(KitWindow, CellTooltipsShowPerCell) {
  CXListCtrl& l = dlg->m_list;
  FillList();
  l.SetItemToolTipText(1, 2, u"device detail");
  // The text is stored while tooltips are off, but not shown. Turning them on later brings it out
  // without setting it again.
  EXPECT_TRUE(l.ToolTipAt(CellPoint(1, 2)).IsEmpty());  // tooltips not turned on yet
  l.EnableToolTips(TRUE);
  EXPECT_EQ(l.ToolTipAt(CellPoint(1, 2)), CString(u"device detail"));
  EXPECT_TRUE(l.ToolTipAt(CellPoint(1, 1)).IsEmpty());
  EXPECT_TRUE(l.ToolTipAt(CellPoint(0, 2)).IsEmpty());
  EXPECT_EQ(l.GetItemToolTipText(1, 2), CString(u"device detail"));
  l.DeleteAllToolTips();
  EXPECT_TRUE(l.ToolTipAt(CellPoint(1, 2)).IsEmpty());
}

TEST_F(KitWindow, ComboCellTakesTheChosenItem) {
  CXListCtrl& l = dlg->m_list;
  FillList();
  CStringArray items;
  items.Add(u"Low");
  items.Add(u"High");
  ASSERT_TRUE(l.SetComboBox(0, 1, TRUE, &items, 4, 0));
  // The cell shows entry 0 before the combo has been opened.
  EXPECT_EQ(l.GetComboText(0, 1), CString(u"Low"));
  Click(0, 1);
  // The combo exists only while the cell is being edited, so it is fetched after the click and is
  // null again once the choice is taken.
  CXCombo* combo = l.GetActiveCombo();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetCount(), 2);
  EXPECT_EQ(combo->GetCurSel(), 0);
  combo->SetCurSel(1);
  // What choosing in the drop list sends to the combo's parent.
  l.SendMessage(WM_COMMAND, MAKEWPARAM(combo->GetDlgCtrlID(), CBN_SELENDOK), reinterpret_cast<LPARAM>(combo->m_hWnd));
  // The handle is saved now because the combo pointer must not be used once the list has closed
  // it.
  HWND comboWnd = combo->m_hWnd;
  ASSERT_TRUE(zt::PumpUntil([&] { return l.GetActiveCombo() == nullptr; }, 2000));
  EXPECT_FALSE(::IsWindow(comboWnd));
  EXPECT_EQ(l.GetItemText(0, 1), CString(u"High"));
  ASSERT_EQ(dlg->comboPicks.size(), 1u);
  // As with the check boxes, the row comes first and the column second.
  EXPECT_EQ(dlg->comboPicks[0], std::make_pair(WPARAM(0), LPARAM(1)));
}

TEST_F(KitWindow, EditCellTakesTextOnEnterAndDropsItOnEscape) {
  CXListCtrl& l = dlg->m_list;
  FillList();
  ASSERT_TRUE(l.SetEdit(1, 2));
  Click(1, 2);
  CXEdit* edit = l.GetActiveEdit();
  ASSERT_NE(edit, nullptr);
  CString shown;
  edit->GetWindowText(shown);
  EXPECT_EQ(shown, CString(u"10.0.0.1"));
  edit->SetWindowText(u"10.0.0.9");
  // The key is handed straight to PreTranslateMessage, as the message loop would do before
  // dispatching. A true result means the key was consumed and goes no further.
  MSG enter{edit->m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  EXPECT_TRUE(edit->PreTranslateMessage(&enter));
  ASSERT_TRUE(zt::PumpUntil([&] { return l.GetActiveEdit() == nullptr; }, 2000));
  EXPECT_EQ(l.GetItemText(1, 2), CString(u"10.0.0.9"));
  ASSERT_EQ(dlg->editEnds.size(), 1u);

  Click(1, 2);
  // The earlier edit has been closed, so the pointer is fetched anew after each click.
  edit = l.GetActiveEdit();
  ASSERT_NE(edit, nullptr);
  edit->SetWindowText(u"junk");
  MSG esc{edit->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
  EXPECT_TRUE(edit->PreTranslateMessage(&esc));
  ASSERT_TRUE(zt::PumpUntil([&] { return l.GetActiveEdit() == nullptr; }, 2000));
  EXPECT_EQ(l.GetItemText(1, 2), CString(u"10.0.0.9"));
  // Escape discards "junk" and sends no message, so the count stays at 1.
  EXPECT_EQ(dlg->editEnds.size(), 1u);

  // Moving the focus away takes the text.
  Click(1, 2);
  edit = l.GetActiveEdit();
  ASSERT_NE(edit, nullptr);
  edit->SetWindowText(u"10.0.0.7");
  // The message is sent by hand, so the result does not depend on which window really has the
  // focus.
  edit->SendMessage(WM_KILLFOCUS, 0, 0);
  ASSERT_TRUE(zt::PumpUntil([&] { return l.GetActiveEdit() == nullptr; }, 2000));
  EXPECT_EQ(l.GetItemText(1, 2), CString(u"10.0.0.7"));
  EXPECT_EQ(dlg->editEnds.size(), 2u);

  // A click on the list moves the focus first, then lands: the text is still taken.
  Click(1, 2);
  edit = l.GetActiveEdit();
  ASSERT_NE(edit, nullptr);
  edit->SetWindowText(u"10.0.0.5");
  edit->SendMessage(WM_KILLFOCUS, 0, 0);
  // Nothing is pumped between the loss of focus and this click. The list must finish the pending
  // edit before it acts on the click, and cell (0, 1) opens no editor of its own.
  Click(0, 1);
  EXPECT_EQ(l.GetActiveEdit(), nullptr);
  EXPECT_EQ(l.GetItemText(1, 2), CString(u"10.0.0.5"));
  zt::PumpFor(20);
  // The pump lets late messages arrive. A count of 3 shows that the text was taken once, not once
  // for the focus and again for the click.
  EXPECT_EQ(dlg->editEnds.size(), 3u);
}

// ---------------------------------------------------------------- COXMaskedEdit
TEST_F(KitWindow, MaskedEditTextHoldsLiteralsAndPrompts) {
  COXMaskedEdit& e = dlg->m_card;
  // In overwrite mode a typed character replaces the one at its position instead of pushing the
  // rest along.
  e.SetInsertMode(FALSE);
  e.SetAutoTab(TRUE);
  e.SetPromptSymbol(u'_');
  e.SetMask(u"###-#####");
  CString text;
  e.GetWindowText(text);
  EXPECT_EQ(text, CString(u"___-_____"));

  e.SetSel(0, 0);
  // The x does not fit a digit position and is dropped without moving the caret, so the 3 lands in
  // the third place.
  for (char16_t ch : std::u16string(u"12x3")) e.SendMessage(WM_CHAR, ch, 1);
  e.GetWindowText(text);
  EXPECT_EQ(text, CString(u"123-_____"));
  // Backspace steps over the dash and puts a prompt where the 3 was. The dash itself stays.
  e.SendMessage(WM_CHAR, VK_BACK, 1);
  e.GetWindowText(text);
  EXPECT_EQ(text, CString(u"12_-_____"));

  // Data exchange writes the stored text back; an empty text shows the bare mask.
  e.SetWindowText(u"255-65535");
  e.GetWindowText(text);
  EXPECT_EQ(text, CString(u"255-65535"));
  // The input data leaves out the mask's literals, here the dash, while the window text keeps
  // them.
  EXPECT_EQ(e.GetInputData(), CString(u"25565535"));
  e.SetWindowText(u"");
  e.GetWindowText(text);
  EXPECT_EQ(text, CString(u"___-_____"));

  // A new mask keeps what still fits.
  e.SetWindowText(u"123-45678");
  // Only the entered characters carry over, not the old dash: 12345678 fills the first two groups
  // and the other eight places show prompts.
  e.SetMask(u"BBBB BBBB BBBB BBBB");
  e.GetWindowText(text);
  EXPECT_EQ(text, CString(u"1234 5678 ____ ____"));
  e.EnableWindow(FALSE);
  EXPECT_FALSE(e.IsWindowEnabled());
}

TEST_F(KitWindow, MaskedEditPutsOutsideChangesBackIntoTheMask) {
  COXMaskedEdit& e = dlg->m_card;
  e.SetPromptSymbol(u'_');
  e.SetMask(u"###-#####");
  // Text that bypassed the mask (as a paste into the edit does), then EN_CHANGE.
  e.DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"12ab345"));
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(kCard, EN_CHANGE), reinterpret_cast<LPARAM>(e.m_hWnd));
  CString text;
  e.GetWindowText(text);
  // The letters are dropped and 12345 is laid out again: three digits, the dash, two digits and
  // three prompts.
  EXPECT_EQ(text, CString(u"123-45___"));
}

TEST_F(KitWindow, MaskedEditAutoTabsAfterTheLastPosition) {
  COXMaskedEdit& e = dlg->m_card;
  e.SetInsertMode(FALSE);
  e.SetAutoTab(TRUE);
  e.SetPromptSymbol(u'_');
  e.SetMask(u"##-##");
  // The focus has to start in the masked edit, otherwise there would be nothing to move on from.
  e.SetFocus();
  zt::PumpFor(10);
  e.SetSel(0, 0);
  for (char16_t ch : std::u16string(u"123")) e.SendMessage(WM_CHAR, ch, 1);
  // Three of the four digit places are filled, so the focus must not have moved on yet.
  EXPECT_NE(::GetFocus(), dlg->GetDlgItem(kNext)->m_hWnd);
  e.SendMessage(WM_CHAR, u'4', 1);
  CString text;
  e.GetWindowText(text);
  EXPECT_EQ(text, CString(u"12-34"));
  // kNext is the tab stop after kCard in the template. The wait allows for a focus change that
  // happens only while messages are pumped.
  EXPECT_TRUE(zt::PumpUntil([&] { return ::GetFocus() == dlg->GetDlgItem(kNext)->m_hWnd; }, 1000));
}

}  // namespace
