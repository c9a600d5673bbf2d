// The list-view class (report view on QTreeWidget): columns, items, sub-items, state,
// check boxes, image lists, owner data (LVN_GETDISPINFO), custom draw and the header.
#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "uiimpl.h"

namespace zlui {

QImage ImageListImage(HIMAGELIST h, int index);

namespace {

// Item data roles. On a row, column 0 carries the caller's lParam under this role. Delete, the
// sort callback, custom draw and GetItemData all read it back from here.
constexpr int kDataRole = Qt::UserRole + 1;
// On a row this holds the LVIS bits that SetStateBits last wrote. On the header item the same role
// holds a section's HDF format instead, so its meaning depends on which item it is read from.
constexpr int kStateRole = Qt::UserRole + 2;
// The image index as the caller gave it, kept per column beside the icon made from it, so that
// icons can be rebuilt when the image list changes. An invalid value means no image was ever set.
constexpr int kImageRole = Qt::UserRole + 3;

struct ListClass;

// Paints cells for both the tree and the icon view. It reaches the list through the window handle
// on each call, asks the parent for owner data and custom draw, and then leaves the drawing to Qt
// with an adjusted style option.
class ListDelegate : public QStyledItemDelegate {
 public:
  ListDelegate(HWND h, QObject* parent) : QStyledItemDelegate(parent), m_h(h) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // A handle and not a ListClass pointer: once the window is gone Get finds nothing, and painting
  // and sizing fall back to the plain Qt delegate.
  HWND m_h;
  // The parent's answers to the list and item stages. They are stored while column 0 is painted
  // and read again for the other columns of that row, hence mutable members set in a const paint.
  mutable DWORD prepaint = CDRF_DODEFAULT;
  mutable DWORD itemResult = CDRF_DODEFAULT;
};

// The state behind one list window. The QTreeWidget holds the rows in every view style; in the
// icon, small icon and list styles a QListView shows the same model. Messages arrive through Proc,
// the CListCtrl members reach in through ListOf, and changes go back to the parent through
// NotifyHdr. Rows should be reached through Count and Item, which first bring in any waiting rows.
struct ListClass : ClassProc {
  QTreeWidget* t = nullptr;       // the items (and the view in report mode)
  QListView* icons = nullptr;     // the view in icon mode, over the same model
  // The view the user really sees. Geometry, hit tests, scrolling and repaints must go through it,
  // because the tree is hidden whenever icons is set.
  QAbstractItemView* V() const { return icons ? static_cast<QAbstractItemView*>(icons) : t; }
  QModelIndex Index(int row, int col = 0) const { return t->model()->index(row, col); }
  // Handle of the header pseudo window. It stays null until GetHeaderCtrl is first called, and
  // LVM_GETHEADER returns it as it stands.
  HWND header = nullptr;
  DWORD ex = 0;
  // Indexed by LVSIL_NORMAL, LVSIL_SMALL and the third list type. The class keeps the handles and
  // does not destroy them.
  HIMAGELIST images[3] = {};
  bool ownerData = false;
  // Set while code changes columns itself. It mutes LVN_ITEMCHANGED and keeps a resize made by
  // code from being taken for a user's drag of a column edge.
  bool notifyOff = false;
  // CLR_INVALID means the colour was never set; the getters and paint then fall back to a system
  // colour.
  COLORREF bk = CLR_INVALID, text = CLR_INVALID, textBk = CLR_INVALID;
  int selMark = -1;

  // Rows added at the end while redraw is off wait here and go into the tree together
  // (one change of the model, not one a row) when the list is next looked at.
  mutable std::vector<QTreeWidgetItem*> pending;
  // Lets a sorted insert compare with the last row without flushing the batch. It has a meaning
  // only while pending is not empty.
  QString pendingLast;  // the text of the last one
  // Const, as the const readers call it. The list is copied and pending emptied before the tree
  // takes the rows, so the tree owns them from here on. Blocking the tree's signals keeps the move
  // from looking like item changes.
  void Flush() const {
    if (pending.empty()) return;
    const QList<QTreeWidgetItem*> items(pending.begin(), pending.end());
    pending.clear();
    QSignalBlocker sb(t);
    t->addTopLevelItems(items);
  }
  // Rows that never reached the tree have no other owner, so they are deleted here. The tree
  // deletes its own.
  ~ListClass() override {
    for (QTreeWidgetItem* it : pending) delete it;
  }

  // Flushing first makes the answer cover waiting rows too. Since Item calls Count, a lookup by
  // index also ends the current batch.
  int Count() const {
    Flush();
    return t->topLevelItemCount();
  }
  // Gives null for an index out of range, negative ones included, so callers can test the pointer
  // instead of the index.
  QTreeWidgetItem* Item(int i) const { return (i >= 0 && i < Count()) ? t->topLevelItem(i) : nullptr; }
  // Can be 0 while the tree still has one column, so code that touches cells uses max(1,
  // Columns()) and code that touches headings uses Columns().
  int cols = 0;                   // columns inserted (the model always has at least one)
  int Columns() const { return cols; }

  // Builds the LVIS bits afresh. Selection and focus come from Qt, since the user can change them
  // without SetStateBits, and the stored copies of those bits are masked out first. A row that
  // does not exist gives 0.
  UINT State(int i) const {
    QTreeWidgetItem* it = Item(i);
    if (!it) return 0;
    UINT s = it->data(0, kStateRole).toUInt() & ~static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK);
    if (it->isSelected()) s |= LVIS_SELECTED;
    if (t->currentItem() == it) s |= LVIS_FOCUSED;
    // State image 1 is an empty box and 2 a ticked one, shifted up by 12 bits. A ticked and
    // selected row thus gives 0x2000 | 0x0002 = 0x2002. Without check boxes the index comes from
    // the stored bits.
    if (ex & LVS_EX_CHECKBOXES) s |= INDEXTOSTATEIMAGEMASK(it->checkState(0) == Qt::Checked ? 2 : 1);
    else s |= it->data(0, kStateRole).toUInt() & LVIS_STATEIMAGEMASK;
    return s;
  }

  // Tells the parent about a state change. Equal old and new bits send nothing, so callers may
  // call it after an update that turned out to change nothing.
  void ItemChanged(Window* w, int i, UINT oldS, UINT newS) {
    if (oldS == newS || notifyOff) return;
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_ITEMCHANGED;
    nm.iItem = i;
    nm.iSubItem = 0;
    nm.uOldState = oldS;
    nm.uNewState = newS;
    nm.uChanged = LVIF_STATE;
    nm.ptAction = {-1, -1};
    if (QTreeWidgetItem* it = Item(i)) nm.lParam = static_cast<LPARAM>(it->data(0, kDataRole).value<qulonglong>());
    NotifyHdr(w, &nm.hdr);
  }

  // Changes just the bits named in mask, in Qt and in the stored copy, and then reports the
  // difference. A missing row is ignored. State must be read before and after the change, because
  // the notification carries both values.
  void SetStateBits(Window* w, int i, UINT state, UINT mask) {
    QTreeWidgetItem* it = Item(i);
    if (!it) return;
    UINT old = State(i);
    {
      // With both the tree and its selection model silent, the handlers connected in MakeListView
      // do not run for changes made here; ItemChanged reports them instead. The inner block ends
      // before the report, so signals work again while the parent handles it.
      QSignalBlocker sb(t);
      QSignalBlocker sb2(t->selectionModel());
      if (mask & LVIS_SELECTED) {
        // In a single-selection list, selecting a row first deselects the others, and each of
        // those gets its own report before the new row's. Qt's selection mode guards what the user
        // does, while setSelected is called directly here.
        if ((state & LVIS_SELECTED) && (w->style & LVS_SINGLESEL)) {
          for (int k = 0; k < Count(); ++k) if (k != i && Item(k)->isSelected()) {
            UINT o = State(k);
            Item(k)->setSelected(false);
            ItemChanged(w, k, o, State(k));
          }
        }
        it->setSelected((state & LVIS_SELECTED) != 0);
      }
      if (mask & LVIS_FOCUSED) {
        // NoUpdate moves the current item without altering the selection, since the mask may ask
        // for focus alone.
        if (state & LVIS_FOCUSED) t->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
      }
      if (mask & LVIS_STATEIMAGEMASK) {
        // The reverse of INDEXTOSTATEIMAGEMASK: 0x2000 >> 12 is 2, a ticked box, and any other
        // index clears the tick.
        UINT img = (state & LVIS_STATEIMAGEMASK) >> 12;
        if (ex & LVS_EX_CHECKBOXES) it->setCheckState(0, img == 2 ? Qt::Checked : Qt::Unchecked);
      }
      // Bits outside the mask survive. With keep 0x3000, mask 0x0002 and state 0x0002 the result
      // is 0x3002.
      UINT keep = it->data(0, kStateRole).toUInt();
      keep = (keep & ~mask) | (state & mask);
      it->setData(0, kStateRole, keep);
    }
    ItemChanged(w, i, old, State(i));
  }

  // The image list a view shows: large icons in icon view, small ones otherwise.
  HIMAGELIST ShownImages(Window* w) const {
    bool large = (w->style & LVS_TYPEMASK) == LVS_ICON;
    HIMAGELIST l = images[large ? LVSIL_NORMAL : LVSIL_SMALL];
    return l ? l : images[large ? LVSIL_SMALL : LVSIL_NORMAL];
  }

  // List view: every item is as wide as the column and as tall as its image, the
  // name beside the image.
  void FitListGrid(Window* w) {
    // Matters only in list style with the icon view present. It has to run again after a change of
    // column 0's width or of the image lists, which is why the column and image list setters end
    // with it.
    if (!icons || (w->style & LVS_TYPEMASK) != LVS_LIST) return;
    int cx = 16, cy = 16;
    if (HIMAGELIST l = ShownImages(w)) ImageList_GetIconSize(l, &cx, &cy);
    icons->setIconSize(QSize(ToQt(cx), ToQt(cy)));
    if (cols < 1) return;
    // In Qt pixels. With a 16 pixel icon, a 15 pixel font and a column of 120, the cell becomes
    // 120 wide and max(16, 15) + 4 = 20 high. The width never drops below the icon plus 4.
    const int height = std::max(ToQt(cy), QFontMetrics(icons->font()).height()) + 4;
    icons->setGridSize(QSize(std::max(t->columnWidth(0), ToQt(cx) + 4), height));
  }

  // Owner data: text and image come from the parent each time a cell is painted, so a
  // parent that reuses one image slot for every item shows each item's own picture.
  QString DispText(Window* w, int item, int sub, int* image = nullptr) {
    if (image) *image = -1;
    if (!ownerData) {
      QTreeWidgetItem* it = Item(item);
      return it ? it->text(sub) : QString();
    }
    char16_t buf[260] = {};
    NMLVDISPINFOW di{};
    di.hdr.code = LVN_GETDISPINFOW;
    di.item.mask = LVIF_TEXT | (image ? LVIF_IMAGE : 0);
    di.item.iImage = -1;
    di.item.iItem = item;
    di.item.iSubItem = sub;
    // The parent may either write into this buffer or point pszText at a string of its own; both
    // are read after the call. A null pointer on return gives empty text.
    di.item.pszText = buf;
    di.item.cchTextMax = 260;
    NotifyHdr(w, &di.hdr);
    if (image) *image = di.item.iImage;
    if (!di.item.pszText) return QString();
    // Ends the string even if the parent filled all 260 characters, which cuts such a text to 259.
    buf[259] = 0;
    return ToQ(di.item.pszText == buf ? buf : di.item.pszText);
  }

  // Adds a row and returns the index it got, which in a sorted list can differ from the one asked
  // for. A null item gives -1. The parent hears LVN_INSERTITEM once the row is placed, and any
  // initial state is applied after that.
  int Insert(Window* w, const LVITEMW* li) {
    if (!li) return -1;
    // Adds up both places by hand instead of calling Count, which would flush and so defeat the
    // batching of appended rows.
    const int n = t->topLevelItemCount() + static_cast<int>(pending.size());
    // A negative index inserts at the front and one past the end appends, so INT_MAX is a valid
    // way to ask for the end.
    int at = std::clamp(li->iItem, 0, n);
    // A callback text is stored as no text at all, because LPSTR_TEXTCALLBACKW is a marker and not
    // a readable string.
    const bool hasText = (li->mask & LVIF_TEXT) && li->pszText && li->pszText != LPSTR_TEXTCALLBACKW;
    const QString s = hasText ? ToQ(li->pszText) : QString();
    if (w->style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
      // The rows are kept in order: the new one goes after its equals (binary search).
      // Rows that come in order go last after one comparison.
      bool asc = w->style & LVS_SORTASCENDING;
      int lo = 0, hi = n;
      // A look at the last row settles input that is already in order. lo then equals hi, the
      // search is skipped, and the batch need not be flushed.
      if (hi > 0) {
        const QString last = pending.empty() ? t->topLevelItem(hi - 1)->text(0) : pendingLast;
        const int c = last.compare(s, Qt::CaseInsensitive);
        if (asc ? c <= 0 : c >= 0) lo = hi;
      }
      // The search reads rows by index and the new one will land between existing rows, so waiting
      // rows must be in the tree first.
      if (lo < hi) Flush();
      // Example, ascending: rows a, b, b, c and a new b. The last row c is greater, so lo = 0 and
      // hi = 4; mid 2 is b, so lo = 3; mid 3 is c, so hi = 3. The new row goes to index 3, after
      // both equals.
      while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = Item(mid)->text(0).compare(s, Qt::CaseInsensitive);
        if (asc ? c <= 0 : c >= 0)
          lo = mid + 1;
        else
          hi = mid;
      }
      at = lo;
    }
    auto* it = new QTreeWidgetItem;
    const qulonglong param = (li->mask & LVIF_PARAM) ? static_cast<qulonglong>(li->lParam) : 0;
    it->setData(0, kDataRole, QVariant::fromValue<qulonglong>(param));
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Rows present when the check box style is switched on are handled in
    // LVM_SETEXTENDEDLISTVIEWSTYLE; later ones get their unticked box here.
    if (ex & LVS_EX_CHECKBOXES) { f |= Qt::ItemIsUserCheckable; it->setCheckState(0, Qt::Unchecked); }
    it->setFlags(f);
    if (hasText) it->setText(0, s);
    if (li->mask & LVIF_IMAGE) SetImage(it, 0, li->iImage);
    // Only an append can wait, since a row in the middle would shift the indexes of rows already
    // in the tree.
    if (w->redrawOff && at == n) {
      pending.push_back(it);
      pendingLast = s;
    } else {
      // Waiting rows come before this one in the order, so they go in first; otherwise index at
      // would not mean the same place.
      Flush();
      QSignalBlocker sb(t);
      t->insertTopLevelItem(at, it);
    }
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_INSERTITEM;
    nm.iItem = at;
    NotifyHdr(w, &nm.hdr);
    // This looks the row up by index and therefore flushes, so rows that carry LVIF_STATE do not
    // gather in a batch.
    if (li->mask & LVIF_STATE) SetStateBits(w, at, li->state, li->stateMask);
    return at;
  }

  // Stores the index and makes the icon from it, preferring the small list. If no picture is found
  // the icon is cleared but the index stays, so a list set later can still supply it.
  void SetImage(QTreeWidgetItem* it, int col, int image) {
    it->setData(col, kImageRole, image);
    QImage img = ImageListImage(images[LVSIL_SMALL] ? images[LVSIL_SMALL] : images[LVSIL_NORMAL], image);
    it->setIcon(col, img.isNull() ? QIcon() : QIcon(DevicePixmap(img)));
  }

  // LVN_DELETEITEM goes out while the row still exists, so the parent can use the index and lParam
  // to free what belongs to it.
  bool Delete(Window* w, int i) {
    QTreeWidgetItem* it = Item(i);
    if (!it) return false;
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_DELETEITEM;
    nm.iItem = i;
    nm.lParam = static_cast<LPARAM>(it->data(0, kDataRole).value<qulonglong>());
    NotifyHdr(w, &nm.hdr);
    QSignalBlocker sb(t);
    // takeTopLevelItem hands ownership back, so the row has to be deleted here.
    delete t->takeTopLevelItem(i);
    return true;
  }

  bool Proc(Window* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT* res) override;
};

// Works in order: fill the style option, get owner data, run the custom draw stages in device
// pixels, then apply the parent's colours and let Qt draw the cell in its own pixels.
void ListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  Window* w = Get(m_h);
  auto* lc = w ? static_cast<ListClass*>(w->proc.get()) : nullptr;
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  if (!lc) { QStyledItemDelegate::paint(p, opt, index); return; }
  int row = index.row(), col = index.column();
  // Rows made by LVM_SETITEMCOUNT carry no text or icon, so both are put into the option here on
  // each paint and are not stored in the item.
  if (lc->ownerData) {
    // Column 0 always asks for an image; other columns do so only with LVS_EX_SUBITEMIMAGES. The
    // parent sees this as LVIF_IMAGE in the request mask.
    bool wantImage = col == 0 || (lc->ex & LVS_EX_SUBITEMIMAGES);
    int image = -1;
    opt.text = lc->DispText(w, row, col, wantImage ? &image : nullptr);
    QImage img = image >= 0 ? ImageListImage(lc->ShownImages(w), image) : QImage();
    if (!img.isNull()) {
      opt.icon = QIcon(DevicePixmap(img));
      opt.features |= QStyleOptionViewItem::HasDecoration;
      opt.decorationSize = QSize(ToQt(img.width()), ToQt(img.height()));
    } else {
      opt.icon = QIcon();
      opt.features &= ~QStyleOptionViewItem::HasDecoration;
    }
  }
  // Custom draw: item then sub-item pre-paint.
  NMLVCUSTOMDRAW cd{};
  // A mirrored list hands out a DC mirrored within the viewport that paints, and the cell
  // in that DC's logical (left-to-right) coordinates, as Windows does.
  int mirror = 0;
  if (IsMirrored(w)) {
    QWidget* vp = lc->V()->viewport();
    mirror = std::max(1, FromQt(vp->width()));
  }
  // GDI draws in device pixels.
  p->save();
  // The scale must be in place before the DC is made on this painter, and restore undoes it before
  // Qt draws.
  p->scale(1 / Ratio(), 1 / Ratio());
  HDC dc = MakeDC(p, m_h, mirror);
  cd.nmcd.hdc = dc;
  const QRect cell = FromQt(opt.rect);
  QPoint tl = cell.topLeft();
  // Turns the cell's visual position into the mirrored DC's logical one. In a viewport 400 wide, a
  // cell at x 300 with width 100 gets left = 400 - 300 - 100 = 0, the logical start of the row.
  int left = mirror ? mirror - tl.x() - cell.width() : tl.x();
  cd.nmcd.rc = RECT{left, tl.y(), left + cell.width(), tl.y() + cell.height()};
  cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
  cd.nmcd.uItemState = (opt.state & QStyle::State_Selected) ? CDIS_SELECTED : 0;
  if (QTreeWidgetItem* it = lc->Item(row)) cd.nmcd.lItemlParam = static_cast<LPARAM>(it->data(0, kDataRole).value<qulonglong>());
  COLORREF defText = lc->text != CLR_INVALID ? lc->text : GetSysColor(COLOR_WINDOWTEXT);
  // Falls back from text background to list background to the window colour, the same order as
  // GetTextBkColor.
  COLORREF defBk = lc->textBk != CLR_INVALID ? lc->textBk : (lc->bk != CLR_INVALID ? lc->bk : GetSysColor(COLOR_WINDOW));
  cd.clrText = defText;
  cd.clrTextBk = defBk;
  DWORD r = CDRF_DODEFAULT;
  // The list and item stages are sent from column 0 alone, so a row's other columns rely on column
  // 0 having been painted before them.
  if (col == 0) {
    cd.nmcd.hdr.code = NM_CUSTOMDRAW;
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    if (row == 0 || true) prepaint = static_cast<DWORD>(NotifyHdr(w, &cd.nmcd.hdr));
    itemResult = CDRF_DODEFAULT;
    if (prepaint & CDRF_NOTIFYITEMDRAW) {
      cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
      cd.clrText = defText;
      cd.clrTextBk = defBk;
      itemResult = static_cast<DWORD>(NotifyHdr(w, &cd.nmcd.hdr));
    }
  }
  COLORREF itemText = cd.clrText, itemBk = cd.clrTextBk;
  // A parent that answers CDRF_NOTIFYITEMDRAW and then CDRF_NOTIFYSUBITEMDRAW is asked once for
  // each cell, with the colours reset to the defaults each time so that one cell's choice does not
  // leak into the next. Without the second answer, the item's result counts for the cell.
  if (prepaint & CDRF_NOTIFYITEMDRAW) {
    if (itemResult & CDRF_NOTIFYSUBITEMDRAW) {
      cd.nmcd.hdr.code = NM_CUSTOMDRAW;
      cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
      cd.iSubItem = col;
      cd.clrText = defText;
      cd.clrTextBk = defBk;
      r = static_cast<DWORD>(NotifyHdr(w, &cd.nmcd.hdr));
      itemText = cd.clrText;
      itemBk = cd.clrTextBk;
    } else {
      r = itemResult;
    }
  }
  // The DC and the painter state are released before the early return below, so a cell the parent
  // drew itself leaves the painter as it was found.
  FreeDC(dc);
  p->restore();
  // With CDRF_SKIPDEFAULT the parent has painted the cell, and drawing it again would cover that.
  if (r & CDRF_SKIPDEFAULT) return;
  // Filled only when the parent really changed the colour, because the style's own painting does
  // the rest. The rectangle is in Qt pixels again, as restore has dropped the scale.
  if (itemBk != defBk && itemBk != CLR_DEFAULT && !(opt.state & QStyle::State_Selected)) p->fillRect(opt.rect, ToQColor(itemBk));
  // A selected row shows the selection colours, so its text stays readable on them.
  if (itemText != defText && itemText != CLR_DEFAULT && !(opt.state & QStyle::State_Selected))
    opt.palette.setColor(QPalette::Text, ToQColor(itemText));
  QStyledItemDelegate::paint(p, opt, index);
}

// Owner-data items hold nothing: their size comes from the parent's text and the image size.
QSize ListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  Window* w = Get(m_h);
  auto* lc = w ? static_cast<ListClass*>(w->proc.get()) : nullptr;
  if (!lc || !lc->ownerData) return QStyledItemDelegate::sizeHint(option, index);
  QStyleOptionViewItem opt(option);
  opt.text = lc->DispText(w, index.row(), index.column());
  opt.features |= QStyleOptionViewItem::HasDisplay;
  int cx = 0, cy = 0;
  if (HIMAGELIST l = lc->ShownImages(w); l && (index.column() == 0 || (lc->ex & LVS_EX_SUBITEMIMAGES)) &&
                                         ImageList_GetIconSize(l, &cx, &cy)) {
    opt.features |= QStyleOptionViewItem::HasDecoration;
    opt.decorationSize = QSize(ToQt(cx), ToQt(cy));
    // A transparent picture of the right size reserves the image's room, so no real image has to
    // be fetched just to measure.
    QImage blank(cx, cy, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    opt.icon = QIcon(DevicePixmap(blank));
  }
  return QStyledItemDelegate::sizeHint(opt, index);
}

// Handles the list's messages. True means that res holds the answer, while false passes the
// message on to the window's general handling.
bool ListClass::Proc(Window* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT* res) {
  // The cast brings back negative values sent through WPARAM, so -1 arrives as -1.
  // LVM_SETITEMSTATE and LVM_GETNEXTITEM depend on this.
  int i = static_cast<int>(wp);
  switch (msg) {
    case LVM_GETITEMCOUNT: *res = Count(); return true;
    case WM_SETREDRAW:
      // Redraw is being turned on again, so the rows gathered meanwhile must be in the tree before
      // the view paints.
      if (wp) Flush();
      return false;  // the window's own handling follows
    case LVM_SETITEMCOUNT: {
      // Owner data: the count changes without touching the selection or the scroll position.
      QSignalBlocker sb(t);
      // Rows are added or removed at the end until the count fits. This bypasses Insert and
      // Delete, so no LVN_INSERTITEM or LVN_DELETEITEM is sent, and a negative count empties the
      // list.
      int n = std::max(0, i);
      while (Count() < n) {
        auto* it = new QTreeWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        it->setData(0, kDataRole, QVariant::fromValue<qulonglong>(0));
        it->setData(0, kStateRole, 0u);
        t->addTopLevelItem(it);
      }
      while (Count() > n) delete t->takeTopLevelItem(Count() - 1);
      // Repaints even if the count is unchanged, since the parent may have new data behind the
      // same number of rows.
      V()->viewport()->update();
      *res = TRUE;
      return true;
    }
    case LVM_DELETEITEM: *res = Delete(w, i); return true;
    case LVM_DELETEALLITEMS: {
      // The clear below works straight on the tree, so waiting rows must be there or they would
      // turn up again later.
      Flush();
      NMLISTVIEW nm{};
      nm.hdr.code = LVN_DELETEALLITEMS;
      nm.iItem = -1;
      LRESULT suppress = NotifyHdr(w, &nm.hdr);
      // A nonzero answer to LVN_DELETEALLITEMS means the parent wants no notice for each row.
      // Otherwise row 0 is deleted once per row; k only counts, and every LVN_DELETEITEM names
      // index 0.
      if (!suppress) { for (int k = Count() - 1; k >= 0; --k) Delete(w, 0); }
      else { QSignalBlocker sb(t); t->clear(); }
      *res = TRUE;
      return true;
    }
    case LVM_GETNEXTITEM: {
      int flags = static_cast<int>(LOWORD(lp));
      *res = -1;
      // The search starts after the given row, so -1 starts at row 0. Flags combine: a row must
      // meet each of those asked for, and with neither flag the very next row matches. The result
      // stays -1 when nothing is found.
      for (int k = i + 1; k < Count(); ++k) {
        UINT s = State(k);
        if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
        *res = k;
        break;
      }
      return true;
    }
    case LVM_ENSUREVISIBLE: if (Item(i)) V()->scrollTo(Index(i)); *res = TRUE; return true;
    case LVM_REDRAWITEMS: case LVM_UPDATE: V()->viewport()->update(); *res = TRUE; return true;
    case LVM_GETHEADER: *res = reinterpret_cast<LRESULT>(header); return true;
    case LVM_SETITEMSTATE: {
      auto* li = reinterpret_cast<LVITEMW*>(lp);
      if (!li) return true;
      // Item -1 means all rows, and each changed row sends its own notification.
      if (i == -1) for (int k = 0; k < Count(); ++k) SetStateBits(w, k, li->state, li->stateMask);
      else SetStateBits(w, i, li->state, li->stateMask);
      *res = TRUE;
      return true;
    }
    case LVM_GETITEMSTATE: *res = State(i) & static_cast<UINT>(lp); return true;
    case LVM_GETSELECTEDCOUNT: { int n = 0; for (int k = 0; k < Count(); ++k) if (Item(k)->isSelected()) ++n; *res = n; return true; }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      // A mask of 0 means that all bits are replaced. With a mask of just LVS_EX_CHECKBOXES and a
      // value of 0, check boxes go away and grid lines stay. The answer is the style from before
      // the change.
      DWORD mask = wp ? static_cast<DWORD>(wp) : 0xFFFFFFFF;
      *res = ex;
      ex = (ex & ~mask) | (static_cast<DWORD>(lp) & mask);
      t->setSelectionBehavior((ex & LVS_EX_FULLROWSELECT) || true ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
      t->header()->setSectionsMovable(ex & LVS_EX_HEADERDRAGDROP);
      bool grid = ex & LVS_EX_GRIDLINES;
      t->setStyleSheet(grid ? QStringLiteral("QTreeView::item { border-right: 1px solid palette(mid); border-bottom: 1px solid palette(mid); }"
                                             "QTreeView::item:selected { background: palette(highlight); color: palette(highlighted-text); }")
                            : QString());
      for (int k = 0; k < Count(); ++k) {
        QTreeWidgetItem* it = Item(k);
        Qt::ItemFlags f = it->flags();
        // Rows that are already checkable are left alone so their ticks survive a repeated call.
        // On switching off, the check data is removed as well, because Qt draws a box for as long
        // as that role holds a value.
        if (ex & LVS_EX_CHECKBOXES) { if (!(f & Qt::ItemIsUserCheckable)) { it->setFlags(f | Qt::ItemIsUserCheckable); it->setCheckState(0, Qt::Unchecked); } }
        else { it->setFlags(f & ~Qt::ItemIsUserCheckable); it->setData(0, Qt::CheckStateRole, QVariant()); }
      }
      return true;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: *res = ex; return true;
    case LVM_SORTITEMS: {
      auto cmp = reinterpret_cast<PFNLVCOMPARE>(lp);
      if (!cmp) return true;
      QSignalBlocker sb(t);
      std::vector<QTreeWidgetItem*> items;
      while (Count()) items.push_back(t->takeTopLevelItem(0));
      // The callback receives the two rows' lParam values and the caller's data, not indexes. The
      // sort is stable, so rows the callback calls equal keep their order.
      std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return cmp(static_cast<LPARAM>(a->data(0, kDataRole).value<qulonglong>()), static_cast<LPARAM>(b->data(0, kDataRole).value<qulonglong>()), static_cast<LPARAM>(wp)) < 0;
      });
      for (auto* it : items) t->addTopLevelItem(it);
      *res = TRUE;
      return true;
    }
    default: return false;
  }
}

}  // namespace

// Builds the widgets and signal wiring for a new list window and hands back the state object. The
// handlers keep the handle and a raw ListClass pointer, and look the handle up first, so the
// pointer is used only while the window is known.
std::unique_ptr<ClassProc> MakeListView(Window* w, QWidget* parent, QWidget** widget) {
  auto p = std::make_unique<ListClass>();
  HWND h = w->h;
  auto* t = new QTreeWidget(parent);
  p->t = t;
  // Read once here; DispText, paint and sizeHint all follow this flag from then on.
  p->ownerData = (w->style & LVS_OWNERDATA) != 0;
  t->setRootIsDecorated(false);
  // Qt then takes the row height from one row, which for owner data saves asking the parent about
  // every row.
  t->setUniformRowHeights(true);
  t->setItemsExpandable(false);
  t->setAllColumnsShowFocus(true);
  // Even with no column inserted, rows need column 0 to hold their text. InsertColumn takes this
  // column over for the first real one.
  t->setColumnCount(1);
  t->headerItem()->setText(0, QString());
  t->setHeaderHidden((w->style & LVS_NOCOLUMNHEADER) || (w->style & LVS_TYPEMASK) != LVS_REPORT);
  t->header()->setStretchLastSection(false);
  t->header()->setSectionsClickable(!(w->style & LVS_NOSORTHEADER));
  t->setSelectionMode((w->style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setItemDelegate(new ListDelegate(h, t));
  if (!(w->exStyle & WS_EX_CLIENTEDGE) && !(w->style & WS_BORDER)) t->setFrameShape(QFrame::NoFrame);
  ListClass* lc = p.get();
  QWidget* shown = t;
  const DWORD view = w->style & LVS_TYPEMASK;
  if (view == LVS_ICON || view == LVS_SMALLICON || view == LVS_LIST) {
    // Icon view: a list view in icon mode shows the same items; the tree stays hidden.
    t->setParent(nullptr);
    auto* iv = new QListView(parent);
    // Makes the hidden tree a child of the visible view, so that both are destroyed together. The
    // tree must outlive its use as the model's owner.
    t->setParent(iv);
    t->hide();
    // With model and selection model shared, row numbers agree in both views, and a selection made
    // in the icon view comes out as the tree's own signal, which is connected below.
    iv->setModel(t->model());
    iv->setSelectionModel(t->selectionModel());
    iv->setViewMode(view == LVS_ICON ? QListView::IconMode : QListView::ListMode);
    // A list view fills a column top to bottom, then the next one to the right.
    iv->setFlow(view == LVS_LIST ? QListView::TopToBottom : QListView::LeftToRight);
    iv->setWrapping(true);
    iv->setResizeMode(QListView::Adjust);
    iv->setMovement(QListView::Static);
    iv->setUniformItemSizes(true);
    iv->setSpacing(2);
    iv->setSelectionMode(t->selectionMode());
    iv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A second delegate with its own stored custom draw answers; the tree's delegate serves report
    // view.
    iv->setItemDelegate(new ListDelegate(h, iv));
    if (!(w->exStyle & WS_EX_CLIENTEDGE) && !(w->style & WS_BORDER)) iv->setFrameShape(QFrame::NoFrame);
    lc->icons = iv;
    shown = iv;
  }
  // Selection and check changes become LVN_ITEMCHANGED with old and new state bits.
  auto lastStates = std::make_shared<std::vector<UINT>>();
  // Qt says only that the selection changed, not where, so every row is compared with the state
  // remembered in its item. One click can therefore report several rows, deselected ones included.
  QObject::connect(t, &QTreeWidget::itemSelectionChanged, [h, lc] {
    Window* cw = Get(h);
    if (!cw) return;
    for (int k = 0; k < lc->Count(); ++k) {
      QTreeWidgetItem* it = lc->Item(k);
      UINT now = lc->State(k);
      // A row seen for the first time counts as having been neither selected nor focused, so its
      // first selection is reported.
      UINT before = it->data(0, Qt::UserRole + 9).isValid() ? it->data(0, Qt::UserRole + 9).toUInt() : (now & ~static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
      if ((before & (LVIS_SELECTED | LVIS_FOCUSED)) != (now & (LVIS_SELECTED | LVIS_FOCUSED))) {
        it->setData(0, Qt::UserRole + 9, now);
        lc->ItemChanged(cw, k, before, now);
        // The parent's handler may have destroyed the list; lc must not be touched after that.
        if (!Get(h)) return;
      } else {
        it->setData(0, Qt::UserRole + 9, now);
      }
    }
  });
  QObject::connect(t, &QTreeWidget::itemChanged, [h, lc](QTreeWidgetItem* it, int col) {
    Window* cw = Get(h);
    if (!cw || col != 0 || !(lc->ex & LVS_EX_CHECKBOXES)) return;
    int k = lc->t->indexOfTopLevelItem(it);
    UINT now = lc->State(k);
    // The signal carries no old value, so the old state is built as the opposite tick: image 2 now
    // means image 1 before.
    UINT before = (now & ~static_cast<UINT>(LVIS_STATEIMAGEMASK)) | INDEXTOSTATEIMAGEMASK(it->checkState(0) == Qt::Checked ? 1 : 2);
    lc->ItemChanged(cw, k, before, now);
  });
  QObject::connect(t->header(), &QHeaderView::sectionClicked, [h](int section) {
    Window* cw = Get(h);
    if (!cw) return;
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_COLUMNCLICK;
    nm.iItem = -1;
    nm.iSubItem = section;
    NotifyHdr(cw, &nm.hdr);
  });
  // The header is a child window of the list; its notifications reach the list's parent.
  // HDN_ENDTRACKW comes once, when the user lets go of a column edge.
  struct TrackFilter : QObject {
    HWND h;
    ListClass* lc;
    int pending = -1;
    // Returns false on every path, so the header still handles the event itself.
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() != QEvent::MouseButtonRelease || pending < 0) return false;
      int section = pending;
      // Cleared before the message goes out, so anything the parent does in its handler starts
      // with no drag pending.
      pending = -1;
      Window* cw = Get(h);
      if (!cw || !cw->parent) return false;
      HDITEMW item{};
      item.mask = HDI_WIDTH;
      item.cxy = FromQt(lc->t->columnWidth(section));
      NMHEADERW nm{};
      nm.hdr.hwndFrom = lc->header;
      nm.hdr.idFrom = 0;
      nm.hdr.code = HDN_ENDTRACKW;
      nm.iItem = section;
      nm.pitem = &item;
      // Sent synchronously because nm points at item, which lives on this stack frame.
      Send(cw->parent, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
      return false;
    }
  };
  auto* tf = new TrackFilter;
  tf->h = h;
  tf->lc = lc;
  tf->setParent(t);
  t->header()->viewport()->installEventFilter(tf);
  // During a drag this fires many times and just overwrites the section number. Widths set under
  // notifyOff leave no trace here.
  QObject::connect(t->header(), &QHeaderView::sectionResized, [lc, tf](int section, int, int) {
    if (!lc->notifyOff) tf->pending = section;
  });
  // Clicks: NM_CLICK / NM_RCLICK / NM_DBLCLK with the item and sub-item under the point.
  struct ClickFilter : QObject {
    HWND h;
    ListClass* lc;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() != QEvent::MouseButtonRelease && e->type() != QEvent::MouseButtonDblClick) return false;
      auto* me = static_cast<QMouseEvent*>(e);
      Window* cw = Get(h);
      if (!cw) return false;
      QPoint vp = me->position().toPoint();
      QModelIndex idx = lc->V()->indexAt(vp);
      UINT code = e->type() == QEvent::MouseButtonDblClick ? (me->button() == Qt::RightButton ? NM_RDBLCLK : NM_DBLCLK)
                                                            : (me->button() == Qt::RightButton ? NM_RCLICK : NM_CLICK);
      // Releases of other buttons have no notification and are dropped.
      if (e->type() == QEvent::MouseButtonRelease && me->button() != Qt::LeftButton && me->button() != Qt::RightButton) return false;
      NMITEMACTIVATE nm{};
      nm.hdr.code = code;
      nm.iItem = idx.isValid() ? idx.row() : -1;
      nm.iSubItem = idx.isValid() ? idx.column() : 0;
      QPoint c = QtToClient(cw, lc->V()->viewport()->mapTo(lc->V(), vp));
      nm.ptAction = {c.x(), c.y()};
      // Handed on as a copy instead of being sent from inside the filter. The window is looked up
      // again when the call runs, so a list destroyed in between gets nothing.
      PostToUi([h = h, nm]() mutable { if (Window* w2 = Get(h)) NotifyHdr(w2, &nm.hdr); });
      return false;
    }
  };
  auto* cf = new ClickFilter;
  cf->h = h;
  cf->lc = lc;
  cf->setParent(t);
  // Goes on the visible view's viewport, since that is the widget that receives the mouse events.
  lc->V()->viewport()->installEventFilter(cf);
  Bridge(lc->V()->viewport(), w);
  // The header window.
  *widget = shown;
  w->w = shown;
  return p;
}

// The header pseudo window: created on demand by LVM_GETHEADER callers.
}  // namespace zlui

using namespace zlui;

namespace zlui {
static ListClass* ListOf(HWND h) {
  Window* w = Get(h);
  // The class name check is what makes the static_cast below valid: a handle to another kind of
  // window gives null, which the members treat as no list.
  if (!w || !EqualsNoCase(w->cls, u"SysListView32")) return nullptr;
  return static_cast<ListClass*>(w->proc.get());
}
// A header keeps no state of its own. Its parent window is the list, so header members work on the
// list's data.
static ListClass* ListOfHeader(HWND header) {
  Window* w = Get(header);
  return w ? ListOf(w->parent) : nullptr;
}
// The list's members are messages on Windows and work from any thread: here they run on
// the list's (UI) thread while the caller waits, as SendMessage does.
template <class F>
static auto OnUi(F&& f) -> decltype(f()) {
  // Already on the UI thread, or with no UI at all, the function runs directly. That also lets
  // members call one another, as SetItem calls SetItemText, without a second hop.
  if (!UiExists() || OnUiThread()) return f();
  // The result type needs a default value, and the capture by reference relies on the caller
  // waiting until f has finished.
  decltype(f()) r{};
  RunOnUi([&] { r = f(); });
  return r;
}
}  // namespace zlui

// ---------------------------------------------------------------- CListCtrl
const CRuntimeClass CListCtrl::classCListCtrl = {"CListCtrl", static_cast<int>(sizeof(CListCtrl)), 0xFFFF, nullptr, RUNTIME_CLASS(CWnd)};
CRuntimeClass* CListCtrl::GetRuntimeClass() const { return RUNTIME_CLASS(CListCtrl); }
const CRuntimeClass CHeaderCtrl::classCHeaderCtrl = {"CHeaderCtrl", static_cast<int>(sizeof(CHeaderCtrl)), 0xFFFF, nullptr, RUNTIME_CLASS(CWnd)};
CRuntimeClass* CHeaderCtrl::GetRuntimeClass() const { return RUNTIME_CLASS(CHeaderCtrl); }

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, u"SysListView32", nullptr, style | WS_CHILD, rect, parent, id);
}

int CListCtrl::InsertColumn(int col, LPCTSTR heading, int format, int width, int subItem) {
  LVCOLUMN c{};
  c.mask = LVCF_TEXT | LVCF_FMT;
  c.fmt = format;
  c.pszText = const_cast<LPTSTR>(heading);
  // A width of -1 means not given; leaving out the mask bit makes the other overload use 100. The
  // sub-item works the same way.
  if (width != -1) { c.mask |= LVCF_WIDTH; c.cx = width; }
  if (subItem != -1) { c.mask |= LVCF_SUBITEM; c.iSubItem = subItem; }
  return InsertColumn(col, &c);
}

// Opens a gap by moving headings, widths and cells one place to the right, then fills column col.
// Returns the index used, which is clamped to 0 through the number of columns.
int CListCtrl::InsertColumn(int col, const LVCOLUMN* column) {
  return OnUi([&]() -> int {
    ListClass* lc = ListOf(m_hWnd);
    if (!lc || !column) return -1;
    QTreeWidget* t = lc->t;
    int n = lc->Columns();
    col = std::clamp(col, 0, n);
    QTreeWidgetItem* hdr = t->headerItem();
    std::vector<std::pair<QString, int>> heads;
    std::vector<int> widths, aligns;
    for (int k = 0; k < n; ++k) { heads.push_back({hdr->text(k), k}); widths.push_back(t->columnWidth(k)); aligns.push_back(static_cast<int>(hdr->textAlignment(k))); }
    lc->notifyOff = true;
    lc->cols = n + 1;
    // The first column reuses the tree's built-in one, so the count grows only from the second
    // insertion on.
    if (n > 0) t->setColumnCount(n + 1);
    // Shift columns right of col (header and cells).
    for (int k = n; k > col; --k) {
      hdr->setText(k, hdr->text(k - 1));
      hdr->setTextAlignment(k, Qt::Alignment::fromInt(static_cast<int>(hdr->textAlignment(k - 1))));
      t->setColumnWidth(k, widths[static_cast<size_t>(k - 1)]);
      for (int r = 0; r < lc->Count(); ++r) { QTreeWidgetItem* it = lc->Item(r); it->setText(k, it->text(k - 1)); it->setTextAlignment(k, Qt::Alignment::fromInt(static_cast<int>(it->textAlignment(k - 1)))); }
    }
    hdr->setText(col, (column->mask & LVCF_TEXT) && column->pszText ? ToQ(column->pszText) : QString());
    int fmt = (column->mask & LVCF_FMT) ? (column->fmt & LVCFMT_JUSTIFYMASK) : LVCFMT_LEFT;
    // Column 0 is left-aligned whatever the caller asks, as in the Windows list view.
    if (col == 0) fmt = LVCFMT_LEFT;
    Qt::Alignment a = VisualAlign(Get(m_hWnd), (fmt == LVCFMT_RIGHT ? Qt::AlignRight : fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    hdr->setTextAlignment(col, a);
    for (int r = 0; r < lc->Count(); ++r) {
      // For the first column, the text that rows already have in column 0 is kept; a later column
      // starts with empty cells.
      if (n > 0) lc->Item(r)->setText(col, QString());
      lc->Item(r)->setTextAlignment(col, a);
    }
    t->setColumnWidth(col, ToQt((column->mask & LVCF_WIDTH) ? column->cx : 100));
    // Rows added later have no alignment yet, so it is remembered on the tree, where SetItemText
    // picks it up.
    t->setProperty(("align" + std::to_string(col)).c_str(), static_cast<int>(a));
    lc->notifyOff = false;
    lc->FitListGrid(Get(m_hWnd));
    return col;
  });
}

BOOL CListCtrl::DeleteColumn(int col) {
  return OnUi([&]() -> BOOL {
    ListClass* lc = ListOf(m_hWnd);
    if (!lc || col < 0 || col >= lc->Columns()) return FALSE;
    QTreeWidget* t = lc->t;
    int n = lc->Columns();
    QTreeWidgetItem* hdr = t->headerItem();
    lc->notifyOff = true;
    // Closes the gap from left to right, each column taking the one after it, and then the last
    // column is dropped.
    for (int k = col; k < n - 1; ++k) {
      hdr->setText(k, hdr->text(k + 1));
      t->setColumnWidth(k, t->columnWidth(k + 1));
      for (int r = 0; r < lc->Count(); ++r) lc->Item(r)->setText(k, lc->Item(r)->text(k + 1));
    }
    lc->cols = n - 1;
    // The tree keeps at least one column, so removing the last one just clears its heading and
    // sets cols to 0.
    if (n > 1) t->setColumnCount(n - 1);
    else hdr->setText(0, QString());
    lc->notifyOff = false;
    return TRUE;
  });
}

BOOL CListCtrl::GetColumn(int col, LVCOLUMN* column) const {
  return OnUi([&]() -> BOOL {
    ListClass* lc = ListOf(m_hWnd);
    if (!lc || !column || col < 0 || col >= lc->Columns()) return FALSE;
    if (column->mask & LVCF_WIDTH) column->cx = FromQt(lc->t->columnWidth(col));
    if ((column->mask & LVCF_TEXT) && column->pszText && column->cchTextMax > 0) {
      // Leaves room for the ending null: with cchTextMax 5, "Status" is returned as "Stat".
      QString s = lc->t->headerItem()->text(col).left(column->cchTextMax - 1);
      for (qsizetype k = 0; k < s.size(); ++k) column->pszText[k] = s.at(k).unicode();
      column->pszText[s.size()] = 0;
    }
    if (column->mask & LVCF_FMT) {
      // The header stores the alignment as shown on screen; this turns it back into the one the
      // caller gave, undoing VisualAlign from InsertColumn.
      Qt::Alignment a = LogicalAlign(Get(m_hWnd), Qt::Alignment::fromInt(static_cast<int>(lc->t->headerItem()->textAlignment(col))));
      column->fmt = (a & Qt::AlignRight) ? LVCFMT_RIGHT : (a & Qt::AlignHCenter) ? LVCFMT_CENTER : LVCFMT_LEFT;
    }
    if (column->mask & LVCF_SUBITEM) column->iSubItem = col;
    return TRUE;
  });
}

BOOL CListCtrl::SetColumn(int col, const LVCOLUMN* column) {
  return OnUi([&]() -> BOOL {
    ListClass* lc = ListOf(m_hWnd);
    if (!lc || !column || col < 0 || col >= lc->Columns()) return FALSE;
    if (column->mask & LVCF_TEXT) lc->t->headerItem()->setText(col, ToQ(column->pszText));
    if (column->mask & LVCF_WIDTH) SetColumnWidth(col, column->cx);
    return TRUE;
  });
}

int CListCtrl::GetColumnWidth(int col) const {
  return OnUi([&]() -> int {
    ListClass* lc = ListOf(m_hWnd);
    return (lc && col >= 0 && col < lc->Columns()) ? FromQt(lc->t->columnWidth(col)) : 0;
  });
}

BOOL CListCtrl::SetColumnWidth(int col, int cx) {
  return OnUi([&]() -> BOOL {
    ListClass* lc = ListOf(m_hWnd);
    if (!lc || col < 0 || col >= lc->Columns()) return FALSE;
    // Keeps this resize from being announced as a user's drag at the next mouse release.
    lc->notifyOff = true;
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) lc->t->resizeColumnToContents(col);
    else lc->t->setColumnWidth(col, ToQt(cx));
    lc->notifyOff = false;
    lc->FitListGrid(Get(m_hWnd));
    return TRUE;
  });
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  return OnUi([&]() -> CHeaderCtrl* {
    ListClass* lc = ListOf(m_hWnd);
    if (!lc) return nullptr;
    // The header window is made on first use and made again if its handle is no longer valid. It
    // wraps the tree's own QHeaderView and leaves every message to the general handling.
    if (!lc->header || !IsWindow(lc->header)) {
      struct HeaderClass : ClassProc {
        bool Proc(Window*, UINT, WPARAM, LPARAM, LRESULT*) override { return false; }
      };
      QHeaderView* hv = lc->t->header();
      lc->header = Adopt(u"SysHeader32", hv, m_hWnd, 0, std::make_unique<HeaderClass>());
      Bridge(hv->viewport(), Get(lc->header));
    }
    return static_cast<CHeaderCtrl*>(CWnd::FromHandle(lc->header));
  });
}

int CListCtrl::InsertItem(int item, LPCTSTR text) { return InsertItem(LVIF_TEXT, item, text, 0, 0, 0, 0); }
int CListCtrl::InsertItem(int item, LPCTSTR text, int image) { return InsertItem(LVIF_TEXT | LVIF_IMAGE, item, text, 0, 0, image, 0); }
int CListCtrl::InsertItem(UINT mask, int item, LPCTSTR text, UINT state, UINT stateMask, int image, LPARAM lParam) {
  LVITEM li{};
  li.mask = mask;
  li.iItem = item;
  li.pszText = const_cast<LPTSTR>(text);
  li.state = state;
  li.stateMask = stateMask;
  li.iImage = image;
  li.lParam = lParam;
  return InsertItem(&li);
}
int CListCtrl::InsertItem(const LVITEM* item) {
  return OnUi([&]() -> int {
    ListClass* lc = ListOf(m_hWnd);
    Window* w = Get(m_hWnd);
    return lc ? lc->Insert(w, item) : -1;
  });
}

BOOL CListCtrl::DeleteItem(int item) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(item))); }
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }

// Text can be set in column 0 even before any column exists. A null or callback text clears the
// cell.
BOOL CListCtrl::SetItemText(int item, int subItem, LPCTSTR text) {
  return OnUi([&]() -> BOOL {
    ListClass* lc = ListOf(m_hWnd);
    QTreeWidgetItem* it = lc ? lc->Item(item) : nullptr;
    if (!it || subItem < 0 || subItem >= std::max(1, lc->Columns())) return FALSE;
    it->setText(subItem, text && text != LPSTR_TEXTCALLBACKW ? ToQ(text) : QString());
    QVariant a = lc->t->property(("align" + std::to_string(subItem)).c_str());
    if (a.isValid()) it->setTextAlignment(subItem, Qt::Alignment::fromInt(a.toInt()));
    return TRUE;
  });
}

CString CListCtrl::GetItemText(int item, int subItem) const {
  return OnUi([&]() -> CString {
    ListClass* lc = ListOf(m_hWnd);
    if (!lc || item < 0 || item >= lc->Count()) return CString();
    // Goes through DispText, so an owner-data list asks its parent for the text.
    QString s = lc->DispText(Get(m_hWnd), item, subItem);
    return CString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<int>(s.size()));
  });
}

int CListCtrl::GetItemText(int item, int subItem, LPTSTR buf, int max) const {
  if (!buf || max <= 0) return 0;
  CString s = GetItemText(item, subItem);
  // At most max - 1 characters are copied and the null follows; the return value is the number
  // copied without it.
  int n = std::min(max - 1, s.GetLength());
  std::copy_n(s.GetString(), n, buf);
  buf[n] = 0;
  return n;
}

BOOL CListCtrl::SetItem(const LVITEM* li) {
  return OnUi([&]() -> BOOL {
    ListClass* lc = ListOf(m_hWnd);
    if (!lc || !li) return FALSE;
    QTreeWidgetItem* it = lc->Item(li->iItem);
    if (!it) return FALSE;
    if (li->mask & LVIF_TEXT) SetItemText(li->iItem, li->iSubItem, li->pszText);
    if (li->mask & LVIF_IMAGE) lc->SetImage(it, li->iSubItem, li->iImage);
    // The lParam belongs to the row and not to a cell, so it is ignored for other sub-items.
    if ((li->mask & LVIF_PARAM) && li->iSubItem == 0) it->setData(0, kDataRole, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(li->lParam)));
    if (li->mask & LVIF_STATE) lc->SetStateBits(Get(m_hWnd), li->iItem, li->state, li->stateMask);
    return TRUE;
  });
}

BOOL CListCtrl::SetItem(int item, int subItem, UINT mask, LPCTSTR text, int image, UINT state, UINT stateMask, LPARAM lParam) {
  LVITEM li{mask, item, subItem, state, stateMask, const_cast<LPTSTR>(text), 0, image, lParam, 0};
  return SetItem(&li);
}

BOOL CListCtrl::GetItem(LVITEM* li) const {
  return OnUi([&]() -> BOOL {
    ListClass* lc = ListOf(m_hWnd);
    if (!lc || !li) return FALSE;
    QTreeWidgetItem* it = lc->Item(li->iItem);
    if (!it) return FALSE;
    if ((li->mask & LVIF_TEXT) && li->pszText && li->cchTextMax > 0) GetItemText(li->iItem, li->iSubItem, li->pszText, li->cchTextMax);
    // Reports -1 when the cell was never given an image, which differs from image 0.
    if (li->mask & LVIF_IMAGE) li->iImage = it->data(li->iSubItem, kImageRole).isValid() ? it->data(li->iSubItem, kImageRole).toInt() : -1;
    if (li->mask & LVIF_PARAM) li->lParam = static_cast<LPARAM>(it->data(0, kDataRole).value<qulonglong>());
    if (li->mask & LVIF_STATE) li->state = lc->State(li->iItem) & li->stateMask;
    return TRUE;
  });
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  return OnUi([&]() -> BOOL {
    ListClass* lc = ListOf(m_hWnd);
    QTreeWidgetItem* it = lc ? lc->Item(item) : nullptr;
    if (!it) return FALSE;
    it->setData(0, kDataRole, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(data)));
    return TRUE;
  });
}
DWORD_PTR CListCtrl::GetItemData(int item) const {
  return OnUi([&]() -> DWORD_PTR {
    ListClass* lc = ListOf(m_hWnd);
    QTreeWidgetItem* it = lc ? lc->Item(item) : nullptr;
    return it ? static_cast<DWORD_PTR>(it->data(0, kDataRole).value<qulonglong>()) : 0;
  });
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  LVITEM li{};
  li.state = state;
  li.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&li)));
}
UINT CListCtrl::GetItemState(int item, UINT mask) const { return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask)); }
// Image 2 gives 2 - 1 = 1 and so TRUE; image 1 gives 0. With no state image the unsigned
// subtraction wraps to a huge value, which is also FALSE.
BOOL CListCtrl::GetCheck(int item) const { return ((GetItemState(item, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1; }
BOOL CListCtrl::SetCheck(int item, BOOL check) { return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK); }
int CListCtrl::GetNextItem(int item, int flags) const { return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(item), flags)); }

// A position is the row index plus 1, so row 0 is not mistaken for the null that ends the loop. No
// selection gives -1 + 1 = 0.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  int i = GetNextItem(-1, LVNI_SELECTED);
  return reinterpret_cast<POSITION>(static_cast<intptr_t>(i + 1));
}
// Returns the row in pos and moves pos to the next selected one. With rows 2 and 5 selected, pos
// starts as 3; the calls return 2 and then 5, leaving pos at 6 and then null.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  int i = static_cast<int>(reinterpret_cast<intptr_t>(pos)) - 1;
  int next = GetNextItem(i, LVNI_SELECTED);
  pos = reinterpret_cast<POSITION>(static_cast<intptr_t>(next + 1));
  return i;
}
int CListCtrl::GetSelectionMark() const { return OnUi([&]() -> int {ListClass* lc = ListOf(m_hWnd); return lc ? lc->selMark : -1; }); }
int CListCtrl::SetSelectionMark(int item) { return OnUi([&]() -> int {ListClass* lc = ListOf(m_hWnd); if (!lc) return -1; int o = lc->selMark; lc->selMark = item; return o; }); }
BOOL CListCtrl::EnsureVisible(int item, BOOL) { return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item))); }
BOOL CListCtrl::RedrawItems(int, int) { return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS)); }
BOOL CListCtrl::Update(int) { return static_cast<BOOL>(SendMessage(LVM_UPDATE)); }

// Stores the list, fits icon and grid sizes to it, and rebuilds the cell icons. Returns the list
// that was there before; a null list clears the slot.
CImageList* CListCtrl::SetImageList(CImageList* list, int type) {
  return OnUi([&]() -> CImageList* {
    ListClass* lc = ListOf(m_hWnd);
    if (!lc || type < 0 || type > 2) return nullptr;
    HIMAGELIST old = lc->images[type];
    lc->images[type] = list ? list->m_hImageList : nullptr;
    int cx = 16, cy = 16;
    if (list) ImageList_GetIconSize(list->m_hImageList, &cx, &cy);
    if (list && (type == LVSIL_SMALL || !lc->icons)) lc->t->setIconSize(QSize(ToQt(cx), ToQt(cy)));
    if (list && lc->icons && type == LVSIL_NORMAL && (Get(m_hWnd)->style & LVS_TYPEMASK) != LVS_LIST) {
      lc->icons->setIconSize(QSize(ToQt(cx), ToQt(cy)));
      lc->icons->setGridSize(QSize(ToQt(cx) + 8, ToQt(cy) + QFontMetrics(lc->icons->font()).height() + 8));
    }
    lc->FitListGrid(Get(m_hWnd));
    for (int r = 0; r < lc->Count(); ++r) {
      QTreeWidgetItem* it = lc->Item(r);
      // Cells hold finished icons, so each one that has an index is drawn again from the lists as
      // they are now.
      for (int c = 0; c < std::max(1, lc->Columns()); ++c) if (it->data(c, kImageRole).isValid()) lc->SetImage(it, c, it->data(c, kImageRole).toInt());
    }
    return CImageList::FromHandle(old);
  });
}
CImageList* CListCtrl::GetImageList(int type) const {
  return OnUi([&]() -> CImageList* {
    ListClass* lc = ListOf(m_hWnd);
    return (lc && type >= 0 && type <= 2) ? CImageList::FromHandle(lc->images[type]) : nullptr;
  });
}
BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
  return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare)));
}

// Converts a rectangle from the viewport's Qt pixels to client coordinates in device pixels.
static RECT ToClientRect(HWND h, ListClass* lc, QRect vr) {
  Window* w = Get(h);
  QPoint tl = lc->V()->viewport()->mapTo(lc->V(), vr.topLeft());
  QPoint c = QtToClient(w, tl);
  const int cx = FromQt(vr.width()), cy = FromQt(vr.height());
  // In a mirrored window the visual left edge is the client right end. If it maps to 199 and the
  // width is 50, the result runs from 150 to 200.
  if (IsMirrored(w)) return RECT{c.x() - cx + 1, c.y(), c.x() + 1, c.y() + cy};
  return RECT{c.x(), c.y(), c.x() + cx, c.y() + cy};
}

BOOL CListCtrl::GetItemRect(int item, LPRECT r, UINT code) const {
  return OnUi([&]() -> BOOL {
    ListClass* lc = ListOf(m_hWnd);
    QTreeWidgetItem* it = lc ? lc->Item(item) : nullptr;
    if (!it || !r) return FALSE;
    QRect vr = lc->V()->visualRect(lc->Index(item));
    if (code == LVIR_ICON || code == LVIR_LABEL) {
      // Where the item's image and text are painted, as the style places them.
      Window* w = Get(m_hWnd);
      QStyleOptionViewItem opt;
      opt.initFrom(lc->V());
      opt.rect = vr;
      opt.features = QStyleOptionViewItem::HasDisplay;
      opt.text = lc->DispText(w, item, 0);
      opt.font = lc->V()->font();
      opt.decorationPosition = lc->icons && (w->style & LVS_TYPEMASK) == LVS_ICON ? QStyleOptionViewItem::Top
                                                                                    : QStyleOptionViewItem::Left;
      opt.displayAlignment = lc->icons && (w->style & LVS_TYPEMASK) == LVS_ICON ? Qt::AlignHCenter : Qt::AlignLeft;
      int cx = 0, cy = 0;
      if (HIMAGELIST l = lc->ShownImages(w); l && ImageList_GetIconSize(l, &cx, &cy)) {
        opt.features |= QStyleOptionViewItem::HasDecoration;
        opt.decorationSize = QSize(ToQt(cx), ToQt(cy));
      }
      QStyle* st = lc->V()->style();
      // Asks the style where it would place the picture or the text for an option like the one
      // being painted, so the rectangles follow the current style.
      vr = st->subElementRect(code == LVIR_ICON ? QStyle::SE_ItemViewItemDecoration : QStyle::SE_ItemViewItemText, &opt,
                              lc->V());
      *r = ToClientRect(m_hWnd, lc, vr);
      return TRUE;
    }
    if (!lc->icons) {
      vr = lc->t->visualItemRect(it);
      vr.setLeft(0);
      int total = 0;
      // In report view the row spans all its columns: widths of 100 and 60 give 160. With no
      // columns the width is 1, so the rectangle is not empty.
      for (int c = 0; c < lc->Columns(); ++c) total += lc->t->columnWidth(c);   // Qt pixels, as vr
      vr.setWidth(std::max(total, 1));
    }
    *r = ToClientRect(m_hWnd, lc, vr);
    return TRUE;
  });
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int, CRect& r) const {
  return OnUi([&]() -> BOOL {
    ListClass* lc = ListOf(m_hWnd);
    QTreeWidgetItem* it = lc ? lc->Item(item) : nullptr;
    if (!it || subItem < 0 || subItem >= std::max(1, lc->Columns())) return FALSE;
    // The icon view shows just column 0, so each sub-item yields the rectangle of the whole item
    // there.
    QRect vr = lc->V()->visualRect(lc->Index(item, lc->icons ? 0 : subItem));
    r = ToClientRect(m_hWnd, lc, vr);
    return TRUE;
  });
}

int CListCtrl::HitTest(CPoint pt, UINT* flags) const {
  LVHITTESTINFO hi{};
  hi.pt = pt;
  int r = HitTest(&hi);
  if (flags) *flags = hi.flags;
  return r;
}
int CListCtrl::HitTest(LVHITTESTINFO* info) const {
  return OnUi([&]() -> int {
    ListClass* lc = ListOf(m_hWnd);
    Window* w = Get(m_hWnd);
    if (!lc || !info) return -1;
    QPoint q = ClientToQt(w, QPoint(info->pt.x, info->pt.y));
    // The point passes through three systems: client, the view widget, and the viewport inside its
    // frame, which is what indexAt expects.
    QModelIndex idx = lc->V()->indexAt(lc->V()->viewport()->mapFrom(lc->V(), q));
    info->iItem = idx.isValid() ? idx.row() : -1;
    info->iSubItem = idx.isValid() ? idx.column() : 0;
    // Only two results are told apart: on an item, wherever in the cell, or on nothing, with iItem
    // then -1.
    info->flags = idx.isValid() ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
    return info->iItem;
  });
}
int CListCtrl::SubItemHitTest(LVHITTESTINFO* info) { return HitTest(info); }
int CListCtrl::GetTopIndex() const {
  return OnUi([&]() -> int {
    ListClass* lc = ListOf(m_hWnd);
    if (!lc) return 0;
    // Probes a point just inside the viewport's corner. With no item there, as in an empty list,
    // the answer is 0.
    QModelIndex top = lc->V()->indexAt(QPoint(2, 2));
    return top.isValid() ? top.row() : 0;
  });
}
int CListCtrl::GetCountPerPage() const {
  return OnUi([&]() -> int {
    ListClass* lc = ListOf(m_hWnd);
    if (!lc) return 0;
    // An empty list has no row to measure, so the font height plus 4 is used. Partly visible rows
    // do not count: a viewport of 205 with rows of 20 gives 10.
    int rh = lc->Count() ? lc->V()->visualRect(lc->Index(0)).height() : QFontMetrics(lc->t->font()).height() + 4;
    return rh > 0 ? lc->V()->viewport()->height() / rh : 0;
  });
}
COLORREF CListCtrl::GetBkColor() const { return OnUi([&]() -> COLORREF {ListClass* lc = ListOf(m_hWnd); return lc && lc->bk != CLR_INVALID ? lc->bk : GetSysColor(COLOR_WINDOW); }); }
BOOL CListCtrl::SetBkColor(COLORREF c) {
  return OnUi([&]() -> BOOL {
    ListClass* lc = ListOf(m_hWnd);
    if (!lc) return FALSE;
    lc->bk = c;
    QPalette p = lc->t->palette();
    p.setColor(QPalette::Base, ToQColor(c));
    lc->t->setPalette(p);
    return TRUE;
  });
}
COLORREF CListCtrl::GetTextColor() const { return OnUi([&]() -> COLORREF {ListClass* lc = ListOf(m_hWnd); return lc && lc->text != CLR_INVALID ? lc->text : GetSysColor(COLOR_WINDOWTEXT); }); }
BOOL CListCtrl::SetTextColor(COLORREF c) { return OnUi([&]() -> BOOL {ListClass* lc = ListOf(m_hWnd); if (!lc) return FALSE; lc->text = c; lc->V()->viewport()->update(); return TRUE; }); }
// An unset text background follows the list background, which itself falls back to the window
// colour.
COLORREF CListCtrl::GetTextBkColor() const { return OnUi([&]() -> COLORREF {ListClass* lc = ListOf(m_hWnd); return lc && lc->textBk != CLR_INVALID ? lc->textBk : GetBkColor(); }); }
BOOL CListCtrl::SetTextBkColor(COLORREF c) { return OnUi([&]() -> BOOL {ListClass* lc = ListOf(m_hWnd); if (!lc) return FALSE; lc->textBk = c; lc->V()->viewport()->update(); return TRUE; }); }

// ---------------------------------------------------------------- CHeaderCtrl
int CHeaderCtrl::GetItemCount() const { return OnUi([&]() -> int {ListClass* lc = ListOfHeader(m_hWnd); return lc ? lc->Columns() : 0; }); }
BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const {
  return OnUi([&]() -> BOOL {
    ListClass* lc = ListOfHeader(m_hWnd);
    if (!lc || !item || index < 0 || index >= lc->Columns()) return FALSE;
    if (item->mask & HDI_WIDTH) item->cxy = FromQt(lc->t->columnWidth(index));
    if ((item->mask & HDI_TEXT) && item->pszText && item->cchTextMax > 0) {
      QString s = lc->t->headerItem()->text(index).left(item->cchTextMax - 1);
      for (qsizetype k = 0; k < s.size(); ++k) item->pszText[k] = s.at(k).unicode();
      item->pszText[s.size()] = 0;
    }
    QTreeWidgetItem* hdr = lc->t->headerItem();
    if (item->mask & HDI_IMAGE) item->iImage = hdr->data(index, kImageRole).isValid() ? hdr->data(index, kImageRole).toInt() : 0;
    if (item->mask & HDI_FORMAT) {
      // A format given through SetItem is returned as it was. Until then one is derived from the
      // column's alignment, using the list window's mirroring since the header is only its child.
      if (hdr->data(index, kStateRole).isValid()) item->fmt = hdr->data(index, kStateRole).toInt();
      else {
        Window* hw = Get(m_hWnd);
        Qt::Alignment a = LogicalAlign(hw ? Get(hw->parent) : nullptr, Qt::Alignment::fromInt(static_cast<int>(hdr->textAlignment(index))));
        item->fmt = HDF_STRING | ((a & Qt::AlignRight) ? HDF_RIGHT : (a & Qt::AlignHCenter) ? HDF_CENTER : HDF_LEFT);
      }
    }
    return TRUE;
  });
}
BOOL CHeaderCtrl::SetItem(int index, HDITEM* item) {
  return OnUi([&]() -> BOOL {
    ListClass* lc = ListOfHeader(m_hWnd);
    if (!lc || !item || index < 0 || index >= lc->Columns()) return FALSE;
    if (item->mask & HDI_TEXT) lc->t->headerItem()->setText(index, ToQ(item->pszText));
    if (item->mask & HDI_WIDTH) lc->t->setColumnWidth(index, ToQt(item->cxy));
    QTreeWidgetItem* hdr = lc->t->headerItem();
    if (item->mask & HDI_FORMAT) hdr->setData(index, kStateRole, item->fmt);
    if (item->mask & HDI_IMAGE) hdr->setData(index, kImageRole, item->iImage);
    // Image and format may arrive in separate calls, so either one triggers a new decision based
    // on both stored values.
    if (item->mask & (HDI_IMAGE | HDI_FORMAT)) {
      // The section shows its image when it has one and its format says HDF_IMAGE (or no
      // format was ever given, as with a bare HDI_IMAGE).
      QVariant fmt = hdr->data(index, kStateRole);
      QVariant image = hdr->data(index, kImageRole);
      bool show = image.isValid() && (!fmt.isValid() || (fmt.toInt() & HDF_IMAGE));
      // The handle is stored as an integer property on the tree. If it was never set it reads as
      // 0, a null list.
      HIMAGELIST il = reinterpret_cast<HIMAGELIST>(lc->t->property("headerImages").value<qulonglong>());
      QImage img = show ? ImageListImage(il, image.toInt()) : QImage();
      hdr->setIcon(index, img.isNull() ? QIcon() : QIcon(DevicePixmap(img)));
    }
    return TRUE;
  });
}
BOOL CHeaderCtrl::GetItemRect(int index, LPRECT r) const {
  return OnUi([&]() -> BOOL {
    ListClass* lc = ListOfHeader(m_hWnd);
    if (!lc || !r || index < 0 || index >= lc->Columns()) return FALSE;
    QHeaderView* h = lc->t->header();
    // Positions are relative to the header's viewport, so they shift when the list is scrolled
    // sideways.
    const int x = FromQt(h->sectionViewportPosition(index));
    *r = RECT{x, 0, x + FromQt(h->sectionSize(index)), FromQt(h->height())};
    return TRUE;
  });
}
CImageList* CHeaderCtrl::SetImageList(CImageList* list) {
  return OnUi([&]() -> CImageList* {
    ListClass* lc = ListOfHeader(m_hWnd);
    if (!lc) return nullptr;
    HIMAGELIST old = reinterpret_cast<HIMAGELIST>(lc->t->property("headerImages").value<qulonglong>());
    // Just remembers the list. Section icons are made in SetItem, so the list has to be set before
    // the sections get their images.
    lc->t->setProperty("headerImages", QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(list ? list->m_hImageList : nullptr)));
    return CImageList::FromHandle(old);
  });
}
CImageList* CHeaderCtrl::GetImageList() const {
  return OnUi([&]() -> CImageList* {
    ListClass* lc = ListOfHeader(m_hWnd);
    return lc ? CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(lc->t->property("headerImages").value<qulonglong>())) : nullptr;
  });
}
