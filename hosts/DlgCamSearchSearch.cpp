// Network device search from the device list: the adapters, the search through the
// camera set-up library, the replies it reports on its own thread, the progress and
// result windows and the search settings window.
#include <cstring>
#include <vector>

#include "DlgCamSearch.h"
#include "DlgCamSearchSetup.h"
#include "DlgProgress.h"
#include "DlgSearchResult.h"
#include "LanguageFrame.h"
#include "iphlpapi.h"

CString FormatMacAddress(const BYTE mac[6]) {
  CString text;
  text.Format(u"%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

BOOL CDlgCamSearch::LoadNetworkAdapters() {
  m_SearchSetting.arrAdapterAddress.RemoveAll();
  m_SearchSetting.arrAdapterText.RemoveAll();
  ULONG size = sizeof(IP_ADAPTER_INFO);
  std::vector<BYTE> buf(size);
  ULONG rc = ::GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buf.data()), &size);
  if (rc == ERROR_BUFFER_OVERFLOW) {
    buf.assign(size, 0);
    rc = ::GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buf.data()), &size);
    if (rc != ERROR_SUCCESS) return FALSE;
  }
  if (rc == ERROR_SUCCESS) {
    for (auto* a = reinterpret_cast<PIP_ADAPTER_INFO>(buf.data()); a; a = a->Next) {
      const CString address = AnsiToWide(a->IpAddressList.IpAddress.String);
      if (address.CompareNoCase(u"0.0.0.0") == 0) continue;
      m_SearchSetting.arrAdapterText.Add(AnsiToWide(a->Description));
      m_SearchSetting.arrAdapterAddress.Add(address);
    }
  }
  SelectStoredAdapter();
  return TRUE;
}

void CDlgCamSearch::SelectStoredAdapter() {
  if (m_SearchSetting.strAdapterAddress.IsEmpty()) return;
  m_SearchSetting.nAdapter = 0;
  for (INT_PTR i = 0; i < m_SearchSetting.arrAdapterAddress.GetSize(); ++i)
    if (m_SearchSetting.arrAdapterAddress[i].CompareNoCase(m_SearchSetting.strAdapterAddress) == 0) {
      m_SearchSetting.nAdapter = static_cast<int>(i);
      return;
    }
}

INT_PTR CDlgCamSearch::OpenSearchSettings() {
  CDlgCamSearchSetup dlg(g_bRtlLayout ? IDD_DLG_CAMSEARCHSETUP_RTL : IDD_DLG_CAMSEARCHSETUP, this);
  dlg.m_pSetting = &m_SearchSetting;
  return dlg.DoModal();
}

void CDlgCamSearch::OnBnClickedSearch() {
  ClearFoundDevices();
  m_nSearchStart = static_cast<int>(::GetTickCount());
  ShowSearchProgress();
  StartNetworkSearch();
}

void CDlgCamSearch::ShowSearchProgress() {
  if (m_pSearchProgress) {
    if (m_pSearchProgress->GetSafeHwnd()) m_pSearchProgress->DestroyWindow();
    delete m_pSearchProgress;
    m_pSearchProgress = nullptr;
  }
  const UINT id = g_bRtlLayout ? IDD_DLG_PROGRESS_RTL : IDD_DLG_PROGRESS;
  auto* progress = new CDlgProgress(id, this);
  // Known before the window starts: its first text shows the whole time.
  progress->m_pOwner = this;
  progress->m_nTotalTime = m_SearchSetting.nSearchTime * 1000;
  if (!progress->Create(id, this)) {
    delete progress;
    return;
  }
  m_pSearchProgress = progress;
  if (!progress->IsWindowVisible()) progress->ShowWindow(SW_SHOW);
  CRect mine, its;
  GetWindowRect(&mine);
  progress->GetWindowRect(&its);
  progress->SetWindowPos(nullptr, (mine.left + mine.right) / 2 - its.Width() / 2,
                         (mine.top + mine.bottom) / 2 - its.Height() / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EnableWindow(FALSE);
}

void CDlgCamSearch::StartNetworkSearch() {
  const int index = m_SearchSetting.nAdapter;
  if (!m_pfnIPCam5SetInfo || index < 0 || index >= m_SearchSetting.arrAdapterAddress.GetSize()) return;
  strSearchRequest request;
  std::memset(&request, 0, sizeof request);
  WideToAnsiField(m_SearchSetting.arrAdapterAddress[index], request.szAdapter, sizeof request.szAdapter);
  request.nPort = m_SearchSetting.nPort;
  request.nValue114 = 114;
  request.pCallback = this;
  m_pfnIPCam5SetInfo(0, 0, IPCAM_SEARCH_PREPARE, &request);
  m_pfnIPCam5SetInfo(0, 0, IPCAM_SEARCH_START, &request);
}

namespace {

// A text field of a reply, read no further than its size.
CStringA BoundedText(const char* p, size_t size) { return CStringA(p, static_cast<int>(strnlen(p, size))); }

CString Decode(const CStringA& text, UINT codePage) {
  if (text.IsEmpty()) return CString();
  const int n = ::MultiByteToWideChar(codePage, 0, text.GetString(), text.GetLength(), nullptr, 0);
  if (n <= 0) return CString();
  CString out;
  ::MultiByteToWideChar(codePage, 0, text.GetString(), text.GetLength(), out.GetBuffer(n), n);
  out.ReleaseBuffer(n);
  return out;
}

}  // namespace

// On the camera set-up library's thread.
void CDlgCamSearch::OnDeviceFound(strSearchReply* pReply, strSearchReplyModel* pModel) {
  if (!pReply) return;
  const CStringA address = BoundedText(pReply->szAddress, sizeof pReply->szAddress);
  if (address == "0.0.0.0") return;
  const CStringA model = pModel ? BoundedText(pModel->szModel, sizeof pModel->szModel) : CStringA();

  int type = 0;
  if (pModel && m_nHostMode != 0) {
    const CString name = AnsiToWide(model.GetString());
    for (INT_PTR i = 0; i < m_arrCameraModels.GetSize() && !type; ++i)
      if (name.CompareNoCase(m_arrCameraModels[i]) == 0) type = 1;
  }
  if (!type) {
    switch (pReply->nModelCode) {
      case 360: type = m_nHostMode != 0 ? 7 : 0; break;
      case 613: type = 3; break;
      case 615: type = 8; break;
      case 206: type = pModel && model == "ZL-Fennel" && m_nHostMode != 0 ? 10 : 0; break;
      default: break;
    }
  }
  if (!type) return;
  const CString mac = FormatMacAddress(pReply->byMac);

  CHostListLock lock(m_hHostListMutex);
  for (CDeviceList* list : {&m_HostList, &m_FoundDevices})
    for (POSITION pos = list->GetHeadPosition(); pos;)
      if (list->GetNext(pos)->strAddress.CompareNoCase(address) == 0) return;
  auto* e = new CDeviceInfo_Search;
  if (pModel) e->m_strNote = AnsiToWide(model.GetString());
  e->m_strMac = mac;
  const CStringA name = BoundedText(pReply->szName, sizeof pReply->szName);
  e->m_strName = Decode(name, (pReply->nFlags & SEARCH_REPLY_NAME_UTF8) ? CP_UTF8 : CP_THREAD_ACP);
  e->nDeviceType = type;
  e->strAddress = address;
  e->nPort = pReply->nPort;
  char field[260];
  WideToAnsiField(m_SearchSetting.strID, field, sizeof field);
  e->strUser = field;
  WideToAnsiField(m_SearchSetting.strPassword, field, sizeof field);
  e->strPassword = field;
  SecureZeroMemory(field, sizeof field);
  m_FoundDevices.AddTail(e);
}

BOOL CDlgCamSearch::ShowSearchResult() {
  bool any;
  {
    CHostListLock lock(m_hHostListMutex);
    any = !m_FoundDevices.IsEmpty();
  }
  if (!any) {
    MessageBox(GetLangText(u"Devicenotfound", u"Device not found"), GetLangText(u"Orvanel", u"Orvanel"), MB_OK);
    return FALSE;
  }
  auto* dlg = new CDlgSearchResult(g_bRtlLayout ? IDD_DLG_SEARCHRESULT_RTL : IDD_DLG_SEARCHRESULT, this);
  dlg->m_pFoundDevices = &m_FoundDevices;
  const BOOL ok = dlg->DoModal() == IDOK;
  delete dlg;
  return ok;
}
