/*
 * Edits face groups in a private CFaceGroupConfig, which is written out on OK, on a confirmed
 * cancel or straight after an import from a device. The combo entries hold pointers to the groups
 * in that configuration, so FillGroupCombo must run again whenever the group array may have moved
 * or been replaced. ValidateInput carries data both ways: FALSE loads the selected group into the
 * fields, TRUE stores the fields into the group at m_nCurrent. Handlers that switch to another
 * entry therefore store first, then update m_nCurrent, then load.
 */
#include "DlgGroup.h"

#include "DeviceInfo.h"
#include "FaceCmdParser.h"
#include "FaceGroupConfig.h"
#include "FileHelpers.h"
#include "LanguageFrame.h"

namespace {

const int kMaxInterval = 7200;

// Icon ids (normal, mouse over, disabled) by host style flag and display scale.
struct IconSet {
  int normal, over, disabled;
};
struct ButtonIcons {
  int id;
  IconSet sets[4];  // flag 1 scale 1, flag 1 scale other, other flag scale 1, other flag scale other
};
// Each row lists the normal icon first, while SetIcon is called with the mouse-over icon first;
// swapping them would reverse the hover effect.
const ButtonIcons kButtonIcons[] = {
    {IDOK, {{4152, 4153, 4184}, {4200, 4201, 4213}, {4016, 4017, 4178}, {4110, 4109, 4181}}},
    {IDCANCEL, {{4154, 4155, 4185}, {4202, 4203, 4214}, {4018, 4019, 4179}, {4112, 4111, 4182}}},
    {IDC_GROUP_NEW, {{4156, 4157, 4183}, {4204, 4205, 4212}, {4041, 4042, 4177}, {4128, 4127, 4180}}},
    {IDC_GROUP_DELETE, {{4233, 4232, 4231}, {4236, 4235, 4234}, {4227, 4225, 4224}, {4230, 4229, 4228}}},
    {IDC_GROUP_IMPORT, {{4133, 4134, 0}, {4135, 4136, 0}, {4133, 4134, 0}, {4135, 4136, 0}}},
};
const int kNoColorIcon = 4046, kNoColorIconOver = 4045;
const int kColorIcon = 4043, kColorIconOver = 4044;

// The device types offered for the import, in menu order.
const int kImportTypes[] = {3, 8, 5, 4, 1, 7};

int DisplayScale(CWnd* pWnd) {
  CClientDC dc(pWnd);
  const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
  if (dpi <= 0 || dpi == 96) return 1;
  // MulDiv rounds to the nearest integer: 120 DPI gives 1, 144 and 192 DPI both give 2.
  const int scale = MulDiv(dpi, 1, 96);
  return scale < 1 ? 1 : scale;
}

}  // namespace

// The position in this table is also the offset of the colour button from IDC_GROUP_COLOR_FIRST,
// and entry 0 must remain the "no colour" choice because OnColorButton and OnInitDialog treat
// index 0 specially.
const COLORREF CDlgGroup::kColors[CDlgGroup::kColorCount] = {
    ZL_GROUP_NO_COLOR, 0x1502FF, 0x5173FF, 0x00E4FF, 0xAAC800, 0x63AE1E,
    0xFFC000, 0xFE770F, 0xCB8578, 0xBB91EA, 0x99BDCF,
};

IMPLEMENT_DYNAMIC(CDlgGroup, CDialog)

CDlgGroup::CDlgGroup(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent),
      m_nCurrent(0),
      m_pConfig(nullptr),
      m_crCurrent(ZL_GROUP_NO_COLOR),
      m_nHostMode(1),
      m_bOpenedWithMode(TRUE),
      m_bShowColors(FALSE),
      m_bShowEmail(FALSE),
      m_bShowInterval(FALSE),
      m_bChanged(FALSE),
      m_bNotify(FALSE),
      m_pHostList(nullptr),
      m_nInterval(0),
      m_bDeleteAllowed(FALSE) {}

CDlgGroup::~CDlgGroup() {
  // Covers a dialog destroyed as an object without its window having gone through OnDestroy. After
  // OnDestroy the pointer is null, so nothing is freed twice.
  delete m_pConfig;
  m_pConfig = nullptr;
}

void CDlgGroup::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_GROUP_NEW, m_btnNew);
  DDX_Control(pDX, IDC_GROUP_COMBO, m_cbGroup);
  DDX_Text(pDX, IDC_GROUP_NAME, m_strName);
  DDX_Text(pDX, IDC_GROUP_INTERVAL, m_nInterval);
  DDX_Text(pDX, IDC_GROUP_EMAIL, m_strEmail);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_GROUP_SWATCH, m_btnSwatch);
  DDX_Control(pDX, IDC_GROUP_IMPORT, m_btnImport);
  DDX_Control(pDX, IDC_GROUP_DELETE, m_btnDelete);
}

BEGIN_MESSAGE_MAP(CDlgGroup, CDialog)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_GROUP_NEW, OnBnClickedNewGroup)
  ON_BN_CLICKED(IDC_GROUP_SWATCH, OnBnClickedSwatch)
  ON_BN_CLICKED(IDOK, OnBnClickedOk)
  ON_BN_CLICKED(IDCANCEL, OnBnClickedCancel)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_GROUP_COLOR_FIRST, IDC_GROUP_COLOR_LAST, OnColorButton)
  ON_CBN_SELCHANGE(IDC_GROUP_COMBO, OnCbnSelchangeGroup)
  ON_BN_CLICKED(IDC_GROUP_IMPORT, OnBnClickedImportGroups)
  ON_BN_CLICKED(IDC_GROUP_DELETE, OnBnClickedDeleteGroup)
END_MESSAGE_MAP()

void CDlgGroup::ClampIntervals() {
  // The interval field is never shown, so a value out of range could never be put
  // right by the user: it is taken into the range when the groups are loaded.
  auto clamp = [](strGroup& g) {
    // Clamping leaves bChanged alone, so a corrected value, such as 9000 taken down to 7200, does
    // not by itself count as a pending change.
    if (g.nInterval < 0) g.nInterval = 0;
    if (g.nInterval > kMaxInterval) g.nInterval = kMaxInterval;
  };
  for (INT_PTR i = 0; i < m_pConfig->m_groups.GetSize(); ++i) clamp(m_pConfig->m_groups[i]);
  clamp(m_pConfig->m_alert[0]);
  clamp(m_pConfig->m_alert[1]);
}

// The three states get one colour so that the button does not change its background on hover or
// focus. FALSE suppresses the repaint, so a caller that changes a visible button has to invalidate
// it, as OnColorButton does.
void CDlgGroup::SetButtonBackground(CButtonST& button, COLORREF color) {
  button.SetColor(CButtonST::BTNST_COLOR_BK_IN, color, FALSE);
  button.SetColor(CButtonST::BTNST_COLOR_BK_OUT, color, FALSE);
  button.SetColor(CButtonST::BTNST_COLOR_BK_FOCUS, color, FALSE);
}

BOOL CDlgGroup::OnInitDialog() {
  CDialog::OnInitDialog();
  // The configuration has to be loaded and clamped before FillGroupCombo, which stores pointers
  // into it.
  m_pConfig = new CFaceGroupConfig;
  m_pConfig->Load();
  ClampIntervals();

  m_bShowColors = m_nHostMode == 0 && m_bOpenedWithMode;
  m_bShowEmail = FALSE;
  m_bShowInterval = FALSE;

  // Icons and the dialog's own background behind them.
  const int scale = DisplayScale(this);
  // The index picks a column of kButtonIcons: the style flag chooses the pair, the scale the entry
  // within it. Flag 1 at scale 2 gives 0 + 1 = 1; another flag at scale 1 gives 2 + 0 = 2.
  const int set = (ReadHostStyleFlag() == 1 ? 0 : 2) + (scale == 1 ? 0 : 1);
  COLORREF back = GetSysColor(COLOR_BTNFACE);
  {
    CClientDC dc(this);
    // The message is sent for its side effect on the DC: its handling sets the background colour
    // there, and GetBkColor reads it back. The returned brush is not used.
    SendMessage(WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(m_hWnd));
    back = dc.GetBkColor();
  }
  for (const ButtonIcons& b : kButtonIcons) {
    CButtonST* button = b.id == IDOK ? &m_btnOK
                        : b.id == IDCANCEL ? &m_btnCancel
                        : b.id == IDC_GROUP_NEW ? &m_btnNew
                        : b.id == IDC_GROUP_DELETE ? &m_btnDelete
                                                   : &m_btnImport;
    const IconSet& icons = b.sets[set];
    button->SetIcon(icons.over, icons.normal, icons.disabled);
    SetButtonBackground(*button, back);
  }

  if (!m_pHostList || m_pHostList->IsEmpty()) m_btnImport.ShowWindow(SW_HIDE);
  if (scale > 1) {
    CRect r;
    m_btnImport.GetWindowRect(&r);
    ScreenToClient(&r);
    m_btnImport.MoveWindow(r.left, r.bottom - 60, 60, 60);
  }

  {
    CRect edit, swatch;
    GetDlgItem(IDC_GROUP_NAME)->GetWindowRect(&edit);
    ScreenToClient(&edit);
    m_btnSwatch.GetWindowRect(&swatch);
    ScreenToClient(&swatch);
    // Half of the 28 pixel height is taken off the middle of the name field, which centres the
    // swatch on it vertically.
    m_btnSwatch.MoveWindow(swatch.left, (edit.top + edit.bottom) / 2 - 14, 28, 28);
  }

  CWnd* strip = GetDlgItem(IDC_GROUP_STRIP);
  if (m_bShowColors && strip) {
    CRect r;
    strip->GetWindowRect(&r);
    ScreenToClient(&r);
    // Eleven buttons of 28 pixels take 308, and they need twelve gaps, counting both ends. A strip
    // 428 wide gives a gap of 10, so the buttons start at 10, 48, 86 and so on from its left edge.
    const int gap = (r.Width() - 308) / 12;
    const int top = (r.top + r.bottom) / 2 - 14;
    int right = r.left;
    for (int i = 0; i < kColorCount; ++i) {
      const int left = r.left + gap + i * (28 + gap);
      CRect br(left, top, left + 28, top + 28);
      m_ColorButtons[i].Create(u"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, br, this, IDC_GROUP_COLOR_FIRST + i);
      if (i == 0) {
        m_ColorButtons[i].SetIcon(kNoColorIconOver, kNoColorIcon);
        SetButtonBackground(m_ColorButtons[i], back);
      } else {
        m_ColorButtons[i].SetIcon(kColorIconOver, kColorIcon);
        SetButtonBackground(m_ColorButtons[i], kColors[i]);
      }
      right = br.right;
    }
    // The strip is cut off at the right edge of the last button. In the 428 pixel example that
    // button ends at 418, which becomes the new width.
    strip->SetWindowPos(nullptr, 0, 0, right - r.left, r.Height(), SWP_NOMOVE | SWP_NOZORDER);
  } else {
    m_btnSwatch.ShowWindow(SW_HIDE);
    if (strip) strip->ShowWindow(SW_HIDE);
  }

  for (int id : {IDC_GROUP_EMAIL_LABEL, IDC_GROUP_EMAIL, IDC_GROUP_INTERVAL_LABEL, IDC_GROUP_INTERVAL,
                 IDC_GROUP_SECONDS}) {
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  }

  m_nCurrent = 0;
  // The order matters: the combo needs a selection before ValidateInput can load that group's
  // values and colour into the fields.
  FillGroupCombo(0);
  ValidateInput(FALSE);

  // When deleting is not allowed, the New button takes over the place of the hidden Delete button
  // so that no hole is left in the row.
  if (!m_bDeleteAllowed) {
    CRect del, add;
    m_btnDelete.GetWindowRect(&del);
    ScreenToClient(&del);
    m_btnNew.GetWindowRect(&add);
    ScreenToClient(&add);
    m_btnNew.MoveWindow(del.left, del.top, add.Width(), add.Height());
    m_btnDelete.ShowWindow(SW_HIDE);
  }

  InitTexts();
  return TRUE;
}

void CDlgGroup::InitTexts() {
  if (g_pLangFont) SetFont(g_pLangFont);
  SetItemLangTextByKey(this, IDC_GROUP_SELECT_LABEL, u"SelGroup");
  SetItemLangTextByKey(this, IDC_GROUP_NAME_LABEL, u"GroupName");
  SetItemLangTextByKey(this, IDC_GROUP_INTERVAL_LABEL, u"Interval");
  SetItemLangTextByKey(this, IDC_GROUP_EMAIL_LABEL, u"EMail");
  SetWindowText(GetLangText(u"GroupSetup", u"Group Setup"));
}

BOOL CDlgGroup::IsAlertGroup(const strGroup* pGroup) const {
  // Alert groups are recognised by address, not by number or name, so the pointer must lead into
  // m_pConfig; a copy of an alert group would not be recognised.
  return m_pConfig && pGroup && (pGroup == &m_pConfig->m_alert[0] || pGroup == &m_pConfig->m_alert[1]);
}

strGroup* CDlgGroup::EntryGroup(int nEntry) const {
  // GetCurSel returns -1 without a selection, and GetItemDataPtr reports an error as a pointer of
  // value -1. The range check turns both cases into nullptr, which callers can test.
  if (nEntry < 0 || nEntry >= m_cbGroup.GetCount()) return nullptr;
  return static_cast<strGroup*>(m_cbGroup.GetItemDataPtr(nEntry));
}

strGroup* CDlgGroup::SelectedGroup() const { return EntryGroup(m_cbGroup.GetCurSel()); }

// Rebuilds the list from the configuration and selects nEntry; -1, or an index past the end,
// leaves nothing selected. Disabled groups are skipped, so an entry index is not an index into
// m_groups and must be translated through EntryGroup.
void CDlgGroup::FillGroupCombo(int nEntry) {
  if (!m_pConfig) return;
  m_cbGroup.ResetContent();
  auto add = [this](strGroup& g) {
    // The data goes to the index that AddString returns, which stays right even if the combo sorts
    // its entries.
    const int at = m_cbGroup.AddString(g.strName);
    if (at >= 0) m_cbGroup.SetItemDataPtr(at, &g);
  };
  for (INT_PTR i = 0; i < m_pConfig->m_groups.GetSize(); ++i) {
    if (m_pConfig->m_groups[i].bEnable) add(m_pConfig->m_groups[i]);
  }
  if (m_nHostMode == 0) {
    add(m_pConfig->m_alert[0]);
    add(m_pConfig->m_alert[1]);
  }
  if (nEntry != -1 && m_cbGroup.GetCount() > nEntry) m_cbGroup.SetCurSel(nEntry);
  if (m_bDeleteAllowed) {
    const strGroup* g = SelectedGroup();
    // Groups numbered 0 and 1 and the alert groups cannot be deleted; OnBnClickedDeleteGroup
    // applies the same rule again.
    m_btnDelete.EnableWindow(g && !IsAlertGroup(g) && g->nNo >= 2);
  }
}

BOOL CDlgGroup::ValidateInput(BOOL bStore) {
  if (!bStore) {
    strGroup* g = SelectedGroup();
    if (!g) return FALSE;
    m_strName = g->strName;
    m_nInterval = g->nInterval;
    m_strEmail = g->strEmail;
    // The colour is set before the search, so one that is not in kColors is kept and not replaced
    // by a palette entry when the group is stored.
    m_crCurrent = g->crColor;
    for (int k = 0; k < kColorCount; ++k) {
      if (kColors[k] == m_crCurrent) {
        OnColorButton(IDC_GROUP_COLOR_FIRST + k);
        break;
      }
    }
    UpdateData(FALSE);
    return TRUE;
  }

  if (!m_pConfig) return FALSE;
  // This is the entry being edited, not the combo's selection. When the user moves from entry 2 to
  // entry 5, GetCurSel already returns 5 while the fields still belong to entry 2.
  strGroup* g = EntryGroup(m_nCurrent);
  if (!g) return FALSE;
  if (!UpdateData(TRUE)) return FALSE;
  if (m_strName.IsEmpty()) {
    Message(u"GroupEmpty", u"Group Name is Empty!", MB_OK);
    GetDlgItem(IDC_GROUP_NAME)->SetFocus();
    return FALSE;
  }
  // The interval is checked only where the user can see and correct it.
  if (m_bShowInterval && static_cast<unsigned>(m_nInterval) > static_cast<unsigned>(kMaxInterval)) {
    CString text;
    text.Format(GetLangText(u"INT_RANGE", u"Please enter an integer between %d and %d."), 0, kMaxInterval);
    MessageBox(text, GetLangText(u"Orvanel", u"Orvanel"), MB_OK);
    GetDlgItem(IDC_GROUP_INTERVAL)->SetFocus();
    return FALSE;
  }
  // bNotify is set here only for a new name; a changed colour, interval or e-mail sets just
  // bChanged.
  const BOOL renamed = g->strName != m_strName;
  if (renamed) {
    g->strName = m_strName;
    g->bChanged = 1;
    g->bNotify = 1;
  }
  if (g->crColor != m_crCurrent) {
    g->crColor = m_crCurrent;
    g->bChanged = 1;
  }
  if (g->nInterval != m_nInterval) {
    g->nInterval = m_nInterval;
    g->bChanged = 1;
  }
  if (m_bShowEmail && g->strEmail != m_strEmail) {
    g->strEmail = m_strEmail;
    g->bChanged = 1;
  }
  // A renamed group needs its new text in the list. The current selection is passed on, so a
  // choice the user has just made survives the rebuild.
  if (renamed) FillGroupCombo(m_cbGroup.GetCurSel());
  return TRUE;
}

void CDlgGroup::OnColorButton(UINT nID) {
  const int k = static_cast<int>(nID) - IDC_GROUP_COLOR_FIRST;
  // ValidateInput calls this directly as well as the message map, so loading a group and clicking
  // a colour update the swatch and m_crCurrent in the same way. The group itself changes only when
  // ValidateInput stores it.
  if (k < 0 || k >= kColorCount) return;
  if (k == 0) {
    m_btnSwatch.SetIcon(kNoColorIconOver, kNoColorIcon);
    SetButtonBackground(m_btnSwatch, GetSysColor(COLOR_BTNFACE));
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    m_btnSwatch.SetColor(CButtonST::BTNST_COLOR_FG_IN, text, FALSE);
    m_btnSwatch.SetColor(CButtonST::BTNST_COLOR_FG_OUT, text, FALSE);
    m_btnSwatch.SetColor(CButtonST::BTNST_COLOR_FG_FOCUS, text, FALSE);
  } else {
    m_btnSwatch.SetIcon(kColorIconOver, kColorIcon);
    SetButtonBackground(m_btnSwatch, kColors[k]);
  }
  m_crCurrent = kColors[k];
  m_btnSwatch.Invalidate();
}

void CDlgGroup::OnBnClickedSwatch() {}

void CDlgGroup::OnBnClickedNewGroup() {
  if (!m_pConfig) return;
  // The open group is stored first, because the fields are about to be reused for the new one. If
  // its input is rejected, no group is added.
  if (!ValidateInput(TRUE)) {
    m_cbGroup.SetCurSel(m_nCurrent);
    return;
  }
  CString name;
  // Looks for the first free number. With "New Group 1" and "New Group 2" present, k stops at 3.
  // Disabled groups are compared too, so a deleted group's name still counts as taken.
  for (int k = 1;; ++k) {
    name.Format(u"%s %d", GetLangText(u"NewGroup", u"New Group").GetString(), k);
    bool taken = false;
    for (INT_PTR i = 0; i < m_pConfig->m_groups.GetSize() && !taken; ++i) {
      taken = m_pConfig->m_groups[i].strName == name;
    }
    if (!taken) break;
  }
  strGroup g;
  g.nNo = m_pConfig->m_nGroupCount;
  g.bEnable = 1;
  g.strName = name;
  g.crColor = ZL_GROUP_NO_COLOR;
  g.nInterval = 0;
  g.bChanged = 1;
  g.bNotify = 1;
  // The number of the new group equals its position in the array: with a count of 5 it becomes
  // group 5 at index 5, and the count rises to 6.
  m_pConfig->m_groups.SetAtGrow(m_pConfig->m_nGroupCount, g);
  ++m_pConfig->m_nGroupCount;

  // Growing the array may move its elements, which would leave the pointers in the combo dangling,
  // so the combo is refilled before anything reads them. The address of the new group is likewise
  // taken only after the growth.
  FillGroupCombo(-1);
  const strGroup* added = &m_pConfig->m_groups[m_pConfig->m_nGroupCount - 1];
  for (int i = 0; i < m_cbGroup.GetCount(); ++i) {
    if (EntryGroup(i) == added) {
      m_cbGroup.SetCurSel(i);
      m_nCurrent = i;
      break;
    }
  }
  ValidateInput(FALSE);
}

void CDlgGroup::OnBnClickedDeleteGroup() {
  const int sel = m_cbGroup.GetCurSel();
  strGroup* g = EntryGroup(sel);
  if (!g) return;
  if (g->nNo < 2 || IsAlertGroup(g)) {
    Message(u"CannotDelGroup", u"This group cannot be deleted.", MB_OK);
    return;
  }
  if (Message(u"DelGroupTip", u"Delete this group?", MB_YESNO) != IDYES) return;
  // The group is only disabled and stays in the array, so the numbers and positions of the others
  // do not shift. FillGroupCombo then leaves it out.
  g->bEnable = 0;
  g->bChanged = 1;
  g->bNotify = 1;
  // The entry above takes over the selection: deleting entry 3 selects 2, and deleting entry 0
  // selects the new entry 0.
  const int entry = sel > 0 ? sel - 1 : 0;
  FillGroupCombo(entry);
  m_nCurrent = entry;
  ValidateInput(FALSE);
}

void CDlgGroup::OnCbnSelchangeGroup() {
  if (!ValidateInput(TRUE)) {
    // Puts the combo back on the group whose input was rejected, so that the selection and the
    // fields agree again.
    m_cbGroup.SetCurSel(m_nCurrent);
    return;
  }
  m_nCurrent = m_cbGroup.GetCurSel();
  ValidateInput(FALSE);
  const strGroup* g = SelectedGroup();
  const BOOL alert = IsAlertGroup(g);
  m_btnDelete.EnableWindow(g && !alert && g->nNo >= 2);
  // For an alert group these fields are locked, while the colour buttons are left as they are.
  for (int id : {IDC_GROUP_NAME, IDC_GROUP_INTERVAL, IDC_GROUP_EMAIL}) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(!alert);
  }
}

void CDlgGroup::SaveAndClose() {
  int changed = 0, notify = 0;
  m_pConfig->Save(&changed, &notify);
  m_bChanged = changed;
  m_bNotify = notify;
  EndDialog(IDOK);
}

void CDlgGroup::OnBnClickedOk() {
  if (!m_pConfig) {
    EndDialog(IDOK);
    return;
  }
  if (!ValidateInput(TRUE)) {
    m_cbGroup.SetCurSel(m_nCurrent);
    return;
  }
  SaveAndClose();
}

BOOL CDlgGroup::HasPendingChanges() {
  if (!m_pConfig) return FALSE;
  if (const strGroup* g = SelectedGroup()) {
    // Input that cannot be read counts as a change, so the user is asked before it is lost.
    if (!UpdateData(TRUE)) return TRUE;
    if (g->strName != m_strName || g->crColor != m_crCurrent || g->nInterval != m_nInterval ||
        g->strEmail != m_strEmail) {
      return TRUE;
    }
  }
  // Groups edited earlier were already stored in m_pConfig when the selection moved on; only their
  // flags still show it.
  for (INT_PTR i = 0; i < m_pConfig->m_groups.GetSize(); ++i) {
    if (m_pConfig->m_groups[i].bChanged) return TRUE;
  }
  return m_pConfig->m_alert[0].bChanged || m_pConfig->m_alert[1].bChanged;
}

void CDlgGroup::OnBnClickedCancel() {
  if (!HasPendingChanges()) {
    EndDialog(IDCANCEL);
    return;
  }
  const int answer = MessageBox(GetLangText(u"SaveTip",
                                            u"Changes will be made directly to the face database of the host "
                                            u"selected. Continue?"),
                                GetLangText(u"SaveTipCaption", u"DB Alert"), MB_YESNO);
  // Any answer but Yes drops the edits, since they exist only in m_pConfig until Save runs.
  if (answer != IDYES) {
    EndDialog(IDCANCEL);
    return;
  }
  if (!ValidateInput(TRUE)) {
    m_cbGroup.SetCurSel(m_nCurrent);
    return;
  }
  SaveAndClose();
}

void CDlgGroup::OnBnClickedImportGroups() {
  if (!m_pHostList || !m_pConfig) return;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  menu.AppendMenu(MF_STRING | MF_GRAYED, ID_GROUP_IMPORT_TITLE,
                  GetLangText(u"ImportGroupSetting", u"Import group settings"));
  for (int type : kImportTypes) {
    bool first = true;
    int position = 0;
    // position advances for skipped entries too, so it is the index in the host list and not the
    // row in the menu. With device types 8, 3, 8 the menu shows type 3 first with command 2, then
    // the others with commands 1 and 3.
    for (POSITION pos = m_pHostList->GetHeadPosition(); pos; ++position) {
      const CDeviceInfo_Search* e = m_pHostList->GetNext(pos);
      if (!e || e->nDeviceType != type) continue;
      if (first) menu.AppendMenu(MF_SEPARATOR);
      first = false;
      CString text;
      text.Format(u"%s(%s)", e->m_strName.GetString(), CString(e->strAddress).GetString());
      menu.AppendMenu(MF_STRING | (e->m_nState == DEVICE_STATE_READY ? 0 : MF_GRAYED),
                      static_cast<UINT_PTR>(position + 1), text);
    }
  }
  POINT pt{};
  GetCursorPos(&pt);
  const int command = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, pt.x, pt.y, this);
  menu.DestroyMenu();
  if (command <= 0 || command > m_pHostList->GetCount()) return;
  POSITION pos = m_pHostList->FindIndex(command - 1);
  CDeviceInfo_Search* entry = pos ? m_pHostList->GetAt(pos) : nullptr;
  if (!entry) return;

  if (Message(u"DownloadGroupSetting",
              u"Do you want to download group settings? (The current settings will be replaced)",
              MB_YESNO) != IDYES) {
    return;
  }
  if (!entry->m_pConnection) return;
  int count = 0;
  strGroupMapping* groups = nullptr;
  const BOOL read = entry->m_pConnection->DB_GetGroupList(count, groups);
  // A device that reports no group (the panel) would disable every group: nothing is taken.
  if (read && count > 0 && groups) {
    m_pConfig->MergeDeviceGroups(groups, count);
    int changed = 0, notify = 0;
    // The import is written at once, so a later Cancel does not undo it.
    m_pConfig->Save(&changed, &notify);
    // The opener sends changed groups to its devices: the import counts as a change.
    m_bChanged = m_bChanged || changed;
    m_bNotify = m_bNotify || notify;
    // The combo holds pointers into the deleted configuration until FillGroupCombo runs below;
    // nothing in between may read its entries.
    delete m_pConfig;
    m_pConfig = new CFaceGroupConfig;
    m_pConfig->Load();
    ClampIntervals();
    m_nCurrent = 0;
    FillGroupCombo(0);
    ValidateInput(FALSE);
  }
  // Stands outside the condition so that a list is also freed when the read failed or reported no
  // groups; deleting a null pointer does nothing.
  delete[] groups;
}

void CDlgGroup::OnDestroy() {
  CDialog::OnDestroy();
  delete m_pConfig;
  m_pConfig = nullptr;
}

int CDlgGroup::Message(LPCWSTR pszKey, LPCWSTR pszDefault, UINT nType) {
  return MessageBox(GetLangText(pszKey, pszDefault), GetLangText(u"Orvanel", u"Orvanel"), nType);
}
