// tools/zlface-fakedev: a fake device run from the command line.
#include "DeviceTestUtil.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace devtest;

namespace {

TEST(FakeDevTool, ServesTheTypeOnThePortItPrints) {
  std::string tool = zltest::BinDir() + "/zlface-fakedev";
  if (::access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "zlface-fakedev not built";
  int out[2], in[2];
  ASSERT_EQ(0, ::pipe(out));
  ASSERT_EQ(0, ::pipe(in));
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(in[0], 0);
    ::close(out[0]);
    ::close(in[1]);
    ::execl(tool.c_str(), tool.c_str(), "--type", "4", "--port", "0", "--people", "3", "--wait-stdin", nullptr);
    _exit(127);
  }
  ::close(out[1]);
  ::close(in[0]);
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  int port = std::atoi(line.c_str());
  ASSERT_GT(port, 0) << line;

  strDeviceConn conn;
  conn.nDeviceType = 4;
  conn.strAddress = "127.0.0.1";
  conn.strUser = "admin";
  conn.strPassword = "admin";
  conn.nPort = port;
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  int count = 0;
  EXPECT_EQ(1, fc.DB_GetUserList(0, &count, nullptr, nullptr));
  EXPECT_EQ(3, count);
  conn.strPassword = "wrong";
  CFaceCmdParser bad(&conn, &link);
  EXPECT_EQ(0, bad.DB_GetUserList(0, &count, nullptr, nullptr));  // basic auth checked

  ::close(in[1]);  // stdin closes: the tool stops
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  ::close(out[0]);
}

}  // namespace
