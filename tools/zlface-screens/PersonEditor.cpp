// The person editor and its dialogs with sample people from fake devices.
#include <cstring>
#include <map>

#include "DlgAddUser.h"
#include "DlgCropImage.h"
#include "DlgGroupName.h"
#include "DlgList.h"
#include "DlgSearch.h"
#include "DlgUser.h"
#include "FaceGroupConfig.h"
#include "FakeDevice.h"
#include "Screens.h"
#include "SyncData.h"
#include "testing.h"

namespace {

// One fake device per type, with a few people, faces and a welcome image.
zlfake::FakeDevice& Device(int nType) {
  static std::map<int, std::unique_ptr<zlfake::FakeDevice>> devices;
  // The first use of a type inserts an empty pointer, which the test below takes as the sign to
  // create and fill the device. Later variants get the same device back.
  auto& dev = devices[nType];
  if (!dev) {
    dev = std::make_unique<zlfake::FakeDevice>(nType);
    dev->Start();
    const char* names[] = {"Alice Martin", "Bruno Keller", "Chen Wei", "Dana Okafor", "Emil Novak", "Farah Aziz"};
    for (int i = 0; i < 6; ++i) {
      zlfake::Person p;
      // A single digit completes the last block, so this form fits up to nine people; i = 0 gives
      // an ending of 1.
      p.uuid = "00000000-0000-0000-0000-00000000000" + std::to_string(i + 1);
      p.name = names[i];
      p.organization = "Research";
      p.adv_group = "0";
      p.custom_info["id"] = "E10" + std::to_string(i);
      p.custom_info["email"] = "user" + std::to_string(i) + "@example.com";
      p.pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(200, 240, i)));
      // The first person has a second picture of another shape, so the editor has more than one
      // face to show for that person.
      if (i == 0) p.pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(320, 200, 7)));
      // Of the types the editors below ask for (3, 7, 10 and 1), only type 3 gets a welcome image.
      if (i == 0 && (nType == 3 || nType == 8)) p.welcome_pic = zlfake::Base64Encode(zlfake::MakeJpeg(240, 240, 3));
      dev->GetStore().AddPerson(p);
    }
  }
  return *dev;
}

// The default group configuration, written once, so that no question comes up.
void EnsureGroupFile() {
  CFaceGroupConfig config;
  // An existing file is left alone, so this does its work once per configuration folder.
  if (::GetFileAttributesW(config.m_strPath) != INVALID_FILE_ATTRIBUTES) return;
  config.Load();
  // Marks every group as changed before Save, as if each had been edited.
  for (int i = 0; i < config.m_groups.GetSize(); ++i) config.m_groups[i].bChanged = 1;
  int changed = 0, notify = 0;
  config.Save(&changed, &notify);
}

// Shared by the four person editor windows, which differ only in the device type. The group file
// and the device must be ready before the dialog is set up from the host record; a failed set-up
// or Create ends the build with nullptr.
std::unique_ptr<CWnd> Editor(const zlscreens::Variant& v, int nType) {
  EnsureGroupFile();
  zlfake::FakeDevice& dev = Device(nType);
  strHostDevice host;
  host.nType = nType;
  std::strcpy(host.szAddress, "127.0.0.1");
  std::strcpy(host.szUser, dev.User().c_str());
  std::strcpy(host.szPassword, dev.Password().c_str());
  host.nPort = dev.Port();
  const UINT id = v.rtl ? IDD_PERSON_EDITOR_RTL : IDD_PERSON_EDITOR;
  auto dlg = std::make_unique<CDlgUser>(id);
  if (!dlg->EnsureGroupSettings(host, 0, nullptr, 0, 0, 0, nullptr, u"Front Door", nullptr)) return nullptr;
  if (!dlg->Create(id, nullptr)) return nullptr;
  CDlgUser* p = dlg.get();
  // Waits for both signs of a finished load: the window accepts input again and a person is
  // current. If the time runs out, the window is returned as it stands.
  zlui::testing::PumpUntil([p] { return p->IsWindowEnabled() && p->m_pCurrentUser != nullptr; }, 10000);
  return dlg;
}

}  // namespace

ZL_SCREEN(PersonEditorType3, "Person editor: FR server (type 3) with a welcome image") { return Editor(v, 3); }
ZL_SCREEN(PersonEditorType7, "Person editor: panel (type 7)") { return Editor(v, 7); }
ZL_SCREEN(PersonEditorType10, "Person editor: XML device (type 10)") { return Editor(v, 10); }
ZL_SCREEN(PersonEditorType1, "Person editor: camera (type 1)") { return Editor(v, 1); }

ZL_SCREEN(EventLog, "Event log: results of an apply") {
  // Filled on the first build and kept, because the dialog works on a pointer to the list and the
  // later variants show the same rows.
  static LogList rows;
  if (rows.IsEmpty()) {
    const char16_t* people[] = {u"Alice Martin", u"Bruno Keller", u"Chen Wei"};
    for (int i = 0; i < 3; ++i) {
      auto* r = new strLog;
      // Gives 1, 0, 1: only Bruno Keller's row is a failure, with "Connect Failed" and "timeout".
      r->nResult = i != 1;
      r->strPerson = people[i];
      r->strDeviceName = u"Front Door";
      r->strDeviceAddr = u"127.0.0.1";
      r->strMessage = i != 1 ? u"Register user successfully" : u"Connect Failed";
      r->strDetail = i != 1 ? u"" : u"timeout";
      rows.AddTail(r);
    }
  }
  const UINT id = v.rtl ? IDD_EVENT_LOG_RTL : IDD_EVENT_LOG;
  auto dlg = std::make_unique<CDlgList>(id);
  dlg->m_pLogs = &rows;
  dlg->m_nMode = 0;
  if (!dlg->Create(id, nullptr)) return nullptr;
  return dlg;
}

ZL_SCREEN(EventLogDevices, "Event log: one column per device") {
  static SyncUserList persons;
  if (persons.IsEmpty()) {
    const char16_t* people[] = {u"Alice Martin", u"Bruno Keller"};
    const char16_t* devices[] = {u"Front Door", u"Lobby", u"Garage"};
    for (int i = 0; i < 2; ++i) {
      auto* u = new strSyncUser;
      u->m_strName = people[i];
      for (int d = 0; d < 3; ++d) {
        auto* r = new strLog;
        // Only the second person on the third device fails, so Bruno Keller at Garage stands out
        // among six results.
        r->nResult = !(i == 1 && d == 2);
        r->strDeviceName = devices[d];
        r->strMessage = r->nResult ? u"Register user successfully" : u"Connect Failed";
        u->m_Rows.AddTail(r);
      }
      persons.AddTail(u);
    }
  }
  const UINT id = v.rtl ? IDD_EVENT_LOG_RTL : IDD_EVENT_LOG;
  auto dlg = std::make_unique<CDlgList>(id);
  dlg->m_pSyncUsers = &persons;
  // Mode 2 is paired with m_pSyncUsers here, as mode 0 is with m_pLogs in EventLog.
  dlg->m_nMode = 2;
  if (!dlg->Create(id, nullptr)) return nullptr;
  return dlg;
}

ZL_SCREEN(AddUser, "Add user") {
  const UINT id = v.rtl ? IDD_ADD_USER_RTL : IDD_ADD_USER;
  auto dlg = std::make_unique<CDlgAddUser>(id);
  dlg->m_strName = u"Gina Rossi";
  if (!dlg->Create(id, nullptr)) return nullptr;
  // UpdateData(FALSE) copies the members into the controls, so it has to come after Create.
  dlg->UpdateData(FALSE);
  return dlg;
}

ZL_SCREEN(GroupName, "Group name") {
  const UINT id = v.rtl ? IDD_GROUP_NAME_RTL : IDD_GROUP_NAME;
  auto dlg = std::make_unique<CDlgGroupName>(id);
  dlg->m_strName = u"Visitors";
  dlg->m_nInterval = 30;
  if (!dlg->Create(id, nullptr)) return nullptr;
  dlg->UpdateData(FALSE);
  return dlg;
}

ZL_SCREEN(UserSearch, "User search") {
  const UINT id = v.rtl ? IDD_USER_SEARCH_RTL : IDD_USER_SEARCH;
  auto dlg = std::make_unique<CDlgSearch>(id);
  for (const char16_t* n : {u"Alice Martin", u"Bruno Keller", u"Dana Okafor", u"Farah Aziz", u"Emil Novak"}) {
    CString lower(n);
    lower.MakeLower();
    // Both arrays are filled in step, so an index finds the same person in each.
    dlg->m_arNames.Add(n);
    dlg->m_arLowerNames.Add(lower);
  }
  if (!dlg->Create(id, nullptr)) return nullptr;
  dlg->SetDlgItemText(IDC_US_TEXT, u"a");
  CDlgSearch* p = dlg.get();
  // The results come in while messages are handled, so the builder pumps until there is at least
  // one.
  zlui::testing::PumpUntil([p] { return p->m_Results.GetCount() > 0; }, 3000);
  return dlg;
}

ZL_SCREEN(CropImage, "Crop image") {
  static strFaceImage* pFace = nullptr;
  if (!pFace) {
    const std::string b64 = zlfake::Base64Encode(zlfake::MakeJpeg(300, 200, 5));
    pFace = new strFaceImage(1, 1, CString(), CStringA(b64.c_str()));
  }
  // Both layouts use this one template; the variant is not consulted.
  auto dlg = std::make_unique<CDlgCropImage>(IDD_CROP_IMAGE);
  dlg->m_pImage = pFace;
  if (!dlg->Create(IDD_CROP_IMAGE, nullptr)) return nullptr;
  // Set after Create, so it replaces any rectangle chosen during start-up. It is 200 wide (260 -
  // 60) and 240 high (300 - 40).
  dlg->m_rcCrop = CRect(60, 40, 260, 300);
  return dlg;
}
