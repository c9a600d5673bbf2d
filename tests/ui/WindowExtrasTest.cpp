// Owner draw switched on after creation, header images read back, custom draw in a
// mirrored list, list members called from a worker, tab order, key state, edges and
// focus rectangles, raw resources and the clipboard.
#include <gtest/gtest.h>

#include <QImage>
#include <atomic>
#include <thread>

#include "afxwin.h"
#include "dlgtemplate.h"
#include "testing.h"
#include "uiimpl.h"

namespace zt = zlui::testing;

namespace {

enum : int { kBtn = 7101, kList = 7102, kEditA = 7103, kEditB = 7104, kHidden = 7105, kNoStop = 7106 };
// The array order is the tab order. kHidden is a tab stop but not visible, and kNoStop is visible
// but not a tab stop; both stand between kEditA and kEditB, so a step from one to the other has to
// pass over them.
const ZLDialogItem kItems[] = {
    {u"Button", kBtn, u"Plain", 7, 7, 40, 20, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {u"SysListView32", kList, u"", 7, 32, 200, 70, LVS_REPORT | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {u"Edit", kEditA, u"", 7, 106, 60, 14, WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {u"Edit", kHidden, u"", 70, 106, 30, 14, WS_BORDER | WS_TABSTOP, 0},
    {u"Edit", kNoStop, u"", 104, 106, 30, 14, WS_BORDER | WS_VISIBLE, 0},
    {u"Edit", kEditB, u"", 140, 106, 60, 14, WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
};
const ZLDialogTemplate kLtr = {7201, 215, 126, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, u"Extras", u"MS Shell Dlg", 8,
                               kItems, static_cast<int>(std::size(kItems))};
const ZLDialogTemplate kRtl = {7202, 215, 126, WS_POPUP | WS_CAPTION | DS_SETFONT, WS_EX_LAYOUTRTL, u"Extras",
                               u"MS Shell Dlg", 8, kItems, static_cast<int>(std::size(kItems))};
ZLRegisterTemplate g_r1(&kLtr);
ZLRegisterTemplate g_r2(&kRtl);

// The pixel search in the cell test spells out the same three numbers, so a new colour has to be
// entered there too.
const COLORREF kCell = RGB(250, 0, 150);

// Fills itself with one plain colour and counts the calls, so a test can tell from both the
// counter and the pixels whether owner draw is in effect.
class CGreenButton : public CButton {
 public:
  int draws = 0;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    ++draws;
    CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(0, 200, 0));
  }
};

// Paints cell (0, 0) itself, Win32 style: fills nmcd.rc on nmcd.hdc and skips the default.
class CCellList : public CListCtrl {
 protected:
  // Custom draw goes in stages, and each answer asks for the next: the list's prepaint asks for
  // items, an item's prepaint asks for subitems, and the subitem stage is where cell (0, 0) is
  // painted. If an earlier stage answered with the default, the later one would not be sent.
  afx_msg void OnCustomDraw(NMHDR* hdr, LRESULT* res) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    *res = CDRF_DODEFAULT;
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) *res = CDRF_NOTIFYITEMDRAW;
    else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) *res = CDRF_NOTIFYSUBITEMDRAW;
    else if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) && cd->nmcd.dwItemSpec == 0 && cd->iSubItem == 0) {
      CDC::FromHandle(cd->nmcd.hdc)->FillSolidRect(&cd->nmcd.rc, kCell);
      *res = CDRF_SKIPDEFAULT;
    }
  }
  DECLARE_MESSAGE_MAP()
};
// The list sends its notification to the parent, and the reflecting entry lets the list class
// handle it itself, so the dialog needs no code for it.
BEGIN_MESSAGE_MAP(CCellList, CListCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

class CDlgExtras : public CDialog {
 public:
  explicit CDlgExtras(UINT id) : CDialog(id) {}
  CGreenButton m_btn;
  CCellList m_list;
 protected:
  // Attaching the members routes the controls' messages through CGreenButton and CCellList;
  // without this, neither DrawItem nor OnCustomDraw would run.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, kBtn, m_btn);
    DDX_Control(pDX, kList, m_list);
  }
  BOOL OnInitDialog() override {
    // Runs the exchange above, so m_list has its window before columns are added.
    CDialog::OnInitDialog();
    m_list.InsertColumn(0, u"Name", LVCFMT_LEFT, 80);
    m_list.InsertColumn(1, u"Count", LVCFMT_RIGHT, 60);
    for (int i = 0; i < 3; ++i) {
      m_list.InsertItem(i, i == 0 ? u"Gate" : i == 1 ? u"Lobby" : u"Dock");
      m_list.SetItemText(i, 1, u"7");
      // Rows 0 to 2 carry 40 to 42, which the worker test reads back.
      m_list.SetItemData(i, static_cast<DWORD_PTR>(40 + i));
    }
    return TRUE;
  }
};

// Takes the picture by saving a PNG and loading it again. A failed save is reported without
// stopping the test, and the returned image may then be null. Calls with the same name overwrite
// the same file.
QImage Grab(HWND h, const char* name) {
  std::string file = testing::TempDir() + "/" + name + ".png";
  EXPECT_TRUE(zt::SaveWindowPng(h, file));
  return QImage(QString::fromStdString(file));
}

// Does the same setup for each test but pumps nothing in TearDown, so tests here pump for
// themselves where they need painting.
class WindowExtras : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::Reset();
    zt::SetFailureReporter([](const std::string& s) { ADD_FAILURE() << s; });
    zt::SetDpi(96);
  }
  void TearDown() override { zt::Verify(); }
};

// Switches one button from push button to owner draw and back, comparing the draw counter and a
// pixel after each change. The pumping between the steps lets the repaint happen.
TEST_F(WindowExtras, OwnerDrawFollowsTheStyleChangedAfterCreation) {
  CDlgExtras dlg(7201);
  ASSERT_TRUE(dlg.Create(7201, nullptr));
  dlg.ShowWindow(SW_SHOW);
  zt::PumpFor(20);
  EXPECT_EQ(dlg.m_btn.draws, 0);  // a push button paints as one
  EXPECT_NE(Grab(dlg.m_btn.m_hWnd, "plain").pixelColor(20, 10), QColor(0, 200, 0));

  // The button type is a number in the low style bits and not a set of flags, so the old type has
  // to be masked out first. BS_PUSHBUTTON is 0, which means that in the later call the mask does
  // all the work.
  dlg.m_btn.ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
  zt::PumpFor(20);
  QImage img = Grab(dlg.m_btn.m_hWnd, "owner");
  EXPECT_GT(dlg.m_btn.draws, 0);
  EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), QColor(0, 200, 0));

  dlg.m_btn.ModifyStyle(BS_TYPEMASK, BS_PUSHBUTTON);
  zt::PumpFor(20);
  // Read after the pumping, so a last owner-drawn paint is already counted and just the new
  // picture is tested.
  int before = dlg.m_btn.draws;
  img = Grab(dlg.m_btn.m_hWnd, "plain-again");
  EXPECT_EQ(dlg.m_btn.draws, before);
  EXPECT_NE(img.pixelColor(img.width() / 2, img.height() / 2), QColor(0, 200, 0));
  dlg.DestroyWindow();
}

TEST_F(WindowExtras, HeaderGivesBackImageAndFormat) {
  CDlgExtras dlg(7201);
  ASSERT_TRUE(dlg.Create(7201, nullptr));
  CHeaderCtrl* h = dlg.m_list.GetHeaderCtrl();
  ASSERT_TRUE(h);
  CImageList il;
  ASSERT_TRUE(il.Create(12, 12, ILC_COLOR32, 0, 1));
  // Makes indexes 0 to 2 exist, so image 2 used below is within the list.
  il.SetImageCount(3);
  h->SetImageList(&il);

  HDITEM hd{};
  // The mask names the fields that GetItem is to fill in, and the ones that SetItem is to apply.
  hd.mask = HDI_FORMAT | HDI_IMAGE;
  ASSERT_TRUE(h->GetItem(1, &hd));
  EXPECT_EQ(hd.fmt, HDF_STRING | HDF_RIGHT);  // from the column's format
  EXPECT_FALSE(hd.fmt & HDF_IMAGE);

  // The format is read before it is changed, because SetItem replaces it as a whole. Setting
  // HDF_IMAGE alone would drop HDF_STRING and the alignment.
  hd.mask = HDI_FORMAT;
  ASSERT_TRUE(h->GetItem(0, &hd));
  hd.mask = HDI_FORMAT | HDI_IMAGE;
  hd.fmt |= HDF_IMAGE;
  hd.iImage = 2;
  ASSERT_TRUE(h->SetItem(0, &hd));
  HDITEM back{};
  back.mask = HDI_FORMAT | HDI_IMAGE;
  ASSERT_TRUE(h->GetItem(0, &back));
  EXPECT_EQ(back.iImage, 2);
  EXPECT_EQ(back.fmt, HDF_STRING | HDF_LEFT | HDF_IMAGE);
  // The list has columns 0 and 1, so 2 is the first index past the end.
  EXPECT_FALSE(h->GetItem(2, &back));  // no such column
  h->SetImageList(nullptr);
  dlg.DestroyWindow();
}

// The cell a handler paints in nmcd.rc lands under its own column, left-to-right or mirrored.
TEST_F(WindowExtras, CustomDrawCellLandsUnderItsColumnInBothDirections) {
  // The two ids name the left-to-right and the mirrored template over the same controls.
  for (UINT id : {7201u, 7202u}) {
    CDlgExtras dlg(id);
    ASSERT_TRUE(dlg.Create(id, nullptr));
    dlg.ShowWindow(SW_SHOW);
    zt::PumpFor(30);
    QImage img = Grab(dlg.m_list.m_hWnd, id == 7201 ? "cell-ltr" : "cell-rtl");
    ASSERT_FALSE(img.isNull());
    // Start values that any hit replaces. If the colour is nowhere, maxX stays at -1 and the
    // assertion after the loops stops the test.
    int minX = img.width(), maxX = -1;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixelColor(x, y) == QColor(250, 0, 150)) { minX = std::min(minX, x); maxX = std::max(maxX, x); }
    ASSERT_GE(maxX, 0) << id;
    // Column 0 is 80 px wide: at the left edge in LTR, at the right edge when mirrored.
    EXPECT_EQ(maxX - minX + 1, 80) << id;
    if (id == 7201) EXPECT_LT(maxX, img.width() / 2) << id;
    else EXPECT_GT(minX, img.width() / 2) << id;
    // The header section of column 0 sits right above the cell.
    CRect section;
    ASSERT_TRUE(dlg.m_list.GetHeaderCtrl()->GetItemRect(0, &section));
    EXPECT_EQ(section.Width(), 80);
    dlg.DestroyWindow();
  }
}

// On Windows the list members are messages: a worker may call them. Here they run on the
// list's thread (the thread sanitizer run checks that nothing touches Qt off it).
TEST_F(WindowExtras, ListMembersFromAWorkerThreadRunOnTheListThread) {
  CDlgExtras dlg(7201);
  ASSERT_TRUE(dlg.Create(7201, nullptr));
  CListCtrl& l = dlg.m_list;
  std::atomic<bool> done{false};
  // These are plain variables written by the worker. Reading them is fine after the join, which
  // orders the writes before the reads; while waiting, this thread looks at the atomic flag alone.
  CString name, count;
  DWORD_PTR data = 0;
  LVITEM item{};
  int width = 0;
  BOOL rect = FALSE;
  std::thread worker([&] {
    name = l.GetItemText(1, 0);
    count = l.GetItemText(1, 1);
    data = l.GetItemData(2);
    item.mask = LVIF_PARAM;
    item.iItem = 0;
    l.GetItem(&item);
    width = l.GetColumnWidth(1);
    CRect r;
    rect = l.GetSubItemRect(0, 1, LVIR_BOUNDS, r);
    l.SetItemText(2, 0, u"Roof");
    done = true;
  });
  // The worker's calls are carried out on this thread, so it has to pump until they are done. A
  // join placed first would never return.
  EXPECT_TRUE(zt::PumpUntil([&] { return done.load(); }, 120000));
  worker.join();
  EXPECT_EQ(name, CString(u"Lobby"));
  EXPECT_EQ(count, CString(u"7"));
  EXPECT_EQ(data, 42u);
  EXPECT_EQ(item.lParam, 40);
  EXPECT_EQ(width, 60);
  EXPECT_TRUE(rect);
  // Shows that a write from the worker arrived too; row 2 was "Dock" before.
  EXPECT_EQ(l.GetItemText(2, 0), CString(u"Roof"));
  dlg.DestroyWindow();
}

TEST_F(WindowExtras, TabOrderSkipsHiddenDisabledAndNonStopsAndWraps) {
  CDlgExtras dlg(7201);
  ASSERT_TRUE(dlg.Create(7201, nullptr));
  HWND d = dlg.m_hWnd;
  HWND btn = ::GetDlgItem(d, kBtn), list = ::GetDlgItem(d, kList), a = ::GetDlgItem(d, kEditA), b = ::GetDlgItem(d, kEditB);
  EXPECT_EQ(GetNextDlgTabItem(d, a, FALSE), b);  // past the hidden and the non-stop edits
  EXPECT_EQ(GetNextDlgTabItem(d, b, FALSE), btn);  // wraps
  // TRUE steps backwards, so from the first stop it wraps round to the last.
  EXPECT_EQ(GetNextDlgTabItem(d, btn, TRUE), b);
  // Without a starting control the search gives the first tab stop.
  EXPECT_EQ(GetNextDlgTabItem(d, nullptr, FALSE), btn);
  ::EnableWindow(list, FALSE);
  // With the list disabled, the step from the button goes on to the first edit, and the backward
  // step from that edit in the worker below lands on the button.
  EXPECT_EQ(GetNextDlgTabItem(d, btn, FALSE), a);
  // From a worker too (it runs on the dialog's thread).
  std::atomic<HWND> fromWorker{nullptr};
  std::thread t([&] { fromWorker = GetNextDlgTabItem(d, a, TRUE); });
  // The null start value doubles as the "not answered yet" mark, which works because the expected
  // answer is a real control.
  EXPECT_TRUE(zt::PumpUntil([&] { return fromWorker.load() != nullptr; }, 120000));
  t.join();
  EXPECT_EQ(fromWorker.load(), btn);
  dlg.DestroyWindow();
}

TEST_F(WindowExtras, KeyStateIsTheLastInputsAndTheClipboardCarriesText) {
  CDlgExtras dlg(7201);
  ASSERT_TRUE(dlg.Create(7201, nullptr));
  dlg.ShowWindow(SW_SHOW);
  HWND a = ::GetDlgItem(dlg.m_hWnd, kEditA), b = ::GetDlgItem(dlg.m_hWnd, kEditB);
  ::SetFocus(a);
  // The modifier flags passed along with a key set the key state, and the next key, sent without
  // them, clears it again. A negative result from GetKeyState means that the key is down.
  zt::Key(a, 'C', 0, MK_CONTROL | MK_SHIFT);
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  zt::Key(a, 'X', u'x');
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);

  // Without an open clipboard nothing goes in or out.
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  ASSERT_TRUE(OpenClipboard(dlg.m_hWnd));
  EXPECT_FALSE(OpenClipboard(dlg.m_hWnd));  // open already
  ASSERT_TRUE(EmptyClipboard());
  // A block without a terminating NUL ends at its size.
  const char16_t text[] = {u'1', u'0', u'.', u'2'};
  // Four characters make 8 bytes, with no room for a terminator.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
  memcpy(GlobalLock(mem), text, sizeof(text));
  GlobalUnlock(mem);
  // Once this succeeds the clipboard owns the block, so the test does not free it.
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, mem), mem);
  EXPECT_EQ(SetClipboardData(1, mem), nullptr);  // text formats other than CF_UNICODETEXT
  ASSERT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));

  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE got = GetClipboardData(CF_UNICODETEXT);
  ASSERT_TRUE(got);
  // Building the string from a bare pointer needs a terminator, so this also checks that the block
  // handed back has one although the block put in had none.
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(got))), u"10.2");
  GlobalUnlock(got);
  CloseClipboard();

  // WM_PASTE's default inserts it; WM_CUT takes the selection out and onto the clipboard.
  ::SendMessageW(b, WM_PASTE, 0, 0);
  CString s;
  CWnd::FromHandle(b)->GetWindowText(s);
  EXPECT_EQ(s, CString(u"10.2"));
  ::SendMessageW(b, EM_SETSEL, 0, 2);
  ::SendMessageW(b, WM_CUT, 0, 0);
  CWnd::FromHandle(b)->GetWindowText(s);
  // The selection from 0 to 2 covers "10", so the cut leaves ".2" in the edit, and the clipboard
  // read below must give "10".
  EXPECT_EQ(s, CString(u".2"));
  ASSERT_TRUE(OpenClipboard(nullptr));
  got = GetClipboardData(CF_UNICODETEXT);
  ASSERT_TRUE(got);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(got))), u"10");
  GlobalUnlock(got);
  CloseClipboard();
  dlg.DestroyWindow();
}

// A resource is found by type and id together. The same id 9401 is therefore free to be used under
// two types, while a second entry of one type is refused whatever the case of its name.
TEST_F(WindowExtras, RawResourcesByTypeAndId) {
  const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3};
  ASSERT_TRUE(RegisterRawResource(u"PNG", 9401, png, sizeof(png)));
  EXPECT_FALSE(RegisterRawResource(u"png", 9401, png, 1));  // taken: the type ignores case
  ASSERT_TRUE(RegisterRawResource(RT_RCDATA, 9401, png, 4));
  HRSRC r = FindResourceW(nullptr, MAKEINTRESOURCEW(9401), u"Png");
  ASSERT_TRUE(r);
  // The size is the 11 bytes registered first, which shows that the refused call with length 1
  // changed nothing.
  EXPECT_EQ(SizeofResource(nullptr, r), sizeof(png));
  const void* bytes = LockResource(LoadResource(nullptr, r));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(memcmp(bytes, png, sizeof(png)), 0);
  HRSRC raw = FindResourceW(nullptr, MAKEINTRESOURCEW(9401), RT_RCDATA);
  ASSERT_TRUE(raw);
  EXPECT_EQ(SizeofResource(nullptr, raw), 4u);
  // One lookup has a known type with an unknown id, the other a known id with a type it was not
  // registered under.
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(9402), u"PNG"), nullptr);
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(9401), RT_BITMAP), nullptr);
}

TEST_F(WindowExtras, EdgesAndFocusRectangles) {
  zt::PumpFor(1);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(nullptr, 20, 20);
  // The previous bitmap is kept so that bmp can be taken out of the DC before its pixels are read
  // and before it is deleted.
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 20, 20};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  RECT r{2, 2, 18, 18};
  // BF_ADJUST shrinks r to the area inside the edge. The sunken edge is two pixels thick, so 2
  // becomes 4 and 18 becomes 16.
  ASSERT_TRUE(DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.top, 4);
  EXPECT_EQ(r.right, 16);
  EXPECT_EQ(r.bottom, 16);
  RECT f{6, 6, 14, 14};
  ASSERT_TRUE(DrawFocusRect(dc, &f));
  SelectObject(dc, old);
  // The deep copy keeps this state, since the second focus rectangle below draws into the same
  // bitmap.
  QImage once = zlui::BitmapImage(bmp).copy();
  auto rgb = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
  EXPECT_EQ(once.pixelColor(2, 2), rgb(GetSysColor(COLOR_BTNSHADOW)));       // outer, top-left
  EXPECT_EQ(once.pixelColor(17, 17), rgb(GetSysColor(COLOR_BTNHIGHLIGHT)));  // outer, bottom-right
  EXPECT_EQ(once.pixelColor(3, 3), rgb(GetSysColor(COLOR_3DDKSHADOW)));      // inner, top-left
  EXPECT_EQ(once.pixelColor(10, 10), QColor(255, 255, 255));                 // inside stays
  EXPECT_EQ(once.pixelColor(6, 6), QColor(0, 0, 0));                         // the dotted frame inverts
  // The neighbour of an inverted pixel stays white, which makes the frame dotted.
  EXPECT_EQ(once.pixelColor(7, 6), QColor(255, 255, 255));
  // A second focus rectangle takes the first away.
  SelectObject(dc, bmp);
  // The frame inverts pixels, so drawing it twice at the same place restores them: (6, 6) goes
  // from white to black and back.
  DrawFocusRect(dc, &f);
  SelectObject(dc, old);
  EXPECT_EQ(zlui::BitmapImage(bmp).pixelColor(6, 6), QColor(255, 255, 255));
  DeleteDC(dc);
  DeleteObject(bmp);
}

}  // namespace

namespace {

// Drawing through a window DC outside painting shows until the window is invalidated,
// at the mirrored place in a right-to-left window.
TEST_F(WindowExtras, ClientDcDrawsOutsidePaintingUntilInvalidated) {
  for (UINT id : {7201u, 7202u}) {
    CDlgExtras dlg(id);
    ASSERT_TRUE(dlg.Create(id, nullptr));
    dlg.ShowWindow(SW_SHOW);
    zt::PumpFor(20);
    {
      // The inner block releases the DC before events are pumped, so the picture is taken with no
      // DC held.
      CClientDC dc(&dlg);
      dc.FillSolidRect(300, 4, 10, 10, RGB(10, 20, 250));
    }
    zt::PumpFor(20);
    CRect client;
    dlg.GetClientRect(&client);
    // 305 lies inside the square from 300 to 309. In the mirrored window the same point is counted
    // from the right edge: a client width of 400 would give 94.
    int x = id == 7201 ? 305 : client.Width() - 1 - 305;
    EXPECT_EQ(Grab(dlg.m_hWnd, "clientdc").pixelColor(x, 9), QColor(10, 20, 250)) << id;
    // The dialog's own painting knows nothing of the square, so a full repaint removes it.
    dlg.Invalidate();
    zt::PumpFor(20);
    EXPECT_NE(Grab(dlg.m_hWnd, "clientdc-gone").pixelColor(x, 9), QColor(10, 20, 250)) << id;
    // A DC still held when its window goes away draws nothing more and is released safely.
    HDC held = ::GetDC(dlg.m_hWnd);
    dlg.DestroyWindow();
    RECT r{0, 0, 5, 5};
    FillRect(held, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The window no longer exists, so the DC is released without naming one.
    EXPECT_EQ(::ReleaseDC(nullptr, held), 1);
  }
}

}  // namespace

#include "gdiplus.h"

namespace {

// Paints a red square with GDI+ and a blue one with GDI on one paint DC, and leaves the controls
// without member objects, since the test looks just at the dialog's own surface.
class CDlgGdiplus : public CDialog {
 public:
  explicit CDlgGdiplus(UINT id) : CDialog(id) {}
 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    // Built on the handle of dc and declared after it, so it is destroyed first, while the DC
    // still exists.
    Gdiplus::Graphics g(dc.m_hDC);
    Gdiplus::SolidBrush red(Gdiplus::Color(255, 230, 20, 20));
    g.FillRectangle(&red, 0, 0, 12, 12);
    // GDI after GDI+ on the same DC: mirrored once, not twice.
    dc.FillSolidRect(20, 0, 12, 12, RGB(20, 20, 230));
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDlgGdiplus, CDialog)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(WindowExtras, GdiplusOnAMirroredDcIsMirroredToo) {
  for (UINT id : {7201u, 7202u}) {
    CDlgGdiplus dlg(id);
    ASSERT_TRUE(dlg.Create(id, nullptr));
    dlg.ShowWindow(SW_SHOW);
    zt::PumpFor(20);
    QImage img = Grab(dlg.m_hWnd, "gdiplus");
    CRect client;
    dlg.GetClientRect(&client);
    // Maps a template position to a picture column: 3 stays 3 left to right and becomes the width
    // minus 4 when mirrored. Mirroring twice would put a square back on the left, and the colour
    // checks would fail.
    auto at = [&](int x) { return id == 7201 ? x : client.Width() - 1 - x; };
    EXPECT_EQ(img.pixelColor(at(3), 3), QColor(230, 20, 20)) << id;
    EXPECT_EQ(img.pixelColor(at(25), 3), QColor(20, 20, 230)) << id;
    dlg.DestroyWindow();
  }
}

}  // namespace
