// Handles of the windowless API, their command table and host records.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "HostDevice.h"
#include "LanguageFrame.h"
#include "MainControl.h"
#include "TestEnv.h"
#include "ZLFaceCmd.h"

namespace {

struct HostCallback : ZL_CMD_CALLBACK {
  int calls = 0;
  int OnCommand(ZL_CMD*) override { return ++calls; }
};

// A record of the given type with every payload byte set, so a write shows.
template <class T>
std::function<std::unique_ptr<ZL_CMD>()> Filled() {
  return [] {
    auto p = std::make_unique<T>();
    BYTE* b = reinterpret_cast<BYTE*>(p.get());
    std::memset(b + 12, 0xA5, sizeof(T) - 12);
    return std::unique_ptr<ZL_CMD>(std::move(p));
  };
}

std::vector<BYTE> Bytes(const ZL_CMD* p, size_t n) {
  const BYTE* b = reinterpret_cast<const BYTE*>(p);
  return std::vector<BYTE>(b, b + n);
}

TEST(WindowlessApi, CommandsWithoutHandlerChangeNothing) {
  HostCallback cb;
  void* h = ZLFace_Init(&cb);
  ASSERT_NE(h, nullptr);
  struct Case {
    std::function<std::unique_ptr<ZL_CMD>()> make;
    size_t size;
  } cases[] = {
      // The relayed, remote-enrollment, controller and time commands have
      // handlers (RelayedCommandsTest, RemoteEnrollTest, ControllerCommandsTest), and so do
      // the live-enrollment commands (tests/enroll) and the device-list commands
      // (CamSearchExportsTest).
      {Filled<strZLFace_BypassCmd>(), sizeof(strZLFace_BypassCmd)},  // an id the table never holds
  };
  for (auto& c : cases) {
    auto rec = c.make();
    SCOPED_TRACE(testing::Message() << std::hex << rec->nCmdID);
    std::vector<BYTE> before = Bytes(rec.get(), c.size);
    EXPECT_EQ(ZLFace_Execute(h, rec.get()), 0);
    EXPECT_EQ(ZLFace_Enroll_Execute(h, rec.get()), 0);
    EXPECT_EQ(Bytes(rec.get(), c.size), before);
  }
  EXPECT_EQ(ZLFace_Execute(h, nullptr), 0);
  EXPECT_EQ(ZLFace_Enroll_Execute(h, nullptr), 0);
  EXPECT_EQ(cb.calls, 0);

  ZLFace_Uninit(h);
  strZLFace_SetDateTime rec;
  EXPECT_EQ(ZLFace_Execute(h, &rec), 0);  // released handle
  int notAHandle = 0;
  EXPECT_EQ(ZLFace_Execute(&notAHandle, &rec), 0);
  EXPECT_EQ(ZLFace_Execute(nullptr, &rec), 0);
  ZLFace_Uninit(&notAHandle);  // unknown: nothing to release
}

TEST(WindowlessApi, LanguageLivesWhileHandlesExist) {
  zltest::WriteFile(zltest::ModuleDir() + "/FaceConfig.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                    "<Config><EN><Orvanel>Orvanel</Orvanel></EN></Config>\n");
  ASSERT_EQ(g_pLanguage, nullptr);
  void* a = ZLFace_Init(nullptr);
  EXPECT_NE(g_pLanguage, nullptr);
  void* b = ZLFace_Init(nullptr);
  ZLFace_Uninit(a);
  EXPECT_NE(g_pLanguage, nullptr);
  ZLFace_Uninit(b);
  EXPECT_EQ(g_pLanguage, nullptr);

  // The enrollment family neither loads nor drops it.
  strHostDevice0 d;
  std::memset(&d, 0, sizeof d);
  d.nType = 3;
  void* e = ZLFace_Enroll_Connect(0, &d);
  EXPECT_EQ(g_pLanguage, nullptr);
  void* c = ZLFace_Init(nullptr);
  EXPECT_NE(g_pLanguage, nullptr);  // loaded afresh
  EXPECT_EQ(ZLFace_Enroll_Disconnect(e), 1);
  EXPECT_NE(g_pLanguage, nullptr);
  ZLFace_Uninit(c);
  EXPECT_EQ(g_pLanguage, nullptr);
}

TEST(WindowlessApi, Layout3RecordsReachTheHostThroughTheirHandle) {
  std::vector<BYTE> raw(1620, 0);
  int32_t mode = 1, type = 3;
  std::memcpy(&raw[0], &mode, 4);
  std::memcpy(&raw[4], &type, 4);

  HostCallback cb;
  CMainControl withHost(&cb);
  std::unique_ptr<strHostDevice[]> a(withHost.ConvertHostList(1, raw.data(), 3));
  ASSERT_TRUE(a);
  EXPECT_EQ(a[0].link.nMode, 1);
  EXPECT_EQ(a[0].link.pHostCmd, &cb);
  ASSERT_NE(a[0].link.phMutex, nullptr);
  EXPECT_NE(*a[0].link.phMutex, nullptr);  // the handle's own mutex

  CMainControl noHost(nullptr);
  std::unique_ptr<strHostDevice[]> b(noHost.ConvertHostList(1, raw.data(), 3));
  ASSERT_TRUE(b);
  EXPECT_EQ(b[0].link.pHostCmd, nullptr);
  EXPECT_NE(b[0].link.phMutex, a[0].link.phMutex);
}

// The enrollment family on several threads beside the Init family on one.
TEST(WindowlessApi, MixedFamiliesFromSeveralThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      strHostDevice0 d;
      std::memset(&d, 0, sizeof d);
      d.nType = 3;
      d.nPort = 9000 + t;
      for (int i = 0; i < 100; ++i) {
        if (t == 1) {  // the Init family runs on one thread, as hosts must
          void* h = ZLFace_Init(nullptr);
          ZLFace_Execute(h, nullptr);
          ZLFace_Uninit(h);
        } else {
          void* h = ZLFace_Enroll_Connect(0, &d);
          ZLFace_Enroll_Disconnect(h);
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  strZLFace_SetDateTime rec;
  EXPECT_EQ(ZLFace_Execute(nullptr, &rec), 0);
}

}  // namespace
