// Message boxes, the task dialog, file and folder dialogs, popup menus and the test hook.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <deque>
#include <mutex>
#include <optional>

#include "afxdlgs.h"
#include "testing.h"
#include "uiimpl.h"

using namespace zlui;
namespace zt = zlui::testing;

namespace zlui { void SetDpiValue(int dpi); }

// ---------------------------------------------------------------- the test hook
namespace zlui::testing {
namespace {
// Guards the hook state below. Answered calls the responder while holding it, and std::mutex is
// not recursive, so a responder must not call Expect, Reset or another function here that locks
// it.
std::mutex g_m;
// Set by Expect, SetResponder and SetFailureReporter, and left set by Reset. Once it is true,
// prompts are answered by script and no longer shown for real, even when no answers are queued.
bool g_active = false;
// Queued in the order given, but matched by kind: an answer for a later kind can be used while an
// earlier one still waits.
std::deque<Answer> g_answers;
std::vector<Prompt> g_prompts;
std::vector<std::string> g_unexpected;
std::function<bool(const Prompt&, Answer&)> g_responder;
std::function<void(const std::string&)> g_report;
// One-shot callbacks: NotifyModal takes the whole list for a single modal window. g_onEveryModal
// stays in place until Reset or a new OnEveryModal.
std::vector<std::function<void(HWND)>> g_onModal;
struct PromptShot {
  PromptKind kind = PromptKind::MessageBox;
  std::string path;
  // Labels of the submenu items to open, outermost first. Only ShootMenu reads it; a message box
  // picture ignores it.
  std::vector<std::u16string> openPath;
};
// Holds at most one request, so a second ShootNextPrompt before the prompt appears replaces the
// first.
std::optional<PromptShot> g_shot;
std::function<void(HWND)> g_onEveryModal;
const char* KindName(PromptKind k) {
  switch (k) {
    case PromptKind::MessageBox: return "message box";
    case PromptKind::TaskDialog: return "task dialog";
    case PromptKind::FileOpen: return "open file dialog";
    case PromptKind::FileSave: return "save file dialog";
    case PromptKind::Folder: return "folder dialog";
    case PromptKind::PopupMenu: return "popup menu";
  }
  return "prompt";
}
}  // namespace

void Expect(Answer a) { std::lock_guard<std::mutex> l(g_m); g_active = true; g_answers.push_back(std::move(a)); }
void ExpectMessageBox(int result) { Expect({PromptKind::MessageBox, result, {}}); }
void ExpectTaskDialog(int buttonId) { Expect({PromptKind::TaskDialog, buttonId, {}}); }
// DoModal decides by the path list and does not look at the result, so an empty list is what makes
// the dialog return IDCANCEL.
void ExpectFile(PromptKind kind, std::vector<std::u16string> paths) { Expect({kind, paths.empty() ? IDCANCEL : IDOK, std::move(paths)}); }
void ExpectFolder(std::u16string path) { Expect({PromptKind::Folder, path.empty() ? IDCANCEL : IDOK, path.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{path}}); }
// A commandId of 0 stands for a menu closed without a choice, since TrackPopupMenu treats 0 as
// nothing chosen.
void ExpectMenu(UINT commandId) { Expect({PromptKind::PopupMenu, static_cast<int>(commandId), {}}); }
void SetResponder(std::function<bool(const Prompt&, Answer&)> r) { std::lock_guard<std::mutex> l(g_m); g_active = true; g_responder = std::move(r); }
// Returns the live list, not a copy: later prompts append to it and Reset empties it, so copy what
// must outlast either.
const std::vector<Prompt>& Prompts() { return g_prompts; }
std::vector<std::string> Unexpected() { std::lock_guard<std::mutex> l(g_m); return g_unexpected; }
void SetFailureReporter(std::function<void(const std::string&)> report) { std::lock_guard<std::mutex> l(g_m); g_report = std::move(report); g_active = true; }
// Clears scripts, records and modal callbacks but keeps g_active, g_report and a pending g_shot. A
// prompt after Reset is therefore still answered with a cancel and recorded as unexpected.
void Reset() {
  std::lock_guard<std::mutex> l(g_m);
  g_answers.clear();
  g_prompts.clear();
  g_unexpected.clear();
  g_responder = nullptr;
  g_onModal.clear();
  g_onEveryModal = nullptr;
}
// Reports unexpected prompts first, then answers nobody used. With two message box answers queued
// and one prompt shown, the leftover one yields one report.
void Verify() {
  std::vector<std::string> problems;
  std::function<void(const std::string&)> report;
  {
    // The state is copied in its own block because Reset below takes the same lock. The reporter
    // then runs unlocked, so it may call back into the hook.
    std::lock_guard<std::mutex> l(g_m);
    problems = g_unexpected;
    for (const Answer& a : g_answers) problems.push_back(std::string("scripted answer for a ") + KindName(a.kind) + " was not used");
    report = g_report;
  }
  Reset();
  for (const auto& p : problems) if (report) report(p);
}
// Does not activate the hook by itself: without a script the prompt is pictured and then also
// shown for real.
void ShootNextPrompt(PromptKind kind, const std::string& path, std::vector<std::u16string> openPath) {
  std::lock_guard<std::mutex> l(g_m);
  g_shot = PromptShot{kind, path, std::move(openPath)};
}
// The picture asked for a prompt of this kind, taken once.
std::optional<PromptShot> TakeShot(PromptKind kind) {
  std::lock_guard<std::mutex> l(g_m);
  // A request for another kind stays pending until a prompt of its own kind comes along.
  if (!g_shot || g_shot->kind != kind) return std::nullopt;
  std::optional<PromptShot> out = std::move(g_shot);
  // Moving from an optional leaves it engaged with a moved-from value, so without the reset the
  // next prompt of this kind would take a shot with an empty path.
  g_shot.reset();
  return out;
}
void SetDpi(int dpi) { zlui::SetDpiValue(dpi); }
int Dpi() { return zlui::Dpi(); }

// The predicate is tested before pumping, so a condition that already holds returns true without
// processing an event. Must run where Qt events may be processed, because it pumps the calling
// thread.
bool PumpUntil(const std::function<bool()>& pred, int timeoutMs) {
  EnsureUi();
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents does not deliver deleteLater requests made outside a running event loop, so
    // they are flushed explicitly. Without this, a predicate waiting for a widget to be destroyed
    // could run into the timeout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}
// The predicate never holds, so this pumps until the timeout; the false result is expected and
// dropped.
void PumpFor(int ms) { PumpUntil([] { return false; }, ms); }
void OnModal(std::function<void(HWND)> fn) { std::lock_guard<std::mutex> l(g_m); g_onModal.push_back(std::move(fn)); }
void OnEveryModal(std::function<void(HWND)> fn) { std::lock_guard<std::mutex> l(g_m); g_onEveryModal = std::move(fn); }
// Callbacks are gathered under the lock and posted after it is released: first the one-shot ones
// in the order added, then the repeating one.
void NotifyModal(HWND h) {
  std::vector<std::function<void(HWND)>> fns;
  {
    std::lock_guard<std::mutex> l(g_m);
    // The swap must come before the push below. The other way round, the repeating callback would
    // land in g_onModal and run once more for the next modal.
    fns.swap(g_onModal);
    if (g_onEveryModal) fns.push_back(g_onEveryModal);
  }
  for (auto& f : fns) PostToUi([f, h] { f(h); });
}

// Returns false when the handle has no live widget as well as when the file cannot be written.
bool SaveWindowPng(HWND hWnd, const std::string& path) {
  bool ok = false;
  RunOnUi([&] {
    Window* w = Get(hWnd);
    if (!w || !w->w) return;
    QPixmap pm = w->w->grab();
    ok = pm.save(QString::fromStdString(path), "PNG");
  });
  return ok;
}

// Sends a Win32 mouse message as a Qt event, with x and y in client coordinates. A message not in
// the switch, such as WM_MOUSEMOVE, becomes a move with no button of its own.
void Mouse(HWND hWnd, UINT msg, int x, int y, UINT keys) {
  RunOnUi([&] {
    Window* w = Get(hWnd);
    if (!w || !w->w) return;
    QWidget* host = w->w.data();
    QPoint q = ClientToQt(w, QPoint(x, y));
    QWidget* target = host->childAt(q);
    // A child that belongs to a different Window must not get the event, because the message is
    // addressed to hWnd; the host takes it instead.
    if (!target || FromWidget(target) != w) target = host;
    QPoint local = target->mapFrom(host, q);
    QPoint global = target->mapToGlobal(local);
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (msg) {
      case WM_LBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
      case WM_LBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::LeftButton; break;
      case WM_LBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::LeftButton; break;
      case WM_RBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::RightButton; break;
      case WM_RBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::RightButton; break;
      default: break;
    }
    // Qt counts the button as held during a press or double click but not in its release. The keys
    // argument adds others: a move with MK_LBUTTON has button NoButton and buttons LeftButton,
    // which is a drag.
    Qt::MouseButtons buttons = (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) ? Qt::MouseButtons(button) : Qt::MouseButtons();
    if (keys & MK_LBUTTON) buttons |= Qt::LeftButton;
    if (keys & MK_RBUTTON) buttons |= Qt::RightButton;
    QMouseEvent ev(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    // Moves the real cursor too, so handlers that ask for the global cursor position see the same
    // point as the event.
    QCursor::setPos(global);
    QApplication::sendEvent(target, &ev);
  });
}
// Mouse looks the window up anew for both halves, so if the press destroys it the release finds no
// window and does nothing.
void Click(HWND hWnd, int x, int y, bool right) {
  Mouse(hWnd, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, x, y);
  Mouse(hWnd, right ? WM_RBUTTONUP : WM_LBUTTONUP, x, y);
}
// Sends a press and a release to the widget that takes the keyboard for this window. The mods use
// the MK_ bits: 'C' with MK_CONTROL gives Key_C with ControlModifier and no text.
void Key(HWND hWnd, UINT vk, char16_t ch, UINT mods) {
  RunOnUi([&] {
    Window* w = Get(hWnd);
    if (!w || !w->w) return;
    QWidget* target = w->w->focusProxy() ? w->w->focusProxy() : w->w.data();
    // The event enters at the viewport of a scroll area; a key event the viewport ignores is
    // passed on by Qt to its parent, the scroll area.
    if (auto* sa = qobject_cast<QAbstractScrollArea*>(target)) target = sa->viewport();
    int key = 0;
    switch (vk) {
      case VK_RETURN: key = Qt::Key_Return; break;
      case VK_ESCAPE: key = Qt::Key_Escape; break;
      case VK_TAB: key = Qt::Key_Tab; break;
      case VK_BACK: key = Qt::Key_Backspace; break;
      case VK_DELETE: key = Qt::Key_Delete; break;
      case VK_LEFT: key = Qt::Key_Left; break;
      case VK_RIGHT: key = Qt::Key_Right; break;
      case VK_UP: key = Qt::Key_Up; break;
      case VK_DOWN: key = Qt::Key_Down; break;
      case VK_HOME: key = Qt::Key_Home; break;
      case VK_END: key = Qt::Key_End; break;
      case VK_SPACE: key = Qt::Key_Space; break;
      // Qt's codes for the upper-case letters and digits equal their character codes, so these
      // pass through. Other keys get code 0 and are recognisable only by their text.
      default: key = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') ? static_cast<int>(vk) : 0; break;
    }
    // An explicit ch wins. Otherwise Return, Escape and Backspace carry the control characters 13,
    // 27 and 8, as WM_CHAR does on Windows, and the remaining keys carry no text.
    QString text = ch ? QString(QChar(ch)) : (vk == VK_RETURN ? QStringLiteral("\r") : vk == VK_ESCAPE ? QString(QChar(27)) : vk == VK_BACK ? QString(QChar(8)) : QString());
    Qt::KeyboardModifiers qm;
    if (mods & MK_CONTROL) qm |= Qt::ControlModifier;
    if (mods & MK_SHIFT) qm |= Qt::ShiftModifier;
    QKeyEvent down(QEvent::KeyPress, key, qm, text);
    QApplication::sendEvent(target, &down);
    // The press may have closed the window, Escape in a dialog for instance, and target would then
    // dangle, so the release is dropped.
    if (!Get(hWnd)) return;
    QKeyEvent up(QEvent::KeyRelease, key, qm, text);
    QApplication::sendEvent(target, &up);
  });
}
// Delivers just the close event, so the widget's own handler decides what happens. QWidget::close
// would also hide the widget after an accepted event.
void CloseByUser(HWND hWnd) {
  RunOnUi([&] {
    Window* w = Get(hWnd);
    if (!w || !w->w) return;
    QCloseEvent ev;
    QApplication::sendEvent(w->w.data(), &ev);
  });
}

// A prompt asks the script. Returns false when no test hook is active (show for real).
bool Answered(Prompt p, Answer* out) {
  std::lock_guard<std::mutex> l(g_m);
  // Without an active hook the prompt is not even recorded, and the caller has to show it itself.
  if (!g_active) return false;
  p.fromWorkerThread = !OnUiThread();
  g_prompts.push_back(p);
  // What the responder starts from: if it returns true without touching the answer, the prompt
  // counts as cancelled, or as 0 for a popup menu.
  Answer a{p.kind, p.kind == PromptKind::PopupMenu ? 0 : IDCANCEL, {}};
  // The responder goes before the queue. When it returns false its changes to a are dropped and
  // the queued answers get their turn.
  if (g_responder && g_responder(p, a)) { *out = a; return true; }
  // Takes the oldest answer of the same kind and skips the others. With a file answer queued
  // before a message box answer, a message box uses the second and the first stays.
  for (auto it = g_answers.begin(); it != g_answers.end(); ++it) {
    if (it->kind == p.kind) { *out = *it; g_answers.erase(it); return true; }
  }
  // Nothing matched: the prompt is noted for Verify and cancelled. It still counts as answered, so
  // a test run does not hang on a real dialog.
  g_unexpected.push_back(std::string("unexpected ") + KindName(p.kind) + ": " + QString::fromUtf16(p.text.data(), static_cast<qsizetype>(p.text.size())).toStdString());
  *out = Answer{p.kind, p.kind == PromptKind::PopupMenu ? 0 : IDCANCEL, {}};
  return true;
}
}  // namespace zlui::testing


// ---------------------------------------------------------------- message boxes
static std::u16string U16(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); }

namespace {
using BoxButtons = std::vector<std::pair<QPushButton*, int>>;
// The box as a message box of the type shows it.
void FillMessageBox(QMessageBox& box, const zt::Prompt& p, UINT type, BoxButtons& buttons) {
  box.setWindowTitle(ToQ(p.title));
  box.setText(ToQ(p.text));
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  // Buttons are stored with their Win32 ids in the order added. That order matters twice: the
  // default button is picked by index, and the caller maps the clicked button back to its id.
  auto add = [&](const char* t, int id, QMessageBox::ButtonRole role) { buttons.push_back({box.addButton(QString::fromLatin1(t), role), id}); };
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: add("OK", IDOK, QMessageBox::AcceptRole); add("Cancel", IDCANCEL, QMessageBox::RejectRole); break;
    case MB_YESNO: add("&Yes", IDYES, QMessageBox::YesRole); add("&No", IDNO, QMessageBox::NoRole); break;
    case MB_YESNOCANCEL: add("&Yes", IDYES, QMessageBox::YesRole); add("&No", IDNO, QMessageBox::NoRole); add("Cancel", IDCANCEL, QMessageBox::RejectRole); break;
    case MB_RETRYCANCEL: add("&Retry", IDRETRY, QMessageBox::AcceptRole); add("Cancel", IDCANCEL, QMessageBox::RejectRole); break;
    case MB_ABORTRETRYIGNORE: add("&Abort", IDABORT, QMessageBox::RejectRole); add("&Retry", IDRETRY, QMessageBox::AcceptRole); add("&Ignore", IDIGNORE, QMessageBox::AcceptRole); break;
    default: add("OK", IDOK, QMessageBox::AcceptRole); break;
  }
  // Turns the default-button bits into an index. MB_YESNO with MB_DEFBUTTON2 gives 1, the No
  // button; the same bit with a lone OK button is out of range, and no default is set.
  size_t def = (type & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : (type & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : 0;
  if (def < buttons.size()) box.setDefaultButton(buttons[def].first);
  if (type & MB_RTLREADING) box.setLayoutDirection(Qt::RightToLeft);
}
// Returns the top-level window around the owner, or null when the handle has no widget, which
// gives a dialog without a parent.
QWidget* OwnerWidget(HWND owner) {
  Window* ow = Get(owner);
  return ow && ow->w ? ow->w->window() : nullptr;
}
// The shown widget once its pending events ran.
QPixmap GrabShown(QWidget* w) {
  // Lets the show and layout events run first; a grab before them could catch the widget
  // unfinished.
  QCoreApplication::processEvents();
  QPixmap pm = w->grab();
  return pm;
}
}  // namespace

// Asks the hook first, then takes a requested picture whether or not there was an answer, and runs
// a real box only if unanswered.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  zt::Prompt p;
  p.kind = zt::PromptKind::MessageBox;
  p.owner = owner;
  p.text = U16(text);
  // A null caption means "Error", as on Windows. An empty caption is kept empty, which
  // AfxMessageBox relies on when there is no application name.
  p.title = caption ? U16(caption) : std::u16string(u"Error");
  p.style = type;
  zt::Answer a{};
  const bool answered = zt::Answered(p, &a);
  if (auto shot = zt::TakeShot(zt::PromptKind::MessageBox)) {
    EnsureUi();
    RunOnUi([&] {
      QMessageBox box(OwnerWidget(owner));
      BoxButtons buttons;
      FillMessageBox(box, p, type, buttons);
      // Uses show rather than exec, so taking the picture does not wait for a user. The box is
      // separate from the one run below.
      box.show();
      GrabShown(&box).save(QString::fromStdString(shot->path), "PNG");
      box.hide();
    });
  }
  if (answered) return a.result;
  EnsureUi();
  int result = IDCANCEL;
  RunOnUi([&] {
    QMessageBox box(OwnerWidget(owner));
    BoxButtons buttons;
    FillMessageBox(box, p, type, buttons);
    box.exec();
    // The fallback when the box ends without one of the listed buttons. A plain OK box gives IDOK,
    // and a Yes/No box gives IDNO because it has no cancel to report.
    result = ((type & MB_TYPEMASK) == MB_OK) ? IDOK : ((type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL);
    for (auto& [b, id] : buttons) if (box.clickedButton() == b) result = id;
  });
  return result;
}

// Makes no sound when no UI exists yet, rather than starting one for a beep, and reports success
// either way.
BOOL MessageBeep(UINT) { if (UiExists()) PostToUi([] { QApplication::beep(); }); return TRUE; }

int AfxMessageBox(LPCTSTR text, UINT type, UINT) {
  CWinApp* app = AfxGetApp();
  HWND owner = GetActiveWindow();
  return MessageBoxW(owner, text, app && app->m_pszAppName ? app->m_pszAppName : u"", type);
}
int AfxMessageBox(UINT, UINT type, UINT) { return AfxMessageBox(u"", type, 0); }

// ---------------------------------------------------------------- task dialog
HRESULT TaskDialogIndirect(const TASKDIALOGCONFIG* c, int* button, int* radio, BOOL* verified) {
  if (!c) return E_INVALIDARG;
  zt::Prompt p;
  p.kind = zt::PromptKind::TaskDialog;
  p.owner = c->hwndParent;
  p.title = U16(c->pszWindowTitle);
  p.text = U16(c->pszMainInstruction);
  // The hook sees instruction and content as one text: "Delete?" with content "3 files" is
  // recorded as "Delete?\n3 files". The real box below sets them separately.
  if (c->pszContent) { if (!p.text.empty()) p.text += u"\n"; p.text += c->pszContent; }
  p.style = c->dwFlags;
  // Custom buttons come before the common ones. buttonIds and buttonTexts are filled in pairs and
  // must keep equal length, because the button loop below indexes both with i.
  for (UINT i = 0; i < c->cButtons; ++i) { p.buttonIds.push_back(c->pButtons[i].nButtonID); p.buttonTexts.push_back(U16(c->pButtons[i].pszButtonText)); }
  static const std::pair<DWORD, std::pair<int, const char16_t*>> common[] = {
      {TDCBF_OK_BUTTON, {IDOK, u"OK"}}, {TDCBF_YES_BUTTON, {IDYES, u"Yes"}}, {TDCBF_NO_BUTTON, {IDNO, u"No"}},
      {TDCBF_CANCEL_BUTTON, {IDCANCEL, u"Cancel"}}, {TDCBF_RETRY_BUTTON, {IDRETRY, u"Retry"}}, {TDCBF_CLOSE_BUTTON, {IDCLOSE, u"Close"}}};
  // Common buttons appear in table order, whatever the order in which the caller combined the
  // flags.
  for (auto& [flag, b] : common) if (c->dwCommonButtons & flag) { p.buttonIds.push_back(b.first); p.buttonTexts.push_back(b.second); }
  // A configuration without buttons gets an OK button, so the dialog can be closed.
  if (p.buttonIds.empty()) { p.buttonIds.push_back(IDOK); p.buttonTexts.push_back(u"OK"); }
  // Both outputs are set before the hook is asked, so scripted and real dialogs return the same
  // values for them.
  if (radio) *radio = c->nDefaultRadioButton;
  if (verified) *verified = FALSE;
  zt::Answer a{};
  // The scripted id is returned as it is, without checking that the dialog has such a button.
  if (zt::Answered(p, &a)) { if (button) *button = a.result; return S_OK; }
  int result = IDCANCEL;
  RunOnUi([&] {
    Window* ow = Get(c->hwndParent);
    QMessageBox box(ow && ow->w ? ow->w->window() : nullptr);
    box.setWindowTitle(ToQ(p.title));
    box.setText(ToQ(U16(c->pszMainInstruction)));
    if (c->pszContent) box.setInformativeText(ToQ(c->pszContent));
    std::vector<std::pair<QPushButton*, int>> buttons;
    for (size_t i = 0; i < p.buttonIds.size(); ++i) {
      QString t = ToQ(p.buttonTexts[i]);
      // A label can span lines, as with a command link and its note; the breaks become spaces to
      // keep the push button on one line.
      t.replace(QLatin1Char('\n'), QLatin1Char(' '));
      buttons.push_back({box.addButton(t, QMessageBox::ActionRole), p.buttonIds[i]});
      if (p.buttonIds[i] == c->nDefaultButton) box.setDefaultButton(buttons.back().first);
    }
    if (c->dwFlags & TDF_RTL_LAYOUT) box.setLayoutDirection(Qt::RightToLeft);
    box.exec();
    for (auto& [b, id] : buttons) if (box.clickedButton() == b) result = id;
  });
  if (button) *button = result;
  return S_OK;
}

// ---------------------------------------------------------------- file dialogs
const CRuntimeClass CFileDialog::classCFileDialog = {"CFileDialog", static_cast<int>(sizeof(CFileDialog)), 0xFFFF, nullptr, RUNTIME_CLASS(CDialog)};
CRuntimeClass* CFileDialog::GetRuntimeClass() const { return RUNTIME_CLASS(CFileDialog); }

// m_ofn is filled with pointers into this object's own strings and buffers. They hold only while
// the object lives, and the caller may redirect them before DoModal, which reads them again.
CFileDialog::CFileDialog(BOOL open, LPCTSTR defExt, LPCTSTR fileName, DWORD flags, LPCTSTR filter, CWnd* parent, DWORD, BOOL)
    : CDialog(static_cast<UINT>(0), parent), m_bOpenFileDialog(open) {
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.Flags = flags;
  if (defExt) m_defExt = defExt;
  if (fileName) m_fileName = fileName;
  if (filter) m_filter = filter;
  m_ofn.lpstrDefExt = m_defExt.IsEmpty() ? nullptr : m_defExt.GetString();
  m_ofn.lpstrFilter = m_filter.IsEmpty() ? nullptr : m_filter.GetString();
  m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = MAX_PATH;
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = static_cast<DWORD>(std::size(m_szFileTitle));
  if (fileName) {
    std::u16string_view n(fileName);
    // A longer name is cut to MAX_PATH - 1 characters, leaving room for the terminator written
    // below.
    size_t k = std::min<size_t>(n.size(), MAX_PATH - 1);
    std::copy(n.begin(), n.begin() + static_cast<std::ptrdiff_t>(k), m_szFileName);
    m_szFileName[k] = 0;
  }
}

namespace {
// Writes the chosen paths into the caller's buffer in the Windows layout. FALSE when they
// do not fit (nothing is written past max characters).
bool FillFileBuffer(LPTSTR buf, DWORD max, const std::vector<CString>& paths, WORD* offset, WORD* ext) {
  if (!buf || max == 0) return false;
  std::u16string out;
  auto folderOf = [](const CString& p) { int s = p.ReverseFind(u'/'); return s < 0 ? CString() : p.Left(s); };
  // One path is written whole, with offsets to its name and extension. For "/a/b.txt" the name
  // starts at 3 and the extension at 5.
  if (paths.size() == 1) {
    out.assign(paths[0].GetString());
    out.push_back(0);
    size_t slash = out.find_last_of(u'/');
    size_t name = slash == std::u16string::npos ? 0 : slash + 1;
    size_t dot = out.find_last_of(u'.');
    if (offset) *offset = static_cast<WORD>(std::min<size_t>(name, 0xFFFF));
    // A dot before the last slash belongs to a folder, so "/a.b/c" has no extension and reports 0.
    if (ext) *ext = static_cast<WORD>(dot != std::u16string::npos && dot >= name ? std::min<size_t>(dot + 1, 0xFFFF) : 0);
  } else {
    // Several paths become the folder, then the bare names, each ending in a null: "/a/x.txt" and
    // "/a/y.txt" give "/a", "x.txt", "y.txt" with offset 3. This requires a non-empty list whose
    // files share the first one's folder.
    CString folder = folderOf(paths[0]);
    out.assign(folder.GetString());
    out.push_back(0);
    if (offset) *offset = static_cast<WORD>(std::min<size_t>(out.size(), 0xFFFF));
    if (ext) *ext = 0;
    for (const CString& p : paths) {
      out.append(p.Mid(folder.GetLength() + 1).GetString());
      out.push_back(0);
    }
  }
  // A second null closes the list, for a single path too. The size check below counts both, so
  // "/a/b.txt" with its 8 characters needs a buffer of 10.
  out.push_back(0);
  if (out.size() > max) {
    buf[0] = 0;
    return false;
  }
  std::copy(out.begin(), out.end(), buf);
  return true;
}
}  // namespace

static QString QtFilter(const QString& mfc) {
  // Turns "Text|*.txt;*.log|Any|*.*||" into "Text (*.txt *.log);;Any (*.*)". Parts are read in
  // pairs, and the empty label left by the closing bars ends the loop.
  QStringList parts = mfc.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString pats = parts[i + 1];
    pats.replace(QLatin1Char(';'), QLatin1Char(' '));
    // Both values go into one arg call, so a percent sign followed by a digit in the label is not
    // taken for a placeholder.
    out << QStringLiteral("%1 (%2)").arg(parts[i], pats);
  }
  return out.join(QStringLiteral(";;"));
}

INT_PTR CFileDialog::DoModal() {
  // Dropped up front, so a cancelled second run does not leave the paths of the first one behind.
  m_results.clear();
  // The proposed name is what the buffer holds now (the caller may have filled it).
  if (m_ofn.lpstrFile && m_ofn.nMaxFile > 0) {
    // The scan is bounded by nMaxFile, since a buffer filled by the caller might lack a
    // terminator.
    DWORD n = 0;
    while (n < m_ofn.nMaxFile && m_ofn.lpstrFile[n]) ++n;
    m_fileName = CString(m_ofn.lpstrFile, static_cast<int>(n));
  }
  // Compares pointers, not text: a difference means the caller redirected the field after
  // construction. A field set to null keeps the text given to the constructor. The filter follows
  // the same rule.
  if (m_ofn.lpstrDefExt && m_ofn.lpstrDefExt != m_defExt.GetString()) m_defExt = CString(m_ofn.lpstrDefExt);
  if (m_ofn.lpstrFilter && m_ofn.lpstrFilter != m_filter.GetString()) m_filter = CString(m_ofn.lpstrFilter);
  zt::Prompt p;
  p.kind = m_bOpenFileDialog ? zt::PromptKind::FileOpen : zt::PromptKind::FileSave;
  p.owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  p.text = U16(m_fileName.GetString());
  p.title = U16(m_ofn.lpstrTitle);
  p.style = m_ofn.Flags;
  p.filter = U16(m_filter.GetString());
  p.defExt = U16(m_defExt.GetString());
  zt::Answer a{};
  std::vector<QString> picked;
  if (zt::Answered(p, &a)) {
    for (auto& s : a.paths) picked.push_back(ToQ(s));
  } else {
    RunOnUi([&] {
      Window* ow = Get(p.owner);
      QWidget* parent = ow && ow->w ? ow->w->window() : nullptr;
      QString filter = QtFilter(ToQ(p.filter));
      QString start = ToQ(m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : u"");
      // The folder and the proposed name form one start path: "/home/docs" and "a.txt" open at
      // "/home/docs/a.txt". Without a folder the name stands alone.
      if (!p.text.empty()) start = start.isEmpty() ? ToQ(p.text) : start + QLatin1Char('/') + ToQ(p.text);
      QFileDialog::Options opts;
      // Qt asks before overwriting by default, while Win32 asks only when OFN_OVERWRITEPROMPT is
      // set, so the option is inverted.
      if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT)) opts |= QFileDialog::DontConfirmOverwrite;
      if (m_bOpenFileDialog && (m_ofn.Flags & OFN_ALLOWMULTISELECT)) {
        for (const QString& f : QFileDialog::getOpenFileNames(parent, ToQ(p.title), start, filter, nullptr, opts)) picked.push_back(f);
      } else if (m_bOpenFileDialog) {
        QString f = QFileDialog::getOpenFileName(parent, ToQ(p.title), start, filter, nullptr, opts);
        if (!f.isEmpty()) picked.push_back(f);
      } else {
        QString f = QFileDialog::getSaveFileName(parent, ToQ(p.title), start, filter, nullptr, opts);
        if (!f.isEmpty()) picked.push_back(f);
      }
    });
  }
  if (picked.empty()) return IDCANCEL;
  // Applies to scripted paths as well. With default extension "txt", "notes" becomes "notes.txt"
  // while "a.log" stays unchanged.
  for (QString f : picked) {
    // The default extension is appended to a name without one.
    if (!m_defExt.IsEmpty() && QFileInfo(f).suffix().isEmpty()) f += QLatin1Char('.') + ToQ(m_defExt.GetString());
    m_results.emplace_back(reinterpret_cast<const char16_t*>(f.utf16()), static_cast<int>(f.size()));
  }
  // A selection too large for the caller's buffer ends as a cancel, and m_results is cleared so
  // that GetPathName agrees with the return value. Callers allowing multiple selection need a
  // buffer sized for it.
  if (!FillFileBuffer(m_ofn.lpstrFile, m_ofn.nMaxFile, m_results, &m_ofn.nFileOffset, &m_ofn.nFileExtension)) {
    m_results.clear();
    return IDCANCEL;
  }
  if (m_ofn.lpstrFileTitle && m_ofn.nMaxFileTitle > 0) {
    // GetFileName reads m_results, so this has to follow the loop that fills it. The title keeps
    // its extension and is cut to fit the buffer.
    CString t = GetFileName();
    DWORD k = std::min<DWORD>(static_cast<DWORD>(t.GetLength()), m_ofn.nMaxFileTitle - 1);
    std::copy(t.GetString(), t.GetString() + k, m_ofn.lpstrFileTitle);
    m_ofn.lpstrFileTitle[k] = 0;
  }
  return IDOK;
}

CString CFileDialog::GetPathName() const { return m_results.empty() ? CString() : m_results.front(); }
CString CFileDialog::GetFileName() const {
  CString p = GetPathName();
  int slash = p.ReverseFind(u'/');
  return slash < 0 ? p : p.Mid(slash + 1);
}
// Returned without the dot, taken from the last one: "a.tar.gz" has extension "gz" and title
// "a.tar". Working on the file name keeps dots in folder names out of it.
CString CFileDialog::GetFileExt() const {
  CString n = GetFileName();
  int dot = n.ReverseFind(u'.');
  return dot < 0 ? CString() : n.Mid(dot + 1);
}
CString CFileDialog::GetFileTitle() const {
  CString n = GetFileName();
  int dot = n.ReverseFind(u'.');
  return dot < 0 ? n : n.Left(dot);
}
// The folder comes without a trailing slash, so a file directly under the root, such as "/a.txt",
// gives an empty string.
CString CFileDialog::GetFolderPath() const {
  CString p = GetPathName();
  int slash = p.ReverseFind(u'/');
  return slash < 0 ? CString() : p.Left(slash);
}
// A position is the index plus one, cast to a pointer, so index 0 stays distinct from the null
// that means the end.
POSITION CFileDialog::GetStartPosition() const {
  return m_results.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(1));
}
CString CFileDialog::GetNextPathName(POSITION& pos) const {
  // A null position wraps to a huge index here, which is harmless because the next line tests pos
  // before i is used.
  size_t i = static_cast<size_t>(reinterpret_cast<intptr_t>(pos)) - 1;
  if (!pos || i >= m_results.size()) { pos = nullptr; return CString(); }
  // With three files the position goes 1, 2, 3 and then null, so a caller's loop on pos stops
  // after the last path.
  pos = (i + 1 < m_results.size()) ? reinterpret_cast<POSITION>(static_cast<intptr_t>(i + 2)) : nullptr;
  return m_results[i];
}

// ---------------------------------------------------------------- folder browse
struct _ITEMIDLIST { std::u16string path; };

// Returns null on cancel; otherwise the caller owns the new list and releases it with ILFree.
LPITEMIDLIST SHBrowseForFolderW(LPBROWSEINFOW bi) {
  if (!bi) return nullptr;
  zt::Prompt p;
  p.kind = zt::PromptKind::Folder;
  p.owner = bi->hwndOwner;
  p.title = U16(bi->lpszTitle);
  p.style = bi->ulFlags;
  zt::Answer a{};
  QString picked;
  if (zt::Answered(p, &a)) {
    if (!a.paths.empty()) picked = ToQ(a.paths.front());
  } else {
    RunOnUi([&] {
      Window* ow = Get(bi->hwndOwner);
      picked = QFileDialog::getExistingDirectory(ow && ow->w ? ow->w->window() : nullptr, ToQ(p.title));
    });
  }
  if (picked.isEmpty()) return nullptr;
  auto* id = new _ITEMIDLIST{ToU16(picked)};
  if (bi->pszDisplayName) {
    // Only the last part of the path is the display name: "/home/docs" gives "docs". The caller's
    // buffer must hold MAX_PATH characters, terminator included.
    QString name = picked.section(QLatin1Char('/'), -1).left(MAX_PATH - 1);
    for (qsizetype i = 0; i < name.size(); ++i) bi->pszDisplayName[i] = name.at(i).unicode();
    bi->pszDisplayName[name.size()] = 0;
  }
  return id;
}

BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR path) {
  if (!pidl || !path) return FALSE;
  // The buffer is taken to hold MAX_PATH characters, so a path of MAX_PATH - 1 still fits. A
  // longer one yields an empty string and FALSE rather than a cut path.
  if (pidl->path.size() >= MAX_PATH) { path[0] = 0; return FALSE; }
  std::copy(pidl->path.begin(), pidl->path.end(), path);
  path[pidl->path.size()] = 0;
  return TRUE;
}
void ILFree(LPITEMIDLIST pidl) { delete pidl; }

// ---------------------------------------------------------------- menus
namespace {
struct MenuItem {
  UINT flags;
  // The command id, or the submenu's HMENU when flags has MF_POPUP. Test that flag before using
  // the value either way.
  UINT_PTR id;
  std::u16string text;
};
struct MenuObj {
  std::vector<MenuItem> items;
  // Set only for a window's system menu. It ties edits to the close button through SyncSysMenu and
  // makes DestroyMenu leave the menu alone.
  HWND sysOwner = nullptr;
};
// Covers the handle table and the counter, not the items inside a MenuObj. Functions that lock it
// must not call one another while holding it.
std::mutex g_menuMutex;
std::map<HMENU, MenuObj*> g_menus;
// Handles come from a growing counter and are not reused, so a stale handle finds no menu instead
// of a newer one.
uintptr_t g_nextMenu = 0x3000;
// The pointer stays valid until DestroyMenu or FreeSysMenu removes the handle; the lock is already
// released when the caller uses it.
MenuObj* M(HMENU h) {
  std::lock_guard<std::mutex> l(g_menuMutex);
  auto it = g_menus.find(h);
  return it == g_menus.end() ? nullptr : it->second;
}
HMENU NewMenu() {
  std::lock_guard<std::mutex> l(g_menuMutex);
  g_nextMenu += 4;
  HMENU h = reinterpret_cast<HMENU>(g_nextMenu);
  g_menus[h] = new MenuObj;
  return h;
}
// Returns -1 when nothing matches. A search by command skips submenu items, whose id is a handle
// that could equal a command number, and does not descend into submenus.
int Find(MenuObj* m, UINT pos, UINT flags) {
  if (flags & MF_BYPOSITION) return pos < m->items.size() ? static_cast<int>(pos) : -1;
  for (size_t i = 0; i < m->items.size(); ++i) if (!(m->items[i].flags & MF_POPUP) && m->items[i].id == pos) return static_cast<int>(i);
  return -1;
}
// Carries the state of SC_CLOSE over to the window's close button. Ordinary menus have no sysOwner
// and return at once.
void SyncSysMenu(MenuObj* m) {
  if (!m->sysOwner) return;
  Window* w = Get(m->sysOwner);
  if (!w) return;
  int i = Find(m, SC_CLOSE, MF_BYCOMMAND);
  bool disabled = i >= 0 && (m->items[static_cast<size_t>(i)].flags & (MF_GRAYED | MF_DISABLED));
  w->closeDisabled = disabled;
  if (w->w) {
    // setWindowFlag hides a visible widget, so it has to be shown again afterwards; one that was
    // hidden must stay hidden.
    bool vis = w->w->isVisible();
    w->w->setWindowFlag(Qt::WindowCloseButtonHint, !disabled);
    if (vis) w->w->show();
  }
}
// Copies the menu with its submenus into plain entries, so a recorded prompt stays readable after
// the menu is destroyed. An unknown handle gives an empty list.
std::vector<zt::MenuEntry> Tree(HMENU h) {
  std::vector<zt::MenuEntry> out;
  MenuObj* m = M(h);
  if (!m) return out;
  for (auto& it : m->items) {
    zt::MenuEntry e;
    e.separator = it.flags & MF_SEPARATOR;
    e.grayed = it.flags & (MF_GRAYED | MF_DISABLED);
    e.checked = it.flags & MF_CHECKED;
    e.text = it.text;
    if (it.flags & MF_POPUP) e.children = Tree(reinterpret_cast<HMENU>(it.id));
    else e.id = static_cast<UINT>(it.id);
    out.push_back(std::move(e));
  }
  return out;
}
// Mirrors the menu into Qt and records in ids which command an action stands for. The actions
// belong to the QMenu objects, so ids is useful only while q lives.
void Build(QMenu* q, HMENU h, std::map<QAction*, UINT>& ids) {
  MenuObj* m = M(h);
  if (!m) return;
  for (auto& it : m->items) {
    if (it.flags & MF_SEPARATOR) { q->addSeparator(); continue; }
    QString t = ToQ(it.text);
    // The tab before a shortcut becomes four spaces. A path given to ShootNextPrompt must spell
    // labels in this converted form, ampersands included.
    t.replace(QLatin1Char('\t'), QLatin1String("    "));
    if (it.flags & MF_POPUP) {
      QMenu* sub = q->addMenu(t);
      sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
      Build(sub, reinterpret_cast<HMENU>(it.id), ids);
      continue;
    }
    QAction* a = q->addAction(t);
    a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
    if (it.flags & MF_CHECKED) { a->setCheckable(true); a->setChecked(true); }
    ids[a] = static_cast<UINT>(it.id);
  }
}
}  // namespace

// Frees a menu regardless of its sysOwner, which is the case DestroyMenu refuses.
void FreeSysMenu(HMENU h) {
  std::lock_guard<std::mutex> l(g_menuMutex);
  auto it = g_menus.find(h);
  if (it == g_menus.end()) return;
  delete it->second;
  g_menus.erase(it);
}

HMENU CreatePopupMenu() { return NewMenu(); }
HMENU CreateMenu() { return NewMenu(); }
BOOL DestroyMenu(HMENU menu) {
  MenuObj* m = nullptr;
  {
    std::lock_guard<std::mutex> l(g_menuMutex);
    auto it = g_menus.find(menu);
    // An unknown handle gives FALSE. A system menu gives TRUE but is kept, since its window still
    // refers to it.
    if (it == g_menus.end() || it->second->sysOwner) return it != g_menus.end();
    m = it->second;
    g_menus.erase(it);
  }
  // The recursion locks g_menuMutex again, so it runs after the block above released it. The
  // handle is already out of the table, so a menu that contains itself ends the recursion with
  // FALSE.
  for (auto& it : m->items) if (it.flags & MF_POPUP) DestroyMenu(reinterpret_cast<HMENU>(it.id));
  delete m;
  return TRUE;
}
BOOL InsertMenuW(HMENU menu, UINT pos, UINT flags, UINT_PTR id, LPCWSTR text) {
  MenuObj* m = M(menu);
  if (!m) return FALSE;
  // MF_BYPOSITION says how to read pos and is not part of the item, so it is stripped; otherwise
  // GetMenuState would report it.
  MenuItem item{flags & ~static_cast<UINT>(MF_BYPOSITION), id, (flags & MF_SEPARATOR) ? u"" : U16(text)};
  int at = Find(m, pos, flags);
  // An unmatched position or command appends. AppendMenuW relies on this by passing a position
  // beyond the end.
  if (at < 0) m->items.push_back(item);
  else m->items.insert(m->items.begin() + at, item);
  SyncSysMenu(m);
  return TRUE;
}
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) { return InsertMenuW(menu, 0xFFFFFFFF, flags | MF_BYPOSITION, id, text); }
BOOL ModifyMenuW(HMENU menu, UINT pos, UINT flags, UINT_PTR id, LPCWSTR text) {
  MenuObj* m = M(menu);
  int i = m ? Find(m, pos, flags) : -1;
  if (i < 0) return FALSE;
  m->items[static_cast<size_t>(i)] = MenuItem{flags & ~static_cast<UINT>(MF_BYPOSITION), id, U16(text)};
  return TRUE;
}
// Takes the item out but leaves its submenu alive, so the caller can attach it elsewhere or
// destroy it. DeleteMenu destroys the submenu as well.
BOOL RemoveMenu(HMENU menu, UINT pos, UINT flags) {
  MenuObj* m = M(menu);
  int i = m ? Find(m, pos, flags) : -1;
  if (i < 0) return FALSE;
  m->items.erase(m->items.begin() + i);
  SyncSysMenu(m);
  return TRUE;
}
BOOL DeleteMenu(HMENU menu, UINT pos, UINT flags) {
  MenuObj* m = M(menu);
  int i = m ? Find(m, pos, flags) : -1;
  if (i < 0) return FALSE;
  // The handle is read from the item, so this must come before the erase. Such items are reached
  // only by position, because Find skips them by command.
  if (m->items[static_cast<size_t>(i)].flags & MF_POPUP) DestroyMenu(reinterpret_cast<HMENU>(m->items[static_cast<size_t>(i)].id));
  m->items.erase(m->items.begin() + i);
  SyncSysMenu(m);
  return TRUE;
}
// The enable argument carries both the lookup mode and the new state. Enabling a grayed item with
// MF_ENABLED returns MF_GRAYED, the former state, and -1 means no such item.
UINT EnableMenuItem(HMENU menu, UINT id, UINT enable) {
  MenuObj* m = M(menu);
  int i = m ? Find(m, id, enable) : -1;
  if (i < 0) return static_cast<UINT>(-1);
  UINT& f = m->items[static_cast<size_t>(i)].flags;
  UINT old = f & (MF_GRAYED | MF_DISABLED);
  f = (f & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  SyncSysMenu(m);
  return old;
}
// Works like EnableMenuItem on the check mark, and returns the earlier MF_CHECKED bit or -1. The
// close button does not depend on it, so no sync follows.
DWORD CheckMenuItem(HMENU menu, UINT id, UINT check) {
  MenuObj* m = M(menu);
  int i = m ? Find(m, id, check) : -1;
  if (i < 0) return static_cast<DWORD>(-1);
  UINT& f = m->items[static_cast<size_t>(i)].flags;
  DWORD old = f & MF_CHECKED;
  f = (f & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
  return old;
}
int GetMenuItemCount(HMENU menu) { MenuObj* m = M(menu); return m ? static_cast<int>(m->items.size()) : -1; }
UINT GetMenuItemID(HMENU menu, int pos) {
  MenuObj* m = M(menu);
  if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
  const MenuItem& it = m->items[static_cast<size_t>(pos)];
  // A submenu has no command and gives -1, the same as a bad position, while a separator gives 0.
  return (it.flags & MF_POPUP) ? static_cast<UINT>(-1) : (it.flags & MF_SEPARATOR) ? 0 : static_cast<UINT>(it.id);
}
UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
  MenuObj* m = M(menu);
  int i = m ? Find(m, id, flags) : -1;
  return i < 0 ? static_cast<UINT>(-1) : m->items[static_cast<size_t>(i)].flags;
}
HMENU GetSubMenu(HMENU menu, int pos) {
  MenuObj* m = M(menu);
  if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return nullptr;
  const MenuItem& it = m->items[static_cast<size_t>(pos)];
  return (it.flags & MF_POPUP) ? reinterpret_cast<HMENU>(it.id) : nullptr;
}
int GetMenuStringW(HMENU menu, UINT id, LPWSTR buf, int max, UINT flags) {
  MenuObj* m = M(menu);
  int i = m ? Find(m, id, flags) : -1;
  if (i < 0) return 0;
  const std::u16string& t = m->items[static_cast<size_t>(i)].text;
  // Without a buffer the full length is returned, which CMenu::GetMenuString uses to size its own.
  // With one the text is cut: "Close" with max 4 gives "Clo" and returns 3.
  if (!buf || max <= 0) return static_cast<int>(t.size());
  int n = std::min(max - 1, static_cast<int>(t.size()));
  std::copy_n(t.data(), n, buf);
  buf[n] = 0;
  return n;
}
HMENU GetSystemMenu(HWND hWnd, BOOL) {
  Window* w = Get(hWnd);
  if (!w) return nullptr;
  // Built on first request and kept in the window, so later calls return the same handle along
  // with edits made to it.
  if (!w->sysMenu) {
    w->sysMenu = NewMenu();
    MenuObj* m = M(w->sysMenu);
    m->items = {{MF_STRING, SC_RESTORE, u"&Restore"}, {MF_STRING, SC_MOVE, u"&Move"}, {MF_STRING, SC_SIZE, u"&Size"},
                {MF_STRING, SC_MINIMIZE, u"Mi&nimize"}, {MF_STRING, SC_MAXIMIZE, u"Ma&ximize"}, {MF_SEPARATOR, 0, u""},
                {MF_STRING, SC_CLOSE, u"&Close\tAlt+F4"}};
    m->sysOwner = hWnd;
  }
  return w->sysMenu;
}

// The menu as it opens, with the submenus of the shot's path open beside it, in one picture.
static void ShootMenu(HMENU menu, UINT flags, const zt::PromptShot& shot) {
  EnsureUi();
  RunOnUi([&] {
    QMenu q;
    std::map<QAction*, UINT> ids;
    Build(&q, menu, ids);
    if (flags & TPM_LAYOUTRTL) q.setLayoutDirection(Qt::RightToLeft);
    std::vector<std::pair<QPixmap, int>> levels;  // picture, top
    QMenu* level = &q;
    // popup returns at once, unlike exec, so the menu can be grabbed while it is open.
    level->popup(QPoint(0, 0));
    int top = 0;
    for (size_t i = 0;; ++i) {
      levels.push_back({GrabShown(level), top});
      // The picture comes before this test, so a path of two labels gives up to three levels. A
      // label that matches no submenu ends the walk with the levels found so far.
      if (i >= shot.openPath.size()) break;
      QAction* next = nullptr;
      for (QAction* act : level->actions())
        if (act->menu() && act->text() == ToQ(shot.openPath[i])) next = act;
      if (!next) break;
      // Offsets add up along the path: a submenu opened from an item at 40, with its own next item
      // at 20, puts the third level at 60.
      top += level->actionGeometry(next).top();
      level = next->menu();
      level->popup(QPoint(0, 0));
    }
    int width = 0, height = 0;
    for (auto& [pm, t] : levels) {
      // Levels stand side by side, so widths add up while the height reaches the lowest edge. A
      // 100 by 200 menu with an 80 by 90 submenu at 150 needs 180 by 240.
      width += pm.width();
      height = std::max(height, t + pm.height());
    }
    QPixmap all(width, height);
    all.fill(Qt::transparent);
    {
      // The inner block ends the painter before the pixmap is saved.
      QPainter paint(&all);
      const bool rtl = q.layoutDirection() == Qt::RightToLeft;
      int x = rtl ? width : 0;
      for (auto& [pm, t] : levels) {
        // Right to left starts at the right edge, so x moves by the width before drawing; left to
        // right moves it afterwards.
        if (rtl) x -= pm.width();
        paint.drawPixmap(x, t, pm);
        if (!rtl) x += pm.width();
      }
    }
    all.save(QString::fromStdString(shot.path), "PNG");
    q.hide();
  });
}

// Follows the order of MessageBoxW: ask the hook, take a requested picture, and open a real menu
// only if unanswered.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND hWnd, const RECT*) {
  if (!M(menu)) return FALSE;
  zt::Prompt p;
  p.kind = zt::PromptKind::PopupMenu;
  p.owner = hWnd;
  p.style = flags;
  p.menu = Tree(menu);
  zt::Answer a{};
  UINT chosen = 0;
  const bool answered = zt::Answered(p, &a);
  if (auto shot = zt::TakeShot(zt::PromptKind::PopupMenu)) ShootMenu(menu, flags, *shot);
  if (answered) {
    chosen = static_cast<UINT>(a.result);
  } else {
    RunOnUi([&] {
      QMenu q;
      std::map<QAction*, UINT> ids;
      Build(&q, menu, ids);
      if (flags & TPM_LAYOUTRTL) q.setLayoutDirection(Qt::RightToLeft);
      QAction* act = q.exec(ToQt(QPoint(x, y)));
      if (act && ids.count(act)) chosen = ids[act];
    });
  }
  // With TPM_RETURNCMD the command itself is returned and nothing is posted. Otherwise a choice of
  // 101 posts WM_COMMAND with 101 and returns TRUE. A dismissed menu gives 0 in both cases.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen && hWnd && !(flags & TPM_NONOTIFY)) PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return chosen ? TRUE : FALSE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND hWnd, void*) { return TrackPopupMenu(menu, flags, x, y, 0, hWnd, nullptr); }

// Destroys the menu it holds, so a CMenu whose handle should live on must be detached first.
CMenu::~CMenu() { DestroyMenu(); }
CMenu* CMenu::FromHandle(HMENU h) {
  if (!h) return nullptr;
  static std::mutex m;
  // Allocated and deliberately left to the end of the process: destroying the map would run ~CMenu
  // on the cached objects and destroy menus they merely refer to.
  static auto* temps = new std::map<HMENU, std::unique_ptr<CMenu>>;
  std::lock_guard<std::mutex> l(m);
  // The same handle gives the same CMenu, and the pointer stays good as the map grows because the
  // map holds it through a unique_ptr.
  auto& t = (*temps)[h];
  if (!t) t = std::make_unique<CMenu>();
  t->m_hMenu = h;
  return t.get();
}
BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detach clears the member before the menu goes, so a second call, or the destructor after an
  // explicit one, finds no handle and returns FALSE.
  return ::DestroyMenu(Detach());
}
int CMenu::GetMenuString(UINT id, CString& out, UINT flags) const {
  // Asks for the length first, then fetches the text into a buffer with one extra character for
  // the terminator. A missing item gives length 0 and an empty string.
  int n = ::GetMenuStringW(m_hMenu, id, nullptr, 0, flags);
  std::u16string buf(static_cast<size_t>(n) + 1, u'\0');
  ::GetMenuStringW(m_hMenu, id, buf.data(), n + 1, flags);
  out = CString(buf.data(), n);
  return n;
}
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, wnd ? wnd->m_hWnd : nullptr, rect);
}
