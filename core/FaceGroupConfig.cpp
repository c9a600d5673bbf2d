#include "FaceGroupConfig.h"

#include "FileHelpers.h"
#include "IniText.h"
#include "LanguageFrame.h"
#include "Utf8Text.h"
#include "shlobj.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

const WCHAR kGroupFile[] = u"ZLFaceGroup.ini";
const WCHAR kMakerFolder[] = u"Zelvantor";

bool ReadWholeFile(const std::string& path, std::vector<char>* pOut) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<char> data;
  struct stat st;
  // Read straight into the buffer; a file that grows meanwhile is read to its end.
  data.resize(::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 65536);
  size_t got = 0;
  bool ok = true;
  for (;;) {
    if (got == data.size()) data.resize(data.size() * 2);
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  ::close(fd);
  if (ok) pOut->swap(data);
  return ok;
}

// Writes bytes to a new file beside strPath and renames it over strPath: readers
// see the old file or the new one, never a part.
bool ReplaceFile(const std::string& path, const void* pData, size_t nBytes) {
  std::string tmpl = path + ".XXXXXX";
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return false;
  const char* p = static_cast<const char*>(pData);
  size_t left = nBytes;
  bool ok = true;
  while (left > 0) {
    const ssize_t w = ::write(fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      ok = false;
      break;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  struct stat st;
  if (ok) ::fchmod(fd, ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(tmpl.c_str());
  return ok;
}

bool StartsWith(const std::vector<char>& data, const char* sig, size_t n) {
  return data.size() >= n && std::memcmp(data.data(), sig, n) == 0;
}

// The whole file into UTF-16 units (an odd last byte is kept in the byte count).
bool ReadWholeText(const std::string& path, std::u16string* pOut, size_t* pBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // Read straight into the text; a file that grows meanwhile is read to its end.
  size_t cap = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 2 : 65536;
  std::u16string text((cap + 1) / 2, u'\0');
  size_t got = 0;
  bool ok = true;
  for (;;) {
    if (got == text.size() * 2) text.resize(text.size() * 2);
    const ssize_t n = ::read(fd, reinterpret_cast<char*>(text.data()) + got, text.size() * 2 - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!ok) return false;
  text.resize(got / 2);
  if constexpr (std::endian::native == std::endian::big)
    for (char16_t& c : text) c = static_cast<char16_t>((c >> 8) | (c << 8));
  pOut->swap(text);
  *pBytes = got;
  return true;
}

// The group file's text, read once (an ANSI or UTF-8 file is converted first); its
// lines start at *pFrom, after the signature. A missing file gives an empty text;
// false when the file cannot be read as UTF-16.
bool ReadGroupText(const CString& strPath, std::u16string* pText, size_t* pFrom) {
  const std::string path = Utf8FromWide(strPath);
  size_t bytes = 0;
  pText->clear();
  *pFrom = 0;
  if (!ReadWholeText(path, pText, &bytes)) {
    if (errno != ENOENT) return false;
    pText->clear();
    return true;
  }
  if (bytes < 2 || (*pText)[0] != 0xFEFF) {
    if (!ConvertIniToUnicode(strPath) || !ReadWholeText(path, pText, &bytes) || bytes < 2 || (*pText)[0] != 0xFEFF)
      return false;
  }
  *pFrom = 1;
  return true;
}

bool ReadGroupFile(const CString& strPath, CIniText* pIni) {
  std::u16string text;
  size_t from = 0;
  if (!ReadGroupText(strPath, &text, &from)) return false;
  pIni->Parse(std::move(text), from);
  return true;
}

// Saves of this process one at a time: each reads, changes and replaces the file.
std::mutex& GroupFileLock() {
  static auto* m = new std::mutex;
  return *m;
}

// A text value as the profile functions read it into 260 units, or the default.
CString ProfileText(bool bFound, std::u16string_view v, const char16_t* pszDefault) {
  if (!bFound) v = pszDefault;
  const size_t n = Utf16CutLength(v.data(), v.size(), 259);
  return CString(v.data(), static_cast<int>(n));
}

// A decimal number as _wtoi reads it: blanks and a sign before the digits, the int
// range's end on overflow, 0 without digits.
int WtoiValue(std::u16string_view v) {
  size_t i = 0;
  while (i < v.size() && (v[i] == u' ' || (v[i] >= u'\t' && v[i] <= u'\r'))) ++i;
  bool neg = false;
  if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) neg = v[i++] == u'-';
  int64_t n = 0;
  for (; i < v.size() && v[i] >= u'0' && v[i] <= u'9'; ++i)
    if ((n = n * 10 + (v[i] - u'0')) > static_cast<int64_t>(INT_MAX) + 1) n = static_cast<int64_t>(INT_MAX) + 1;
  if (neg) n = -n;
  return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

// A number as GetPrivateProfileInt reads it: the default when missing or empty.
int ProfileInt(bool bFound, std::u16string_view v, int nDefault) {
  if (!bFound || v.empty()) return nDefault;
  size_t i = 0;
  while (i < v.size() && (v[i] == u' ' || v[i] == u'\t')) ++i;
  bool neg = false;
  if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) neg = v[i++] == u'-';
  int64_t n = 0;
  for (; i < v.size() && v[i] >= u'0' && v[i] <= u'9'; ++i) {
    n = n * 10 + (v[i] - u'0');
    if (n > 0xFFFFFFFFLL) n = 0xFFFFFFFFLL;
  }
  return static_cast<int>(static_cast<UINT>(neg ? -n : n));
}

// A decimal number without an allocation.
struct IntText {
  char16_t buf[24];
  size_t len = 0;
  explicit IntText(long long v) {
    char16_t digits[24];
    int m = 0;
    unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do digits[m++] = static_cast<char16_t>(u'0' + u % 10); while ((u /= 10) != 0);
    if (v < 0) buf[len++] = u'-';
    while (m > 0) buf[len++] = digits[--m];
  }
  std::u16string_view View() const { return std::u16string_view(buf, len); }
};

std::u16string_view View(const CString& s) { return std::u16string_view(s.GetString(), static_cast<size_t>(s.GetLength())); }

// "Group<n>" without an allocation.
struct GroupSectionName {
  char16_t buf[24];
  size_t len = 0;
  explicit GroupSectionName(int n) {
    for (char16_t c : std::u16string_view(u"Group")) buf[len++] = c;
    const IntText number(n);
    for (char16_t c : number.View()) buf[len++] = c;
  }
  std::u16string_view View() const { return std::u16string_view(buf, len); }
};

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
  if (StartsWith(data, "\xFF\xFE", 2)) return 1;
  // A UTF-8 file with its signature is UTF-8 whatever the ANSI code page is.
  const bool utf8 = StartsWith(data, "\xEF\xBB\xBF", 3);
  if (utf8) data.erase(data.begin(), data.begin() + 3);
  data.push_back('\0');
  const UINT cp = utf8 ? CP_UTF8 : CP_ACP;
  const int n = MultiByteToWideChar(cp, 0, data.data(), static_cast<int>(data.size()), nullptr, 0);
  if (n <= 0) return 0;  // not convertible (an unknown code page): the file stays as it is
  std::vector<WCHAR> wide(static_cast<size_t>(n));
  if (MultiByteToWideChar(cp, 0, data.data(), static_cast<int>(data.size()), wide.data(), n) != n) return 0;
  std::vector<unsigned char> out;
  out.reserve(2 + wide.size() * 2);
  out.push_back(0xFF);
  out.push_back(0xFE);
  for (WCHAR c : wide) {
    out.push_back(static_cast<unsigned char>(c & 0xFF));
    out.push_back(static_cast<unsigned char>(c >> 8));
  }
  return ReplaceFile(path, out.data(), out.size()) ? 1 : 0;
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

// The keys of one group section as read: the first line of each key counts.
struct CFaceGroupConfig::GroupKeys {
  enum { kEnable, kName, kColor, kInterval, kEmail, kKeys };
  std::u16string_view values[kKeys];
  unsigned found = 0;   // bit per key
  bool seen = false;    // its section was met (a later one of the name does not count)

  void Take(std::u16string_view name, std::u16string_view value) {
    static const std::u16string_view keys[kKeys] = {u"Enable", u"Name", u"Color", u"IntervalTime", u"Email"};
    for (int k = 0; k < kKeys; ++k)
      if (!(found & (1u << k)) && CIniText::SameName(name, keys[k])) {
        found |= 1u << k;
        values[k] = value;
        return;
      }
  }
  bool Has(int k) const { return (found & (1u << k)) != 0; }
};

namespace {

// n for a section named "Group<n>" (without case, n as written by GroupSectionName), else -1.
int GroupNumber(std::u16string_view name) {
  if (name.size() < 6 || name.size() > 15 || !CIniText::SameName(name.substr(0, 5), u"Group")) return -1;
  const std::u16string_view digits = name.substr(5);
  if (digits.size() > 1 && digits[0] == u'0') return -1;
  int n = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9' || n > 100000000) return -1;
    n = n * 10 + (c - u'0');
  }
  return n;
}

}  // namespace

void CFaceGroupConfig::ReadGroup(strGroup& g, const GroupKeys& keys, bool bReadEnable) {
  using K = GroupKeys;
  if (bReadEnable) g.bEnable = ProfileInt(keys.Has(K::kEnable), keys.values[K::kEnable], 0);
  g.strName = ProfileText(keys.Has(K::kName), keys.values[K::kName], u"");
  const std::u16string_view c = keys.values[K::kColor];
  const std::u16string_view color = keys.Has(K::kColor) ? c.substr(0, Utf16CutLength(c.data(), c.size(), 259)) : u"-1";
  g.crColor = color == u"-1" ? static_cast<COLORREF>(ZL_GROUP_NO_COLOR) : static_cast<COLORREF>(WtoiValue(color));
  g.nInterval = ProfileInt(keys.Has(K::kInterval), keys.values[K::kInterval], 0);
  g.strEmail = ProfileText(keys.Has(K::kEmail), keys.values[K::kEmail], u"");
}

void CFaceGroupConfig::Load() {
  m_strPath.Format(u"%s/%s", GetConfigDir().GetString(), kGroupFile);
  // One read of the file and one pass over its lines; an unreadable file reads as empty.
  std::u16string text;
  size_t from = 0;
  if (!ReadGroupText(m_strPath, &text, &from)) text.clear();
  static const std::u16string_view alertNames[2] = {u"ScheduleAlert", u"UnknownAlert"};
  std::vector<GroupKeys> groups;
  groups.reserve(std::min<size_t>(kMaxGroupCount, text.size() / 64 + 2));
  GroupKeys alerts[2];
  std::u16string_view general;
  bool bGeneral = false, seenGeneral = false, inGeneral = false;
  GroupKeys* cur = nullptr;
  CIniText::Scan(
      text, from,
      [&](std::u16string_view name) {
        cur = nullptr;
        inGeneral = false;
        const int n = GroupNumber(name);
        if (n >= 0) {
          if (n >= kMaxGroupCount) return false;
          if (groups.size() <= static_cast<size_t>(n)) groups.resize(static_cast<size_t>(n) + 1);
          cur = &groups[static_cast<size_t>(n)];
        } else if (CIniText::SameName(name, u"General")) {
          if (seenGeneral) return false;
          seenGeneral = inGeneral = true;
          return true;
        } else {
          for (GroupKeys& a : alerts)
            if (CIniText::SameName(name, alertNames[&a - alerts])) cur = &a;
        }
        if (cur && cur->seen) cur = nullptr;
        if (cur) cur->seen = true;
        return cur != nullptr;
      },
      [&](std::u16string_view name, std::u16string_view value) {
        if (cur) {
          cur->Take(name, value);
        } else if (inGeneral && !bGeneral && CIniText::SameName(name, u"CurrentGroupNo")) {
          bGeneral = true;
          general = value;
        }
      });
  int count = ProfileInt(bGeneral, general, 2);
  if (count < 2) count = 2;
  if (count > kMaxGroupCount) count = kMaxGroupCount;
  m_nGroupCount = count;
  m_groups.SetSize(count);
  const GroupKeys none;
  for (int n = 0; n < count; ++n) {
    strGroup& g = m_groups[n];
    g.nNo = n;
    if (n < 2) g.bEnable = 1;
    ReadGroup(g, static_cast<size_t>(n) < groups.size() ? groups[static_cast<size_t>(n)] : none, n >= 2);
    if (g.strName.IsEmpty() && n == 0) g.strName = GetLangText(u"DefaultGroup0", u"Authorized");
    if (g.strName.IsEmpty() && n == 1) g.strName = GetLangText(u"DefaultGroup1", u"Unauthorized");
  }
  for (int i = 0; i < 2; ++i) {
    strGroup& g = m_alert[i];
    g.nNo = count + i;
    g.bEnable = 1;
    ReadGroup(g, alerts[i], false);
    if (g.strName.IsEmpty())
      g.strName = i == 0 ? GetLangText(u"Group_ScheduleAlert", u"Schedule Alert")
                         : GetLangText(u"Group_UnknownAlert", u"Unknown Alert");
  }
}

void CFaceGroupConfig::WriteGroup(CIniText& ini, const strGroup& g, std::u16string_view section) {
  static const std::u16string_view keys[5] = {u"Enable", u"Name", u"Color", u"IntervalTime", u"Email"};
  IntText enable(g.bEnable), color(static_cast<int>(g.crColor)), interval(g.nInterval);
  const std::u16string_view values[5] = {enable.View(), View(g.strName),
                                         g.crColor == ZL_GROUP_NO_COLOR ? u"-1" : color.View(), interval.View(),
                                         View(g.strEmail)};
  ini.SetValues(section, keys, values, 5);
}

void CFaceGroupConfig::Save(int* pbChanged, int* pbNotify) {
  int changed = 0, notify = 0;
  const int count = static_cast<int>(m_groups.GetSize()) < m_nGroupCount ? static_cast<int>(m_groups.GetSize())
                                                                         : m_nGroupCount;
  for (int n = 0; n < count; ++n) {
    if (!m_groups[n].bChanged) continue;
    changed = 1;
    if (m_groups[n].bNotify) notify = 1;
  }
  for (const strGroup& a : m_alert) {
    if (!a.bChanged) continue;
    changed = 1;
    if (a.bNotify) notify = 1;
  }
  if (changed) {
    // The file as it is now (another process may have written other groups), the
    // changed entries written into it in memory, then replaced in one step. A file
    // that cannot be read as UTF-16 is left alone.
    std::lock_guard<std::mutex> lock(GroupFileLock());
    CIniText ini;
    if (ReadGroupFile(m_strPath, &ini)) {
      for (int n = 0; n < count; ++n)
        if (m_groups[n].bChanged) WriteGroup(ini, m_groups[n], GroupSectionName(n).View());
      const char16_t* sections[2] = {u"ScheduleAlert", u"UnknownAlert"};
      for (int i = 0; i < 2; ++i)
        if (m_alert[i].bChanged) WriteGroup(ini, m_alert[i], sections[i]);
      ini.SetValue(u"General", u"CurrentGroupNo", IntText(m_nGroupCount).View());
      if (ini.IsModified()) {
        const std::string bytes = ini.Serialize();
        ReplaceFile(Utf8FromWide(m_strPath), bytes.data(), bytes.size());
      }
    }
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
