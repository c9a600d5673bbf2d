// Opening enrollment, group setup and synchronization from the device list.
#include <memory>
#include <vector>

#include "DlgCamSearch.h"
#include "DlgGroup.h"
#include "DlgSyncDB.h"
#include "DlgUser.h"
#include "LanguageFrame.h"

namespace {

// A device record of an entry: type, camera number, address, user, password, port
// and host link; the name only when asked for.
strHostDevice HostRecord(const CDeviceInfo_Search& e, int nCamera, bool bWithName) {
  strHostDevice d;
  d.nType = e.nDeviceType;
  d.nCamera = nCamera;
  if (bWithName) WideToAnsiField(e.m_strName, d.szName, sizeof d.szName);
  AnsiToField(e.strAddress, d.szAddress, sizeof d.szAddress);
  AnsiToField(e.strUser, d.szUser, sizeof d.szUser);
  AnsiToField(e.strPassword, d.szPassword, sizeof d.szPassword);
  d.nPort = e.nPort;
  d.link = e.m_HostLink;
  return d;
}

// Items of the synchronization menu, in menu order.
struct SyncModel {
  int nType;
  const char16_t* pszKey;
  const char16_t* pszText;
  UINT nId;
};
constexpr SyncModel kSyncModels[] = {
    {9, u"FaceDatabaseSync_VMS", u"Sync ZL-Galleon", 8},
    {3, u"FaceDatabaseSync_FRServer", u"Sync ZL-Ardent", 1},
    {8, u"FaceDatabaseSync_AIServer", u"Sync ZL-Bastion", 2},
    {5, u"FaceDatabaseSync_ZLInlet", u"Sync Standalone FR Server", 5},
    {4, u"FaceDatabaseSync_ZLEgret", u"Sync ZL Egret", 4},
    {1, u"FaceDatabaseSync_Kestrel", u"Sync Kestrel", 3},
    {7, u"FaceDatabaseSync_ZLDorado", u"Sync ZL-Dorado", 6},
    {10, u"FaceDatabaseSync_Fennel", u"Sync ZL-Fennel", 7},
};

int CountOfType(CDeviceList& list, int nDeviceType) {
  int n = 0;
  for (POSITION pos = list.GetHeadPosition(); pos;) n += list.GetNext(pos)->nDeviceType == nDeviceType;
  return n;
}

}  // namespace

void CDlgCamSearch::OnBnClickedEnroll() {
  POSITION pos = m_List.GetFirstSelectedItemPosition();
  const int row = pos ? m_List.GetNextSelectedItem(pos) : -1;
  if (row < 0) return;
  auto* entry = reinterpret_cast<CDeviceInfo_Search*>(m_List.GetItemData(row));
  if (!entry || entry->m_nState != DEVICE_STATE_READY) return;
  OpenFaceEnrollment(entry);
}

void CDlgCamSearch::OpenFaceEnrollment(CDeviceInfo_Search* pEntry) {
  if (!pEntry) return;
  auto editor = std::make_unique<CDlgUser>(g_bRtlLayout ? IDD_PERSON_EDITOR_RTL : IDD_PERSON_EDITOR);
  const strHostDevice device = HostRecord(*pEntry, 0, false);

  std::vector<strHostDevice> others;
  std::vector<CString> otherNames;
  for (POSITION pos = m_HostList.GetHeadPosition(); pos;) {
    const CDeviceInfo_Search* e = m_HostList.GetNext(pos);
    if (!e || e == pEntry || e->nDeviceType != pEntry->nDeviceType) continue;
    others.push_back(HostRecord(*e, static_cast<int>(others.size()), false));
    otherNames.push_back(e->m_strName);
  }
  const int k = static_cast<int>(others.size());
  if (!editor->EnsureGroupSettings(device, m_nHostMode, nullptr, 0, 0, k, k ? others.data() : nullptr,
                                   pEntry->m_strName, k ? otherNames.data() : nullptr))
    return;
  if (m_nHostMode == 1) editor->m_bHostMode1 = 1;
  if (editor->DoModal() != IDOK) return;

  if (m_nHostMode == 0) {
    CString text;
    text.Format(u"%s-%s : %s(%s)", GetLangText(u"Orvanel", u"Orvanel").GetString(),
                GetLangText(u"FaceEnroll", u"Face Enrollment").GetString(), pEntry->m_strName.GetString(),
                AnsiToWide(pEntry->strAddress).GetString());
    WriteAccessLog(text);
  }
  PostMessage(WM_DEVICE_LIST_UPDATE, LIST_UPDATE_REFRESH, 0);
  if (k > 0 && editor->m_bSyncOthers)
    ConnectHosts(FALSE, pEntry->nDeviceType);
  else
    QueueEntry(pEntry);
}

void CDlgCamSearch::OnBnClickedGroup() {
  {
    CDlgGroup group(g_bRtlLayout ? IDD_DLG_GROUP_RTL : IDD_DLG_GROUP);
    group.m_nHostMode = (m_nHostMode >= 1 && m_nHostMode <= 5) ? m_nHostMode : 0;
    group.m_bOpenedWithMode = m_nHostMode != 0;
    group.m_pHostList = &m_HostList;
    group.m_bDeleteAllowed = m_HostList.GetCount() == 1 && m_HostList.GetHead()->nDeviceType == 9;
    group.DoModal();
    m_bUpdateServerGroups = group.m_bChanged;
    m_bUpdateCameraGroups = group.m_bNotify;
  }
  if (!m_bUpdateServerGroups || !m_hWorkerEvents[3]) return;
  if (m_nHostMode == 0) {
    CString text;
    text.Format(u"%s-%s", GetLangText(u"Orvanel", u"Orvanel").GetString(),
                GetLangText(u"GroupSettingChange", u"Group Settings change").GetString());
    WriteAccessLog(text);
  }
  StartLoading(GetLangText(u"UpdateGroup", u"Update Group"));
  ::SetEvent(m_hWorkerEvents[3]);
}

void CDlgCamSearch::OnBnClickedSync() {
  int type = 0;
  CString model;
  if (m_nHostMode >= 1 && m_nHostMode <= 5) {
    type = m_nHostMode;
  } else {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    for (const SyncModel& m : kSyncModels) {
      if (m.nType == 9 && m_nHostMode != 6) continue;
      if (CountOfType(m_HostList, m.nType) >= 2) menu.AppendMenu(MF_STRING, m.nId, GetLangText(m.pszKey, m.pszText));
    }
    POINT pt{};
    ::GetCursorPos(&pt);
    const UINT chosen =
        static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, pt.x, pt.y, this));
    menu.DestroyMenu();
    for (const SyncModel& m : kSyncModels) {
      if (chosen != 0 && m.nId == chosen) {
        type = m.nType;
        model = GetLangText(m.pszKey, m.pszText);
      }
    }
    if (type == 0) return;
  }

  std::vector<strHostDevice> records;
  {
    CHostListLock lock(m_hHostListMutex);
    for (POSITION pos = m_HostList.GetHeadPosition(); pos;) {
      const CDeviceInfo_Search* e = m_HostList.GetNext(pos);
      if (e->nDeviceType == type) records.push_back(HostRecord(*e, static_cast<int>(records.size()), true));
    }
  }
  auto sync = std::make_unique<CDlgSyncDB>(g_bRtlLayout ? IDD_SYNC_DB_RTL : IDD_SYNC_DB);
  if (!sync->SetHostList(static_cast<int>(records.size()), records.empty() ? nullptr : records.data(), 0, TRUE))
    return;
  sync->DoModal();

  if (m_nHostMode == 0) {
    CString text;
    text.Format(u"%s-%s : %s", GetLangText(u"Orvanel", u"Orvanel").GetString(),
                GetLangText(u"FaceDatabaseSynchronization", u"Face Database Synchronization").GetString(),
                model.GetString());
    WriteAccessLog(text);
  }
  PostMessage(WM_DEVICE_LIST_UPDATE, LIST_UPDATE_REFRESH, 0);
  ConnectHosts(FALSE, type);
}
