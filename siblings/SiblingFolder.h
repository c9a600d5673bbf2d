#pragma once
// The data folder the maker's libraries share: "Zelvantor" in ZLFACE_COMMON_APPDATA,
// else XDG_DATA_HOME, else ~/.local/share with the home from HOME or the password
// database. Empty when no home is known: never a shared folder another user could prepare.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

inline std::string SiblingDataDir() {
  for (const char* name : {"ZLFACE_COMMON_APPDATA", "XDG_DATA_HOME"})
    if (const char* v = std::getenv(name); v && *v) return std::string(v) + "/Zelvantor";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else {
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd pw;
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
      home = found->pw_dir;
  }
  return home.empty() ? home : home + "/.local/share/Zelvantor";
}
