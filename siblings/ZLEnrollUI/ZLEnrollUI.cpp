// The schedule database handle of ZLEnrollUI: a counted reference to the file.
#include "ZLEnrollUI.h"

#include <atomic>

namespace {
struct ScheduleDB {
  std::atomic<int> refs{0};
};
ScheduleDB g_db;
}  // namespace

ZLENROLLUI_API void* ZLEnrollUI_GetScheduleDB() {
  g_db.refs.fetch_add(1);
  return &g_db;
}

ZLENROLLUI_API void ZLEnrollUI_ReleaseScheduleDB(void* h) {
  if (h == &g_db && g_db.refs.load() > 0) g_db.refs.fetch_sub(1);
}
