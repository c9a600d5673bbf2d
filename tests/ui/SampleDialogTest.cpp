// A sample dialog that drives the window layer end to end: template with most control
// kinds (left-to-right and mirrored), message map, data exchange, a worker posting
// results, a timer, a popup menu, scripted message boxes and screenshots.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestEnv.h"
#include "afxwin.h"
#include "dlgtemplate.h"
#include "testing.h"

namespace zt = zlui::testing;

namespace {

enum : int { kIdName = 1001, kIdAge = 1002, kIdCheck = 1003, kIdRadio1 = 1004, kIdRadio2 = 1005, kIdCombo = 1006,
             kIdList = 1007, kIdProgress = 1008, kIdIp = 1009, kIdMenuBtn = 1010, kIdStatus = 1011, kIdGroup = 1012,
             kIdListBox = 1013, kIdIcon = 1014 };
constexpr UINT kIcon = 9001;

const ZLDialogItem kItems[] = {
    {u"Static", -1, u"Name:", 7, 9, 40, 8, SS_LEFT | WS_VISIBLE, 0},
    {u"Edit", kIdName, u"", 50, 7, 110, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {u"Static", -1, u"Age:", 7, 27, 40, 8, SS_LEFT | WS_VISIBLE, 0},
    {u"Edit", kIdAge, u"", 50, 25, 40, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {u"Button", kIdGroup, u"Options", 170, 4, 120, 56, BS_GROUPBOX | WS_VISIBLE, 0},
    {u"Button", kIdCheck, u"Send notifications", 178, 15, 105, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0},
    {u"Button", kIdRadio1, u"First device", 178, 29, 105, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 0},
    {u"Button", kIdRadio2, u"All devices", 178, 43, 105, 10, BS_AUTORADIOBUTTON | WS_VISIBLE, 0},
    {u"Static", -1, u"Group:", 7, 45, 40, 8, SS_LEFT | WS_VISIBLE, 0},
    {u"ComboBox", kIdCombo, u"", 50, 43, 110, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE | WS_GROUP, 0},
    {u"SysListView32", kIdList, u"", 7, 64, 283, 70, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {u"ListBox", kIdListBox, u"", 7, 138, 80, 40, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, 0},
    {u"Static", kIdIcon, u"#9001", 95, 140, 20, 20, SS_ICON | WS_VISIBLE, 0},
    {u"SysIPAddress32", kIdIp, u"", 125, 140, 100, 14, WS_TABSTOP | WS_VISIBLE, 0},
    {u"msctls_progress32", kIdProgress, u"", 125, 160, 165, 10, WS_BORDER | WS_VISIBLE, 0},
    {u"Static", kIdStatus, u"Ready", 7, 184, 150, 8, SS_LEFT | WS_VISIBLE, 0},
    {u"Button", kIdMenuBtn, u"More...", 120, 198, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {u"Button", IDOK, u"OK", 184, 198, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {u"Button", IDCANCEL, u"Cancel", 240, 198, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const ZLDialogTemplate kSample = {5001, 297, 219, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0,
                                  u"Sample settings", u"MS Shell Dlg", 8, kItems, static_cast<int>(std::size(kItems))};
const ZLDialogTemplate kSampleRtl = {5002, 297, 219, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                     WS_EX_LAYOUTRTL, u"Sample settings", u"MS Shell Dlg", 8, kItems, static_cast<int>(std::size(kItems))};
ZLRegisterTemplate g_reg1(&kSample);
ZLRegisterTemplate g_reg2(&kSampleRtl);

struct RegisterIcon {
  RegisterIcon() {
    RegisterIconResource(kIcon, 32, [](HDC dc, int cx, int cy) {
      HBRUSH b = CreateSolidBrush(RGB(40, 110, 200));
      RECT r{cx / 8, cy / 8, cx - cx / 8, cy - cy / 8};
      FillRect(dc, &r, b);
      DeleteObject(b);
      HBRUSH w = CreateSolidBrush(RGB(255, 255, 255));
      RECT in{cx / 3, cy / 3, cx - cx / 3, cy - cy / 3};
      FillRect(dc, &in, w);
      DeleteObject(w);
    });
  }
} g_icon;

constexpr UINT WM_RESULT = WM_USER + 101;

class CDlgSample : public CDialog {
 public:
  explicit CDlgSample(UINT id, CWnd* parent = nullptr) : CDialog(id, parent) {}
  CString m_name = u"Alice";
  int m_age = 30;
  int m_check = 1;
  int m_radio = 1;
  int m_combo = 1;
  CListCtrl m_list;
  CComboBox m_cb;
  CProgressCtrl m_progress;
  std::atomic<int> results{0};
  int timerTicks = 0;
  int clicks = 0;
  int initCount = 0;
  std::vector<UINT> changed;
  UINT menuChoice = 99;
  int selChanges = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdList, m_list);
    DDX_Control(pDX, kIdCombo, m_cb);
    DDX_Control(pDX, kIdProgress, m_progress);
    DDX_Text(pDX, kIdName, m_name);
    DDX_Text(pDX, kIdAge, m_age);
    DDX_Check(pDX, kIdCheck, m_check);
    DDX_Radio(pDX, kIdRadio1, m_radio);
    DDX_CBIndex(pDX, kIdCombo, m_combo);
  }
  BOOL OnInitDialog() override {
    ++initCount;
    CDialog::OnInitDialog();
    m_cb.AddString(u"Staff");
    m_cb.AddString(u"Visitors");
    m_cb.AddString(u"Contractors");
    m_cb.SetCurSel(m_combo);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.InsertColumn(0, u"Device", LVCFMT_LEFT, MulDiv(150, GetDeviceCaps(nullptr, LOGPIXELSX), 96));
    m_list.InsertColumn(1, u"Address", LVCFMT_LEFT, MulDiv(120, GetDeviceCaps(nullptr, LOGPIXELSX), 96));
    m_list.InsertColumn(2, u"Faces", LVCFMT_RIGHT, MulDiv(60, GetDeviceCaps(nullptr, LOGPIXELSX), 96));
    const char16_t* names[] = {u"Lobby panel", u"Gate server", u"Parking camera"};
    const char16_t* addr[] = {u"127.0.0.1", u"127.0.0.2", u"127.0.0.3"};
    for (int i = 0; i < 3; ++i) {
      m_list.InsertItem(i, names[i]);
      m_list.SetItemText(i, 1, addr[i]);
      m_list.SetItemText(i, 2, i == 0 ? u"12" : u"340");
      m_list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
    }
    SendDlgItemMessage(kIdListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Monday"));
    SendDlgItemMessage(kIdListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Tuesday"));
    static_cast<CIPAddressCtrl*>(GetDlgItem(kIdIp))->SetAddress(127, 0, 0, 1);
    m_progress.SetRange(0, 100);
    m_progress.SetPos(40);
    SetTimer(7, 20, nullptr);
    return TRUE;
  }
  afx_msg void OnTimer(UINT_PTR id) {
    if (id == 7) ++timerTicks;
  }
  afx_msg LRESULT OnResult(WPARAM wp, LPARAM) {
    results += static_cast<int>(wp);
    CString s;
    s.Format(u"Results: %d", results.load());
    SetDlgItemText(kIdStatus, s);
    return 0;
  }
  afx_msg void OnMenuButton() {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 3001, u"Export");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 3002, u"Import");
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 3101, u"All devices");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), u"Synchronize");
    POINT pt{};
    GetCursorPos(&pt);
    menuChoice = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, pt.x, pt.y, this);
    if (menuChoice == 3001 && MessageBox(u"Export now?", u"Orvanel", MB_YESNO | MB_ICONQUESTION) == IDYES) {
      SetDlgItemText(kIdStatus, u"Exporting");
    }
  }
  afx_msg void OnCheck() { ++clicks; }
  afx_msg void OnSelChange() { ++selChanges; }
  afx_msg void OnItemChanged(NMHDR* hdr, LRESULT* res) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    if ((nm->uNewState & LVIS_SELECTED) && !(nm->uOldState & LVIS_SELECTED)) changed.push_back(static_cast<UINT>(nm->iItem));
    *res = 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDlgSample, CDialog)
  ON_WM_TIMER()
  ON_MESSAGE(WM_RESULT, OnResult)
  ON_BN_CLICKED(kIdMenuBtn, OnMenuButton)
  ON_BN_CLICKED(kIdCheck, OnCheck)
  ON_CBN_SELCHANGE(kIdCombo, OnSelChange)
  ON_NOTIFY(LVN_ITEMCHANGED, kIdList, OnItemChanged)
END_MESSAGE_MAP()

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::Reset();
    zt::SetFailureReporter([](const std::string& s) { ADD_FAILURE() << s; });
    zt::SetDpi(96);
  }
  void TearDown() override {
    zt::PumpFor(10);
    zt::Verify();
  }
};

TEST_F(UiTest, ModalDialogRunsMessageMapTimerWorkerMenuAndBox) {
  CDlgSample dlg(5001);
  zt::ExpectMenu(3001);
  zt::ExpectMessageBox(IDYES);
  std::thread worker;
  zt::OnModal([&](HWND h) {
    EXPECT_TRUE(IsWindow(h));
    EXPECT_EQ(dlg.initCount, 1);
    // Worker: results by PostMessage; the dialog keeps running meanwhile.
    worker = std::thread([h] { for (int i = 1; i <= 5; ++i) PostMessageW(h, WM_RESULT, static_cast<WPARAM>(i), 0); });
    EXPECT_TRUE(zt::PumpUntil([&] { return dlg.results.load() == 15 && dlg.timerTicks >= 2; }));
    // A click on the check box reaches the handler; a selection in the list is LVN_ITEMCHANGED.
    SendMessageW(GetDlgItem(h, kIdCheck), BM_CLICK, 0, 0);
    dlg.m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    SendMessageW(GetDlgItem(h, kIdMenuBtn), BM_CLICK, 0, 0);
    char16_t status[64] = {};
    GetDlgItemTextW(h, kIdStatus, status, 64);
    EXPECT_EQ(std::u16string(status), u"Exporting");
    SetDlgItemTextW(h, kIdName, u"Bob");
    SetDlgItemTextW(h, kIdAge, u"41");
    SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  worker.join();
  EXPECT_EQ(dlg.clicks, 1);
  EXPECT_EQ(dlg.m_check, 0);
  EXPECT_EQ(dlg.m_name, CString(u"Bob"));
  EXPECT_EQ(dlg.m_age, 41);
  EXPECT_EQ(dlg.menuChoice, 3001u);
  ASSERT_EQ(dlg.changed.size(), 1u);
  EXPECT_EQ(dlg.changed[0], 2u);
  ASSERT_GE(zt::Prompts().size(), 2u);
  const zt::Prompt& menu = zt::Prompts()[0];
  ASSERT_EQ(menu.menu.size(), 4u);
  EXPECT_TRUE(menu.menu[1].separator);
  EXPECT_TRUE(menu.menu[2].grayed);
  ASSERT_EQ(menu.menu[3].children.size(), 1u);
  EXPECT_EQ(menu.menu[3].children[0].id, 3101u);
  EXPECT_EQ(zt::Prompts()[1].title, u"Orvanel");
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  // Runs again with its fields kept; Escape cancels.
  zt::OnModal([&](HWND h) {
    char16_t name[32] = {};
    GetDlgItemTextW(h, kIdName, name, 32);
    EXPECT_EQ(std::u16string(name), u"Bob");
    MSG m{GetDlgItem(h, kIdName), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(h, &m));
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.initCount, 2);
}

TEST_F(UiTest, IntegerFieldRefusesTextWithTheFrameworkMessage) {
  CDlgSample dlg(5001);
  zt::ExpectMessageBox(IDOK);
  zt::OnModal([&](HWND h) {
    SetDlgItemTextW(h, kIdAge, u"abc");
    SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(IsWindowVisible(h));  // the dialog stays open
    SetDlgItemTextW(h, kIdAge, u"7");
    SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_age, 7);
  ASSERT_EQ(zt::Prompts().size(), 1u);
  EXPECT_EQ(zt::Prompts()[0].text, u"Please enter an integer.");
}

TEST_F(UiTest, ModelessDialogHidesOnCancelAndHandlesDieWithTheWindow) {
  CDlgSample dlg(5001);
  ASSERT_TRUE(dlg.Create(5001, nullptr));
  HWND h = dlg.m_hWnd;
  HWND edit = ::GetDlgItem(h, kIdName);
  dlg.ShowWindow(SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(h));
  SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_TRUE(IsWindow(h));
  dlg.DestroyWindow();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_FALSE(PostMessageW(h, WM_RESULT, 1, 0));
  EXPECT_EQ(SendMessageW(h, WM_RESULT, 1, 0), 0);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(UiTest, SendMessageFromAWorkerBlocksUntilHandled) {
  CDlgSample dlg(5001);
  ASSERT_TRUE(dlg.Create(5001, nullptr));
  HWND h = dlg.m_hWnd;
  std::atomic<bool> done{false};
  std::atomic<int> seen{-1};
  std::thread t([&] {
    SendMessageW(h, WM_RESULT, 4, 0);
    seen = dlg.results.load();  // handled before SendMessage returned
    done = true;
  });
  EXPECT_TRUE(zt::PumpUntil([&] { return done.load(); }));
  t.join();
  EXPECT_EQ(seen.load(), 4);
  // A message box from a worker runs on the UI thread and the worker waits for the answer.
  zt::ExpectMessageBox(IDNO);
  std::atomic<int> answer{0};
  std::thread t2([&] { answer = MessageBoxW(nullptr, u"Continue?", u"Orvanel", MB_YESNO | MB_DEFBUTTON2); });
  t2.join();
  EXPECT_EQ(answer.load(), IDNO);
  EXPECT_TRUE(zt::Prompts().back().fromWorkerThread);
  dlg.DestroyWindow();
}

TEST_F(UiTest, UnexpectedBoxIsRecordedAndCancelled) {
  zt::SetFailureReporter(nullptr);
  EXPECT_EQ(MessageBoxW(nullptr, u"Surprise", u"T", MB_YESNO), IDCANCEL);
  ASSERT_EQ(zt::Unexpected().size(), 1u);
  zt::Reset();
}

// Layout in dialog units: the same template at 96 and 144 DPI, left to right and mirrored.
TEST_F(UiTest, DialogUnitsScaleWithDpiAndRtlMirrorsPositions) {
  struct Shot { int dpi; UINT id; const char* name; };
  const Shot shots[] = {{96, 5001, "ltr-96"}, {144, 5001, "ltr-144"}, {96, 5002, "rtl-96"}, {144, 5002, "rtl-144"}};
  int width96 = 0;
  for (const Shot& s : shots) {
    zt::SetDpi(s.dpi);
    CDlgSample dlg(s.id);
    ASSERT_TRUE(dlg.Create(s.id, nullptr));
    dlg.ShowWindow(SW_SHOW);
    zt::PumpFor(50);
    CRect client;
    dlg.GetClientRect(&client);
    if (s.dpi == 96 && s.id == 5001) width96 = client.Width();
    if (s.dpi == 144) {
      EXPECT_NEAR(client.Width(), width96 * 3 / 2, width96 / 10);
    }
    // The OK button sits at the right in LTR, mirrored to the left in RTL.
    CRect ok;
    dlg.GetDlgItem(IDOK)->GetWindowRect(&ok);
    CRect dlgRect;
    dlg.GetWindowRect(&dlgRect);
    bool rightHalf = ok.CenterPoint().x > dlgRect.CenterPoint().x;
    EXPECT_EQ(rightHalf, s.id == 5001) << s.name;
    // Client coordinates stay those of the template (mirrored windows count from the right).
    CRect okClient = ok;
    dlg.ScreenToClient(&okClient);
    EXPECT_GT(okClient.left, client.Width() / 2) << s.name;
    std::string file = zltest::TempDir() + "/ui-" + s.name + ".png";
    EXPECT_TRUE(zt::SaveWindowPng(dlg.m_hWnd, file));
    zt::SaveWindowPng(dlg.m_hWnd, std::string("/work/screens/ui-") + s.name + ".png");
    dlg.DestroyWindow();
  }
}

TEST_F(UiTest, ComboAndListMessagesFollowWin32Rules) {
  CDlgSample dlg(5001);
  ASSERT_TRUE(dlg.Create(5001, nullptr));
  CComboBox& cb = dlg.m_cb;
  EXPECT_EQ(cb.GetCount(), 3);
  EXPECT_EQ(cb.FindStringExact(-1, u"visitors"), 1);
  EXPECT_EQ(cb.FindStringExact(-1, u"Visit"), CB_ERR);
  EXPECT_EQ(cb.FindString(-1, u"Con"), 2);
  EXPECT_EQ(cb.SetItemData(2, 77), 0);
  EXPECT_EQ(cb.GetItemData(2), 77u);
  EXPECT_EQ(cb.SetCurSel(9), CB_ERR);
  EXPECT_EQ(cb.GetCurSel(), -1);
  EXPECT_EQ(dlg.selChanges, 0);  // programmatic selection does not notify
  CListCtrl& l = dlg.m_list;
  EXPECT_EQ(l.GetItemCount(), 3);
  EXPECT_EQ(l.GetItemText(1, 1), CString(u"127.0.0.2"));
  EXPECT_EQ(l.GetItemData(2), 102u);
  l.DeleteItem(0);
  EXPECT_EQ(l.GetItemText(0, 0), CString(u"Gate server"));
  EXPECT_EQ(l.GetNextItem(-1, LVNI_SELECTED), -1);
  CIPAddressCtrl* ip = static_cast<CIPAddressCtrl*>(dlg.GetDlgItem(kIdIp));
  DWORD a = 0;
  EXPECT_EQ(ip->GetAddress(a), 4);
  EXPECT_EQ(a, MAKEIPADDRESS(127, 0, 0, 1));
  ip->ClearAddress();
  EXPECT_TRUE(ip->IsBlank());
  dlg.DestroyWindow();
}

}  // namespace
