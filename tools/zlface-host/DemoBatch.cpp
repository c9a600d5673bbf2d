// Demo step: a batch import from a generated folder of tagged photos into the fake FR
// server that the network search put into the device list, as a user does it:
// right-click the device's row, "Batch import with Face Images", pick the folder,
// confirm, close the results. The host's timer plays the user; then the device's
// people are printed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "DemoHost.h"

namespace demo {

namespace {

QWidget* Visible(const char* className) {
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->isVisible() && t->inherits(className)) return t;
  return nullptr;
}

// A right click on the device list's row that names the device.
bool RightClickRow(QWidget* window, const QString& name) {
  QWidget* c = FindControl(window, 4029);
  auto* view = qobject_cast<QAbstractItemView*>(c);
  if (!view && c)
    for (QAbstractItemView* v : c->findChildren<QAbstractItemView*>())
      if (!v->inherits("QHeaderView")) view = v;
  if (!view || !view->model()) return false;
  QModelIndex cell;
  for (int r = 0; r < view->model()->rowCount() && !cell.isValid(); ++r)
    for (int col = 0; col < view->model()->columnCount(); ++col)
      if (view->model()->index(r, col).data().toString() == name) cell = view->model()->index(r, col);
  if (!cell.isValid()) return false;
  const QPoint at = view->visualRect(cell).center();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, view->viewport()->mapToGlobal(at), Qt::RightButton,
                  type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &e);
  }
  return true;
}

void PressKey(QWidget* w, int key) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier), up(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(w, &down);
  QApplication::sendEvent(w, &up);
}

}  // namespace

bool BatchImportInto(QWidget* list, zlfake::FakeDevice& server, const QString& rowName) {
  const std::vector<zlfake::Person> before = People(server);
  if (!list || before.empty()) return false;
  const zlfake::Person known = before.front();  // one photo names a person the device has
  std::printf("[%-10s] into \"%s\" (127.0.0.1:%d), holding %zu people\n", "batch", qPrintable(rowName),
              server.Port(), before.size());

  // The folder: one file per photo, the person's data in the name's tags.
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/zlface-batch-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  if (!::mkdtemp(buf.data())) return false;
  const std::string folder(buf.data());
  struct RemoveDir {
    std::string dir;
    ~RemoveDir() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } removeDir{folder};
  const std::string files[] = {"[N]Eli Park[G]0[ID1]E-501.jpg", "[N]Eli Park[G]0.jpg", "[N]Femi Adeyemi[G]1.jpg",
                               "[N]Gita Rao[G]0[EMAIL]gita@example.org.jpg", "[N]" + known.name + "[G]1.jpg"};
  int seed = 30;
  for (const std::string& f : files)
    std::ofstream(folder + "/" + f, std::ios::binary) << zlfake::MakeJpeg(320, 400, seed++);
  std::printf("[%-10s] %zu tagged photos in %s\n", "batch", std::size(files), folder.c_str());

  // The user, played by a timer of the host: one action per phase.
  enum Phase { kRow, kMenu, kFolder, kConfirm, kResults, kBack, kDone, kFailed };
  int phase = kRow, since = 0, rows = 0;
  const std::string png = ExeDir() + "/demo-batch-import.png";
  StepWatch watch("batch", 60);
  QEventLoop loop;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    since += 200;
    if (watch.Overdue(list)) {  // the list stays for the step that runs this one
      std::printf("[%-10s] stopped in phase %d: FAILED\n", "batch", phase);
      phase = kFailed;
    }
    switch (phase) {
      case kRow:
        if (since >= 400 && RightClickRow(list, rowName)) phase = kMenu, since = 0;
        break;
      case kMenu:
        if (auto* menu = qobject_cast<QMenu*>(Visible("QMenu"))) {
          QAction* item = nullptr;
          for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Batch import with Face Images")) item = a;
          if (item && item->isEnabled()) {
            std::printf("[%-10s] row menu: \"%s\"\n", "batch", qPrintable(item->text()));
            menu->setActiveAction(item);
            PressKey(menu, Qt::Key_Return);
            phase = kFolder;
          } else {
            menu->close();  // the entry is not ready yet: try again
            phase = kRow;
          }
          since = 0;
        } else if (since > 2000) {
          phase = kRow, since = 0;
        }
        break;
      case kFolder:
        if (auto* picker = qobject_cast<QFileDialog*>(Visible("QFileDialog"))) {
          picker->setDirectory(QString::fromStdString(folder));
          std::printf("[%-10s] folder picker: %s\n", "batch", folder.c_str());
          QMetaObject::invokeMethod(picker, "accept", Qt::QueuedConnection);
          phase = kConfirm;
        }
        break;
      case kConfirm:
        if (auto* box = qobject_cast<QMessageBox*>(Visible("QMessageBox"))) {
          const bool question = box->text().startsWith(QStringLiteral("Confirm"));
          std::printf("[%-10s] message box: \"%s\"%s\n", "batch", qPrintable(box->text()), question ? " -> Yes" : "");
          for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
            if (b->text() == (question ? QStringLiteral("&Yes") : QStringLiteral("OK")))
              QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
          phase = question ? kResults : kFailed;
        }
        break;
      case kResults:
        if (QWidget* results = FindWindow(QStringLiteral("Event Log"))) {
          const bool shot = results->grab().save(QString::fromStdString(png), "PNG");
          if (QWidget* c = FindControl(results, 4026)) {
            auto* v = qobject_cast<QAbstractItemView*>(c);
            if (!v)
              for (QAbstractItemView* x : c->findChildren<QAbstractItemView*>())
                if (!x->inherits("QHeaderView")) v = x;
            if (v && v->model()) rows = v->model()->rowCount();
          }
          std::printf("[%-10s] results window: %d row(s)%s\n", "batch", rows, shot ? (", picture " + png).c_str() : "");
          if (ClickControl(results, 4027)) phase = kBack, since = 0;
        }
        break;
      case kBack:  // the tool has ended and the list reads the device again
        if (list->isEnabled() && since >= 1000) phase = kDone;
        break;
      case kFailed:  // again on every tick until what is open has ended its loop
        CloseWindows(list);
        loop.quit();
        break;
      default:
        timer.stop();
        loop.quit();
        break;
    }
  });
  timer.start(200);
  loop.exec();

  const std::vector<zlfake::Person> held = People(server);
  std::printf("[%-10s] the fake FR server now holds %zu people:\n", "batch", held.size());
  for (const auto& p : held) {
    bool was = false;
    for (const auto& b : before) was = was || b.uuid == p.uuid;
    if (!was || p.uuid == known.uuid) PrintPerson(p, p.uuid == known.uuid ? "  (was there: sent under its record)" : "  (new)");
  }
  std::printf("             ... and %zu more that were there before\n", before.size() - 1);
  const bool ok = phase == kDone && held.size() == before.size() + 3 && rows == 4;
  std::printf("[%-10s] %s\n", "batch", ok ? "batch import done" : "batch import FAILED");
  return ok;
}

}  // namespace demo
