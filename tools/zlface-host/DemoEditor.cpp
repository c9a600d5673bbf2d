// Demo step: the person editor through ZLFace_DoModal on the demo's fake FR server.
// The host's own timer waits until the editor has read the people, takes a picture,
// changes the second ID of the person shown, presses OK, takes a picture of the
// event log and closes it; then the step prints what the device holds.
#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>

#include "DemoHost.h"

namespace demo {

namespace {

constexpr int kUserList = 4000, kName = 4003, kId2 = 4026;  // the editor's controls
constexpr int kEventList = 4026, kEventOk = 4027;           // the event log's
constexpr int kOk = 1, kCancel = 2;
const char* const kNewId2 = "Visitor badge 12";

// The visible top-level window of the library that has every one of these controls
// and not the one given last (ids repeat between windows).
QWidget* WindowWith(std::initializer_list<int> ids, int without = 0) {
  for (QWidget* t : QApplication::topLevelWidgets()) {
    if (!t->isVisible() || (without && FindControl(t, without))) continue;
    bool all = true;
    for (int id : ids) all = all && FindControl(t, id);
    if (all) return t;
  }
  return nullptr;
}

QString ControlText(QWidget* window, int id) {
  auto* e = qobject_cast<QLineEdit*>(FindControl(window, id));
  return e ? e->text() : QString();
}

// The person's second ID as the device keeps it.
std::string Id2Of(const zlfake::Person& p) {
  if (p.custom_info.isMember("id2")) return p.custom_info["id2"].asString();
  for (const auto& n : p.note2)
    if (n.isObject() && n.isMember("ID2")) return n["ID2"].asString();
  return std::string();
}

bool SavePicture(QWidget* w, const std::string& file, const char* what) {
  const bool ok = w->grab().save(QString::fromStdString(file), "PNG");
  std::printf("[%-10s] picture of the %s: %s\n", "editor", what, ok ? file.c_str() : "FAILED");
  return ok;
}

}  // namespace

bool PersonEditorWindow(Library& zl, zlfake::FakeDevice& device) {
  auto doModal = Entry<PFN_ZLFace_DoModal>(zl.lib, "ZLFace_DoModal");
  if (!doModal) {
    std::printf("[%-10s] the library lacks ZLFace_DoModal: FAILED\n", "editor");
    return false;
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool offscreen = platform && std::string(platform) == "offscreen";
  const char* closeEnv = std::getenv("ZLFACE_DEMO_CLOSE_SECONDS");
  // On screen the editor stays up a while before the host changes it.
  const int holdMs = offscreen ? 0 : (closeEnv ? std::atoi(closeEnv) * 1000 / 2 : 3000);
  const std::string editorPng = ExeDir() + "/demo-person-editor.png", logPng = ExeDir() + "/demo-event-log.png";

  enum Stage { kLoading, kHolding, kApplying, kDone, kFailed } stage = kLoading;
  bool shots = true, edited = false, logSeen = false;
  std::string person;
  int elapsed = 0, heldSince = 0;
  StepWatch watch("editor", 45 + holdMs / 1000);
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    elapsed += 100;
    if (watch.Overdue()) return;
    if (stage == kFailed) {  // again on every tick until the editor has gone
      CloseWindows();
      return;
    }
    if (stage == kLoading) {
      // A first run on this computer asks where the group settings come from: the device.
      for (QWidget* t : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(t);
        if (!box || !box->isVisible()) continue;
        for (QAbstractButton* b : box->buttons()) {
          if (!b->text().startsWith(QStringLiteral("Import group settings"))) continue;
          std::printf("[%-10s] asked for the group settings: \"%s\"\n", "editor", b->text().toStdString().c_str());
          b->click();
          return;
        }
      }
      QWidget* w = WindowWith({kUserList, kName, kId2});
      auto* list = w ? qobject_cast<QTreeWidget*>(FindControl(w, kUserList)) : nullptr;
      // Read: the window is enabled again and shows its first person.
      if (!w || !w->isEnabled() || !list || list->topLevelItemCount() == 0 || ControlText(w, kName).isEmpty()) return;
      std::printf("[%-10s] the editor lists %d people, shows \"%s\"\n", "editor", list->topLevelItemCount(),
                  ControlText(w, kName).toStdString().c_str());
      shots = SavePicture(w, editorPng, "editor") && shots;
      stage = kHolding;
      heldSince = elapsed;
    } else if (stage == kHolding) {
      if (elapsed - heldSince < holdMs) return;
      QWidget* w = WindowWith({kUserList, kName, kId2});
      auto* id2 = w ? qobject_cast<QLineEdit*>(FindControl(w, kId2)) : nullptr;
      if (!id2) return;
      person = ControlText(w, kName).toStdString();
      std::printf("[%-10s] %s: ID 2 \"%s\" -> \"%s\", then OK\n", "editor", person.c_str(),
                  id2->text().toStdString().c_str(), kNewId2);
      id2->setText(QString::fromLatin1(kNewId2));
      edited = ClickControl(w, kOk);
      stage = kApplying;
    } else if (stage == kApplying) {
      QWidget* log = WindowWith({kEventList, kEventOk}, kUserList);
      if (!log) return;
      auto* rows = qobject_cast<QTreeWidget*>(FindControl(log, kEventList));
      const int n = rows ? rows->topLevelItemCount() : 0;
      for (int i = 0; i < n; ++i) {
        std::string cells;
        for (int c = 0; c < rows->columnCount(); ++c)
          cells += (c ? " | " : "") + rows->topLevelItem(i)->text(c).toStdString();
        std::printf("[%-10s] event log: %s\n", "editor", cells.c_str());
      }
      shots = SavePicture(log, logPng, "event log") && shots;
      logSeen = n > 0;
      ClickControl(log, kEventOk);
      stage = kDone;
    }
    // A step that does not come: no answer or window left waiting for a person.
    if (stage != kDone && elapsed > 30000 + holdMs) {
      std::printf("[%-10s] the editor did not get through its steps: FAILED\n", "editor");
      stage = kFailed;
      CloseWindows();
    }
  });
  timer.start(100);

  strHostDevice0 dev = DeviceRecord(device);
  std::printf("[%-10s] opening the person editor on the fake FR server (%s)\n", "editor",
              offscreen ? "offscreen" : "on screen, driven by the host");
  const int rc = doModal(nullptr, dev);
  timer.stop();
  std::printf("[%-10s] ZLFace_DoModal -> %d (%s)\n", "editor", rc, rc == 0 ? "the editor ran" : "FAILED");

  const std::vector<zlfake::Person> held = People(device);
  std::printf("[%-10s] the fake FR server now holds %zu people:\n", "editor", held.size());
  bool changed = false;
  for (const auto& p : held) {
    const bool mine = p.name == person;
    const std::string id2 = Id2Of(p);
    changed = changed || (mine && id2 == kNewId2);
    PrintPerson(p, mine ? (", ID 2 \"" + id2 + "\" (edited)").c_str() : "");
  }
  if (!changed) std::printf("[%-10s] the edited ID 2 is not on the device: FAILED\n", "editor");
  return rc == 0 && edited && logSeen && changed && shots;
}

}  // namespace demo
