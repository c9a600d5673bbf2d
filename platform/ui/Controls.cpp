// The window classes mapped to Qt widgets: dialog/custom host, Button, Edit, Static,
// ComboBox, ListBox, progress, IP address and tooltips.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QTextDocument>
#include <QTextOption>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolTip>

#include "uiimpl.h"

namespace zlui {

// Gives Win32 control classes a Qt body. MakeClass picks a widget and a ClassProc by class name;
// window messages then go to that object's Proc, which turns them into widget calls and returns
// false for what it does not handle. In the other direction Qt signals become notifications to the
// parent, and painting goes out as WM_PAINT and WM_CTLCOLOR messages. Callbacks keep the HWND and
// check it with Get, because a handler may destroy the window between two steps. GetComboBoxInfo
// gives a combo's open list and edit field windows of their own on first demand.
std::unique_ptr<ClassProc> MakeListView(Window* w, QWidget* parent, QWidget** widget);

namespace {

// Reads a message's text argument. A null pointer gives an empty string, so a message without text
// behaves like one with empty text.
QString Arg(LPARAM lp) { return lp ? ToQ(reinterpret_cast<const char16_t*>(lp)) : QString(); }
// Writes the text plus a terminating zero and knows no buffer size, so the caller must provide
// size + 1 UTF-16 units. For CB_GETLBTEXT and LB_GETTEXT the matching ...TEXTLEN message returns
// that size without the zero: a result of 5 needs room for 6.
void CopyOut(const QString& s, LPARAM lp) {
  if (!lp) return;
  auto* out = reinterpret_cast<char16_t*>(lp);
  for (qsizetype i = 0; i < s.size(); ++i) out[i] = s.at(i).unicode();
  out[s.size()] = 0;
}

// Paint hook: WM_PAINT reaches the C++ object first; its default is the widget's own painting.
template <class B>
class Hosted : public B {
 public:
  // The widget is tied to its window by handle, not by pointer. A paint event can arrive when the
  // Window is already gone, and then Get(m_h) returns null instead of leaving a dangling pointer.
  template <class... A>
  explicit Hosted(HWND h, A&&... a) : B(std::forward<A>(a)...), m_h(h) {}
  HWND m_h;
  // Optional replacement for the widget's own painting. Returning true means the drawing is
  // finished; false falls through to the Qt class. Push buttons use it for owner draw.
  std::function<bool(QPaintEvent*)> defaultPaint;

 protected:
  // Asks for the colours first, so that the palette is current when the widget draws. Without a
  // C++ object nobody can intercept WM_PAINT, so the widget paints directly. Otherwise the message
  // is sent, and Qt's painting follows only if the message got as far as its default handling; a
  // handler that draws everything itself leaves reached false and the widget adds nothing on top.
  void paintEvent(QPaintEvent* e) override {
    Window* w = Get(m_h);
    if (w) ApplyPaletteColours(w, 0);
    if (!w || !w->wnd) { Base(e); return; }
    bool reached = false;
    {
      CtxScope s(m_h, WM_PAINT, [&] { reached = true; });
      Send(m_h, WM_PAINT, 0, 0);
      reached = reached || s.ctx.reached;
    }
    if (reached) Base(e);
  }
  void Base(QPaintEvent* e) {
    if (defaultPaint && defaultPaint(e)) return;
    B::paintEvent(e);
  }
};

// ---------------------------------------------------------------- dialog / custom windows
struct HostClass : ClassProc {
  // Claims no message, so everything sent to a dialog or custom window is left to the general
  // handling.
  bool Proc(Window*, UINT, WPARAM, LPARAM, LRESULT*) override { return false; }
};

// ---------------------------------------------------------------- Button
struct ButtonClass : ClassProc {
  // MakeClass sets either b or group: a group box has no QAbstractButton, which is why the
  // messages below test b before using it.
  QAbstractButton* b = nullptr;
  QGroupBox* group = nullptr;
  HICON icon = nullptr;
  HBITMAP bitmap = nullptr;
  // Read from the live style each time, so a type changed by BM_SETSTYLE counts at once. The kind
  // of Qt widget was chosen at creation and stays as it was.
  DWORD type(Window* w) const { return w->style & BS_TYPEMASK; }

  bool Proc(Window* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT* res) override {
    switch (msg) {
      case BM_GETCHECK:
        if (auto* c = qobject_cast<QCheckBox*>(b)) *res = c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : c->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        else if (qobject_cast<QRadioButton*>(b)) *res = b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        else *res = 0;
        return true;
      case BM_SETCHECK:
        if (auto* c = qobject_cast<QCheckBox*>(b)) {
          // Setting the state from code must stay silent: with the signals blocked, the parent
          // hears nothing from a BM_SETCHECK. The radio group handling in MakeClass relies on this
          // when it clears the neighbours.
          QSignalBlocker sb(c);
          c->setCheckState(wp == BST_INDETERMINATE ? Qt::PartiallyChecked : wp ? Qt::Checked : Qt::Unchecked);
        } else if (auto* r = qobject_cast<QRadioButton*>(b)) {
          QSignalBlocker sb(r);
          r->setChecked(wp == BST_CHECKED);
        }
        return true;
      case BM_GETSTATE:
        *res = (b && b->isDown() ? BST_PUSHED : 0) | (b && b->hasFocus() ? BST_FOCUS : 0) | (b && b->isChecked() ? BST_CHECKED : 0);
        return true;
      case BM_SETSTATE: if (b) b->setDown(wp != 0); return true;
      case BM_SETSTYLE:
        // Replaces the type bits alone and keeps the rest of the style. A push button switched to
        // BS_OWNERDRAW here paints through WM_DRAWITEM from the next paint on, because its paint
        // hook reads the style again.
        w->style = (w->style & ~static_cast<DWORD>(BS_TYPEMASK)) | (static_cast<DWORD>(wp) & BS_TYPEMASK);
        if (auto* p = qobject_cast<QPushButton*>(b)) p->setDefault(type(w) == BS_DEFPUSHBUTTON);
        if (b) b->update();
        return true;
      case BM_CLICK:
        // Goes through Qt's click, so the clicked handler connected in MakeClass runs and sends
        // BN_CLICKED just as for a mouse click. A disabled button ignores the message.
        if (b && b->isEnabled()) b->click();
        return true;
      // Hands back the previous handle of the same kind and remembers the new one. Nothing here
      // deletes either, so the caller keeps ownership of both; the widget works from a pixmap made
      // out of the handle's image.
      case BM_SETIMAGE: {
        if (wp == IMAGE_ICON) {
          *res = reinterpret_cast<LRESULT>(icon);
          icon = reinterpret_cast<HICON>(lp);
          if (b) b->setIcon(QIcon(DevicePixmap(IconImage(icon))));
        } else {
          *res = reinterpret_cast<LRESULT>(bitmap);
          bitmap = reinterpret_cast<HBITMAP>(lp);
          if (b) b->setIcon(QIcon(DevicePixmap(BitmapImage(bitmap))));
        }
        if (b && !b->icon().isNull()) b->setIconSize(IconImage(icon).isNull() ? BitmapImage(bitmap).size() : IconImage(icon).size());
        return true;
      }
      case BM_GETIMAGE: *res = reinterpret_cast<LRESULT>(wp == IMAGE_ICON ? static_cast<void*>(icon) : static_cast<void*>(bitmap)); return true;
      default: return false;
    }
  }
  void ApplyStyle(Window* w) override {
    if (auto* p = qobject_cast<QPushButton*>(b)) p->setDefault(type(w) == BS_DEFPUSHBUTTON);
    if (group) group->setAlignment(VisualAlign(w, Qt::AlignLeft));
    if (b) b->update();
  }
  void SetText(Window*, const QString& t) override {
    QString s = t;
    if (b) b->setText(s.replace(QLatin1String("&&"), QLatin1String("\x01")).replace(QLatin1Char('&'), QString()).replace(QLatin1Char('\x01'), QLatin1Char('&')));
    if (group) group->setTitle(t);
  }
  QString Text(Window* w) override { return ToQ(w->text); }
};

// ---------------------------------------------------------------- Edit
struct EditClass : ClassProc {
  // One of line and multi is set, depending on ES_MULTILINE at creation. GetComboBoxInfo also
  // builds an EditClass around the line edit inside an editable combo box, so line may belong to
  // another widget.
  QLineEdit* line = nullptr;
  QPlainTextEdit* multi = nullptr;
  bool modified = false;
  bool Proc(Window* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT* res) override {
    switch (msg) {
      case EM_LIMITTEXT:
        // Zero asks for the largest limit, and larger requests are cut to the same 32767. The
        // multi-line editor accepts the message but keeps no limit.
        if (line) line->setMaxLength(wp == 0 ? 32767 : static_cast<int>(std::min<WPARAM>(wp, 32767)));
        return true;
      case EM_GETLIMITTEXT: *res = line ? line->maxLength() : 32767; return true;
      case EM_SETSEL: {
        int s = static_cast<int>(wp), e = static_cast<int>(lp);
        if (line) {
          int n = static_cast<int>(line->text().size());
          // A negative start removes the selection. Otherwise a negative or too large end means
          // the end of the text: with 5 characters, (0, -1) becomes setSelection(0, 5) and selects
          // everything, and (2, 99) selects the last 3.
          if (s < 0) { line->deselect(); return true; }
          if (e < 0 || e > n) e = n;
          if (s > n) s = n;
          line->setSelection(s, e - s);
        } else if (multi) {
          QTextCursor c = multi->textCursor();
          // A text document counts a closing paragraph separator as a character, so the last valid
          // cursor position is one less than characterCount.
          int n = multi->document()->characterCount() - 1;
          if (e < 0 || e > n) e = n;
          // The first call sets the anchor and the second moves the cursor with the anchor kept;
          // the range between them becomes the selection. Both positions must lie within the
          // document, hence the limits.
          c.setPosition(std::clamp(s, 0, n));
          c.setPosition(e, QTextCursor::KeepAnchor);
          multi->setTextCursor(c);
        }
        return true;
      }
      case EM_GETSEL: {
        int s = 0, e = 0;
        if (line) {
          if (line->hasSelectedText()) { s = line->selectionStart(); e = s + static_cast<int>(line->selectedText().size()); }
          else s = e = line->cursorPosition();
        } else if (multi) {
          QTextCursor c = multi->textCursor();
          s = c.selectionStart(); e = c.selectionEnd();
        }
        // The two optional pointers receive the full positions, while the return value packs each
        // into 16 bits. For text beyond 65535 characters only the pointers are exact. Without a
        // selection both ends equal the caret position.
        if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(s);
        if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(e);
        *res = MAKELRESULT(s, e);
        return true;
      }
      case EM_REPLACESEL:
        if (line) line->insert(Arg(lp));
        else if (multi) multi->insertPlainText(Arg(lp));
        return true;
      case EM_SETREADONLY:
        // The style bit has to change before ApplyStyle runs, since that reads it to set the
        // widget. The same bit makes ApplyPaletteColours ask with WM_CTLCOLORSTATIC instead of
        // WM_CTLCOLOREDIT at the next paint.
        if (wp) w->style |= ES_READONLY; else w->style &= ~static_cast<DWORD>(ES_READONLY);
        ApplyStyle(w);
        *res = TRUE;
        return true;
      case EM_SETPASSWORDCHAR:
        if (line) line->setEchoMode(wp ? QLineEdit::Password : QLineEdit::Normal);
        return true;
      case EM_GETPASSWORDCHAR: *res = line && line->echoMode() == QLineEdit::Password ? 0x25CF : 0; return true;
      case EM_GETMODIFY: *res = modified; return true;
      case EM_SETMODIFY: modified = wp != 0; return true;
      case EM_GETLINECOUNT: *res = multi ? multi->document()->blockCount() : 1; return true;
      case EM_UNDO: if (line) line->undo(); else if (multi) multi->undo(); *res = TRUE; return true;
      case EM_CANUNDO: *res = line ? line->isUndoAvailable() : TRUE; return true;
      case WM_CUT: if (line) line->cut(); else if (multi) multi->cut(); return true;
      case WM_COPY: if (line) line->copy(); else if (multi) multi->copy(); return true;
      case WM_PASTE: if (line) line->paste(); else if (multi) multi->paste(); return true;
      case WM_CLEAR:
        // QLineEdit::del removes the character after the caret when nothing is selected, and it
        // does not look at the read-only flag. Both tests are therefore needed to make WM_CLEAR
        // delete a selection and nothing else.
        if (line && !line->isReadOnly() && line->hasSelectedText()) line->del();
        else if (multi && !multi->isReadOnly()) multi->textCursor().removeSelectedText();
        return true;
      default: return false;
    }
  }
  void SetText(Window* w, const QString& t) override {
    // Setting text emits textChanged and so sends EN_UPDATE and EN_CHANGE to the parent. Skipping
    // an equal text avoids these, keeps the caret where it is, and stops a handler that writes the
    // same text back from calling itself again.
    if (line && line->text() != t) line->setText(t);
    // The Qt document separates lines with a single newline, while the Windows side uses CR LF.
    // SetText converts on the way in and Text converts back.
    if (multi && multi->toPlainText() != t) multi->setPlainText(QString(t).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    (void)w;
  }
  QString Text(Window*) override {
    if (line) return line->text();
    // Each newline grows by one character on the way out: a document holding "a", newline, "b" is
    // 3 characters long and returns 4.
    if (multi) return multi->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return QString();
  }
  void ApplyStyle(Window* w) override {
    bool ro = (w->style & ES_READONLY) != 0;
    Qt::Alignment al = (w->style & ES_CENTER) ? Qt::AlignHCenter : (w->style & ES_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (line) {
      line->setReadOnly(ro);
      line->setEchoMode((w->style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
      line->setAlignment(VisualAlign(w, al | Qt::AlignVCenter));
      line->setFrame((w->style & WS_BORDER) || (w->exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)));
      // Limits typing to digits. The pattern also matches an empty text, so the field can still be
      // cleared.
      if (w->style & ES_NUMBER) line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
    }
    if (multi) {
      multi->setReadOnly(ro);
      QTextOption o = multi->document()->defaultTextOption();
      o.setAlignment(VisualAlign(w, al));
      multi->document()->setDefaultTextOption(o);
    }
  }
};

// ---------------------------------------------------------------- Static
struct StaticClass : ClassProc {
  // The label shows either text or an image. The two handles are borrowed: they are returned as
  // the previous image when replaced and are not deleted here.
  QLabel* label = nullptr;
  HICON icon = nullptr;
  HBITMAP bitmap = nullptr;
  bool Proc(Window* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT* res) override {
    switch (msg) {
      case STM_SETICON: {
        *res = reinterpret_cast<LRESULT>(icon);
        icon = reinterpret_cast<HICON>(wp);
        ShowImage(w);
        return true;
      }
      case STM_GETICON: *res = reinterpret_cast<LRESULT>(icon); return true;
      case STM_SETIMAGE:
        if (wp == IMAGE_ICON) { *res = reinterpret_cast<LRESULT>(icon); icon = reinterpret_cast<HICON>(lp); }
        else { *res = reinterpret_cast<LRESULT>(bitmap); bitmap = reinterpret_cast<HBITMAP>(lp); }
        ShowImage(w);
        return true;
      case STM_GETIMAGE: *res = wp == IMAGE_ICON ? reinterpret_cast<LRESULT>(icon) : reinterpret_cast<LRESULT>(bitmap); return true;
      default: return false;
    }
  }
  void ShowImage(Window* w) {
    if (!label) return;
    // An icon wins over a bitmap when both are set. With neither, or with an image that cannot be
    // read, the label's pixmap is cleared.
    QImage img = icon ? IconImage(icon) : bitmap ? BitmapImage(bitmap) : QImage();
    if (img.isNull()) { label->setPixmap(QPixmap()); return; }
    label->setPixmap(DevicePixmap(img));
    label->setAlignment((w->style & SS_CENTERIMAGE) ? Qt::AlignCenter : VisualAlign(w, Qt::AlignLeft | Qt::AlignTop));
  }
  void SetText(Window* w, const QString& t) override {
    DWORD type = w->style & SS_TYPEMASK;
    if (!label) return;
    if (type == SS_ICON || type == SS_BITMAP) {
      // For an image control the text names a resource: "#123" loads the icon or bitmap with id
      // 123. Any other text is ignored, so a caption never replaces the image.
      if (t.startsWith(QLatin1Char('#'))) {
        UINT id = t.mid(1).toUInt();
        if (type == SS_ICON) icon = LoadIconW(nullptr, MAKEINTRESOURCEW(id));
        else bitmap = LoadBitmapW(nullptr, MAKEINTRESOURCEW(id));
        ShowImage(w);
      }
      return;
    }
    QString s = t;
    // The doubled ampersand is parked as the character 1 while single ones are removed, then
    // turned back into one. "Save && E&xit" becomes "Save & Exit"; without the parking step the
    // removal would take the doubled one too. SS_NOPREFIX shows the text untouched.
    if (!(w->style & SS_NOPREFIX)) s.replace(QLatin1String("&&"), QLatin1String("\x01")).replace(QLatin1Char('&'), QString()).replace(QLatin1Char('\x01'), QLatin1Char('&'));
    label->setText(s);
  }
  void ApplyStyle(Window* w) override {
    if (!label) return;
    DWORD type = w->style & SS_TYPEMASK;
    Qt::Alignment a = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    a |= (w->style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    label->setAlignment(VisualAlign(w, a));
    // Wrapping applies to the three plain text types. SS_LEFT has the value 0, so a control with
    // no type bits wraps as well; the other types stay on one line.
    label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
    label->setTextFormat(Qt::PlainText);
    if (type == SS_ETCHEDFRAME || type == SS_GRAYFRAME || type == SS_BLACKFRAME || type == SS_WHITEFRAME) {
      label->setFrameStyle(QFrame::Box | QFrame::Sunken);
    } else if (type == SS_ETCHEDHORZ) {
      label->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    } else if (w->style & SS_SUNKEN || (w->exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))) {
      label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    } else if (w->style & WS_BORDER) {
      label->setFrameStyle(QFrame::Box | QFrame::Plain);
    }
    // Without SS_NOTIFY the label lets mouse events pass to whatever lies beneath it, so it does
    // not swallow clicks.
    label->setAttribute(Qt::WA_TransparentForMouseEvents, !(w->style & SS_NOTIFY));
  }
};

// ---------------------------------------------------------------- ComboBox
class ZCombo : public Hosted<QComboBox> {
 public:
  using Hosted<QComboBox>::Hosted;
  // Set by CB_SETDROPPEDWIDTH. It has an effect once it exceeds the control's own width; at 0 the
  // list takes Qt's width.
  int droppedWidth = 0;
  void showPopup() override {
    // Sent before the list appears, so the parent can fill or change the items and the popup opens
    // with them.
    if (Window* w = Get(m_h)) Notify(w, CBN_DROPDOWN);
    // The CBN_DROPDOWN handler may have destroyed the combo box, and this object with it, so the
    // handle is checked before any member is used.
    if (!Get(m_h)) return;
    // The open list is a window of its own (keys, LB_* messages, a subclass).
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // Called for its side effect: it creates the list's window if there is none yet, so that keys
    // and LB_ messages have a target as soon as the list is visible. The values in info are not
    // used.
    GetComboBoxInfo(m_h, &info);
    if (droppedWidth > width()) view()->setMinimumWidth(droppedWidth);
    QComboBox::showPopup();
  }
  void hidePopup() override {
    // The list closes first, so a CBN_CLOSEUP handler already finds CB_GETDROPPEDSTATE false.
    QComboBox::hidePopup();
    if (Window* w = Get(m_h)) Notify(w, CBN_CLOSEUP);
  }
};

// Maps CB_ messages to the Qt combo box and holds the handles of its two helper windows. Both
// start null, are filled in by GetComboBoxInfo, and have to be checked with IsWindow before reuse
// because those windows can go away on their own. Changes made by message run with the combo's
// signals blocked.
struct ComboClass : ClassProc {
  ZCombo* c = nullptr;
  HWND listHwnd = nullptr;
  HWND editHwnd = nullptr;
  int Count() const { return c->count(); }
  bool Proc(Window* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT* res) override {
    int i = static_cast<int>(wp);
    switch (msg) {
      case CB_GETCOUNT: *res = Count(); return true;
      case CB_GETCURSEL: *res = c->currentIndex(); return true;
      case CB_SETCURSEL: {
        QSignalBlocker sb(c);
        // An index out of range, normally -1, clears the selection and also the edit text, and
        // reports CB_ERR even though clearing worked.
        if (i < 0 || i >= Count()) { c->setCurrentIndex(-1); if (c->isEditable()) c->setEditText(QString()); *res = CB_ERR; }
        else { c->setCurrentIndex(i); *res = i; }
        return true;
      }
      case CB_ADDSTRING: {
        QSignalBlocker sb(c);
        QString t = Arg(lp);
        int at = Count();
        if (w->style & CBS_SORT) {
          at = 0;
          while (at < Count() && c->itemText(at).compare(t, Qt::CaseInsensitive) <= 0) ++at;
        }
        QString keep = c->isEditable() ? c->currentText() : QString();
        int cur = c->currentIndex();
        c->insertItem(at, t, QVariant::fromValue<qulonglong>(0));
        // Qt selects the first item by itself when an empty combo box receives one. If nothing was
        // selected before, that is undone here, and the text typed into an editable combo is put
        // back because changing the index overwrites it.
        if (cur < 0) { c->setCurrentIndex(-1); if (c->isEditable()) c->setEditText(keep); }
        *res = at;
        return true;
      }
      case CB_INSERTSTRING: {
        QSignalBlocker sb(c);
        // A negative index appends. An index beyond the end is refused below, before anything is
        // inserted. CBS_SORT is not consulted, so the given position holds even in a sorted combo
        // box.
        int at = (i < 0 || i > Count()) ? Count() : i;
        if (i > Count()) { *res = CB_ERR; return true; }
        QString keep = c->isEditable() ? c->currentText() : QString();
        int cur = c->currentIndex();
        c->insertItem(at, Arg(lp), QVariant::fromValue<qulonglong>(0));
        if (cur < 0) { c->setCurrentIndex(-1); if (c->isEditable()) c->setEditText(keep); }
        *res = at;
        return true;
      }
      case CB_DELETESTRING: {
        if (i < 0 || i >= Count()) { *res = CB_ERR; return true; }
        QSignalBlocker sb(c);
        QString keep = c->isEditable() ? c->currentText() : QString();
        // Removing the current item would make Qt move on to a neighbour. The selection is emptied
        // instead, and an editable combo keeps its text; removing any other item leaves the
        // selection on its own item.
        bool wasCur = c->currentIndex() == i;
        c->removeItem(i);
        if (wasCur) { c->setCurrentIndex(-1); if (c->isEditable()) c->setEditText(keep); }
        *res = Count();
        return true;
      }
      case CB_RESETCONTENT: {
        QSignalBlocker sb(c);
        QString keep = c->isEditable() ? c->currentText() : QString();
        c->clear();
        if (c->isEditable()) c->setEditText(keep);
        return true;
      }
      case CB_GETLBTEXT:
        if (i < 0 || i >= Count()) { *res = CB_ERR; return true; }
        CopyOut(c->itemText(i), lp);
        *res = c->itemText(i).size();
        return true;
      case CB_GETLBTEXTLEN: *res = (i < 0 || i >= Count()) ? CB_ERR : c->itemText(i).size(); return true;
      case CB_GETITEMDATA:
        *res = (i < 0 || i >= Count()) ? CB_ERR : static_cast<LRESULT>(c->itemData(i).value<qulonglong>());
        return true;
      case CB_SETITEMDATA:
        if (i < 0 || i >= Count()) { *res = CB_ERR; return true; }
        c->setItemData(i, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lp)));
        *res = 0;
        return true;
      case CB_FINDSTRING: case CB_FINDSTRINGEXACT: case CB_SELECTSTRING: {
        QString t = Arg(lp);
        int n = Count();
        int start = (i < 0 || i >= n) ? -1 : i;
        *res = CB_ERR;
        // Starts after the given row and wraps around, testing that row last. With 3 items and
        // start 1 the order is 2, 0, 1; an invalid start becomes -1 and gives 0, 1, 2. For an
        // empty list the loop does not run, so the remainder never divides by zero.
        for (int k = 1; k <= n; ++k) {
          int idx = (start + k) % n;
          QString s = c->itemText(idx);
          bool hit = msg == CB_FINDSTRINGEXACT ? s.compare(t, Qt::CaseInsensitive) == 0 : s.startsWith(t, Qt::CaseInsensitive);
          if (hit) { *res = idx; break; }
        }
        if (msg == CB_SELECTSTRING && *res != CB_ERR) { QSignalBlocker sb(c); c->setCurrentIndex(static_cast<int>(*res)); }
        return true;
      }
      case CB_SHOWDROPDOWN: if (wp) c->showPopup(); else c->hidePopup(); *res = TRUE; return true;
      case CB_GETDROPPEDSTATE: *res = c->view() && c->view()->isVisible(); return true;
      case CB_SETDROPPEDWIDTH: c->droppedWidth = i; *res = i; return true;
      case CB_GETDROPPEDWIDTH: *res = std::max(c->droppedWidth, c->width()); return true;
      case CB_GETITEMHEIGHT: {
        // Index -1 asks for the height of the closed control. Other indexes get the height of the
        // first row, since the rows are treated as equally high; an empty list has no row to
        // measure, so the font supplies an estimate.
        if (i == -1) { *res = c->height(); return true; }
        int h = c->view()->sizeHintForRow(0);
        *res = h > 0 ? h : QFontMetrics(c->font()).height() + 2;
        return true;
      }
      case CB_SETITEMHEIGHT: *res = 0; return true;
      case CB_GETEDITSEL: {
        int s = 0, e = 0;
        if (QLineEdit* le = c->lineEdit()) {
          if (le->hasSelectedText()) { s = le->selectionStart(); e = s + static_cast<int>(le->selectedText().size()); }
          else s = e = le->cursorPosition();
        }
        if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(s);
        if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(e);
        *res = MAKELRESULT(s, e);
        return true;
      }
      case CB_SETEDITSEL: {
        QLineEdit* le = c->lineEdit();
        if (!le) { *res = CB_ERR; return true; }
        // The two 16-bit halves are read as signed numbers, so 0xFFFF means -1. With 5 characters,
        // start 2 and end -1 select from 2 to the end, which is setSelection(2, 3); start -1
        // removes the selection.
        int s = static_cast<short>(LOWORD(lp)), e = static_cast<short>(HIWORD(lp));
        int n = static_cast<int>(le->text().size());
        if (s < 0) le->deselect();
        else { if (e < 0 || e > n) e = n; le->setSelection(std::min(s, n), e - std::min(s, n)); }
        *res = TRUE;
        return true;
      }
      case CB_LIMITTEXT: if (QLineEdit* le = c->lineEdit()) le->setMaxLength(wp ? static_cast<int>(wp) : 32767); *res = TRUE; return true;
      case CB_GETDROPPEDCONTROLRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        if (r) GetWindowRect(w->h, r);
        if (r) r->bottom += c->view()->height();
        *res = TRUE;
        return true;
      }
      default: return false;
    }
  }
  void SetText(Window*, const QString& t) override {
    if (c->isEditable()) { QSignalBlocker sb(c); c->setEditText(t); }
  }
  // Without an edit field and without a selected item the text is empty; an editable combo returns
  // what is typed, whether or not it matches an item.
  QString Text(Window*) override { return c->isEditable() ? c->currentText() : (c->currentIndex() >= 0 ? c->currentText() : QString()); }
};

// ---------------------------------------------------------------- a combo's drop list
struct ComboListClass : ClassProc {
  // Borrowed from the ComboClass whose list this is. The items live in the combo box, so the list
  // messages read them there and use the popup view for selection and geometry.
  QComboBox* c = nullptr;
  // The open list's selection moves to row: the combo box takes it and says so.
  void Select(Window* w, int row) {
    QAbstractItemView* v = c->view();
    // Staying on the same row does nothing, so pressing an arrow key at either end of the list
    // sends no further CBN_SELCHANGE.
    if (v->currentIndex().isValid() && v->currentIndex().row() == row) return;
    v->setCurrentIndex(c->model()->index(row, 0));
    v->scrollTo(v->currentIndex());
    {
      // The combo box takes the new index silently, and one CBN_SELCHANGE follows by hand. It
      // comes last so that a handler asking for CB_GETCURSEL already gets the new row.
      QSignalBlocker sb(c);
      c->setCurrentIndex(row);
    }
    if (Window* cw = Get(w->parent)) Notify(cw, CBN_SELCHANGE);
  }
  bool Proc(Window* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT* res) override {
    int i = static_cast<int>(wp);
    int n = c->count();
    auto valid = [&](int k) { return k >= 0 && k < n; };
    QAbstractItemView* v = c->view();
    switch (msg) {
      // Keys in the open list, as Windows' list handles them: arrows move the selection
      // and the combo box reports each move; a typed character is looked up with
      // LB_FINDSTRING through the list's window procedure (a subclass may answer it).
      case WM_KEYDOWN: {
        // A closed or empty list does not take the key and leaves it to the normal handling. The
        // test for n also protects the clamp below, which needs n - 1 to be at least 0.
        if (!v->isVisible() || n == 0) return false;
        int cur = v->currentIndex().isValid() ? v->currentIndex().row() : -1;
        // One page is the number of rows that fit, less one, so that a row of the old page stays
        // in view: 200 pixels at 20 per row move by 9. The inner limit avoids dividing by zero or
        // a negative hint, the outer one guarantees a step of at least one row.
        int page = std::max(1, v->viewport()->height() / std::max(1, v->sizeHintForRow(0)) - 1);
        int to;
        switch (wp) {
          case VK_UP: to = cur - 1; break;
          case VK_DOWN: to = cur + 1; break;
          case VK_PRIOR: to = cur - page; break;
          case VK_NEXT: to = cur + page; break;
          case VK_HOME: to = 0; break;
          case VK_END: to = n - 1; break;
          default: return false;
        }
        // Running past either end stops at the first or last row. With no current row cur is -1,
        // so both Up and Down land on row 0.
        Select(w, std::clamp(to, 0, n - 1));
        *res = 0;
        return true;
      }
      case WM_CHAR: {
        if (!v->isVisible() || n == 0 || wp < 0x20 || wp == 0x7F) return false;
        const char16_t text[2] = {static_cast<char16_t>(wp), 0};
        int cur = v->currentIndex().isValid() ? v->currentIndex().row() : -1;
        HWND h = w->h;
        // The search begins after the current row, so typing the same letter again goes on to the
        // next match. With "Apple", "Avocado", "Banana" and row 0 current, "a" finds row 1, and a
        // second "a" wraps to row 0.
        LRESULT found = Send(h, LB_FINDSTRING, static_cast<WPARAM>(cur), reinterpret_cast<LPARAM>(text));
        // A subclass may have answered the search and changed the list or destroyed the window
        // meanwhile. The window is therefore looked up again, and the row is compared with the
        // present count, not with the n taken at the start.
        if (Window* lw = Get(h); lw && found >= 0 && found < c->count()) Select(lw, static_cast<int>(found));
        *res = 0;
        return true;
      }
      case LB_GETCOUNT: *res = n; return true;
      case LB_GETCURSEL: *res = v->currentIndex().isValid() ? v->currentIndex().row() : LB_ERR; return true;
      case LB_SETCURSEL: if (valid(i)) v->setCurrentIndex(c->model()->index(i, 0)); *res = valid(i) ? i : LB_ERR; return true;
      case LB_GETTEXT: if (!valid(i)) { *res = LB_ERR; return true; } CopyOut(c->itemText(i), lp); *res = c->itemText(i).size(); return true;
      case LB_GETTEXTLEN: *res = valid(i) ? c->itemText(i).size() : LB_ERR; return true;
      case LB_GETITEMDATA: *res = valid(i) ? static_cast<LRESULT>(c->itemData(i).value<qulonglong>()) : LB_ERR; return true;
      case LB_FINDSTRING: case LB_FINDSTRINGEXACT: {
        QString t = Arg(lp);
        int start = valid(i) ? i : -1;
        *res = LB_ERR;
        for (int k = 1; k <= n; ++k) {
          int idx = (start + k) % n;
          QString s = c->itemText(idx);
          if (msg == LB_FINDSTRINGEXACT ? s.compare(t, Qt::CaseInsensitive) == 0 : s.startsWith(t, Qt::CaseInsensitive)) { *res = idx; break; }
        }
        return true;
      }
      case LB_GETITEMHEIGHT: { int h = v->sizeHintForRow(0); *res = h > 0 ? h : QFontMetrics(c->font()).height() + 2; return true; }
      case LB_GETTOPINDEX: { QModelIndex top = v->indexAt(QPoint(2, 2)); *res = top.isValid() ? top.row() : 0; return true; }
      case LB_GETITEMRECT: {
        if (!valid(i) || !lp) { *res = LB_ERR; return true; }
        QRect r = v->visualRect(c->model()->index(i, 0));
        // Item rectangles are relative to the viewport, which lies inside the view's frame. The
        // corner goes first to the view and then to client coordinates; leaving out the first step
        // would shift it by the frame.
        QPoint tl = v->viewport()->mapTo(v, r.topLeft());
        QPoint cp = QtToClient(w, tl);
        *reinterpret_cast<RECT*>(lp) = RECT{cp.x(), cp.y(), cp.x() + r.width(), cp.y() + r.height()};
        return true;
      }
      case LB_ITEMFROMPOINT: {
        QPoint p = ClientToQt(w, QPoint(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))));
        QModelIndex idx = v->indexAt(v->viewport()->mapFrom(v, p));
        *res = idx.isValid() ? MAKELRESULT(idx.row(), 0) : MAKELRESULT(std::max(0, n - 1), 1);
        return true;
      }
      default: return false;
    }
  }
};

// ---------------------------------------------------------------- ListBox
struct ListBoxClass : ClassProc {
  QListWidget* l = nullptr;
  bool Proc(Window* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT* res) override {
    int i = static_cast<int>(wp);
    int n = l->count();
    auto valid = [&](int k) { return k >= 0 && k < n; };
    switch (msg) {
      case LB_GETCOUNT: *res = n; return true;
      // Qt can have a current row that is not selected. In a single-selection list that counts as
      // no selection and gives LB_ERR; in the multiple modes the current row is returned
      // regardless of what is selected.
      case LB_GETCURSEL: *res = l->currentRow(); if (l->selectedItems().isEmpty() && l->selectionMode() == QAbstractItemView::SingleSelection) *res = LB_ERR; return true;
      case LB_SETCURSEL: {
        // Blocks itemSelectionChanged, so a selection made by message does not come back to the
        // parent as LBN_SELCHANGE.
        QSignalBlocker sb(l);
        if (!valid(i)) { l->setCurrentRow(-1); l->clearSelection(); *res = LB_ERR; }
        else { l->setCurrentRow(i); *res = i; }
        return true;
      }
      case LB_GETSEL: *res = valid(i) ? l->item(i)->isSelected() : LB_ERR; return true;
      case LB_SETSEL: {
        QSignalBlocker sb(l);
        int k = static_cast<int>(lp);
        // The row comes in lParam and the on/off flag in wParam. Row -1 applies the flag to the
        // whole list; other invalid rows change nothing.
        if (k == -1) { for (int j = 0; j < n; ++j) l->item(j)->setSelected(wp != 0); }
        else if (valid(k)) l->item(k)->setSelected(wp != 0);
        return true;
      }
      case LB_GETSELCOUNT: *res = l->selectedItems().size(); return true;
      case LB_GETSELITEMS: {
        auto* out = reinterpret_cast<int*>(lp);
        int k = 0;
        // wParam is the capacity of the caller's array, so copying stops there even when more rows
        // are selected. The result is the number written.
        for (int j = 0; j < n && k < i; ++j) if (l->item(j)->isSelected()) out[k++] = j;
        *res = k;
        return true;
      }
      case LB_ADDSTRING: case LB_INSERTSTRING: {
        QString t = Arg(lp);
        int at = msg == LB_ADDSTRING ? n : (i < 0 ? n : i);
        if (at > n) { *res = LB_ERR; return true; }
        // Sorting applies to LB_ADDSTRING alone; LB_INSERTSTRING keeps the position it was given.
        // Equal texts go after the ones already there, compared without case.
        if (msg == LB_ADDSTRING && (w->style & LBS_SORT)) { at = 0; while (at < n && l->item(at)->text().compare(t, Qt::CaseInsensitive) <= 0) ++at; }
        auto* item = new QListWidgetItem(t);
        // Item data starts as 0 and is kept as a 64-bit number, wide enough for a pointer. The
        // list does not own what such a pointer refers to.
        item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(0));
        l->insertItem(at, item);
        *res = at;
        return true;
      }
      // takeItem only detaches the item from the widget and passes ownership on, so it has to be
      // deleted here. The result is the number of items left.
      case LB_DELETESTRING: if (!valid(i)) { *res = LB_ERR; return true; } delete l->takeItem(i); *res = l->count(); return true;
      case LB_RESETCONTENT: l->clear(); return true;
      case LB_GETTEXT: if (!valid(i)) { *res = LB_ERR; return true; } CopyOut(l->item(i)->text(), lp); *res = l->item(i)->text().size(); return true;
      case LB_GETTEXTLEN: *res = valid(i) ? l->item(i)->text().size() : LB_ERR; return true;
      case LB_GETITEMDATA: *res = valid(i) ? static_cast<LRESULT>(l->item(i)->data(Qt::UserRole).value<qulonglong>()) : LB_ERR; return true;
      case LB_SETITEMDATA: if (!valid(i)) { *res = LB_ERR; return true; } l->item(i)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lp))); return true;
      case LB_FINDSTRING: case LB_FINDSTRINGEXACT: case LB_SELECTSTRING: {
        QString t = Arg(lp);
        int start = valid(i) ? i : -1;
        *res = LB_ERR;
        // Same wrapping search as in the combo box: the start row comes last, and an invalid start
        // begins at row 0.
        for (int k = 1; k <= n; ++k) {
          int idx = (start + k) % n;
          QString s = l->item(idx)->text();
          if (msg == LB_FINDSTRINGEXACT ? s.compare(t, Qt::CaseInsensitive) == 0 : s.startsWith(t, Qt::CaseInsensitive)) { *res = idx; break; }
        }
        if (msg == LB_SELECTSTRING && *res != LB_ERR) { QSignalBlocker sb(l); l->setCurrentRow(static_cast<int>(*res)); }
        return true;
      }
      case LB_GETITEMRECT: {
        if (!valid(i) || !lp) { *res = LB_ERR; return true; }
        QRect r = l->visualItemRect(l->item(i));
        QPoint tl = l->viewport()->mapTo(l, r.topLeft());
        QPoint c = QtToClient(w, tl);
        *reinterpret_cast<RECT*>(lp) = RECT{c.x(), c.y(), c.x() + r.width(), c.y() + r.height()};
        return true;
      }
      case LB_GETITEMHEIGHT: { int h = l->sizeHintForRow(0); *res = h > 0 ? h : QFontMetrics(l->font()).height() + 2; return true; }
      case LB_SETITEMHEIGHT: return true;
      case LB_GETTOPINDEX: { QListWidgetItem* it = l->itemAt(2, 2); *res = it ? l->row(it) : 0; return true; }
      case LB_SETTOPINDEX: if (valid(i)) l->scrollToItem(l->item(i), QAbstractItemView::PositionAtTop); return true;
      case LB_ITEMFROMPOINT: {
        QPoint p = ClientToQt(w, QPoint(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))));
        QPoint vp = l->viewport()->mapFrom(l, p);
        QListWidgetItem* it = l->itemAt(vp);
        if (it) *res = MAKELRESULT(l->row(it), 0);
        else *res = MAKELRESULT(std::max(0, n - 1), 1);
        return true;
      }
      default: return false;
    }
  }
};

// ---------------------------------------------------------------- progress
struct ProgressClass : ClassProc {
  QProgressBar* p = nullptr;
  // The distance PBM_STEPIT moves; PBM_SETSTEP changes it and returns the former one.
  int step = 10;
  bool Proc(Window*, UINT msg, WPARAM wp, LPARAM lp, LRESULT* res) override {
    switch (msg) {
      case PBM_SETRANGE: *res = MAKELRESULT(p->minimum(), p->maximum()); p->setRange(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))); return true;
      // The previous limits are packed into the result before the new ones are set. If the current
      // value falls outside the new range, Qt resets the bar to one below its minimum, which the
      // position messages have to allow for.
      case PBM_SETRANGE32: *res = MAKELRESULT(p->minimum(), p->maximum()); p->setRange(static_cast<int>(wp), static_cast<int>(lp)); return true;
      case PBM_GETRANGE: {
        if (lp) { reinterpret_cast<int*>(lp)[0] = p->minimum(); reinterpret_cast<int*>(lp)[1] = p->maximum(); }
        *res = wp ? p->minimum() : p->maximum();
        return true;
      }
      // QProgressBar ignores a value outside its range, so the position is clamped to move the bar
      // to the nearest end. A reset bar holds minimum - 1, and that is reported as the minimum:
      // with range 0 to 50 a stored -1 reads as 0.
      case PBM_SETPOS: *res = p->value() < p->minimum() ? p->minimum() : p->value(); p->setValue(std::clamp(static_cast<int>(wp), p->minimum(), p->maximum())); return true;
      case PBM_GETPOS: *res = p->value() < p->minimum() ? p->minimum() : p->value(); return true;
      case PBM_DELTAPOS: *res = p->value(); p->setValue(std::clamp(p->value() + static_cast<int>(wp), p->minimum(), p->maximum())); return true;
      case PBM_SETSTEP: *res = step; step = static_cast<int>(wp); return true;
      case PBM_STEPIT: {
        *res = p->value();
        int v = p->value() + step;
        // Going past the end starts again from the beginning and carries the excess over: in a
        // range of 0 to 100, position 95 with step 10 makes 105 and then 5. Landing exactly on the
        // maximum does not wrap.
        if (v > p->maximum()) v = p->minimum() + (v - p->maximum());
        p->setValue(v);
        return true;
      }
      case PBM_SETBARCOLOR: {
        QPalette pal = p->palette();
        pal.setColor(QPalette::Highlight, ToQColor(static_cast<COLORREF>(lp)));
        p->setPalette(pal);
        return true;
      }
      case PBM_SETBKCOLOR: {
        QPalette pal = p->palette();
        pal.setColor(QPalette::Base, ToQColor(static_cast<COLORREF>(lp)));
        p->setPalette(pal);
        return true;
      }
      default: return false;
    }
  }
};

// ---------------------------------------------------------------- IP address
struct IpClass : ClassProc {
  // The four number fields from left to right. They are children of the host widget, which deletes
  // them; MakeClass fills the array.
  QLineEdit* f[4] = {};
  bool Proc(Window* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT* res) override {
    switch (msg) {
      case IPM_CLEARADDRESS: for (auto* e : f) e->clear(); return true;
      case IPM_SETADDRESS: {
        DWORD a = static_cast<DWORD>(lp);
        int v[4] = {static_cast<int>(FIRST_IPADDRESS(a)), static_cast<int>(SECOND_IPADDRESS(a)), static_cast<int>(THIRD_IPADDRESS(a)), static_cast<int>(FOURTH_IPADDRESS(a))};
        for (int k = 0; k < 4; ++k) f[k]->setText(QString::number(v[k]));
        return true;
      }
      case IPM_GETADDRESS: {
        DWORD a = 0;
        int filled = 0;
        for (int k = 0; k < 4; ++k) {
          QString t = f[k]->text();
          int v = t.isEmpty() ? 0 : std::min(255, t.toInt());
          if (!t.isEmpty()) ++filled;
          // The leftmost field goes into the highest byte: k = 0 shifts by 24 bits, k = 3 by none.
          // A blank field contributes 0 but is not counted in filled, so a result below 4 tells a
          // caller that the address is incomplete.
          a |= static_cast<DWORD>(v) << (8 * (3 - k));
        }
        if (lp) *reinterpret_cast<DWORD*>(lp) = a;
        *res = filled;
        return true;
      }
      case IPM_ISBLANK: {
        bool blank = true;
        for (auto* e : f) if (!e->text().isEmpty()) blank = false;
        *res = blank;
        return true;
      }
      case IPM_SETFOCUS: if (wp < 4) f[wp]->setFocus(); return true;
      case IPM_SETRANGE: return true;
      default: (void)w; return false;
    }
  }
  QString Text(Window*) override {
    QStringList parts;
    // Blank fields read as "0", so the text always has four parts and does not show whether
    // anything was entered; IPM_ISBLANK answers that.
    for (auto* e : f) parts << (e->text().isEmpty() ? QStringLiteral("0") : e->text());
    return parts.join(QLatin1Char('.'));
  }
  void SetText(Window*, const QString& t) override {
    QStringList parts = t.split(QLatin1Char('.'));
    // Text that does not split into exactly four parts at the dots is ignored and the fields keep
    // their contents.
    if (parts.size() != 4) return;
    for (int k = 0; k < 4; ++k) f[k]->setText(parts[k]);
  }
  void ApplyFont(Window* w, const QFont& font) override {
    if (w->w) w->w->setFont(ForWidget(font));
    // The fields are separate widgets, so each gets the font along with the host.
    for (auto* e : f) e->setFont(ForWidget(font));
  }
};

// ---------------------------------------------------------------- tooltips
struct Tool {
  HWND hwnd;
  UINT_PTR id;
  UINT flags;
  RECT rect;
  // A copy of the caller's text, so the caller's buffer need not outlive the message.
  std::u16string text;
};
// Keeps the list of tools and shows their texts in two ways: as the Qt tooltip of a widget, which
// Qt pops up on hover, or through ShowTip at a tracked position. The texts stay in the list while
// tips are switched off, so TTM_ACTIVATE can restore them.
struct TipClass : ClassProc {
  std::vector<Tool> tools;
  bool active = true;
  int maxWidth = -1;
  QPoint trackPos;
  bool tracking = false;
  // A tool is identified by window and id together. The pointer leads into the vector and is valid
  // only until a tool is added or removed.
  Tool* Find(const TOOLINFOW* ti) {
    for (auto& t : tools) if (t.hwnd == ti->hwnd && t.id == ti->uId) return &t;
    return nullptr;
  }
  void ApplyToWidget(const Tool& t) {
    // With TTF_IDISHWND the id is itself the handle of the tool's window; with TTF_SUBCLASS alone
    // the tip goes to the tool's owner window. A tool with neither flag gets no hover tip and
    // appears only by tracking.
    if (!(t.flags & TTF_IDISHWND) && !(t.flags & TTF_SUBCLASS)) return;
    Window* target = Get((t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd);
    if (target && target->w) target->w->setToolTip(active ? ToQ(t.text).replace(QLatin1String("\r\n"), QLatin1String("\n")) : QString());
  }
  bool Proc(Window* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT* res) override {
    auto* ti = reinterpret_cast<TOOLINFOW*>(lp);
    switch (msg) {
      case TTM_ADDTOOLW: {
        if (!ti) return true;
        Tool t{ti->hwnd, ti->uId, ti->uFlags, ti->rect, {}};
        // The callback marker and a resource id are numbers in the place of a pointer and must not
        // be read as text. Such a tool starts with an empty text.
        if (ti->lpszText && ti->lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(ti->lpszText)) t.text = ti->lpszText;
        tools.push_back(t);
        ApplyToWidget(tools.back());
        *res = TRUE;
        return true;
      }
      case TTM_DELTOOLW:
        if (ti) tools.erase(std::remove_if(tools.begin(), tools.end(), [&](const Tool& t) { return t.hwnd == ti->hwnd && t.id == ti->uId; }), tools.end());
        return true;
      case TTM_UPDATETIPTEXTW:
        if (ti) if (Tool* t = Find(ti)) {
          t->text = (ti->lpszText && ti->lpszText != LPSTR_TEXTCALLBACKW) ? ti->lpszText : u"";
          ApplyToWidget(*t);
          if (tracking) ShowTip(ToQ(t->text), trackPos, nullptr);
        }
        return true;
      case TTM_GETTEXTW:
        if (ti) if (Tool* t = Find(ti)) if (ti->lpszText) {
          // wParam is the size of the buffer including the final zero: 10 copies at most 9
          // characters. A size of 0 is taken as a buffer of 80, so at most 79 are copied.
          size_t n = std::min<size_t>(t->text.size(), wp ? wp - 1 : 79);
          std::copy_n(t->text.data(), n, ti->lpszText);
          ti->lpszText[n] = 0;
        }
        return true;
      case TTM_NEWTOOLRECTW: if (ti) if (Tool* t = Find(ti)) t->rect = ti->rect; return true;
      // Reapplies all tools: switching off puts an empty tooltip on each widget, switching on
      // brings the stored text back. A tip already showing is hidden at once.
      case TTM_ACTIVATE: active = wp != 0; for (auto& t : tools) ApplyToWidget(t); if (!active) HideTip(); return true;
      case TTM_SETMAXTIPWIDTH: *res = maxWidth; maxWidth = static_cast<int>(lp); return true;
      // The coordinates are signed, since a screen left of or above the main one has negative
      // positions. The point is remembered while tracking is off, so a caller sets it before
      // TTM_TRACKACTIVATE, which shows the tip there.
      case TTM_TRACKPOSITION: trackPos = QPoint(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))); if (tracking) { for (auto& t : tools) if (t.flags & TTF_TRACK) ShowTip(ToQ(t.text), trackPos, nullptr); } return true;
      case TTM_TRACKACTIVATE:
        tracking = wp != 0;
        if (tracking && ti) { if (Tool* t = Find(ti)) ShowTip(ToQ(t->text), trackPos, nullptr); }
        else HideTip();
        return true;
      case TTM_POP: HideTip(); return true;
      case TTM_GETTOOLCOUNT: *res = static_cast<LRESULT>(tools.size()); return true;
      case TTM_RELAYEVENT: case TTM_SETDELAYTIME: case TTM_UPDATE: case TTM_SETTIPBKCOLOR: case TTM_SETTIPTEXTCOLOR: return true;
      default: (void)w; return false;
    }
  }
};

}  // namespace

// ---------------------------------------------------------------- tip window
namespace {
// One label serves all tracked tips, so a new tip replaces the last. The QPointer becomes null if
// the label is deleted elsewhere, and ShowTip then makes a new one.
QPointer<QLabel> g_tip;
}
void ShowTip(const QString& text, QPoint globalPos, QWidget*) {
  // An empty text hides the tip, so callers need not treat it separately and no empty box appears.
  if (text.isEmpty()) { HideTip(); return; }
  globalPos = ToQt(globalPos);   // screen coordinates come in device pixels
  if (!g_tip) {
    g_tip = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    g_tip->setMargin(3);
    g_tip->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette pal = g_tip->palette();
    pal.setColor(QPalette::Window, ToQColor(GetSysColor(COLOR_INFOBK)));
    pal.setColor(QPalette::WindowText, ToQColor(GetSysColor(COLOR_INFOTEXT)));
    g_tip->setPalette(pal);
    g_tip->setAutoFillBackground(true);
  }
  g_tip->setFont(DefaultGuiFont());
  g_tip->setText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  // The label has to be sized to its new text and font before it is shown, or it would appear in
  // the size of the previous tip.
  g_tip->adjustSize();
  g_tip->move(globalPos);
  g_tip->show();
}
void HideTip() { if (g_tip) g_tip->hide(); }

// ---------------------------------------------------------------- colours from WM_CTLCOLOR*
void ApplyPaletteColours(Window* w, UINT ctlMsg) {
  if (!w || !w->w) return;
  UINT msg = ctlMsg;
  HWND target = w->parent;
  // A dialog is asked about its own background and answers itself; a control's question goes to
  // its parent. Without an explicit message the class name decides below, and push and owner-drawn
  // buttons yield 0, which means their colours are left alone.
  if (w->isDialog) { msg = WM_CTLCOLORDLG; target = w->h; }
  else if (!msg) {
    if (EqualsNoCase(w->cls, u"Static")) msg = WM_CTLCOLORSTATIC;
    else if (EqualsNoCase(w->cls, u"Edit")) msg = (w->style & ES_READONLY) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    else if (EqualsNoCase(w->cls, u"Button")) {
      DWORD t = w->style & BS_TYPEMASK;
      msg = (t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_OWNERDRAW) ? 0 : WM_CTLCOLORSTATIC;
    } else if (EqualsNoCase(w->cls, u"ListBox")) msg = WM_CTLCOLORLISTBOX;
    else if (EqualsNoCase(w->cls, u"ComboBox")) msg = WM_CTLCOLOREDIT;
  }
  if (!msg || !Get(target)) return;
  // Only windows whose parent (or itself) has a C++ object can answer differently.
  Window* tw = Get(target);
  if (!tw->wnd && !w->wnd) return;
  // The handler gets a device context with nothing to paint on. It exists to catch SetTextColor,
  // SetBkColor and SetBkMode; their values are read back from it and must be taken before FreeDC.
  HDC dc = MakeDC(nullptr, w->h, 0);
  LRESULT r = Send(target, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(w->h));
  DCObject* d = DCFrom(dc);
  COLORREF text = d->text, bk = d->bk;
  int mode = d->bkMode;
  FreeDC(dc);
  auto* brush = dynamic_cast<BrushObject*>(ZLGdiObject::FromHandle(reinterpret_cast<void*>(r)));
  QPalette pal = w->w->palette();
  // Edit, list and combo boxes paint their field with the Base role, everything else with Window.
  // Using the wrong role would change the palette without a visible effect.
  QPalette::ColorRole bgRole = (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) ? QPalette::Base : QPalette::Window;
  // Tracks whether a colour really differs. This runs at the start of each paint, and setPalette
  // asks for another paint, so setting an unchanged palette would keep the widget repainting
  // without end.
  bool changed = false;
  QColor tc = ToQColor(text);
  if (pal.color(QPalette::WindowText) != tc) { pal.setColor(QPalette::WindowText, tc); pal.setColor(QPalette::Text, tc); pal.setColor(QPalette::ButtonText, tc); changed = true; }
  // A real brush sets the background. A null brush matches neither this branch nor the next, so
  // the present background stays. Without any brush, the background colour counts if the mode is
  // still OPAQUE.
  if (brush && !brush->null) {
    QColor bc = ToQColor(brush->color);
    bool combo = EqualsNoCase(w->cls, u"ComboBox");
    if (pal.color(bgRole) != bc || (combo && pal.color(QPalette::Button) != bc)) {
      pal.setColor(bgRole, bc);
      if (bgRole == QPalette::Window || combo) pal.setColor(QPalette::Button, bc);
      changed = true;
    }
    if (w->isDialog) w->dlgBrushColor = brush->color;
  } else if (mode == OPAQUE && !brush) {
    QColor bc = ToQColor(bk);
    if (pal.color(bgRole) != bc) { pal.setColor(bgRole, bc); changed = true; }
  }
  if (changed) {
    // Qt does not fill a plain child widget's background by itself. The fill is switched on for
    // dialogs and for controls that got a brush for the Window role.
    w->w->setAutoFillBackground(w->isDialog || (brush && !brush->null && bgRole == QPalette::Window && !w->isDialog));
    w->w->setPalette(pal);
  }
}

// ---------------------------------------------------------------- the factory
std::unique_ptr<ClassProc> MakeClass(Window* w, QWidget* parent, QWidget** widget) {
  const std::u16string& cls = w->cls;
  HWND h = w->h;
  // Some Qt controls are built from inner widgets that receive the events themselves. They are all
  // bridged to the same Window; this must come after the children exist, so it is the last step
  // for each control that needs it.
  auto bridgeAll = [&](QWidget* q) {
    for (QWidget* c : q->findChildren<QWidget*>()) Bridge(c, w);
  };
  if (EqualsNoCase(cls, u"Button")) {
    auto p = std::make_unique<ButtonClass>();
    DWORD type = w->style & BS_TYPEMASK;
    ButtonClass* bc = p.get();
    if (type == BS_GROUPBOX) {
      auto* g = new Hosted<QGroupBox>(h, parent);
      // A group box is a sibling of the controls it surrounds, not their parent. If it took mouse
      // events, it could cover them and catch their clicks.
      g->setAttribute(Qt::WA_TransparentForMouseEvents, true);
      bc->group = g;
      *widget = g;
    } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE) {
      auto* c = new Hosted<QCheckBox>(h, parent);
      c->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
      bool autoCheck = type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE;
      if (!autoCheck) c->setCheckable(true);
      QObject::connect(c, &QCheckBox::clicked, [h, c, autoCheck](bool) {
        Window* cw = Get(h);
        if (!cw) return;
        // Qt has already changed the tick when clicked arrives. A BS_CHECKBOX leaves that decision
        // to the parent, so the change is taken back silently before BN_CLICKED; the handler then
        // sets the state with BM_SETCHECK if it wants to.
        if (!autoCheck) { QSignalBlocker sb(c); c->setChecked(!c->isChecked()); }
        Notify(cw, BN_CLICKED);
      });
      bc->b = c;
      *widget = c;
    } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
      auto* r = new Hosted<QRadioButton>(h, parent);
      // Qt would treat all radio buttons under one parent as a single group. Here WS_GROUP marks
      // the groups, so the exclusion is done by hand in the click handler.
      r->setAutoExclusive(false);
      bool autoR = type == BS_AUTORADIOBUTTON;
      QObject::connect(r, &QRadioButton::clicked, [h, r, autoR](bool) {
        Window* cw = Get(h);
        if (!cw) return;
        if (autoR) {
          // Uncheck the other radio buttons of the group (controls up to the next WS_GROUP).
          QSignalBlocker sb(r);
          // With Qt's exclusion off, a click on a button already selected would deselect it.
          // Setting it again keeps one choice in the group.
          r->setChecked(true);
          Window* pw = Get(cw->parent);
          if (pw) {
            auto& kids = pw->children;
            auto it = std::find(kids.begin(), kids.end(), h);
            auto start = it;
            // Goes back to the button that opens the group, or to the first child if no WS_GROUP
            // is found. With children A (group), B, C, D (group), a click on C goes back to A; the
            // next loop then clears A and B and stops at D.
            while (start != kids.begin()) { Window* k = Get(*start); if (k && (k->style & WS_GROUP)) break; --start; }
            for (auto k = start; k != kids.end(); ++k) {
              Window* kw = Get(*k);
              if (!kw) continue;
              if (k != start && (kw->style & WS_GROUP)) break;
              DWORD t = kw->style & BS_TYPEMASK;
              if (*k != h && EqualsNoCase(kw->cls, u"Button") && (t == BS_AUTORADIOBUTTON)) SendMessageW(*k, BM_SETCHECK, BST_UNCHECKED, 0);
            }
          }
        } else {
          QSignalBlocker sb(r);
          r->setChecked(!r->isChecked());
        }
        Notify(cw, BN_CLICKED);
      });
      bc->b = r;
      *widget = r;
    } else {
      auto* b = new Hosted<QPushButton>(h, parent);
      // Otherwise Qt would make whichever push button has the focus the dialog's default; here
      // BS_DEFPUSHBUTTON alone decides.
      b->setAutoDefault(false);
      b->setDefault(type == BS_DEFPUSHBUTTON);
      {
        // The live style decides, so owner draw switched on after creation
        // (ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW)) paints through WM_DRAWITEM too.
        b->defaultPaint = [h, b](QPaintEvent*) {
          Window* cw = Get(h);
          // Returning true tells Hosted that painting is done, so nothing is drawn for a window
          // that no longer exists. Returning false on the next line hands any style but owner draw
          // to Qt.
          if (!cw) return true;
          if ((cw->style & BS_TYPEMASK) != BS_OWNERDRAW) return false;
          QPainter painter(b);
          painter.scale(1 / Ratio(), 1 / Ratio());   // GDI draws in device pixels
          HDC dc = MakeDC(&painter, h, 0);
          DRAWITEMSTRUCT dis{};
          dis.CtlType = ODT_BUTTON;
          dis.CtlID = static_cast<UINT>(cw->id);
          dis.itemAction = ODA_DRAWENTIRE;
          dis.itemState = (b->isDown() ? ODS_SELECTED : 0) | (b->hasFocus() ? ODS_FOCUS : 0) | (!b->isEnabled() ? ODS_DISABLED : 0);
          dis.hwndItem = h;
          dis.hDC = dc;
          dis.rcItem = RECT{0, 0, b->width(), b->height()};
          Window* pw = Get(cw->parent);
          // The parent draws the button if it has a C++ object. Otherwise the button's own object
          // receives the message as a reflected notification, so a button class can draw itself.
          if (pw && pw->wnd) Send(cw->parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
          else if (cw->wnd) { LRESULT r = 0; cw->wnd->OnChildNotify(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis), &r); }
          FreeDC(dc);
          return true;
        };
      }
      QObject::connect(b, &QPushButton::clicked, [h] { if (Window* cw = Get(h)) Notify(cw, BN_CLICKED); });
      bc->b = b;
      *widget = b;
    }
    return p;
  }
  if (EqualsNoCase(cls, u"Edit")) {
    auto p = std::make_unique<EditClass>();
    EditClass* ec = p.get();
    if (w->style & ES_MULTILINE) {
      auto* m = new Hosted<QPlainTextEdit>(h, parent);
      // Tab moves on to the next control instead of inserting a tab character.
      m->setTabChangesFocus(true);
      ec->multi = m;
      QObject::connect(m, &QPlainTextEdit::textChanged, [h, ec] {
        Window* cw = Get(h);
        if (!cw) return;
        ec->modified = true;
        Notify(cw, EN_UPDATE);
        // The EN_UPDATE handler may destroy the window, and cw would then point to freed memory;
        // EN_CHANGE goes out only if the handle still resolves. The other paired notifications
        // follow the same pattern.
        if (Get(h)) Notify(cw, EN_CHANGE);
      });
      *widget = m;
      bridgeAll(m);
    } else {
      auto* l = new Hosted<QLineEdit>(h, parent);
      ec->line = l;
      // textChanged also fires for changes made by code, so SetText and EM_REPLACESEL notify the
      // parent just as typing does.
      QObject::connect(l, &QLineEdit::textChanged, [h, ec] {
        Window* cw = Get(h);
        if (!cw) return;
        ec->modified = true;
        Notify(cw, EN_UPDATE);
        if (Get(h)) Notify(cw, EN_CHANGE);
      });
      *widget = l;
    }
    return p;
  }
  if (EqualsNoCase(cls, u"Static")) {
    auto p = std::make_unique<StaticClass>();
    auto* l = new Hosted<QLabel>(h, parent);
    p->label = l;
    *widget = l;
    return p;
  }
  if (EqualsNoCase(cls, u"ComboBox")) {
    auto p = std::make_unique<ComboClass>();
    auto* c = new ZCombo(h, parent);
    DWORD type = w->style & 3;
    // The low two bits hold the combo type. CBS_SIMPLE and CBS_DROPDOWN have an edit field; a
    // drop-down list has none, so lineEdit() is null for it and the code has to test for that.
    c->setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
    // Qt would otherwise add typed text to the list when Enter is pressed. The completer is
    // removed below for a similar reason: it would finish the user's text on its own.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(30);
    if (c->lineEdit()) c->lineEdit()->setCompleter(nullptr);
    p->c = c;
    // activated comes from the user's choice and not from setCurrentIndex, so messages that move
    // the selection send no CBN_SELCHANGE. It also fires when the same item is chosen again.
    QObject::connect(c, qOverload<int>(&QComboBox::activated), [h](int) {
      Window* cw = Get(h);
      if (!cw) return;
      Notify(cw, CBN_SELCHANGE);
      if (Get(h)) Notify(cw, CBN_SELENDOK);
    });
    if (QLineEdit* le = c->lineEdit()) {
      // textEdited reports the user's typing only. Text set by SetText or by choosing an item does
      // not send CBN_EDITCHANGE.
      QObject::connect(le, &QLineEdit::textEdited, [h](const QString&) {
        Window* cw = Get(h);
        if (!cw) return;
        Notify(cw, CBN_EDITUPDATE);
        if (Get(h)) Notify(cw, CBN_EDITCHANGE);
      });
    }
    *widget = c;
    bridgeAll(c);
    return p;
  }
  if (EqualsNoCase(cls, u"ListBox")) {
    auto p = std::make_unique<ListBoxClass>();
    auto* l = new Hosted<QListWidget>(h, parent);
    l->setSelectionMode((w->style & LBS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                        : (w->style & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                        : QAbstractItemView::SingleSelection);
    l->setUniformItemSizes(true);
    p->l = l;
    // Without LBS_NOTIFY nothing is connected and the parent hears of no selection or double
    // click. The style is read once here, so adding the bit later has no effect.
    if (w->style & LBS_NOTIFY) {
      QObject::connect(l, &QListWidget::itemSelectionChanged, [h] { if (Window* cw = Get(h)) Notify(cw, LBN_SELCHANGE); });
      QObject::connect(l, &QListWidget::itemDoubleClicked, [h](QListWidgetItem*) { if (Window* cw = Get(h)) Notify(cw, LBN_DBLCLK); });
    }
    *widget = l;
    Bridge(l->viewport(), w);
    return p;
  }
  if (EqualsNoCase(cls, u"msctls_progress32")) {
    auto p = std::make_unique<ProgressClass>();
    auto* b = new Hosted<QProgressBar>(h, parent);
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(false);
    b->setOrientation((w->style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    p->p = b;
    *widget = b;
    return p;
  }
  if (EqualsNoCase(cls, u"SysIPAddress32")) {
    auto p = std::make_unique<IpClass>();
    auto* host = new Hosted<QFrame>(h, parent);
    host->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Addresses read left to right also in mirrored windows.
    host->setLayoutDirection(Qt::LeftToRight);
    host->setAutoFillBackground(true);
    host->setBackgroundRole(QPalette::Base);
    auto* lay = new QHBoxLayout(host);
    lay->setContentsMargins(2, 0, 2, 0);
    lay->setSpacing(0);
    for (int k = 0; k < 4; ++k) {
      auto* e = new QLineEdit(host);
      e->setFrame(false);
      e->setAlignment(Qt::AlignCenter);
      e->setMaxLength(3);
      e->setValidator(new QIntValidator(0, 255, e));
      p->f[k] = e;
      lay->addWidget(e, 1);
      if (k < 3) { auto* dot = new QLabel(QStringLiteral("."), host); lay->addWidget(dot); }
      QObject::connect(e, &QLineEdit::textEdited, [h, p = p.get(), k](const QString& t) {
        // After a third digit the focus moves on to the next field, except from the last. This
        // reacts to typing only, so IPM_SETADDRESS does not move the focus and sends no EN_CHANGE.
        if (t.size() == 3 && k < 3) p->f[k + 1]->setFocus();
        if (Window* cw = Get(h)) Notify(cw, EN_CHANGE);
      });
    }
    // Giving the focus to the control as a whole puts the caret into the first field.
    host->setFocusProxy(p->f[0]);
    *widget = host;
    bridgeAll(host);
    return p;
  }
  if (EqualsNoCase(cls, u"SysListView32")) return MakeListView(w, parent, widget);
  if (EqualsNoCase(cls, u"tooltips_class32")) {
    auto p = std::make_unique<TipClass>();
    auto* q = new QWidget(nullptr);
    // The tooltip window needs a widget to stand for it, but that widget must never appear; the
    // visible tip is Qt's own or the label made by ShowTip.
    q->setAttribute(Qt::WA_DontShowOnScreen, true);
    *widget = q;
    return p;
  }
  *widget = MakeHost(w, parent);
  return std::make_unique<HostClass>();
}

}  // namespace zlui

using namespace zlui;

// Returns the handles and areas of a combo's parts, creating the windows for the list and edit
// field on the first call and reusing them while they exist. Fails for a null info, an unknown
// handle or another class; the class check is also what makes the cast to ComboClass valid. For a
// combo without an edit field hwndItem stays null.
BOOL GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info) {
  Window* w = Get(combo);
  if (!w || !info || !EqualsNoCase(w->cls, u"ComboBox")) return FALSE;
  info->hwndCombo = combo;
  auto* cc = static_cast<ComboClass*>(w->proc.get());
  if (!cc->listHwnd || !IsWindow(cc->listHwnd)) {
    auto lp = std::make_unique<ComboListClass>();
    lp->c = cc->c;
    // The combo box becomes the parent of the list's window. ComboListClass::Select depends on
    // this, as it sends CBN_SELCHANGE through w->parent.
    cc->listHwnd = Adopt(u"ComboLBox", cc->c->view(), combo, 0, std::move(lp));
    Bridge(cc->c->view()->viewport(), Get(cc->listHwnd));
  }
  if (cc->c->lineEdit() && (!cc->editHwnd || !IsWindow(cc->editHwnd))) {
    auto ep = std::make_unique<EditClass>();
    ep->line = cc->c->lineEdit();
    cc->editHwnd = Adopt(u"Edit", cc->c->lineEdit(), combo, 0, std::move(ep));
  }
  info->hwndItem = cc->editHwnd;
  info->hwndList = cc->listHwnd;
  RECT r{};
  GetClientRect(combo, &r);
  info->rcItem = r;
  // The button is taken to be as wide as a vertical scroll bar at the right edge: with a client
  // width of 100 and a scroll bar width of 17 it runs from 83 to 100.
  info->rcButton = RECT{r.right - GetSystemMetrics(SM_CXVSCROLL), r.top, r.right, r.bottom};
  return TRUE;
}

// MakeClass recognises the common control classes by name, so nothing needs to be registered and
// this can simply report success.
BOOL InitCommonControlsEx(const void*) { return TRUE; }
void InitCommonControls() {}
HRESULT SetWindowTheme(HWND, LPCWSTR, LPCWSTR) { return S_OK; }
