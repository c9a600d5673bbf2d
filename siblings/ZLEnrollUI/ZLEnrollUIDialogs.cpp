// The dialogs of ZLEnrollUI: the work-time dialog edits the seven days of the
// work-time data as range lists; the time-zone and schedule dialogs list what the
// database holds.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "ZLEnrollData.h"
#include "ZLEnrollUI.h"

namespace {

std::atomic<int> g_nAutoAnswer{-1};
std::atomic<int> g_nRuns{0};
ZLEnrollUI_DayTextHook g_pfnHook = nullptr;
int g_nCreated = 0;

const char* const kDays[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

bool SlotOn(const BYTE* p, int s) { return (p[s / 4] >> (6 - 2 * (s % 4))) & 1; }

// "HHMM-HHMM,..." of a day's packed slots.
std::string DayText(const BYTE* p, int nLength) {
  std::string out;
  const int nSlots = std::min(nLength * 4, static_cast<int>(ZLENROLL_SLOTS_PER_DAY));
  int start = -1;
  auto add = [&](int a, int b) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d%02d-%02d%02d", a / 12, (a % 12) * 5, b / 12, (b % 12) * 5);
    if (!out.empty()) out += ",";
    out += buf;
  };
  for (int s = 0; s < nSlots; ++s) {
    if (SlotOn(p, s)) {
      if (start < 0) start = s;
    } else if (start >= 0) {
      add(start, s);
      start = -1;
    }
  }
  if (start >= 0) add(start, ZLENROLL_SLOTS_PER_DAY);
  return out;
}

// Writes a day's range list into the work-time data; malformed ranges are skipped.
void StoreDay(int d, const std::string& text) {
  ZLEnrollData_SetData_WorkTime(0, d, 0, 0, 0, 24, 0);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t comma = text.find(',', pos);
    if (comma == std::string::npos) comma = text.size();
    const std::string r = text.substr(pos, comma - pos);
    pos = comma + 1;
    int sh, sm, eh, em;
    if (r.size() == 9 && std::sscanf(r.c_str(), "%2d%2d-%2d%2d", &sh, &sm, &eh, &em) == 4)
      ZLEnrollData_SetData_WorkTime(0, d, 1, sh, sm / 5, eh, em / 5);
  }
}

bool HaveScreen() { return QApplication::instance() != nullptr; }

}  // namespace

ZLENROLLUI_API int ZLEnrollUI_Create() {
  ++g_nCreated;
  return 1;
}

ZLENROLLUI_API void ZLEnrollUI_Delete() {
  if (g_nCreated > 0) --g_nCreated;
}

ZLENROLLUI_API int ZLEnrollUI_SetAutoAnswer(int nResult, ZLEnrollUI_DayTextHook pfnHook) {
  g_nAutoAnswer = nResult;
  g_pfnHook = pfnHook;
  return g_nRuns.load();
}

ZLENROLLUI_API int ZLEnrollUI_CreateWorkTimeDlg() {
  try {
    ++g_nRuns;
    void* db = ZLEnrollUI_GetScheduleDB();
    ZLEnrollData_New(db);
    std::vector<std::string> days(7);
    for (int d = 0; d < 7; ++d) {
      int n = 0;
      BYTE* p = nullptr;
      if (ZLEnrollData_GetWorkTimeData(0, d, &n, &p) && p) days[d] = DayText(p, n);
    }
    int result = g_nAutoAnswer.load();
    if (result >= 0) {
      if (g_pfnHook) {
        constexpr int kCap = 1024;
        std::vector<std::vector<char>> bufs(7, std::vector<char>(kCap, 0));
        char* ptrs[7];
        for (int d = 0; d < 7; ++d) {
          std::strncpy(bufs[d].data(), days[d].c_str(), kCap - 1);
          ptrs[d] = bufs[d].data();
        }
        g_pfnHook(ptrs, kCap);
        for (int d = 0; d < 7; ++d) days[d] = bufs[d].data();
      }
    } else if (HaveScreen()) {
      QDialog dlg;
      dlg.setWindowTitle(QStringLiteral("Work Time"));
      auto* form = new QFormLayout;
      QLineEdit* edits[7];
      for (int d = 0; d < 7; ++d) {
        edits[d] = new QLineEdit(QString::fromStdString(days[d]));
        edits[d]->setPlaceholderText(QStringLiteral("0800-1200,1300-1700"));
        form->addRow(QString::fromLatin1(kDays[d]), edits[d]);
      }
      auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
      QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
      QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
      auto* box = new QVBoxLayout(&dlg);
      box->addLayout(form);
      box->addWidget(buttons);
      result = dlg.exec() == QDialog::Accepted ? 1 : 0;
      for (int d = 0; d < 7; ++d) days[d] = edits[d]->text().trimmed().toStdString();
    } else {
      result = 0;
    }
    if (result == 1) {
      for (int d = 0; d < 7; ++d) StoreDay(d, days[d]);
      ZLEnrollData_SaveDataToDB(1, 0, 0);
    }
    ZLEnrollData_Delete();
    ZLEnrollUI_ReleaseScheduleDB(db);
    return result == 1 ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

static int ListDialog(int nSelector, const char* title) {
  try {
    ++g_nRuns;
    const int answer = g_nAutoAnswer.load();
    if (answer >= 0 || !HaveScreen()) return answer == 1 ? 1 : 0;
    void* db = ZLEnrollUI_GetScheduleDB();
    ZLEnrollData_New(db);
    std::vector<int> numbers(ZLENROLL_MAX_SETS, -1);
    int* p = numbers.data();
    int count = 0;
    ZLEnrollData_GetTimeZoneOrScheduleSetNo(nSelector, &count, &p, ZLENROLL_MAX_SETS);
    QDialog dlg;
    dlg.setWindowTitle(QString::fromLatin1(title));
    auto* list = new QListWidget;
    for (int i = 0; i < count && i < ZLENROLL_MAX_SETS; ++i) {
      int nDays = 0;
      BYTE* codes = nullptr;
      WCHAR name[ZLENROLL_NAME_CHARS + 1] = {};
      if (nSelector == 2) ZLEnrollData_GetTimeScheduleData(p[i], &nDays, &codes, name);
      list->addItem(QStringLiteral("%1  %2").arg(p[i]).arg(QString::fromUtf16(name)));
    }
    ZLEnrollData_Delete();
    ZLEnrollUI_ReleaseScheduleDB(db);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto* box = new QVBoxLayout(&dlg);
    box->addWidget(new QLabel(count ? QStringLiteral("Defined:") : QStringLiteral("None defined.")));
    box->addWidget(list);
    box->addWidget(buttons);
    return dlg.exec() == QDialog::Accepted ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

ZLENROLLUI_API int ZLEnrollUI_CreateTimeZoneDlg() { return ListDialog(1, "Time Zones"); }
ZLENROLLUI_API int ZLEnrollUI_CreateScheduleDlg() { return ListDialog(2, "Time Schedules"); }
