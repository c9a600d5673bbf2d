// The profile (INI) API with Windows' rules. The file is read on every call and, when a
// write changes it, rewritten whole beside itself and renamed into place. Lines that a
// write does not touch keep their exact bytes; a file that starts with FF FE stays
// UTF-16LE, other files are ANSI (EF BB BF files stay UTF-8 with their mark).
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "WinInternal.h"
#include "windows.h"

using namespace zlwin;

namespace {

std::recursive_mutex& ProfileLock() {
  static auto* m = new std::recursive_mutex;
  return *m;
}

enum class Enc { Ansi, Utf16, Utf8Bom };

enum class LineKind { Blank, Comment, Section, Key, Other };

struct Parsed {
  LineKind kind;
  std::u16string name;   // section or key name
  std::u16string value;  // key value, trimmed, quotes kept
};

struct Line {
  std::u16string text;  // without the line end
  std::string raw;      // the original bytes, line end included; empty for new lines
  bool hasEol = true;
  bool modified = false;
  Parsed p;             // the text classified
};

struct Ini {
  Enc enc = Enc::Ansi;
  bool existed = false;
  std::vector<Line> lines;
};

// A NUL counts as blank: converted files end with a terminating zero character.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0; }

std::u16string Trim(const std::u16string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool EqualNoCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ZlToLower16(a[i]) != ZlToLower16(b[i])) return false;
  return true;
}

Parsed Classify(const std::u16string& text) {
  std::u16string t = Trim(text);
  if (t.empty()) return {LineKind::Blank, {}, {}};
  if (t[0] == u';') return {LineKind::Comment, {}, {}};
  if (t[0] == u'[') {
    size_t close = t.find(u']');
    std::u16string name = t.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1);
    return {LineKind::Section, Trim(name), {}};
  }
  size_t eq = t.find(u'=');
  if (eq == std::u16string::npos) return {LineKind::Other, t, {}};
  return {LineKind::Key, Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

std::u16string StripQuotes(const std::u16string& v) {
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

std::string ResolvePath(LPCWSTR file) {
  std::string p = FsPath(file);
  if (p.find('/') == std::string::npos) {
    std::vector<char16_t> dir(1024);
    UINT n = GetWindowsDirectoryW(dir.data(), static_cast<UINT>(dir.size()));
    if (n > 0 && n < dir.size()) p = ToUtf8(dir.data(), n) + "/" + p;
  }
  return p;
}

bool ReadAll(const std::string& path, std::string& out, bool& existed) {
  existed = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
  existed = true;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

Ini Load(const std::string& path) {
  Ini ini;
  std::string bytes;
  if (!ReadAll(path, bytes, ini.existed)) ini.existed = false;
  size_t pos = 0;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    ini.enc = Enc::Utf16;
    pos = 2;
    while (pos < bytes.size()) {
      Line ln;
      size_t start = pos;
      bool eol = false;
      while (pos + 1 < bytes.size()) {
        char16_t c = static_cast<char16_t>(static_cast<unsigned char>(bytes[pos]) |
                                           (static_cast<unsigned char>(bytes[pos + 1]) << 8));
        pos += 2;
        if (c == u'\n') {
          eol = true;
          break;
        }
        ln.text.push_back(c);
      }
      if (!eol && pos + 1 == bytes.size()) ++pos;  // a stray odd byte stays with the line
      if (!ln.text.empty() && ln.text.back() == u'\r') ln.text.pop_back();
      ln.raw = bytes.substr(start, pos - start);
      ln.hasEol = eol;
      ln.p = Classify(ln.text);
      ini.lines.push_back(std::move(ln));
    }
    return ini;
  }
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
    ini.enc = Enc::Utf8Bom;
    pos = 3;
  }
  while (pos < bytes.size()) {
    size_t nl = bytes.find('\n', pos);
    bool eol = nl != std::string::npos;
    size_t end = eol ? nl + 1 : bytes.size();
    Line ln;
    ln.raw = bytes.substr(pos, end - pos);
    ln.hasEol = eol;
    std::string body = bytes.substr(pos, (eol ? nl : bytes.size()) - pos);
    if (!body.empty() && body.back() == '\r') body.pop_back();
    ln.text = ini.enc == Enc::Utf8Bom ? FromUtf8(body) : AnsiToWide(body);
    ln.p = Classify(ln.text);
    ini.lines.push_back(std::move(ln));
    pos = end;
  }
  return ini;
}

// Parsed files by path, reused while the file's identity, size and time stay the same.
struct CacheEntry {
  dev_t dev;
  ino_t ino;
  off_t size;
  timespec mtime;
  Ini ini;
};

std::map<std::string, CacheEntry>& Cache() {
  static auto* c = new std::map<std::string, CacheEntry>;
  return *c;
}

// Under ProfileLock: the parsed file (an empty one when it is missing). The reference
// stays valid until the next cache call.
const Ini& Cached(const std::string& path) {
  static const Ini missing;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    Cache().erase(path);
    return missing;
  }
  auto it = Cache().find(path);
  if (it != Cache().end() && it->second.dev == st.st_dev && it->second.ino == st.st_ino &&
      it->second.size == st.st_size && it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
      it->second.mtime.tv_nsec == st.st_mtim.tv_nsec)
    return it->second.ini;
  // File times are only as fine as the kernel's clock tick: a file changed in the last
  // moments could change again with the same size and time, so it is not kept.
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec - st.st_mtim.tv_sec < 3) {
    Cache().erase(path);
    static Ini fresh;
    fresh = Load(path);
    return fresh;
  }
  if (Cache().size() >= 32) Cache().clear();
  CacheEntry& e = Cache()[path];
  e = CacheEntry{st.st_dev, st.st_ino, st.st_size, st.st_mtim, Load(path)};
  return e.ini;
}

std::string Encode(Enc enc, const std::u16string& s) {
  if (enc == Enc::Utf16) {
    std::string out;
    out.reserve(s.size() * 2);
    for (char16_t c : s) {
      out.push_back(static_cast<char>(c & 0xFF));
      out.push_back(static_cast<char>(c >> 8));
    }
    return out;
  }
  return enc == Enc::Utf8Bom ? ToUtf8(s) : WideToAnsi(s);
}

std::string Serialize(const Ini& ini) {
  std::string out;
  if (ini.enc == Enc::Utf16) out = "\xFF\xFE";
  if (ini.enc == Enc::Utf8Bom) out = "\xEF\xBB\xBF";
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    const Line& ln = ini.lines[i];
    bool last = i + 1 == ini.lines.size();
    if (!ln.modified && !ln.raw.empty()) {
      out += ln.raw;
      if (!ln.hasEol && !last) out += Encode(ini.enc, u"\r\n");
    } else {
      out += Encode(ini.enc, ln.text + u"\r\n");
    }
  }
  return out;
}

// Writes beside the file, then renames over it: a failed write leaves the old file.
bool Save(const std::string& path, const Ini& ini) {
  std::string target = path;
  struct stat st;
  mode_t mode = 0644;
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      char real[PATH_MAX];
      if (::realpath(path.c_str(), real)) target = real;
      if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
    } else {
      mode = st.st_mode & 07777;
    }
  }
  std::string bytes = Serialize(ini);
  std::string tmpl = target + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back(0);
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    if (errno == ENOENT) SetLastError(ERROR_PATH_NOT_FOUND);
    else SetErrorFromErrno(errno);
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<size_t>(w);
  }
  int err = errno;
  if (ok) (void)::fchmod(fd, mode);  // on failure mkstemp's 0600 stays
  if (::close(fd) != 0 && ok) { ok = false; err = errno; }
  if (ok && ::rename(name.data(), target.c_str()) != 0) { ok = false; err = errno; }
  if (!ok) {
    ::unlink(name.data());
    SetErrorFromErrno(err);
  }
  Cache().erase(path);
  Cache().erase(target);
  return ok;
}

// Index of the first header of the section, or -1.
long FindSection(const Ini& ini, const std::u16string& section) {
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    Parsed p = ini.lines[i].p;
    if (p.kind == LineKind::Section && EqualNoCase(p.name, section)) return static_cast<long>(i);
  }
  return -1;
}

// One past the last line of the section starting at header.
size_t SectionEnd(const Ini& ini, size_t header) {
  size_t i = header + 1;
  while (i < ini.lines.size() && ini.lines[i].p.kind != LineKind::Section) ++i;
  return i;
}

long FindKey(const Ini& ini, size_t header, const std::u16string& key) {
  size_t end = SectionEnd(ini, header);
  for (size_t i = header + 1; i < end; ++i) {
    Parsed p = ini.lines[i].p;
    if ((p.kind == LineKind::Key || p.kind == LineKind::Other) && EqualNoCase(p.name, key)) return static_cast<long>(i);
  }
  return -1;
}

// Copies a double-NUL list with the truncation rule of the list calls (nSize - 2).
DWORD CopyList(const std::vector<std::u16string>& items, LPWSTR buf, DWORD n) {
  if (!buf || n == 0) return 0;
  std::u16string joined;
  for (const auto& s : items) {
    joined += s;
    joined.push_back(0);
  }
  if (joined.size() + 1 <= n) {
    std::memcpy(buf, joined.data(), joined.size() * sizeof(char16_t));
    buf[joined.size()] = 0;
    if (joined.empty() && n > 1) buf[1] = 0;
    return static_cast<DWORD>(joined.size());
  }
  if (n < 2) {
    buf[0] = 0;
    return 0;
  }
  std::memcpy(buf, joined.data(), (n - 2) * sizeof(char16_t));
  buf[n - 2] = 0;
  buf[n - 1] = 0;
  return n - 2;
}

DWORD CopyValue(const std::u16string& v, LPWSTR buf, DWORD n) {
  if (!buf || n == 0) return 0;
  size_t len = v.size();
  size_t nul = v.find(char16_t(0));
  if (nul != std::u16string::npos) len = nul;
  if (len + 1 > n) len = n - 1;
  std::memcpy(buf, v.data(), len * sizeof(char16_t));
  buf[len] = 0;
  return static_cast<DWORD>(len);
}

bool HasLineBreak(const char16_t* s) {
  for (; s && *s; ++s)
    if (*s == u'\r' || *s == u'\n') return true;
  return false;
}

bool BadSection(const char16_t* s) { return HasLineBreak(s) || (s && std::u16string(s).find(u']') != std::u16string::npos); }

bool BadKey(const char16_t* s) {
  if (!s) return false;
  std::u16string t = Trim(s);
  return HasLineBreak(s) || t.find(u'=') != std::u16string::npos || (!t.empty() && (t[0] == u'[' || t[0] == u';'));
}

Line NewLine(const std::u16string& text) {
  Line ln;
  ln.text = text;
  ln.modified = true;
  ln.p = Classify(text);
  return ln;
}

// Index after the last non-blank line of the section (new keys go there).
size_t InsertPoint(const Ini& ini, size_t header) {
  size_t end = SectionEnd(ini, header);
  size_t at = end;
  while (at > header + 1 && ini.lines[at - 1].p.kind == LineKind::Blank) --at;
  return at;
}

bool WriteValue(Ini& ini, const std::u16string& section, const std::u16string& key, const std::u16string& value,
                bool& changed) {
  long h = FindSection(ini, section);
  if (h < 0) {
    ini.lines.push_back(NewLine(u"[" + section + u"]"));
    ini.lines.push_back(NewLine(key + u"=" + value));
    changed = true;
    return true;
  }
  long k = FindKey(ini, static_cast<size_t>(h), key);
  if (k >= 0) {
    const Parsed p = ini.lines[static_cast<size_t>(k)].p;
    if (p.kind == LineKind::Key && p.value == value) return true;
    Line& ln = ini.lines[static_cast<size_t>(k)];
    ln.text = p.name + u"=" + value;
    ln.modified = true;
    ln.p = Classify(ln.text);
    changed = true;
    return true;
  }
  size_t at = InsertPoint(ini, static_cast<size_t>(h));
  ini.lines.insert(ini.lines.begin() + static_cast<long>(at), NewLine(key + u"=" + value));
  changed = true;
  return true;
}

void DeleteSection(Ini& ini, const std::u16string& section, bool& changed) {
  long h = FindSection(ini, section);
  if (h < 0) return;
  size_t end = SectionEnd(ini, static_cast<size_t>(h));
  ini.lines.erase(ini.lines.begin() + h, ini.lines.begin() + static_cast<long>(end));
  changed = true;
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault, LPWSTR lpReturnedString,
                               DWORD nSize, LPCWSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  std::lock_guard<std::recursive_mutex> lk(ProfileLock());
  static const Ini none;
  const Ini& ini = lpFileName ? Cached(ResolvePath(lpFileName)) : none;
  if (!lpAppName) {
    std::vector<std::u16string> names;
    for (const Line& ln : ini.lines) {
      const Parsed& p = ln.p;
      if (p.kind == LineKind::Section) names.push_back(p.name);
    }
    return CopyList(names, lpReturnedString, nSize);
  }
  std::u16string section = Trim(lpAppName);
  long h = FindSection(ini, section);
  if (!lpKeyName) {
    std::vector<std::u16string> keys;
    if (h >= 0) {
      size_t end = SectionEnd(ini, static_cast<size_t>(h));
      for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i) {
        Parsed p = ini.lines[i].p;
        if (p.kind == LineKind::Key || p.kind == LineKind::Other) keys.push_back(p.name);
      }
    }
    return CopyList(keys, lpReturnedString, nSize);
  }
  if (h >= 0) {
    long k = FindKey(ini, static_cast<size_t>(h), Trim(lpKeyName));
    if (k >= 0) {
      const Parsed p = ini.lines[static_cast<size_t>(k)].p;
      SetLastError(ERROR_SUCCESS);
      return CopyValue(StripQuotes(p.value), lpReturnedString, nSize);
    }
  }
  std::u16string def = lpDefault ? std::u16string(lpDefault) : std::u16string();
  while (!def.empty() && IsBlank(def.back())) def.pop_back();
  SetLastError(ERROR_FILE_NOT_FOUND);
  return CopyValue(def, lpReturnedString, nSize);
}

UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName) {
  char16_t buf[1024];
  DWORD n = GetPrivateProfileStringW(lpAppName, lpKeyName, u"", buf, 1024, lpFileName);
  if (n == 0) return static_cast<UINT>(nDefault);
  const char16_t* p = buf;
  while (IsBlank(*p)) ++p;
  bool neg = false;
  if (*p == u'-' || *p == u'+') neg = *p++ == u'-';
  int64_t v = 0;
  while (*p >= u'0' && *p <= u'9') {
    v = v * 10 + (*p++ - u'0');
    if (v > 0xFFFFFFFFLL) v = 0xFFFFFFFFLL;
  }
  return static_cast<UINT>(neg ? -v : v);
}

BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName) {
  if (!lpAppName) {
    if (!lpKeyName && !lpString) return TRUE;  // flush: nothing is cached
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!lpFileName || BadSection(lpAppName) || BadKey(lpKeyName) || HasLineBreak(lpString)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> lk(ProfileLock());
  std::string path = ResolvePath(lpFileName);
  Ini ini = Cached(path);
  std::u16string section = Trim(lpAppName);
  bool changed = false;
  if (!lpKeyName) {
    DeleteSection(ini, section, changed);
  } else if (!lpString) {
    long h = FindSection(ini, section);
    long k = h >= 0 ? FindKey(ini, static_cast<size_t>(h), Trim(lpKeyName)) : -1;
    if (k >= 0) {
      ini.lines.erase(ini.lines.begin() + k);
      changed = true;
    }
  } else {
    WriteValue(ini, section, Trim(lpKeyName), Trim(lpString), changed);
  }
  if (!changed) return TRUE;
  return Save(path, ini) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  std::lock_guard<std::recursive_mutex> lk(ProfileLock());
  std::vector<std::u16string> items;
  if (lpAppName && lpFileName) {
    const Ini& ini = Cached(ResolvePath(lpFileName));
    long h = FindSection(ini, Trim(lpAppName));
    if (h >= 0) {
      size_t end = SectionEnd(ini, static_cast<size_t>(h));
      for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i) {
        Parsed p = ini.lines[i].p;
        if (p.kind == LineKind::Key) items.push_back(p.name + u"=" + p.value);
        else if (p.kind == LineKind::Other) items.push_back(p.name);
      }
    }
  }
  return CopyList(items, lpReturnedString, nSize);
}

BOOL WritePrivateProfileSectionW(LPCWSTR lpAppName, LPCWSTR lpString, LPCWSTR lpFileName) {
  if (!lpAppName || !lpFileName || BadSection(lpAppName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::u16string> entries;
  for (const char16_t* p = lpString; p && *p; p += wcslen(p) + 1) {
    if (HasLineBreak(p)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::u16string e = Trim(p);
    if (!e.empty() && (e[0] == u'[')) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    entries.push_back(e);
  }
  std::lock_guard<std::recursive_mutex> lk(ProfileLock());
  std::string path = ResolvePath(lpFileName);
  Ini ini = Cached(path);
  std::u16string section = Trim(lpAppName);
  bool changed = false;
  if (!lpString) {
    DeleteSection(ini, section, changed);
    if (!changed) return TRUE;
    return Save(path, ini) ? TRUE : FALSE;
  }
  long h = FindSection(ini, section);
  std::vector<Line> body;
  for (const auto& e : entries) body.push_back(NewLine(e));
  if (h < 0) {
    ini.lines.push_back(NewLine(u"[" + section + u"]"));
    for (auto& ln : body) ini.lines.push_back(ln);
  } else {
    size_t from = static_cast<size_t>(h) + 1;
    size_t to = InsertPoint(ini, static_cast<size_t>(h));
    ini.lines.erase(ini.lines.begin() + static_cast<long>(from), ini.lines.begin() + static_cast<long>(to));
    ini.lines.insert(ini.lines.begin() + static_cast<long>(from), body.begin(), body.end());
  }
  return Save(path, ini) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName) {
  return GetPrivateProfileStringW(nullptr, nullptr, nullptr, lpszReturnBuffer, nSize, lpFileName);
}

BOOL GetPrivateProfileStructW(LPCWSTR lpszSection, LPCWSTR lpszKey, LPVOID lpStruct, UINT uSizeStruct, LPCWSTR szFile) {
  if (!lpszSection || !lpszKey || !lpStruct) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<char16_t> buf(2 * static_cast<size_t>(uSizeStruct) + 8);
  DWORD n = GetPrivateProfileStringW(lpszSection, lpszKey, u"", buf.data(), static_cast<DWORD>(buf.size()), szFile);
  if (n != 2 * static_cast<DWORD>(uSizeStruct) + 2) {
    SetLastError(ERROR_BAD_LENGTH);
    return FALSE;
  }
  auto hex = [](char16_t c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
  };
  std::vector<BYTE> bytes(uSizeStruct + 1);
  for (size_t i = 0; i <= uSizeStruct; ++i) {
    int hi = hex(buf[2 * i]), lo = hex(buf[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
    bytes[i] = static_cast<BYTE>(hi * 16 + lo);
  }
  BYTE sum = 0;
  for (size_t i = 0; i < uSizeStruct; ++i) sum = static_cast<BYTE>(sum + bytes[i]);
  if (sum != bytes[uSizeStruct]) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  std::memcpy(lpStruct, bytes.data(), uSizeStruct);
  return TRUE;
}

BOOL WritePrivateProfileStructW(LPCWSTR lpszSection, LPCWSTR lpszKey, LPVOID lpStruct, UINT uSizeStruct, LPCWSTR szFile) {
  if (!lpszSection || !lpszKey) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!lpStruct) return WritePrivateProfileStringW(lpszSection, lpszKey, nullptr, szFile);
  static const char16_t* digits = u"0123456789ABCDEF";
  std::u16string text;
  BYTE sum = 0;
  const auto* b = static_cast<const BYTE*>(lpStruct);
  for (UINT i = 0; i < uSizeStruct; ++i) {
    text.push_back(digits[b[i] >> 4]);
    text.push_back(digits[b[i] & 15]);
    sum = static_cast<BYTE>(sum + b[i]);
  }
  text.push_back(digits[sum >> 4]);
  text.push_back(digits[sum & 15]);
  return WritePrivateProfileStringW(lpszSection, lpszKey, text.c_str(), szFile);
}

namespace {
std::optional<std::u16string> Wide(LPCSTR s) {
  if (!s) return std::nullopt;
  return AnsiToWide(s);
}
const char16_t* Ptr(const std::optional<std::u16string>& s) { return s ? s->c_str() : nullptr; }
}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  auto app = Wide(lpAppName), key = Wide(lpKeyName), def = Wide(lpDefault), file = Wide(lpFileName);
  std::vector<char16_t> w(65536);
  DWORD n = GetPrivateProfileStringW(Ptr(app), Ptr(key), Ptr(def), w.data(), static_cast<DWORD>(w.size()), Ptr(file));
  bool list = !lpAppName || !lpKeyName;
  std::string a = WideToAnsi(std::u16string(w.data(), n));
  if (list) {
    if (a.size() + 1 <= nSize) {
      std::memcpy(lpReturnedString, a.data(), a.size());
      lpReturnedString[a.size()] = 0;
      if (a.empty() && nSize > 1) lpReturnedString[1] = 0;
      return static_cast<DWORD>(a.size());
    }
    if (nSize < 2) {
      lpReturnedString[0] = 0;
      return 0;
    }
    std::memcpy(lpReturnedString, a.data(), nSize - 2);
    lpReturnedString[nSize - 2] = 0;
    lpReturnedString[nSize - 1] = 0;
    return nSize - 2;
  }
  size_t len = std::min<size_t>(a.size(), nSize - 1);
  std::memcpy(lpReturnedString, a.data(), len);
  lpReturnedString[len] = 0;
  return static_cast<DWORD>(len);
}

UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  auto app = Wide(lpAppName), key = Wide(lpKeyName), file = Wide(lpFileName);
  return GetPrivateProfileIntW(Ptr(app), Ptr(key), nDefault, Ptr(file));
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
  auto app = Wide(lpAppName), key = Wide(lpKeyName), val = Wide(lpString), file = Wide(lpFileName);
  return WritePrivateProfileStringW(Ptr(app), Ptr(key), Ptr(val), Ptr(file));
}
