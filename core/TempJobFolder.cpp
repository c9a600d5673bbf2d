#include "TempJobFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Utf8Text.h"
#include "windows.h"

CTempJobFolder::CTempJobFolder(const char* pszTag) {
  WCHAR tmp[MAX_PATH + 1] = {};
  const DWORD n = ::GetTempPathW(MAX_PATH, tmp);
  if (n == 0 || n > MAX_PATH) return;
  std::string templ = Utf8FromWide(tmp, static_cast<int>(n));
  if (templ.empty()) return;
  if (templ.back() != '/') templ += '/';
  templ += (pszTag && *pszTag) ? pszTag : "zlface";
  templ += ".XXXXXX";
  if (::mkdtemp(templ.data())) m_strPath = WideFromUtf8(templ);
}

CTempJobFolder::~CTempJobFolder() {
  if (m_strPath.IsEmpty()) return;
  std::error_code ec;
  std::filesystem::remove_all(Utf8FromWide(m_strPath), ec);
}

CString CTempJobFolder::File(LPCWSTR pszName) const {
  CString s = m_strPath;
  s += u"/";
  s += pszName;
  return s;
}
