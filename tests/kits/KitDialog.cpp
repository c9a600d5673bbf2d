// The test dialog with the kits.
#include "KitDialog.h"

#include <mutex>

#include "dlgtemplate.h"

namespace kittest {

namespace {

// Both templates share this table, so a change here affects the left-to-right and the
// right-to-left dialog. The order of the entries is also the tab order: kNext directly follows
// kCard, and the auto-tab test relies on that.
const ZLDialogItem kItems[] = {
    {u"SysListView32", kList, u"", 7, 7, 226, 90, WS_BORDER | WS_TABSTOP | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 0},
    // Plain push buttons: CButtonST turns them owner-drawn when DDX_Control binds them.
    {u"Button", kBtnAdd, u"Add", 7, 104, 30, 22, WS_TABSTOP | WS_VISIBLE | BS_PUSHBUTTON, 0},
    {u"Button", kBtnRemove, u"Remove", 41, 104, 30, 22, WS_TABSTOP | WS_VISIBLE | BS_PUSHBUTTON, 0},
    {u"Button", kBtnTip, u"tip", 75, 104, 30, 22, WS_TABSTOP | WS_VISIBLE | BS_PUSHBUTTON, 0},
    {u"Edit", kCard, u"", 113, 108, 70, 14, WS_BORDER | WS_TABSTOP | WS_VISIBLE | ES_AUTOHSCROLL, 0},
    {u"Edit", kNext, u"", 187, 108, 46, 14, WS_BORDER | WS_TABSTOP | WS_VISIBLE | ES_AUTOHSCROLL, 0},
};
const ZLDialogTemplate kTmpl = {kTemplate, 240, 132, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0,
                                u"Kits", u"MS Shell Dlg", 8, kItems, static_cast<int>(std::size(kItems))};
// Apart from the id, only WS_EX_LAYOUTRTL differs from kTmpl.
const ZLDialogTemplate kTmplRtl = {kTemplateRtl, 240, 132, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                   WS_EX_LAYOUTRTL, u"Kits", u"MS Shell Dlg", 8, kItems, static_cast<int>(std::size(kItems))};

// The margin is a sixth of the size, rounded down: at 32 px it is 5, so the square covers 5 to 26.
// Pixels in the margin are left unpainted, and tests read the button background there.
void FillIcon(HDC hdc, int cx, int cy, COLORREF c) {
  CDC* dc = CDC::FromHandle(hdc);
  CRect r(cx / 6, cy / 6, cx - cx / 6, cy - cy / 6);
  dc->FillSolidRect(r, c);
  CBrush frame(RGB(40, 40, 40));
  dc->FrameRect(r, &frame);
}

// Three 13 px (or 26 px) images: no box, unticked, ticked.
void PaintChecks(HDC hdc, int cx, int cy, int size) {
  CDC* dc = CDC::FromHandle(hdc);
  // FillSample and the header test pass this same magenta as the colour argument of
  // LoadCheckboxImages, so the two must change together.
  dc->FillSolidRect(0, 0, cx, cy, RGB(255, 0, 255));
  // Starting at 1 leaves image 0 as bare ground, which is the "no box" picture. With size 13 the
  // second box spans x 14 to 24 and the third 27 to 37.
  for (int i = 1; i < 3; ++i) {
    CRect box(i * size + 1, 1, i * size + size - 1, size - 1);
    dc->FillSolidRect(box, RGB(255, 255, 255));
    CBrush frame(RGB(28, 81, 128));
    dc->FrameRect(box, &frame);
    if (i == 2) {
      // The tick thickens with the image: 13 / 7 + 1 is 2 px, 26 / 7 + 1 is 4 px.
      CPen pen(PS_SOLID, size / 7 + 1, RGB(28, 81, 128));
      CPen* old = dc->SelectObject(&pen);
      // For size 13 the tick runs from (29, 7) down to (32, 9) and up to (36, 3).
      dc->MoveTo(box.left + size / 5, box.top + size / 2);
      dc->LineTo(box.left + size * 2 / 5, box.bottom - size / 4);
      dc->LineTo(box.right - size / 5, box.top + size / 5);
      // The old pen goes back before the local CPen is destroyed, since a pen must not be deleted
      // while selected into a DC.
      dc->SelectObject(old);
    }
  }
}

}  // namespace

void RegisterResources() {
  // Each window test calls this from its SetUp, so repeated calls must do nothing. The templates
  // are registered by address, which works because they are namespace-scope constants.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterDialogTemplate(kTemplate, &kTmpl);
    RegisterDialogTemplate(kTemplateRtl, &kTmplRtl);
    RegisterIconResource(kIconIn, 32, [](HDC h, int cx, int cy) { FillIcon(h, cx, cy, RGB(0, 160, 0)); });
    RegisterIconResource(kIconOut, 32, [](HDC h, int cx, int cy) { FillIcon(h, cx, cy, RGB(0, 90, 200)); });
    RegisterIconResource(kIconDis, 32, [](HDC h, int cx, int cy) { FillIcon(h, cx, cy, RGB(160, 160, 160)); });
    // The strip is three images wide, 3 * 13 = 39, and the size given to PaintChecks must match
    // its height.
    RegisterBitmapResource(kChecks, 39, 13, [](HDC h, int cx, int cy) { PaintChecks(h, cx, cy, 13); });
    RegisterBitmapResource(kChecksBig, 78, 26, [](HDC h, int cx, int cy) { PaintChecks(h, cx, cy, 26); });
  });
}

// The three list messages have ids obtained at run time, so they need ON_REGISTERED_MESSAGE rather
// than ON_MESSAGE.
BEGIN_MESSAGE_MAP(KitDialog, CDialog)
  ON_REGISTERED_MESSAGE(WM_XLISTCTRL_CHECKBOX_CLICKED, OnCheckboxClicked)
  ON_REGISTERED_MESSAGE(WM_XLISTCTRL_COMBO_SELECTION, OnComboSelection)
  ON_REGISTERED_MESSAGE(WM_XLISTCTRL_EDIT_END, OnEditEnd)
  ON_NOTIFY(LVN_COLUMNCLICK, kList, OnColumnClick)
  ON_BN_CLICKED(kBtnAdd, OnAdd)
END_MESSAGE_MAP()

void KitDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // These calls tie the members to the template's controls, so the members have no window until
  // the dialog is created. kNext is not bound and is reached through GetDlgItem.
  DDX_Control(pDX, kList, m_list);
  DDX_Control(pDX, kBtnAdd, m_add);
  DDX_Control(pDX, kBtnRemove, m_remove);
  DDX_Control(pDX, kBtnTip, m_tip);
  DDX_Control(pDX, kCard, m_card);
}

void KitDialog::OnColumnClick(NMHDR* hdr, LRESULT* result) {
  columnClicks.push_back(reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem);
  *result = 0;
}

void FillSample(KitDialog& dlg, bool big) {
  CXListCtrl& l = dlg.m_list;
  l.LoadCheckboxImages(big ? kChecksBig : kChecks, big ? 26 : 13, RGB(255, 0, 255));
  CRect rc;
  l.GetClientRect(rc);
  // With a client width of 400 the unit is 40 and the columns are 157, 117 and 117. That totals
  // 391, a little less than the width.
  const int unit = rc.Width() / 10;
  l.InsertColumn(0, u"Camera Name", LVCFMT_LEFT, 4 * unit - 3);
  l.InsertColumn(1, u"Status", LVCFMT_LEFT, 3 * unit - 3);
  l.InsertColumn(2, u"IP", LVCFMT_LEFT, 3 * unit - 3);
  l.SetExtendedStyle(l.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  l.SetHeaderCheckedState(0, XHEADERCTRL_UNCHECKED_IMAGE);
  // In box, 1 is ticked, 0 unticked and -1 means the row has no box.
  struct Row { const char16_t* name; const char16_t* status; const char16_t* ip; int box; bool ok; bool enabled; } rows[] = {
      {u"Front Gate", u"Success", u"192.168.1.20", 1, true, true},
      {u"Lobby Panel", u"Fail", u"192.168.1.21", 0, false, true},
      {u"Loading Dock", u"Success", u"192.168.1.22", 1, true, false},
      {u"Roof Camera", u"Query...", u"192.168.1.23", -1, true, true},
  };
  for (int i = 0; i < 4; ++i) {
    const Row& r = rows[i];
    // Colours belong to single cells, so a failed row passes them both for the name and for the
    // status. The IP cell keeps the defaults.
    if (r.ok) l.InsertItem(i, r.name);
    else l.InsertItem(i, r.name, RGB(0, 0, 0), 0x00001DE3);
    if (r.ok) l.SetItemText(i, 1, r.status);
    else l.SetItemText(i, 1, r.status, RGB(0, 0, 0), 0x00001DE3);
    l.SetItemText(i, 2, r.ip);
    l.SetCheckbox(i, 0, r.box);
    l.SetEnabled(i, r.enabled);
  }
  l.SetItemTextColor(0, 1, RGB(0, 128, 0));
  l.SetBold(1, 1, TRUE);
  CButtonST* buttons[] = {&dlg.m_add, &dlg.m_remove, &dlg.m_tip};
  // Hover, normal and focus get the same face colour, so the state shows in the icon and not in
  // the background.
  COLORREF bk = ::GetSysColor(COLOR_BTNFACE);
  for (CButtonST* b : buttons) {
    b->SetIcon(kIconIn, kIconOut, kIconDis);
    b->SetWindowText(u"");
    b->SetColor(CButtonST::BTNST_COLOR_BK_IN, bk);
    b->SetColor(CButtonST::BTNST_COLOR_BK_OUT, bk);
    b->SetColor(CButtonST::BTNST_COLOR_BK_FOCUS, bk);
  }
  dlg.m_tip.DrawBorder(FALSE);
  dlg.m_remove.EnableWindow(FALSE);
  dlg.m_card.SetPromptSymbol(u'_');
  // The mask goes in before the text, so that "12" is laid into its positions.
  dlg.m_card.SetMask(u"###-#####");
  dlg.m_card.SetWindowText(u"12");
}

}  // namespace kittest
