// A sample dialog that drives the window layer end to end: template with most control
// kinds (left-to-right and mirrored), message map, data exchange, a worker posting
// results, a timer, a popup menu, scripted message boxes and screenshots.
#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <thread>

#include "TestEnv.h"
#include "afxwin.h"
#include "SampleDialog.h"
#include "dlgtemplate.h"
#include "testing.h"

namespace zt = zlui::testing;

using namespace sampletest;

namespace {

// Each test starts with a clean script whose surprises become test failures. The pumping in
// TearDown lets queued events run first, so a late prompt is still seen by Verify.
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

// DoModal blocks, so the test's steps sit in the OnModal callback, which runs while the dialog is
// open. It has to end the dialog itself, otherwise DoModal would not return.
TEST_F(UiTest, ModalDialogRunsMessageMapTimerWorkerMenuAndBox) {
  CDlgSample dlg(5001);
  // Both answers are scripted before the menu button is clicked: choosing 3001 leads OnMenuButton
  // to its question, and IDYES leads it on to the "Exporting" text.
  zt::ExpectMenu(3001);
  zt::ExpectMessageBox(IDYES);
  // Declared outside the callback because the thread is started there but joined after DoModal has
  // returned.
  std::thread worker;
  zt::OnModal([&](HWND h) {
    EXPECT_TRUE(IsWindow(h));
    EXPECT_EQ(dlg.initCount, 1);
    // Worker: results by PostMessage; the dialog keeps running meanwhile.
    worker = std::thread([h] { for (int i = 1; i <= 5; ++i) PostMessageW(h, WM_RESULT, static_cast<WPARAM>(i), 0); });
    // The posted values 1 + 2 + 3 + 4 + 5 add up to 15. Waiting for two ticks as well shows that
    // the timer runs alongside the posted messages.
    EXPECT_TRUE(zt::PumpUntil([&] { return dlg.results.load() == 15 && dlg.timerTicks >= 2; }));
    // A click on the check box reaches the handler; a selection in the list is LVN_ITEMCHANGED.
    SendMessageW(GetDlgItem(h, kIdCheck), BM_CLICK, 0, 0);
    dlg.m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    // The sent click returns after OnMenuButton has finished, menu and question included, so the
    // status text can be read right away.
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
  // The box starts checked, so the single click leaves it at 0, and OK copies that back into the
  // field.
  EXPECT_EQ(dlg.m_check, 0);
  EXPECT_EQ(dlg.m_name, CString(u"Bob"));
  EXPECT_EQ(dlg.m_age, 41);
  EXPECT_EQ(dlg.menuChoice, 3001u);
  ASSERT_EQ(dlg.changed.size(), 1u);
  EXPECT_EQ(dlg.changed[0], 2u);
  // Prompts are kept in the order shown: the menu is entry 0 and the question entry 1.
  ASSERT_GE(zt::Prompts().size(), 2u);
  const zt::Prompt& menu = zt::Prompts()[0];
  // Export, the separator, Import and Synchronize; the submenu hangs under the last.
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
    // The message is built by hand and passed straight to the pre-translation walk from the edit
    // up to the dialog, where Escape turns into Cancel.
    MSG m{GetDlgItem(h, kIdName), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(h, &m));
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // OnInitDialog runs once per window, so the second DoModal raises the count to 2.
  EXPECT_EQ(dlg.initCount, 2);
}

// The first OK fails in the exchange of the age, because "abc" is no integer, and the second
// succeeds with 7. Just one box is scripted, so a complaint about the second value would fail the
// test.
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

// Cancel hides a modeless dialog but leaves its window alive, so the caller has to destroy it. The
// raw handles are copied first because the object's own handle is cleared on destruction.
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
  // A dead handle makes posting report failure, while sending returns 0 without reaching a
  // handler.
  EXPECT_FALSE(PostMessageW(h, WM_RESULT, 1, 0));
  EXPECT_EQ(SendMessageW(h, WM_RESULT, 1, 0), 0);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(UiTest, SendMessageFromAWorkerBlocksUntilHandled) {
  CDlgSample dlg(5001);
  ASSERT_TRUE(dlg.Create(5001, nullptr));
  HWND h = dlg.m_hWnd;
  std::atomic<bool> done{false};
  // Starts at -1 so that a total read too early, which would be 0, differs from one never read.
  std::atomic<int> seen{-1};
  std::thread t([&] {
    SendMessageW(h, WM_RESULT, 4, 0);
    seen = dlg.results.load();  // handled before SendMessage returned
    done = true;
  });
  // The sent message is handled on this thread, so it must pump before joining. Joining first
  // would leave both threads waiting for each other.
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

// The reporter is removed because the surprise is intended here. IDCANCEL is not an answer a
// Yes/No box offers, so it can't be mistaken for a scripted one.
TEST_F(UiTest, UnexpectedBoxIsRecordedAndCancelled) {
  zt::SetFailureReporter(nullptr);
  EXPECT_EQ(MessageBoxW(nullptr, u"Surprise", u"T", MB_YESNO), IDCANCEL);
  ASSERT_EQ(zt::Unexpected().size(), 1u);
  // Clears the recorded surprise, so that Verify in TearDown does not count it.
  zt::Reset();
}

// Pictures of prompts: a scripted box and a menu with its submenu drawn open beside it.
TEST_F(UiTest, PromptPicturesShowTheBoxAndTheOpenedSubmenu) {
  const std::string box = zltest::TempDir() + "/box.png", top = zltest::TempDir() + "/top.png",
                    open = zltest::TempDir() + "/open.png";
  zt::ExpectMessageBox(IDOK);
  zt::ShootNextPrompt(zt::PromptKind::MessageBox, box);
  EXPECT_EQ(MessageBoxW(nullptr, u"Version : 1.0", u"Orvanel", MB_OK), IDOK);
  QImage boxImage(QString::fromStdString(box));
  EXPECT_FALSE(boxImage.isNull());

  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenuW(sub, MF_STRING, 2, u"A rather long item of the submenu");
  AppendMenuW(menu, MF_STRING, 1, u"First");
  // Adding sub as a popup makes it part of menu, so the one DestroyMenu below frees both.
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"More");
  // The two rounds differ in the path of submenus to open: none for the first picture, "More" for
  // the second. ExpectMenu(0) scripts a dismissal, hence the result 0.
  for (const std::string& path : {top, open}) {
    zt::ExpectMenu(0);
    zt::ShootNextPrompt(zt::PromptKind::PopupMenu, path, path == open ? std::vector<std::u16string>{u"More"}
                                                                       : std::vector<std::u16string>{});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr), 0);
  }
  DestroyMenu(menu);
  QImage topImage(QString::fromStdString(top)), openImage(QString::fromStdString(open));
  ASSERT_FALSE(topImage.isNull());
  EXPECT_GT(openImage.width(), topImage.width()) << "the submenu beside the menu";
  zt::PumpFor(10);
}

// Layout in dialog units: the same template at 96 and 144 DPI, left to right and mirrored.
TEST_F(UiTest, DialogUnitsScaleWithDpiAndRtlMirrorsPositions) {
  struct Shot { int dpi; UINT id; const char* name; };
  // The order matters: the first entry measures width96, which both 144 DPI entries compare
  // against.
  const Shot shots[] = {{96, 5001, "ltr-96"}, {144, 5001, "ltr-144"}, {96, 5002, "rtl-96"}, {144, 5002, "rtl-144"}};
  int width96 = 0;
  for (const Shot& s : shots) {
    // Set before the dialog is created, since its size in pixels comes from converting dialog
    // units at this DPI.
    zt::SetDpi(s.dpi);
    CDlgSample dlg(s.id);
    ASSERT_TRUE(dlg.Create(s.id, nullptr));
    dlg.ShowWindow(SW_SHOW);
    zt::PumpFor(50);
    CRect client;
    dlg.GetClientRect(&client);
    if (s.dpi == 96 && s.id == 5001) width96 = client.Width();
    if (s.dpi == 144) {
      // 144 / 96 is 3 / 2, and the tolerance of a tenth allows for rounding of the font. A width
      // of 440 at 96 DPI would accept 616 to 704.
      EXPECT_NEAR(client.Width(), width96 * 3 / 2, width96 / 10);
    }
    // The OK button sits at the right in LTR, mirrored to the left in RTL.
    CRect ok;
    dlg.GetDlgItem(IDOK)->GetWindowRect(&ok);
    CRect dlgRect;
    dlg.GetWindowRect(&dlgRect);
    // Both rectangles are in screen coordinates, where mirroring is visible; the client
    // coordinates checked further down hide it.
    bool rightHalf = ok.CenterPoint().x > dlgRect.CenterPoint().x;
    EXPECT_EQ(rightHalf, s.id == 5001) << s.name;
    // Client coordinates stay those of the template (mirrored windows count from the right).
    CRect okClient = ok;
    dlg.ScreenToClient(&okClient);
    // The template puts OK at x 184 of 297 units, which is past the middle in both directions of
    // layout.
    EXPECT_GT(okClient.left, client.Width() / 2) << s.name;
    std::string file = zltest::TempDir() + "/ui-" + s.name + ".png";
    EXPECT_TRUE(zt::SaveWindowPng(dlg.m_hWnd, file));
    dlg.DestroyWindow();
  }
}

TEST_F(UiTest, ComboAndListMessagesFollowWin32Rules) {
  CDlgSample dlg(5001);
  ASSERT_TRUE(dlg.Create(5001, nullptr));
  CComboBox& cb = dlg.m_cb;
  EXPECT_EQ(cb.GetCount(), 3);
  // The exact search ignores case but needs the whole string, so "Visit" finds nothing, while
  // FindString accepts a beginning such as "Con". Starting at -1 searches from the first entry.
  EXPECT_EQ(cb.FindStringExact(-1, u"visitors"), 1);
  EXPECT_EQ(cb.FindStringExact(-1, u"Visit"), CB_ERR);
  EXPECT_EQ(cb.FindString(-1, u"Con"), 2);
  EXPECT_EQ(cb.SetItemData(2, 77), 0);
  EXPECT_EQ(cb.GetItemData(2), 77u);
  // An index past the end fails and also clears the selection that OnInitDialog had made.
  EXPECT_EQ(cb.SetCurSel(9), CB_ERR);
  EXPECT_EQ(cb.GetCurSel(), -1);
  EXPECT_EQ(dlg.selChanges, 0);  // programmatic selection does not notify
  CListCtrl& l = dlg.m_list;
  EXPECT_EQ(l.GetItemCount(), 3);
  EXPECT_EQ(l.GetItemText(1, 1), CString(u"127.0.0.2"));
  // OnInitDialog stores 100 + row, so row 2 holds 102.
  EXPECT_EQ(l.GetItemData(2), 102u);
  l.DeleteItem(0);
  // The rows below a deleted one move up, so the former row 1 is now row 0.
  EXPECT_EQ(l.GetItemText(0, 0), CString(u"Gate server"));
  EXPECT_EQ(l.GetNextItem(-1, LVNI_SELECTED), -1);
  CIPAddressCtrl* ip = static_cast<CIPAddressCtrl*>(dlg.GetDlgItem(kIdIp));
  DWORD a = 0;
  // The result is the number of fields filled in, not a success flag.
  EXPECT_EQ(ip->GetAddress(a), 4);
  EXPECT_EQ(a, MAKEIPADDRESS(127, 0, 0, 1));
  ip->ClearAddress();
  EXPECT_TRUE(ip->IsBlank());
  dlg.DestroyWindow();
}

}  // namespace
