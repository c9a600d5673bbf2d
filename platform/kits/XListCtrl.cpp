// Report list with colours, check boxes, enabled rows, cell tooltips and in-place editors.
#include "XListCtrl.h"

// Backs list items with records of per-cell data: colours, check state, tooltip, combo and edit
// settings. A record's address sits in the item's lParam, while the caller's item data lives in
// the record's first cell; inserting, reading, writing and sorting translate between the two.
// Clicks go through HandleClick, which toggles a box or opens an editor; the editor posts its
// outcome back, and the matching handler stores the text and tells the parent. Custom draw paints
// the cells from the same records.
const UINT WM_XLISTCTRL_COMBO_SELECTION = ::RegisterWindowMessageW(u"WM_XLISTCTRL_COMBO_SELECTION");
const UINT WM_XLISTCTRL_EDIT_END = ::RegisterWindowMessageW(u"WM_XLISTCTRL_EDIT_END");
const UINT WM_XLISTCTRL_CHECKBOX_CLICKED = ::RegisterWindowMessageW(u"WM_XLISTCTRL_CHECKBOX_CLICKED");

namespace {
constexpr UINT kEditorId = 0x7FF0;
// The list's normal colours are the system's, read when used.
COLORREF TextColour(COLORREF c) { return c == CLR_DEFAULT ? ::GetSysColor(COLOR_WINDOWTEXT) : c; }
COLORREF BackColour(COLORREF c) { return c == CLR_DEFAULT ? ::GetSysColor(COLOR_WINDOW) : c; }
}

IMPLEMENT_DYNAMIC(CXListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CXListCtrl, CListCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
  ON_NOTIFY_REFLECT_EX(LVN_COLUMNCLICK, OnColumnClick)
  ON_NOTIFY_REFLECT_EX(LVN_DELETEITEM, OnDeleteItemNotify)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CXListCtrl::CXListCtrl() = default;

CXListCtrl::~CXListCtrl() = default;

// WindowProc reads the lParam of this message as a pointer to a std::function and runs it, so the
// function must stay alive until the message has been handled.
UINT CXListCtrl::ListCallMessage() {
  static const UINT msg = ::RegisterWindowMessageW(u"ZLKits.XListCtrl.Call");
  return msg;
}

void CXListCtrl::PreSubclassWindow() {
  NoteThread();
  CListCtrl::PreSubclassWindow();
  // While a list is still being created its header may not exist yet at this point, which is why
  // Create calls SubclassHeader again afterwards.
  SubclassHeader();
}

BOOL CXListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CListCtrl::Create(style, rect, parent, id)) return FALSE;
  NoteThread();
  SubclassHeader();
  return TRUE;
}

void CXListCtrl::SubclassHeader() {
  // Repeated calls are harmless: nothing happens once the header is attached, and a header that
  // already belongs to another permanent CWnd object is left to it.
  if (m_HeaderCtrl.m_hWnd) return;
  CHeaderCtrl* header = CListCtrl::GetHeaderCtrl();
  if (header && header->m_hWnd && !CWnd::FromHandlePermanent(header->m_hWnd)) m_HeaderCtrl.SubclassWindow(header->m_hWnd);
}

void CXListCtrl::OnDestroy() {
  // The editors go first because their done handlers still look up items and cells; the records
  // are dropped last.
  CloseEditors();
  CListCtrl::OnDestroy();
  m_rows.clear();
}

// ---------------------------------------------------------------- row records
CXListCtrl::Row* CXListCtrl::NewRow() {
  auto row = std::make_unique<Row>();
  Row* raw = row.get();
  m_rows.emplace(raw, std::move(row));
  return raw;
}

// Erases by address without following the pointer, so an address that is no longer in the map does
// nothing. DeleteItem and the delete notification can therefore both free the same record, in
// either order.
void CXListCtrl::FreeRow(Row* row) { m_rows.erase(row); }

CXListCtrl::Row* CXListCtrl::RowOf(int item) const {
  if (!::IsWindow(m_hWnd) || item < 0 || item >= GetItemCount()) return nullptr;
  // The base class call is needed here: the list's own GetItemData goes through Cell, which calls
  // RowOf again.
  auto* row = reinterpret_cast<Row*>(CListCtrl::GetItemData(item));
  // Only records of this list count: anything else behind an item is not followed.
  return m_rows.count(row) ? row : nullptr;
}

XLISTCTRLDATA* CXListCtrl::Cell(int item, int subItem) const {
  Row* row = RowOf(item);
  if (!row || subItem < 0) return nullptr;
  int columns = GetColumns();
  // A list without columns still has one cell per row, so column 0 works before the first column
  // is inserted.
  if (subItem >= (columns > 0 ? columns : 1)) return nullptr;
  // Cells are made on demand, even from the const getters. If a row has one cell and column 3 is
  // asked for, cells 1, 2 and 3 are added, each with the colours of cell 0. The pointer returned
  // belongs to the record and must not be kept beyond its life.
  while (static_cast<int>(row->cells.size()) <= subItem) {
    XLISTCTRLDATA d;
    // A cell first used later takes the row's colours.
    if (!row->cells.empty()) {
      d.crText = row->cells.front().crText;
      d.crBackground = row->cells.front().crBackground;
    }
    row->cells.push_back(d);
  }
  return &row->cells[static_cast<size_t>(subItem)];
}

int CXListCtrl::GetColumns() const {
  if (!::IsWindow(m_hWnd)) return 0;
  CHeaderCtrl* header = CListCtrl::GetHeaderCtrl();
  return header ? header->GetItemCount() : 0;
}

int CXListCtrl::InsertItem(int item, LPCTSTR text) { return InsertItem(item, text, CLR_DEFAULT, CLR_DEFAULT); }

int CXListCtrl::InsertItem(int item, LPCTSTR text, COLORREF textColor, COLORREF bkColor) {
  LVITEM lv{};
  lv.mask = LVIF_TEXT;
  lv.iItem = item;
  lv.pszText = const_cast<LPTSTR>(text ? text : u"");
  int index = InsertItem(&lv);
  if (index < 0) return index;
  Row* row = RowOf(index);
  if (!row) return index;
  int columns = GetColumns();
  // The colours go into a cell for each present column; a column added later copies them from cell
  // 0. RowOf has just succeeded and i stays in range, so Cell does not return null here.
  for (int i = 0; i < (columns > 0 ? columns : 1); ++i) {
    XLISTCTRLDATA* c = Cell(index, i);
    c->crText = textColor;
    c->crBackground = bkColor;
  }
  return index;
}

int CXListCtrl::InsertItem(const LVITEM* item) {
  if (!item || !::IsWindow(m_hWnd)) return -1;
  NoteThread();
  LVITEM lv = *item;
  // The record has to exist before the insertion so that its address can go in with the item. The
  // caller's lParam moves into the first cell, and the caller's structure stays untouched because
  // lv is a copy.
  Row* row = NewRow();
  XLISTCTRLDATA first;
  if (item->mask & LVIF_PARAM) first.dwItemData = static_cast<DWORD_PTR>(item->lParam);
  row->cells.push_back(first);
  lv.mask |= LVIF_PARAM;
  lv.lParam = reinterpret_cast<LPARAM>(row);
  int index = CListCtrl::InsertItem(&lv);
  // No item refers to the record when the insertion failed, so it is released at once.
  if (index < 0) FreeRow(row);
  return index;
}

int CXListCtrl::InsertItem(int item, LPCTSTR text, int image) {
  LVITEM lv{};
  lv.mask = LVIF_TEXT | LVIF_IMAGE;
  lv.iItem = item;
  lv.pszText = const_cast<LPTSTR>(text ? text : u"");
  lv.iImage = image;
  return InsertItem(&lv);
}

int CXListCtrl::InsertItem(UINT mask, int item, LPCTSTR text, UINT state, UINT stateMask, int image, LPARAM lParam) {
  LVITEM lv{};
  lv.mask = mask;
  lv.iItem = item;
  lv.pszText = const_cast<LPTSTR>(text);
  lv.state = state;
  lv.stateMask = stateMask;
  lv.iImage = image;
  lv.lParam = lParam;
  return InsertItem(&lv);
}

BOOL CXListCtrl::SetItem(const LVITEM* item) {
  if (!item) return FALSE;
  LVITEM lv = *item;
  // lParam must not reach the control, where it would overwrite the record's address and cut the
  // item off from its cells. It is stored as item data instead; a request for nothing else ends
  // here, and the remaining fields go on to the base class.
  if (lv.mask & LVIF_PARAM) {
    if (!SetItemData(lv.iItem, static_cast<DWORD_PTR>(lv.lParam))) return FALSE;
    lv.mask &= ~static_cast<UINT>(LVIF_PARAM);
    if (lv.mask == 0) return TRUE;
  }
  return CListCtrl::SetItem(&lv);
}

BOOL CXListCtrl::GetItem(LVITEM* item) const {
  if (!item) return FALSE;
  const UINT mask = item->mask;
  if (!CListCtrl::GetItem(item)) return FALSE;
  // The base call has filled lParam with the record's address; the caller gets its own item data
  // in its place.
  if (mask & LVIF_PARAM) item->lParam = static_cast<LPARAM>(GetItemData(item->iItem));
  return TRUE;
}

BOOL CXListCtrl::DeleteItem(int item) {
  if (item == m_editItem) CloseEditors();
  // The record is looked up before the deletion, because afterwards the same index names the next
  // item or none.
  Row* row = RowOf(item);
  BOOL ok = CListCtrl::DeleteItem(item);
  if (ok && row) FreeRow(row);
  return ok;
}

BOOL CXListCtrl::DeleteAllItems() {
  CloseEditors();
  BOOL ok = CListCtrl::DeleteAllItems();
  // The records are dropped only on success; after a failure the items still refer to them.
  if (ok) m_rows.clear();
  return ok;
}

BOOL CXListCtrl::OnDeleteItemNotify(NMHDR* hdr, LRESULT* result) {
  // The record goes with its item, however the item was removed.
  auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
  if (nm) FreeRow(reinterpret_cast<Row*>(nm->lParam));
  *result = 0;
  // FALSE lets the notification go on to the parent as well.
  return FALSE;
}

namespace {
struct SortCall {
  PFNLVCOMPARE compare;
  DWORD_PTR data;
  const void* list;
};
// The comparison function given to the control captures nothing, so that it converts to a plain
// function pointer. It finds the caller's function, data and list through this pointer, which is
// kept per thread so that sorts on different threads do not mix.
thread_local const SortCall* t_sort = nullptr;
}  // namespace

BOOL CXListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
  if (!compare) return FALSE;
  SortCall call{compare, data, this};
  // A sort started from inside a comparison puts the outer context back when it ends. The context
  // lives on the stack, so t_sort must not keep pointing at it after the return.
  const SortCall* outer = t_sort;
  t_sort = &call;
  BOOL ok = CListCtrl::SortItems(
      [](LPARAM a, LPARAM b, LPARAM) -> int {
        // The control hands over record addresses, but the caller's function expects its own item
        // data. An address unknown to this list is compared as 0.
        auto own = [](LPARAM p) -> LPARAM {
          auto* row = reinterpret_cast<Row*>(p);
          const auto* self = static_cast<const CXListCtrl*>(t_sort->list);
          if (!self->m_rows.count(row) || row->cells.empty()) return 0;
          return static_cast<LPARAM>(row->cells.front().dwItemData);
        };
        return t_sort->compare(own(a), own(b), static_cast<LPARAM>(t_sort->data));
      },
      0);
  t_sort = outer;
  return ok;
}

// With several items selected this is the one with the lowest index; -1 when none is.
int CXListCtrl::GetCurSel() const { return GetNextItem(-1, LVNI_SELECTED); }

BOOL CXListCtrl::SetCurSel(int item, BOOL ensureVisible) {
  if (item < 0 || item >= GetItemCount()) return FALSE;
  // Only this item's state changes: in a list that allows several selected items, the others stay
  // selected.
  BOOL ok = SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  if (ensureVisible) EnsureVisible(item, FALSE);
  return ok;
}

// ---------------------------------------------------------------- cells
void CXListCtrl::UpdateSubItem(int item, int subItem) {
  (void)subItem;
  // Whole items are redrawn, so subItem plays no part and SetEnabled can pass -1 for it.
  if (::IsWindow(m_hWnd) && item >= 0) RedrawItems(item, item);
}

BOOL CXListCtrl::SetItemText(int item, int subItem, LPCTSTR text) {
  // Called for its checks: a bad index or an item without a record is refused before the control's
  // text changes.
  if (!Cell(item, subItem)) return FALSE;
  BOOL ok = CListCtrl::SetItemText(item, subItem, text ? text : u"");
  UpdateSubItem(item, subItem);
  return ok;
}

BOOL CXListCtrl::SetItemText(int item, int subItem, LPCTSTR text, COLORREF textColor, COLORREF bkColor) {
  XLISTCTRLDATA* c = Cell(item, subItem);
  if (!c) return FALSE;
  // The colours are stored first so that the redraw at the end of the other SetItemText shows them
  // together with the new text.
  c->crText = textColor;
  c->crBackground = bkColor;
  return SetItemText(item, subItem, text);
}

BOOL CXListCtrl::SetItemTextColor(int item, int subItem, COLORREF color) {
  XLISTCTRLDATA* c = Cell(item, subItem);
  if (!c) return FALSE;
  c->crText = color;
  UpdateSubItem(item, subItem);
  return TRUE;
}

COLORREF CXListCtrl::GetItemTextColor(int item, int subItem) const {
  return OnListThread<COLORREF>([&] {
    XLISTCTRLDATA* c = Cell(item, subItem);
    // CLR_DEFAULT is resolved on reading, so the caller gets a real colour that follows the
    // system's current settings, also for a cell that does not exist.
    return TextColour(c ? c->crText : CLR_DEFAULT);
  }, TextColour(CLR_DEFAULT));
}

BOOL CXListCtrl::SetItemBkColor(int item, int subItem, COLORREF color) {
  XLISTCTRLDATA* c = Cell(item, subItem);
  if (!c) return FALSE;
  c->crBackground = color;
  UpdateSubItem(item, subItem);
  return TRUE;
}

COLORREF CXListCtrl::GetItemBkColor(int item, int subItem) const {
  return OnListThread<COLORREF>([&] {
    XLISTCTRLDATA* c = Cell(item, subItem);
    return BackColour(c ? c->crBackground : CLR_DEFAULT);
  }, BackColour(CLR_DEFAULT));
}

BOOL CXListCtrl::SetBold(int item, int subItem, BOOL bold) {
  XLISTCTRLDATA* c = Cell(item, subItem);
  if (!c) return FALSE;
  c->bBold = bold;
  UpdateSubItem(item, subItem);
  return TRUE;
}

BOOL CXListCtrl::GetBold(int item, int subItem) const {
  XLISTCTRLDATA* c = Cell(item, subItem);
  return c ? c->bBold : FALSE;
}

BOOL CXListCtrl::SetItemToolTipText(int item, int subItem, LPCTSTR text) {
  XLISTCTRLDATA* c = Cell(item, subItem);
  if (!c) return FALSE;
  // A tip already on show keeps its text: OnMouseMove fetches the text when the pointer enters
  // another cell.
  c->strToolTip = text ? text : u"";
  return TRUE;
}

CString CXListCtrl::GetItemToolTipText(int item, int subItem) const {
  return OnListThread<CString>([&] {
    XLISTCTRLDATA* c = Cell(item, subItem);
    return c ? c->strToolTip : CString();
  }, CString());
}

CString CXListCtrl::GetItemText(int item, int subItem) const {
  return OnListThread<CString>([&] { return CListCtrl::GetItemText(item, subItem); }, CString());
}

void CXListCtrl::DeleteAllToolTips() {
  for (auto& kv : m_rows)
    for (auto& c : kv.second->cells) c.strToolTip.Empty();
}

BOOL CXListCtrl::SetItemData(int item, DWORD_PTR data) {
  Row* row = RowOf(item);
  if (!row) return FALSE;
  // RowOf has found the record and column 0 passes the range check even without columns, so the
  // cell is there.
  Cell(item, 0)->dwItemData = data;
  return TRUE;
}

DWORD_PTR CXListCtrl::GetItemData(int item) const {
  return OnListThread<DWORD_PTR>([&]() -> DWORD_PTR {
    XLISTCTRLDATA* c = Cell(item, 0);
    return c ? c->dwItemData : 0;
  }, 0);
}

// ---------------------------------------------------------------- check boxes and rows
BOOL CXListCtrl::SetCheckbox(int item, int subItem, int checkedState) {
  XLISTCTRLDATA* c = Cell(item, subItem);
  // -1 means the cell has no box, 0 an unticked and 1 a ticked one.
  if (!c || checkedState < -1 || checkedState > 1) return FALSE;
  c->nCheckedState = checkedState;
  // This counts the column again, so the new state has to be stored before it.
  UpdateHeaderBox(subItem);
  UpdateSubItem(item, subItem);
  return TRUE;
}

int CXListCtrl::GetCheckbox(int item, int subItem) const {
  return OnListThread<int>([&] {
    XLISTCTRLDATA* c = Cell(item, subItem);
    return c ? c->nCheckedState : -1;
  }, -1);
}

int CXListCtrl::CountCheckedItems(int subItem) const {
  return OnListThread<int>([&] {
    int count = 0;
    for (int i = 0; i < GetItemCount(); ++i)
      if (GetCheckbox(i, subItem) == 1) ++count;
    return count;
  }, 0);
}

BOOL CXListCtrl::SetHeaderCheckedState(int subItem, int checkedState) {
  const_cast<CXListCtrl*>(this)->SubclassHeader();
  if (!m_HeaderCtrl.m_hWnd) return FALSE;
  // The state here is a header image number (0 none, 1 unticked, 2 ticked), one higher than the
  // matching state of a cell (-1, 0, 1).
  return m_HeaderCtrl.SetItemImage(subItem, checkedState);
}

int CXListCtrl::GetHeaderCheckedState(int subItem) const {
  const_cast<CXListCtrl*>(this)->SubclassHeader();
  if (!m_HeaderCtrl.m_hWnd) return XHEADERCTRL_NO_IMAGE;
  int image = m_HeaderCtrl.GetItemImage(subItem);
  // A missing column (-1) and images other than the two boxes are both reported as no box.
  return (image == XHEADERCTRL_UNCHECKED_IMAGE || image == XHEADERCTRL_CHECKED_IMAGE) ? image : XHEADERCTRL_NO_IMAGE;
}

void CXListCtrl::UpdateHeaderBox(int subItem) {
  // A column with a header box shows it ticked exactly when every row that has a box
  // has it ticked.
  if (GetHeaderCheckedState(subItem) == XHEADERCTRL_NO_IMAGE) return;
  int boxes = 0, ticked = 0;
  for (int i = 0; i < GetItemCount(); ++i) {
    int state = GetCheckbox(i, subItem);
    if (state == -1) continue;
    ++boxes;
    if (state == 1) ++ticked;
  }
  // States 1, -1, 1 give 2 boxes and 2 ticked, so the header is ticked; 1, 0, -1 give 2 and 1, so
  // it is not. A column whose rows have no boxes shows an unticked header.
  SetHeaderCheckedState(subItem, (boxes > 0 && ticked == boxes) ? XHEADERCTRL_CHECKED_IMAGE : XHEADERCTRL_UNCHECKED_IMAGE);
}

BOOL CXListCtrl::LoadCheckboxImages(UINT bitmapId, int cx, COLORREF mask) {
  // The old list has to go before Create can fill the same object. If Create then fails, the old
  // images are gone and DrawCheckbox draws the boxes itself. The header uses this list without
  // owning it, so m_cImageList must outlive that use.
  m_cImageList.DeleteImageList();
  if (!m_cImageList.Create(bitmapId, cx, 1, mask)) return FALSE;
  SubclassHeader();
  if (m_HeaderCtrl.m_hWnd) m_HeaderCtrl.SetImageList(&m_cImageList);
  if (::IsWindow(m_hWnd)) Invalidate();
  return TRUE;
}

BOOL CXListCtrl::SetEnabled(int item, BOOL enable) {
  // The flag in cell 0 stands for the whole row; drawing and clicks look it up there whichever
  // column is concerned.
  XLISTCTRLDATA* c = Cell(item, 0);
  if (!c) return FALSE;
  c->bEnabled = enable;
  UpdateSubItem(item, -1);
  return TRUE;
}

BOOL CXListCtrl::GetEnabled(int item) const {
  return OnListThread<BOOL>([&] {
    XLISTCTRLDATA* c = Cell(item, 0);
    return c ? c->bEnabled : FALSE;
  }, FALSE);
}

BOOL CXListCtrl::OnColumnClick(NMHDR* hdr, LRESULT* result) {
  auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
  *result = 0;
  if (!nm) return FALSE;
  int sub = nm->iSubItem;
  int state = GetHeaderCheckedState(sub);
  if (state != XHEADERCTRL_NO_IMAGE) {
    state = state == XHEADERCTRL_UNCHECKED_IMAGE ? XHEADERCTRL_CHECKED_IMAGE : XHEADERCTRL_UNCHECKED_IMAGE;
    SetHeaderCheckedState(sub, state);
    // No WM_XLISTCTRL_CHECKBOX_CLICKED is sent for the rows changed here; the parent can act on
    // the column click itself.
    for (int i = 0; i < GetItemCount(); ++i) {
      XLISTCTRLDATA* c = Cell(i, sub);
      // Rows without a box and disabled rows keep theirs.
      if (!c || c->nCheckedState == -1 || !Cell(i, 0)->bEnabled) continue;
      // Turns the header image into a cell state: 2 (ticked) becomes 1, 1 (unticked) becomes 0.
      c->nCheckedState = state - 1;
      c->bModified = TRUE;
      m_bListModified = TRUE;
    }
    Invalidate();
  }
  return FALSE;  // the parent hears of the click too
}

// ---------------------------------------------------------------- mouse
BOOL CXListCtrl::GetSubItemRect(int item, int subItem, int area, CRect& rect) const {
  if (!CListCtrl::GetSubItemRect(item, subItem, area, rect)) return FALSE;
  // For column 0 the control returns the bounds of the whole row. With columns 100 and 50 wide
  // that is 0 to 150, and the left edge of column 1 cuts it to 0 to 100. When column 1 stands to
  // the left of column 0, nothing is cut.
  if (subItem == 0 && GetColumns() > 1) {
    CRect next;
    if (CListCtrl::GetSubItemRect(item, 1, area, next) && next.left > rect.left) rect.right = next.left;
  }
  return TRUE;
}

BOOL CXListCtrl::CellFromPoint(CPoint point, int* item, int* subItem) const {
  const int count = GetItemCount(), columns = GetColumns();
  for (int i = 0; i < count; ++i) {
    CRect row;
    if (!CListCtrl::GetItemRect(i, row, LVIR_BOUNDS) || !row.PtInRect(point)) continue;
    for (int s = 0; s < (columns > 0 ? columns : 1); ++s) {
      CRect rc;
      if (GetSubItemRect(i, s, LVIR_BOUNDS, rc) && rc.PtInRect(point)) {
        if (item) *item = i;
        if (subItem) *subItem = s;
        return TRUE;
      }
    }
    // The point lies in the row but in none of its cells. The caller gets FALSE with the item set,
    // while a point outside the rows leaves both outputs untouched; callers therefore start them
    // at -1.
    if (item) *item = i;
    if (subItem) *subItem = -1;
    return FALSE;
  }
  return FALSE;
}

bool CXListCtrl::HandleClick(CPoint point) {
  // A click on the list ends any cell editor first (its window covers only its cell).
  CloseEditors();
  // Closing an editor can send a message to the parent, whose handler may destroy this list. The
  // result true tells the mouse handlers that the click is used up, so the base class is not
  // called.
  if (!::IsWindow(m_hWnd)) return true;
  int item = -1, sub = -1;
  // Beside the cells a click is held back only when it falls in a disabled row; elsewhere the
  // control handles it as usual.
  if (!CellFromPoint(point, &item, &sub)) return item >= 0 && !GetEnabled(item);
  XLISTCTRLDATA* first = Cell(item, 0);
  if (!first) return false;
  // A disabled row takes no clicks at all (no selection either).
  if (!first->bEnabled) return true;
  XLISTCTRLDATA* c = Cell(item, sub);
  if (!c) return false;
  if (c->nCheckedState != -1) {
    // State, modified flags and redraw come before the message, so a parent that calls GetCheckbox
    // in its handler sees the new state.
    c->nCheckedState = c->nCheckedState == 0 ? 1 : 0;
    c->bModified = TRUE;
    m_bListModified = TRUE;
    UpdateSubItem(item, sub);
    CWnd* target = GetParent();
    if (!target) target = GetOwner();
    if (target && ::IsWindow(target->m_hWnd)) target->SendMessage(WM_XLISTCTRL_CHECKBOX_CLICKED, static_cast<WPARAM>(item), sub);
    // The handler ran inside SendMessage and may have destroyed the list or changed its rows, so
    // the window is checked again and c is no longer used.
    if (::IsWindow(m_hWnd)) UpdateHeaderBox(sub);
  } else if (c->bCombo) {
    // The order of the tests decides for cells with several roles: a box wins over a combo, and a
    // combo over an edit.
    OpenCombo(item, sub);
  } else if (c->bEdit) {
    OpenEdit(item, sub);
  }
  return false;
}

void CXListCtrl::OnLButtonDown(UINT flags, CPoint point) {
  if (HandleClick(point)) return;
  if (::IsWindow(m_hWnd)) CListCtrl::OnLButtonDown(flags, point);
}

void CXListCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
  // The second click of a double click toggles a box again, as a click does.
  if (HandleClick(point)) return;
  if (::IsWindow(m_hWnd)) CListCtrl::OnLButtonDblClk(flags, point);
}

BOOL CXListCtrl::EnableToolTips(BOOL enable) {
  m_bToolTips = enable;
  if (enable && !m_ToolTip.m_hWnd && ::IsWindow(m_hWnd)) {
    // The tooltip window is made once, on the first enabling, and reused. One tool covers the
    // whole list; OnMouseMove swaps its text from cell to cell, and the tip stays inactive until a
    // cell with text is reached.
    m_ToolTip.Create(this);
    m_ToolTip.SetMaxTipWidth(400);
    m_ToolTip.AddTool(this, u"", nullptr, 1);
    m_ToolTip.Activate(FALSE);
  }
  if (!enable && m_ToolTip.m_hWnd) m_ToolTip.Activate(FALSE);
  return TRUE;
}

CString CXListCtrl::ToolTipAt(CPoint point) const {
  int item = -1, sub = -1;
  if (!m_bToolTips || !CellFromPoint(point, &item, &sub)) return CString();
  return GetItemToolTipText(item, sub);
}

void CXListCtrl::OnMouseMove(UINT flags, CPoint point) {
  CListCtrl::OnMouseMove(flags, point);
  if (!m_bToolTips || !m_ToolTip.m_hWnd) return;
  int item = -1, sub = -1;
  // A miss may still have set item, so both are reset and the whole area outside the cells counts
  // as one place.
  if (!CellFromPoint(point, &item, &sub)) item = sub = -1;
  // Moves within the same cell stop here; otherwise each one would switch the tip off and on again
  // and it could hardly appear.
  if (item == m_tipItem && sub == m_tipSubItem) return;
  m_tipItem = item;
  m_tipSubItem = sub;
  m_strTip = item >= 0 ? GetItemToolTipText(item, sub) : CString();
  // Switching off first hides the previous cell's tip; it comes back on only if the new cell has a
  // text.
  m_ToolTip.Activate(FALSE);
  m_ToolTip.UpdateTipText(m_strTip.GetString(), this, 1);
  if (!m_strTip.IsEmpty()) m_ToolTip.Activate(TRUE);
}

BOOL CXListCtrl::PreTranslateMessage(MSG* pMsg) {
  // The tool was added without subclassing the list, so the tooltip sees mouse messages only when
  // they are relayed here.
  if (m_ToolTip.m_hWnd && m_bToolTips && !m_strTip.IsEmpty()) m_ToolTip.RelayEvent(pMsg);
  return CListCtrl::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------- combo and edit cells
BOOL CXListCtrl::SetComboBox(int item, int subItem, BOOL enableCombo, CStringArray* items, int comboListHeight,
                             int initialComboSel, BOOL sort) {
  XLISTCTRLDATA* c = Cell(item, subItem);
  if (!c) return FALSE;
  c->bCombo = enableCombo;
  c->comboItems.clear();
  if (enableCombo && items) {
    for (INT_PTR i = 0; i < items->GetSize(); ++i) c->comboItems.push_back(items->GetAt(i));
    // Sorting comes before the initial selection is used, so initialComboSel counts in the sorted
    // list: with "pear" and "Apple", index 0 is "Apple".
    if (sort) std::sort(c->comboItems.begin(), c->comboItems.end(),
                        [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
  }
  c->nComboListHeight = comboListHeight;
  c->nInitialComboSel = initialComboSel;
  // An index outside the choices leaves the cell's text as it is. The base call writes the text
  // without marking the cell as modified.
  if (enableCombo && initialComboSel >= 0 && initialComboSel < static_cast<int>(c->comboItems.size()))
    CListCtrl::SetItemText(item, subItem, c->comboItems[static_cast<size_t>(initialComboSel)].GetString());
  return TRUE;
}

CString CXListCtrl::GetComboText(int item, int subItem) const {
  return OnListThread<CString>([&] {
    if (!Cell(item, subItem)) return CString();
    // Reads the cell, not an open combo: a new choice shows up here only after OnComboDone has
    // stored it.
    return CListCtrl::GetItemText(item, subItem);
  }, CString());
}

BOOL CXListCtrl::SetEdit(int item, int subItem) {
  XLISTCTRLDATA* c = Cell(item, subItem);
  if (!c) return FALSE;
  c->bEdit = TRUE;
  return TRUE;
}

void CXListCtrl::CloseEditors() {
  // An editor that has already been told to take its value (it lost the focus) still
  // does; any other is abandoned.
  if (m_pCombo) {
    // Finish also posts its message, which arrives after the direct call below has removed the
    // combo. OnComboDone then finds no combo with that handle and ignores it.
    if (m_pCombo->Result() < 0) m_pCombo->Finish(FALSE);
    OnComboDone(m_pCombo->Result() == 1, reinterpret_cast<LPARAM>(m_pCombo->m_hWnd));
  }
  if (m_pEdit) {
    if (m_pEdit->Result() < 0) m_pEdit->Finish(FALSE);
    // Called directly rather than left to the posted message, so that the edit is gone when
    // CloseEditors returns.
    OnEditDone(m_pEdit->Result() == 1, reinterpret_cast<LPARAM>(m_pEdit->m_hWnd));
  }
  m_editItem = m_editSubItem = -1;
}

void CXListCtrl::OpenCombo(int item, int subItem) {
  // Keeps at most one editor open. It comes before the cell lookup because the parent may change
  // rows while it is told about the previous editor.
  CloseEditors();
  XLISTCTRLDATA* c = Cell(item, subItem);
  CRect rc;
  if (!c || !GetSubItemRect(item, subItem, LVIR_BOUNDS, rc)) return;
  int visible = c->nComboListHeight > 0 ? c->nComboListHeight : 8;
  CRect drop(rc);
  // The height given to a drop-down combo includes its list: a cell 20 high with 8 visible entries
  // gets 20 * 9 = 180, one part for the closed combo and eight for the list.
  drop.bottom = rc.top + rc.Height() * (visible + 1);
  auto combo = std::make_unique<CXCombo>();
  if (!combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, drop, this, kEditorId)) return;
  combo->SetFont(GetFont());
  combo->SetVisibleItems(visible);
  for (const CString& s : c->comboItems) combo->AddString(s.GetString());
  CString current = CListCtrl::GetItemText(item, subItem);
  int sel = combo->FindStringExact(-1, current.GetString());
  // When the cell's text is not among the choices, the initial selection set for the cell is used.
  if (sel < 0) sel = c->nInitialComboSel;
  combo->SetCurSel(sel);
  m_editItem = item;
  m_editSubItem = subItem;
  // Until here the local pointer owns the combo, so an early return destroys it. The member has to
  // be set before SetFocus, since OnCommand recognises the combo's notifications by comparing with
  // it.
  m_pCombo = std::move(combo);
  m_pCombo->SetFocus();
}

void CXListCtrl::OpenEdit(int item, int subItem) {
  CloseEditors();
  CRect rc;
  if (!Cell(item, subItem) || !GetSubItemRect(item, subItem, LVIR_BOUNDS, rc)) return;
  auto edit = std::make_unique<CXEdit>();
  if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rc, this, kEditorId)) return;
  edit->SetFont(GetFont());
  CString current = CListCtrl::GetItemText(item, subItem);
  edit->SetWindowText(current.GetString());
  // Selects the whole text so that typing replaces it.
  edit->SetSel(0, -1);
  m_editItem = item;
  m_editSubItem = subItem;
  m_pEdit = std::move(edit);
  m_pEdit->SetFocus();
}

LRESULT CXListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The editors' own messages are taken here, before the message map.
  if (message == WM_XCOMBO_DONE) return OnComboDone(wParam, lParam);
  if (message == WM_XEDIT_DONE) return OnEditDone(wParam, lParam);
  if (message == ListCallMessage()) {
    // A window procedure runs on the thread that owns the window, so a function sent from another
    // thread is executed on the list's own.
    if (auto* call = reinterpret_cast<std::function<void()>*>(lParam)) (*call)();
    return 0;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

BOOL CXListCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The in-place editors report to the list; their commands go no further.
  HWND from = reinterpret_cast<HWND>(lParam);
  if (from && ((m_pCombo && from == m_pCombo->m_hWnd) || (m_pEdit && from == m_pEdit->m_hWnd))) {
    // The base class still has to see the command, because it reflects it to the editor, whose
    // handlers for a chosen item or a lost focus depend on that. TRUE then keeps it from the
    // list's parent.
    CListCtrl::OnCommand(wParam, lParam);
    return TRUE;
  }
  return CListCtrl::OnCommand(wParam, lParam);
}

LRESULT CXListCtrl::OnComboDone(WPARAM wParam, LPARAM lParam) {
  // Drops a message from a combo that is already gone, such as the one posted while CloseEditors
  // was removing it.
  if (!m_pCombo || reinterpret_cast<HWND>(lParam) != m_pCombo->m_hWnd) return 0;
  const int item = m_editItem, sub = m_editSubItem;
  // The member is emptied and the position copied before anything else happens, so a nested call
  // caused by destroying the window or by the parent's handler finds no open combo and does not
  // finish it twice.
  std::unique_ptr<CXCombo> combo = std::move(m_pCombo);
  m_editItem = m_editSubItem = -1;
  bool changed = false;
  if (wParam) {
    int sel = combo->GetCurSel();
    if (sel >= 0) {
      CString text;
      combo->GetLBText(sel, text);
      if (text != CListCtrl::GetItemText(item, sub)) {
        CListCtrl::SetItemText(item, sub, text.GetString());
        if (XLISTCTRLDATA* c = Cell(item, sub)) c->bModified = TRUE;
        m_bListModified = TRUE;
      }
      // Set for any valid selection, even when the text stays the same: the parent hears of each
      // choice taken, while the modified flags record real changes only.
      changed = true;
    }
  }
  // The combo is gone before the parent is told, so the parent's handler may delete rows or start
  // another editor.
  if (::IsWindow(combo->m_hWnd)) combo->DestroyWindow();
  combo.reset();
  if (changed) {
    CWnd* target = GetParent();
    if (target && ::IsWindow(target->m_hWnd)) target->SendMessage(WM_XLISTCTRL_COMBO_SELECTION, static_cast<WPARAM>(item), sub);
  }
  UpdateSubItem(item, sub);
  return 0;
}

LRESULT CXListCtrl::OnEditDone(WPARAM wParam, LPARAM lParam) {
  if (!m_pEdit || reinterpret_cast<HWND>(lParam) != m_pEdit->m_hWnd) return 0;
  const int item = m_editItem, sub = m_editSubItem;
  // As with the combo, ownership moves to a local first; destroying the edit or telling the parent
  // can then no longer reach it through m_pEdit.
  std::unique_ptr<CXEdit> edit = std::move(m_pEdit);
  m_editItem = m_editSubItem = -1;
  bool taken = false;
  if (wParam) {
    CString text;
    edit->GetWindowText(text);
    if (text != CListCtrl::GetItemText(item, sub)) {
      CListCtrl::SetItemText(item, sub, text.GetString());
      if (XLISTCTRLDATA* c = Cell(item, sub)) c->bModified = TRUE;
      m_bListModified = TRUE;
    }
    // Any text is taken, an empty one too, and the parent is told even if nothing changed; an
    // abandoned edit sends no message.
    taken = true;
  }
  if (::IsWindow(edit->m_hWnd)) edit->DestroyWindow();
  edit.reset();
  if (taken) {
    CWnd* target = GetParent();
    if (target && ::IsWindow(target->m_hWnd)) target->SendMessage(WM_XLISTCTRL_EDIT_END, static_cast<WPARAM>(item), sub);
  }
  UpdateSubItem(item, sub);
  return 0;
}

// ---------------------------------------------------------------- drawing
int CXListCtrl::BoxSize() const {
  int cx = 0, cy = 0;
  if (m_cImageList.GetSafeHandle() && m_cImageList.GetImageCount() >= 3 && m_cImageList.GetIconSize(&cx, &cy) && cy > 0)
    return cy;
  // Without usable images the box is 13 pixels at 96 dots per inch and grows in proportion: 192
  // gives 26. A resolution that is not positive counts as 96.
  return ::MulDiv(13, ::GetDeviceCaps(nullptr, LOGPIXELSX) > 0 ? ::GetDeviceCaps(nullptr, LOGPIXELSX) : 96, 96);
}

void CXListCtrl::DrawCheckbox(CDC* dc, CRect& rc, int state, bool enabled) {
  // The box fits the row: images taller than the row are drawn smaller. (A right-to-left
  // list draws on a mirrored DC: the box lands at the cell's visual right by itself.)
  int size = BoxSize();
  // Leaves a pixel free above and below: in a row 17 high a 20 pixel box shrinks to 15 and starts
  // (17 - 15) / 2 = 1 below the top. Very low rows still get a box of 4.
  if (size > rc.Height() - 2) size = rc.Height() - 2;
  if (size < 4) size = 4;
  CRect box(rc.left + 2, rc.top + (rc.Height() - size) / 2, rc.left + 2 + size, rc.top + (rc.Height() - size) / 2 + size);
  const int image = state == 1 ? XHEADERCTRL_CHECKED_IMAGE : XHEADERCTRL_UNCHECKED_IMAGE;
  int cx = 0, cy = 0;
  if (m_cImageList.GetSafeHandle() && m_cImageList.GetImageCount() >= 3 && m_cImageList.GetIconSize(&cx, &cy)) {
    // Images of the right size are drawn straight from the list. Others go through an icon,
    // because DrawIconEx can scale; the extracted icon belongs to the caller and is destroyed
    // after use.
    if (cx == size && cy == size) {
      m_cImageList.Draw(dc, image, box.TopLeft(), ILD_TRANSPARENT);
    } else if (HICON icon = m_cImageList.ExtractIcon(image)) {
      ::DrawIconEx(dc->m_hDC, box.left, box.top, icon, size, size, 0, nullptr, DI_NORMAL);
      ::DestroyIcon(icon);
    }
  } else {
    dc->FillSolidRect(box, enabled ? ::GetSysColor(COLOR_WINDOW) : ::GetSysColor(COLOR_BTNFACE));
    CBrush frame(enabled ? ::GetSysColor(COLOR_BTNSHADOW) : ::GetSysColor(COLOR_GRAYTEXT));
    dc->FrameRect(box, &frame);
    if (state == 1) {
      CPen pen(PS_SOLID, size >= 20 ? 3 : 2, enabled ? ::GetSysColor(COLOR_WINDOWTEXT) : ::GetSysColor(COLOR_GRAYTEXT));
      CPen* old = dc->SelectObject(&pen);
      // The tick is laid out in thirteenths of the box: size 13 gives the points (3,6), (5,9),
      // (10,3), and size 26 doubles them. Multiplying before dividing keeps the integer results
      // exact enough for other sizes.
      dc->MoveTo(box.left + size * 3 / 13, box.top + size * 6 / 13);
      dc->LineTo(box.left + size * 5 / 13, box.top + size * 9 / 13);
      dc->LineTo(box.left + size * 10 / 13, box.top + size * 3 / 13);
      // The old pen goes back before the local one is destroyed, since a pen must not be deleted
      // while a DC holds it.
      dc->SelectObject(old);
    }
  }
  // rc is the caller's rectangle, so the text starts after the box: with left 0 and size 13 the
  // box spans 2 to 15 and rc.left becomes 17.
  rc.left = box.right + 2;
}

void CXListCtrl::DrawCell(NMLVCUSTOMDRAW* cd) {
  const int item = static_cast<int>(cd->nmcd.dwItemSpec), sub = cd->iSubItem;
  XLISTCTRLDATA* c = Cell(item, sub);
  XLISTCTRLDATA* first = Cell(item, 0);
  CDC* dc = CDC::FromHandle(cd->nmcd.hdc);
  if (!c || !first || !dc) return;
  CRect rc(cd->nmcd.rc);
  // Without full row selection only column 0 shows the highlight.
  const bool selected = (GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED) != 0 &&
                        (sub == 0 || (GetExtendedStyle() & LVS_EX_FULLROWSELECT));
  COLORREF text = TextColour(c->crText), bk = BackColour(c->crBackground);
  if (selected) {
    text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    bk = ::GetSysColor(COLOR_HIGHLIGHT);
  }
  // Comes after the selection colours so that a disabled row keeps grey text even when selected.
  if (!first->bEnabled) text = ::GetSysColor(COLOR_GRAYTEXT);
  // The control's own painting is skipped for this cell, so the background has to be filled here,
  // even for a cell without text.
  dc->FillSolidRect(rc, bk);
  if (c->nCheckedState != -1) DrawCheckbox(dc, rc, c->nCheckedState, first->bEnabled != FALSE);
  CString s = CListCtrl::GetItemText(item, sub);
  if (s.IsEmpty()) return;
  LVCOLUMN col{};
  col.mask = LVCF_FMT;
  UINT align = DT_LEFT;
  if (GetColumn(sub, &col)) {
    if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) align = DT_CENTER;
    else if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) align = DT_RIGHT;
  }
  // Next to a box 2 pixels suffice, because DrawCheckbox has already left a gap; plain cells get 6
  // on each side.
  rc.DeflateRect(c->nCheckedState != -1 ? 2 : 6, 0, 6, 0);
  if (GetExStyle() & WS_EX_LAYOUTRTL) align |= DT_RTLREADING;
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(text);
  CFont* oldFont = nullptr;
  if (c->bBold) {
    // The bold font is derived from the list's font at the first bold cell and kept for later
    // ones. If that fails, the text is drawn in the current font.
    if (!m_boldFont.GetSafeHandle()) {
      LOGFONT lf{};
      CFont* font = GetFont();
      if (font && font->GetLogFont(&lf)) {
        lf.lfWeight = FW_BOLD;
        m_boldFont.CreateFontIndirect(&lf);
      }
    }
    if (m_boldFont.GetSafeHandle()) oldFont = dc->SelectObject(&m_boldFont);
  }
  dc->DrawText(s, rc, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  // The DC belongs to the control and goes on to other cells, which must not inherit the bold
  // font.
  if (oldFont) dc->SelectObject(oldFont);
}

void CXListCtrl::OnCustomDraw(NMHDR* hdr, LRESULT* result) {
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
  *result = CDRF_DODEFAULT;
  if (!cd) return;
  // Each answer asks for the next finer stage: the list for its items, an item for its cells.
  // Without either of the first two answers the cell stage would not arrive and DrawCell would not
  // run.
  switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      *result = CDRF_NOTIFYITEMDRAW;
      break;
    case CDDS_ITEMPREPAINT:
      *result = CDRF_NOTIFYSUBITEMDRAW;
      break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const int item = static_cast<int>(cd->nmcd.dwItemSpec);
      XLISTCTRLDATA* c = Cell(item, cd->iSubItem);
      // A cell without a record keeps CDRF_DODEFAULT, so the control paints it itself.
      if (!c) break;
      cd->clrText = TextColour(c->crText);
      cd->clrTextBk = BackColour(c->crBackground);
      DrawCell(cd);
      *result = CDRF_SKIPDEFAULT;
      break;
    }
    default:
      break;
  }
}
