// The Setup button's menu of host-wide commands: network settings, the change of
// the login, the schedule library's dialogs, the video-analytics settings, database
// export and import per device, and the version.
#include <cstdio>
#include <string>
#include <vector>

#include "DlgCamSearch.h"
#include "DlgFirstLogin.h"
#include "DlgLogin.h"
#include "LanguageFrame.h"
#include "ZLEnrollUI.h"

namespace {

// What a menu item does. The values are the commands' traditional ids; the items
// themselves get ids from a counter, so lists of any length never collide.
enum SetupCommand : int {
  SETUP_NONE = 0,
  SETUP_NETWORK = 11,
  SETUP_LOGIN = 12,
  SETUP_IMPORT_ALL = 2000,     // every ready entry of a type
  SETUP_IMPORT_ONE = 2010,
  SETUP_ACCESS_TIME = 3001,
  SETUP_SCHEDULE = 3002,
  SETUP_ALARM_EVENT = 3003,
  SETUP_DB_SETTING = 3004,
  SETUP_VERSION = 3005,
  SETUP_EXPORT_FACES = 5000,
  SETUP_EXPORT_FACES_SETTINGS = 5500,
  SETUP_EXPORT_SETTINGS = 6000,
};

struct SetupChoice {
  int nCommand = SETUP_NONE;
  CDeviceInfo_Search* pEntry = nullptr;
  int nType = 0;
};

// The menu's items: id i + 1 is choice i; grayed items have no command.
class SetupMenu {
 public:
  void Add(CMenu& menu, const CString& text, SetupChoice choice, bool bEnabled = true) {
    if (!bEnabled) choice = SetupChoice{};
    m_choices.push_back(choice);
    menu.AppendMenu(MF_STRING | (bEnabled ? 0 : MF_GRAYED), m_choices.size(), text);
  }
  SetupChoice Find(UINT id) const { return id >= 1 && id <= m_choices.size() ? m_choices[id - 1] : SetupChoice{}; }

 private:
  std::vector<SetupChoice> m_choices;
};

// Appends a filled submenu under a text; an empty one is dropped.
bool AppendSubmenu(CMenu& menu, CMenu& sub, const CString& text) {
  if (sub.GetMenuItemCount() == 0) return false;
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), text);
  return true;
}

struct Category {
  int nType;
  const char16_t *pszExportKey, *pszExport, *pszImportKey, *pszImport;
};
constexpr Category kCategories[] = {
    {9, u"ExportBackupData_VMSLocal", u"Export Backup Data From ZL-Galleon", u"ImportBackupData_VMSLocal",
     u"Import Backup Data To ZL-Galleon"},
    {3, u"ExportBackupData_FRServer", u"Export Backup Data From FR Server", u"ImportBackupData_FRServer",
     u"Import Backup Data To FR Server"},
    {8, u"ExportBackupData_AIServer", u"Export Backup Data From AI Server", u"ImportBackupData_AIServer",
     u"Import Backup Data To AI Server"},
    {5, u"ExportBackupData_ZLInlet", u"Export Backup Data From ZL-Cobalt", u"ImportBackupData_ZLInlet",
     u"Import Backup Data To ZL-Cobalt"},
    {4, u"ExportBackupData_ZLEgret", u"Export Backup Data From ZL Egret", u"ImportBackupData_ZLEgret",
     u"Import Backup Data To ZL Egret"},
    {1, u"ExportBackupData_Kestrel", u"Export Backup Data From Kestrel", u"ImportBackupData_Kestrel",
     u"Import Backup Data To Kestrel"},
    {7, u"ExportBackupData_ZLDorado", u"Export Backup Data From ZL-Dorado", u"ImportBackupData_ZLDorado",
     u"Import Backup Data To ZL-Dorado"},
};

CString Label(const CDeviceInfo_Search& e) {
  CString s;
  s.Format(u"%s(%s)", e.m_strName.GetString(), AnsiToWide(e.strAddress).GetString());
  return s;
}

bool IsReady(const CDeviceInfo_Search& e) { return e.m_nState == DEVICE_STATE_READY; }

std::vector<CDeviceInfo_Search*> EntriesOf(CDeviceList& list, int nType) {
  std::vector<CDeviceInfo_Search*> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    CDeviceInfo_Search* e = list.GetNext(pos);
    if (nType < 0 || e->nDeviceType == nType) out.push_back(e);
  }
  return out;
}

bool AnyReady(const std::vector<CDeviceInfo_Search*>& entries) {
  for (const CDeviceInfo_Search* e : entries)
    if (IsReady(*e)) return true;
  return false;
}

// The export and import items of host modes 1 to 5: one submenu each over the whole list.
void AddListTransfers(SetupMenu& items, CMenu& menu, CDeviceList& list, int nHostMode) {
  const std::vector<CDeviceInfo_Search*> all = EntriesOf(list, -1);
  CMenu exportMenu, importMenu;
  exportMenu.CreatePopupMenu();
  importMenu.CreatePopupMenu();
  for (CDeviceInfo_Search* e : all) items.Add(exportMenu, Label(*e), {SETUP_EXPORT_FACES, e}, IsReady(*e));
  if (all.size() > 1) {
    items.Add(importMenu, GetLangText(u"ImportBackupData_All", u"All Connected Server(s)"),
              {SETUP_IMPORT_ALL, nullptr, nHostMode}, AnyReady(all));
    importMenu.AppendMenu(MF_SEPARATOR);
  }
  for (CDeviceInfo_Search* e : all) items.Add(importMenu, Label(*e), {SETUP_IMPORT_ONE, e}, IsReady(*e));
  AppendSubmenu(menu, exportMenu, GetLangText(u"ExportBackupData", u"Export Backup Data From..."));
  AppendSubmenu(menu, importMenu, GetLangText(u"ImportBackupData", u"Import Backup Data To..."));
}

// The export and import items of host modes 0, 6 and 7: one submenu per device category.
void AddCategoryTransfers(SetupMenu& items, CMenu& menu, CDeviceList& list) {
  int added = 0;
  for (const Category& c : kCategories) {
    CMenu sub;
    sub.CreatePopupMenu();
    for (CDeviceInfo_Search* e : EntriesOf(list, c.nType)) {
      const int t = e->nDeviceType;
      if (!IsReady(*e) || (t != 3 && t != 7 && t != 8)) {
        items.Add(sub, Label(*e), {SETUP_EXPORT_FACES, e}, IsReady(*e));
        continue;
      }
      CMenu options;
      options.CreatePopupMenu();
      items.Add(options, GetLangText(u"ExportBackupData_FaceOnly", u"Face Data Only"), {SETUP_EXPORT_FACES, e});
      if (t == 7)
        items.Add(options, GetLangText(u"ExportBackupData_SettingOnly", u"Device Setting Only"),
                  {SETUP_EXPORT_SETTINGS, e});
      items.Add(options, GetLangText(u"ExportBackupData_All", u"Face Data + Device Setting"),
                {SETUP_EXPORT_FACES_SETTINGS, e});
      AppendSubmenu(sub, options, Label(*e));
    }
    added += AppendSubmenu(menu, sub, GetLangText(c.pszExportKey, c.pszExport));
  }
  if (added >= 2) menu.AppendMenu(MF_SEPARATOR);

  for (const Category& c : kCategories) {
    const std::vector<CDeviceInfo_Search*> entries = EntriesOf(list, c.nType);
    CMenu sub;
    sub.CreatePopupMenu();
    if (entries.size() >= 2) {
      items.Add(sub, GetLangText(u"ImportBackupData_All", u"All Connected Server(s)"),
                {SETUP_IMPORT_ALL, nullptr, c.nType}, AnyReady(entries));
      sub.AppendMenu(MF_SEPARATOR);
    }
    for (CDeviceInfo_Search* e : entries) items.Add(sub, Label(*e), {SETUP_IMPORT_ONE, e}, IsReady(*e));
    AppendSubmenu(menu, sub, GetLangText(c.pszImportKey, c.pszImport));
  }
}

bool InList(CDeviceList& list, const CDeviceInfo_Search* p) {
  for (POSITION pos = list.GetHeadPosition(); pos;)
    if (list.GetNext(pos) == p) return true;
  return false;
}

void SendAlarmEventSettings(CDlgCamSearch& dlg) {
  std::vector<ZLAVP_Face_ServerRow> rows;
  std::vector<INT32> cameras;
  for (CDeviceInfo_Search* e : EntriesOf(dlg.m_HostList, -1)) {
    const int t = e->nDeviceType;
    if (t == 1 || t == 4) {
      cameras.push_back(e->nCamera);
      continue;
    }
    if (t != 3 && t != 5 && t != 7 && t != 8) continue;
    ZLAVP_Face_ServerRow r;
    r.nServerNo = e->m_nServerNo;
    r.nValue2 = t == 7 ? e->m_nPortCount.load() : 0;
    WideToAnsiField(e->m_strName, r.szName, sizeof r.szName);
    AnsiToField(e->strAddress, r.szAddress, sizeof r.szAddress);
    std::snprintf(r.szPort, sizeof r.szPort, "%d", e->nPort);
    AnsiToField(e->strUser, r.szUser, sizeof r.szUser);
    AnsiToField(e->strPassword, r.szPassword, sizeof r.szPassword);
    r.nKind = t == 3 ? 0 : t == 5 ? 1 : t == 7 ? 2 : 3;
    rows.push_back(r);
  }
  ZLAVP_Face_SettingDlg rec;
  rec.nServerCount = static_cast<INT32>(rows.size());
  rec.pServers = rows.empty() ? nullptr : rows.data();
  rec.nCameraCount = static_cast<INT32>(cameras.size());
  rec.pCameras = cameras.empty() ? nullptr : cameras.data();
  dlg.m_pfnAvpExecute(dlg.m_hAvpHandle, &rec);
  for (ZLAVP_Face_ServerRow& r : rows) SecureZeroMemory(r.szPassword, sizeof r.szPassword);
}

void ShowVersion(CDlgCamSearch& dlg) {
  const CString path = GetModuleDir() + u"/OrvanelVersionInfo.ini";
  WCHAR value[100] = {};
  ::GetPrivateProfileStringW(u"Info", u"Version", u"", value, 100, path);
  CString text;
  text.Format(u"%s : %s", GetLangText(u"Version", u"Version").GetString(), value);
  dlg.MessageBox(text, GetLangText(u"Orvanel", u"Orvanel"), MB_OK);
}

}  // namespace

void CDlgCamSearch::OnBnClickedSetup() {
  const int mode = m_nHostMode;
  SetupMenu items;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  if (mode == 0 || mode == 1 || mode == 4 || mode == 7)
    items.Add(menu, GetLangText(u"NetworkSetting", u"Network Setting"), {SETUP_NETWORK});
  if (mode != 0 && mode != 6) items.Add(menu, GetLangText(u"IDPWChange", u"Change ID and Password"), {SETUP_LOGIN});
  if (!EntriesOf(m_HostList, 1).empty()) {
    items.Add(menu, GetLangText(u"MSG23", u"Access Time"), {SETUP_ACCESS_TIME});
    items.Add(menu, GetLangText(u"MSG37", u"Weekly Schedule"), {SETUP_SCHEDULE});
  }
  if (mode == 0) {
    items.Add(menu, GetLangText(u"AlarmEvent", u"Alarm Event"), {SETUP_ALARM_EVENT});
    items.Add(menu, GetLangText(u"DBSetting", u"DB Setting"), {SETUP_DB_SETTING});
  }
  menu.AppendMenu(MF_SEPARATOR);
  if (m_HostList.IsEmpty()) {
    items.Add(menu, GetLangText(u"ExportBackupData", u"Export Backup Data From"), {}, false);
    items.Add(menu, GetLangText(u"ImportBackupData", u"Import Backup Data To"), {}, false);
  } else if (mode >= 1 && mode <= 5) {
    AddListTransfers(items, menu, m_HostList, mode);
  } else {
    AddCategoryTransfers(items, menu, m_HostList);
  }
  if (mode == 1 || mode == 7) {
    menu.AppendMenu(MF_SEPARATOR);
    items.Add(menu, GetLangText(u"Version", u"Version"), {SETUP_VERSION});
  }

  POINT pt{};
  ::GetCursorPos(&pt);
  const UINT id = static_cast<UINT>(
      menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, pt.x, pt.y, this));
  menu.DestroyMenu();
  const SetupChoice choice = items.Find(id);
  // An entry removed while the menu was open is not used.
  if (choice.pEntry && !InList(m_HostList, choice.pEntry)) return;

  CString logText;
  switch (choice.nCommand) {
    case SETUP_NETWORK:
      OpenSearchSettings();  // its result does not matter
      logText = GetLangText(u"NetworkSetting", u"Network Setting");
      break;
    case SETUP_LOGIN:
      ChangeLogin();
      break;
    case SETUP_ACCESS_TIME:
      ZLEnrollUI_Create();
      ZLEnrollUI_CreateTimeZoneDlg();
      ZLEnrollUI_Delete();
      logText = GetLangText(u"MSG23", u"Access Time");
      break;
    case SETUP_SCHEDULE:
      ZLEnrollUI_Create();
      ZLEnrollUI_CreateScheduleDlg();
      ZLEnrollUI_Delete();
      logText = GetLangText(u"MSG37", u"Weekly Schedule");
      break;
    case SETUP_ALARM_EVENT:
      if (!m_hAvpHandle || !m_pfnAvpExecute) return;
      SendAlarmEventSettings(*this);
      logText = GetLangText(u"AlarmEvent", u"Alarm Event");
      break;
    case SETUP_DB_SETTING: {
      if (!m_hAvpHandle || !m_pfnAvpExecute) return;
      ZLAVP_Face_DBSetting rec;
      m_pfnAvpExecute(m_hAvpHandle, &rec);
      logText = GetLangText(u"DBSetting", u"DB Setting");
      break;
    }
    case SETUP_VERSION:
      ShowVersion(*this);
      break;
    case SETUP_EXPORT_FACES:
      BeginDatabaseExport(choice.pEntry, &m_nTransferResult, 0);
      break;
    case SETUP_EXPORT_FACES_SETTINGS:
      BeginDatabaseExport(choice.pEntry, &m_nTransferResult, 10000);
      break;
    case SETUP_EXPORT_SETTINGS:
      BeginDatabaseExport(choice.pEntry, &m_nTransferResult, 10001);
      break;
    case SETUP_IMPORT_ONE:
      BeginDatabaseImport(FALSE, 0, choice.pEntry, &m_nTransferResult);
      break;
    case SETUP_IMPORT_ALL:
      BeginDatabaseImport(TRUE, choice.nType, nullptr, &m_nTransferResult);
      break;
    default:
      return;
  }
  if (m_nHostMode == 0 && !logText.IsEmpty()) {
    CString line;
    line.Format(u"%s-%s-%s", GetLangText(u"Orvanel", u"Orvanel").GetString(),
                GetLangText(u"Configure", u"Settings").GetString(), logText.GetString());
    WriteAccessLog(line);
  }
}

void CDlgCamSearch::ChangeLogin() {
  const CString title = GetLangText(u"Orvanel", u"Orvanel");
  {
    CDlgLogin confirm(g_bRtlLayout ? IDD_DLG_LOGIN_RTL : IDD_DLG_LOGIN);
    confirm.m_nMode = 1;
    confirm.m_strHint = CString(m_Login.szHint, static_cast<int>(std::char_traits<char16_t>::length(m_Login.szHint)));
    if (confirm.DoModal() != IDOK) return;
    if (!LoginMatches(confirm.m_strID, confirm.m_strPassword)) {
      MessageBox(GetLangText(u"IDPWError", u"ID or Password Error"), title, MB_OK);
      return;
    }
  }
  CDlgFirstLogin change(g_bRtlLayout ? IDD_DLG_FIRSTLOGIN_RTL : IDD_DLG_FIRSTLOGIN);
  change.m_nMode = 1;
  if (change.DoModal() != IDOK) return;
  StoreLogin(change.m_strID, change.m_strPassword, change.m_strHint);
}
