// LoadLibraryW / GetProcAddress / FreeLibrary over dlopen, and module paths.
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "WinInternal.h"
#include "windows.h"

using namespace zlwin;

namespace {

std::mutex g_modLock;
std::map<void*, int>& Loaded() {  // handles from LoadLibrary with their counts
  static auto* m = new std::map<void*, int>;
  return *m;
}
std::set<void*>& Known() {  // every handle given out (GetModuleHandle too)
  static auto* s = new std::set<void*>;
  return *s;
}

void* ExeHandle() {
  static void* h = ::dlopen(nullptr, RTLD_LAZY);
  return h;
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  return s.size() >= n && ::strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

bool IsFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "X.dll" -> <host folder>/libX.so; "<dir>/X.dll" -> as given, else <dir>/libX.so.
std::vector<std::string> Candidates(const char16_t* name) {
  std::string p = FsPath(name);
  std::string dir, file;
  size_t cut = p.find_last_of('/');
  bool hasDir = cut != std::string::npos;
  if (hasDir) {
    dir = p.substr(0, cut);
    file = p.substr(cut + 1);
  } else {
    dir = ModuleDir();
    file = p;
  }
  std::vector<std::string> out;
  if (hasDir) out.push_back(p);
  if (EndsWithNoCase(file, ".dll")) {
    std::string base = file.substr(0, file.size() - 4);
    out.push_back(dir + "/lib" + base + ".so");
    if (!hasDir) out.push_back(dir + "/" + base + ".so");
  } else if (!hasDir) {
    out.push_back(dir + "/" + file);
    if (!EndsWithNoCase(file, ".so")) out.push_back(dir + "/lib" + file + ".so");
  }
  return out;
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) {
  if (!lpLibFileName || !*lpLibFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  for (const std::string& c : Candidates(lpLibFileName)) {
    if (!IsFile(c)) continue;
    void* h = ::dlopen(c.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      const char* err = ::dlerror();
      OutputDebugStringA(("LoadLibrary: " + c + ": " + (err ? err : "") + "\n").c_str());
      continue;
    }
    std::lock_guard<std::mutex> lk(g_modLock);
    ++Loaded()[h];
    Known().insert(h);
    SetLastError(ERROR_SUCCESS);
    return reinterpret_cast<HMODULE>(h);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
  if (!lpLibFileName) return LoadLibraryW(nullptr);
  std::u16string w = AnsiToWide(lpLibFileName);
  return LoadLibraryW(w.c_str());
}

HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE, DWORD) { return LoadLibraryW(lpLibFileName); }

BOOL FreeLibrary(HMODULE hLibModule) {
  void* h = reinterpret_cast<void*>(hLibModule);
  std::lock_guard<std::mutex> lk(g_modLock);
  auto it = Loaded().find(h);
  if (it == Loaded().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--it->second == 0) Loaded().erase(it);
  ::dlclose(h);
  return TRUE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (!lpProcName || reinterpret_cast<uintptr_t>(lpProcName) < 0x10000) {  // ordinals are not kept
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* h = hModule ? reinterpret_cast<void*>(hModule) : ExeHandle();
  {
    std::lock_guard<std::mutex> lk(g_modLock);
    if (hModule && !Known().count(h)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  }
  void* sym = ::dlsym(h, lpProcName);
  if (!sym) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  FARPROC f;
  static_assert(sizeof(f) == sizeof(sym));
  std::memcpy(&f, &sym, sizeof f);
  return f;
}

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
  if (!lpModuleName) {
    void* h = ExeHandle();
    std::lock_guard<std::mutex> lk(g_modLock);
    Known().insert(h);
    return reinterpret_cast<HMODULE>(h);
  }
  std::vector<std::string> paths = Candidates(lpModuleName);
  // A bare name matches a loaded module of that file name in any folder, as on Windows.
  if (FsPath(lpModuleName).find('/') == std::string::npos) {
    struct Search {
      std::vector<std::string> names;
      std::vector<std::string> found;
    } search;
    for (const std::string& c : paths) search.names.push_back(c.substr(c.find_last_of('/') + 1));
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
          auto* s = static_cast<Search*>(data);
          if (!info->dlpi_name || !*info->dlpi_name) return 0;
          std::string path = info->dlpi_name;
          std::string base = path.substr(path.find_last_of('/') + 1);
          for (const std::string& n : s->names)
            if (::strcasecmp(base.c_str(), n.c_str()) == 0) s->found.push_back(path);
          return 0;
        },
        &search);
    paths.insert(paths.begin(), search.found.begin(), search.found.end());
  }
  for (const std::string& c : paths) {
    void* h = ::dlopen(c.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!h) continue;
    ::dlclose(h);  // no reference is kept, as on Windows
    std::lock_guard<std::mutex> lk(g_modLock);
    Known().insert(h);
    return reinterpret_cast<HMODULE>(h);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  std::string path;
  void* h = reinterpret_cast<void*>(hModule);
  if (!hModule || h == ExeHandle()) {
    path = ExePath();
  } else {
    {
      std::lock_guard<std::mutex> lk(g_modLock);
      if (!Known().count(h)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
      }
    }
    link_map* lm = nullptr;
    if (::dlinfo(h, RTLD_DI_LINKMAP, &lm) != 0 || !lm || !lm->l_name) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    path = lm->l_name;
  }
  if (!lpFilename || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::u16string w = FromUtf8(path);
  if (w.size() >= nSize) {  // truncated and terminated, as Windows does
    std::memcpy(lpFilename, w.data(), (nSize - 1) * sizeof(char16_t));
    lpFilename[nSize - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::memcpy(lpFilename, w.data(), w.size() * sizeof(char16_t));
  lpFilename[w.size()] = 0;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(w.size());
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  std::vector<char16_t> w(32768);
  DWORD n = GetModuleFileNameW(hModule, w.data(), static_cast<DWORD>(w.size()));
  if (n == 0) return 0;
  std::string a = WideToAnsi(std::u16string(w.data(), n));
  if (!lpFilename || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (a.size() >= nSize) {
    std::memcpy(lpFilename, a.data(), nSize - 1);
    lpFilename[nSize - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::memcpy(lpFilename, a.c_str(), a.size() + 1);
  return static_cast<DWORD>(a.size());
}
