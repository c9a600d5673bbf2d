// Controller rule, controller connection information and device time: the
// update_triggers text against golden JSON, the panel's session sequence against
// the fake panel, the FR servers' one command, and the handlers' outcome fields.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstring>
#include <string>
#include <vector>

#include "FaceCmdParser.h"
#include "FakeDevice.h"
#include "FakePanel.h"
#include "HostDevice.h"
#include "ZLFaceCmd.h"
#include "AppTestUtil.h"

using namespace apptest;

namespace {

strZLFace_GwdUpdateRule Rule() {
  strZLFace_GwdUpdateRule r;
  r.bEnable = 1;
  SetText(r.szName, u"Gate \"A\" \\ \u00e9");
  SetText(r.szAddress, u"10.1.2.3");
  SetText(r.szMac, u"00:11:22:33:44:55");
  SetText(r.szGwdId, u"gwd-7");
  r.nCameraIndex = 4;
  SetText(r.szMessage, u"stale");
  r.nResult = 9;
  return r;
}

Json::Value Parse(const std::string& text) {
  Json::Value v;
  Json::Reader r;
  EXPECT_TRUE(r.parse(text, v)) << text;
  return v;
}

std::string Build(const std::string& reply, bool* ok = nullptr) {
  CStringA out;
  bool b = BuildUpdateTriggers(CStringA(reply.c_str()), out);
  if (ok) *ok = b;
  return std::string(out.GetString(), static_cast<size_t>(out.GetLength()));
}

const char kRegistered[] =
    R"J({"eventTriggerId":"eventTrigger_registered_from_gwd","eventType":1,"eventVal1":"0","eventVal2":"0",)J"
    R"J("eventVal3":"0","isEnable":true,"isStopOtherTrigger":false,"orderIndex":%d,"triggerName":"Registered(GWD)",)J"
    R"J("triggerOutput":2,"triggerOutputControllers":{"devices":[]},"triggerOutputFaceApp":{"tokens":[]}})J";
const char kUnknown[] =
    R"J({"eventTriggerId":"eventTrigger_unknown_from_gwd","eventType":0,"eventVal1":"0","eventVal2":"0",)J"
    R"J("eventVal3":"0","isEnable":true,"isStopOtherTrigger":false,"orderIndex":%d,"triggerName":"Unknown(GWD)",)J"
    R"J("triggerOutput":2,"triggerOutputControllers":{"devices":[]},"triggerOutputFaceApp":{"tokens":[]}})J";

std::string With(const char* fmt, int n) {
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, n);
  return buf;
}

TEST(UpdateTriggers, GoldenTextAppendsBothTriggersAfterTheList) {
  std::string reply =
      R"({"code":"ok","triggers":{"total_count":1,"page":{"index":0,"size":1},)"
      R"("list":[{"triggerName":"door","triggerOutput":1,"eventType":1}]}})";
  bool ok = false;
  std::string out = Build(reply, &ok);
  EXPECT_TRUE(ok);
  std::string expected = R"({"cmd":"update_triggers","param":{"triggers":{"list":[{"eventType":1,"triggerName":"door",)"
                         R"("triggerOutput":1},)" +
                         With(kRegistered, 1) + "," + With(kUnknown, 2) + R"(],"total_count":3}}})" + "\n";
  EXPECT_EQ(out, expected);
}

TEST(UpdateTriggers, OutputTwoTriggersAreTakenOver) {
  struct Case {
    const char* name;
    const char* list;
    int totalCount;
    // Expected: names of the resulting list in order, and the final count.
    std::vector<std::string> names;
    int finalCount;
  } cases[] = {
      {"two unknown-face triggers: only the first is named",
       R"([{"triggerName":"a","triggerOutput":2,"eventType":0,"isEnable":false,"triggerOutputControllers":{"devices":[1]}},
           {"triggerName":"b","triggerOutput":2,"eventType":0}])",
       2, {"Unknown(GWD)", "b", "Registered(GWD)"}, 3},
      {"two registered-face triggers: both named",
       R"([{"triggerName":"a","triggerOutput":2,"eventType":1},{"triggerName":"b","triggerOutput":2,"eventType":1}])", 2,
       {"Registered(GWD)", "Registered(GWD)", "Unknown(GWD)"}, 3},
      {"missing event type counts as 0", R"([{"triggerName":"a","triggerOutput":2}])", 1,
       {"Unknown(GWD)", "Registered(GWD)"}, 2},
      {"empty list", "[]", 0, {"Registered(GWD)", "Unknown(GWD)"}, 2},
      {"a count beyond the list walks the list only", R"([{"triggerName":"a","triggerOutput":2,"eventType":1}])", 5,
       {"Registered(GWD)", "Unknown(GWD)"}, 6},
      {"odd elements stay", R"([7,"x",{"triggerName":"a","triggerOutput":"2","eventType":1}])", 3,
       {"", "", "a", "Registered(GWD)", "Unknown(GWD)"}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reply = std::string(R"({"triggers":{"total_count":)") + std::to_string(c.totalCount) +
                        R"(,"page":{"index":1},"list":)" + c.list + "}}";
    bool ok = false;
    std::string out = Build(reply, &ok);
    ASSERT_TRUE(ok);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n');
    Json::Value v = Parse(out);
    EXPECT_EQ(v["cmd"].asString(), "update_triggers");
    const Json::Value& t = v["param"]["triggers"];
    EXPECT_FALSE(t.isMember("page"));
    EXPECT_EQ(t["total_count"].asInt(), c.finalCount);
    ASSERT_EQ(t["list"].size(), c.names.size());
    for (Json::ArrayIndex i = 0; i < t["list"].size(); ++i) {
      const Json::Value& e = t["list"][i];
      std::string name = e.isObject() && e["triggerName"].isString() ? e["triggerName"].asString() : "";
      EXPECT_EQ(name, c.names[i]) << i;
      if (e.isObject() && e["triggerOutput"].isInt() && e["triggerOutput"].asInt() == 2) {
        EXPECT_TRUE(e["isEnable"].asBool()) << i;
        EXPECT_EQ(e["triggerOutputControllers"], Parse(R"({"devices":[]})")) << i;
      }
    }
  }
  // Appended triggers number on from the reported count.
  Json::Value v = Parse(Build(R"({"triggers":{"total_count":4,"list":[{},{},{},{}]}})"));
  EXPECT_EQ(v["param"]["triggers"]["list"][4]["orderIndex"].asInt(), 4);
  EXPECT_EQ(v["param"]["triggers"]["list"][5]["orderIndex"].asInt(), 5);
}

TEST(UpdateTriggers, RepliesWithoutATriggerListBuildNothing) {
  for (const char* reply : {"", "not json", "[1,2]", R"({"code":"ok"})", R"({"triggers":[]})",
                            R"({"triggers":{"total_count":0}})", R"({"triggers":{"list":{"a":1}}})"}) {
    bool ok = true;
    EXPECT_EQ(Build(reply, &ok), "") << reply;
    EXPECT_FALSE(ok) << reply;
  }
}

// ------------------------------------------------------------------ panel

std::vector<std::string> CommandPlains(zlfake::FakePanel& panel) {
  std::vector<std::string> out;
  for (const auto& e : panel.Exchanges())
    if (e.step == "command") out.push_back(e.plain);
  return out;
}

std::string Cmd(const std::string& plain) {
  Json::Value v = Parse(plain);
  return v["cmd"].isString() ? v["cmd"].asString() : "";
}

TEST(GwdRule, PanelAddsTheControllerAndItsTriggersThenUpdatesThem) {
  zlfake::FakePanel panel;
  ASSERT_TRUE(panel.Start());
  Conn conn(Record(7, panel.Port()));
  strZLFace_GwdUpdateRule r = Rule();
  EXPECT_EQ(ZLFace_Enroll_Execute(conn.h, &r), 1);
  EXPECT_EQ(r.nResult, 1);
  EXPECT_EQ(std::u16string(r.szMessage), u"");

  std::vector<std::string> plains = CommandPlains(panel);
  ASSERT_EQ(plains.size(), 4u);
  EXPECT_EQ(plains[0], R"({"cmd":"get_fwc_devices","param":{"":""}})");
  EXPECT_EQ(plains[1], "{\"cmd\":\"add_fwc_device\",\"param\":{\"uuid\":\"\",\"dispName\":\"Gate \\\"A\\\" \\\\ "
                       "\xc3\xa9\",\"ip\":\"10.1.2.3\",\t\t\t\t\t\"serialNum\":\"00:11:22:33:44:55\",\"isEnable\":true}}");
  EXPECT_EQ(plains[2], R"({"cmd":"get_triggers","param":{"":""}})");
  EXPECT_EQ(Cmd(plains[3]), "update_triggers");
  for (const auto& e : panel.Exchanges()) {
    EXPECT_EQ(e.verdict, "ok") << e.step;
    if (e.step != "command") continue;
    EXPECT_EQ(e.encryption, "aes-ecb");
    EXPECT_EQ(e.connId, "");
    EXPECT_NE(e.sessionId, "");
    EXPECT_NE(e.ticket, "");
  }
  Json::Value fwc = panel.FwcDevices();
  ASSERT_EQ(fwc.size(), 1u);
  EXPECT_EQ(fwc[0u]["dispName"].asString(), "Gate \"A\" \\ \xc3\xa9");
  EXPECT_EQ(fwc[0u]["serialNum"].asString(), "00:11:22:33:44:55");
  Json::Value triggers = panel.Triggers();
  ASSERT_EQ(triggers["list"].size(), 2u);
  EXPECT_EQ(triggers["total_count"].asInt(), 2);

  // Again, disabled: the panel's first controller is updated by its uuid and the
  // two triggers are taken over, not added a second time.
  strZLFace_GwdUpdateRule again = Rule();
  again.bEnable = 0;
  EXPECT_EQ(ZLFace_Enroll_Execute(conn.h, &again), 1);
  plains = CommandPlains(panel);
  ASSERT_EQ(plains.size(), 8u);
  Json::Value update = Parse(plains[5]);
  EXPECT_EQ(update["cmd"].asString(), "update_fwc_device");
  EXPECT_EQ(update["param"]["uuid"].asString(), fwc[0u]["uuid"].asString());
  EXPECT_FALSE(update["param"]["isEnable"].asBool());
  EXPECT_EQ(panel.FwcDevices().size(), 1u);
  EXPECT_FALSE(panel.FwcDevices()[0u]["isEnable"].asBool());
  EXPECT_EQ(panel.Triggers()["list"].size(), 2u);
}

TEST(GwdRule, PanelFailuresKeepItsTriggers) {
  struct Case {
    const char* name;
    zlfake::FakePanel::SetupAnswers setup;
    const char* failCmd;      // the command the hook spoils
    const char* failReply;    // what the hook answers to it
    size_t commands;          // commands the panel saw
    std::u16string message;
  };
  zlfake::FakePanel::SetupAnswers good;
  zlfake::FakePanel::SetupAnswers deniedSession;
  deniedSession.sessionCode = "denied";
  zlfake::FakePanel::SetupAnswers noSessionId;
  noSessionId.sendSessionId = false;
  const Case cases[] = {
      {"session refused", deniedSession, "", "", 0, u"Fail to initial connection"},
      {"no session id", noSessionId, "", "", 0, u"Fail to initial connection"},
      {"fwc list refused", good, "get_fwc_devices", R"({"code":"busy"})", 1, u"Fail to add fwc device"},
      {"add refused", good, "add_fwc_device", R"({"code":"full"})", 2, u"Fail to add fwc device"},
      {"triggers without list", good, "get_triggers", R"({"triggers":{"total_count":3}})", 3,
       u"Fail to add fwc device"},
      {"triggers not an object", good, "get_triggers", R"({"triggers":"none"})", 3, u"Fail to add fwc device"},
      {"update refused", good, "update_triggers", R"({"code":"invalid_param"})", 4, u"Fail to add fwc device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zlfake::FakePanel panel;
    ASSERT_TRUE(panel.Start());
    panel.SetSetupAnswers(c.setup);
    Json::Value kept = Parse(R"({"total_count":1,"list":[{"triggerName":"mine","triggerOutput":1}]})");
    panel.SetTriggers(kept);
    std::string failCmd = c.failCmd;
    Json::Value failReply = failCmd.empty() ? Json::Value() : Parse(c.failReply);
    panel.SetCommandHook([failCmd, failReply](const std::string& cmd, const Json::Value&) {
      return cmd == failCmd ? failReply : Json::Value();
    });
    Conn conn(Record(7, panel.Port()));
    strZLFace_GwdUpdateRule r = Rule();
    EXPECT_EQ(ZLFace_Enroll_Execute(conn.h, &r), 0);
    EXPECT_EQ(r.nResult, 0);
    EXPECT_EQ(std::u16string(r.szMessage), c.message);
    EXPECT_EQ(CommandPlains(panel).size(), c.commands);
    EXPECT_EQ(panel.Triggers()["list"], kept["list"]);
  }
}

// ------------------------------------------------------------------ FR servers and others

TEST(GwdRule, FrServersTakeOneCommand) {
  for (int type : {3, 8}) {
    SCOPED_TRACE(type);
    zlfake::FakeDevice dev(type);
    ASSERT_TRUE(dev.Start());
    Conn conn(Record(type, dev.Port()));
    strZLFace_GwdUpdateRule r = Rule();
    EXPECT_EQ(ZLFace_Enroll_Execute(conn.h, &r), 1);
    EXPECT_EQ(r.nResult, 1);
    EXPECT_EQ(std::u16string(r.szMessage), u"SUCCESS");
    ASSERT_EQ(dev.RequestCount(), 1u);
    Json::Value body = Parse(dev.Requests()[0].apibody);
    EXPECT_EQ(body["command"].asString(), "gwd_update_rule");
    EXPECT_EQ(body["controller"], Parse("{\"enable\":true,\"name\":\"Gate \\\"A\\\" \\\\ \xc3\xa9\",\"addr\":\"10.1.2.3\","
                                        "\"mac\":\"00:11:22:33:44:55\",\"gwd_id\":\"gwd-7\"}"));
    EXPECT_EQ(body["cam_idx"], Json::Value("4"));

    // A status other than success is the message; a dead device leaves it empty.
    dev.SetOverride([](const zlfake::RecordedRequest&) {
      return std::optional<std::string>(R"({"command":"gwd_update_rule","status":"fail_param","x":"SUCCESS"})");
    });
    r = Rule();
    EXPECT_EQ(ZLFace_Enroll_Execute(conn.h, &r), 0);
    EXPECT_EQ(std::u16string(r.szMessage), u"fail_param");
    dev.Stop();
    r = Rule();
    EXPECT_EQ(ZLFace_Enroll_Execute(conn.h, &r), 0);
    EXPECT_EQ(r.nResult, 0);
    EXPECT_EQ(std::u16string(r.szMessage), u"");
  }
  zlfake::FakeDevice five(5);
  ASSERT_TRUE(five.Start());
  Conn conn(Record(5, five.Port()));
  strZLFace_GwdUpdateRule r = Rule();
  EXPECT_EQ(ZLFace_Enroll_Execute(conn.h, &r), 0);
  EXPECT_EQ(five.RequestCount(), 0u);
}

TEST(ControllerCommands, HandlesWithoutConnectionAnswerZero) {
  void* h = ZLFace_Init(nullptr);
  strZLFace_GwdUpdateRule rule = Rule();
  EXPECT_EQ(ZLFace_Execute(h, &rule), 0);
  EXPECT_EQ(rule.nResult, 0);
  EXPECT_EQ(std::u16string(rule.szMessage), u"Not initial yet.");
  strZLFace_SetGwdConnectInfo info;
  info.nResult = 3;
  SetText(info.szMessage, u"a long stale text that must be gone entirely");
  EXPECT_EQ(ZLFace_Execute(h, &info), 0);
  EXPECT_EQ(info.nResult, 0);
  EXPECT_EQ(std::u16string(info.szMessage), u"Not initial yet.");
  for (WCHAR c : std::vector<WCHAR>(info.szMessage + 17, info.szMessage + 260)) EXPECT_EQ(c, 0);
  strZLFace_SetDateTime t;
  t.nResult = 1;
  std::strcpy(t.szErrorCode, "stale");
  EXPECT_EQ(ZLFace_Execute(h, &t), 0);
  EXPECT_EQ(t.nResult, 0);
  EXPECT_STREQ(t.szErrorCode, "");
  ZLFace_Uninit(h);
}

TEST(ControllerCommands, ConnectInfoAndTimeReachTheDevice) {
  zlfake::FakeDevice panel(7);
  ASSERT_TRUE(panel.Start());
  Conn p(Record(7, panel.Port()));
  strZLFace_SetGwdConnectInfo info;
  SetText(info.szIP, u"10.0.0.9");
  SetText(info.szGUID, u"g-1");
  info.nPort = 8443;
  info.bHttps = 1;
  EXPECT_EQ(ZLFace_Enroll_Execute(p.h, &info), 1);
  EXPECT_EQ(panel.GetStore().gwdConnectInfo["ip"].asString(), "10.0.0.9");

  zlfake::FakeDevice xml(10);
  ASSERT_TRUE(xml.Start());
  Conn x(Record(10, xml.Port()));
  strZLFace_SetDateTime t;
  t.stTime.wYear = 2026;
  t.stTime.wMonth = 12;
  t.stTime.wDay = 26;
  t.stTime.wHour = 11;
  EXPECT_EQ(ZLFace_Enroll_Execute(x.h, &t), 1);
  ASSERT_EQ(xml.RequestCount(), 1u);
  EXPECT_EQ(xml.Requests()[0].path, "/SetDateAndTime");
}

}  // namespace
