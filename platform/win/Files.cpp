// Files and folders: CreateFileW and friends, folder calls, FindFirstFileW, temporary
// names, the special folders and the host executable's path.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "WinInternal.h"
#include "windows.h"

namespace zlwin {
namespace {

struct FileObj : Object {
  FileObj() : Object(Kind::File) {}
  ~FileObj() override {
    if (fd >= 0) ::close(fd);
    if (deleteOnClose) ::unlink(path.c_str());
  }
  int fd = -1;
  bool deleteOnClose = false;
  std::string path;
};

struct FindEntry {
  std::string name;
  struct stat st;
};

struct FindObj : Object {
  FindObj() : Object(Kind::Find) {}
  std::vector<FindEntry> entries;
  size_t next = 0;
};

std::shared_ptr<FileObj> GetFile(HANDLE h) {
  auto obj = GetObject(h);
  if (!obj || obj->kind != Kind::File) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return std::static_pointer_cast<FileObj>(obj);
}

bool Exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

std::string Parent(const std::string& p) {
  size_t cut = p.find_last_of('/');
  if (cut == std::string::npos) return ".";
  if (cut == 0) return "/";
  return p.substr(0, cut);
}

// ENOENT becomes ERROR_PATH_NOT_FOUND when the folder part is missing, as on Windows.
DWORD NotFoundError(const std::string& p) {
  DWORD e = Exists(Parent(p)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  SetLastError(e);
  return e;
}

DWORD FailErrno(const std::string& p, int err) {
  if (err == ENOENT) return NotFoundError(p);
  return SetErrorFromErrno(err);
}

FILETIME ToFileTime(const timespec& ts) {
  int64_t v = static_cast<int64_t>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100 + 116444736000000000LL;
  FILETIME f;
  f.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(v) & 0xFFFFFFFFu);
  f.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(v) >> 32);
  return f;
}

DWORD AttributesOf(const struct stat& st) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  else a |= FILE_ATTRIBUTE_ARCHIVE;
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

void FillFindData(const FindEntry& e, WIN32_FIND_DATAW* fd) {
  std::memset(fd, 0, sizeof(*fd));
  fd->dwFileAttributes = AttributesOf(e.st);
  fd->ftCreationTime = ToFileTime(e.st.st_ctim);
  fd->ftLastAccessTime = ToFileTime(e.st.st_atim);
  fd->ftLastWriteTime = ToFileTime(e.st.st_mtim);
  if (!S_ISDIR(e.st.st_mode)) {
    uint64_t size = static_cast<uint64_t>(e.st.st_size);
    fd->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    fd->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  }
  std::u16string w = FromUtf8(e.name);
  size_t n = std::min<size_t>(w.size(), MAX_PATH - 1);
  std::memcpy(fd->cFileName, w.data(), n * sizeof(char16_t));
  fd->cFileName[n] = 0;
}

// Windows wildcard match: '*' any run, '?' one character, case-insensitive.
bool Match(const char16_t* pat, const char16_t* name) {
  if (!*pat) return !*name;
  if (*pat == u'*') {
    while (*pat == u'*') ++pat;
    if (!*pat) return true;
    for (const char16_t* n = name;; ++n) {
      if (Match(pat, n)) return true;
      if (!*n) return false;
    }
  }
  if (!*name) return false;
  if (*pat != u'?' && ZlToLower16(*pat) != ZlToLower16(*name)) return false;
  return Match(pat + 1, name + 1);
}

// $HOME, else the user's home in the password database; empty when neither is known
// (never a shared folder that another user could prepare).
std::string HomeDir() {
  std::string h = Env("HOME");
  if (!h.empty()) return h;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd pw;
  struct passwd* found = nullptr;
  while (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == ERANGE && buf.size() < (1u << 20))
    buf.resize(buf.size() * 2);
  if (found && found->pw_dir && found->pw_dir[0] == '/') return found->pw_dir;
  return std::string();
}

// A folder under the home folder; empty without a home.
std::string InHome(const char* sub) {
  std::string h = HomeDir();
  return h.empty() ? h : h + sub;
}

std::string StripSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string WindowsDir() {
  std::string d = Env("ZLFACE_WINDOWS_DIR");
  if (d.empty()) d = Env("XDG_CONFIG_HOME");
  if (d.empty()) d = InHome("/.config");
  return StripSlash(d);
}

std::string CommonAppData() {
  std::string d = Env("ZLFACE_COMMON_APPDATA");
  if (d.empty()) d = Env("XDG_DATA_HOME");
  if (d.empty()) d = InHome("/.local/share");
  return StripSlash(d);
}

std::string TempDir() {
  std::string d = Env("TMPDIR");
  if (d.empty()) d = "/tmp";
  d = StripSlash(d);
  if (d != "/") d += "/";
  return d;
}

// mkdir -p; returns 0, EEXIST when it was there, or an errno.
int MakeDirs(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? EEXIST : ENOTDIR;
  std::string parent = Parent(path);
  if (parent != path && parent != "." && parent != "/") {
    int rc = MakeDirs(parent);
    if (rc != 0 && rc != EEXIST) return rc;
  }
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  return 0;
}

bool CopyFd(int in, int out) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += w;
    }
  }
}

// Copies from -> to; failIfExists refuses an existing target. Never truncates the
// source when both names are the same file.
bool CopyPath(const std::string& from, const std::string& to, bool failIfExists) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    FailErrno(from, errno);
    return false;
  }
  struct stat sst, dst;
  ::fstat(in, &sst);
  if (S_ISDIR(sst.st_mode)) {
    ::close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (::stat(to.c_str(), &dst) == 0) {
    if (failIfExists) {
      ::close(in);
      SetLastError(ERROR_FILE_EXISTS);
      return false;
    }
    if (dst.st_dev == sst.st_dev && dst.st_ino == sst.st_ino) {
      ::close(in);
      SetLastError(ERROR_SHARING_VIOLATION);
      return false;
    }
  }
  int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0);
  int out = ::open(to.c_str(), flags, sst.st_mode & 0777);
  if (out < 0) {
    int e = errno;
    ::close(in);
    if (e == EEXIST) SetLastError(ERROR_FILE_EXISTS);
    else FailErrno(to, e);
    return false;
  }
  bool ok = CopyFd(in, out);
  int e = errno;
  ::close(in);
  if (::close(out) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (!ok) SetErrorFromErrno(e);
  return ok;
}

}  // namespace

std::string FsPath(const char16_t* path) {
  if (!path) return std::string();
  std::string s = ToUtf8(path);
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

std::string ExePath() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("/proc/self/exe");
  std::string dir = Env("ZLFACE_MODULE_DIR");
  if (dir.empty()) return exe;
  size_t cut = exe.find_last_of('/');
  return StripSlash(dir) + "/" + (cut == std::string::npos ? exe : exe.substr(cut + 1));
}

std::string ModuleDir() {
  std::string dir = Env("ZLFACE_MODULE_DIR");
  if (!dir.empty()) return StripSlash(dir);
  return Parent(ExePath());
}

}  // namespace zlwin

using namespace zlwin;

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string p = FsPath(lpFileName);
  bool rd = dwDesiredAccess & (GENERIC_READ | GENERIC_ALL);
  bool wr = dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL);
  int flags = O_CLOEXEC | (rd && wr ? O_RDWR : (wr ? O_WRONLY : O_RDONLY));
  bool existed = Exists(p);
  switch (dwCreationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      if (!wr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      flags |= O_TRUNC;
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  struct stat st;
  if (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  int fd = ::open(p.c_str(), flags, mode);
  if (fd < 0) {
    if (errno == EEXIST) SetLastError(ERROR_FILE_EXISTS);
    else FailErrno(p, errno);
    return INVALID_HANDLE_VALUE;
  }
  auto f = std::make_shared<FileObj>();
  f->fd = fd;
  f->path = p;
  f->deleteOnClose = (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  HANDLE h = AddObject(f);
  bool reportExists = existed && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS);
  SetLastError(reportExists ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD n, LPDWORD lpRead, LPOVERLAPPED) {
  if (lpRead) *lpRead = 0;
  auto f = GetFile(hFile);
  if (!f) return FALSE;
  if (!lpBuffer && n) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::read(f->fd, static_cast<char*>(lpBuffer) + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      SetErrorFromErrno(errno);
      if (lpRead) *lpRead = static_cast<DWORD>(done);
      return FALSE;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  if (lpRead) *lpRead = static_cast<DWORD>(done);
  return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD n, LPDWORD lpWritten, LPOVERLAPPED) {
  if (lpWritten) *lpWritten = 0;
  auto f = GetFile(hFile);
  if (!f) return FALSE;
  if (!lpBuffer && n) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(f->fd, static_cast<const char*>(lpBuffer) + done, n - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      SetErrorFromErrno(errno);
      if (lpWritten) *lpWritten = static_cast<DWORD>(done);
      return FALSE;
    }
    done += static_cast<size_t>(w);
  }
  if (lpWritten) *lpWritten = static_cast<DWORD>(done);
  return TRUE;
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER dist, LARGE_INTEGER* newPos, DWORD method) {
  auto f = GetFile(hFile);
  if (!f) return FALSE;
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  off_t cur = ::lseek(f->fd, 0, SEEK_CUR);
  off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? cur : ::lseek(f->fd, 0, SEEK_END);
  if (whence == SEEK_END) ::lseek(f->fd, cur, SEEK_SET);
  if (base + dist.QuadPart < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return FALSE;
  }
  off_t r = ::lseek(f->fd, static_cast<off_t>(dist.QuadPart), whence);
  if (r < 0) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  if (newPos) newPos->QuadPart = r;
  return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  LARGE_INTEGER d, np;
  d.QuadPart = lpDistanceToMoveHigh
                   ? static_cast<LONGLONG>((static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                                           static_cast<uint32_t>(lDistanceToMove))
                   : static_cast<LONGLONG>(lDistanceToMove);
  if (!SetFilePointerEx(hFile, d, &np, dwMoveMethod)) return INVALID_SET_FILE_POINTER;
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(np.QuadPart >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(np.QuadPart & 0xFFFFFFFF);
}

BOOL GetFileSizeEx(HANDLE hFile, LARGE_INTEGER* size) {
  auto f = GetFile(hFile);
  if (!f) return FALSE;
  struct stat st;
  if (::fstat(f->fd, &st) != 0) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  if (size) size->QuadPart = st.st_size;
  return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD high) {
  LARGE_INTEGER s;
  if (!GetFileSizeEx(hFile, &s)) return INVALID_FILE_SIZE;
  if (high) *high = static_cast<DWORD>(static_cast<uint64_t>(s.QuadPart) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(s.QuadPart & 0xFFFFFFFF);
}

BOOL SetEndOfFile(HANDLE hFile) {
  auto f = GetFile(hFile);
  if (!f) return FALSE;
  off_t cur = ::lseek(f->fd, 0, SEEK_CUR);
  if (cur < 0 || ::ftruncate(f->fd, cur) != 0) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
  auto f = GetFile(hFile);
  if (!f) return FALSE;
  if (::fsync(f->fd) != 0 && errno != EINVAL) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME c, LPFILETIME a, LPFILETIME w) {
  auto f = GetFile(hFile);
  if (!f) return FALSE;
  struct stat st;
  if (::fstat(f->fd, &st) != 0) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  if (c) *c = ToFileTime(st.st_ctim);
  if (a) *a = ToFileTime(st.st_atim);
  if (w) *w = ToFileTime(st.st_mtim);
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  if (!lpPathName || !*lpPathName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  std::string p = FsPath(lpPathName);
  if (::mkdir(p.c_str(), 0777) != 0) {
    if (errno == ENOENT) SetLastError(ERROR_PATH_NOT_FOUND);
    else SetErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName) {
  std::string p = FsPath(lpPathName);
  if (::rmdir(p.c_str()) != 0) {
    if (errno == ENOTDIR) SetLastError(ERROR_DIRECTORY);
    else FailErrno(p, errno);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  std::string p = FsPath(lpFileName);
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) {
    FailErrno(p, errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(st);
}

BOOL GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
  if (!lpFileName || level != GetFileExInfoStandard || !info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string p = FsPath(lpFileName);
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) {
    FailErrno(p, errno);
    return FALSE;
  }
  auto* d = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
  d->dwFileAttributes = AttributesOf(st);
  d->ftCreationTime = ToFileTime(st.st_ctim);
  d->ftLastAccessTime = ToFileTime(st.st_atim);
  d->ftLastWriteTime = ToFileTime(st.st_mtim);
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  d->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  d->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  return TRUE;
}

BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD attrs) {
  std::string p = FsPath(lpFileName);
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) {
    FailErrno(p, errno);
    return FALSE;
  }
  mode_t m = st.st_mode & 07777;
  m = (attrs & FILE_ATTRIBUTE_READONLY) ? (m & ~static_cast<mode_t>(0222)) : (m | S_IWUSR);
  if (::chmod(p.c_str(), m) != 0) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR lpFileName) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  std::string p = FsPath(lpFileName);
  struct stat st;
  if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::unlink(p.c_str()) != 0) {
    FailErrno(p, errno);
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  if (!lpExistingFileName || !lpNewFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string from = FsPath(lpExistingFileName), to = FsPath(lpNewFileName);
  struct stat sst, dst;
  if (::lstat(from.c_str(), &sst) != 0) {
    FailErrno(from, errno);
    return FALSE;
  }
  if (::lstat(to.c_str(), &dst) == 0) {
    bool same = sst.st_dev == dst.st_dev && sst.st_ino == dst.st_ino;
    if (!same && (!(dwFlags & MOVEFILE_REPLACE_EXISTING) || S_ISDIR(dst.st_mode))) {
      SetLastError(S_ISDIR(dst.st_mode) && (dwFlags & MOVEFILE_REPLACE_EXISTING) ? ERROR_ACCESS_DENIED
                                                                                  : ERROR_ALREADY_EXISTS);
      return FALSE;
    }
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return TRUE;
  if (errno == EXDEV && (dwFlags & MOVEFILE_COPY_ALLOWED) && !S_ISDIR(sst.st_mode)) {
    if (!CopyPath(from, to, false)) return FALSE;
    ::unlink(from.c_str());
    return TRUE;
  }
  FailErrno(errno == ENOENT ? to : from, errno);
  return FALSE;
}

BOOL MoveFileW(LPCWSTR from, LPCWSTR to) { return MoveFileExW(from, to, MOVEFILE_COPY_ALLOWED); }

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  if (!lpExistingFileName || !lpNewFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return CopyPath(FsPath(lpExistingFileName), FsPath(lpNewFileName), bFailIfExists != FALSE) ? TRUE : FALSE;
}

HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW data) {
  if (!lpFileName || !*lpFileName || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string p = FsPath(lpFileName);
  size_t cut = p.find_last_of('/');
  std::string dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : p.substr(0, cut));
  std::string pat = cut == std::string::npos ? p : p.substr(cut + 1);
  if (pat.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_shared<FindObj>();
  if (pat.find_first_of("*?") == std::string::npos) {
    FindEntry e;
    if (::stat(p.c_str(), &e.st) != 0 && ::lstat(p.c_str(), &e.st) != 0) {
      FailErrno(p, errno);
      return INVALID_HANDLE_VALUE;
    }
    e.name = pat;
    find->entries.push_back(e);
  } else {
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
      SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : SetErrorFromErrno(errno));
      return INVALID_HANDLE_VALUE;
    }
    std::u16string wpat = FromUtf8(pat == "*.*" ? std::string("*") : pat);
    while (dirent* de = ::readdir(d)) {
      std::u16string wname = FromUtf8(de->d_name, std::strlen(de->d_name));
      if (!Match(wpat.c_str(), wname.c_str())) continue;
      FindEntry e;
      e.name = de->d_name;
      std::string full = (dir == "/" ? "" : dir) + "/" + e.name;
      if (::stat(full.c_str(), &e.st) != 0 && ::lstat(full.c_str(), &e.st) != 0) continue;
      find->entries.push_back(e);
    }
    ::closedir(d);
    if (find->entries.empty()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
  }
  FillFindData(find->entries[0], data);
  find->next = 1;
  HANDLE h = AddObject(find);
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW data) {
  auto obj = GetObject(hFindFile);
  if (!obj || obj->kind != Kind::Find || !data) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* f = static_cast<FindObj*>(obj.get());
  if (f->next >= f->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  FillFindData(f->entries[f->next++], data);
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  auto obj = GetObject(hFindFile);
  if (!obj || obj->kind != Kind::Find) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(hFindFile);
}

DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) { return CopyOutPath(FromUtf8(TempDir()), lpBuffer, nBufferLength); }

UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName) {
  if (!lpPathName || !lpTempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string dir = FsPath(lpPathName);
  if (!dir.empty() && dir.back() != '/') dir += "/";
  std::u16string prefix = lpPrefixString ? std::u16string(lpPrefixString).substr(0, 3) : std::u16string();
  std::string pre = ToUtf8(prefix);
  for (int attempt = 0; attempt < 65536; ++attempt) {
    UINT u = uUnique ? (uUnique & 0xFFFF) : static_cast<UINT>((GetTickCount() + static_cast<DWORD>(attempt) * 7919u) & 0xFFFF);
    if (!uUnique && u == 0) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", u);
    std::string full = dir + pre + hex + ".tmp";
    std::u16string w = FromUtf8(full);
    if (w.size() >= MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    if (!uUnique) {
      int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        FailErrno(full, errno);
        return 0;
      }
      ::close(fd);
    }
    std::memcpy(lpTempFileName, w.data(), w.size() * sizeof(char16_t));
    lpTempFileName[w.size()] = 0;
    return u;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) {
    SetErrorFromErrno(errno);
    return 0;
  }
  return CopyOutPath(FromUtf8(buf, std::strlen(buf)), lpBuffer, nBufferLength);
}

BOOL SetCurrentDirectoryW(LPCWSTR lpPathName) {
  std::string p = FsPath(lpPathName);
  if (::chdir(p.c_str()) != 0) {
    FailErrno(p, errno);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string p = FsPath(lpFileName);
  if (p[0] != '/') {
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) {
      SetErrorFromErrno(errno);
      return 0;
    }
    p = std::string(buf) + "/" + p;
  }
  // Fold "." and ".." lexically, as Windows does.
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string part = p.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (auto& part : parts) out += "/" + part;
  if (out.empty()) out = "/";
  if (p.back() == '/' && out != "/") out += "/";
  std::u16string w = FromUtf8(out);
  DWORD r = CopyOutPath(w, lpBuffer, nBufferLength);
  if (lpFilePart) {
    *lpFilePart = nullptr;
    if (r < nBufferLength && lpBuffer && out.back() != '/') {
      size_t cut = w.find_last_of(u'/');
      *lpFilePart = lpBuffer + cut + 1;
    }
  }
  return r;
}

UINT GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) { return CopyOutPath(FromUtf8(WindowsDir()), lpBuffer, uSize); }
UINT GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize) { return CopyOutPath(FromUtf8(WindowsDir()), lpBuffer, uSize); }

HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, LPWSTR pszPath) {
  if (!pszPath) return E_INVALIDARG;
  pszPath[0] = 0;
  bool create = (csidl & CSIDL_FLAG_CREATE) != 0;
  std::string dir;
  switch (csidl & ~CSIDL_FLAG_MASK) {
    case CSIDL_COMMON_APPDATA:
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
      dir = CommonAppData();
      create = true;  // always there on Windows
      break;
    case CSIDL_WINDOWS:
    case CSIDL_SYSTEM: dir = WindowsDir(); break;
    case CSIDL_PROFILE: dir = HomeDir(); break;
    case CSIDL_PERSONAL:
    case CSIDL_COMMON_DOCUMENTS: dir = InHome("/Documents"); break;
    case CSIDL_DESKTOP: dir = InHome("/Desktop"); break;
    case CSIDL_MYPICTURES: dir = InHome("/Pictures"); break;
    default: return E_INVALIDARG;
  }
  if (dir.empty()) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  if (create) {
    int rc = MakeDirs(dir);
    if (rc != 0 && rc != EEXIST) return E_FAIL;
  } else if (!Exists(dir)) {
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  std::u16string w = FromUtf8(dir);
  if (w.size() >= MAX_PATH) return E_FAIL;
  std::memcpy(pszPath, w.data(), w.size() * sizeof(char16_t));
  pszPath[w.size()] = 0;
  return S_OK;
}

HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID rfid, DWORD dwFlags, HANDLE, PWSTR* ppszPath) {
  if (!ppszPath) return E_INVALIDARG;
  *ppszPath = nullptr;
  std::string dir;
  bool create = (dwFlags & KF_FLAG_CREATE) != 0;
  if (rfid == FOLDERID_ProgramData) {
    dir = CommonAppData();
    create = true;
  } else if (rfid == FOLDERID_Windows) {
    dir = WindowsDir();
  } else {
    return E_INVALIDARG;
  }
  if (dir.empty()) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  if (create) {
    int rc = MakeDirs(dir);
    if (rc != 0 && rc != EEXIST) return E_FAIL;
  } else if (!Exists(dir)) {
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  std::u16string w = FromUtf8(dir);
  auto* out = static_cast<PWSTR>(CoTaskMemAlloc((w.size() + 1) * sizeof(char16_t)));
  if (!out) return E_OUTOFMEMORY;
  std::memcpy(out, w.data(), w.size() * sizeof(char16_t));
  out[w.size()] = 0;
  *ppszPath = out;
  return S_OK;
}

BOOL SHGetSpecialFolderPathW(HWND hwnd, LPWSTR pszPath, int csidl, BOOL fCreate) {
  return SHGetFolderPathW(hwnd, csidl | (fCreate ? CSIDL_FLAG_CREATE : 0), nullptr, 0, pszPath) == S_OK ? TRUE : FALSE;
}

int SHCreateDirectoryExW(HWND, LPCWSTR pszPath, const SECURITY_ATTRIBUTES*) {
  if (!pszPath || !*pszPath) return ERROR_BAD_PATHNAME;
  std::string p = FsPath(pszPath);
  if (p[0] != '/') return ERROR_BAD_PATHNAME;
  int rc = MakeDirs(StripSlash(p));
  if (rc == 0) return ERROR_SUCCESS;
  if (rc == EEXIST) return ERROR_ALREADY_EXISTS;
  if (rc == ENOTDIR) return ERROR_PATH_NOT_FOUND;
  return static_cast<int>(SetErrorFromErrno(rc));
}

int SHCreateDirectory(HWND hwnd, LPCWSTR pszPath) { return SHCreateDirectoryExW(hwnd, pszPath, nullptr); }
