// The test dialog with the kits.
#include "KitDialog.h"

#include <mutex>

#include "dlgtemplate.h"

namespace kittest {

namespace {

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
const ZLDialogTemplate kTmplRtl = {kTemplateRtl, 240, 132, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                   WS_EX_LAYOUTRTL, u"Kits", u"MS Shell Dlg", 8, kItems, static_cast<int>(std::size(kItems))};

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
  dc->FillSolidRect(0, 0, cx, cy, RGB(255, 0, 255));
  for (int i = 1; i < 3; ++i) {
    CRect box(i * size + 1, 1, i * size + size - 1, size - 1);
    dc->FillSolidRect(box, RGB(255, 255, 255));
    CBrush frame(RGB(28, 81, 128));
    dc->FrameRect(box, &frame);
    if (i == 2) {
      CPen pen(PS_SOLID, size / 7 + 1, RGB(28, 81, 128));
      CPen* old = dc->SelectObject(&pen);
      dc->MoveTo(box.left + size / 5, box.top + size / 2);
      dc->LineTo(box.left + size * 2 / 5, box.bottom - size / 4);
      dc->LineTo(box.right - size / 5, box.top + size / 5);
      dc->SelectObject(old);
    }
  }
}

}  // namespace

void RegisterResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterDialogTemplate(kTemplate, &kTmpl);
    RegisterDialogTemplate(kTemplateRtl, &kTmplRtl);
    RegisterIconResource(kIconIn, 32, [](HDC h, int cx, int cy) { FillIcon(h, cx, cy, RGB(0, 160, 0)); });
    RegisterIconResource(kIconOut, 32, [](HDC h, int cx, int cy) { FillIcon(h, cx, cy, RGB(0, 90, 200)); });
    RegisterIconResource(kIconDis, 32, [](HDC h, int cx, int cy) { FillIcon(h, cx, cy, RGB(160, 160, 160)); });
    RegisterBitmapResource(kChecks, 39, 13, [](HDC h, int cx, int cy) { PaintChecks(h, cx, cy, 13); });
    RegisterBitmapResource(kChecksBig, 78, 26, [](HDC h, int cx, int cy) { PaintChecks(h, cx, cy, 26); });
  });
}

BEGIN_MESSAGE_MAP(KitDialog, CDialog)
  ON_REGISTERED_MESSAGE(WM_XLISTCTRL_CHECKBOX_CLICKED, OnCheckboxClicked)
  ON_REGISTERED_MESSAGE(WM_XLISTCTRL_COMBO_SELECTION, OnComboSelection)
  ON_REGISTERED_MESSAGE(WM_XLISTCTRL_EDIT_END, OnEditEnd)
  ON_NOTIFY(LVN_COLUMNCLICK, kList, OnColumnClick)
  ON_BN_CLICKED(kBtnAdd, OnAdd)
END_MESSAGE_MAP()

void KitDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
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

}  // namespace kittest
