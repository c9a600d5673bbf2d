// Device-list handlers that work on one entry: add, edit, reconnect, remove, the row
// menu, the selection buttons and the loading timer.
#include <algorithm>
#include <set>
#include <vector>

#include "DlgCamSearch.h"
#include "DlgConnectInfo.h"
#include "DlgLoading.h"
#include "LanguageFrame.h"

namespace {

bool IsFrServer(int type) { return type == 3 || type == 5 || type == 8; }

CString Orvanel() { return GetLangText(u"Orvanel", u"Orvanel"); }

UINT ConnectTemplate() { return g_bRtlLayout ? IDD_DLG_CONNECTINFO_RTL : IDD_DLG_CONNECTINFO; }

// "%s-%s : %s(%s)" of the access log.
CString HostLogLine(const char16_t* key, const char16_t* text, const CDeviceInfo_Search& e) {
  CString line;
  line.Format(u"%s-%s : %s(%s)", Orvanel().GetString(), GetLangText(key, text).GetString(), e.m_strName.GetString(),
              AnsiToWide(e.strAddress.GetString()).GetString());
  return line;
}

// The row menu: what each command shows, when it is grayed and what it runs. A chosen
// id runs only the command of its own line.
struct RowCommand {
  UINT id;                      // 0: separator
  const char16_t* key;
  const char16_t* text;
  bool (*shown)(int hostMode, int type);
  bool (*grayed)(int state);
  void (*run)(CDlgCamSearch& dlg, CDeviceInfo_Search* e);
};

bool Always(int, int) { return true; }
bool NotReady(int state) { return state != DEVICE_STATE_READY; }
bool Querying(int state) { return state == DEVICE_STATE_QUERY; }
bool SetupShown(int hostMode, int type) {
  switch (hostMode) {
    case 1: case 3: case 4: case 5: case 7: return true;
    case 0: return type == 3 || type == 8 || type == 5 || type == 7;
    default: return false;
  }
}

const RowCommand kRowMenu[] = {
    {12, u"FaceEnroll", u"Face Enrollment", Always, NotReady,
     [](CDlgCamSearch& d, CDeviceInfo_Search* e) { d.OpenFaceEnrollment(e); }},
    {11, u"Setup", u"Setup", SetupShown, Querying, [](CDlgCamSearch& d, CDeviceInfo_Search* e) { d.EditEntry(e); }},
    {13, u"Reconnect", u"Reconnect", Always, Querying,
     [](CDlgCamSearch& d, CDeviceInfo_Search* e) { d.ReconnectEntry(e); }},
    {0, nullptr, nullptr, Always, nullptr, nullptr},
    {14, u"BatchImport_Image", u"Batch import with Face Images", Always, NotReady,
     [](CDlgCamSearch& d, CDeviceInfo_Search* e) { d.StartBatchImport(e, 14); }},
    {15, u"BatchImport_ASControl", u"Batch import Face Images + User Data", Always, NotReady,
     [](CDlgCamSearch& d, CDeviceInfo_Search* e) { d.StartBatchImport(e, 15); }},
};

}  // namespace

// ---------------------------------------------------------------- loading timer

void CDlgCamSearch::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == m_nLoadingTimer && m_pLoading) {
    // No word from a preparing panel for 5 s: the archive is coming down.
    const DWORD tick = m_dwPrepareTick;
    if (tick != 0 && ::GetTickCount() - tick > 5000) {
      CString text;
      text.Format(u"%s - %s", m_strOperation.GetString(), GetLangText(u"Download", u"Download").GetString());
      m_pLoading->SetMessage(text);
    }
    m_pLoading->StepAnimation();
  }
  CDialog::OnTimer(nIDEvent);
}

// ---------------------------------------------------------------- selection

int CDlgCamSearch::FindEntryRow(const CDeviceInfo_Search* pEntry) {
  if (!pEntry || !m_List.GetSafeHwnd()) return -1;
  for (int r = 0; r < m_List.GetItemCount(); ++r)
    if (reinterpret_cast<const CDeviceInfo_Search*>(m_List.GetItemData(r)) == pEntry) return r;
  return -1;
}

void CDlgCamSearch::UpdateEntryButtons() {
  if (!m_List.GetSafeHwnd()) return;
  POSITION pos = m_List.GetFirstSelectedItemPosition();
  const int row = pos ? m_List.GetNextSelectedItem(pos) : -1;
  auto* e = row >= 0 ? reinterpret_cast<CDeviceInfo_Search*>(m_List.GetItemData(row)) : nullptr;
  BOOL remove = FALSE, sync = FALSE;
  if (e) {
    remove = !(m_nHostMode == 0 && (e->nDeviceType == 1 || e->nDeviceType == 9));
    int sameType = 0;
    for (int r = 0; r < m_List.GetItemCount(); ++r) {
      auto* other = reinterpret_cast<CDeviceInfo_Search*>(m_List.GetItemData(r));
      if (other && other->nDeviceType == e->nDeviceType) ++sameType;
    }
    sync = sameType >= 2;
  }
  m_btnRemove.EnableWindow(remove);
  m_btnSync.EnableWindow(sync);
}

void CDlgCamSearch::OnListClick(NMHDR*, LRESULT* pResult) {
  UpdateEntryButtons();
  *pResult = 0;
}

void CDlgCamSearch::OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* nm = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  if ((nm->uChanged & LVIF_STATE) && ((nm->uOldState ^ nm->uNewState) & LVIS_SELECTED)) UpdateEntryButtons();
  *pResult = 0;
}

// ---------------------------------------------------------------- row menu

void CDlgCamSearch::OnListRClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const auto* nm = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
  const int row = nm->iItem;
  if (row < 0 || row >= m_List.GetItemCount()) return;
  auto* e = reinterpret_cast<CDeviceInfo_Search*>(m_List.GetItemData(row));
  if (!e) return;

  const int state = e->m_nState;
  const int type = e->nDeviceType;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  for (const RowCommand& c : kRowMenu) {
    if (!c.shown(m_nHostMode, type)) continue;
    if (c.id == 0) {
      menu.AppendMenu(MF_SEPARATOR);
      continue;
    }
    menu.AppendMenu(MF_STRING | (c.grayed(state) ? MF_GRAYED : 0), c.id, GetLangText(c.key, c.text));
  }
  POINT pt{};
  ::GetCursorPos(&pt);
  const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, pt.x, pt.y, this));
  menu.DestroyMenu();
  if (chosen == 0) return;
  // The entry may have gone while the menu was open.
  if (FindEntryRow(e) < 0) return;
  for (const RowCommand& c : kRowMenu) {
    if (c.id == chosen && c.run && c.shown(m_nHostMode, type)) {
      c.run(*this, e);
      return;
    }
  }
}

// ---------------------------------------------------------------- server numbers

int CDlgCamSearch::AllocateServerNumber() {
  if (m_nHostMode != 0) return -1;
  if (m_HostList.IsEmpty()) return 0;
  std::set<int> used;
  std::vector<int> doubled;
  for (POSITION pos = m_HostList.GetHeadPosition(); pos;) {
    const CDeviceInfo_Search* e = m_HostList.GetNext(pos);
    const int s = e->m_nServerNo;
    if (!IsFrServer(e->nDeviceType) || s < 0) continue;
    if (!used.insert(s).second && std::find(doubled.begin(), doubled.end(), s) == doubled.end()) doubled.push_back(s);
  }
  auto lowestFree = [&used] {
    int j = 0;
    while (used.count(j)) ++j;
    return j;
  };
  for (int d : doubled) {
    bool first = true;
    for (POSITION pos = m_HostList.GetHeadPosition(); pos;) {
      CDeviceInfo_Search* e = m_HostList.GetNext(pos);
      if (!IsFrServer(e->nDeviceType) || e->m_nServerNo != d) continue;
      if (first) {
        first = false;
        continue;
      }
      // The video-analytics library learns the server's new number with its data.
      e->m_nServerNo = lowestFree();
      used.insert(e->m_nServerNo);
      ReportServerSetting(0, e->m_nServerNo, *e, e);
    }
  }
  return lowestFree();
}

void CDlgCamSearch::ReportServerSetting(int nOperation, int nServerNo, const strDeviceConn& old,
                                        const strDeviceConn* pNew) {
  if (!m_hAvpHandle || !m_pfnAvpExecute) return;
  ZLAVP_Face_SettingInfo rec;
  rec.nOperation = nOperation;
  rec.nServerNo = nServerNo;
  auto fill = [](const strDeviceConn& c, char* address, char* port, char* user, char* password) {
    CStringA text;
    text.Format("%d", c.nPort);
    AnsiToField(c.strAddress, address, 128);
    AnsiToField(text, port, 128);
    AnsiToField(c.strUser, user, 128);
    AnsiToField(c.strPassword, password, 128);
  };
  fill(old, rec.szAddress, rec.szPort, rec.szUser, rec.szPassword);
  if (nOperation == 0 && pNew) fill(*pNew, rec.szNewAddress, rec.szNewPort, rec.szNewUser, rec.szNewPassword);
  m_pfnAvpExecute(m_hAvpHandle, &rec);
  SecureZeroMemory(rec.szPassword, sizeof rec.szPassword);
  SecureZeroMemory(rec.szNewPassword, sizeof rec.szNewPassword);
}

// ---------------------------------------------------------------- add

void CDlgCamSearch::OnBnClickedAdd() {
  strDeviceConn conn;
  conn.nDeviceType = CDlgConnectInfo::DefaultDeviceType(m_nHostMode);
  conn.nCamera = 0;
  conn.nPort = 80;
  CDlgConnectInfo dlg(ConnectTemplate(), this);
  dlg.SetConnectInfo(conn, CString(), CString(), m_nHostMode);

  CDeviceInfo_Search* added = nullptr;
  for (;;) {
    if (dlg.DoModal() != IDOK) return;
    bool listed = false;
    {
      CHostListLock lock(m_hHostListMutex);
      for (POSITION pos = m_HostList.GetHeadPosition(); pos && !listed;)
        listed = m_HostList.GetNext(pos)->strAddress == dlg.m_Conn.strAddress;
      if (!listed) {
        auto* e = new CDeviceInfo_Search;
        e->m_strName = dlg.m_strName;
        e->m_strNote = dlg.m_strNote;
        static_cast<strDeviceConn&>(*e) = dlg.m_Conn;
        if (m_nHostMode == 0) e->m_nServerNo = AllocateServerNumber();
        QueueEntry(e);  // failures leave the entry's state for its row
        m_HostList.AddTail(e);
        added = e;
      }
    }
    if (!listed) break;
    MessageBox(GetLangText(u"IPExist", u"The IP device already exists in the IP device list."), Orvanel(), MB_OK);
  }
  if (m_nHostMode == 0) WriteAccessLog(HostLogLine(u"AddHost", u"Add Host", *added));
  PostMessage(WM_DEVICE_LIST_UPDATE, LIST_UPDATE_PLACE, 0);
}

// ---------------------------------------------------------------- edit and reconnect

void CDlgCamSearch::EditEntry(CDeviceInfo_Search* pEntry) {
  if (!pEntry) return;
  CDlgConnectInfo dlg(ConnectTemplate(), this);
  dlg.SetConnectInfo(*pEntry, pEntry->m_strName, pEntry->m_strNote, m_nHostMode);
  dlg.m_bEditing = TRUE;
  if (dlg.DoModal() != IDOK) return;
  // The entry may have been removed meanwhile.
  const int row = FindEntryRow(pEntry);
  if (row < 0) return;

  const strDeviceConn& now = dlg.m_Conn;
  const bool changed = now.strAddress != pEntry->strAddress || now.strUser != pEntry->strUser ||
                       now.strPassword != pEntry->strPassword || now.nPort != pEntry->nPort;
  // A queued or running query still uses the connection: it is not replaced under it.
  if (changed && pEntry->IsQueryPending()) {
    MessageBox(GetLangText(u"HostBusy", u"The host is being queried. Please try again when the query has ended."),
               Orvanel(), MB_OK);
    return;
  }

  if (dlg.m_strName != pEntry->m_strName && m_nColName >= 0) {
    pEntry->m_strName = dlg.m_strName;
    m_List.SetItemText(row, m_nColName, pEntry->m_strName);
  }
  if (dlg.m_strNote != pEntry->m_strNote && m_nColNote >= 0) {
    pEntry->m_strNote = dlg.m_strNote;
    m_List.SetItemText(row, m_nColNote, pEntry->m_strNote);
  }
  if (now.strAddress != pEntry->strAddress && m_nColAddress >= 0)
    m_List.SetItemText(row, m_nColAddress, AnsiToWide(now.strAddress.GetString()));
  if (!changed) return;

  if (m_nHostMode == 0 && IsFrServer(pEntry->nDeviceType)) ReportServerSetting(0, pEntry->m_nServerNo, *pEntry, &now);
  {
    CHostListLock lock(m_hHostListMutex);
    static_cast<strDeviceConn&>(*pEntry) = now;
  }
  QueueEntry(pEntry);
}

void CDlgCamSearch::ReconnectEntry(CDeviceInfo_Search* pEntry) { QueueEntry(pEntry); }

// ---------------------------------------------------------------- remove

void CDlgCamSearch::OnBnClickedRemove() {
  POSITION sel = m_List.GetFirstSelectedItemPosition();
  const int row = sel ? m_List.GetNextSelectedItem(sel) : -1;
  auto* e = row >= 0 ? reinterpret_cast<CDeviceInfo_Search*>(m_List.GetItemData(row)) : nullptr;
  if (!e) return;
  CString question;
  question.Format(GetLangText(u"TIP_3", u"Do you want to remove %s?").GetString(), e->m_strName.GetString());
  if (MessageBox(question, Orvanel(), MB_YESNO) != IDYES) return;

  m_List.DeleteItem(row);
  if (m_nHostMode == 0) {
    if (IsFrServer(e->nDeviceType)) ReportServerSetting(1, e->m_nServerNo, *e, nullptr);
    WriteAccessLog(HostLogLine(u"RemoveHost", u"Remove Selected Host", *e));
  }
  if (m_pTransferEntry == e) m_pTransferEntry = nullptr;
  if (m_pToolEntry == e) m_pToolEntry = nullptr;
  {
    CHostListLock lock(m_hHostListMutex);
    if (POSITION pos = m_HostList.Find(e)) m_HostList.RemoveAt(pos);
    delete e;  // waits for a query still running on it
  }
  UpdateEntryButtons();
}
