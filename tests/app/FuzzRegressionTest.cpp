// Faults found by fuzzing the windowless API, kept as regression tests.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "HostDevice.h"
#include "TestEnv.h"
#include "ZLFaceCmd.h"

namespace {

// A host that ends without ZLFace_Enroll_Disconnect: the library's application
// object closes the connection from its static destructor, after the image
// layer's own statics may be gone. The process must still exit cleanly.
TEST(FuzzRegressionDeathTest, ExitWithOpenEnrollConnection) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string path = zltest::BinDir() + "/libZLFace.so";
  EXPECT_EXIT(
      {
        void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) std::_Exit(3);
        void* sym = ::dlsym(lib, "ZLFace_Enroll_Connect");
        PFN_ZLFace_Enroll_Connect connect;
        std::memcpy(&connect, &sym, sizeof connect);
        strHostDevice0 d;
        std::memset(&d, 0, sizeof d);
        d.nType = 3;
        std::strcpy(d.szAddress, "127.0.0.1");
        std::strcpy(d.szUser, "admin");
        std::strcpy(d.szPassword, "admin");
        d.nPort = 9;
        if (!connect || !connect(0, &d)) std::_Exit(4);
        std::exit(0);  // static destructors run here
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
