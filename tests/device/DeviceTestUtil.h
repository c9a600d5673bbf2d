#pragma once
// Helpers of the device tests.
#include "FaceCmdParser.h"
#include "FakeDevice.h"
#include "JsonParser.h"
#include "TestEnv.h"
#include "TextConv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace devtest {

inline strDeviceConn ConnTo(zlfake::FakeDevice& dev, int camera = 0) {
  strDeviceConn c;
  c.nCamera = camera;
  c.nDeviceType = dev.Type();
  c.strAddress = "127.0.0.1";
  c.strUser = CStringA(dev.User().c_str());
  c.strPassword = CStringA(dev.Password().c_str());
  c.nPort = dev.Port();
  return c;
}

inline strDeviceConn ConnOfType(int type) {
  strDeviceConn c;
  c.nDeviceType = type;
  c.strAddress = "127.0.0.1";
  c.nPort = 9;  // nothing listens there
  return c;
}

inline std::string S(const CStringA& s) { return std::string(s.GetString(), static_cast<size_t>(s.GetLength())); }
inline std::string S(const CString& s) { return ToUtf8(s); }
inline CStringA A(const std::string& s) { return CStringA(s.data(), static_cast<int>(s.size())); }
inline CString W(const std::string& utf8) { return FromUtf8(utf8); }

// A started fake device of the type, stopped with the test.
inline std::unique_ptr<zlfake::FakeDevice> StartDevice(int type) {
  auto d = std::make_unique<zlfake::FakeDevice>(type);
  EXPECT_TRUE(d->Start());
  return d;
}

}  // namespace devtest
