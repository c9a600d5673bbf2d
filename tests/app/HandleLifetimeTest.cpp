// Handles outlive the calls running on them: a handle released while a command
// runs on it is destroyed when that command ends, and no call waits behind another
// handle's device transfer. (Run under ASan to see a use after free.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "AppTestUtil.h"
#include "HostileDevice.h"

using namespace apptest;
using zlfake::HostileDevice;

namespace {

// A device that holds each request until released (or five seconds pass), then
// answers a success.
struct HeldDevice {
  std::promise<void> arrived;
  std::atomic<bool> release{false};
  std::atomic<bool> answered{false};
  std::atomic<int> requests{0};
  HostileDevice dev{[this](HostileDevice::Conn& c, const zlfake::RawRequest& rq) {
    if (requests++ == 0) arrived.set_value();
    for (int i = 0; i < 500 && !release && c.Pause(10); ++i) {
    }
    answered = true;
    HostileDevice::Answer(200, "application/json", R"({"command":"namelist","status":"SUCCESS"})")(c, rq);
  }};
  HeldDevice() { EXPECT_TRUE(dev.Start()); }
  void WaitForRequest() { arrived.get_future().wait(); }
};

const std::string kBody = Utf16Body("\"command\":\"namelist\"");

TEST(HandleLifetime, ReleasingAHandleDuringACommandWaitsForNoneAndFreesItAfterwards) {
  struct Case {
    const char* name;
    bool enroll;  // a handle of ZLFace_Enroll_Connect, released by ZLFace_Enroll_Disconnect
  } cases[] = {{"ZLFace_Uninit", false}, {"ZLFace_Enroll_Disconnect", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeldDevice held;
    const strHostDevice0 rec = Record(3, held.dev.Port());
    void* h = c.enroll ? ZLFace_Enroll_Connect(0, &rec) : ZLFace_Init(nullptr);
    ASSERT_NE(h, nullptr);
    std::unique_ptr<Relay> relay;
    std::thread worker([&] { relay = std::make_unique<Relay>(h, Packet(3, held.dev.Port(), 0, kBody)); });
    held.WaitForRequest();
    if (c.enroll) {
      EXPECT_EQ(1, ZLFace_Enroll_Disconnect(h));
      EXPECT_EQ(0, ZLFace_Enroll_Disconnect(h));  // no longer in the list
    } else {
      ZLFace_Uninit(h);
    }
    EXPECT_FALSE(held.answered);  // the release did not wait for the transfer
    // The handle is out of the list: new calls find nothing.
    strZLFace_HostLinkPacket none;
    EXPECT_EQ(0, ZLFace_Execute(h, &none));
    held.release = true;
    worker.join();
    // The running command finished on its handle (its reply storage went with it).
    EXPECT_EQ(1, relay->rc);
    EXPECT_EQ(1, relay->rec.nResult);
  }
}

TEST(HandleLifetime, OtherHandlesDoNotWaitBehindAnEnrollmentTransfer) {
  HeldDevice held;
  Conn conn(Record(3, held.dev.Port()));
  ASSERT_NE(conn.h, nullptr);
  std::thread worker([&] { Relay r(conn.h, Packet(3, held.dev.Port(), 0, kBody), std::nullopt, ZLFace_Enroll_Execute); });
  held.WaitForRequest();
  // While the enrollment call holds its device transfer (and the enrollment lock),
  // the other family works.
  void* h = ZLFace_Init(nullptr);
  ASSERT_NE(h, nullptr);
  zlfake::HostileDevice quick(HostileDevice::Answer(200, "application/json", R"({"status":"SUCCESS"})"));
  ASSERT_TRUE(quick.Start());
  Relay r(h, Packet(3, quick.Port(), 0, kBody));
  EXPECT_EQ(1, r.rec.nResult);
  ZLFace_Uninit(h);
  EXPECT_FALSE(held.answered);
  held.release = true;
  worker.join();
}

TEST(HandleLifetime, CommandsRaceWithTheReleaseOfTheirHandles) {
  // A command on each handle races with the handle's release; every handle is
  // freed once. (One handle carries one call at a time: that is the host's part.)
  HostileDevice dev(HostileDevice::Answer(200, "application/json", R"({"status":"SUCCESS"})"));
  ASSERT_TRUE(dev.Start());
  for (int round = 0; round < 20; ++round) {
    std::vector<void*> handles;
    std::vector<std::thread> users;
    for (int i = 0; i < 4; ++i) {
      handles.push_back(ZLFace_Init(nullptr));
      users.emplace_back([&, h = handles.back()] { Relay r(h, Packet(3, dev.Port(), 0, kBody)); });
    }
    for (void* h : handles) ZLFace_Uninit(h);
    for (auto& t : users) t.join();
  }
}

}  // namespace
