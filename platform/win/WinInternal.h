#pragma once
// Helpers shared by the layer's sources, not for use outside it.
#include <memory>
#include <string>

#include "windows.h"

namespace zlwin {

// UTF-16 <-> UTF-8 (unpaired surrogates become U+FFFD).
std::string ToUtf8(const char16_t* s, size_t n);
inline std::string ToUtf8(const std::u16string& s) { return ToUtf8(s.data(), s.size()); }
std::string ToUtf8(const char16_t* s);
std::u16string FromUtf8(const char* s, size_t n);
inline std::u16string FromUtf8(const std::string& s) { return FromUtf8(s.data(), s.size()); }

// ANSI code page (CP_ACP) <-> UTF-16.
std::u16string AnsiToWide(const std::string& s);
std::string WideToAnsi(const std::u16string& s);

// A Win32 path as a file-system path: UTF-8, '\\' taken as '/'.
std::string FsPath(const char16_t* path);
// errno -> Win32 error code, stored with SetLastError; returns the code.
DWORD SetErrorFromErrno(int err);

// Environment value or empty.
std::string Env(const char* name);

// Folders of the system (no trailing '/').
std::string ModuleDir();    // the host executable's folder
std::string ExePath();      // the host executable (under ModuleDir)

// Copies text with the Win32 length rules of calls like GetTempPathW: returns the
// length without terminator when it fits, else the size needed including it.
DWORD CopyOutPath(const std::u16string& s, LPWSTR buf, DWORD size);

// Kernel object table.
enum class Kind { Event, Mutex, Semaphore, Thread, File, Find, NamedEvent };
struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
};
HANDLE AddObject(std::shared_ptr<Object> obj);
std::shared_ptr<Object> GetObject(HANDLE h);
std::shared_ptr<Object> TakeObject(HANDLE h);  // removes the handle from the table

}  // namespace zlwin
