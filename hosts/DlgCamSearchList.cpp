// The device list's contents: columns and icons, placing the entries, the state
// column, and the results that reach the window through WM_USER+106.
#include "DlgCamSearch.h"
#include "DlgFaceIO.h"
#include "DlgLoading.h"
#include "LanguageFrame.h"

#include <algorithm>

#ifndef LVS_EX_FLATSB
#define LVS_EX_FLATSB 0x00000100
#endif

namespace {

constexpr COLORREF kHeaderColor = RGB(210, 235, 255);
constexpr int kDirectHeaderImage = 7;
constexpr int kHostHeaderImage = 35;

}  // namespace

CString CDlgCamSearch::StateText(int nState, int nCount) {
  CString text;
  switch (nState) {
    case DEVICE_STATE_READY:
      if (nCount != -1) text.Format(u"%d", nCount);
      return text;
    case DEVICE_STATE_NO_LOGIN: return GetLangText(u"IdPwError", u"ID or password error");
    case DEVICE_STATE_FAILED: return GetLangText(u"ConnectFail", u"Connection Failed");
    case DEVICE_STATE_QUERY: return GetLangText(u"Query", u"Query");
    case DEVICE_STATE_IDLE:
    case DEVICE_STATE_NOT_QUEUED: return GetLangText(u"Error", u"Error");
    default: return text;
  }
}

CString CDlgCamSearch::HostTypeText(int nDeviceType, const CString& strModel) {
  switch (nDeviceType) {
    case 1: return strModel.IsEmpty() ? CString(u"ZL-Kestrel") : strModel;
    case 3: return u"ZL-Ardent";
    case 4: return strModel.IsEmpty() ? CString(u"ZL-Egret") : strModel;
    case 5: return u"ZL-Cobalt";
    case 7: return u"ZL-Dorado";
    case 8: return u"ZL-Bastion";
    case 10: return u"ZL-Fennel";
    default: return CString();
  }
}

int CDlgCamSearch::TypeImage(int nDeviceType) {
  switch (nDeviceType) {
    case 3: case 5: return 40;
    case 7: case 10: return 6;
    case 8: return 39;
    case 9: return 35;
    default: return 9;
  }
}

void CDlgCamSearch::InitListColumns() {
  delete m_pImageList;
  m_pImageList = new CImageList;
  if (m_nScale == 1)
    m_pImageList->Create(4092, 24, 1, RGB(0, 128, 128));
  else
    m_pImageList->Create(4098, 48, 1, RGB(0, 128, 128));
  m_List.SetImageList(m_pImageList, LVSIL_SMALL);

  struct Column {
    int* index;
    const char16_t* key;
    const char16_t* text;
    double weight;
    bool shown;
  };
  int group = -1;
  const Column columns[] = {
      {&group, nullptr, u"", 0.5, m_nHostMode == 6},
      {&m_nColName, u"Name2", u"Name", 1.2, true},
      {&m_nColAddress, u"IP", u"IP Address", 1.0, true},
      {&m_nColFaces, u"EnrolledFace", u"Enrolled Faces", 1.2, true},
      {&m_nColNote, u"Note", u"Note", 1.0, true},
      {&m_nColHostType, u"HostType", u"Host Type", 1.0, m_nHostMode == 0 || m_nHostMode == 6},
  };
  double sum = 0;
  for (const Column& c : columns)
    if (c.shown) sum += c.weight;
  CRect r;
  m_List.GetClientRect(&r);
  const int width = r.Width();
  const double unit = sum > 0 ? width / sum : 0;
  m_nColumnCount = 0;
  int used = 0, last = -1;
  for (const Column& c : columns) {
    *c.index = -1;
    if (c.shown) last = static_cast<int>(&c - columns);
  }
  for (const Column& c : columns) {
    if (!c.shown) continue;
    int cx = static_cast<int>(unit * c.weight - 3);
    if (&c == &columns[0]) cx = m_nScale == 1 ? 30 : 54;
    if (static_cast<int>(&c - columns) == last) cx = width - used - 4;
    const CString title = c.key ? GetLangText(c.key, c.text) : CString(c.text);
    *c.index = m_List.InsertColumn(m_nColumnCount, title, LVCFMT_LEFT, cx);
    ++m_nColumnCount;
    used += cx;
  }
  m_List.SetExtendedStyle(LVS_EX_INFOTIP | LVS_EX_FLATSB | LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
}

int CDlgCamSearch::GetInsertPosition(int nDeviceType, int nTargetId) {
  return InsertPosition(RowEntries(), nDeviceType, nTargetId);
}

std::vector<CDeviceInfo_Search*> CDlgCamSearch::RowEntries() {
  std::vector<CDeviceInfo_Search*> rows(static_cast<size_t>(std::max(0, m_List.GetItemCount())));
  for (size_t row = 0; row < rows.size(); ++row)
    rows[row] = reinterpret_cast<CDeviceInfo_Search*>(m_List.GetItemData(static_cast<int>(row)));
  return rows;
}

int CDlgCamSearch::InsertPosition(const std::vector<CDeviceInfo_Search*>& rows, int nDeviceType, int nTargetId) {
  static const int kOrder[] = {9, 3, 5, 8, 1, 4, 7, 10};
  constexpr int kGroups = 8;
  int group = 0;
  for (int g = 0; g < kGroups; ++g)
    if (kOrder[g] == nDeviceType) group = g;
  int seen[kGroups];
  for (int& s : seen) s = -1;
  int counted = 0;
  for (const CDeviceInfo_Search* e : rows) {
    if (!e || e->m_HostLink.nTargetId != nTargetId) continue;
    int g = 0;
    for (int k = 0; k < kGroups; ++k)
      if (kOrder[k] == e->nDeviceType) g = k;
    seen[g] = counted;
    ++counted;
  }
  for (int g = group; g >= 0; --g)
    if (seen[g] >= 0) return seen[g] + 1;
  return 0;
}

void CDlgCamSearch::PlaceNewEntries() {
  int directHeader = -1;   // row of the direct header made in this pass
  int lastHeaderRow = -1;
  int lastTarget = -1;
  bool haveHeader = false;
  // The entries of the rows, kept beside the list during the pass (one read of the list).
  std::vector<CDeviceInfo_Search*> rows = RowEntries();
  auto noteRow = [&rows](int at, CDeviceInfo_Search* e) {
    if (at >= 0 && static_cast<size_t>(at) <= rows.size()) rows.insert(rows.begin() + at, e);
  };
  auto addHeader = [this, &noteRow](int row, const CString& text, int image) {
    const int at = m_List.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, row, u"", 0, 0, image, 0);
    noteRow(at, nullptr);
    if (at >= 0 && m_nColName > 0) m_List.SetItemText(at, m_nColName, text);
    for (int col = 1; col < m_nColumnCount; ++col) {
      m_List.m_arrCellColors.Add(strCellColor{kHeaderColor, at, col});
      m_List.Invalidate();
    }
    return at;
  };
  for (POSITION pos = m_HostList.GetHeadPosition(); pos;) {
    CDeviceInfo_Search* e = m_HostList.GetNext(pos);
    if (e->m_bPlaced) continue;
    e->m_bPlaced = 1;
    int row;
    if (m_nHostMode == 6) {
      if (e->m_HostLink.nMode != 1) {
        if (directHeader < 0) {
          directHeader = addHeader(0, GetLangText(u"FaceServerList", u"Face Server List"), kDirectHeaderImage);
          if (lastHeaderRow >= 0) ++lastHeaderRow;
        }
        lastHeaderRow = directHeader;
        lastTarget = e->m_HostLink.nTargetId;
      } else if (!haveHeader || lastTarget != e->m_HostLink.nTargetId || lastHeaderRow == directHeader) {
        lastHeaderRow = addHeader(m_List.GetItemCount(), AnsiToWide(e->m_HostLink.szText), kHostHeaderImage);
        lastTarget = e->m_HostLink.nTargetId;
      }
      haveHeader = true;
      row = InsertPosition(rows, e->nDeviceType, lastTarget) + lastHeaderRow + 1;
    } else {
      row = InsertPosition(rows, e->nDeviceType, -1);
    }
    row = m_List.InsertItem(row, u"");
    if (row < 0) continue;
    noteRow(row, e);
    e->m_nListedState = e->m_nListedCount = CDeviceInfo_Search::kNotListed;
    if (m_nColName >= 0)
      m_List.SetItem(row, m_nColName, LVIF_TEXT | LVIF_IMAGE, e->m_strName, TypeImage(e->nDeviceType), 0, 0, 0);
    m_List.SetItemData(row, reinterpret_cast<DWORD_PTR>(e));
    if (m_nColAddress >= 0) m_List.SetItemText(row, m_nColAddress, AnsiToWide(e->strAddress.GetString()));
    if (m_nColNote >= 0) m_List.SetItemText(row, m_nColNote, e->m_strNote);
    if (m_nColHostType >= 0) m_List.SetItemText(row, m_nColHostType, HostTypeText(e->nDeviceType, e->m_strModel));
    if (directHeader >= 0 && row <= directHeader) ++directHeader;
  }
}

bool CDlgCamSearch::StatesChanged() const {
  if (m_nColFaces < 0) return false;
  for (POSITION pos = m_HostList.GetHeadPosition(); pos;) {
    const CDeviceInfo_Search* e = m_HostList.GetNext(pos);
    if (e->m_bPlaced && (e->m_nState != e->m_nListedState || e->m_nCount != e->m_nListedCount)) return true;
  }
  return false;
}

void CDlgCamSearch::RefreshStates(bool bAllRows) {
  if (m_nColFaces < 0) return;
  const int rows = m_List.GetItemCount();
  for (int row = 0; row < rows; ++row) {
    auto* e = reinterpret_cast<CDeviceInfo_Search*>(m_List.GetItemData(row));
    if (!e) continue;
    const int state = e->m_nState, count = e->m_nCount;
    if (!bAllRows && state == e->m_nListedState && count == e->m_nListedCount) continue;
    const CString text = StateText(state, count);
    if (m_List.GetItemText(row, m_nColFaces) != text) m_List.SetItemText(row, m_nColFaces, text);
    e->m_nListedState = state;
    e->m_nListedCount = count;
  }
}

void CDlgCamSearch::TakeOverFoundDevices() {
  CHostListLock lock(m_hHostListMutex);
  while (!m_FoundDevices.IsEmpty()) {
    CDeviceInfo_Search* e = m_FoundDevices.RemoveHead();
    if (!e->m_bPlaced) {
      delete e;
      continue;
    }
    e->m_bPlaced = 0;
    QueueEntry(e);
    m_HostList.AddTail(e);
    if (m_nHostMode == 0) {
      CString line;
      line.Format(u"%s-%s : %s(%s)", static_cast<LPCWSTR>(GetLangText(u"Orvanel", u"Orvanel")),
                  static_cast<LPCWSTR>(GetLangText(u"AddHost", u"Add Host")), static_cast<LPCWSTR>(e->m_strName),
                  static_cast<LPCWSTR>(AnsiToWide(e->strAddress.GetString())));
      WriteAccessLog(line);
    }
  }
}

void CDlgCamSearch::StopLoading() {
  if (m_nLoadingTimer) KillTimer(m_nLoadingTimer);
  m_nLoadingTimer = 0;
  if (m_pLoading) {
    if (m_pLoading->GetSafeHwnd()) m_pLoading->DestroyWindow();
    delete m_pLoading;
    m_pLoading = nullptr;
  }
  EnableWindow(TRUE);
  SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CDlgCamSearch::ShowResult(const CString& strText) {
  MessageBox(strText, GetLangText(u"Orvanel", u"Orvanel"), MB_OK);
  SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

LRESULT CDlgCamSearch::OnListUpdate(WPARAM wParam, LPARAM) {
  switch (wParam) {
    case LIST_UPDATE_SEARCH_END: {
      if (m_pSearchProgress) {
        if (m_pSearchProgress->GetSafeHwnd()) m_pSearchProgress->DestroyWindow();
        delete m_pSearchProgress;
        m_pSearchProgress = nullptr;
      }
      EnableWindow(TRUE);
      m_nSearchStart = -1;
      if (m_pfnIPCam5SetInfo) m_pfnIPCam5SetInfo(0, 0, IPCAM_SEARCH_END, nullptr);
      SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      // The user ticks the devices to take over; without any, none is kept.
      bool chosen = false;
      if (ShowSearchResult()) {
        CHostListLock lock(m_hHostListMutex);
        for (POSITION pos = m_FoundDevices.GetHeadPosition(); pos;)
          if (m_FoundDevices.GetNext(pos)->m_bPlaced) chosen = true;
      }
      if (!chosen) {
        ClearFoundDevices();
        return 0;
      }
      TakeOverFoundDevices();
      [[fallthrough]];
    }
    case LIST_UPDATE_PLACE:
    case LIST_UPDATE_REFRESH: {
      {
        CHostListLock lock(m_hHostListMutex);
        // The state messages of a burst of queries share one pass: the first one shows
        // every change so far and the others find nothing left to do.
        if (wParam == LIST_UPDATE_REFRESH && !StatesChanged()) return 0;
        m_List.SetRedraw(FALSE);
        if (wParam != LIST_UPDATE_REFRESH) PlaceNewEntries();
        RefreshStates(wParam != LIST_UPDATE_REFRESH);
      }
      m_List.SetRedraw(TRUE);
      m_List.Invalidate();
      if (wParam != LIST_UPDATE_REFRESH) UpdateEntryButtons();  // Sync counts the new rows
      return 0;
    }
    case LIST_UPDATE_TOOL_END: {
      // Only a run that went through reads the entry's count again.
      const auto* tool = static_cast<CDlgFaceIO*>(m_pToolWnd);
      if (tool && tool->m_bCompleted && m_pToolEntry) QueueEntry(m_pToolEntry);
      if (m_pToolWnd) {
        if (m_pToolWnd->GetSafeHwnd()) m_pToolWnd->DestroyWindow();
        delete m_pToolWnd;
      }
      m_pToolWnd = nullptr;
      m_pToolEntry = nullptr;
      EnableWindow(TRUE);
      return 0;
    }
    case LIST_UPDATE_EXPORT_END: {
      StopLoading();
      CString text;
      if (m_nTransferResult == 0) {
        text = GetLangText(u"ExportSuccess", u"Export successfully.");
      } else {
        text = GetLangText(u"ExportFail", u"Export Fail");
        if (!m_strExportError.IsEmpty()) {
          CString t;
          t.Format(u"%s (%s)", static_cast<LPCWSTR>(text), static_cast<LPCWSTR>(m_strExportError));
          text = t;
        }
      }
      ShowResult(text);
      if (m_nHostMode == 0 && m_pTransferEntry) {
        CString line;
        line.Format(u"%s-%s-%s : %s(%s)-%s", static_cast<LPCWSTR>(GetLangText(u"Orvanel", u"Orvanel")),
                    static_cast<LPCWSTR>(GetLangText(u"Configure", u"Settings")),
                    static_cast<LPCWSTR>(GetLangText(u"ExportData", u"Export Data")),
                    static_cast<LPCWSTR>(m_pTransferEntry->m_strName),
                    static_cast<LPCWSTR>(AnsiToWide(m_pTransferEntry->strAddress.GetString())),
                    static_cast<LPCWSTR>(text));
        WriteAccessLog(line);
      }
      return 0;
    }
    case LIST_UPDATE_IMPORT_END: {
      StopLoading();
      CString text;
      if (m_nTransferResult == 0) {
        text = GetLangText(u"ImportSuccess", u"Import Successfully");
        if (m_nHostMode == 0) {
          CString t;
          t.Format(u"%s\r\n%s", static_cast<LPCWSTR>(text),
                   static_cast<LPCWSTR>(GetLangText(u"VMSImportNote", u"Please restart VMS for changes to take effect.")));
          text = t;
        }
      } else if (m_nTransferResult == 14) {
        text = m_strImportError;
      } else if (m_nTransferResult == 15) {
        text = GetLangText(u"ImportFail_DBNotMatch", u"The Database dose not match selected host!");
      } else {
        text = GetLangText(u"ImportFail", u"Import Fail");
      }
      ShowResult(text);
      if (m_nHostMode == 0) {
        CString line;
        line.Format(u"%s-%s-%s : %s", static_cast<LPCWSTR>(GetLangText(u"Orvanel", u"Orvanel")),
                    static_cast<LPCWSTR>(GetLangText(u"Configure", u"Settings")),
                    static_cast<LPCWSTR>(GetLangText(u"ImportData", u"Import Data")), static_cast<LPCWSTR>(text));
        WriteAccessLog(line);
      }
      return 0;
    }
    case LIST_UPDATE_GROUPS_END:
      StopLoading();
      return 0;
    case LIST_UPDATE_PROGRESS:
      if (m_pLoading && m_dwPrepareTick != 0) {
        std::lock_guard<std::mutex> lock(m_ProgressLock);
        if (!m_strProgress.IsEmpty()) m_pLoading->SetMessage(m_strProgress);
      }
      return 0;
    default:
      return 0;
  }
}
