// Files, folders, find, temporary names, special folders and modules.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "WinInternal.h"
#include "windows.h"

namespace {
// Runs the file, folder, search, special-folder and module calls against real files, mostly under
// the test's temporary folder. Paths are built as UTF-8 by the zltest helpers and widened by W,
// while FindAll turns a search into a sorted list. Many checks read the last error, which must
// happen directly after the call concerned, before another call can replace it. Steps within a
// test build on each other: a file position, a folder's content or a module's reference count left
// by one step decides the result of the next.
std::u16string W(const std::string& s) { return zlwin::FromUtf8(s); }

// The first match arrives with the search handle, hence the do loop. A failed search gives an
// empty list. Names are sorted because a directory has no dependable order.
std::vector<std::u16string> FindAll(const std::u16string& pattern) {
  std::vector<std::u16string> out;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(pattern.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do out.push_back(fd.cFileName); while (FindNextFileW(h, &fd));
  // Read before FindClose, which could change the last error. This code separates a finished
  // search from a broken one.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  FindClose(h);
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

TEST(Files, CreateReadWriteSeek) {
  std::u16string f = W(zltest::TempDir()) + u"\\data.bin";
  HANDLE h = CreateFileW(f.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  EXPECT_EQ(GetFileSize(h, nullptr), 11u);
  // Offset 6 is the start of "world"; the write had left the position at 11.
  EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  char buf[16] = {};
  // Asks for 16 bytes where 5 remain. A short read is a success, and n says how much of the buffer
  // counts.
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "world");
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 0u);  // end of file is success with 0 bytes
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
  // 6 - 20 would lie before the start, so the move fails and the position must stay at 6 for the
  // truncation that follows.
  EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  // Cuts at the current position, leaving "hello " with 6 bytes.
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 6u);
  CloseHandle(h);

  EXPECT_EQ(CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  // This call succeeds and still sets an error code: ERROR_ALREADY_EXISTS reports that an old file
  // was emptied. The handle, not the last error, tells success from failure.
  h = CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(GetFileSize(h, nullptr), 0u);
  CloseHandle(h);
  // The folder itself is missing, which gives ERROR_PATH_NOT_FOUND rather than
  // ERROR_FILE_NOT_FOUND.
  std::u16string none = W(zltest::TempDir()) + u"/none/x.bin";
  EXPECT_EQ(CreateFileW(none.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // A value that no open call returned must be refused with an error.
  EXPECT_FALSE(ReadFile(reinterpret_cast<HANDLE>(0x7777), buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Files, FoldersAttributesDeleteMoveCopy) {
  std::u16string root = W(zltest::TempDir());
  std::u16string dir = root + u"/Zelvantor";
  EXPECT_EQ(GetFileAttributesW(dir.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW(dir.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Both "a" and "b" are missing. CreateDirectoryW makes one level and fails, while
  // SHCreateDirectoryExW makes the parents too.
  std::u16string deep = root + u"/a/b";
  EXPECT_FALSE(CreateDirectoryW(deep.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(SHCreateDirectoryExW(nullptr, deep.c_str(), nullptr), ERROR_SUCCESS);
  EXPECT_TRUE(GetFileAttributesW(dir.c_str()) & FILE_ATTRIBUTE_DIRECTORY);

  std::string a = zltest::TempDir() + "/Zelvantor/a.txt";
  zltest::WriteFile(a, "AAA");
  // One path uses a slash and the other a backslash; both must reach the same folder, as the read
  // of b.txt further down confirms.
  std::u16string wa = W(a), wb = dir + u"\\b.txt";
  EXPECT_FALSE(GetFileAttributesW(wa.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  // TRUE means fail if the target exists, so the same call works once and is then refused.
  ASSERT_TRUE(CopyFileW(wa.c_str(), wb.c_str(), TRUE));
  EXPECT_FALSE(CopyFileW(wa.c_str(), wb.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_FALSE(CopyFileW(wa.c_str(), wa.c_str(), FALSE));  // never truncates its own source
  EXPECT_EQ(zltest::ReadFile(a), "AAA");
  // New content makes the source differ from the earlier copy, so the read after the move shows
  // which file survived.
  zltest::WriteFile(a, "NEW");
  // Without the replace flag an existing target blocks the move, and the source stays in place for
  // the next attempt.
  EXPECT_FALSE(MoveFileExW(wa.c_str(), wb.c_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ASSERT_TRUE(MoveFileExW(wa.c_str(), wb.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(zltest::ReadFile(zltest::TempDir() + "/Zelvantor/b.txt"), "NEW");
  EXPECT_FALSE(DeleteFileW(wa.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A folder cannot be deleted as a file, and cannot be removed while b.txt is still in it; the
  // file has to go first.
  EXPECT_FALSE(DeleteFileW(dir.c_str()));
  EXPECT_FALSE(RemoveDirectoryW(dir.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  ASSERT_TRUE(DeleteFileW(wb.c_str()));
  EXPECT_TRUE(RemoveDirectoryW(dir.c_str()));
}

TEST(Files, FindPatterns) {
  std::string d = zltest::TempDir() + "/find";
  // Nothing creates "find" or "sub" beforehand, so the helper is relied on to make missing
  // folders.
  for (const char* n : {"One.JPG", "two.jpg", "three.png", "noext", "sub/inner.jpg"}) zltest::WriteFile(d + "/" + n, "x");
  std::u16string wd = W(d);
  // Matching ignores case, and inner.jpg is absent because a search does not descend. Upper case
  // sorts first.
  EXPECT_EQ(FindAll(wd + u"\\*.jpg"), (std::vector<std::u16string>{u"One.JPG", u"two.jpg"}));
  // Five entries, counting the folder "sub" once, plus the two dot entries.
  EXPECT_EQ(FindAll(wd + u"/*").size(), 7u);  // with "." and ".."
  // By the Windows rule "*.*" also matches names without a dot, so "noext" is counted.
  EXPECT_EQ(FindAll(wd + u"/*.*").size(), 7u);
  EXPECT_EQ(FindAll(wd + u"/t??.*"), (std::vector<std::u16string>{u"two.jpg"}));
  EXPECT_EQ(FindAll(wd + u"/noext"), (std::vector<std::u16string>{u"noext"}));
  WIN32_FIND_DATAW fd;
  std::u16string sub = wd + u"/sub";
  // A path without wildcards finds the folder itself, not what it contains.
  HANDLE h = FindFirstFileW(sub.c_str(), &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(h);
  std::u16string none = wd + u"/*.gif";
  EXPECT_EQ(FindFirstFileW(none.c_str(), &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A missing folder and a folder without a match must give different errors.
  std::u16string nodir = wd + u"/nodir/*";
  EXPECT_EQ(FindFirstFileW(nodir.c_str(), &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// Restores an environment variable when the test ends.
struct SavedEnv {
  std::string name;
  // Tells an unset variable from an empty one; the destructor must unset the first and set the
  // second to "".
  bool had;
  std::string value;
  // The initialisers run in the order the members are declared, so had must stay before value.
  // Reading value without that check would build a string from a null pointer.
  explicit SavedEnv(const char* n) : name(n), had(std::getenv(n) != nullptr), value(had ? std::getenv(n) : "") {}
  ~SavedEnv() {
    if (had) ::setenv(name.c_str(), value.c_str(), 1);
    else ::unsetenv(name.c_str());
  }
};

TEST(Folders, WithoutHomeTheHomeOfThePasswordDatabaseIsUsed) {
  // Saved before the loop clears them; the other way round the destructors would restore nothing.
  SavedEnv saved[] = {SavedEnv("HOME"), SavedEnv("ZLFACE_WINDOWS_DIR"), SavedEnv("XDG_CONFIG_HOME")};
  for (const char* n : {"HOME", "ZLFACE_WINDOWS_DIR", "XDG_CONFIG_HOME"}) ::unsetenv(n);
  const passwd* pw = ::getpwuid(::geteuid());
  ASSERT_TRUE(pw && pw->pw_dir);
  char16_t buf[4096];
  const UINT n = GetWindowsDirectoryW(buf, 4096);
  ASSERT_GT(n, 0u);
  // The returned length excludes the terminator, so it can size the string directly.
  EXPECT_EQ(std::u16string(buf, n), W(std::string(pw->pw_dir) + "/.config"));
  ::setenv("HOME", "", 1);  // empty counts as unset
  EXPECT_EQ(std::u16string(buf, GetWindowsDirectoryW(buf, 4096)), W(std::string(pw->pw_dir) + "/.config"));
}

TEST(Folders, KnownFoldersHaveNoLengthLimit) {
  // Grows past 600 characters, well over MAX_PATH, so the path cannot fit a fixed buffer.
  std::string longDir = zltest::TempDir();
  while (longDir.size() < 600) longDir += "/a-folder-name-of-some-length";
  ::setenv("ZLFACE_COMMON_APPDATA", longDir.c_str(), 1);
  char16_t small[MAX_PATH];
  // This call has no size argument and assumes MAX_PATH units, so it must fail rather than overrun
  // the array.
  EXPECT_NE(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, small), S_OK);
  PWSTR path = nullptr;
  // The callee allocates the string at the length needed, and the caller must release it with
  // CoTaskMemFree. The create flag is what makes the folder checked below exist.
  ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_ProgramData, KF_FLAG_CREATE, nullptr, &path), S_OK);
  EXPECT_EQ(std::u16string(path), W(longDir));
  CoTaskMemFree(path);
  EXPECT_TRUE(GetFileAttributesW(W(longDir).c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  ::setenv("ZLFACE_WINDOWS_DIR", longDir.c_str(), 1);
  ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_Windows, 0, nullptr, &path), S_OK);
  EXPECT_EQ(std::u16string(path), W(longDir));
  CoTaskMemFree(path);
}

TEST(Folders, SystemFoldersFollowTheSettings) {
  char16_t buf[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, buf);
  EXPECT_EQ(std::u16string(buf, n), W(zltest::TempDir()) + u"/");
  // On success the result leaves out the terminator, on a short buffer it includes it, hence n +
  // 1.
  EXPECT_EQ(GetTempPathW(2, buf), n + 1);  // too small: the size needed
  n = GetWindowsDirectoryW(buf, MAX_PATH);
  EXPECT_EQ(std::u16string(buf, n), W(zltest::WindowsDir()));
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buf), S_OK);
  EXPECT_EQ(std::u16string(buf), W(zltest::CommonAppData()));
  ::setenv("ZLFACE_COMMON_APPDATA", (zltest::TempDir() + "/fresh/appdata").c_str(), 1);
  // Neither "fresh" nor "appdata" exists and the create argument is FALSE, so the folders must be
  // made regardless.
  EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, buf, CSIDL_COMMON_APPDATA, FALSE));
  EXPECT_TRUE(GetFileAttributesW(buf) & FILE_ATTRIBUTE_DIRECTORY);  // always there, as on Windows

  n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
  std::u16string exe(buf, n);
  EXPECT_EQ(exe, W(zltest::ModuleDir()) + u"/test_win");
  char16_t small[5];
  // A truncated result returns the buffer size itself: 5 here, for four characters and a
  // terminator. A caller must compare the result with the size to notice.
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(small), exe.substr(0, 4));

  std::u16string tmp = W(zltest::TempDir());
  // The prefix is cut to three letters, and the number 0 asks the call to pick a free name and
  // create the file.
  UINT u = GetTempFileNameW(tmp.c_str(), u"zlface", 0, buf);
  ASSERT_NE(u, 0u);
  std::u16string made(buf);
  EXPECT_EQ(made.substr(0, tmp.size() + 4), tmp + u"/zlf");
  struct stat st;
  ASSERT_EQ(::stat(zlwin::ToUtf8(made).c_str(), &st), 0);
  // The mask removes the file-type bits and leaves the permissions: owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The first file still exists, so a second call has to choose another name. It overwrites buf,
  // which is why the first name was copied.
  EXPECT_NE(GetTempFileNameW(tmp.c_str(), u"zlf", 0, buf), 0u);
  EXPECT_NE(std::u16string(buf), made);
}

TEST(Modules, LoadByDllNameFromHostFolderAndByPath) {
  ::setenv("ZLFACE_MODULE_DIR", zltest::BinDir().c_str(), 1);
  HMODULE m = LoadLibraryW(u"ZLTestLib.dll");
  ASSERT_NE(m, nullptr);
  typedef int (*AddFn)(int, int);
  auto add = reinterpret_cast<AddFn>(GetProcAddress(m, "ZLTestLib_Add"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  EXPECT_EQ(GetProcAddress(m, "NoSuchEntry"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // Looking up a handle adds no reference: the three loads in this test are balanced by three
  // frees, and a fourth is refused.
  EXPECT_EQ(GetModuleHandleW(u"ZLTestLib.dll"), m);
  char16_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(m, path, MAX_PATH);
  // The ".dll" name was mapped to "lib" plus the name plus ".so".
  EXPECT_EQ(std::u16string(path, n), W(zltest::BinDir()) + u"/libZLTestLib.so");

  std::u16string full = W(zltest::BinDir()) + u"\\ZLTestLib.dll";  // "<folder>\X.dll"
  // Another spelling of the same file returns the same handle but adds a reference of its own.
  HMODULE m2 = LoadLibraryW(full.c_str());
  EXPECT_EQ(m2, m);
  std::u16string asIs = W(zltest::BinDir()) + u"/libZLTestLib.so";
  HMODULE m3 = LoadLibraryW(asIs.c_str());
  EXPECT_EQ(m3, m);
  EXPECT_TRUE(FreeLibrary(m3));
  EXPECT_TRUE(FreeLibrary(m2));
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_FALSE(FreeLibrary(m));

  EXPECT_EQ(LoadLibraryW(u"ZLNoSuchLib.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  ::setenv("ZLFACE_MODULE_DIR", zltest::ModuleDir().c_str(), 1);
  // Works as a check because all references were released above; a module still loaded could be
  // found by name.
  EXPECT_EQ(LoadLibraryW(u"ZLTestLib.dll"), nullptr);  // only the host folder is searched
  EXPECT_EQ(GetModuleHandleW(u"ZLTestLib.dll"), nullptr);  // not loaded now

  // A module loaded from elsewhere is still found by its bare name.
  HMODULE byPath = LoadLibraryW(asIs.c_str());
  ASSERT_NE(byPath, nullptr);
  EXPECT_EQ(GetModuleHandleW(u"ZLTestLib.dll"), byPath);
  FreeLibrary(byPath);
}
