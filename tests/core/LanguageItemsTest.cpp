// Control texts and combo widths through the language frame.
#include "Language.h"
#include "LanguageFrame.h"

#include "TestEnv.h"
#include "afxwin.h"

#include <gtest/gtest.h>

namespace {

class LanguageItems : public ::testing::Test {
 protected:
  // The config file and language id must be in place before a test calls EnsureLanguage, and the
  // parent window before its child label. No table is loaded here.
  void SetUp() override {
    zltest::WriteFile(zltest::ModuleDir() + "/FaceConfig.xml",
                      "<FaceConfig><EN><BTN_OK>Confirm</BTN_OK><Empty></Empty></EN></FaceConfig>");
    ::setenv("ZLFACE_LANGID", "0x0409", 1);
    ASSERT_TRUE(m_parent.CreateEx(0, u"Static", u"parent", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(m_label.Create(u"before", WS_CHILD, CRect(0, 0, 100, 20), &m_parent, 1001));
  }
  // Dropping the language makes the next test load its own table. The child window goes before its
  // parent.
  void TearDown() override {
    ReleaseLanguage();
    ::unsetenv("ZLFACE_LANGID");
    m_label.DestroyWindow();
    m_parent.DestroyWindow();
  }
  CString LabelText() {
    CString s;
    m_label.GetWindowText(s);
    return s;
  }
  CWnd m_parent;
  CStatic m_label;
};

}  // namespace

TEST_F(LanguageItems, TextsFontsAndFallbacks) {
  EXPECT_FALSE(SetItemLangText(&m_parent, 1001, CString(u"BTN_OK"), CString(u"OK")));  // no table yet
  EXPECT_EQ(u"before", LabelText());
  ASSERT_TRUE(EnsureLanguage());
  EXPECT_TRUE(SetItemLangText(&m_parent, 1001, CString(u"BTN_OK"), CString(u"OK")));
  EXPECT_EQ(u"Confirm", LabelText());
  EXPECT_EQ(g_pLangFont->GetSafeHandle(), m_label.GetFont()->GetSafeHandle());
  // The key exists but its element is empty, so the default text is used and the call still
  // succeeds.
  EXPECT_TRUE(SetItemLangText(&m_parent, 1001, CString(u"Empty"), CString(u"Fallback")));
  EXPECT_EQ(u"Fallback", LabelText());
  // This variant takes no default, so a missing key reports failure and the earlier text stays.
  EXPECT_FALSE(SetItemLangTextByKey(&m_parent, 1001, CString(u"Missing")));
  EXPECT_EQ(u"Fallback", LabelText());
  // A missing key leaves the text but still gives the control the UI font.
  CStatic other;
  ASSERT_TRUE(other.Create(u"keep", WS_CHILD, CRect(0, 30, 100, 50), &m_parent, 1003));
  EXPECT_FALSE(SetItemLangTextByKey(&m_parent, 1003, CString(u"Missing")));
  CString text;
  other.GetWindowText(text);
  EXPECT_EQ(u"keep", text);
  ASSERT_NE(nullptr, other.GetFont());
  EXPECT_EQ(g_pLangFont->GetSafeHandle(), other.GetFont()->GetSafeHandle());
  other.DestroyWindow();
  EXPECT_FALSE(SetItemLangText(&m_parent, 4242, CString(u"BTN_OK"), CString(u"OK")));
}

TEST_F(LanguageItems, ComboDropsWideEnoughForItsLongestItem) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_CHILD, CRect(0, 0, 10, 100), &m_parent, 1002));
  AdjustComboDroppedWidth(&combo);
  const int empty = combo.GetDroppedWidth();
  // With no items the width is only the fixed part: 5 pixels, two edges and the scroll bar.
  EXPECT_EQ(5 + 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL), empty);
  combo.AddString(u"short");
  combo.AddString(u"a considerably longer item text");
  AdjustComboDroppedWidth(&combo);
  CDC* dc = combo.GetDC();
  // The text has to be measured in the combo's own font, or the extent would not match. The
  // previous font goes back in before the context is released.
  CFont* old = dc->SelectObject(combo.GetFont());
  const int widest = dc->GetTextExtent(CString(u"a considerably longer item text")).cx;
  dc->SelectObject(old);
  combo.ReleaseDC(dc);
  EXPECT_EQ(empty + widest, combo.GetDroppedWidth());
  combo.DestroyWindow();
}
