// The access database: a log client per handle and one text file of access-log
// rows, appended one line per row:
//
//   row <TAB> year-month-day-dayofweek hour:minute:second.ms <TAB> nine fixed values
//       separated by commas <TAB> event text (UTF-8; \\, \t, \n, \r escaped)
#include "ZLAccessDB.h"
#include "../SiblingFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Library {
  std::string path;
  bool bLogClient = false;
};

std::mutex g_fileMu;

std::string DataDir() { return SiblingDataDir(); }

int OpenForAppend(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

std::string ToUtf8(const WCHAR* p, int n) {
  if (n <= 0) return std::string();
  int len = WideCharToMultiByte(CP_UTF8, 0, p, n, nullptr, 0, nullptr, nullptr);
  if (len <= 0) return std::string();
  std::string out(static_cast<size_t>(len), '\0');
  WideCharToMultiByte(CP_UTF8, 0, p, n, out.data(), len, nullptr, nullptr);
  return out;
}

// Into a 260-unit field, cut to 259 units and terminated.
void FromUtf8(const std::string& s, WCHAR (&out)[260]) {
  std::memset(out, 0, sizeof out);
  if (s.empty()) return;
  int len = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  if (len <= 0) return;
  std::vector<WCHAR> w(static_cast<size_t>(len));
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), len);
  size_t n = w.size() < 259 ? w.size() : 259;
  // Never the first half of a surrogate pair at the end.
  if (n < w.size() && n > 0 && w[n - 1] >= 0xD800 && w[n - 1] <= 0xDBFF) --n;
  std::memcpy(out, w.data(), n * sizeof(WCHAR));
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

std::string FormatRow(const ZLADB_CMD_ADD_DATA& row) {
  int n = 0;
  while (n < 260 && row.szText[n]) ++n;
  const SYSTEMTIME& t = row.stTime;
  char head[128];
  std::snprintf(head, sizeof head, "row\t%u-%u-%u-%u %u:%u:%u.%u\t", t.wYear, t.wMonth, t.wDay, t.wDayOfWeek, t.wHour,
                t.wMinute, t.wSecond, t.wMilliseconds);
  std::string line = head;
  for (int i = 0; i < 9; ++i) {
    if (i) line += ',';
    line += std::to_string(row.nFixed[i]);
  }
  line += '\t';
  line += Escape(ToUtf8(row.szText, n));
  line += '\n';
  return line;
}

bool ParseRow(const std::string& line, ZlAccessDBRow& row) {
  std::memset(&row, 0, sizeof row);
  std::vector<std::string> parts;
  size_t start = 0;
  for (int k = 0; k < 3; ++k) {
    size_t tab = line.find('\t', start);
    if (tab == std::string::npos) return false;
    parts.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  parts.push_back(line.substr(start));
  if (parts[0] != "row") return false;
  unsigned v[8] = {};
  if (std::sscanf(parts[1].c_str(), "%u-%u-%u-%u %u:%u:%u.%u", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                  &v[7]) != 8)
    return false;
  WORD* f[8] = {&row.stTime.wYear, &row.stTime.wMonth,  &row.stTime.wDay,    &row.stTime.wDayOfWeek,
                &row.stTime.wHour, &row.stTime.wMinute, &row.stTime.wSecond, &row.stTime.wMilliseconds};
  for (int i = 0; i < 8; ++i) *f[i] = static_cast<WORD>(v[i]);
  std::istringstream fixed(parts[2]);
  std::string item;
  for (int i = 0; i < 9; ++i) {
    if (!std::getline(fixed, item, ',')) return false;
    row.nFixed[i] = static_cast<INT32>(std::strtol(item.c_str(), nullptr, 10));
  }
  FromUtf8(Unescape(parts[3]), row.szText);
  return true;
}

int AddRow(Library& lib, const ZLADB_CMD_ADD_DATA& row) {
  const std::string line = FormatRow(row);
  std::lock_guard<std::mutex> lock(g_fileMu);
  int fd = OpenForAppend(lib.path);
  if (fd < 0) return 0;
  const ssize_t n = ::write(fd, line.data(), line.size());
  const bool ok = n == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
  ::close(fd);
  return ok ? 1 : 0;
}

}  // namespace

ZLACCESSDB_API void* ZlAccessDBDll_Init(int) {
  try {
    const std::string dir = DataDir();
    if (dir.empty()) return nullptr;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    auto* lib = new (std::nothrow) Library;
    if (!lib) return nullptr;
    lib->path = dir + "/ZLAccessDB.log";
    int fd = OpenForAppend(lib->path);
    if (fd < 0) {
      delete lib;
      return nullptr;
    }
    ::close(fd);
    return lib;
  } catch (...) {
    return nullptr;
  }
}

ZLACCESSDB_API void ZlAccessDBDll_Uninit(void* hLibrary) { delete static_cast<Library*>(hLibrary); }

ZLACCESSDB_API int ZlAccessDBDll_Execute(void* hLibrary, ZL_CMD* pCmd) {
  try {
    auto* lib = static_cast<Library*>(hLibrary);
    if (!lib || !pCmd) return 0;
    switch (pCmd->nCmdID) {
      case ZLADB_CMD_CREATE_LOGCLIENT: {
        auto* c = static_cast<ZLADB_CMD_CREATE_LOGCLIENT_DATA*>(pCmd);
        if (c->nSize != sizeof(ZLADB_CMD_CREATE_LOGCLIENT_DATA)) return 0;
        lib->bLogClient = true;
        return 1;
      }
      case ZLADB_CMD_ADD: {
        auto* c = static_cast<ZLADB_CMD_ADD_DATA*>(pCmd);
        if (c->nSize != sizeof(ZLADB_CMD_ADD_DATA) || !lib->bLogClient) return 0;
        return AddRow(*lib, *c);
      }
      default:
        return 0;
    }
  } catch (...) {
    return 0;
  }
}

ZLACCESSDB_API int ZlAccessDBDll_ListRows(void* hLibrary, ZlAccessDBRow* pRows, int nCapacity) {
  try {
    auto* lib = static_cast<Library*>(hLibrary);
    if (!lib) return -1;
    std::lock_guard<std::mutex> lock(g_fileMu);
    std::ifstream in(lib->path, std::ios::binary);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
      ZlAccessDBRow row;
      if (!ParseRow(line, row)) continue;
      if (pRows && count < nCapacity) pRows[count] = row;
      ++count;
    }
    return count;
  } catch (...) {
    return -1;
  }
}
