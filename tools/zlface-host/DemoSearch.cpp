// Network search from the device list: the camera set-up stand-in answers with a fake
// FR server on 127.0.0.1 (named in a reply file), the user gives found devices a login
// in the Setup menu's network settings, presses Search, ends the search, ticks the
// device in the result list and takes it; the device then shows in the list with its
// face count.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

#include "DemoHost.h"

namespace demo {

namespace {

// Presses a button from the event loop, so that a window or menu it opens runs its
// own loop outside the caller's timer.
bool ClickLater(QWidget* window, int id) {
  auto* b = qobject_cast<QAbstractButton*>(FindControl(window, id));
  if (!b || !b->isEnabled()) return false;
  QTimer::singleShot(0, b, [b] { b->click(); });
  return true;
}

void SetField(QWidget* window, int id, const QString& text) {
  if (auto* e = qobject_cast<QLineEdit*>(FindControl(window, id))) e->setText(text);
}

QTreeWidget* ListOf(QWidget* window) {
  QWidget* c = FindControl(window, 4029);
  if (auto* t = qobject_cast<QTreeWidget*>(c)) return t;
  return c ? c->findChild<QTreeWidget*>() : nullptr;
}

// The row of the list whose first column holds the text, or null.
QTreeWidgetItem* Row(QTreeWidget* t, const QString& text) {
  for (int i = 0; t && i < t->topLevelItemCount(); ++i)
    if (t->topLevelItem(i)->text(0) == text) return t->topLevelItem(i);
  return nullptr;
}

// A left click in the middle of the row's first cell.
void ClickRow(QTreeWidget* t, QTreeWidgetItem* item) {
  QWidget* port = t->viewport();
  const QRect r = t->visualItemRect(item);
  const QPoint at(r.left() + t->columnWidth(0) / 2, r.center().y());
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent ev(type, QPointF(at), QPointF(port->mapToGlobal(at)), Qt::LeftButton,
                   type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(port, &ev);
  }
}

// The caption-less progress pop-up (its text and its button).
QWidget* Progress() {
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->isVisible() && t->windowTitle().isEmpty() && FindControl(t, 4016) && FindControl(t, 1)) return t;
  return nullptr;
}

}  // namespace

bool DeviceSearch(Library& zl, const std::function<bool(QWidget*, zlfake::FakeDevice&)>& next) {
  zlfake::FakeDevice server(3);
  if (!server.Start()) return false;
  server.GetStore().Fill(6);
  const QString name = QStringLiteral("Demo FR server");
  // The reply list lives in the demo's own folder, so demos run side by side keep theirs.
  const char* own = std::getenv("ZLFACE_COMMON_APPDATA");
  const std::string script = (own && *own ? std::string(own) : ExeDir()) + "/demo-search-replies.txt";
  {
    std::ofstream out(script);
    out << "# model code, address, port, MAC, name, model\n"
        << "613\t127.0.0.1\t" << server.Port() << "\t001B2C3D4E5F\t" << name.toStdString() << "\tZL-Ardent\n";
  }
  ::setenv("ZLFACE_IPCAM_SCRIPT", script.c_str(), 1);
  std::printf("[%-10s] the camera set-up library will report a fake FR server on 127.0.0.1:%d\n", "search",
              server.Port());

  enum Stage { kOpen, kMenu, kSettings, kSearch, kProgress, kResult, kListed, kNext, kClose };
  const char* stageNames[] = {"device list", "Setup menu", "network settings", "Search button", "search progress",
                              "search result", "queried entry", "next step", "close"};
  Stage stage = kOpen;
  bool ok = false;
  const std::string shots = ExeDir() + "/demo-search-";
  // Each stage has 15 s; the whole step, with the next one run inside it, a bound of its own.
  StepWatch watch("search", 180);
  QElapsedTimer waited;
  waited.start();
  QTimer timer;
  auto advance = [&](Stage s) {
    stage = s;
    waited.start();
  };
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (watch.Overdue()) {
      ok = false;
      return;
    }
    if (stage == kClose) {  // again on every tick until the window has gone
      CloseWindows();
      return;
    }
    QWidget* list = DeviceList();
    if (waited.elapsed() > 15000 ||
        (stage > kOpen && !list && stage != kMenu && stage != kSettings && stage != kResult)) {
      std::printf("[%-10s] stopped at the %s: FAILED\n", "search", stageNames[stage]);
      ok = false;
      advance(kClose);
      CloseWindows();
      return;
    }
    switch (stage) {
      case kOpen:
        if (list && list->isEnabled() && waited.elapsed() >= 500 && ClickLater(list, 4027)) advance(kMenu);
        break;
      case kMenu:
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
          for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Network Setting")) {
              menu->setActiveAction(a);
              QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
              advance(kSettings);
            }
        }
        break;
      case kSettings:
        if (QWidget* w = FindWindow(QStringLiteral("Configure"))) {
          SetField(w, 1002, QString::fromStdString(server.User()));
          SetField(w, 1003, QString::fromStdString(server.Password()));
          SetField(w, 4020, QStringLiteral("5"));
          if (ClickLater(w, 1)) {
            std::printf("[%-10s] network settings: devices found get the login %s, search time 5 s\n", "search",
                        server.User().c_str());
            advance(kSearch);
          }
        }
        break;
      case kSearch:
        if (list && list->isEnabled() && ClickLater(list, 4014)) advance(kProgress);
        break;
      case kProgress:
        if (QWidget* p = Progress(); p && waited.elapsed() >= 1000) {
          p->grab().save(QString::fromStdString(shots + "progress.png"), "PNG");
          if (ClickLater(p, 1)) {
            std::printf("[%-10s] searching; End Search pressed after a second\n", "search");
            advance(kResult);
          }
        }
        break;
      case kResult:
        if (QWidget* w = FindWindow(QStringLiteral("Search Result"))) {
          QTreeWidget* t = ListOf(w);
          QTreeWidgetItem* row = Row(t, name);
          if (!row) break;
          ClickRow(t, row);
          w->grab().save(QString::fromStdString(shots + "result.png"), "PNG");
          std::printf("[%-10s] the result list offers %d device(s); \"%s\" ticked and taken\n", "search",
                      t->topLevelItemCount(), name.toStdString().c_str());
          if (ClickLater(w, 1)) advance(kListed);
        }
        break;
      case kListed: {
        QTreeWidgetItem* row = Row(ListOf(list), name);
        const QString faces = QString::number(server.GetStore().Count());
        bool counted = false;
        for (int c = 1; row && c < row->columnCount(); ++c) counted = counted || row->text(c) == faces;
        if (!counted) break;
        list->grab().save(QString::fromStdString(shots + "list.png"), "PNG");
        std::printf("[%-10s] \"%s\" is in the device list at 127.0.0.1:%d with %s faces (%s)\n", "search",
                    name.toStdString().c_str(), server.Port(), faces.toStdString().c_str(),
                    (shots + "list.png").c_str());
        ok = true;
        advance(kNext);
        break;
      }
      case kNext:
        // The next step runs its own timer and loop; this one waits meanwhile.
        timer.stop();
        if (next && !next(list, server)) ok = false;
        advance(kClose);
        timer.start();
        break;
      case kClose:
        break;
    }
  });
  timer.start(100);

  const bool ran = RunDeviceList(zl, 0, 0, nullptr);
  timer.stop();
  ::unsetenv("ZLFACE_IPCAM_SCRIPT");
  std::filesystem::remove(script);
  return ran && ok;
}

}  // namespace demo
