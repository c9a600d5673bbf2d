// libZLFace.so as a host loads it: the ZLFace_* entries and nothing else.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestEnv.h"
#include "ZLFaceCmd.h"

namespace {

// A function entry of the library, as a host resolves it.
template <class F>
F Entry(void* lib, const char* name) {
  void* p = ::dlsym(lib, name);
  F f;
  static_assert(sizeof f == sizeof p);
  std::memcpy(&f, &p, sizeof f);
  return f;
}

TEST(LibraryExports, OnlyTheEntriesAreVisible) {
  std::string path = zltest::BinDir() + "/libZLFace.so";
  void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  for (const char* name : {"ZLFace_Init", "ZLFace_Execute", "ZLFace_Uninit", "ZLFace_Enroll_Connect",
                           "ZLFace_Enroll_Disconnect", "ZLFace_Enroll_Input", "ZLFace_Enroll_Execute"}) {
    EXPECT_NE(::dlsym(lib, name), nullptr) << name;
  }
  for (const char* name : {"theApp", "g_hHandleListMutex", "_ZN12CMainControl14ExecuteCommandEP6ZL_CMD",
                           "_Z18ConvertHostRecordsiPKviP15ZL_CMD_CALLBACKPPv"}) {
    EXPECT_EQ(::dlsym(lib, name), nullptr) << name;
  }

  // One round through the loaded copy, as a host would make it.
  auto init = Entry<PFN_ZLFace_Init>(lib, "ZLFace_Init");
  auto execute = Entry<PFN_ZLFace_Execute>(lib, "ZLFace_Execute");
  auto uninit = Entry<PFN_ZLFace_Uninit>(lib, "ZLFace_Uninit");
  ASSERT_TRUE(init && execute && uninit);
  ZLFACE_HANDLE h = init(nullptr);
  ASSERT_NE(h, nullptr);
  strZLFace_IsFRServer rec;
  rec.nResult = 7;
  EXPECT_EQ(execute(h, &rec), 1);
  EXPECT_EQ(rec.nResult, 0);  // no host list of the host application
  uninit(h);
  EXPECT_EQ(execute(h, &rec), 0);
#if !defined(__SANITIZE_ADDRESS__)
  // Under the leak checker the copy stays loaded: objects that the library keeps for
  // the whole process would read as leaks once its code is gone.
  ::dlclose(lib);
#endif
}

}  // namespace
