// The synchronization window over fake devices (one of them unreachable), and the face
// selection with thumbnails read from a fake FR server.
#include <memory>
#include <string>
#include <vector>

#include "DlgSyncDB.h"
#include "DlgUserListImage.h"
#include "FaceCmdParser.h"
#include "FakeDevice.h"
#include "SampleHost.h"
#include "Screens.h"
#include "testing.h"

namespace {

// Sets up two windows over fake devices that Device() starts on demand and keeps by index. Both
// builders use device 0: DlgSyncDB lists it as the lobby server, and DlgUserListImage reads its
// people and their thumbnails. Each builder creates its window first and then pumps messages until
// the pending answers are in, so that the picture shows data and not a waiting state. Because the
// devices are kept, the later variants of a window meet the same people again.
const char* const kNames[] = {"Amira Haddad", "Jonas Berg", "Li Wei", "Maria Santos", "Noah Fischer",
                              "Olivia Brown", "Pavel Novak", "Quinn Murphy", "Rosa Alvarez", "Sven Larsen"};

zlfake::FakeDevice& Device(int index, int type, int people) {
  // The type and the number of people count only on the first call for an index; later calls
  // return the device as it was first filled. Callers that share an index must therefore pass the
  // same values.
  static std::vector<std::unique_ptr<zlfake::FakeDevice>> devices;
  while (static_cast<int>(devices.size()) <= index) devices.push_back(nullptr);
  if (!devices[static_cast<size_t>(index)]) {
    auto d = std::make_unique<zlfake::FakeDevice>(type);
    d->SetCredentials("admin", "admin");
    d->Start();
    for (int i = 0; i < people; ++i) {
      zlfake::Person p;
      p.uuid = "uuid-" + std::to_string(index) + "-" + std::to_string(i);
      // Names repeat after ten people, while the groups alternate between "0" and "1": ten people
      // give five in each group.
      p.name = kNames[i % 10];
      p.adv_group = std::to_string(i % 2);
      p.pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(160, 200, i + 3)));
      d->GetStore().AddPerson(p);
    }
    devices[static_cast<size_t>(index)] = std::move(d);
  }
  return *devices[static_cast<size_t>(index)];
}

}  // namespace

ZL_SCREEN(DlgSyncDB, "Face database synchronization") {
  const UINT id = v.rtl ? IDD_SYNC_DB_RTL : IDD_SYNC_DB;
  auto dlg = std::make_unique<CDlgSyncDB>(id);
  const strHostDevice hosts[4] = {SampleHost(3, 1, "Lobby FR server", Device(0, 3, 10).Port()),
                                  SampleHost(3, 2, "North gate server", Device(1, 3, 4).Port()),
                                  SampleHost(8, 3, "Warehouse box", Device(2, 8, 0).Port()),
                                  SampleHost(3, 4, "Car park server", 9)};  // nothing listens there
  if (!dlg->SetHostList(4, hosts, 1, FALSE) || !dlg->Create(id)) return nullptr;
  CXListCtrl* list = static_cast<CXListCtrl*>(dlg->GetDlgItem(IDC_SYNC_TARGETS));
  // Row texts change only while messages are handled. The wait ends when no row reads "Query..."
  // any more, or when the time is up; the window is returned in both cases.
  zlui::testing::PumpUntil([list] {
    for (int r = 0; r < list->GetItemCount(); ++r)
      if (list->GetItemText(r, 1) == CString(u"Query...")) return false;
    return true;
  }, 8000);
  list->SetCheckbox(1, 0, 1);
  list->SetCheckbox(2, 0, 1);
  return dlg;
}

ZL_SCREEN(DlgUserListImage, "Face selection") {
  // The dialog gets plain pointers to this object and its user list, so it has to outlive the
  // builder. The next build replaces it, which works because main destroys each window before it
  // builds another.
  static std::unique_ptr<strSyncData> source;
  source = std::make_unique<strSyncData>();
  zlfake::FakeDevice& dev = Device(0, 3, 10);
  source->m_Device.nDeviceType = 3;
  source->m_Device.strAddress = "127.0.0.1";
  source->m_Device.strUser = "admin";
  source->m_Device.strPassword = "admin";
  source->m_Device.nPort = dev.Port();
  source->OpenConnection();
  int n = 0;
  source->m_pConnection->DB_GetUserList(1, &n, source->m_pUserList, nullptr);
  SortUserList(source->m_pUserList);
  int i = 0;
  // Runs after the sort, so the choice follows the sorted order: of ten people, those at positions
  // 0, 3, 6 and 9 are selected.
  for (strUserFaces* p : *source->m_pUserList) p->bSelected = (i++ % 3) == 0;
  const UINT id = v.rtl ? 4115 : 4047;
  auto dlg = std::make_unique<CDlgUserListImage>(id);
  dlg->m_pSource = source.get();
  dlg->m_pUserList = source->m_pUserList;
  if (!dlg->Create(id)) return nullptr;
  dlg->ShowWindow(SW_SHOW);
  CDlgUserListImage* p = dlg.get();
  // The thumbnails of the first group come from the device.
  for (strUserFaces* person : *source->m_pUserList) p->QueueFaceLoad(person);
  zlui::testing::PumpUntil([p] {
    for (strUserFaces* person : *p->m_pUserList)
      if (!p->IsLoaded(person)) return false;
    return true;
  }, 8000);
  // Asks for a repaint after the wait, so that the control is drawn with the faces that have
  // arrived.
  p->GetDlgItem(4011)->Invalidate();
  return dlg;
}
