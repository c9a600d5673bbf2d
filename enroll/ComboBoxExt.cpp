#include "ComboBoxExt.h"

#include "DlgUserListImage.h"

namespace {
const UINT_PTR kTipTimer = 1;
const UINT kTipTimerMs = 80;

int ComboItemHeight(void* pCtx, int nIndex) {
  return static_cast<int>(::SendMessageW(static_cast<HWND>(pCtx), CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex), 0));
}
}  // namespace

BEGIN_MESSAGE_MAP(CComboBoxExt, CComboBox)
  ON_WM_DESTROY()
  ON_CONTROL_REFLECT(CBN_DROPDOWN, OnCbnDropdown)
  ON_CONTROL_REFLECT(CBN_SELCHANGE, OnCbnSelchange)
  ON_CONTROL_REFLECT(CBN_SELENDOK, OnCbnSelendok)
  ON_CONTROL_REFLECT(CBN_EDITCHANGE, OnCbnEditchange)
  ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCbnCloseup)
  ON_WM_CTLCOLOR()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_MESSAGE(CB_ADDSTRING, OnAddString)
  ON_MESSAGE(CB_INSERTSTRING, OnAddString)
  ON_MESSAGE(CB_DELETESTRING, OnDeleteString)
  ON_MESSAGE(CB_RESETCONTENT, OnResetContent)
  ON_MESSAGE(WM_COMBOEXT_AFTERCLOSEUP, OnAfterCloseup)
END_MESSAGE_MAP()

CComboBoxExt::CComboBoxExt()
    : m_nCompletion(0),
      m_bToolTips(0),
      m_bItemTips(0),
      m_bTipAtLeft(0),
      m_bTipAbove(0),
      m_bFitDropWidth(0),
      m_bTextColorSet(0),
      m_crText(::GetSysColor(COLOR_WINDOWTEXT)),
      m_bBkColorSet(0),
      m_crBk(::GetSysColor(COLOR_WINDOW)),
      m_pBkBrush(nullptr),
      m_bCompletionAllowed(1),
      m_hTip(nullptr),
      m_ti{},
      m_nSelStart(0),
      m_nSelEnd(0),
      m_bEditing(0),
      m_bCompleted(0),
      m_bTipShown(0),
      m_bInternalChange(0) {}

CComboBoxExt::~CComboBoxExt() {
  DeleteAllRecords();
  if (m_hTip && ::IsWindow(m_hTip)) ::DestroyWindow(m_hTip);
  m_hTip = nullptr;
}

void CComboBoxExt::PreSubclassWindow() {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(&info) && info.hwndList) {
    if (m_listBox.SubclassWindow(info.hwndList)) m_listBox.m_pOwner = this;
  }
  m_hTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                             nullptr, nullptr, nullptr, nullptr);
  m_ti = TOOLINFO{};
  m_ti.cbSize = sizeof m_ti;
  m_ti.uFlags = TTF_TRACK | TTF_TRANSPARENT;
  m_ti.hwnd = m_hWnd;
  m_ti.uId = 0;
  m_ti.lpszText = nullptr;
  if (m_hTip) {
    ::SendMessageW(m_hTip, TTM_SETMAXTIPWIDTH, 0, 32767);
    ::SendMessageW(m_hTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&m_ti));
  }
  CComboBox::PreSubclassWindow();
}

// ---------------------------------------------------------------- records

CComboBoxExt::CItemData* CComboBoxExt::RecordOf(int nIndex) const {
  if (!m_hWnd) return nullptr;
  LRESULT r = CComboBox::SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex));
  if (r == CB_ERR || r == 0) return nullptr;
  auto* p = reinterpret_cast<CItemData*>(r);
  return m_records.Find(p) ? p : nullptr;
}

void CComboBoxExt::DeleteRecord(CItemData* pItem) {
  if (POSITION pos = m_records.Find(pItem)) m_records.RemoveAt(pos);
  delete pItem;
}

void CComboBoxExt::DeleteAllRecords() {
  for (POSITION pos = m_records.GetHeadPosition(); pos;) delete m_records.GetNext(pos);
  m_records.RemoveAll();
}

LRESULT CComboBoxExt::OnAddString(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  LRESULT nIndex = Default();
  if (m_bInternalChange || nIndex < 0) return nIndex;
  auto* p = new CItemData;
  p->m_strText = reinterpret_cast<LPCTSTR>(lParam);
  m_records.AddTail(p);
  CComboBox::SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(p));
  return nIndex;
}

LRESULT CComboBoxExt::OnDeleteString(WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  if (!m_bInternalChange) {
    if (CItemData* p = RecordOf(static_cast<int>(wParam))) DeleteRecord(p);
  }
  return Default();
}

LRESULT CComboBoxExt::OnResetContent(WPARAM, LPARAM) {
  DeleteAllRecords();
  return Default();
}

int CComboBoxExt::AddString(LPCTSTR lpszText, LPCTSTR lpszTip, int bTipFlag) {
  int nIndex = CComboBox::AddString(lpszText);
  if (nIndex >= 0) SetItemTip(nIndex, lpszTip, bTipFlag);
  return nIndex;
}

int CComboBoxExt::InsertString(int nIndex, LPCTSTR lpszText, LPCTSTR lpszTip, int bTipFlag) {
  int nAt = CComboBox::InsertString(nIndex, lpszText);
  if (nAt >= 0) SetItemTip(nAt, lpszTip, bTipFlag);
  return nAt;
}

int CComboBoxExt::SetItemTip(int nIndex, LPCTSTR lpszTip, int bTipFlag) {
  CItemData* p = RecordOf(nIndex);
  if (!p) return 0;
  p->m_strTip = lpszTip ? lpszTip : u"";
  p->m_bTipFlag = bTipFlag;
  return bTipFlag;
}

void CComboBoxExt::GetItemTip(int nIndex, CString& strTip) const {
  if (CItemData* p = RecordOf(nIndex)) strTip = p->m_strTip;
}

void CComboBoxExt::SetItemTipFlag(int nIndex, int bTipFlag) {
  if (CItemData* p = RecordOf(nIndex)) p->m_bTipFlag = bTipFlag;
}

int CComboBoxExt::GetItemTipFlag(int nIndex) const {
  CItemData* p = RecordOf(nIndex);
  return p ? p->m_bTipFlag : 0;
}

int CComboBoxExt::FindString(int nStartAfter, LPCTSTR lpszText) const {
  CString strFind(lpszText ? lpszText : u"");
  strFind.MakeLower();
  int nCount = GetCount();
  for (int i = nStartAfter < 0 ? 0 : nStartAfter + 1; i < nCount; ++i) {
    CItemData* p = RecordOf(i);
    if (!p) continue;
    CString strTip = p->m_strTip;
    strTip.MakeLower();
    if (strTip.Find(strFind) >= 0) return i;
  }
  return CB_ERR;
}

int CComboBoxExt::FindStringExact(int nStartAfter, LPCTSTR lpszText) const {
  int nCount = GetCount();
  for (int i = nStartAfter < 0 ? 0 : nStartAfter + 1; i < nCount; ++i) {
    CItemData* p = RecordOf(i);
    if (p && p->m_strTip.CompareNoCase(lpszText ? lpszText : u"") == 0) return i;
  }
  return CB_ERR;
}

int CComboBoxExt::SelectString(int nStartAfter, LPCTSTR lpszText) {
  int nIndex = FindString(nStartAfter, lpszText);
  if (nIndex >= 0) SetCurSel(nIndex);
  return nIndex;
}

DWORD_PTR CComboBoxExt::GetItemData(int nIndex) const {
  if (nIndex == -1) return static_cast<DWORD_PTR>(-1);
  CItemData* p = RecordOf(nIndex);
  return p ? p->m_dwUserData : static_cast<DWORD_PTR>(-1);
}

int CComboBoxExt::SetItemData(int nIndex, DWORD_PTR dwData) {
  if (nIndex == -1) return CB_ERR;
  CItemData* p = RecordOf(nIndex);
  if (!p) return CB_ERR;
  p->m_dwUserData = dwData;
  return 0;
}

int CComboBoxExt::ShowItem(CItemData* pItem) {
  if (!pItem || pItem->m_bListed || !m_records.Find(pItem)) return CB_ERR;
  m_bInternalChange = 1;
  int nIndex = CComboBox::AddString(pItem->m_strText);
  m_bInternalChange = 0;
  if (nIndex < 0) return nIndex;
  pItem->m_bListed = 1;
  CComboBox::SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(pItem));
  return nIndex;
}

int CComboBoxExt::HideItem(CItemData* pItem) {
  if (!pItem || !pItem->m_bListed) return CB_ERR;
  int nCount = GetCount();
  for (int i = 0; i < nCount; ++i) {
    if (CComboBox::SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(i)) != reinterpret_cast<LRESULT>(pItem)) continue;
    pItem->m_bListed = 0;
    m_bInternalChange = 1;
    int r = static_cast<int>(CComboBox::SendMessage(CB_DELETESTRING, static_cast<WPARAM>(i), 1));
    m_bInternalChange = 0;
    return r;
  }
  return CB_ERR;
}

void CComboBoxExt::ShowAllItems() {
  CArray<CItemData*, CItemData*> hidden;
  for (POSITION pos = m_records.GetHeadPosition(); pos;) {
    CItemData* p = m_records.GetNext(pos);
    if (!p->m_bListed) hidden.Add(p);
  }
  for (INT_PTR i = 0; i < hidden.GetSize(); ++i) ShowItem(hidden[i]);
}

void CComboBoxExt::OnDestroy() {
  if (m_listBox.m_hWnd) m_listBox.UnsubclassWindow();
  CComboBox::OnDestroy();
  DeleteAllRecords();
}

// ---------------------------------------------------------------- drop list

int CComboBoxExt::DroppedListHeight(int nBorder, int nCount, int (*pfnItemHeight)(void*, int), void* pCtx,
                                    int nLimit) {
  int nHeight = nBorder;
  for (int i = 0; i < nCount; ++i) {
    nHeight += pfnItemHeight(pCtx, i);
    if (nHeight > nLimit) break;
  }
  return nHeight;
}

void CComboBoxExt::AdjustDroppedHeight() {
  if (ComboType() == CBS_SIMPLE || !m_listBox.m_hWnd) return;
  CRect rcList, rcClient, rcCombo;
  m_listBox.GetWindowRect(&rcList);
  m_listBox.GetClientRect(&rcClient);
  GetWindowRect(&rcCombo);
  int nBorder = rcList.Height() - rcClient.Height();
  int nHeight = DroppedListHeight(nBorder, GetCount(), ComboItemHeight, m_hWnd, ::GetSystemMetrics(SM_CYSCREEN) / 2);
  int nTop = rcList.top;
  if (rcList.top < rcCombo.top) nTop = rcCombo.top - nHeight;  // the list opens above the combo
  m_listBox.MoveWindow(rcList.left, nTop, rcList.Width(), nHeight, TRUE);
  m_listBox.Invalidate();
}

void CComboBoxExt::OnCbnDropdown() {
  ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  HideTip();
  if (!m_bFitDropWidth) return;
  CClientDC dc(this);
  CFont* pOld = dc.SelectObject(GetFont());
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  int nWidest = 0;
  for (int i = 0, n = GetCount(); i < n; ++i) {
    CString strText;
    GetLBText(i, strText);
    int cx = dc.GetTextExtent(strText).cx + tm.tmAveCharWidth;
    if (cx > nWidest) nWidest = cx;
  }
  dc.SelectObject(pOld);
  nWidest += 2 * ::GetSystemMetrics(SM_CXEDGE) + ::GetSystemMetrics(SM_CXVSCROLL);
  if (GetDroppedWidth() < nWidest) SetDroppedWidth(static_cast<UINT>(nWidest));
}

void CComboBoxExt::OnCbnSelchange() {
  HideTip();
  if (GetDroppedState()) {
    m_nSelStart = 0;
    m_nSelEnd = -1;
  }
  int nSel = GetCurSel();
  if (!m_bEditing && (m_nCompletion == 1 || m_nCompletion == 2) && ComboType() != CBS_SIMPLE && nSel >= 0) {
    CString strText;
    GetLBText(nSel, strText);
    SetWindowText(strText);
  }
}

void CComboBoxExt::OnCbnSelendok() {
  HideTip();
  int nSel = GetCurSel();
  if (!GetDroppedState() || nSel < 0) return;
  CString strText;
  GetLBText(nSel, strText);
  SetWindowText(strText);
  m_nSelStart = m_nSelEnd = strText.GetLength();
  SetEditSel(m_nSelStart, m_nSelEnd);
}

// ---------------------------------------------------------------- typing

void CComboBoxExt::OnCbnEditchange() {
  DWORD dwSel = GetEditSel();
  m_nSelStart = LOWORD(dwSel);
  m_nSelEnd = HIWORD(dwSel);
  CString strTyped;
  GetWindowText(strTyped);
  m_strEdit = strTyped;

  if (CDlgUserListImage* pDlg = g_pDlgUserListImage) pDlg->FillNameCombo(strTyped);
  HideTip();
  if (m_nCompletion == 0 || ComboType() == CBS_SIMPLE) {
    Default();
    return;
  }
  m_bEditing = 1;

  CString strCandidate;
  if (GetCount() > 0 && !strTyped.IsEmpty()) {
    if (!GetDroppedState()) ShowDropDown(TRUE);
    AdjustDroppedHeight();
    if (m_nCompletion == 2) GetLBText(0, strCandidate);
  } else if (GetDroppedState()) {
    ShowDropDown(FALSE);
  } else {
    ShowAllItems();
  }

  if (m_nCompletion == 2 && m_bCompletionAllowed && !strCandidate.IsEmpty()) {
    m_bCompleted = 1;
    SetWindowText(strCandidate);
    CString strCandLower = strCandidate, strTypedLower = strTyped;
    strCandLower.MakeLower();
    strTypedLower.MakeLower();
    int nAt = strCandLower.Find(strTypedLower);
    int nStart = nAt >= 0 ? nAt + strTyped.GetLength() : m_nSelEnd;
    PostMessage(CB_SETEDITSEL, 0, MAKELPARAM(nStart, strCandidate.GetLength()));
  } else {
    m_bCompleted = 0;
    SetWindowText(strTyped);
    CComboBox::SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(m_nSelStart, m_nSelEnd));
  }
  m_bCompletionAllowed = 1;
  Default();
}

BOOL CComboBoxExt::PreTranslateMessage(MSG* pMsg) {
  if (m_nCompletion == 2 && pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_DELETE || pMsg->wParam == VK_BACK)) {
    m_bCompletionAllowed = 0;
  }
  return CComboBox::PreTranslateMessage(pMsg);
}

void CComboBoxExt::OnCbnCloseup() {
  m_listBox.HideTip();
  ShowAllItems();
  if (m_bEditing && ComboType() == CBS_DROPDOWN) {
    GetWindowText(m_strCloseText);
    if (!m_strCloseText.IsEmpty()) PostMessage(WM_COMBOEXT_AFTERCLOSEUP, 0, reinterpret_cast<LPARAM>(&m_strCloseText));
  }
  m_bEditing = 0;
  Default();
}

LRESULT CComboBoxExt::OnAfterCloseup(WPARAM, LPARAM lParam) {
  if (!lParam) return 1;
  CString strText = *reinterpret_cast<const CString*>(lParam);
  CString strCurrent;
  GetWindowText(strCurrent);
  if (m_bCompleted || strCurrent.CompareNoCase(strText) != 0) SetWindowText(strText);
  int nMatch = static_cast<int>(CComboBox::SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>(strText.GetString())));
  SetCurSel(nMatch >= 0 ? nMatch : -1);
  if (nMatch < 0) SetWindowText(strText);
  if (!m_bCompleted) {
    int nLen = strText.GetLength();
    if (m_nSelStart != 0 || m_nSelEnd != 0) PostMessage(CB_SETEDITSEL, 0, MAKELPARAM(m_nSelStart, m_nSelEnd));
    else if (nMatch >= 0) PostMessage(CB_SETEDITSEL, 0, MAKELPARAM(nLen, nLen));
    else PostMessage(CB_SETEDITSEL, 0, MAKELPARAM(m_nSelStart, m_nSelEnd));
  }
  return 1;
}

// ---------------------------------------------------------------- colours

BOOL CComboBoxExt::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (ComboType() == CBS_DROPDOWNLIST && message == WM_CTLCOLOREDIT && (m_bTextColorSet || m_bBkColorSet)) {
    HDC hdc = reinterpret_cast<HDC>(wParam);
    if (!hdc) {
      if (pResult) *pResult = 1;
      return TRUE;
    }
    if (m_bTextColorSet) ::SetTextColor(hdc, m_crText);
    if (m_bBkColorSet) ::SetBkColor(hdc, m_crBk);
    if (pResult) *pResult = reinterpret_cast<LRESULT>(m_pBkBrush ? m_pBkBrush->GetSafeHandle() : nullptr);
    return TRUE;
  }
  return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

HBRUSH CComboBoxExt::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH hbr = CComboBox::OnCtlColor(pDC, pWnd, nCtlColor);
  DWORD type = ComboType();
  if (type == CBS_SIMPLE || type == CBS_DROPDOWNLIST || nCtlColor != CTLCOLOR_EDIT || !pDC) return hbr;
  pDC->SetTextColor(m_bTextColorSet ? m_crText : ::GetSysColor(COLOR_WINDOWTEXT));
  pDC->SetBkColor(m_bBkColorSet ? m_crBk : ::GetSysColor(COLOR_WINDOW));
  if (m_bBkColorSet && m_pBkBrush) return static_cast<HBRUSH>(m_pBkBrush->GetSafeHandle());
  return hbr;
}

// ---------------------------------------------------------------- tooltip

CRect CComboBoxExt::TipArea() const {
  CRect rc;
  GetClientRect(&rc);
  rc.right -= ::GetSystemMetrics(SM_CXHTHUMB) + 2;
  return rc;
}

void CComboBoxExt::HideTip() {
  if (m_hTip) ::SendMessageW(m_hTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_ti));
  m_bTipShown = 0;
}

void CComboBoxExt::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bToolTips && m_hTip) {
    CRect rcArea = TipArea();
    if (rcArea.PtInRect(point) && !m_bEditing && !GetDroppedState()) {
      CString strTip;
      bool bShow = false;
      CPoint ptTip;
      int nThumb = ::GetSystemMetrics(SM_CXHTHUMB);
      if (m_bItemTips) {
        int nSel = GetCurSel();
        if (nSel >= 0) {
          GetItemTip(nSel, strTip);
          bShow = GetItemTipFlag(nSel) == 1 && !strTip.IsEmpty();
          CRect rcClient;
          GetClientRect(&rcClient);
          ptTip.x = m_bTipAtLeft ? rcArea.left + 1 : rcClient.right - 1;
          ptTip.y = m_bTipAbove ? rcArea.top - nThumb - 3 : rcArea.top + 3;
        }
      } else {
        GetWindowText(strTip);
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(GetFont());
        int cx = dc.GetTextExtent(strTip).cx;
        dc.SelectObject(pOld);
        bShow = !strTip.IsEmpty() && cx > rcArea.Width() - 6;
        ptTip.x = rcArea.left + 1;
        ptTip.y = m_bTipAbove ? rcArea.top - nThumb : rcArea.top + 3;
      }
      if (bShow && !m_bTipShown) {
        ClientToScreen(&ptTip);
        m_ti.lpszText = const_cast<LPWSTR>(strTip.GetString());
        ::SendMessageW(m_hTip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&m_ti));
        m_ti.lpszText = nullptr;
        ::SendMessageW(m_hTip, TTM_TRACKPOSITION, 0, MAKELPARAM(ptTip.x, ptTip.y));
        ::SendMessageW(m_hTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&m_ti));
        m_bTipShown = 1;
      }
      SetTimer(kTipTimer, kTipTimerMs);
    } else {
      HideTip();
      SetTimer(kTipTimer, kTipTimerMs);
    }
  }
  CComboBox::OnMouseMove(nFlags, point);
}

void CComboBoxExt::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kTipTimer) {
    CComboBox::OnTimer(nIDEvent);
    return;
  }
  CPoint pt;
  ::GetCursorPos(&pt);
  ScreenToClient(&pt);
  if (!TipArea().PtInRect(pt)) {
    KillTimer(kTipTimer);
    HideTip();
  }
}
