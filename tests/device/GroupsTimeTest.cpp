// A device's group list, bringing its groups in line with the local configuration,
// and setting the clock of an XML-protocol device.
#include "DeviceTestUtil.h"
#include "FaceGroupConfig.h"

using namespace devtest;

namespace {

void WriteGroupIni(const std::string& text) {
  zltest::WriteFile(S(GetConfigDir()) + "/ZLFaceGroup.ini", text);
}

// Local groups 0-3: 0 and 1 always on, 2 on (a name that needs escaping), 3 off.
const char kFourGroups[] =
    "[General]\r\nCurrentGroupNo=4\r\n"
    "[Group0]\r\nName=Staff\r\nColor=255\r\n"
    "[Group1]\r\nName=Guests\r\nColor=-1\r\n"
    "[Group2]\r\nEnable=1\r\nName=Vi\"p\\\r\nColor=3351057\r\n"
    "[Group3]\r\nEnable=0\r\nName=Old\r\n";

std::vector<Json::Value> Bodies(zlfake::FakeDevice& dev) {
  std::vector<Json::Value> out;
  for (const auto& rq : dev.Requests()) {
    Json::Value v;
    Json::Reader().parse(rq.apibody, v);
    out.push_back(v);
  }
  return out;
}

}  // namespace

TEST(GroupList, PanelAndLocalEngineAnswerEmptyWithoutTraffic) {
  for (int type : {2, 7}) {
    auto dev = StartDevice(7);
    strDeviceConn c = ConnTo(*dev);
    c.nDeviceType = type;
    CFaceCmdParser cmd(&c, nullptr);
    int n = 5;
    strGroupMapping* groups = nullptr;
    EXPECT_EQ(1, cmd.DB_GetGroupList(n, groups));
    EXPECT_EQ(0, n);
    EXPECT_EQ(nullptr, groups);
    EXPECT_EQ(0u, dev->RequestCount());
  }
  strDeviceConn x = ConnOfType(10);
  CFaceCmdParser xml(&x, nullptr);
  int n = 0;
  strGroupMapping* groups = nullptr;
  EXPECT_EQ(0, xml.DB_GetGroupList(n, groups));
}

TEST(GroupList, ReadsTheDeviceGroupsAndReplacesTheCallersArray) {
  auto dev = StartDevice(3);
  dev->GetStore().groups[0] = {"Staff", 0xFF0000, 0};
  dev->GetStore().groups[5] = {"VIP", -1, 0};
  strDeviceConn c = ConnTo(*dev);
  CFaceCmdParser cmd(&c, nullptr);
  int n = 0;
  strGroupMapping* groups = new strGroupMapping[3];  // freed by the call
  ASSERT_EQ(1, cmd.DB_GetGroupList(n, groups));
  ASSERT_EQ(2, n);
  ASSERT_NE(nullptr, groups);
  EXPECT_EQ(0, groups[0].nNo);
  EXPECT_EQ("Staff", S(groups[0].strName));
  EXPECT_EQ(0x0000FFu, groups[0].crColor);  // 0xRRGGBB on the wire, 0x00BBGGRR here
  EXPECT_EQ(5, groups[1].nNo);
  EXPECT_EQ(static_cast<COLORREF>(ZL_GROUP_NO_COLOR), groups[1].crColor);
  delete[] groups;

  dev->GetStore().groups.clear();
  groups = nullptr;
  EXPECT_EQ(1, cmd.DB_GetGroupList(n, groups));
  EXPECT_EQ(0, n);
  EXPECT_EQ(nullptr, groups);
}

TEST(GroupList, TransportFailureAndFailedStatusGiveNoArray) {
  auto dev = StartDevice(4);
  strDeviceConn c = ConnTo(*dev);
  CFaceCmdParser cmd(&c, nullptr);
  int n = 0;
  strGroupMapping* groups = nullptr;
  dev->SetFault(zlfake::Fault{.body = std::string("{\"command\":\"group_list\",\"status\":\"fail_busy\","
                                                  "\"group_list\":{\"0\":\"A\"},\"x\":\"SUCCESS\"}")});
  EXPECT_EQ(0, cmd.DB_GetGroupList(n, groups));
  EXPECT_EQ(nullptr, groups);
  dev->ClearFault();
  dev->Stop();
  EXPECT_EQ(0, cmd.DB_GetGroupList(n, groups));
  EXPECT_EQ(0, n);
  EXPECT_EQ(nullptr, groups);
}

TEST(UpdateGroups, AddsModifiesAndDeletesToMatchTheConfiguration) {
  WriteGroupIni(kFourGroups);
  auto dev = StartDevice(4);
  dev->GetStore().groups[0] = {"old0", -1, 0};
  dev->GetStore().groups[1] = {"old1", -1, 0};
  dev->GetStore().groups[3] = {"old3", -1, 0};
  strDeviceConn c = ConnTo(*dev);
  CFaceCmdParser cmd(&c, nullptr);
  ASSERT_EQ(1, cmd.DB_UpdateGroups(1));

  auto rq = dev->Requests();
  ASSERT_EQ(5u, rq.size());
  EXPECT_EQ("{\"command\":\"group_modify\",\"group_index\":\"0\",\"group_name\":\"Staff\"}", rq[1].apibody);
  EXPECT_EQ("{\"command\":\"group_modify\",\"group_index\":\"1\",\"group_name\":\"Guests\"}", rq[2].apibody);
  // Type 4 sends no colour even when asked to.
  EXPECT_EQ("{\"command\":\"group_add\",\"group_index\":\"2\",\"group_name\":\"Vi\\\"p\\\\\"}", rq[3].apibody);
  EXPECT_EQ("{\"command\":\"group_delete\",\"group_index\":\"3\"}", rq[4].apibody);

  auto& g = dev->GetStore().groups;
  ASSERT_EQ(3u, g.size());
  EXPECT_EQ("Staff", g[0].name);
  EXPECT_EQ("Vi\"p\\", g[2].name);
  EXPECT_EQ(0u, g.count(3));
}

TEST(UpdateGroups, ColoursOnFrServersOnlyWhenAsked) {
  WriteGroupIni(kFourGroups);
  auto dev = StartDevice(3);
  strDeviceConn c = ConnTo(*dev);
  CFaceCmdParser cmd(&c, nullptr);
  ASSERT_EQ(1, cmd.DB_UpdateGroups(1));
  auto b = Bodies(*dev);
  ASSERT_EQ(4u, b.size());  // group_list, then add 0, 1, 2; 3 is off and absent
  EXPECT_EQ("16711680", b[1]["group_color"].asString());  // local 0x0000FF (red) is 0xFF0000
  EXPECT_EQ("-1", b[2]["group_color"].asString());
  EXPECT_EQ("1122867", b[3]["group_color"].asString());  // 0x332211 goes out as 0x112233
  EXPECT_EQ(0xFF0000, dev->GetStore().groups[0].color);

  dev->ClearRequests();
  ASSERT_EQ(1, cmd.DB_UpdateGroups(0));
  for (const auto& v : Bodies(*dev)) EXPECT_FALSE(v.isMember("group_color"));
}

TEST(UpdateGroups, AFailedGroupFailsTheCallButTheOthersAreStillSent) {
  WriteGroupIni(kFourGroups);
  auto dev = StartDevice(8);
  strDeviceConn c = ConnTo(*dev);
  CFaceCmdParser cmd(&c, nullptr);
  int seen = 0;
  dev->SetOverride([&](const zlfake::RecordedRequest& rq) -> std::optional<std::string> {
    if (rq.apibody.find("\"group_index\":\"1\"") != std::string::npos && ++seen == 1)
      return std::string("{\"command\":\"group_add\",\"status\":\"fail_name\",\"note\":\"SUCCESS\"}");
    return std::nullopt;
  });
  EXPECT_EQ(0, cmd.DB_UpdateGroups(0));
  EXPECT_EQ(4u, dev->RequestCount());
  EXPECT_EQ(2u, dev->GetStore().groups.size());  // 0 and 2 went in
  dev->SetOverride(nullptr);

  EXPECT_EQ(1, cmd.DB_UpdateGroups(0));  // all in line now: modify 0, 1, 2

  // The device's groups cannot be read: nothing else is sent.
  dev->ClearRequests();
  dev->SetFault(zlfake::Fault{.httpStatus = 500, .nonJson = true});
  EXPECT_EQ(0, cmd.DB_UpdateGroups(0));
  EXPECT_EQ(1u, dev->RequestCount());
}

TEST(UpdateGroups, OtherTypesSendNothing) {
  WriteGroupIni(kFourGroups);
  for (int type : {2, 7, 9, 10, 11}) {
    strDeviceConn c = ConnOfType(type);
    CFaceCmdParser cmd(&c, nullptr);
    EXPECT_EQ(1, cmd.DB_UpdateGroups(1)) << type;
  }
}

TEST(SetDateTime, SendsTheTimeBodyAndReadsTheVerdict) {
  auto dev = StartDevice(10);
  strDeviceConn c = ConnTo(*dev);
  CFaceCmdParser cmd(&c, nullptr);
  CFaceCmdParser::SetNtpServerName("time.example]]>org");
  strZLFace_SetDateTime rec;
  rec.stTime.wYear = 2024;
  rec.stTime.wMonth = 1;
  rec.stTime.wDay = 5;
  rec.stTime.wDayOfWeek = 5;
  rec.stTime.wHour = 7;
  rec.stTime.wMinute = 8;
  rec.stTime.wSecond = 9;
  rec.stTime.wMilliseconds = 999;
  ASSERT_EQ(1, cmd.DB_SetDateTime(&rec));
  CFaceCmdParser::SetNtpServerName("pool.ntp.org");
  EXPECT_EQ(1, rec.nResult);
  EXPECT_STREQ("0", rec.szErrorCode);
  EXPECT_EQ("2024-01-05 07:08:09", dev->GetStore().lastTime);

  auto rq = dev->Requests();
  ASSERT_EQ(1u, rq.size());
  EXPECT_EQ("/SetDateAndTime", rq[0].path);
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<config xmlns=\"http://www.zelvantor.com/ver10/XMLSchema\" version=\"1.7\">\r\n"
      "<time>\r\n"
      "<synchronizeInfo>\r\n"
      "<type type=\"synchronizeType\">manually</type>\r\n"
      "<ntpSyncInterval type=\"uint32\" min=\"30\" max=\"10080\">1440</ntpSyncInterval>\r\n"
      "<currentTime type=\"string\"><![CDATA[2024-01-05 07:08:09]]></currentTime>\r\n"
      "<currentTimeInAutoLocalTimeZone>true</currentTimeInAutoLocalTimeZone>\r\n"
      "<ntpServer type=\"string\"><![CDATA[time.example]]]]><![CDATA[>org]]></ntpServer>\r\n"
      "</synchronizeInfo>\r\n"
      "</time>\r\n"
      "</config>\r\n",
      rq[0].body);
}

TEST(SetDateTime, DeviceRefusalAndTransportFailure) {
  auto dev = StartDevice(10);
  strDeviceConn c = ConnTo(*dev);
  CFaceCmdParser cmd(&c, nullptr);
  strZLFace_SetDateTime rec;
  rec.stTime.wYear = 2024;
  dev->SetFault(zlfake::Fault{.body = std::string("<config><status errorCode=\"7\">fail</status></config>")});
  EXPECT_EQ(1, cmd.DB_SetDateTime(&rec));  // the request got through
  EXPECT_EQ(0, rec.nResult);
  EXPECT_STREQ("7", rec.szErrorCode);

  // An error code that does not fit the record is not copied.
  strZLFace_SetDateTime rec2;
  dev->SetFault(zlfake::Fault{.body = "<config><status errorCode=\"" + std::string(300, '9') + "\">fail</status></config>"});
  EXPECT_EQ(1, cmd.DB_SetDateTime(&rec2));
  EXPECT_STREQ("", rec2.szErrorCode);

  dev->Stop();
  strZLFace_SetDateTime rec3;
  EXPECT_EQ(0, cmd.DB_SetDateTime(&rec3));
  EXPECT_EQ(0, rec3.nResult);

  strDeviceConn j = ConnOfType(3);
  CFaceCmdParser json(&j, nullptr);
  EXPECT_EQ(0, json.DB_SetDateTime(&rec3));
  EXPECT_EQ(0, cmd.DB_SetDateTime(nullptr));
}
