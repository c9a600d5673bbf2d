// The schedule database of ZLEnrollData: one text file, read when a session opens.
//   day <code> <288 slot characters, 0 or 1>
//   set <number> <7 day codes, Monday first> <name, UTF-8, rest of the line>
//   worktime <day 0-6> <288 slot characters>
#include "ZLEnrollData.h"
#include "../SiblingFolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct ScheduleSet {
  int number = 0;
  std::vector<BYTE> dayCodes;
  std::string name;
};

struct Session {
  bool open = false;
  std::map<int, std::string> days;  // day code -> slots
  std::vector<ScheduleSet> sets;
  std::string workTime[7];
  std::vector<int> numbers;
  std::vector<std::pair<int, float>> rects;  // of the last GetRectNumber
};

std::recursive_mutex g_mu;
Session g_s;

std::string ConfigDir() { return SiblingDataDir(); }

// Empty without a data folder.
std::string DbPath() {
  const std::string dir = ConfigDir();
  return dir.empty() ? dir : dir + "/ZLScheduleDB.txt";
}

std::string Slots(const std::string& s) {
  std::string out(ZLENROLL_SLOTS_PER_DAY, '0');
  for (size_t i = 0; i < s.size() && i < out.size(); ++i) out[i] = s[i] == '1' ? '1' : '0';
  return out;
}

void Load() {
  g_s.days.clear();
  g_s.sets.clear();
  for (auto& w : g_s.workTime) w = Slots("");
  std::ifstream in(DbPath());
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream ls(line);
    std::string kind;
    ls >> kind;
    if (kind == "day") {
      int code = -1;
      std::string slots;
      ls >> code >> slots;
      if (code >= 0 && code <= 255) g_s.days[code] = Slots(slots);
    } else if (kind == "set") {
      ScheduleSet set;
      ls >> set.number;
      for (int d = 0; d < 7; ++d) {
        int code = 0;
        if (!(ls >> code)) break;
        set.dayCodes.push_back(static_cast<BYTE>(code & 0xFF));
      }
      std::getline(ls, set.name);
      while (!set.name.empty() && set.name.front() == ' ') set.name.erase(set.name.begin());
      if (set.number > 0 && g_s.sets.size() < 4096) g_s.sets.push_back(std::move(set));
    } else if (kind == "worktime") {
      int d = -1;
      std::string slots;
      ls >> d >> slots;
      if (d >= 0 && d < 7) g_s.workTime[d] = Slots(slots);
    }
  }
}

bool Save() {
  std::string dir = ConfigDir();
  if (dir.empty()) return false;
  ::mkdir(dir.c_str(), 0755);
  std::ostringstream out;
  for (const auto& [code, slots] : g_s.days) out << "day " << code << ' ' << slots << "\n";
  for (const auto& s : g_s.sets) {
    out << "set " << s.number;
    for (BYTE c : s.dayCodes) out << ' ' << static_cast<int>(c);
    out << ' ' << s.name << "\n";
  }
  for (int d = 0; d < 7; ++d) out << "worktime " << d << ' ' << g_s.workTime[d] << "\n";
  std::string path = DbPath();
  std::string tmp = path + ".XXXXXX";
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  std::string data = out.str();
  bool ok = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(name.data(), path.c_str()) == 0;
  if (!ok) ::unlink(name.data());
  return ok;
}

void Utf8ToWide(const std::string& s, WCHAR* out, size_t cap) {
  size_t n = 0;
  for (size_t i = 0; i < s.size() && n + 1 < cap;) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = c;
    int len = 1;
    if (c >= 0xF0) { cp = c & 7; len = 4; }
    else if (c >= 0xE0) { cp = c & 15; len = 3; }
    else if (c >= 0xC0) { cp = c & 31; len = 2; }
    if (i + static_cast<size_t>(len) > s.size()) break;
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 63);
    i += static_cast<size_t>(len);
    if (cp >= 0x10000) {
      if (n + 2 >= cap) break;
      cp -= 0x10000;
      out[n++] = static_cast<WCHAR>(0xD800 + (cp >> 10));
      out[n++] = static_cast<WCHAR>(0xDC00 + (cp & 0x3FF));
    } else {
      out[n++] = static_cast<WCHAR>(cp);
    }
  }
  out[n] = 0;
}

}  // namespace

ZLENROLLDATA_API int ZLEnrollData_New(void* db) {
  try {
    if (!db) return 0;
    std::lock_guard<std::recursive_mutex> l(g_mu);
    Load();
    g_s.open = true;
    return 1;
  } catch (...) {
    return 0;
  }
}

ZLENROLLDATA_API void ZLEnrollData_Delete() {
  std::lock_guard<std::recursive_mutex> l(g_mu);
  g_s = Session();
}

ZLENROLLDATA_API int ZLEnrollData_GetTimeZoneOrScheduleSetNo(int selector, int* count, int** numbers,
                                                             int capacity) {
  std::lock_guard<std::recursive_mutex> l(g_mu);
  if (!g_s.open || !count) return 0;
  *count = 0;
  if (selector != 2) return 1;  // no time zones are kept
  int n = 0;
  for (const auto& s : g_s.sets) {
    if (n >= capacity || !numbers || !*numbers) break;
    (*numbers)[n++] = s.number;
  }
  *count = n;
  return 1;
}

ZLENROLLDATA_API int ZLEnrollData_GetTimeScheduleData(int setNo, int* dayCount, BYTE** dayCodes, WCHAR* name) {
  std::lock_guard<std::recursive_mutex> l(g_mu);
  if (!g_s.open) return 0;
  for (auto& s : g_s.sets) {
    if (s.number != setNo) continue;
    if (dayCount) *dayCount = static_cast<int>(s.dayCodes.size());
    if (dayCodes) *dayCodes = s.dayCodes.empty() ? nullptr : s.dayCodes.data();
    if (name) Utf8ToWide(s.name, name, ZLENROLL_NAME_CHARS);
    return 1;
  }
  return 0;
}

ZLENROLLDATA_API int ZLEnrollData_GetRectNumber(int, int dayCode, int) {
  try {
    std::lock_guard<std::recursive_mutex> l(g_mu);
    g_s.rects.clear();
    auto it = g_s.days.find(dayCode);
    std::string slots = it == g_s.days.end() ? Slots("") : it->second;
    size_t i = 0;
    while (i < slots.size()) {
      size_t j = i;
      while (j < slots.size() && slots[j] == slots[i]) ++j;
      // A hair above the exact fraction, so that fraction x 288 truncates to the run.
      float frac = (static_cast<float>(j - i) + 0.01f) / static_cast<float>(ZLENROLL_SLOTS_PER_DAY);
      g_s.rects.emplace_back(slots[i] == '1' ? 1 : 0, frac);
      i = j;
    }
    return static_cast<int>(g_s.rects.size());
  } catch (...) {
    return 0;
  }
}

ZLENROLLDATA_API int ZLEnrollData_GetRectPercent(int k, int* kind, float* fraction) {
  std::lock_guard<std::recursive_mutex> l(g_mu);
  if (k < 0 || k >= static_cast<int>(g_s.rects.size())) return 0;
  if (kind) *kind = g_s.rects[k].first;
  if (fraction) *fraction = g_s.rects[k].second;
  return 1;
}

ZLENROLLDATA_API int ZLEnrollData_SetData_WorkTime(int, int day, int on, int sh, int sm5, int eh, int em5) {
  std::lock_guard<std::recursive_mutex> l(g_mu);
  if (!g_s.open || day < 0 || day > 6) return 0;
  int from = sh * 12 + sm5, to = eh * 12 + em5;
  if (from < 0) from = 0;
  if (to > ZLENROLL_SLOTS_PER_DAY) to = ZLENROLL_SLOTS_PER_DAY;
  for (int s = from; s < to; ++s) g_s.workTime[day][s] = on ? '1' : '0';
  return 1;
}

ZLENROLLDATA_API int ZLEnrollData_GetWorkTimeData(int, int day, int* length, BYTE** slots) {
  std::lock_guard<std::recursive_mutex> l(g_mu);
  if (!g_s.open || day < 0 || day > 6) return 0;
  // Two bits a slot, four slots a byte, the first slot in the top pair; an on slot
  // sets both bits of its pair.
  static thread_local BYTE bytes[ZLENROLL_SLOTS_PER_DAY / 4];
  std::memset(bytes, 0, sizeof bytes);
  for (int s = 0; s < ZLENROLL_SLOTS_PER_DAY; ++s)
    if (g_s.workTime[day][s] == '1') bytes[s / 4] |= static_cast<BYTE>(3 << (6 - 2 * (s % 4)));
  if (length) *length = ZLENROLL_SLOTS_PER_DAY / 4;
  if (slots) *slots = bytes;
  return 1;
}

ZLENROLLDATA_API int ZLEnrollData_SaveDataToDB(int, int, int) {
  try {
    std::lock_guard<std::recursive_mutex> l(g_mu);
    if (!g_s.open) return 0;
    return Save() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

ZLENROLLDATA_API int ZLEnrollData_GetDBPath(char* path, int capacity) {
  try {
    if (!path || capacity <= 0) return 0;
    std::string p = DbPath();
    if (p.empty() || static_cast<int>(p.size()) >= capacity) return 0;
    std::memcpy(path, p.c_str(), p.size() + 1);
    return 1;
  } catch (...) {
    return 0;
  }
}
