// A panel's engine and firmware versions, and the access-control manager's
// connection information.
#include "DeviceTestUtil.h"

#include <cstring>

using namespace devtest;

namespace {

struct InfoCase {
  const char* name;
  std::string reply;
  int result;
  std::string engineType, engineVersion, deviceVersion;
};

void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }

class DeviceInfoReplies : public ::testing::TestWithParam<InfoCase> {};

void PutText(WCHAR* dst, const std::u16string& s) {
  std::memcpy(dst, s.data(), s.size() * sizeof(WCHAR));
  dst[s.size()] = 0;
}

}  // namespace

TEST_P(DeviceInfoReplies, FillsOnlyFromASuccessfulAnswer) {
  const InfoCase& tc = GetParam();
  auto dev = StartDevice(7);
  dev->SetFault(zlfake::Fault{.body = tc.reply});
  strDeviceConn c = ConnTo(*dev);
  CFaceCmdParser cmd(&c, nullptr);
  strDeviceVersionInfo info;
  std::memset(&info, 'x', sizeof info);
  EXPECT_EQ(tc.result, cmd.DB_GetDeviceInfo(&info));
  EXPECT_EQ(tc.engineType, info.szEngineType);
  EXPECT_EQ(tc.engineVersion, info.szEngineVersion);
  EXPECT_EQ(tc.deviceVersion, info.szDeviceVersion);
  auto rq = dev->Requests();
  ASSERT_EQ(1u, rq.size());
  EXPECT_EQ("{\"command\":\"get_device_info\"}", rq[0].apibody);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, DeviceInfoReplies,
    ::testing::Values(
        InfoCase{"Full",
                 "{\"command\":\"get_device_info\",\"status\":\"SUCCESS\",\"fr_engine_type\":\"ZelFR\","
                 "\"fr_engine_version\":\"5.0\",\"device_version\":\"1.0.7\"}",
                 1, "ZelFR", "5.0", "1.0.7"},
        InfoCase{"OnlyEngineVersion", "{\"status\":\"SUCCESS\",\"fr_engine_version\":\"6.1\"}", 1, "", "6.1", ""},
        InfoCase{"LongVersionIsCut", "{\"status\":\"SUCCESS\",\"device_version\":\"" + std::string(300, 'v') + "\"}", 1,
                 "", "", std::string(259, 'v')},
        InfoCase{"NumberIsLeftOut", "{\"status\":\"SUCCESS\",\"fr_engine_type\":5,\"device_version\":\"2\"}", 1, "", "",
                 "2"},
        // The command name alone is no success, nor a failed status beside it.
        InfoCase{"CommandWithoutStatus", "{\"command\":\"get_device_info\",\"fr_engine_type\":\"ZelFR\"}", 0, "", "", ""},
        InfoCase{"FailedStatus", "{\"command\":\"get_device_info\",\"status\":\"fail_busy\",\"fr_engine_type\":\"SUCCESS\"}",
                 0, "", "", ""},
        InfoCase{"StatusTwice", "{\"status\":\"fail_busy\",\"fr_engine_type\":\"Z\",\"status\":\"SUCCESS\"}", 0, "", "", ""},
        InfoCase{"NotJson", "<html>SUCCESS</html>", 0, "", "", ""},
        InfoCase{"NotAnObject", "[\"SUCCESS\"]", 0, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceInfo, OnlyPanelsAreAsked) {
  auto dev = StartDevice(3);
  strDeviceConn c = ConnTo(*dev);
  CFaceCmdParser cmd(&c, nullptr);
  strDeviceVersionInfo info;
  std::memset(&info, 'x', sizeof info);
  EXPECT_EQ(0, cmd.DB_GetDeviceInfo(&info));
  EXPECT_EQ('x', info.szEngineType[0]);  // untouched
  strZLFace_SetGwdConnectInfo rec;
  EXPECT_EQ(0, cmd.DB_SetGwdConnectInfo(&rec));
  EXPECT_EQ(0u, dev->RequestCount());

  strDeviceConn p = ConnOfType(7);  // nothing listens
  CFaceCmdParser panel(&p, nullptr);
  EXPECT_EQ(0, panel.DB_GetDeviceInfo(nullptr));
  EXPECT_EQ(0, panel.DB_GetDeviceInfo(&info));
  EXPECT_EQ(0, info.szEngineType[0]);  // zeroed before asking
  EXPECT_EQ(0, panel.DB_SetGwdConnectInfo(nullptr));
}

TEST(GwdConnectInfo, SendsOneEscapedObjectAndWritesTheOutcome) {
  auto dev = StartDevice(7);
  strDeviceConn c = ConnTo(*dev);
  CFaceCmdParser cmd(&c, nullptr);
  strZLFace_SetGwdConnectInfo rec;
  PutText(rec.szIP, u"10.0.0.5");
  PutText(rec.szGUID, u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
  PutText(rec.szName, u"Gate \"A\"\\\u00c4\n");
  PutText(rec.szVersion, u"3.2");
  rec.nPort = 8443;
  rec.bHttps = 5;
  ASSERT_EQ(1, cmd.DB_SetGwdConnectInfo(&rec));
  EXPECT_EQ(1, rec.nResult);
  EXPECT_EQ("SUCCESS", S(CString(rec.szMessage)));

  auto rq = dev->Requests();
  ASSERT_EQ(1u, rq.size());
  EXPECT_EQ(
      "{\"gwd_connect_info\":{\"guid\":\"{6F9619FF-8B86-D011-B42D-00C04FC964FF}\",\"ip\":\"10.0.0.5\","
      "\"is_https\":true,\"name\":\"Gate \\\"A\\\"\\\\\xc3\x84\\n\",\"port\":8443,\"version\":\"3.2\"},"
      "\"command\":\"set_gwd_connect_info\"}",
      rq[0].apibody);
  auto info = dev->GetStore().gwdConnectInfo;
  EXPECT_EQ("Gate \"A\"\\\xc3\x84\n", info["name"].asString());

  rec.bHttps = 0;
  ASSERT_EQ(1, cmd.DB_SetGwdConnectInfo(&rec));
  EXPECT_FALSE(dev->GetStore().gwdConnectInfo["is_https"].asBool());
}

TEST(GwdConnectInfo, RefusalAndTransportFailureAreReported) {
  auto dev = StartDevice(7);
  strDeviceConn c = ConnTo(*dev);
  CFaceCmdParser cmd(&c, nullptr);
  strZLFace_SetGwdConnectInfo rec;
  rec.nResult = 1;
  // The command name is no success when the status says otherwise.
  dev->SetFault(zlfake::Fault{.body = std::string("{\"command\":\"set_gwd_connect_info\",\"status\":\"fail_param\"}")});
  EXPECT_EQ(0, cmd.DB_SetGwdConnectInfo(&rec));
  EXPECT_EQ(0, rec.nResult);
  EXPECT_EQ("fail_param", S(CString(rec.szMessage)));

  dev->SetFault(zlfake::Fault{.nonJson = true});
  EXPECT_EQ(0, cmd.DB_SetGwdConnectInfo(&rec));
  EXPECT_EQ(0, rec.nResult);

  dev->Stop();
  EXPECT_EQ(0, cmd.DB_SetGwdConnectInfo(&rec));
  EXPECT_EQ(0, rec.nResult);
  EXPECT_NE(0, rec.szMessage[0]);  // the transport's error text
}
