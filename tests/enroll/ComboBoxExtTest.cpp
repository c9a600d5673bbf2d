// The filtering combo box in a dialog: records kept across hide/show and inserts,
// search by tooltip, completion while typing, the drop list's height and the tooltips.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "ComboBoxExt.h"
#include "dlgtemplate.h"
#include "testing.h"

namespace zt = zlui::testing;

namespace {

const UINT kTmplId = 61001;
const int kCombo = 100;

const ZLDialogItem kItems[] = {
    {u"ComboBox", kCombo, u"", 7, 7, 90, 120, WS_TABSTOP | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0},
};
const ZLDialogTemplate kTmpl = {kTmplId, 200, 60, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, u"Combo", u"MS Shell Dlg", 8,
                                kItems, 1};

class ComboDialog : public CDialog {
 public:
  ComboDialog() : CDialog(kTmplId) {}
  CComboBoxExt m_combo;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kCombo, m_combo);
  }
};

class ComboBoxExtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::once_flag once;
    std::call_once(once, [] { RegisterDialogTemplate(kTmplId, &kTmpl); });
    dlg = std::make_unique<ComboDialog>();
    ASSERT_TRUE(dlg->Create(kTmplId));
    dlg->ShowWindow(SW_SHOW);
    zt::PumpFor(20);
  }
  void TearDown() override {
    if (dlg && ::IsWindow(dlg->m_hWnd)) dlg->DestroyWindow();
    dlg.reset();
    zt::Verify();
  }
  CComboBoxExt& Combo() { return dlg->m_combo; }
  HWND Edit() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    Combo().GetComboBoxInfo(&info);
    return info.hwndItem;
  }
  CString Text() {
    CString s;
    Combo().GetWindowText(s);
    return s;
  }
  // The edit selection after posted selections have been applied.
  std::pair<int, int> Sel() {
    zt::PumpFor(20);
    DWORD sel = Combo().GetEditSel();
    return {LOWORD(sel), HIWORD(sel)};
  }
  void Type(const std::u16string& keys) {
    for (char16_t c : keys) {
      UINT vk = c == u'\b' ? VK_BACK : static_cast<UINT>(c >= u'a' && c <= u'z' ? c - u'a' + 'A' : c);
      zt::Key(Edit(), vk, c == u'\b' ? 0 : c);
      zt::PumpFor(5);
    }
  }
  std::unique_ptr<ComboDialog> dlg;
};

TEST_F(ComboBoxExtTest, RecordsSurviveInsertHideShowAndResetFreesThem) {
  CComboBoxExt& c = Combo();
  int a = c.AddString(u"Alpha", u"tip alpha");
  ASSERT_EQ(a, 0);
  // Inserts at the front, at the end (-1) and in the middle each get a record of their own.
  struct Case {
    int at;
    const char16_t* text;
  } inserts[] = {{0, u"Zero"}, {-1, u"Last"}, {2, u"Middle"}};
  for (const Case& k : inserts) {
    int i = c.InsertString(k.at, k.text, u"tip");
    ASSERT_GE(i, 0) << k.at;
    ASSERT_NE(c.RecordOf(i), nullptr) << k.at;
    EXPECT_EQ(c.GetItemData(i), static_cast<DWORD_PTR>(-1)) << "unset user data reads -1";
    EXPECT_EQ(c.SetItemData(i, reinterpret_cast<DWORD_PTR>(&c)), 0);
    EXPECT_EQ(c.GetItemData(i), reinterpret_cast<DWORD_PTR>(&c)) << "a pointer-sized value round-trips";
  }
  EXPECT_EQ(c.RecordCount(), 4);
  EXPECT_EQ(c.GetItemData(-1), static_cast<DWORD_PTR>(-1));
  EXPECT_EQ(c.SetItemData(-1, 5), CB_ERR);

  // Hiding keeps the record (with its data); showing it again re-attaches the same record.
  int iAlpha = c.FindStringExact(-1, u"tip alpha");
  ASSERT_GE(iAlpha, 0);
  c.SetItemData(iAlpha, 77);
  CComboBoxExt::CItemData* rec = c.RecordOf(iAlpha);
  EXPECT_GE(c.HideItem(rec), 0);
  EXPECT_EQ(c.GetCount(), 3);
  EXPECT_EQ(c.RecordCount(), 4);
  EXPECT_EQ(c.HideItem(rec), CB_ERR) << "already taken out";
  int back = c.ShowItem(rec);
  ASSERT_GE(back, 0);
  EXPECT_EQ(c.RecordOf(back), rec);
  EXPECT_EQ(c.GetItemData(back), 77u);
  EXPECT_EQ(c.RecordCount(), 4);

  // A deleted string takes its record along; a reset frees taken-out records too.
  c.DeleteString(0);
  EXPECT_EQ(c.RecordCount(), 3);
  c.HideItem(c.RecordOf(0));
  c.ResetContent();
  EXPECT_EQ(c.RecordCount(), 0);
  EXPECT_EQ(c.GetCount(), 0);
}

TEST_F(ComboBoxExtTest, SearchGoesByTooltipWithoutWrapping) {
  CComboBoxExt& c = Combo();
  c.AddString(u"one", u"Front Door");
  c.AddString(u"two", u"Back door");
  c.AddString(u"three", u"Garage");
  struct Case {
    int after;
    const char16_t* text;
    int find, exact;
  } cases[] = {
      {-1, u"door", 0, -1}, {0, u"DOOR", 1, -1}, {1, u"door", -1, -1},  // no wrap-around
      {-1, u"garage", 2, 2}, {-1, u"two", -1, -1},                      // display text is not searched
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c.FindString(k.after, k.text), k.find) << static_cast<int>(k.after);
    EXPECT_EQ(c.FindStringExact(k.after, k.text), k.exact);
  }
  EXPECT_EQ(c.SelectString(-1, u"back"), 1);
  EXPECT_EQ(c.GetCurSel(), 1);
  CString tip;
  c.GetItemTip(2, tip);
  EXPECT_EQ(tip, CString(u"Garage"));
  c.SetItemTipFlag(2, 0);
  EXPECT_EQ(c.GetItemTipFlag(2), 0);
  EXPECT_EQ(c.GetItemTipFlag(9), 0);
}

TEST_F(ComboBoxExtTest, CompletionWhileTyping) {
  CComboBoxExt& c = Combo();
  c.m_nCompletion = 2;
  c.AddString(u"Alpha");
  c.AddString(u"Alpine");
  struct Case {
    std::u16string keys;
    const char16_t* text;
    int selStart, selEnd;
  } cases[] = {
      {u"al", u"Alpha", 2, 5},   // completed with the first item, the rest selected
      {u"ph", u"Alpha", 4, 5},   // "Alph" found inside the item: only its last letter selected
      {u"x", u"Alpha", 1, 5},    // no match: from the caret to the end
  };
  for (const Case& k : cases) {
    c.SetWindowText(u"");
    c.ShowDropDown(FALSE);
    zt::PumpFor(10);
    Type(k.keys);
    EXPECT_EQ(Text(), CString(k.text)) << std::string(k.keys.begin(), k.keys.end());
    EXPECT_EQ(Sel(), std::make_pair(k.selStart, k.selEnd)) << std::string(k.keys.begin(), k.keys.end());
    EXPECT_EQ(c.IsCompleted(), 1);
  }
  // Backspace removes the completed part, and that edit change does not complete again.
  c.SetWindowText(u"");
  c.ShowDropDown(FALSE);
  Type(u"al\b");
  EXPECT_EQ(Text(), CString(u"Al"));
  EXPECT_EQ(c.IsCompleted(), 0);
  EXPECT_TRUE(c.GetDroppedState()) << "the list still follows the text";
  // Clearing the text closes the open list.
  Type(u"\b\b");
  EXPECT_EQ(Text(), CString(u""));
  EXPECT_FALSE(c.GetDroppedState());
}

TEST_F(ComboBoxExtTest, ClearingWithTheListClosedPutsTakenOutItemsBack) {
  CComboBoxExt& c = Combo();
  c.m_nCompletion = 1;
  c.AddString(u"Alpha");
  c.AddString(u"Beta");
  c.HideItem(c.RecordOf(1));
  ASSERT_EQ(c.GetCount(), 1);
  c.SetWindowText(u"x");
  zt::Key(Edit(), VK_BACK);
  zt::PumpFor(10);
  EXPECT_EQ(c.GetCount(), 2);
  EXPECT_EQ(c.RecordCount(), 2);
}

TEST(ComboBoxExtHeight, StopsAfterTheItemThatPassesHalfTheScreen) {
  auto sixteen = [](void*, int) { return 16; };
  struct Case {
    int border, count, limit, height;
  } cases[] = {
      {2, 200, 540, 2 + 34 * 16},  // the item that crosses 540 is included
      {2, 3, 540, 2 + 3 * 16},     // fewer items: all of them
      {2, 0, 540, 2},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(CComboBoxExt::DroppedListHeight(k.border, k.count, sixteen, nullptr, k.limit), k.height) << k.count;
  }
}

TEST_F(ComboBoxExtTest, OwnTooltipOnlyForTextThatDoesNotFit) {
  CComboBoxExt& c = Combo();
  c.m_bToolTips = 1;
  CRect rc;
  c.GetClientRect(&rc);
  struct Case {
    const char16_t* text;
    int shown;
  } cases[] = {{u"Short", 0}, {u"A very long person name that never fits into this box", 1}};
  for (const Case& k : cases) {
    c.HideTip();
    c.SetWindowText(k.text);
    zt::Mouse(c.m_hWnd, WM_MOUSEMOVE, 4, rc.Height() / 2);
    zt::PumpFor(5);
    EXPECT_EQ(c.IsTipShown(), k.shown) << std::u16string(k.text).size();
    if (k.shown) {
      WCHAR buf[200] = {};
      TOOLINFO ti{};
      ti.cbSize = sizeof ti;
      ti.hwnd = c.m_hWnd;
      ti.lpszText = buf;
      ::SendMessageW(c.GetTipWindow(), TTM_GETTEXTW, 200, reinterpret_cast<LPARAM>(&ti));
      EXPECT_EQ(CString(buf), CString(k.text));
    }
  }
  // Item tips show the selected item's tooltip, and nothing without a selection.
  c.m_bItemTips = 1;
  c.AddString(u"x", u"tip of x");
  c.HideTip();
  c.SetCurSel(-1);
  zt::Mouse(c.m_hWnd, WM_MOUSEMOVE, 5, rc.Height() / 2);
  EXPECT_EQ(c.IsTipShown(), 0);
  c.SetCurSel(0);
  zt::Mouse(c.m_hWnd, WM_MOUSEMOVE, 6, rc.Height() / 2);
  EXPECT_EQ(c.IsTipShown(), 1);
}

}  // namespace
