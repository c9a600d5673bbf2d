// The sibling libraries of the device-list window: camera set-up (network search),
// access database (access log), video analytics (consent setting), consent form.
#include <cstring>

#include "DlgCamSearch.h"
#include "GDPRForm.h"
#include "LanguageFrame.h"

void CDlgCamSearch::LoadDll() {
  const CString dir = GetModuleDir();
  CString path;
  path.Format(u"%s/%s", static_cast<LPCWSTR>(dir), u"IPCam.dll");
  m_hIPCam = ::LoadLibraryW(path);
  if (m_hIPCam) m_pfnIPCam5SetInfo = reinterpret_cast<PFN_IPCam5SetInfo>(::GetProcAddress(m_hIPCam, "IPCam5SetInfo"));
  if (!m_pfnIPCam5SetInfo) ::OutputDebugStringW(u"ZLFace CDlgCamSearch::LoadDll(IPCam.dll) Fail");

  if (m_nHostMode != 0) return;
  path.Format(u"%s/%s", static_cast<LPCWSTR>(dir), u"ZLAccessDB.dll");
  m_hAccessDb = ::LoadLibraryW(path);
  if (!m_hAccessDb) return;
  m_pfnAccessDbInit = reinterpret_cast<PFN_ZlAccessDBDll_Init>(::GetProcAddress(m_hAccessDb, "ZlAccessDBDll_Init"));
  m_pfnAccessDbUninit = reinterpret_cast<PFN_ZlAccessDBDll_Uninit>(::GetProcAddress(m_hAccessDb, "ZlAccessDBDll_Uninit"));
  m_pfnAccessDbExecute =
      reinterpret_cast<PFN_ZlAccessDBDll_Execute>(::GetProcAddress(m_hAccessDb, "ZlAccessDBDll_Execute"));
  if (!m_pfnAccessDbInit || !m_pfnAccessDbUninit || !m_pfnAccessDbExecute) {
    ::OutputDebugStringW(u"ZLFace CDlgCamSearch::LoadDll(ZlAccessDB.dll) Fail");
    return;
  }
  // The access database takes no callback on this platform (its argument is reserved).
  m_hAccessDbHandle = m_pfnAccessDbInit(0);
  if (!m_hAccessDbHandle) return;
  ZLADB_CMD_CREATE_LOGCLIENT_DATA create;
  if (!m_pfnAccessDbExecute(m_hAccessDbHandle, &create)) {
    ::OutputDebugStringW(u"ZLFace CDlgCamSearch::LoadDll(ZlAccessDB.dll) Fail(ZLADB_CMD_CREATE_LOGCLIENT_DATA)");
    m_pfnAccessDbUninit(m_hAccessDbHandle);
    ::FreeLibrary(m_hAccessDb);
    m_hAccessDbHandle = nullptr;
    m_hAccessDb = nullptr;
  }
}

void CDlgCamSearch::SetupVideoAnalytics() {
  // By absolute path from the host executable's folder, never by the search path.
  CString path;
  path.Format(u"%s/%s", static_cast<LPCWSTR>(GetModuleDir()), u"ZlVideoAnalytics.dll");
  m_hVideoAnalytics = ::LoadLibraryW(path);
  if (!m_hVideoAnalytics) return;
  m_pfnAvpInit = reinterpret_cast<PFN_ZLAVP_Init2>(::GetProcAddress(m_hVideoAnalytics, "ZLAVP_Init2"));
  m_pfnAvpExecute = reinterpret_cast<PFN_ZLAVP_Execute2>(::GetProcAddress(m_hVideoAnalytics, "ZLAVP_Execute2"));
  m_pfnAvpUninit = reinterpret_cast<PFN_ZLAVP_Uninit2>(::GetProcAddress(m_hVideoAnalytics, "ZLAVP_Uninit2"));
  if (!m_pfnAvpInit || !m_pfnAvpExecute || !m_pfnAvpUninit) return;
  m_hAvpHandle = m_pfnAvpInit(this);
  if (!m_hAvpHandle) return;
  const int check = GDPR_Check();
  ZLAVP_Face_GPDRSetting setting;
  setting.byAllowed = check == GDPR_NOT_NEEDED ? 1 : (check == GDPR_RECORDED && m_Consent.nConsent) ? 1 : 0;
  m_pfnAvpExecute(m_hAvpHandle, &setting);
}

int CDlgCamSearch::WriteAccessLog(CString strText) {
  if (m_nHostMode != 0 || !m_hAccessDbHandle || !m_pfnAccessDbExecute) return 0;
  ZLADB_CMD_ADD_DATA rec;
  ::GetLocalTime(&rec.stTime);
  const int n = std::min(strText.GetLength(), 259);
  std::memcpy(rec.szText, strText.GetString(), static_cast<size_t>(n) * sizeof(WCHAR));
  rec.szText[n] = 0;
  return m_pfnAccessDbExecute(m_hAccessDbHandle, &rec);
}

BOOL CDlgCamSearch::CheckGdpr(CString strOperator) {
  if (m_Consent.nConsent) return TRUE;
  const int check = GDPR_Check();
  if (check == GDPR_NOT_NEEDED) return TRUE;
  // The stored consent counts only when this list recorded one; anything but an
  // agreement refuses.
  const int answer = GDPR_DoModal(GetSafeHwnd());
  if (answer != GDPR_AGREED) return FALSE;

  // The host product label from the host executable's file name.
  WCHAR exe[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  CString name(exe);
  int slash = std::max(name.ReverseFind(u'\\'), name.ReverseFind(u'/'));
  name = name.Mid(slash + 1);
  const int dot = name.ReverseFind(u'.');
  if (dot >= 0) name = name.Left(dot);
  CString label = name;
  if (name == u"ZL-Galleon")
    label = u"ZL-Galleon";
  else if (name == u"DudIvedar")
    label = u"ZL-Harbor";
  const CString purpose = GetLangText(u"GDPRPurpose", u"Get face feature information");
  strGDPRForm form{};
  form.pLabel = label.GetString();
  form.pPurpose = purpose.GetString();
  form.pOperator = strOperator.GetString();
  GDPR_FillForm(&form);
  m_Consent.nConsent = 1;
  return TRUE;
}
