#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "DeviceInfo.h"
#include "FaceCmdParser.h"
#include "FakeDevice.h"

namespace {

std::unique_ptr<CDeviceInfo_Search> EntryFor(int type, const std::string& addr, int port,
                                              const char* user = "admin", const char* pwd = "admin") {
  auto e = std::make_unique<CDeviceInfo_Search>();
  e->nDeviceType = type;
  e->strAddress = addr.c_str();
  e->nPort = port;
  e->strUser = user;
  e->strPassword = pwd;
  return e;
}

TEST(DeviceEntry, DefaultsOfTheRecords) {
  CDeviceInfo_Search e;
  EXPECT_EQ(e.nPort, 80);
  EXPECT_EQ(e.m_nState, DEVICE_STATE_IDLE);
  EXPECT_EQ(e.m_nCount, -1);
  EXPECT_EQ(e.m_nServerNo, -1);
  EXPECT_EQ(e.m_HostLink.nTargetId, -1);
  EXPECT_EQ(e.m_HostLink.nLast, 1);
  EXPECT_EQ(e.m_nFlag, 1);
  ASSERT_NE(e.m_hEvent1, nullptr);
  EXPECT_EQ(WaitForSingleObject(e.m_hEvent1, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(DeviceEntry, ConnectionObjectIsBuiltOnlyWhenTheConnectionChanged) {
  // The host application needs no address; other types need address and user.
  auto host = EntryFor(9, "", 80, "");
  EXPECT_TRUE(host->EnsureConnection());
  EXPECT_NE(host->m_pConnection, nullptr);

  auto noUser = EntryFor(3, "127.0.0.1", 80, "");
  EXPECT_FALSE(noUser->EnsureConnection());
  EXPECT_EQ(noUser->m_pConnection, nullptr);
  EXPECT_EQ(noUser->m_nState, DEVICE_STATE_NO_LOGIN);

  auto e = EntryFor(3, "127.0.0.1", 80);
  ASSERT_TRUE(e->EnsureConnection());
  CFaceCmdParser* first = e->m_pConnection;
  e->m_nState = DEVICE_STATE_READY;
  e->m_strNote = u"changed note";
  ASSERT_TRUE(e->EnsureConnection());
  EXPECT_EQ(e->m_pConnection, first);
  EXPECT_EQ(e->m_nState, DEVICE_STATE_READY);

  e->nPort = 8080;
  ASSERT_TRUE(e->EnsureConnection());
  EXPECT_EQ(e->m_pConnection->m_Conn.nPort, 8080);
  EXPECT_EQ(e->m_nState, DEVICE_STATE_IDLE);

  // Losing the user drops the connection object.
  e->strUser = "";
  EXPECT_FALSE(e->EnsureConnection());
  EXPECT_EQ(e->m_pConnection, nullptr);
}

TEST(DeviceEntry, QueryReportsCountOrFailure) {
  zlfake::FakeDevice dev(3);
  ASSERT_TRUE(dev.Start());
  dev.GetStore().Fill(5);
  dev.GetStore().engineVer = "7.3";

  auto ok = EntryFor(3, dev.Address(), dev.Port());
  ASSERT_TRUE(ok->EnsureConnection());
  EXPECT_TRUE(ok->QueryDevice());
  EXPECT_EQ(ok->m_nState, DEVICE_STATE_READY);
  EXPECT_EQ(ok->m_nCount, 5);
  EXPECT_STREQ(ok->m_VersionInfo.szDeviceVersion, "7.3");

  auto wrong = EntryFor(3, dev.Address(), dev.Port(), "admin", "wrong");
  ASSERT_TRUE(wrong->EnsureConnection());
  EXPECT_FALSE(wrong->QueryDevice());
  EXPECT_EQ(wrong->m_nState, DEVICE_STATE_FAILED);
  EXPECT_EQ(wrong->m_nCount, -1);

  CDeviceInfo_Search none;
  EXPECT_FALSE(none.QueryDevice());
  EXPECT_EQ(none.m_nState, DEVICE_STATE_NOT_QUEUED);
  EXPECT_EQ(DeviceQueryWorkItem(nullptr), 0u);
}

TEST(DeviceEntry, DestructorWaitsForAQueryHeldByTheDevice) {
  zlfake::FakeDevice dev(3);
  ASSERT_TRUE(dev.Start());
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> first{true};
  dev.SetOverride([&](const zlfake::RecordedRequest&) -> std::optional<std::string> {
    if (first.exchange(false)) {
      entered.set_value();
      released.wait();
    }
    return std::nullopt;
  });

  auto* e = EntryFor(3, dev.Address(), dev.Port()).release();
  ASSERT_TRUE(e->QueueQuery(nullptr));
  entered.get_future().wait();
  EXPECT_TRUE(e->IsQueryPending());

  std::atomic<bool> deleted{false};
  std::thread deleter([&] {
    delete e;
    deleted = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(deleted.load());  // still waiting for the held query
  release.set_value();
  deleter.join();
  EXPECT_TRUE(deleted.load());
}

TEST(DeviceEntry, ChangingTheConnectionWaitsForTheRunningQuery) {
  zlfake::FakeDevice dev(3);
  ASSERT_TRUE(dev.Start());
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> first{true};
  dev.SetOverride([&](const zlfake::RecordedRequest&) -> std::optional<std::string> {
    if (first.exchange(false)) {
      entered.set_value();
      released.wait();
    }
    return std::nullopt;
  });
  auto e = EntryFor(3, dev.Address(), dev.Port());
  ASSERT_TRUE(e->QueueQuery(nullptr));
  entered.get_future().wait();
  std::atomic<bool> rebuilt{false};
  std::thread changer([&] {
    e->strPassword = "other";
    e->EnsureConnection();
    rebuilt = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(rebuilt.load());
  release.set_value();
  changer.join();
  EXPECT_EQ(e->m_pConnection->m_Conn.strPassword, CStringA("other"));
  e->WaitForQueries();
}

}  // namespace
