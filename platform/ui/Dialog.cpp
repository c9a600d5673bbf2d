// Dialog templates, dialog units and CDialog (modal and modeless).
#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QScreen>
#include <mutex>

#include "dlgtemplate.h"
#include "uiimpl.h"

using namespace zlui;

namespace {
// Held by RegisterDialogTemplate, FindDialogTemplate and RegisteredDialogTemplates around their
// use of the map. Templates() does not lock by itself, so a new caller has to take the mutex
// first.
std::mutex g_tmplMutex;
// A function-local static, so the map exists on the first call even if a registration runs during
// static initialization. It stores bare pointers: a registered template has to outlive every later
// lookup.
std::map<UINT, const ZLDialogTemplate*>& Templates() {
  static std::map<UINT, const ZLDialogTemplate*> m;
  return m;
}
}  // namespace

// The first registration of an id wins. emplace leaves an existing entry alone, so a duplicate id
// returns FALSE and the earlier template stays in use.
BOOL RegisterDialogTemplate(UINT id, const ZLDialogTemplate* tmpl) {
  if (!tmpl) return FALSE;
  std::lock_guard<std::mutex> l(g_tmplMutex);
  return Templates().emplace(id, tmpl).second ? TRUE : FALSE;
}

const ZLDialogTemplate* FindDialogTemplate(UINT id) {
  std::lock_guard<std::mutex> l(g_tmplMutex);
  auto it = Templates().find(id);
  return it == Templates().end() ? nullptr : it->second;
}

std::vector<UINT> RegisteredDialogTemplates() {
  std::lock_guard<std::mutex> l(g_tmplMutex);
  std::vector<UINT> ids;
  for (const auto& [id, t] : Templates()) ids.push_back(id);
  return ids;
}

namespace zlui {
namespace {
// Dialog base units as a fraction: a horizontal unit is xNum / (4 * den) pixels, a
// vertical one yNum / (8 * den).
struct DialogUnits {
  int xNum;
  int yNum;
  int den;
  // Multiplying before dividing keeps the fraction of the base unit. For 8 points at 96 DPI xNum
  // is 4608 and den is 768, so 50 units give 50 * 4608 / 3072 = 75 pixels.
  int X(int du) const { return MulDiv(du, xNum, 4 * den); }
  int Y(int du) const { return MulDiv(du, yNum, 8 * den); }
};
// Units per dialog window, needed after creation by MapDialogRect. CreateFromTemplate adds the
// entry; DoModal and the destructor erase it just before they destroy the window.
std::map<HWND, DialogUnits>& Units() { static std::map<HWND, DialogUnits> m; return m; }

// Ignores case. A face in this list keeps the default GUI font's family in TemplateFont and gets
// the fixed base units in UnitsFor, so both must go through this one test.
bool IsShellFace(const QString& face) {
  static const char* const kShell[] = {"MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif", "Microsoft Sans Serif",
                                       "Tahoma", "Segoe UI", "System", ""};
  for (const char* s : kShell)
    if (face.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) return true;
  return false;
}

QFont TemplateFont(const ZLDialogTemplate* t) {
  QFont f = DefaultGuiFont();
  QString face = ToQ(t->fontName ? t->fontName : u"");
  if (!IsShellFace(face)) f.setFamily(face);
  int pt = t->fontPointSize ? t->fontPointSize : 8;
  // Points to pixels: 8 points at 96 DPI is 10.67, rounded to 11. The lower bound of 1 is there
  // because QFont rejects a pixel size of zero.
  f.setPixelSize(std::max(1, MulDiv(pt, Dpi(), 72)));
  return f;
}

// The shell dialog font has Windows' base units, 6 x 13 pixels at 8 points and 96 DPI,
// scaled with the point size and the DPI, so a template comes out at its Windows size
// whatever face stands in for it. Other faces are measured as Windows measures them.
DialogUnits UnitsFor(const ZLDialogTemplate* t, const QFont& f) {
  // The same fallback to 8 points as in TemplateFont; if the two differed, the controls would be
  // laid out for another text size than the one shown.
  int pt = t->fontPointSize ? t->fontPointSize : 8;
  if (IsShellFace(ToQ(t->fontName ? t->fontName : u""))) return DialogUnits{6 * pt * Dpi(), 13 * pt * Dpi(), 8 * 96};
  QFontMetrics fm(f);
  int cx = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // cx covers 52 letters, so cx / 26 is twice the average width, and adding 1 before halving
  // rounds it. With cx = 338: 338 / 26 = 13, (13 + 1) / 2 = 7.
  return DialogUnits{(cx / 26 + 1) / 2, fm.height(), 1};
}
}  // namespace
}  // namespace zlui

BOOL CDialog::MapDialogRect(LPRECT r) const {
  auto it = Units().find(m_hWnd);
  // A window that did not come from CreateFromTemplate has no units; the rectangle is then left
  // untouched.
  if (it == Units().end() || !r) return FALSE;
  r->left = it->second.X(r->left);
  r->right = it->second.X(r->right);
  r->top = it->second.Y(r->top);
  r->bottom = it->second.Y(r->bottom);
  return TRUE;
}

// ---------------------------------------------------------------- CDialog
const CRuntimeClass CDialog::classCDialog = {"CDialog", static_cast<int>(sizeof(CDialog)), 0xFFFF, nullptr, RUNTIME_CLASS(CWnd)};
CRuntimeClass* CDialog::GetRuntimeClass() const { return RUNTIME_CLASS(CDialog); }

// CreateFromTemplate sends WM_INITDIALOG itself. The two commands arrive from the buttons or from
// DialogKey, so Enter and Escape end up in the same handlers as clicks.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;
CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_nIDTemplate(templateId), m_pParentWnd(parent) {}
CDialog::CDialog(LPCTSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {
  // An integer id travels inside the pointer value, so it is unpacked here and the pointer must
  // not be read as text.
  if (IS_INTRESOURCE(templateName)) m_nIDTemplate = static_cast<UINT>(reinterpret_cast<uintptr_t>(templateName));
}
// When this runs, the derived part of the object is already gone, so virtual calls made while the
// window is destroyed reach CDialog's versions.
CDialog::~CDialog() {
  if (m_hWnd && IsWindow(m_hWnd)) {
    HWND h = m_hWnd;
    Units().erase(h);
    DestroyWindow();
  }
}

namespace zlui { void SetCreatingWnd(CWnd* wnd); }
namespace zlui::testing { void NotifyModal(HWND h); }

// Builds the window hidden, adds the controls in template order and then sends WM_INITDIALOG.
// FALSE means an unknown id, a failed window creation, or a dialog destroyed by its own init
// handler.
BOOL CDialog::CreateFromTemplate(UINT id, CWnd* parent, bool modal) {
  const ZLDialogTemplate* t = FindDialogTemplate(id);
  if (!t) return FALSE;
  EnsureUi();
  QFont font = TemplateFont(t);
  DialogUnits du = UnitsFor(t, font);
  HFONT hf = MakeFont(font, nullptr);
  int cx = du.X(t->cx);
  int cy = du.Y(t->cy);
  // Visibility is held back so that the dialog is not seen half built. DoModal shows it later, and
  // Create does so if the template asks for it.
  DWORD style = t->style & ~static_cast<DWORD>(WS_VISIBLE);
  bool child = (style & WS_CHILD) != 0;
  HWND hParent = parent ? parent->m_hWnd : nullptr;
  if (!child && !hParent && modal) {
    if (CWnd* main = AfxGetMainWnd()) hParent = main->m_hWnd;
  }
  // A top-level dialog is owned by a top-level window, so a control or child passed as parent is
  // replaced by its root.
  if (!child && hParent) hParent = GetAncestor(hParent, GA_ROOT);
  // Window size from the client size.
  Window probe;
  // FrameMargins takes a Window, and the real one does not exist yet, so a local one with just the
  // style and the top-level flag is measured instead.
  probe.style = style;
  probe.topLevel = !child;
  int l, tp, r, b;
  FrameMargins(&probe, &l, &tp, &r, &b);
  int x = 0, y = 0;
  if (!child) {
    QRect area;
    Window* ow = Get(hParent);
    if (ow && ow->w && ow->w->isVisible()) {
      RECT wr{};
      ::GetWindowRect(hParent, &wr);
      area = QRect(wr.left, wr.top, wr.right - wr.left, wr.bottom - wr.top);
    } else {
      area = QRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    }
    x = area.center().x() - (cx + l + r) / 2;
    y = area.center().y() - (cy + tp + b) / 2;
    // Centring a large dialog over a small owner, or one near the screen edge, can give a negative
    // position; clamping keeps the top left corner reachable.
    x = std::max(0, x);
    y = std::max(0, y);
  }
  // Names this object as the one under construction for the span of one Create call. It is cleared
  // before the success test and before the controls are created, so neither a failure nor a
  // control sees it still set.
  SetCreatingWnd(this);
  HWND h = zlui::Create(t->exStyle, u"#32770", t->caption, style, x, y, child ? cx : cx + l + r, child ? cy : cy + tp + b,
                  hParent, 0, nullptr);
  SetCreatingWnd(nullptr);
  if (!h) return FALSE;
  // Creation may already have bound the handle to this object; it is attached here just when that
  // did not happen.
  if (m_hWnd != h) Attach(h);
  // Stored before WM_INITDIALOG is sent, so that the init handler can already use MapDialogRect.
  Units()[h] = du;
  Window* w = Get(h);
  w->font = hf;
  w->ownedFont = hf;
  w->proc->ApplyFont(w, font);
  for (int i = 0; i < t->itemCount; ++i) {
    const ZLDialogItem& it = t->items[i];
    int ix = du.X(it.x), iy = du.Y(it.y);
    int icx = du.X(it.cx), icy = du.Y(it.cy);
    DWORD cs = it.style | WS_CHILD;
    // Combo boxes: the template height is the dropped height; the control is one line.
    HWND c = zlui::Create(it.exStyle, it.className, it.text, cs & ~static_cast<DWORD>(WS_VISIBLE), ix, iy, icx, icy, h,
                    it.id, nullptr);
    // A control that cannot be created is left out and the rest of the dialog still comes up.
    if (!c) continue;
    Send(c, WM_SETFONT, reinterpret_cast<WPARAM>(hf), FALSE);
    // Shown after its font is set, and with SW_SHOWNA so that showing a control does not activate
    // it.
    if (cs & WS_VISIBLE) ::ShowWindow(c, SW_SHOWNA);
  }
  // Default push button.
  for (HWND c : w->children) {
    Window* cw = Get(c);
    if (cw && EqualsNoCase(cw->cls, u"Button") && (cw->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) { w->defId = static_cast<UINT>(cw->id); break; }
  }
  HWND first = nullptr;
  for (HWND c : w->children) {
    Window* cw = Get(c);
    // The first visible, enabled tab stop in creation order is offered to the init handler as the
    // focus candidate.
    if (cw && (cw->style & WS_TABSTOP) && (cw->style & WS_VISIBLE) && !(cw->style & WS_DISABLED)) { first = c; break; }
  }
  LRESULT init = Send(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0);
  // The init handler may have destroyed the window, so the earlier pointer w must not be used
  // until the handle has been looked up again.
  if (!Get(h)) return FALSE;
  w = Get(h);
  // A nonzero answer from OnInitDialog asks for the default focus; a handler that sets the focus
  // itself returns FALSE to keep it.
  if (init && first && Get(first)) ::SetFocus(first);
  (void)modal;
  return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

// Blocks in a nested event loop until EndDialog and returns its result, or -1 if the dialog could
// not be created.
INT_PTR CDialog::DoModal() {
  EnsureUi();
  if (!OnUiThread()) {
    // A worker's dialog runs on the UI thread; the worker waits for its answer.
    INT_PTR r = -1;
    RunOnUi([&] { r = DoModal(); });
    return r;
  }
  m_bModal = true;
  HWND owner = m_pParentWnd ? GetAncestor(m_pParentWnd->m_hWnd, GA_ROOT) : nullptr;
  if (!owner) if (CWnd* main = AfxGetMainWnd()) owner = main->m_hWnd;
  // The owner is enabled again afterwards only if it was enabled before, so a dialog opened over
  // an already disabled window leaves that window disabled.
  bool disableOwner = owner && ::IsWindowEnabled(owner);
  if (!CreateFromTemplate(m_nIDTemplate, m_pParentWnd, true)) {
    m_bModal = false;
    return -1;
  }
  HWND h = m_hWnd;
  Window* w = Get(h);
  if (disableOwner) ::EnableWindow(owner, FALSE);
  // OnInitDialog may have called EndDialog already; the dialog is then never shown and its result
  // is returned at once.
  if (w && !w->dlgEnded) {
    ::ShowWindow(h, SW_SHOW);
    QEventLoop loop;
    w->modalLoop = &loop;
    zlui::testing::NotifyModal(h);
    // The notification may end or destroy the dialog. exit() on a loop that is not running has no
    // effect, so entering exec() then would wait for an end that has already come.
    if (Get(h) && !Get(h)->dlgEnded) loop.exec();
    // The loop lives on this stack frame, so a surviving window must not keep a pointer to it.
    if (Window* w2 = Get(h)) w2->modalLoop = nullptr;
  }
  // If the window was destroyed during the loop, the copy of the result that EndDialog left in the
  // object is used.
  int result = Get(h) ? Get(h)->dlgResult : m_nModalResult;
  if (disableOwner && IsWindow(owner)) {
    ::EnableWindow(owner, TRUE);
    ::SetActiveWindow(owner);
  }
  if (Get(h)) {
    Units().erase(h);
    ::DestroyWindow(h);
  }
  // Leaves the object without a window, so the destructor has nothing to destroy and DoModal can
  // be called again.
  m_hWnd = nullptr;
  m_bModal = false;
  return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  EnsureUi();
  if (!OnUiThread()) {
    BOOL ok = FALSE;
    RunOnUi([&] { ok = Create(templateId, parent); });
    return ok;
  }
  m_nIDTemplate = templateId;
  m_pParentWnd = parent;
  m_bModal = false;
  if (!CreateFromTemplate(templateId, parent, false)) return FALSE;
  const ZLDialogTemplate* t = FindDialogTemplate(templateId);
  // CreateFromTemplate removed WS_VISIBLE, so the template is asked again whether a modeless
  // dialog starts visible.
  if (t && (t->style & WS_VISIBLE)) ::ShowWindow(m_hWnd, SW_SHOW);
  return TRUE;
}

BOOL CDialog::Create(LPCTSTR templateName, CWnd* parent) {
  if (!IS_INTRESOURCE(templateName)) return FALSE;
  return Create(static_cast<UINT>(reinterpret_cast<uintptr_t>(templateName)), parent);
}

// For a modal dialog this leaves the loop and DoModal destroys the window; a modeless one is just
// hidden and stays alive. Called from OnInitDialog of a modal dialog, it sets the flags alone,
// which DoModal checks before its loop.
void CDialog::EndDialog(int result) {
  Window* w = Get(m_hWnd);
  if (!w) return;
  m_nModalResult = result;
  w->dlgResult = result;
  w->dlgEnded = true;
  if (w->modalLoop) w->modalLoop->exit(0);
  else if (!m_bModal) ::ShowWindow(m_hWnd, SW_HIDE);
}

void CDialog::OnOK() {
  // When the data exchange rejects the input, the dialog stays open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDialog::SetDefID(UINT id) {
  Window* w = Get(m_hWnd);
  if (!w) return;
  HWND oldBtn = ::GetDlgItem(m_hWnd, static_cast<int>(w->defId));
  w->defId = id;
  // The old button loses the default look only if it really has that style, so check boxes and
  // other button types keep theirs.
  if (Window* ob = Get(oldBtn); ob && (ob->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) ::SendMessageW(oldBtn, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  HWND nb = ::GetDlgItem(m_hWnd, static_cast<int>(id));
  if (Window* b = Get(nb); b && (b->style & BS_TYPEMASK) == BS_PUSHBUTTON) ::SendMessageW(nb, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

DWORD CDialog::GetDefID() const {
  Window* w = Get(m_hWnd);
  return w ? MAKELONG(w->defId, 0x534B) : 0;
}

void CDialog::GotoDlgCtrl(CWnd* ctrl) { if (ctrl) ::SetFocus(ctrl->m_hWnd); }
void CDialog::NextDlgCtrl() const { if (QWidget* f = QApplication::focusWidget()) f->nextInFocusChain()->setFocus(Qt::TabFocusReason); }
void CDialog::PrevDlgCtrl() const { if (QWidget* f = QApplication::focusWidget()) f->previousInFocusChain()->setFocus(Qt::BacktabFocusReason); }

BOOL CDialog::ZlDispatchOkCancel(UINT id) {
  HWND b = ::GetDlgItem(m_hWnd, static_cast<int>(id));
  // A disabled button swallows its command. When no control has this id, the command is still
  // sent, with a null handle.
  if (b && !::IsWindowEnabled(b)) return TRUE;
  SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b));
  return TRUE;
}

namespace {
// The dialog manager's keys: Escape is IDCANCEL, Enter clicks the focused push button or
// the default button (a multi-line edit that wants returns keeps it).
BOOL DialogKey(HWND dlg, MSG* pMsg) {
  if (!pMsg || pMsg->message != WM_KEYDOWN || !dlg) return FALSE;
  // Keys for windows outside the dialog are left alone. TRUE from this function means the key was
  // consumed and must not be dispatched.
  if (pMsg->hwnd != dlg && !::IsChild(dlg, pMsg->hwnd)) return FALSE;
  auto send = [dlg](UINT id) {
    HWND b = ::GetDlgItem(dlg, static_cast<int>(id));
    if (b && !::IsWindowEnabled(b)) return TRUE;
    ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b));
    return TRUE;
  };
  if (pMsg->wParam == VK_ESCAPE) return send(IDCANCEL);
  if (pMsg->wParam == VK_RETURN) {
    Window* f = Get(pMsg->hwnd);
    if (f && EqualsNoCase(f->cls, u"Button")) {
      DWORD type = f->style & BS_TYPEMASK;
      if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW) {
        ::SendMessageW(pMsg->hwnd, BM_CLICK, 0, 0);
        return TRUE;
      }
    }
    if (f && EqualsNoCase(f->cls, u"Edit") && (f->style & ES_MULTILINE) && (f->style & ES_WANTRETURN)) return FALSE;
    Window* w = Get(dlg);
    // defId was set from the template's default button and can be moved by SetDefID.
    return send(w ? w->defId : IDOK);
  }
  return FALSE;
}
}  // namespace

BOOL CDialog::PreTranslateMessage(MSG* pMsg) { return DialogKey(m_hWnd, pMsg); }

BOOL IsDialogMessageW(HWND hDlg, LPMSG msg) { return DialogKey(hDlg, msg); }
