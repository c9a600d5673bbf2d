// The person editor's icon buttons and the layout of its field rows by device type.
#include <vector>

#include "DlgUser.h"
#include "FileHelpers.h"

namespace {

struct IconSet {
  int id;
  int small[3];  // scale 1: mouse over, normal, disabled (0: none)
  int large[3];
};

// Icon sets by button; OK and Cancel depend on the host style flag too.
const IconSet kIcons[] = {
    {IDC_PE_ADD_USER, {4026, 4027, 4168}, {4096, 4097, 4215}},
    {IDC_PE_REMOVE_USER, {4028, 4029, 4169}, {4098, 4099, 4216}},
    {IDC_PE_SEARCH, {4030, 4031, 4170}, {4100, 4101, 4217}},
    {IDC_PE_ADD_FACE, {4020, 4021, 4165}, {4102, 4103, 4218}},
    {IDC_PE_ADD_WELCOME, {4020, 4021, 4165}, {4102, 4103, 4218}},
    {IDC_PE_REMOVE_FACE, {4024, 4025, 4166}, {4104, 4105, 4219}},
    {IDC_PE_REMOVE_WELCOME, {4024, 4025, 4166}, {4104, 4105, 4219}},
    {IDC_PE_CROP_FACE, {4022, 4023, 4167}, {4106, 4107, 4220}},
    {IDC_PE_CROP_WELCOME, {4022, 4023, 4167}, {4106, 4107, 4220}},
    {IDC_PE_TIP, {4006, 0, 0}, {4108, 0, 0}},
};
const IconSet kOkCancelStyled[] = {
    {IDOK, {4153, 4152, 4184}, {4201, 4200, 4213}},
    {IDCANCEL, {4155, 4154, 4185}, {4203, 4202, 4214}},
};
const IconSet kOkCancelPlain[] = {
    {IDOK, {4017, 4016, 4178}, {4109, 4110, 4181}},
    {IDCANCEL, {4019, 4018, 4179}, {4111, 4112, 4182}},
};

// The field rows in template order: label first.
struct FieldRow {
  int ids[3];
};
enum { kRowName, kRowGroup, kRowOrg, kRowCard, kRowCardEncode, kRowSchedule, kRowID1, kRowID2, kRowEmail, kRows };
const FieldRow kFieldRows[kRows] = {
    {{IDC_PE_NAME_LABEL, IDC_PE_NAME, 0}},
    {{IDC_PE_GROUP_LABEL, IDC_PE_GROUP, IDC_PE_GROUP_NAME}},
    {{IDC_PE_ORG_LABEL, IDC_PE_ORG, 0}},
    {{IDC_PE_CARD_LABEL, IDC_PE_CARD, 0}},
    {{IDC_PE_CARD_ENCODE_LABEL, IDC_PE_CARD_ENCODE, 0}},
    {{IDC_PE_SCHEDULE_LABEL, IDC_PE_SCHEDULE, IDC_PE_SCHEDULE_EDIT}},
    {{IDC_PE_ID1_LABEL, IDC_PE_ID1, 0}},
    {{IDC_PE_ID2_LABEL, IDC_PE_ID2, 0}},
    {{IDC_PE_EMAIL_LABEL, IDC_PE_EMAIL, 0}},
};

// The rows a device type hides.
std::vector<int> HiddenRows(int nType, int bHostMode1) {
  switch (nType) {
    case 1:
      if (!bHostMode1) return {kRowID1, kRowID2, kRowEmail};
      return {kRowSchedule, kRowID1, kRowID2, kRowEmail};
    case 4:
    case 5: return {kRowSchedule, kRowID1, kRowID2, kRowEmail};
    case 3:
    case 8: return {kRowOrg, kRowSchedule};
    case 7: return {kRowGroup, kRowOrg, kRowSchedule, kRowEmail};
    case 9: return {kRowOrg, kRowCard, kRowCardEncode, kRowSchedule, kRowEmail};
    case 10: return {kRowGroup, kRowCard, kRowCardEncode, kRowSchedule, kRowID2, kRowEmail};
    default: return {};
  }
}

// The icon-button rows: placed side by side from the first at a scale above 1.
const int kButtonRows[][5] = {
    {IDC_PE_ADD_USER, IDC_PE_REMOVE_USER, IDC_PE_SEARCH, 0, 0},
    {IDC_PE_ADD_FACE, IDC_PE_REMOVE_FACE, IDC_PE_CROP_FACE, 0, 0},
    {IDC_PE_ADD_WELCOME, IDC_PE_REMOVE_WELCOME, IDC_PE_CROP_WELCOME, 0, 0},
    {IDOK, IDCANCEL, 0, 0, 0},
};

}  // namespace

void CDlgUser::SetupButtons() {
  const bool bLarge = m_nScale > 1;
  const int nStyle = ReadHostStyleFlag();
  auto apply = [&](const IconSet& set) {
    auto* pButton = dynamic_cast<CButtonST*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, set.id)));
    if (!pButton) return;
    const int* ids = bLarge ? set.large : set.small;
    pButton->SetIcon(ids[0], ids[1], ids[2]);
    pButton->SetWindowText(u"");
  };
  for (const IconSet& set : kIcons) apply(set);
  for (const IconSet& set : nStyle == 1 ? kOkCancelStyled : kOkCancelPlain) apply(set);
  if (nStyle == 0 && bLarge) m_btnTip.DrawBorder(FALSE);

  const COLORREF crBack = ::GetSysColor(COLOR_3DFACE);
  CButtonST* buttons[] = {&m_btnAddUser, &m_btnRemoveUser, &m_btnSearch, &m_btnAddFace,
                          &m_btnRemoveFace, &m_btnCropFace, &m_btnTip, &m_btnAddWelcome,
                          &m_btnRemoveWelcome, &m_btnCropWelcome, &m_btnOK, &m_btnCancel};
  for (CButtonST* pButton : buttons) {
    pButton->SetColor(CButtonST::BTNST_COLOR_BK_IN, crBack, FALSE);
    pButton->SetColor(CButtonST::BTNST_COLOR_BK_OUT, crBack, FALSE);
    pButton->SetColor(CButtonST::BTNST_COLOR_BK_FOCUS, crBack, FALSE);
  }
}

void CDlgUser::LayoutByDeviceType() {
  const int nType = m_Conn.nDeviceType;
  const bool bWelcome = nType == 3 || nType == 8;
  if (!bWelcome) {
    for (int id : {IDC_PE_WELCOME, IDC_PE_ADD_WELCOME, IDC_PE_REMOVE_WELCOME, IDC_PE_CROP_WELCOME})
      if (CWnd* p = GetDlgItem(id)) p->ShowWindow(SW_HIDE);
  }
  auto rectOf = [this](int id) {
    CRect rc;
    if (CWnd* p = GetDlgItem(id)) {
      p->GetWindowRect(&rc);
      ScreenToClient(&rc);
    }
    return rc;
  };

  // Larger icon buttons at a scale above 1.
  int nGrow = 0;
  if (m_nScale > 1) {
    const int nOldHeight = rectOf(IDC_PE_ADD_USER).Height();
    for (const auto& row : kButtonRows) {
      CRect first = rectOf(row[0]);
      int x = first.left;
      for (int id : row) {
        if (!id) break;
        const int cx = id == IDC_PE_TIP ? 42 : 53, cy = id == IDC_PE_TIP ? 42 : 38;
        if (CWnd* p = GetDlgItem(id)) p->SetWindowPos(nullptr, x, first.top, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
        x += cx + 2;
      }
    }
    // The tip button keeps its right edge.
    const CRect tip = rectOf(IDC_PE_TIP);
    m_btnTip.SetWindowPos(nullptr, tip.right - 42, tip.top, 42, 42, SWP_NOZORDER | SWP_NOACTIVATE);
    nGrow = 38 - nOldHeight;
    if (nGrow < 0) nGrow = 0;
    for (int id : {IDC_PE_LEFT_FRAME, IDC_PE_FIELD_FRAME, IDC_PE_FACE_FRAME}) {
      CRect rc = rectOf(id);
      if (CWnd* p = GetDlgItem(id))
        p->SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height() + nGrow, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    CRect rc = rectOf(IDC_PE_USER_LIST);
    m_UserList.SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  }

  // Hide the rows of the device type and pack the others under the name row.
  bool hidden[kRows] = {};
  for (int r : HiddenRows(nType, m_bHostMode1)) hidden[r] = true;
  const int nTop = rectOf(IDC_PE_NAME_LABEL).top;
  const int nPitch = rectOf(IDC_PE_GROUP_LABEL).top - nTop;
  const int dxFields = bWelcome ? 120 * m_nScale + 10 : 0;
  int nVisible = 0, nLastBottom = 0;
  for (int r = 0; r < kRows; ++r) {
    const FieldRow& row = kFieldRows[r];
    if (hidden[r]) {
      for (int id : row.ids)
        if (id)
          if (CWnd* p = GetDlgItem(id)) p->ShowWindow(SW_HIDE);
      continue;
    }
    const int dy = nTop + nVisible * nPitch - rectOf(row.ids[0]).top;
    for (int id : row.ids) {
      if (!id) continue;
      MoveControl(id, dxFields, dy, 0);
      if (id != IDC_PE_GROUP_NAME) {
        const int b = rectOf(id).bottom;
        if (b > nLastBottom) nLastBottom = b;
      }
    }
    ++nVisible;
  }

  if (bWelcome) {
    const CRect frame = rectOf(IDC_PE_FIELD_FRAME);
    const int nSide = 120 * m_nScale;
    CRect rcImage(frame.left + 5, frame.top + 5, frame.left + 5 + nSide, frame.top + 5 + nSide);
    m_Welcome.SetWindowPos(nullptr, rcImage.left, rcImage.top, nSide, nSide, SWP_NOZORDER | SWP_NOACTIVATE);
    m_rcWelcome = rcImage;
    ::InflateRect(&m_rcWelcome, -1, -1);
    const int ids[3] = {IDC_PE_ADD_WELCOME, IDC_PE_REMOVE_WELCOME, IDC_PE_CROP_WELCOME};
    const int nButtonWidth = rectOf(ids[0]).Width(), nButtonHeight = rectOf(ids[0]).Height();
    const int nStep = (nSide - nButtonWidth) / 2;
    for (int i = 0; i < 3; ++i) {
      if (CWnd* p = GetDlgItem(ids[i]))
        p->SetWindowPos(nullptr, rcImage.left + i * nStep, rcImage.bottom + 5, nButtonWidth, nButtonHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int nButtonsBottom = rcImage.bottom + 5 + nButtonHeight;
    if (nButtonsBottom > nLastBottom) nLastBottom = nButtonsBottom;
  }

  // The face frame starts 5 pixels below the last field row; the bottoms stay.
  const CRect face = rectOf(IDC_PE_FACE_FRAME);
  const int dyFace = nLastBottom + 5 - face.top;
  for (int id : {IDC_PE_FACE_FRAME, IDC_PE_FACE_LIST}) {
    CRect rc = rectOf(id);
    if (CWnd* p = GetDlgItem(id))
      p->SetWindowPos(nullptr, rc.left, rc.top + dyFace, rc.Width() + dxFields, rc.Height() - dyFace,
                      SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // Every type: widen by the shift of the fields, grow by the larger buttons.
  // The field frame ends where the face frame begins.
  CRect field = rectOf(IDC_PE_FIELD_FRAME);
  const int nFieldHeight = nLastBottom + 4 - field.top;
  GetDlgItem(IDC_PE_FIELD_FRAME)
      ->SetWindowPos(nullptr, 0, 0, field.Width() + dxFields, nFieldHeight > 0 ? nFieldHeight : field.Height(),
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  // The tip button stays at the right end of the face frame (moved by dx with it).
  {
    const CRect faceNow = rectOf(IDC_PE_FACE_FRAME), tip = rectOf(IDC_PE_TIP);
    m_btnTip.SetWindowPos(nullptr, faceNow.right - 6 - tip.Width(), tip.top, 0, 0,
                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  MoveControl(IDOK, dxFields, nGrow, 0);
  MoveControl(IDCANCEL, dxFields, nGrow, 0);
  CRect win;
  GetWindowRect(&win);
  SetWindowPos(nullptr, 0, 0, win.Width() + dxFields, win.Height() + nGrow, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  const CRect name = rectOf(IDC_PE_NAME);
  const CRect group = rectOf(IDC_PE_GROUP);
  m_cbGroup.SetWindowPos(nullptr, 0, 0, name.Width(), group.Height(), SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  if (CWnd* p = GetDlgItem(IDC_PE_GROUP_NAME)) p->ShowWindow(SW_HIDE);
}
