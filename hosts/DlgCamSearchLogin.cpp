// The login before the device-list window opens, and the merge of the older host
// list files into the one of all devices.
#include "DlgCamSearch.h"
#include "DlgFirstLogin.h"
#include "DlgLogin.h"
#include "FaceGroupConfig.h"  // GetConfigDir
#include "HostFileSecrets.h"
#include "LanguageFrame.h"

namespace {

bool FileExists(const CString& name) {
  const DWORD a = ::GetFileAttributesW(GetConfigDir() + u"/" + name);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

void DeleteConfigFile(const CString& name) { ::DeleteFileW(GetConfigDir() + u"/" + name); }

CString WideField(const WCHAR* p) {
  int n = 0;
  while (n < 260 && p[n]) ++n;
  return CString(p, n);
}

void PutWideField(WCHAR* dst, const CString& s) {
  std::memset(dst, 0, 260 * sizeof(WCHAR));
  int n = std::min(s.GetLength(), 259);
  if (n > 0 && n < s.GetLength() && s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF) --n;
  std::memcpy(dst, s.GetString(), static_cast<size_t>(n) * sizeof(WCHAR));
}

}  // namespace

BOOL CDlgCamSearch::CheckLogin(int nAppMode) {
  switch (nAppMode) {
    case 1: m_nHostMode = 1; break;
    case 2: m_nHostMode = 2; break;
    case 3: case 8: m_nHostMode = 3; break;
    case 4: m_nHostMode = 4; break;
    case 5: m_nHostMode = 5; break;
    case 6: m_nHostMode = 7; break;
    default: m_nHostMode = 0; break;
  }

  if (m_nHostMode == 7) {
    if (FileExists(u"STAll.dat")) {
      if (!LoadHostFile(7)) ClearHostList();
    } else {
      // The older lists are merged into STAll.dat at once; a file goes only once the
      // merged list is saved, and a file that did not load stays.
      const bool haveKE = FileExists(u"STKE.dat"), haveST = FileExists(u"ST.dat");
      const bool loadedKE = haveKE && LoadHostFile(1);
      const bool loadedST = haveST && LoadHostFile(3);
      if ((loadedKE || loadedST) && SaveHostFile()) {
        if (loadedKE) DeleteConfigFile(u"STKE.dat");
        if (loadedST) DeleteConfigFile(u"ST.dat");
      }
    }
  } else if (!LoadHostFile(m_nHostMode)) {
    ClearHostList();
  }

  // Host modes 0 and 2 have no place for a login block in their file (or no file):
  // they ask for no login.
  if (m_nHostMode != 0 && m_nHostMode != 2) {
    const CString storedID = WideField(m_Login.szID);
    const CString storedPW = WideField(m_Login.szPassword);
    const bool havePassword = !storedPW.IsEmpty() || !m_LoginHash.empty();
    if (!storedID.IsEmpty() && havePassword) {
      CDlgLogin dlg(g_bRtlLayout ? IDD_DLG_LOGIN_RTL : IDD_DLG_LOGIN);
      dlg.m_strHint = WideField(m_Login.szHint);
      dlg.m_nMode = 0;
      for (;;) {
        if (dlg.DoModal() != IDOK) {
          ClearHostList();
          return FALSE;
        }
        if (LoginMatches(dlg.m_strID, dlg.m_strPassword)) break;
        ::MessageBoxW(nullptr, GetLangText(u"IDPWError", u"ID or Password Error"), GetLangText(u"Orvanel", u"Orvanel"),
                      MB_OK);
      }
    } else {
      CDlgFirstLogin dlg(g_bRtlLayout ? IDD_DLG_FIRSTLOGIN_RTL : IDD_DLG_FIRSTLOGIN);
      dlg.m_nMode = 0;
      if (dlg.DoModal() != IDOK) {
        ClearHostList();
        return FALSE;
      }
      StoreLogin(dlg.m_strID, dlg.m_strPassword, dlg.m_strHint);
    }
  }
  return CheckGdpr(WideField(m_Login.szID));
}

BOOL CDlgCamSearch::LoginMatches(const CString& strID, const CString& strPassword) const {
  const bool pwOk = m_LoginHash.empty()
                        ? strPassword == WideField(m_Login.szPassword)
                        : VerifyLoginPassword(strPassword, m_LoginHash.data(), m_LoginHash.size());
  return strID == WideField(m_Login.szID) && pwOk;
}

// The plain password stays until the host list file is written, which stores its hash.
void CDlgCamSearch::StoreLogin(const CString& strID, const CString& strPassword, const CString& strHint) {
  PutWideField(m_Login.szID, strID);
  PutWideField(m_Login.szPassword, strPassword);
  PutWideField(m_Login.szHint, strHint);
  m_LoginHash.clear();
}
