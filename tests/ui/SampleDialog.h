/*
 * CDlgSample fills its controls in OnInitDialog, and its handlers then count or record what
 * arrives in public fields that a test can read. DoDataExchange attaches the control members and
 * copies values in both directions. The value fields belong to the object and not to the window,
 * so a second run starts from what the first one stored. Worker threads reach the dialog through
 * WM_RESULT, whose handler adds to a running total and shows it in the status text.
 */
#pragma once
// The window layer's sample dialog: a template with most control kinds (left to right
// and mirrored), a message map, data exchange, a timer, a popup menu and a message box.
#include <atomic>
#include <vector>

#include "afxwin.h"

namespace sampletest {

enum : int { kIdName = 1001, kIdAge = 1002, kIdCheck = 1003, kIdRadio1 = 1004, kIdRadio2 = 1005, kIdCombo = 1006,
             kIdList = 1007, kIdProgress = 1008, kIdIp = 1009, kIdMenuBtn = 1010, kIdStatus = 1011, kIdGroup = 1012,
             kIdListBox = 1013, kIdIcon = 1014 };
constexpr UINT kIcon = 9001;

constexpr UINT kSampleLtr = 5001, kSampleRtl = 5002;

// wParam carries the amount to add to the total; lParam is ignored.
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
  // Atomic because a test reads it on a worker thread while the handler writes it on the window's
  // thread.
  std::atomic<int> results{0};
  int timerTicks = 0;
  int clicks = 0;
  int initCount = 0;
  // Row indexes in the order in which the rows became selected.
  std::vector<UINT> changed;
  // Starts at a value that is neither a command of the menu nor 0, so "never opened" differs from
  // "dismissed".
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
    // On the first pass the combo box is still empty, so this index can't take effect yet;
    // OnInitDialog selects it again after adding the strings.
    DDX_CBIndex(pDX, kIdCombo, m_combo);
  }
  BOOL OnInitDialog() override {
    ++initCount;
    // The base call runs DoDataExchange, which attaches m_cb, m_list and m_progress. Using them
    // before it would work on members without a window.
    CDialog::OnInitDialog();
    m_cb.AddString(u"Staff");
    m_cb.AddString(u"Visitors");
    m_cb.AddString(u"Contractors");
    m_cb.SetCurSel(m_combo);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Column widths are pixels, so they are scaled by hand: 150 stays 150 at 96 DPI and becomes
    // 225 at 144.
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
    // With no callback given, the ticks arrive as WM_TIMER and reach OnTimer, which checks for the
    // same id 7.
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
    // Detach gives the submenu's handle up to the parent menu, which destroys it along with
    // itself. Without it the destructor of sub would destroy the same handle too.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), u"Synchronize");
    POINT pt{};
    GetCursorPos(&pt);
    // TPM_RETURNCMD makes the call return the chosen id, or 0 when nothing is chosen, and
    // TPM_NONOTIFY keeps the choice from being sent as a command as well.
    menuChoice = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, pt.x, pt.y, this);
    if (menuChoice == 3001 && MessageBox(u"Export now?", u"Orvanel", MB_YESNO | MB_ICONQUESTION) == IDYES) {
      SetDlgItemText(kIdStatus, u"Exporting");
    }
  }
  afx_msg void OnCheck() { ++clicks; }
  afx_msg void OnSelChange() { ++selChanges; }
  afx_msg void OnItemChanged(NMHDR* hdr, LRESULT* res) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    // Records just the step from unselected to selected, so losing the selection or a change of
    // focus adds no entry.
    if ((nm->uNewState & LVIS_SELECTED) && !(nm->uOldState & LVIS_SELECTED)) changed.push_back(static_cast<UINT>(nm->iItem));
    *res = 0;
  }
  DECLARE_MESSAGE_MAP()
};

}  // namespace sampletest
