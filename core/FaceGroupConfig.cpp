#include "FaceGroupConfig.h"

#include "FileHelpers.h"
#include "LanguageFrame.h"
#include "Utf8Text.h"
#include "shlobj.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const WCHAR kGroupFile[] = u"ZLFaceGroup.ini";
const WCHAR kMakerFolder[] = u"Zelvantor";

bool ReadWholeFile(const std::string& path, std::vector<char>* pOut) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<char> data;
  char chunk[8192];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (ok) pOut->swap(data);
  return ok;
}

// Writes bytes to a new file beside strPath and renames it over strPath.
bool ReplaceFile(const std::string& path, const void* pData, size_t nBytes) {
  std::string tmpl = path + ".XXXXXX";
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return false;
  const char* p = static_cast<const char*>(pData);
  size_t left = nBytes;
  bool ok = true;
  while (left > 0) {
    const ssize_t w = ::write(fd, p, left);
    if (w <= 0) {
      ok = false;
      break;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  struct stat st;
  if (ok && ::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(tmpl.c_str());
  return ok;
}

// Creates a missing file as an empty UTF-16LE file, so that the profile
// functions keep non-ANSI names.
void EnsureUnicodeFile(const CString& strPath) {
  const std::string path = Utf8FromWide(strPath);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
  if (fd < 0) return;
  const unsigned char bom[2] = {0xFF, 0xFE};
  if (::write(fd, bom, 2) != 2) {
    ::close(fd);
    ::unlink(path.c_str());
    return;
  }
  ::close(fd);
}

CString ReadText(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszDefault, const CString& strPath) {
  WCHAR buf[260] = {};
  GetPrivateProfileStringW(pszSection, pszKey, pszDefault, buf, 260, strPath);
  return CString(buf);
}

CString IntText(long long v) {
  CString s;
  s.Format(u"%lld", v);
  return s;
}

}  // namespace

CString GetConfigDir() {
  // The known-folder call has no MAX_PATH limit, so a long folder is used whole.
  PWSTR base = nullptr;
  CString dir;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramData, KF_FLAG_CREATE, nullptr, &base)) && base && base[0]) {
    dir.Format(u"%s/%s", base, kMakerFolder);
    CoTaskMemFree(base);
    CreateDirectoryW(dir, nullptr);
    return dir;
  }
  CoTaskMemFree(base);
  return GetWindowsFolderPath();
}

int ConvertIniToUnicode(const CString& strPath) {
  const std::string path = Utf8FromWide(strPath);
  std::vector<char> data;
  if (!ReadWholeFile(path, &data)) return 1;
  if (data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFF &&
      static_cast<unsigned char>(data[1]) == 0xFE)
    return 1;
  data.push_back('\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, data.data(), static_cast<int>(data.size()), nullptr, 0);
  std::vector<WCHAR> wide(static_cast<size_t>(n > 0 ? n : 0) + 1);
  const int m = n > 0 ? MultiByteToWideChar(CP_ACP, 0, data.data(), static_cast<int>(data.size()), wide.data(), n) : 0;
  if (m <= 0) {
    wide.assign(1, u'\0');
  } else {
    wide.resize(static_cast<size_t>(m));
  }
  std::vector<unsigned char> out;
  out.reserve(2 + wide.size() * 2);
  out.push_back(0xFF);
  out.push_back(0xFE);
  for (WCHAR c : wide) {
    out.push_back(static_cast<unsigned char>(c & 0xFF));
    out.push_back(static_cast<unsigned char>(c >> 8));
  }
  ReplaceFile(path, out.data(), out.size());
  return 1;
}

HANDLE SetNamedGlobalEvent(LPCWSTR pszName) {
  if (!pszName || !pszName[0]) return CreateEventW(nullptr, FALSE, FALSE, nullptr);
  CString name;
  name.Format(u"Global\\%s", pszName);
  HANDLE h = OpenEventW(EVENT_ALL_ACCESS, FALSE, name);
  if (h) return h;
  // Default security: the event stays private to this user.
  return CreateEventW(nullptr, FALSE, FALSE, name);
}

CFaceGroupConfig::CFaceGroupConfig() : m_nGroupCount(2) {
  m_strPath.Format(u"%s/%s", GetConfigDir().GetString(), kGroupFile);
}

CFaceGroupConfig::~CFaceGroupConfig() = default;

void CFaceGroupConfig::ReadGroup(strGroup& g, LPCWSTR pszSection, bool bReadEnable) {
  if (bReadEnable) g.bEnable = static_cast<int>(GetPrivateProfileIntW(pszSection, u"Enable", 0, m_strPath));
  g.strName = ReadText(pszSection, u"Name", u"", m_strPath);
  const CString color = ReadText(pszSection, u"Color", u"-1", m_strPath);
  g.crColor = color == u"-1" ? static_cast<COLORREF>(ZL_GROUP_NO_COLOR) : static_cast<COLORREF>(_wtoi(color));
  g.nInterval = static_cast<int>(GetPrivateProfileIntW(pszSection, u"IntervalTime", 0, m_strPath));
  g.strEmail = ReadText(pszSection, u"Email", u"", m_strPath);
}

void CFaceGroupConfig::Load() {
  m_strPath.Format(u"%s/%s", GetConfigDir().GetString(), kGroupFile);
  ConvertIniToUnicode(m_strPath);
  int count = static_cast<int>(GetPrivateProfileIntW(u"General", u"CurrentGroupNo", 2, m_strPath));
  if (count < 2) count = 2;
  if (count > kMaxGroupCount) count = kMaxGroupCount;
  m_nGroupCount = count;
  m_groups.SetSize(count);
  for (int n = 0; n < count; ++n) {
    strGroup& g = m_groups[n];
    CString section;
    section.Format(u"Group%d", n);
    g.nNo = n;
    if (n < 2) g.bEnable = 1;
    ReadGroup(g, section, n >= 2);
    if (g.strName.IsEmpty() && n == 0) g.strName = GetLangText(u"DefaultGroup0", u"Authorized");
    if (g.strName.IsEmpty() && n == 1) g.strName = GetLangText(u"DefaultGroup1", u"Unauthorized");
  }
  const WCHAR* sections[2] = {u"ScheduleAlert", u"UnknownAlert"};
  for (int i = 0; i < 2; ++i) {
    strGroup& g = m_alert[i];
    g.nNo = count + i;
    g.bEnable = 1;
    ReadGroup(g, sections[i], false);
    if (g.strName.IsEmpty())
      g.strName = i == 0 ? GetLangText(u"Group_ScheduleAlert", u"Schedule Alert")
                         : GetLangText(u"Group_UnknownAlert", u"Unknown Alert");
  }
}

void CFaceGroupConfig::WriteGroup(const strGroup& g, LPCWSTR pszSection) {
  EnsureUnicodeFile(m_strPath);
  WritePrivateProfileStringW(pszSection, u"Enable", IntText(g.bEnable), m_strPath);
  WritePrivateProfileStringW(pszSection, u"Name", g.strName, m_strPath);
  WritePrivateProfileStringW(pszSection, u"Color",
                             g.crColor == ZL_GROUP_NO_COLOR ? CString(u"-1") : IntText(static_cast<int>(g.crColor)),
                             m_strPath);
  WritePrivateProfileStringW(pszSection, u"IntervalTime", IntText(g.nInterval), m_strPath);
  WritePrivateProfileStringW(pszSection, u"Email", g.strEmail, m_strPath);
}

void CFaceGroupConfig::Save(int* pbChanged, int* pbNotify) {
  int changed = 0, notify = 0;
  const int count = static_cast<int>(m_groups.GetSize()) < m_nGroupCount ? static_cast<int>(m_groups.GetSize())
                                                                         : m_nGroupCount;
  for (int n = 0; n < count; ++n) {
    const strGroup& g = m_groups[n];
    if (!g.bChanged) continue;
    changed = 1;
    if (g.bNotify) notify = 1;
    CString section;
    section.Format(u"Group%d", n);
    WriteGroup(g, section);
  }
  const WCHAR* sections[2] = {u"ScheduleAlert", u"UnknownAlert"};
  for (int i = 0; i < 2; ++i) {
    if (!m_alert[i].bChanged) continue;
    changed = 1;
    if (m_alert[i].bNotify) notify = 1;
    WriteGroup(m_alert[i], sections[i]);
  }
  if (changed) {
    WritePrivateProfileStringW(u"General", u"CurrentGroupNo", IntText(m_nGroupCount), m_strPath);
    for (LPCWSTR name : {ZL_FACE_GROUP_UPDATED, ZL_FACE_GROUP_UPDATED_NOTIFY}) {
      HANDLE h = SetNamedGlobalEvent(name);
      if (h) {
        SetEvent(h);
        CloseHandle(h);
      }
    }
  }
  if (pbChanged) *pbChanged = changed;
  if (pbNotify) *pbNotify = notify;
}

void CFaceGroupConfig::MergeDeviceGroups(int nCount, const strGroupMapping* pGroups) {
  const int count = static_cast<int>(m_groups.GetSize()) < m_nGroupCount ? static_cast<int>(m_groups.GetSize())
                                                                         : m_nGroupCount;
  for (int n = 0; n < count; ++n) {
    strGroup& g = m_groups[n];
    const strGroupMapping* found = nullptr;
    for (int i = 0; pGroups && i < nCount; ++i)
      if (pGroups[i].nNo == n) {
        found = &pGroups[i];
        break;
      }
    if (found) {
      if (g.bEnable && g.strName == found->strName && g.crColor == found->crColor &&
          g.nInterval == found->nInterval)
        continue;
      g.bEnable = 1;
      g.strName = found->strName;
      g.crColor = found->crColor;
      g.nInterval = found->nInterval;
      g.strEmail.Empty();
      g.bChanged = 1;
      g.bNotify = 1;
    } else if (g.bEnable) {
      g.bEnable = 0;
      g.bChanged = 1;
      g.bNotify = 1;
    }
  }
}
