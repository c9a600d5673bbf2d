// Demo step: a whole-database copy between two fake FR servers through the
// synchronization window (ZLFace_SyncDB). The host's own timer plays the user:
// it ticks the target, chooses every person in the face selection, starts the
// copy, answers "Replace current database", closes the event log and then the
// window. Offscreen it saves a picture of the window once the copy has ended.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

#include "DemoHost.h"

namespace demo {

namespace {

const int kTargetList = 4021, kSelectFaces = 4027, kStart = 4025, kGroupList = 4029, kOk = 1;

QTreeWidget* Tree(QWidget* window, int id) {
  QWidget* c = FindControl(window, id);
  if (!c) return nullptr;
  if (auto* t = qobject_cast<QTreeWidget*>(c)) return t;
  return c->findChild<QTreeWidget*>();
}

// A left click in the first cell of a row, where the list keeps its check box.
bool ClickRowBox(QTreeWidget* tree, int row) {
  QTreeWidgetItem* it = tree ? tree->topLevelItem(row) : nullptr;
  if (!it) return false;
  const QRect r = tree->visualItemRect(it);
  const QPoint at(tree->header()->sectionPosition(0) + 8, r.center().y());
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent ev(type, QPointF(at), QPointF(tree->viewport()->mapToGlobal(at)), Qt::LeftButton,
                   type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &ev);
  }
  return true;
}

// The visible prompt with a button of this text, pressed; false when there is none.
bool PressPromptButton(const QString& text) {
  for (QWidget* t : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(t);
    if (!box || !box->isVisible()) continue;
    for (QAbstractButton* b : box->buttons()) {
      if (b->text() == text) {
        QTimer::singleShot(0, b, [b] { b->click(); });
        return true;
      }
    }
  }
  return false;
}

// Presses a button from the event loop rather than from the caller's timer: what the
// press opens runs a loop of its own, and a timer does not fire again inside its own slot.
void ClickLater(QWidget* window, int id) {
  QTimer::singleShot(0, window, [window, id] { ClickControl(window, id); });
}

bool SamePeople(const std::vector<zlfake::Person>& a, const std::vector<zlfake::Person>& b) {
  if (a.size() != b.size()) return false;
  for (const auto& p : a) {
    bool found = false;
    for (const auto& q : b)
      found = found || (q.uuid == p.uuid && q.name == p.name && q.organization == p.organization &&
                        q.adv_group == p.adv_group && q.pictures == p.pictures);
    if (!found) return false;
  }
  return true;
}

}  // namespace

bool SyncWindow(Library& zl) {
  auto syncDB = Entry<PFN_ZLFace_SyncDB>(zl.lib, "ZLFace_SyncDB");
  if (!syncDB) {
    std::fprintf(stderr, "zlface-host: the library lacks ZLFace_SyncDB\n");
    return false;
  }
  zlfake::FakeDevice source(3), target(3);
  if (!source.Start() || !target.Start()) {
    std::fprintf(stderr, "zlface-host: cannot start the fake devices of the copy on 127.0.0.1\n");
    return false;
  }
  source.GetStore().Fill(6);
  zlfake::Person old;  // replaced by the copy
  old.uuid = "T1";
  old.name = "Old Entry";
  old.pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(16, 16, 9)));
  target.GetStore().AddPerson(old);
  struct Dev {
    zlfake::FakeDevice& dev;
    const char* name;
  } devs[] = {{source, "Head office server"}, {target, "Branch server"}};
  strHostDevice1 recs[2];
  std::memset(recs, 0, sizeof recs);
  for (int i = 0; i < 2; ++i) {
    recs[i].nCamera = i + 1;
    recs[i].nType = 3;
    std::snprintf(recs[i].szName, sizeof recs[i].szName, "%s", devs[i].name);
    std::snprintf(recs[i].szAddress, sizeof recs[i].szAddress, "%s", devs[i].dev.Address().c_str());
    std::snprintf(recs[i].szUser, sizeof recs[i].szUser, "%s", devs[i].dev.User().c_str());
    std::snprintf(recs[i].szPassword, sizeof recs[i].szPassword, "%s", devs[i].dev.Password().c_str());
    recs[i].nPort = devs[i].dev.Port();
    std::printf("[%-10s] %s (type 3) on 127.0.0.1:%d, %zu people\n", "sync", devs[i].name, recs[i].nPort,
                devs[i].dev.GetStore().Count());
  }

  const bool offscreen = std::string(std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "") == "offscreen";
  const char* closeEnv = std::getenv("ZLFACE_DEMO_CLOSE_SECONDS");
  // How long the window stays after the copy: offscreen a moment, on screen until closed
  // unless ZLFACE_DEMO_CLOSE_SECONDS says otherwise.
  const int lingerMs = offscreen ? 500 : (closeEnv ? std::atoi(closeEnv) * 1000 : -1);
  const std::string png = ExeDir() + "/demo-sync.png";
  const QString title = QStringLiteral("Face Database Synchronization");
  enum Stage { kWaitRead, kChoose, kStartCopy, kAnswer, kWaitEnd, kLinger, kClosed } stage = kWaitRead;
  bool shot = false, ended = false, timedOut = false;
  // The copy has a minute; a window that closes by itself, a bound for the whole step.
  StepWatch watch("sync", lingerMs >= 0 ? 90 + lingerMs / 1000 : 0);
  QElapsedTimer clock, sinceEnd;
  clock.start();
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (watch.Overdue()) return;
    if (stage < kLinger && clock.elapsed() > 60000) {
      timedOut = true;
      stage = kClosed;
    }
    if (stage == kClosed) {  // again on every tick until the window has gone
      CloseWindows();
      return;
    }
    QWidget* w = FindWindow(title);
    if (!w) return;
    switch (stage) {
      case kWaitRead: {
        QTreeWidget* list = Tree(w, kTargetList);
        if (!list || list->topLevelItemCount() < 2) return;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
          if (list->topLevelItem(r)->text(1) == QStringLiteral("Query...")) return;
        std::printf("[%-10s] the window read both devices: %s and %s people\n", "sync",
                    list->topLevelItem(0)->text(1).toStdString().c_str(),
                    list->topLevelItem(1)->text(1).toStdString().c_str());
        ClickRowBox(list, 1);  // the branch server is the target
        stage = kChoose;
        ClickLater(w, kSelectFaces);
        return;
      }
      case kChoose: {
        QWidget* sel = FindWindow(QStringLiteral("Face Selection"));
        if (!sel) return;
        QTreeWidget* groups = Tree(sel, kGroupList);
        if (!groups) return;
        for (int r = 0; r < groups->topLevelItemCount(); ++r) ClickRowBox(groups, r);
        if (auto* count = qobject_cast<QLabel*>(FindControl(sel, 4061)))
          std::printf("[%-10s] face selection: every group ticked, %s\n", "sync", count->text().toStdString().c_str());
        stage = kStartCopy;
        ClickLater(sel, kOk);
        return;
      }
      case kStartCopy:
        if (FindWindow(QStringLiteral("Face Selection"))) return;
        stage = kAnswer;
        std::printf("[%-10s] starting the copy\n", "sync");
        ClickLater(w, kStart);
        return;
      case kAnswer:
        if (PressPromptButton(QStringLiteral("Replace current database"))) {
          std::printf("[%-10s] answered \"Replace current database\"\n", "sync");
          stage = kWaitEnd;
        }
        return;
      case kWaitEnd: {
        QWidget* log = FindWindow(QStringLiteral("Event Log"));
        if (!log) {
          if (PressPromptButton(QStringLiteral("OK"))) std::printf("[%-10s] the copy reported a failure\n", "sync");
          return;
        }
        if (QTreeWidget* rows = log->findChild<QTreeWidget*>()) {
          for (int r = 0; r < rows->topLevelItemCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < rows->columnCount(); ++c) cells << rows->topLevelItem(r)->text(c);
            std::printf("[%-10s] event log: %s\n", "sync", cells.join(QStringLiteral(" | ")).toStdString().c_str());
          }
        }
        log->close();
        ended = true;
        sinceEnd.start();
        stage = kLinger;
        return;
      }
      case kLinger:
        if (FindWindow(QStringLiteral("Event Log"))) return;
        if (!shot && sinceEnd.elapsed() >= 300) {
          shot = w->grab().save(QString::fromStdString(png), "PNG");
          if (shot) std::printf("[%-10s] picture of the window: %s\n", "sync", png.c_str());
        }
        if (lingerMs >= 0 && sinceEnd.elapsed() >= lingerMs && (shot || !offscreen)) {
          stage = kClosed;
          CloseWindows();
        }
        return;
      case kClosed:
        return;
    }
  });
  timer.start(200);

  std::printf("[%-10s] opening the synchronization window (%s)\n", "sync",
              offscreen ? "offscreen" : (lingerMs >= 0 ? "on screen, closing by itself" : "on screen: close it to end"));
  const int rc = syncDB(nullptr, 2, recs, 1);
  timer.stop();
  std::printf("[%-10s] ZLFace_SyncDB -> %d (%s)\n", "sync", rc, rc == 0 ? "the window ran" : "FAILED");
  if (timedOut) std::printf("[%-10s] the copy did not end within a minute: FAILED\n", "sync");

  const std::vector<zlfake::Person> a = People(source), b = People(target);
  std::printf("[%-10s] the branch server now holds %zu people:\n", "sync", b.size());
  for (const auto& p : b) PrintPerson(p, "");
  const bool same = SamePeople(a, b);
  std::printf("[%-10s] %s\n", "sync",
              same ? "the branch server holds the head office's people, names, groups and faces"
                   : "the branch server differs from the head office: FAILED");
  return rc == 0 && ended && same && !watch.Failed() && (!offscreen || shot);
}

}  // namespace demo
