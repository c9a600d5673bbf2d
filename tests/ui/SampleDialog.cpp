/*
 * Registers two dialog templates and one icon through objects built during static initialization,
 * so a dialog can be created by id without any setup call. Both templates point at the same item
 * array and differ in id and in the mirroring style, so an edit to a control changes both. The
 * message map at the end connects window messages to the handlers that CDlgSample defines in its
 * header.
 */
#include "SampleDialog.h"

#include "dlgtemplate.h"

namespace sampletest {

namespace {
// The four numbers after the text are x, y, width and height in dialog units. WS_GROUP on the
// first radio button opens the radio group and WS_GROUP on the combo box closes it; without the
// second one the group would run on. The icon's text "#9001" refers to the resource number in
// kIcon, so the two must change together.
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

// The constructor does the registration, so defining g_icon is what makes the icon available. The
// callback draws in proportion to the size it is given.
struct RegisterIcon {
  RegisterIcon() {
    RegisterIconResource(kIcon, 32, [](HDC dc, int cx, int cy) {
      HBRUSH b = CreateSolidBrush(RGB(40, 110, 200));
      // For a size of 32 the blue square runs from 4 to 28, and the white one below from 10 to 22.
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

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSample, CDialog)
  ON_WM_TIMER()
  ON_MESSAGE(WM_RESULT, OnResult)
  ON_BN_CLICKED(kIdMenuBtn, OnMenuButton)
  ON_BN_CLICKED(kIdCheck, OnCheck)
  ON_CBN_SELCHANGE(kIdCombo, OnSelChange)
  ON_NOTIFY(LVN_ITEMCHANGED, kIdList, OnItemChanged)
END_MESSAGE_MAP()


}  // namespace sampletest
