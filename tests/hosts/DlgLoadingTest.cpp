#include <gtest/gtest.h>

#include "DlgLoading.h"
#include "dlgtemplate.h"
#include "testing.h"

namespace zt = zlui::testing;

namespace {

constexpr UINT kLoadingTemplate = 64003;
const ZLDialogItem kItems[] = {{u"Static", IDC_LOADING_TEXT, u"", 7, 7, 245, 10, SS_CENTER, 0}};
const ZLDialogTemplate kTemplate = {kLoadingTemplate, 259, 24, WS_POPUP | WS_BORDER | DS_SETFONT, 0, u"",
                                    u"MS Shell Dlg", 8, kItems, 1};
ZLRegisterTemplate reg(&kTemplate);

CString Shown(CDlgLoading& d) {
  CString s;
  d.GetDlgItemText(IDC_LOADING_TEXT, s);
  return s;
}

int g_cancels = 0;
void Cancel() { ++g_cancels; }

class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override { CDlgLoading::s_nAnimation = 0; }
  void TearDown() override { zt::Verify(); }
};

TEST_F(LoadingTest, StepsCycleThroughZeroToFiveDotsAndShareTheCounter) {
  CDlgLoading a(kLoadingTemplate), b(kLoadingTemplate);
  ASSERT_TRUE(a.Create(kLoadingTemplate, nullptr));
  ASSERT_TRUE(b.Create(kLoadingTemplate, nullptr));
  a.SetMessage(u"Wait");
  const char16_t* expected[] = {u"Wait", u"  Wait .", u"    Wait . .", u"      Wait . . .",
                                u"        Wait . . . .", u"          Wait . . . . .", u"Wait"};
  for (const char16_t* e : expected) {
    a.StepAnimation();
    EXPECT_EQ(Shown(a), CString(e));
  }
  // The other window moves the same cycle on: a's next step shows two dots, not one.
  b.SetMessage(u"B");
  b.StepAnimation();
  EXPECT_EQ(Shown(b), CString(u"  B ."));
  a.SetMessage(u"New");
  EXPECT_EQ(Shown(a), CString(u"Wait"));  // shown at the next step only
  a.StepAnimation();
  EXPECT_EQ(Shown(a), CString(u"    New . ."));
  a.DestroyWindow();
  b.DestroyWindow();
}

TEST_F(LoadingTest, EnterAndEscapeCancelOnlyWithTheOption) {
  CDlgLoading d(kLoadingTemplate);
  ASSERT_TRUE(d.Create(kLoadingTemplate, nullptr));
  d.ShowWindow(SW_SHOW);
  MSG esc{d.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  MSG enter{d.m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  g_cancels = 0;
  d.m_nCancelOption = 1;
  EXPECT_TRUE(d.PreTranslateMessage(&esc));  // no callback: swallowed
  d.m_pfnCancel = Cancel;
  EXPECT_TRUE(d.PreTranslateMessage(&esc));
  EXPECT_TRUE(d.PreTranslateMessage(&enter));
  EXPECT_EQ(g_cancels, 2);
  // Through the keyboard as well.
  zt::Key(d.m_hWnd, VK_ESCAPE);
  zt::PumpFor(20);
  EXPECT_EQ(g_cancels, 3);
  EXPECT_TRUE(IsWindow(d.m_hWnd));
  d.m_nCancelOption = 0;
  d.PreTranslateMessage(&esc);
  EXPECT_EQ(g_cancels, 3);
  d.DestroyWindow();
}

}  // namespace
