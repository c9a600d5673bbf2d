// The person editor on a device with 100 000 people: the time until its list is filled
// and the first person shown, against reading the same list alone.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "BenchUtil.h"
#include "DlgUser.h"
#include "FaceGroupConfig.h"
#include "testing.h"

namespace {

constexpr int kPeople = 100000;

double ReadListOnce(int port) {
  strDeviceConn conn = benchutil::Conn(3, port);
  strHostLink link;
  CFaceCmdParser parser(&conn, &link);
  UserFacesList list;
  int count = 0;
  const double t0 = benchutil::WallNow();
  parser.DB_GetUserList(1, &count, &list, nullptr);
  const double t = benchutil::WallNow() - t0;
  ClearUserList(&list);
  return count == kPeople ? t : -1;
}

double OpenEditorOnce(int port) {
  strHostDevice host;
  host.nType = 3;
  std::strcpy(host.szAddress, "127.0.0.1");
  std::strcpy(host.szUser, "admin");
  std::strcpy(host.szPassword, "admin");
  host.nPort = port;
  const double t0 = benchutil::WallNow();
  CDlgUser dlg(IDD_PERSON_EDITOR);
  dlg.EnsureGroupSettings(host, 0, nullptr, 0, 0, 0, nullptr, u"Bench", nullptr);
  if (!dlg.Create(IDD_PERSON_EDITOR, nullptr)) return -1;
  const bool shown = zlui::testing::PumpUntil(
      [&] { return dlg.IsWindowEnabled() && dlg.m_pCurrentUser && !dlg.m_pFacesUser; }, 600000);
  const double t = benchutil::WallNow() - t0;
  const int rows = dlg.m_UserList.GetItemCount();
  dlg.DestroyWindow();
  return shown && rows == kPeople ? t : -1;
}

}  // namespace

int main() {
  // Folders of its own, and no screen needed.
  char dir[] = "/tmp/bench_person_editor.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  for (const char* v : {"ZLFACE_MODULE_DIR", "ZLFACE_COMMON_APPDATA", "ZLFACE_WINDOWS_DIR"}) setenv(v, dir, 1);
  if (!getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The default groups, so the editor asks nothing.
  {
    CFaceGroupConfig config;
    config.Load();
    for (int i = 0; i < config.m_groups.GetSize(); ++i) config.m_groups[i].bChanged = 1;
    int changed = 0, notify = 0;
    config.Save(&changed, &notify);
  }
  benchutil::ChildDevice dev(3, [](zlfake::FakeDevice& d) { d.GetStore().Fill(kPeople); });
  if (dev.Port() <= 0) return 1;
  std::vector<double> read, open;
  for (int i = 0; i < 3; ++i) {
    read.push_back(ReadListOnce(dev.Port()));
    open.push_back(OpenEditorOnce(dev.Port()));
  }
  const double r = benchutil::Median(read), o = benchutil::Median(open);
  std::printf("person list read %.3f s, editor open and first person shown %.3f s\n", r, o);
  if (r <= 0 || o <= 0) return 1;
  benchutil::Ratio("person_editor_open_vs_list_read", o / r, 1.3);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
