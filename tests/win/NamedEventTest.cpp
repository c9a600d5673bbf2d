// Named events shared between processes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <string>

#include "TestEnv.h"
#include "WinInternal.h"
#include "windows.h"

namespace {

// Checks that named events work across processes and between handles of one process. The parent
// creates an event, StartHelper launches a program that sets or waits on the same name, and Join
// collects its exit code. The event must exist before the helper starts and stay open until it has
// ended. Names combine process id, tick count and a random number so that parallel or repeated
// runs do not meet on the same event.
std::string UniqueName() {
  return "Global\\ZLTEST_" + std::to_string(::getpid()) + "_" + std::to_string(GetTickCount64()) + "_" +
         std::to_string(rand());
}

// Runs the helper in a child process and returns its exit code.
pid_t StartHelper(const char* verb, const std::string& name, const char* ms = nullptr) {
  // Built before the fork, so the child has little to do but replace itself.
  std::string exe = zltest::BinDir() + "/zlwin_event_helper";
  pid_t pid = ::fork();
  if (pid == 0) {
    // A successful exec does not return; exit code 127 marks a helper that could not be started.
    // The cast matters because a variadic call needs a real pointer to end the list.
    if (ms) ::execl(exe.c_str(), exe.c_str(), verb, name.c_str(), ms, static_cast<char*>(nullptr));
    else ::execl(exe.c_str(), exe.c_str(), verb, name.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The parent gets the process id at once, without waiting; the exit code comes from Join.
  return pid;
}

// Blocks until the child ends and also reaps it. A child killed by a signal gives -1, so it cannot
// pass for success.
int Join(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(NamedEvent, ChildProcessSetWakesParent) {
  std::string name = UniqueName();
  std::u16string wname = zlwin::FromUtf8(name);
  HANDLE ev = CreateEventW(nullptr, FALSE, FALSE, wname.c_str());
  ASSERT_TRUE(ev);
  // Success must reset the last error, since that is how a caller tells a new event from an opened
  // one.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // This event is not set at all, so the wait must report index 1 and not merely that something
  // woke it.
  HANDLE local = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  pid_t pid = StartHelper("set", name);
  HANDLE set[2] = {local, ev};
  EXPECT_EQ(WaitForMultipleObjects(2, set, FALSE, 10000), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(Join(pid), 0);
  // The wait above already consumed the child's signal.
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);  // auto-reset
  CloseHandle(local);
  CloseHandle(ev);
}

TEST(NamedEvent, ParentSetWakesWaitingChild) {
  std::string name = UniqueName();
  std::u16string wname = zlwin::FromUtf8(name);
  HANDLE ev = CreateEventW(nullptr, FALSE, FALSE, wname.c_str());
  ASSERT_TRUE(ev);
  pid_t pid = StartHelper("wait", name, "10000");
  // Gives the child time to begin waiting. A slower child passes too, because an auto-reset event
  // stays set until a wait takes it.
  Sleep(100);
  SetEvent(ev);
  EXPECT_EQ(Join(pid), 0);
  CloseHandle(ev);
}

TEST(NamedEvent, OpenExistingSharesStateAndIsPrivateToTheUser) {
  std::string name = UniqueName();
  std::u16string wname = zlwin::FromUtf8(name);
  SetLastError(0);
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, wname.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  HANDLE a = CreateEventW(nullptr, FALSE, FALSE, wname.c_str());
  // Asks for manual reset and a set state, and both must be ignored because the event exists.
  HANDLE b = CreateEventW(nullptr, TRUE, TRUE, wname.c_str());  // opens the existing one
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  HANDLE c = OpenEventW(EVENT_ALL_ACCESS, FALSE, wname.c_str());
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);  // creator's state and type stand
  SetEvent(c);
  // Set through c, seen through a and then gone for b: three handles, one auto-reset state.
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);

  // The backing object is mode 0600 and goes with the last handle.
  std::string found;
  if (DIR* d = ::opendir("/dev/shm")) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name).find("zlface-ev-") == 0) {
        struct stat st;
        std::string p = std::string("/dev/shm/") + e->d_name;
        // Considers objects changed in the last 5 seconds, which leaves out older leftovers. One
        // that vanishes between listing and stat is skipped.
        if (::stat(p.c_str(), &st) == 0 && st.st_mtime + 5 >= ::time(nullptr)) {
          EXPECT_EQ(st.st_mode & 0777, 0600u) << p;
          EXPECT_EQ(st.st_uid, ::geteuid());
        }
      }
    ::closedir(d);
  }
  CloseHandle(a);
  CloseHandle(b);
  CloseHandle(c);
  // With the three handles closed, the name must be gone as well.
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, wname.c_str()), nullptr);
}
