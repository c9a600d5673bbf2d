// zlwin_event_helper set <name>: opens the named event and sets it.
// zlwin_event_helper wait <name> <ms>: waits for it; exit 0 when it was set.
#include <cstdlib>
#include <cstring>
#include <string>

#include "WinInternal.h"
#include "windows.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::u16string name = zlwin::FromUtf8(argv[2], std::strlen(argv[2]));
  HANDLE h = OpenEventW(EVENT_ALL_ACCESS, FALSE, name.c_str());
  if (!h) return 3;
  int rc = 4;
  if (std::strcmp(argv[1], "set") == 0) {
    rc = SetEvent(h) ? 0 : 5;
  } else if (std::strcmp(argv[1], "wait") == 0 && argc > 3) {
    rc = WaitForSingleObject(h, static_cast<DWORD>(std::atoi(argv[3]))) == WAIT_OBJECT_0 ? 0 : 6;
  }
  CloseHandle(h);
  return rc;
}
