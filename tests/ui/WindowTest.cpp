// Window basics: destruction order, sizing messages, user input through the bridge,
// reflection, owner-data lists, custom draw, common dialogs and the system menu.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "afxdlgs.h"
#include "afxwin.h"
#include "dlgtemplate.h"
#include "testing.h"

namespace zt = zlui::testing;

namespace {

// These ids tie the templates, the DDX_Control calls and the message maps together, so a control
// whose id changes in one place stops being found or routed in the others. The lists that tests
// create by hand use 3001 and 3002, which keeps their notifications apart from kList.
enum : int { kEdit = 2001, kList = 2002, kButton = 2003, kCombo = 2004 };

// Positions and sizes are in dialog units, not pixels. Tests that need exact pixels therefore move
// the button with MoveWindow first, or ask the control for its rectangle.
const ZLDialogItem kItems[] = {
    {u"Edit", kEdit, u"", 7, 7, 100, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {u"SysListView32", kList, u"", 7, 26, 180, 80, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_VISIBLE, 0},
    {u"Button", kButton, u"Go", 120, 7, 40, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {u"ComboBox", kCombo, u"", 7, 110, 100, 60, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, 0},
    {u"Button", IDOK, u"OK", 100, 130, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {u"Button", IDCANCEL, u"Cancel", 147, 130, 40, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const ZLDialogTemplate kTmpl = {6001, 195, 150, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT, 0,
                                u"Window test", u"MS Shell Dlg", 8, kItems, static_cast<int>(std::size(kItems))};
// Shares kItems with kTmpl, so a mirrored dialog is built from the same control positions and the
// layout style does the flipping. It has no WS_THICKFRAME, unlike kTmpl.
const ZLDialogTemplate kTmplRtl = {6002, 195, 150, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, WS_EX_LAYOUTRTL,
                                   u"Window test", u"MS Shell Dlg", 8, kItems, static_cast<int>(std::size(kItems))};
// Registration happens in the constructors of these namespace-scope objects, before a test body
// runs, so Create can look a template up by number. They hold pointers to the templates, which
// have static lifetime for that reason.
ZLRegisterTemplate g_r1(&kTmpl);
ZLRegisterTemplate g_r2(&kTmplRtl);

// Kept outside the windows because the entries are read after the dialog that wrote them has
// deleted itself.
std::vector<std::string> g_log;
// The number is assigned at run time, so it can't be a constant like a WM_USER message. The
// message map refers to this variable, and senders must use it too.
UINT g_regMsg = RegisterWindowMessageW(u"ZLTest.Registered");

// A list control that colours cell (1, 1) and counts deletions through reflected notifications.
class CTintList : public CListCtrl {
 public:
  int deletes = 0;
  int deleteAll = 0;
 protected:
  // Custom draw goes down in stages, and each stage must be asked for. The answer to CDDS_PREPAINT
  // requests a call per item, and the same answer at CDDS_ITEMPREPAINT requests a call per
  // subitem, since CDRF_NOTIFYITEMDRAW and CDRF_NOTIFYSUBITEMDRAW share one value. Without the
  // second request the cell branch below would not be reached.
  afx_msg void OnCustomDraw(NMHDR* hdr, LRESULT* res) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT || cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) { *res = CDRF_NOTIFYITEMDRAW; return; }
    if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
      // The background is assigned in both cases, so a plain cell does not depend on a colour left
      // in the structure by the cell drawn before it. CDRF_NEWFONT tells the control that the draw
      // attributes were changed.
      cd->clrTextBk = (cd->nmcd.dwItemSpec == 1 && cd->iSubItem == 1) ? RGB(200, 30, 30) : GetBkColor();
      *res = CDRF_NEWFONT;
      return;
    }
    *res = CDRF_DODEFAULT;
  }
  afx_msg void OnDeleteItem(NMHDR*, LRESULT* res) { ++deletes; *res = 0; }
  // Zero as the result lets the control go on to send LVN_DELETEITEM for each row. A TRUE here
  // would suppress those, and the deletes count would then miss the rows removed by
  // DeleteAllItems.
  afx_msg void OnDeleteAll(NMHDR*, LRESULT* res) { ++deleteAll; *res = 0; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTintList, CListCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
  ON_NOTIFY_REFLECT(LVN_DELETEITEM, OnDeleteItem)
  ON_NOTIFY_REFLECT(LVN_DELETEALLITEMS, OnDeleteAll)
END_MESSAGE_MAP()

class CLogEdit : public CEdit {
 protected:
  // The entry is logged before the base handler runs, so the log shows the order in which the
  // windows receive the message, not the order in which they finish with it.
  afx_msg void OnDestroy() { g_log.push_back("edit destroy"); CEdit::OnDestroy(); }
  afx_msg void OnNcDestroy() { g_log.push_back("edit ncdestroy"); CEdit::OnNcDestroy(); }
  afx_msg void OnChar(UINT ch, UINT rep, UINT flags) {
    // Returning without the base call keeps the character from the edit's own processing, so the
    // text does not change and no EN_CHANGE follows.
    if (ch == u'x') return;  // swallowed: never reaches the control
    CEdit::OnChar(ch, rep, flags);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLogEdit, CEdit)
  ON_WM_DESTROY()
  ON_WM_NCDESTROY()
  ON_WM_CHAR()
END_MESSAGE_MAP()

class CDlgWin : public CDialog {
 public:
  explicit CDlgWin(UINT id) : CDialog(id) {}
  CTintList m_list;
  CLogEdit m_edit;
  std::vector<std::pair<int, int>> sizes;
  CPoint down{-1, -1};
  CPoint rclickAt{-1, -1};
  // Starts at -2 because -1 is a genuine value: a click on empty list space reports item -1. A
  // test can so tell "no notification" from "no row".
  int rclickItem = -2;
  int clickItem = -2;
  int goClicks = 0;
  int registered = 0;
  bool swallowEnter = false;
  BOOL initResult = TRUE;
  // Set these before Create, as WM_GETMINMAXINFO may arrive while the window is being made. Zero
  // sets no lower limit from the handler.
  int minW = 0, minH = 0;
  // Set only for a dialog made with new. The tests that put the dialog on the stack leave it
  // false, because PostNcDestroy would otherwise delete an object it must not free.
  bool deleteOnDestroy = false;
  bool* deleted = nullptr;
  int editChanges = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    // DDX_Control subclasses the existing control on the first exchange, which attaches the window
    // to the member. From then on its messages pass through the CTintList and CLogEdit maps.
    DDX_Control(pDX, kList, m_list);
    DDX_Control(pDX, kEdit, m_edit);
  }
  BOOL OnInitDialog() override {
    // The base call has to come first: it runs the data exchange that attaches m_list. Before it,
    // m_list has no window and the columns could not be inserted.
    CDialog::OnInitDialog();
    m_list.InsertColumn(0, u"Name", LVCFMT_LEFT, 120);
    m_list.InsertColumn(1, u"Value", LVCFMT_LEFT, 120);
    for (int i = 0; i < 3; ++i) {
      m_list.InsertItem(i, i == 0 ? u"zero" : i == 1 ? u"one" : u"two");
      m_list.SetItemText(i, 1, u"v");
    }
    return initResult;
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    // TRUE means the message is dealt with, so it is not dispatched and the dialog's
    // default-button handling does not see the Enter key.
    if (swallowEnter && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return TRUE;
    return CDialog::PreTranslateMessage(msg);
  }
  void PostNcDestroy() override {
    // PostNcDestroy is the last call the window makes on its object, which makes it the place for
    // delete this. The flag is written first, since the member pointer can't be read once the
    // object is gone.
    if (deleteOnDestroy) { if (deleted) *deleted = true; delete this; }
  }
  // The base handler goes first, then the client size is recorded. The last element is therefore
  // the newest size, which tests compare with GetClientRect.
  afx_msg void OnSize(UINT type, int cx, int cy) { CDialog::OnSize(type, cx, cy); sizes.push_back({cx, cy}); }
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* mmi) { mmi->ptMinTrackSize = {minW, minH}; }
  afx_msg void OnLButtonDown(UINT, CPoint pt) { down = pt; }
  afx_msg void OnDestroy() { g_log.push_back("dialog destroy"); CDialog::OnDestroy(); }
  afx_msg void OnNcDestroy() { g_log.push_back("dialog ncdestroy"); CDialog::OnNcDestroy(); }
  afx_msg void OnGo() { ++goClicks; }
  afx_msg void OnEditChange() { ++editChanges; }
  // Returns a fixed 5 while adding wParam, so a test can check the two directions separately:
  // sending 3 must leave registered at 3 and give 5 back to the sender.
  afx_msg LRESULT OnRegistered(WPARAM wp, LPARAM) { registered += static_cast<int>(wp); return 5; }
  afx_msg void OnListClick(NMHDR* hdr, LRESULT*) { clickItem = reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem; }
  afx_msg void OnListRClick(NMHDR* hdr, LRESULT*) {
    auto* nm = reinterpret_cast<NMITEMACTIVATE*>(hdr);
    rclickItem = nm->iItem;
    rclickAt = CPoint(nm->ptAction);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDlgWin, CDialog)
  ON_WM_SIZE()
  ON_WM_GETMINMAXINFO()
  ON_WM_LBUTTONDOWN()
  ON_WM_DESTROY()
  ON_WM_NCDESTROY()
  ON_BN_CLICKED(kButton, OnGo)
  ON_EN_CHANGE(kEdit, OnEditChange)
  ON_REGISTERED_MESSAGE(g_regMsg, OnRegistered)
  ON_NOTIFY(NM_CLICK, kList, OnListClick)
  ON_NOTIFY(NM_RCLICK, kList, OnListRClick)
END_MESSAGE_MAP()

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::Reset();
    zt::SetFailureReporter([](const std::string& s) { ADD_FAILURE() << s; });
    // Set again for each test because MetricsFollowTheDpi leaves its scale at 144, and the other
    // tests should not depend on the order in which they run.
    zt::SetDpi(96);
    g_log.clear();
  }
  // Pumping first lets messages still in the queue be handled, so what they cause is included in
  // the check.
  void TearDown() override { zt::PumpFor(5); zt::Verify(); }
};

TEST_F(WindowTest, DestroyOrderAndPostNcDestroyDelete) {
  bool deleted = false;
  auto* dlg = new CDlgWin(6001);
  dlg->deleteOnDestroy = true;
  dlg->deleted = &deleted;
  ASSERT_TRUE(dlg->Create(6001, nullptr));
  // The handle is copied while the object still exists. After DestroyWindow the dialog has deleted
  // itself and dlg must not be touched.
  HWND h = dlg->m_hWnd;
  ::DestroyWindow(h);
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(IsWindow(h));
  // WM_DESTROY goes to the parent before its children, while WM_NCDESTROY reaches the parent after
  // them. The dialog's two entries therefore enclose the edit's pair.
  const std::vector<std::string> want = {"dialog destroy", "edit destroy", "edit ncdestroy", "dialog ncdestroy"};
  EXPECT_EQ(g_log, want);
}

TEST_F(WindowTest, SizeMinMaxAndGeometryRoundTrip) {
  CDlgWin dlg(6001);
  dlg.minW = 300;
  dlg.minH = 250;
  ASSERT_TRUE(dlg.Create(6001, nullptr));
  dlg.ShowWindow(SW_SHOW);
  dlg.SetWindowPos(nullptr, 50, 60, 500, 400, SWP_NOZORDER);
  CRect wr, cr;
  dlg.GetWindowRect(&wr);
  dlg.GetClientRect(&cr);
  EXPECT_EQ(wr.left, 50);
  EXPECT_EQ(wr.top, 60);
  EXPECT_EQ(wr.Width(), 500);
  EXPECT_EQ(wr.Height(), 400);
  // The client area is the window less a sizing frame on both sides, and in height also less the
  // caption. This template has no menu, so nothing else is taken off.
  EXPECT_EQ(cr.Width(), 500 - 2 * GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(cr.Height(), 400 - 2 * GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYCAPTION));
  ASSERT_FALSE(dlg.sizes.empty());
  EXPECT_EQ(dlg.sizes.back(), std::make_pair(static_cast<int>(cr.Width()), static_cast<int>(cr.Height())));
  // The minimum tracking size holds.
  dlg.SetWindowPos(nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
  dlg.GetWindowRect(&wr);
  // The request was 100 by 100, but OnGetMinMaxInfo reports 300 by 250, and both dimensions are
  // raised to that minimum.
  EXPECT_EQ(wr.Width(), 300);
  EXPECT_EQ(wr.Height(), 250);
  // A child moved in client coordinates reads back the same.
  CWnd* go = dlg.GetDlgItem(kButton);
  go->MoveWindow(20, 30, 80, 24);
  CRect gr;
  go->GetWindowRect(&gr);
  dlg.ScreenToClient(&gr);
  // MoveWindow takes a width and a height, while the rectangle holds edges: 20 + 80 = 100 and 30 +
  // 24 = 54.
  EXPECT_EQ(gr, CRect(20, 30, 100, 54));
  dlg.DestroyWindow();
}

TEST_F(WindowTest, MirroredDialogKeepsClientCoordinates) {
  CDlgWin dlg(6002);
  ASSERT_TRUE(dlg.Create(6002, nullptr));
  dlg.ShowWindow(SW_SHOW);
  CWnd* go = dlg.GetDlgItem(kButton);
  go->MoveWindow(20, 30, 80, 24);
  CRect gr;
  go->GetWindowRect(&gr);
  CRect client;
  dlg.GetClientRect(&client);
  CRect dr;
  dlg.GetWindowRect(&dr);
  // On screen it hugs the right edge...
  EXPECT_GT(gr.left, dr.left + client.Width() / 2);
  // ...and in the mirrored client coordinates it is where it was put.
  dlg.ScreenToClient(&gr);
  // In a mirrored window the x axis starts at the right edge, so the conversion must also exchange
  // left and right. Otherwise the rectangle would come back with a negative width.
  EXPECT_EQ(gr, CRect(20, 30, 100, 54));
  // Mouse points are mirrored too.
  zt::Mouse(dlg.m_hWnd, WM_LBUTTONDOWN, 10, 140);
  EXPECT_EQ(dlg.down, CPoint(10, 140));
  dlg.DestroyWindow();
}

TEST_F(WindowTest, UserInputReachesHandlersAndFilters) {
  CDlgWin dlg(6001);
  ASSERT_TRUE(dlg.Create(6001, nullptr));
  dlg.ShowWindow(SW_SHOW);
  HWND h = dlg.m_hWnd;
  // A click on the dialog itself, in client coordinates.
  zt::Mouse(h, WM_LBUTTONDOWN, 5, 200);
  EXPECT_EQ(dlg.down, CPoint(5, 200));
  // A click on the button is BN_CLICKED.
  HWND go = ::GetDlgItem(h, kButton);
  zt::Click(go, 3, 3);
  EXPECT_EQ(dlg.goClicks, 1);
  // Typing goes through WM_CHAR: 'x' is swallowed by the subclass, others reach the edit.
  HWND edit = ::GetDlgItem(h, kEdit);
  ::SetFocus(edit);
  zt::Key(edit, 'A', u'a');
  zt::Key(edit, 'X', u'x');
  zt::Key(edit, 'B', u'b');
  char16_t text[16] = {};
  ::GetWindowTextW(edit, text, 16);
  // Three keys were pressed but two characters arrive, and the change count of 2 shows that the
  // swallowed one caused no notification either.
  EXPECT_EQ(std::u16string(text), u"ab");
  EXPECT_EQ(dlg.editChanges, 2);
  // Enter filtered by PreTranslateMessage keeps the dialog; unfiltered it is IDOK.
  dlg.swallowEnter = true;
  zt::Key(edit, VK_RETURN);
  EXPECT_TRUE(dlg.IsWindowVisible());
  dlg.swallowEnter = false;
  zt::Key(edit, VK_RETURN);
  EXPECT_FALSE(dlg.IsWindowVisible());  // modeless OnOK hides
  // A right click on a list row is NM_RCLICK with the row and the point.
  dlg.ShowWindow(SW_SHOW);
  CRect row;
  // The rectangle is in the list's client coordinates. Both the simulated click and ptAction use
  // the same system, so the point can be compared without conversion.
  dlg.m_list.GetItemRect(1, &row, LVIR_BOUNDS);
  zt::Click(dlg.m_list.m_hWnd, row.left + 5, row.top + 3, true);
  zt::PumpFor(20);
  EXPECT_EQ(dlg.rclickItem, 1);
  EXPECT_EQ(dlg.rclickAt, CPoint(row.left + 5, row.top + 3));
  zt::Click(dlg.m_list.m_hWnd, row.left + 5, row.top + 3);
  zt::PumpFor(20);
  EXPECT_EQ(dlg.clickItem, 1);
  EXPECT_EQ(dlg.m_list.GetNextItem(-1, LVNI_SELECTED), 1);
  // Registered messages.
  EXPECT_EQ(::SendMessageW(h, g_regMsg, 3, 0), 5);
  EXPECT_EQ(dlg.registered, 3);
  dlg.DestroyWindow();
}

TEST_F(WindowTest, ReflectedNotificationsAndCustomDrawColours) {
  CDlgWin dlg(6001);
  ASSERT_TRUE(dlg.Create(6001, nullptr));
  dlg.ShowWindow(SW_SHOW);
  zt::PumpFor(30);
  std::string png = testing::TempDir() + "/tint.png";
  ASSERT_TRUE(zt::SaveWindowPng(dlg.m_list.m_hWnd, png));
  QImage img(QString::fromStdString(png));
  ASSERT_FALSE(img.isNull());
  CRect cell;
  dlg.m_list.GetSubItemRect(1, 1, LVIR_BOUNDS, cell);
  CRect other;
  dlg.m_list.GetSubItemRect(2, 1, LVIR_BOUNDS, other);
  // Client coordinates plus the list frame give the pixel in the grab.
  CRect wr, cr;
  dlg.m_list.GetWindowRect(&wr);
  dlg.m_list.GetClientRect(&cr);
  // GetItemRect-style coordinates start inside the border, while the image includes it. Half the
  // difference between window and client size is the frame on one side, assuming equal borders.
  int fx = (wr.Width() - cr.Width()) / 2, fy = (wr.Height() - cr.Height()) / 2;
  // The sample lies 4 pixels from the right edge at half height, away from the left-aligned "v",
  // so it hits background and not a glyph.
  QColor tinted = img.pixelColor(cell.left + fx + cell.Width() - 4, cell.top + fy + cell.Height() / 2);
  QColor plain = img.pixelColor(other.left + fx + other.Width() - 4, other.top + fy + other.Height() / 2);
  EXPECT_EQ(tinted, QColor(200, 30, 30));
  EXPECT_NE(plain, QColor(200, 30, 30));
  // Three rows were inserted by OnInitDialog. Deleting one gives one LVN_DELETEITEM, and clearing
  // the other two gives one LVN_DELETEALLITEMS plus two more item notifications, hence 3 in total.
  dlg.m_list.DeleteItem(0);
  EXPECT_EQ(dlg.m_list.deletes, 1);
  dlg.m_list.DeleteAllItems();
  EXPECT_EQ(dlg.m_list.deleteAll, 1);
  EXPECT_EQ(dlg.m_list.deletes, 3);
  EXPECT_EQ(dlg.m_list.GetItemCount(), 0);
  dlg.DestroyWindow();
}

// An owner-data list asks its parent for texts.
class CDlgVirtual : public CDialog {
 public:
  CDlgVirtual() : CDialog(6001) {}
  int asked = 0;
 protected:
  afx_msg void OnGetDispInfo(NMHDR* hdr, LRESULT*) {
    auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
    ++asked;
    // The text fields are meaningful only when LVIF_TEXT is in the mask. The buffer belongs to the
    // caller, and lstrcpynW cuts the text to cchTextMax and ends it with a null.
    if (di->item.mask & LVIF_TEXT) {
      CString s;
      s.Format(u"row %d col %d", di->item.iItem, di->item.iSubItem);
      lstrcpynW(di->item.pszText, s.GetString(), di->item.cchTextMax);
    }
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDlgVirtual, CDialog)
  ON_NOTIFY(LVN_GETDISPINFO, 3001, OnGetDispInfo)
END_MESSAGE_MAP()

TEST_F(WindowTest, OwnerDataListTakesTextsFromDispInfo) {
  CDlgVirtual dlg;
  ASSERT_TRUE(dlg.Create(6001, nullptr));
  CListCtrl list;
  ASSERT_TRUE(list.Create(LVS_REPORT | LVS_OWNERDATA | WS_VISIBLE, CRect(0, 0, 200, 100), &dlg, 3001));
  list.InsertColumn(0, u"A", LVCFMT_LEFT, 90);
  list.InsertColumn(1, u"B", LVCFMT_LEFT, 90);
  list.SetItemCountEx(1000, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  EXPECT_EQ(list.GetItemCount(), 1000);
  // No text was stored for this row. The list holds just a count, and asking for the text sends
  // LVN_GETDISPINFO to the dialog, which builds it from the indexes.
  EXPECT_EQ(list.GetItemText(731, 1), CString(u"row 731 col 1"));
  list.SetItemState(5, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemCountEx(1200, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 5);  // the count change keeps the selection
  EXPECT_GT(dlg.asked, 0);
  list.DestroyWindow();
  dlg.DestroyWindow();
}

TEST_F(WindowTest, CommonDialogsAnswerFromTheScript) {
  // Answers are queued before the dialog is opened, because DoModal takes its result from them
  // instead of waiting for a user.
  zt::ExpectFile(zt::PromptKind::FileOpen, {u"/data/a.fdb", u"/data/b"});
  CFileDialog open(TRUE, u"fdb", nullptr, OFN_ALLOWMULTISELECT | OFN_EXPLORER, u"*.fdb|*.fdb|", nullptr);
  ASSERT_EQ(open.DoModal(), IDOK);
  std::vector<CString> got;
  // GetNextPathName moves pos on and sets it to null after the last path, which ends the loop.
  for (POSITION pos = open.GetStartPosition(); pos;) got.push_back(open.GetNextPathName(pos));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], CString(u"/data/a.fdb"));
  EXPECT_EQ(got[1], CString(u"/data/b.fdb"));  // the default extension is added
  EXPECT_EQ(zt::Prompts().back().filter, u"*.fdb|*.fdb|");

  zt::ExpectFile(zt::PromptKind::FileSave, {});
  CFileDialog save(FALSE, u"fdb", u"backup", OFN_OVERWRITEPROMPT, u"*.fdb|*.fdb|", nullptr);
  // An empty file list in the script stands for a user who cancels.
  EXPECT_EQ(save.DoModal(), IDCANCEL);
  EXPECT_EQ(zt::Prompts().back().text, u"backup");
  EXPECT_TRUE(zt::Prompts().back().style & OFN_OVERWRITEPROMPT);

  zt::ExpectFolder(u"/data/photos");
  BROWSEINFOW bi{};
  char16_t name[MAX_PATH] = {};
  bi.pszDisplayName = name;
  bi.lpszTitle = u"Pick";
  LPITEMIDLIST id = SHBrowseForFolderW(&bi);
  ASSERT_NE(id, nullptr);
  char16_t path[MAX_PATH] = {};
  EXPECT_TRUE(SHGetPathFromIDListW(id, path));
  EXPECT_EQ(std::u16string(path), u"/data/photos");
  EXPECT_EQ(std::u16string(name), u"photos");
  // The item list returned by SHBrowseForFolderW belongs to the caller, who frees it once the path
  // has been read.
  ILFree(id);

  zt::ExpectTaskDialog(101);
  TASKDIALOG_BUTTON buttons[] = {{101, u"Replace"}, {102, u"Keep both"}};
  TASKDIALOGCONFIG tc{};
  tc.cbSize = sizeof(tc);
  tc.pszWindowTitle = u"Orvanel";
  tc.pszMainInstruction = u"The person exists.";
  tc.cButtons = 2;
  tc.pButtons = buttons;
  tc.dwCommonButtons = TDCBF_CANCEL_BUTTON;
  int pressed = 0;
  EXPECT_EQ(TaskDialogIndirect(&tc, &pressed, nullptr, nullptr), S_OK);
  EXPECT_EQ(pressed, 101);
  // The custom buttons come first in their array order, followed by the common Cancel button under
  // its standard id.
  EXPECT_EQ(zt::Prompts().back().buttonIds, (std::vector<int>{101, 102, IDCANCEL}));
}

TEST_F(WindowTest, SystemMenuCloseAndDisabledDialog) {
  CDlgWin dlg(6001);
  ASSERT_TRUE(dlg.Create(6001, nullptr));
  dlg.ShowWindow(SW_SHOW);
  dlg.GetSystemMenu(FALSE)->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  zt::CloseByUser(dlg.m_hWnd);
  EXPECT_TRUE(dlg.IsWindowVisible());
  dlg.GetSystemMenu(FALSE)->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
  zt::CloseByUser(dlg.m_hWnd);
  EXPECT_FALSE(dlg.IsWindowVisible());  // WM_CLOSE -> IDCANCEL -> hidden (modeless)
  dlg.ShowWindow(SW_SHOW);
  // A disabled dialog takes no clicks; its controls keep their own enabled state.
  dlg.EnableWindow(FALSE);
  EXPECT_FALSE(dlg.IsWindowEnabled());
  EXPECT_TRUE(dlg.GetDlgItem(kButton)->IsWindowEnabled());
  // The button's own state is still enabled, so it is the disabled parent that must stop this
  // click. The same click counts once the dialog is enabled again.
  zt::Click(::GetDlgItem(dlg.m_hWnd, kButton), 3, 3);
  EXPECT_EQ(dlg.goClicks, 0);
  dlg.EnableWindow(TRUE);
  zt::Click(::GetDlgItem(dlg.m_hWnd, kButton), 3, 3);
  EXPECT_EQ(dlg.goClicks, 1);
  dlg.DestroyWindow();
}

TEST_F(WindowTest, ImageListFromMaskedStrip) {
  RegisterBitmapResource(7001, 48, 16, [](HDC dc, int, int) {
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT all{0, 0, 48, 16};
    FillRect(dc, &all, magenta);
    // Each 16-pixel cell gets an 8 by 8 blue square with a 4-pixel magenta margin. For i = 2 it
    // spans x from 36 to 44.
    for (int i = 0; i < 3; ++i) { RECT r{i * 16 + 4, 4, i * 16 + 12, 12}; FillRect(dc, &r, blue); }
    DeleteObject(magenta);
    DeleteObject(blue);
  });
  CImageList il;
  // The strip is cut by width: 48 / 16 gives three images. Magenta is the mask colour, so those
  // pixels become transparent.
  ASSERT_TRUE(il.Create(7001, 16, 1, RGB(255, 0, 255)));
  EXPECT_EQ(il.GetImageCount(), 3);
  HICON icon = il.ExtractIcon(1);
  ASSERT_NE(icon, nullptr);
  ICONINFO ii{};
  ASSERT_TRUE(GetIconInfo(icon, &ii));
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(ii.hbmColor, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmWidth, 16);
  // GetIconInfo hands out new bitmaps that the caller owns, so both are deleted separately from
  // the icon.
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
  DestroyIcon(icon);
  // Growing from 3 to 5 creates the slot with index 4, which Replace needs because it fills an
  // existing image and does not append.
  EXPECT_TRUE(il.SetImageCount(5));
  EXPECT_EQ(il.GetImageCount(), 5);
  EXPECT_EQ(il.Replace(4, LoadIconW(nullptr, IDI_INFORMATION)), 4);
}

TEST_F(WindowTest, MetricsFollowTheDpi) {
  zt::SetDpi(144);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 144);
  // 1 * 144 / 96 is 1.5, and MulDiv rounds to the nearest integer, giving 2 where plain integer
  // division would give 1.
  EXPECT_EQ(MulDiv(1, GetDeviceCaps(nullptr, LOGPIXELSX), 96), 2);
  EXPECT_GT(GetSystemMetrics(SM_CYCAPTION), 23);
  EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
  CFont f;
  ASSERT_TRUE(f.CreatePointFont(120, u"Arial"));
  LOGFONT lf{};
  f.GetLogFont(&lf);
  // CreatePointFont takes tenths of a point: 120 is 12 points, and 12 * 144 / 72 = 24 pixels. The
  // minus sign marks a character height rather than a cell height.
  EXPECT_EQ(lf.lfHeight, -24);
}

}  // namespace

namespace {

class CDlgIcons : public CDialog {
 public:
  CDlgIcons() : CDialog(6001) {}
  std::vector<std::pair<int, UINT>> changes;  // item, new state
  int clicked = -2;
 protected:
  afx_msg void OnChanged(NMHDR* hdr, LRESULT*) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    changes.push_back({nm->iItem, nm->uNewState});
  }
  afx_msg void OnClick(NMHDR* hdr, LRESULT*) { clicked = reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDlgIcons, CDialog)
  ON_NOTIFY(LVN_ITEMCHANGED, 3002, OnChanged)
  ON_NOTIFY(NM_CLICK, 3002, OnClick)
END_MESSAGE_MAP()

TEST_F(WindowTest, IconViewShowsImageListThumbnailsAndTakesClicks) {
  CDlgIcons dlg;
  ASSERT_TRUE(dlg.Create(6001, nullptr));
  dlg.ShowWindow(SW_SHOW);
  CListCtrl list;
  ASSERT_TRUE(list.Create(LVS_ICON | LVS_SINGLESEL | WS_VISIBLE | WS_BORDER, CRect(0, 0, 300, 200), &dlg, 3002));
  CImageList thumbs;
  ASSERT_TRUE(thumbs.Create(64, 64, ILC_COLOR32, 0, 1));
  // The list starts with no images, so the count is set first to give Replace its three slots.
  thumbs.SetImageCount(3);
  HBITMAP bmp = CreateCompatibleBitmap(nullptr, 64, 64);
  CBitmap b;
  // Attach passes ownership of the bitmap to b, whose destructor deletes it, so there is no
  // DeleteObject here.
  b.Attach(bmp);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(thumbs.Replace(i, &b, nullptr));
  list.SetImageList(&thumbs, LVSIL_NORMAL);
  for (int i = 0; i < 3; ++i) list.InsertItem(i, u"", i);
  zt::PumpFor(20);
  CRect r1;
  ASSERT_TRUE(list.GetItemRect(1, &r1, LVIR_BOUNDS));
  CRect r0;
  list.GetItemRect(0, &r0, LVIR_BOUNDS);
  EXPECT_GT(r1.left, r0.left);  // laid out side by side
  EXPECT_GE(r1.Height(), 64);
  zt::Click(list.m_hWnd, r1.CenterPoint().x, r1.CenterPoint().y);
  zt::PumpFor(20);
  EXPECT_EQ(dlg.clicked, 1);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
  ASSERT_FALSE(dlg.changes.empty());
  // The last change is checked rather than the number of changes, because inserting and focusing
  // items can report changes as well.
  EXPECT_EQ(dlg.changes.back().first, 1);
  EXPECT_TRUE(dlg.changes.back().second & LVIS_SELECTED);
  list.DestroyWindow();
  dlg.DestroyWindow();
}

TEST_F(WindowTest, CheckBoxesReportStateImageChanges) {
  CDlgIcons dlg;
  ASSERT_TRUE(dlg.Create(6001, nullptr));
  CListCtrl list;
  ASSERT_TRUE(list.Create(LVS_REPORT | WS_VISIBLE, CRect(0, 0, 300, 200), &dlg, 3002));
  list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  list.InsertColumn(0, u"Group", LVCFMT_LEFT, 150);
  list.InsertItem(0, u"Staff");
  list.InsertItem(1, u"Visitors");
  EXPECT_FALSE(list.GetCheck(1));
  // Drops what setting up the rows reported, so the single entry expected below comes from
  // SetCheck alone.
  dlg.changes.clear();
  list.SetCheck(1, TRUE);
  EXPECT_TRUE(list.GetCheck(1));
  ASSERT_EQ(dlg.changes.size(), 1u);
  EXPECT_EQ(dlg.changes[0].first, 1);
  // The check mark is kept as a state image index in bits 12 to 15: 1 is unchecked and 2 is
  // checked, so the expected value is 2 << 12 = 0x2000.
  EXPECT_EQ(dlg.changes[0].second & LVIS_STATEIMAGEMASK, static_cast<UINT>(INDEXTOSTATEIMAGEMASK(2)));
  list.DestroyWindow();
  dlg.DestroyWindow();
}

}  // namespace

namespace {

class CTestApp : public CWinApp {
 public:
  int inits = 0, exits = 0;
  BOOL InitInstance() override { ++inits; return CWinApp::InitInstance(); }
  int ExitInstance() override { ++exits; return CWinApp::ExitInstance(); }
};

TEST_F(WindowTest, ModuleLifetimeRunsInitAndExitInstance) {
  CTestApp app;
  {
    // The constructor runs InitInstance and the destructor ExitInstance. The inner block ends the
    // lifetime early, while app outlives it so that its counters can still be read.
    CAfxModuleLifetime life(app);
    EXPECT_EQ(app.inits, 1);
    EXPECT_EQ(app.exits, 0);
    EXPECT_EQ(AfxGetApp(), &app);
  }
  EXPECT_EQ(app.exits, 1);
}

TEST_F(WindowTest, ToolTipTextsAreKeptPerTool) {
  CDlgWin dlg(6001);
  ASSERT_TRUE(dlg.Create(6001, nullptr));
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&dlg));
  CWnd* go = dlg.GetDlgItem(kButton);
  EXPECT_TRUE(tip.AddTool(go, u"First line\r\nSecond line"));
  CString text;
  tip.GetText(text, go);
  EXPECT_EQ(text, CString(u"First line\r\nSecond line"));
  tip.UpdateTipText(u"Other", go);
  tip.GetText(text, go);
  EXPECT_EQ(text, CString(u"Other"));
  // UpdateTipText replaced the text of the existing tool, so the count stays at one.
  EXPECT_EQ(tip.GetToolCount(), 1);
  tip.DestroyWindow();
  dlg.DestroyWindow();
}

}  // namespace

namespace {

// A combo subclass that sees the list messages its members send, as an MFC subclass does.
class CCountingCombo : public CComboBox {
 public:
  int adds = 0;
  int resets = 0;
  int editChanges = 0;
  int drops = 0;
 protected:
  afx_msg LRESULT OnAddString(WPARAM wp, LPARAM lp) {
    ++adds;
    // Default passes the current message on to the control. It has to run before SetItemData,
    // because the item and its index do not exist until then.
    LRESULT r = Default();
    // The data is 1000 plus the index at the time of adding. "Alpine" gets 1001 at index 1 and
    // keeps it when "Beta" is inserted before it and moves it to index 2.
    if (wp == 0) SetItemData(static_cast<int>(r), 1000 + static_cast<DWORD_PTR>(r));
    (void)lp;
    return r;
  }
  afx_msg LRESULT OnResetContent(WPARAM, LPARAM) { ++resets; return Default(); }
  // A plain ON_CONTROL_REFLECT handler consumes the notification, so the parent's
  // ON_CBN_EDITCHANGE entry is not called and parentEditChanges stays 0.
  afx_msg void OnEditChange() { ++editChanges; }
  afx_msg void OnDropDown() { ++drops; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCountingCombo, CComboBox)
  ON_MESSAGE(CB_ADDSTRING, OnAddString)
  ON_MESSAGE(CB_RESETCONTENT, OnResetContent)
  ON_CONTROL_REFLECT(CBN_EDITCHANGE, OnEditChange)
  ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
END_MESSAGE_MAP()

class CDlgCombo : public CDialog {
 public:
  CDlgCombo() : CDialog(6001) {}
  CCountingCombo m_combo;
  int parentEditChanges = 0;
 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kCombo, m_combo); }
  afx_msg void OnEditChange() { ++parentEditChanges; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDlgCombo, CDialog)
  ON_CBN_EDITCHANGE(kCombo, OnEditChange)
END_MESSAGE_MAP()

TEST_F(WindowTest, ComboSubclassSeesListMessagesAndReflectedNotifications) {
  CDlgCombo dlg;
  ASSERT_TRUE(dlg.Create(6001, nullptr));
  dlg.ShowWindow(SW_SHOW);
  CCountingCombo& c = dlg.m_combo;
  EXPECT_EQ(c.AddString(u"Alpha"), 0);
  EXPECT_EQ(c.AddString(u"Alpine"), 1);
  EXPECT_EQ(c.InsertString(1, u"Beta"), 1);
  EXPECT_EQ(c.adds, 2);
  EXPECT_EQ(c.GetItemData(2), 1001u);  // the record stays with its item
  EXPECT_EQ(c.GetItemData(1), 0u);     // inserted: no record
  // Typing in the edit: CBN_EDITCHANGE reaches the combo's reflected handler only.
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(c.GetComboBoxInfo(&info));
  ASSERT_NE(info.hwndItem, nullptr);
  ASSERT_NE(info.hwndList, nullptr);
  EXPECT_EQ(::SendMessageW(info.hwndList, LB_GETCOUNT, 0, 0), 3);
  // A start of -1 searches the whole list. The match ignores case but needs the full string, so
  // "alpine" finds "Alpine" at index 2.
  EXPECT_EQ(::SendMessageW(info.hwndList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"alpine")), 2);
  ::SetFocus(info.hwndItem);
  zt::Key(info.hwndItem, 'A', u'a');
  zt::Key(info.hwndItem, 'L', u'l');
  EXPECT_EQ(c.editChanges, 2);
  EXPECT_EQ(dlg.parentEditChanges, 0);
  c.SetEditSel(0, 1);
  // The selection is packed into one value, with the start in the low word and the end in the high
  // word.
  EXPECT_EQ(c.GetEditSel(), static_cast<DWORD>(MAKELONG(0, 1)));
  c.ShowDropDown(TRUE);
  EXPECT_EQ(c.drops, 1);
  c.ShowDropDown(FALSE);
  c.ResetContent();
  EXPECT_EQ(c.resets, 1);
  EXPECT_EQ(c.GetCount(), 0);
  CString text;
  c.GetWindowText(text);
  EXPECT_EQ(text, CString(u"al"));  // clearing the list keeps the edit text
  dlg.DestroyWindow();
}

}  // namespace

namespace {

class CDlgTrack : public CDialog {
 public:
  CDlgTrack() : CDialog(6001) {}
  CListCtrl m_list;
  std::vector<std::pair<int, int>> ends;  // column, width
 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kList, m_list); }
  // The notification comes from the list's header, whose control id is 0, so the map entry uses 0
  // and not kList. pitem may be null, and -1 then records that no width was given.
  afx_msg void OnEndTrack(NMHDR* hdr, LRESULT* res) {
    auto* nm = reinterpret_cast<NMHEADER*>(hdr);
    ends.push_back({nm->iItem, nm->pitem ? nm->pitem->cxy : -1});
    *res = 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDlgTrack, CDialog)
  ON_NOTIFY(HDN_ENDTRACKW, 0, OnEndTrack)
END_MESSAGE_MAP()

TEST_F(WindowTest, HeaderReportsEndTrackOnceWhenTheUserLetsGo) {
  CDlgTrack dlg;
  ASSERT_TRUE(dlg.Create(6001, nullptr));
  dlg.ShowWindow(SW_SHOW);
  dlg.m_list.InsertColumn(0, u"Name", LVCFMT_LEFT, 100);
  dlg.m_list.InsertColumn(1, u"Value", LVCFMT_LEFT, 80);
  dlg.m_list.SetColumnWidth(1, 90);  // by program: no notification
  CHeaderCtrl* header = dlg.m_list.GetHeaderCtrl();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetItemCount(), 2);
  zt::PumpFor(20);
  HWND hh = header->m_hWnd;
  // Column 0 is 100 pixels wide, so x = 99 is on the divider at its right edge. Pressing there
  // starts a resize and not a click on the column title.
  zt::Mouse(hh, WM_LBUTTONDOWN, 99, 5);
  for (int x = 104; x <= 129; x += 5) zt::Mouse(hh, WM_MOUSEMOVE, x, 5, MK_LBUTTON);
  EXPECT_TRUE(dlg.ends.empty());  // nothing while dragging
  zt::Mouse(hh, WM_LBUTTONUP, 129, 5);
  ASSERT_EQ(dlg.ends.size(), 1u);
  EXPECT_EQ(dlg.ends[0].first, 0);
  // The pointer travels from 99 to 129, so the column should grow by 30 to about 130. The
  // tolerance of 3 allows for where on the divider the drag began.
  EXPECT_NEAR(dlg.ends[0].second, 130, 3);
  EXPECT_EQ(dlg.m_list.GetColumnWidth(0), dlg.ends[0].second);
  dlg.DestroyWindow();
}

}  // namespace
