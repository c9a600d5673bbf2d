#include "FileHelpers.h"

#include "FaceGroupConfig.h"
#include "LanguageFrame.h"
#include "Utf8Text.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// A path from a getter that, like GetTempPathW, returns the length it needs (its
// terminator included) when the buffer is too small.
template <class Getter>
CString PathOfAnyLength(Getter get) {
  std::vector<WCHAR> buf(MAX_PATH + 1);
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD n = get(buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return CString();
    if (n < buf.size()) return CString(buf.data(), static_cast<int>(n));
    buf.resize(static_cast<size_t>(n) + 1);
  }
  return CString();
}

}  // namespace

CString GetTempFolderPath() {
  return PathOfAnyLength([](WCHAR* p, DWORD n) { return GetTempPathW(n, p); });
}

CTempWorkFolder::CTempWorkFolder(const char* pszPrefix) {
  std::string templ = Utf8FromWide(GetTempFolderPath());
  if (templ.empty()) return;
  if (templ.back() != '/') templ += '/';
  templ += std::string(pszPrefix) + ".XXXXXX";
  if (::mkdtemp(templ.data())) m_dir = templ;
}

CTempWorkFolder::~CTempWorkFolder() {
  if (m_dir.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(m_dir, ec);
}

CString CTempWorkFolder::File(const char* pszName) const { return WideFromUtf8(m_dir + "/" + pszName); }

std::string CTempWorkFolder::Keep() {
  std::string d;
  d.swap(m_dir);
  return d;
}

CString GetWindowsFolderPath() {
  return PathOfAnyLength([](WCHAR* p, DWORD n) { return static_cast<DWORD>(GetWindowsDirectoryW(p, n)); });
}

BOOL AppendBufferToFile(const CString& strPath, const BYTE* pData, UINT nLength) {
  CFile file;
  if (!file.Open(strPath, CFile::modeWrite | CFile::typeBinary)) return FALSE;
  if (file.SeekToEnd() == static_cast<ULONGLONG>(-1)) return FALSE;
  const BOOL ok = nLength == 0 || (pData && file.Write(pData, nLength));
  file.Close();
  return ok;
}

BOOL AppendFileToFile(const CString& strDest, const CString& strSource) {
  CFile dest, src;
  if (!dest.Open(strDest, CFile::modeWrite | CFile::typeBinary)) return FALSE;
  if (!src.Open(strSource, CFile::modeRead | CFile::typeBinary)) return FALSE;
  if (dest.SeekToEnd() == static_cast<ULONGLONG>(-1)) return FALSE;
  BYTE chunk[10000];
  BOOL ok = TRUE;
  for (;;) {
    const UINT n = src.Read(chunk, sizeof chunk);
    if (n == 0) break;
    if (!dest.Write(chunk, n)) {
      ok = FALSE;
      break;
    }
  }
  if (src.Failed()) ok = FALSE;
  src.Close();
  dest.Close();
  return ok;
}

int ReadHostStyleFlag() {
  CString path;
  path.Format(u"%s/%s", GetConfigDir().GetString(), u"Vantmoor/ZlVMS.ini");
  WCHAR buf[10] = {};
  GetPrivateProfileStringW(u"Runtime", u"Style", u"1", buf, 10, path);
  // A decimal integer; text that is no number counts as 0.
  const int v = _wtoi(buf);
  return v == 1 ? 0 : 1;
}

void WriteFaceLogText(const CString& strMessage) {
  CString path;
  path.Format(u"%s/Face.log", GetModuleDir().GetString());

  CString msg = strMessage;
  if (msg.GetLength() > 1023) {
    const bool crlf = msg.Right(2) == u"\r\n";
    msg = crlf ? CutText(msg, 1021) + u"\r\n" : CutText(msg, 1023);
  }
  SYSTEMTIME st;
  GetLocalTime(&st);
  CString line;
  line.Format(u"%02d/%02d %02d:%02d ", st.wMonth, st.wDay, st.wHour, st.wMinute);
  line += msg;

  CFile file;
  if (file.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::typeBinary)) {
    bool ok = true;
    if (file.GetLength() == 0) {
      const BYTE bom[2] = {0xFF, 0xFE};
      ok = file.Write(bom, 2) != FALSE;
    }
    if (ok && file.SeekToEnd() != static_cast<ULONGLONG>(-1)) {
      // UTF-16LE on a little-endian machine: the characters as they are.
      file.Write(line.GetString(), static_cast<UINT>(line.GetLength()) * 2);
    }
    file.Close();
  }
  OutputDebugStringW(line);
}
