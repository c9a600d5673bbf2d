// A combo box's open drop list as a filtering combo uses it: the list window is the pop-up
// (moving it moves the pop-up), arrows report CBN_SELCHANGE, typed characters are looked
// up through the list's window procedure.
#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "afxcmn.h"
#include "afxwin.h"
#include "dlgtemplate.h"
#include "testing.h"
#include "uiimpl.h"

namespace zt = zlui::testing;

namespace {

constexpr int kCombo = 501;
const ZLDialogItem kItems[] = {
    {u"ComboBox", kCombo, u"", 4, 4, 120, 80, CBS_DROPDOWN | WS_VSCROLL | WS_VISIBLE, 0},
};
const ZLDialogTemplate kTmpl = {7401, 160, 100, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, u"Combo", u"MS Shell Dlg", 8,
                                kItems, 1};
ZLRegisterTemplate g_reg(&kTmpl);

// A drop list that finds an item by any part of its text (what a filtering list does).
class CAnywhereList : public CListBox {
 public:
  CComboBox* combo = nullptr;
  std::vector<std::u16string> asked;

 protected:
  afx_msg LRESULT OnFindString(WPARAM, LPARAM lp) {
    std::u16string t = reinterpret_cast<LPCTSTR>(lp);
    asked.push_back(t);
    for (int i = 0; i < combo->GetCount(); ++i) {
      CString s;
      combo->GetLBText(i, s);
      if (s.Find(t.c_str()) >= 0) return i;
    }
    return LB_ERR;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CAnywhereList, CListBox)
  ON_MESSAGE(LB_FINDSTRING, OnFindString)
END_MESSAGE_MAP()

class CDlgCombo : public CDialog {
 public:
  CDlgCombo() : CDialog(7401u) {}
  CComboBox m_combo;
  std::vector<int> changes;  // the selection at each CBN_SELCHANGE

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kCombo, m_combo); }
  afx_msg void OnSelChange() { changes.push_back(m_combo.GetCurSel()); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDlgCombo, CDialog)
  ON_CBN_SELCHANGE(kCombo, OnSelChange)
END_MESSAGE_MAP()

TEST(ComboDropList, KeysMoveTheSelectionAndTheListWindowIsThePopup) {
  zt::Reset();
  zt::SetDpi(96);
  CDlgCombo dlg;
  ASSERT_TRUE(dlg.Create(7401u));
  dlg.ShowWindow(SW_SHOW);
  for (const char16_t* s : {u"Alpha", u"Beta", u"Bravo", u"Charlie"}) dlg.m_combo.AddString(s);
  dlg.m_combo.SetCurSel(0);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(dlg.m_combo.GetComboBoxInfo(&info));
  ASSERT_NE(info.hwndList, nullptr);
  CAnywhereList list;
  list.combo = &dlg.m_combo;
  ASSERT_TRUE(list.SubclassWindow(info.hwndList));

  dlg.m_combo.ShowDropDown(TRUE);
  ASSERT_TRUE(zt::PumpUntil([&] { return dlg.m_combo.GetDroppedState() != 0; }));
  // Arrowing through the open list: each move is a selection change.
  zt::Key(info.hwndList, VK_DOWN);
  zt::Key(info.hwndList, VK_DOWN);
  zt::Key(info.hwndList, VK_UP);
  EXPECT_EQ(dlg.changes, (std::vector<int>{1, 2, 1}));
  // A typed character goes to the list's window procedure: "C" is in "Charlie" only.
  zt::Key(info.hwndList, 'C', u'C');
  ASSERT_EQ(list.asked, (std::vector<std::u16string>{u"C"}));
  EXPECT_EQ(dlg.m_combo.GetCurSel(), 3);
  EXPECT_EQ(dlg.changes.back(), 3);

  // The list's window rectangle is the pop-up's, in screen coordinates, and moves it.
  CRect before;
  list.GetWindowRect(&before);
  list.MoveWindow(before.left + 5, before.top + 7, before.Width() + 20, 60);
  CRect after;
  list.GetWindowRect(&after);
  // (At a fractional Qt scale a top-level place rounds to Qt's pixels: within one.)
  const int tol = zlui::Ratio() == 1.0 ? 0 : 1;
  const CRect want(before.left + 5, before.top + 7, before.left + 25 + before.Width(), before.top + 67);
  EXPECT_NEAR(after.left, want.left, tol);
  EXPECT_NEAR(after.top, want.top, tol);
  EXPECT_NEAR(after.right, want.right, tol);
  EXPECT_NEAR(after.bottom, want.bottom, tol);
  QRect pop = zlui::FromQt(zlui::Get(info.hwndList)->w->window()->geometry());
  EXPECT_EQ(pop, QRect(after.left, after.top, after.Width(), after.Height()));

  dlg.m_combo.ShowDropDown(FALSE);
  list.UnsubclassWindow();
  dlg.DestroyWindow();
  zt::Verify();
}

}  // namespace
