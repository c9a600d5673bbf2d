// The device list's row menu: the menu that a right-click on a row of the sample list
// shows, rebuilt as a picture (a menu has no window of its own to shoot). The popup
// takes no mirrored layout, so the right-to-left pictures show it left to right too.
#include <QMenu>
#include <memory>

#include "DlgCamSearch.h"
#include "FakeDevice.h"
#include "Screens.h"
#include "testing.h"
#include "uiimpl.h"

namespace zt = zlui::testing;

namespace {

// The menu the list shows for its first row, as the test hook records it.
std::vector<zt::MenuEntry> RowMenu(bool rtl) {
  static zlfake::FakeDevice* server = [] {
    auto* d = new zlfake::FakeDevice(3);
    d->Start();
    d->GetStore().Fill(12);
    return d;
  }();
  CDlgCamSearch dlg(rtl ? IDD_DLG_CAMSEARCH_RTL : IDD_DLG_CAMSEARCH);
  dlg.m_nHostMode = 3;
  auto* e = new CDeviceInfo_Search;
  e->nDeviceType = 3;
  e->m_strName = u"Entrance server";
  e->strAddress = "127.0.0.1";
  e->strUser = "admin";
  e->strPassword = "admin";
  e->nPort = server->Port();
  dlg.m_HostList.AddTail(e);
  std::vector<zt::MenuEntry> menu;
  if (!dlg.Create(rtl ? IDD_DLG_CAMSEARCH_RTL : IDD_DLG_CAMSEARCH, nullptr)) return menu;
  zt::PumpUntil([&] { return e->m_nState == DEVICE_STATE_READY && dlg.m_List.GetItemCount() == 1; }, 5000);
  zt::SetResponder([&](const zt::Prompt& p, zt::Answer& a) {
    if (p.kind == zt::PromptKind::PopupMenu) menu = p.menu;
    a.result = p.kind == zt::PromptKind::PopupMenu ? 0 : IDCANCEL;
    return true;
  });
  NMITEMACTIVATE nm{};
  nm.hdr.hwndFrom = dlg.m_List.m_hWnd;
  nm.hdr.idFrom = IDC_CAMSEARCH_LIST;
  nm.hdr.code = NM_RCLICK;
  nm.iItem = 0;
  dlg.SendMessage(WM_NOTIFY, IDC_CAMSEARCH_LIST, reinterpret_cast<LPARAM>(&nm));
  zt::SetResponder([](const zt::Prompt&, zt::Answer& a) {
    a.result = IDCANCEL;
    return true;
  });
  dlg.DestroyWindow();
  return menu;
}

// A plain window that shows the entries the way the popup draws them.
class CMenuPicture : public CWnd {};

}  // namespace

ZL_SCREEN(RowMenu, "Device list: the menu of a row") {
  const std::vector<zt::MenuEntry> entries = RowMenu(v.rtl);
  if (entries.empty()) return nullptr;
  auto pic = std::make_unique<CMenuPicture>();
  RECT r{0, 0, 10, 10};
  if (!pic->CreateEx(0, u"Static", u"", WS_POPUP, r, nullptr, 0)) return nullptr;
  zlui::Window* w = zlui::Get(pic->m_hWnd);
  if (!w || !w->w) return nullptr;
  auto* q = new QMenu(w->w.data());
  q->setWindowFlags(Qt::Widget);
  for (const zt::MenuEntry& m : entries) {
    if (m.separator) {
      q->addSeparator();
      continue;
    }
    QAction* a = q->addAction(QString::fromUtf16(m.text.data(), static_cast<qsizetype>(m.text.size())));
    a->setEnabled(!m.grayed);
  }
  const QSize size = q->sizeHint();
  q->setGeometry(0, 0, size.width(), size.height());
  q->show();
  pic->SetWindowPos(nullptr, 0, 0, size.width(), size.height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return pic;
}
