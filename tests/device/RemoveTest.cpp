// Taking people off every kind of device: JSON, XML by id and by name, all at once,
// the host application and the local engine store.
#include "PersonWriteTestUtil.h"
#include "../../siblings/ZelHumanHeadDetection/ZelHumanHeadDetection.h"

using namespace pwtest;

namespace {

zlfake::Person StoredPerson(const std::string& id, const std::string& name) {
  zlfake::Person p;
  p.uuid = id;
  p.name = name;
  p.pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(8, 8)));
  return p;
}

zlfake::Fault Reply(const std::string& body) {
  zlfake::Fault f;
  f.body = body;
  return f;
}

// ------------------------------------------------------------------ JSON, one person

struct BodyCase {
  int type;
  int keepLog;
  const char* apibody;
};
std::ostream& operator<<(std::ostream& o, const BodyCase& c) { return o << "type " << c.type << " keep " << c.keepLog; }

class RemoveBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(RemoveBody, SendsTheUuidAndRemoveLogOnlyForTypes3And8) {
  const BodyCase& c = GetParam();
  auto dev = devtest::StartDevice(c.type);
  dev->GetStore().AddPerson(StoredPerson("p\"1", "Anna"));
  strDeviceConn conn = devtest::ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  Node n("p\"1");
  strLog row;
  ASSERT_EQ(1, fc.DB_RemoveUser(n.get(), &row, c.keepLog));
  ASSERT_EQ(1u, dev->Requests().size());
  EXPECT_EQ(c.apibody, dev->Requests()[0].apibody);
  EXPECT_EQ(1, row.nResult);
  EXPECT_EQ(u"Remove user successfully", row.strMessage);
  EXPECT_EQ(0u, dev->GetStore().Count());
}

INSTANTIATE_TEST_SUITE_P(
    Types, RemoveBody,
    ::testing::Values(BodyCase{3, 1, R"({"command":"remove_user","UUID":"p\"1","remove_log":false})"},
                      BodyCase{8, 1, R"({"command":"remove_user","UUID":"p\"1","remove_log":false})"},
                      BodyCase{3, 0, R"({"command":"remove_user","UUID":"p\"1"})"},
                      BodyCase{4, 1, R"({"command":"remove_user","UUID":"p\"1"})"},
                      BodyCase{1, 1, R"({"command":"remove_user","UUID":"p\"1"})"},
                      BodyCase{5, 0, R"({"command":"remove_user","UUID":"p\"1"})"},
                      BodyCase{7, 1, R"({"command":"remove_user","UUID":"p\"1"})"}));

struct ReplyCase {
  const char* what;
  const char* reply;  // null: no device listening
  int result;
  const char16_t* message;
  const char16_t* detail;
};
std::ostream& operator<<(std::ostream& o, const ReplyCase& c) { return o << c.what; }

class RemoveReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(RemoveReply, WritesTheRow) {
  const ReplyCase& c = GetParam();
  auto dev = devtest::StartDevice(3);
  strDeviceConn conn = c.reply ? devtest::ConnTo(*dev) : devtest::ConnOfType(3);
  if (c.reply) dev->SetFault(Reply(c.reply));
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  Node n("p1");
  strLog row;
  row.nResult = 1;
  row.strDetail = u"old";
  EXPECT_EQ(c.result, fc.DB_RemoveUser(n.get(), &row, 0)) << c.what;
  EXPECT_EQ(c.result, row.nResult) << c.what;
  EXPECT_EQ(c.message, row.strMessage) << c.what;
  EXPECT_EQ(c.detail, row.strDetail) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, RemoveReply,
    ::testing::Values(
        ReplyCase{"done", R"({"command":"remove_user","status":"SUCCESS"})", 1, u"Remove user successfully", u"old"},
        ReplyCase{"unknown id", R"({"command":"remove_user","status":"fail_uuid_not_exist"})", 0,
                  u"Can not find this ID", u"Can not find this ID"},
        ReplyCase{"other status", R"({"command":"remove_user","status":"fail_busy"})", 0, u"fail_busy", u"fail_busy"},
        ReplyCase{"another command", R"({"command":"namelist","status":"SUCCESS"})", 0, u"SUCCESS", u"SUCCESS"},
        ReplyCase{"no command", R"({"status":"SUCCESS"})", 0, u"SUCCESS", u"SUCCESS"},
        ReplyCase{"no status", R"({"command":"remove_user"})", 0, u"Failed", u"Failed"},
        ReplyCase{"null status", R"({"command":"remove_user","status":null})", 0, u"Failed", u"Failed"},
        ReplyCase{"status twice", R"({"command":"remove_user","status":"fail","status":"SUCCESS"})", 0, u"Failed",
                  u"Failed"},
        ReplyCase{"not JSON", "<html>SUCCESS</html>", 0, u"Failed", u"Failed"},
        ReplyCase{"array", R"(["SUCCESS"])", 0, u"Unknown Error", u"Unknown Error"},
        ReplyCase{"no device", nullptr, 0, u"Connect Failed", u"old"}));

// ------------------------------------------------------------------ XML device

TEST(RemoveUserXml, ByIdAndByNameWithTheirBodies) {
  auto dev = devtest::StartDevice(10);
  dev->GetStore().AddPerson(StoredPerson("7", "A]]>B"));
  dev->GetStore().AddPerson(StoredPerson("8", "Ben"));
  strDeviceConn conn = devtest::ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<config xmlns=\"http://www.zelvantor.com/ver10/XMLSchema\" version=\"1.0\">\r\n";

  Node byName("ignored", "A]]>B");
  strLog row;
  ASSERT_EQ(1, fc.DB_RemoveUserXml(byName.get(), &row, 1));
  EXPECT_EQ(1, row.nResult);
  EXPECT_EQ(u"Success", row.strMessage);
  auto rq = dev->Requests();
  ASSERT_EQ(1u, rq.size());
  EXPECT_EQ("/DeleteTargetFace", rq[0].path);
  EXPECT_EQ(head +
                "<deleteAction><deleteType type=\"deleteType\">byName</deleteType>"
                "<name type=\"string\" maxLen=\"127\"><![CDATA[A]]]]><![CDATA[>B]]></name></deleteAction></config>\r\n",
            rq[0].body);

  Node byId("8");
  ASSERT_EQ(1, fc.DB_RemoveUserXml(byId.get(), &row, 0));
  EXPECT_EQ(head +
                "<deleteAction><deleteType type=\"deleteType\">byPersonID</deleteType>"
                "<personID type=\"uint32\">8</personID></deleteAction></config>\r\n",
            dev->Requests()[1].body);
  EXPECT_EQ(0u, dev->GetStore().Count());

  // Not there: the device says fail.
  ASSERT_EQ(0, fc.DB_RemoveUserXml(byId.get(), &row, 0));
  EXPECT_EQ(0, row.nResult);
  EXPECT_EQ(u"Fail", row.strMessage);

  // A failed transfer leaves the row as it was.
  strDeviceConn dead = devtest::ConnOfType(10);
  CFaceCmdParser gone(&dead, &link);
  strLog kept;
  kept.nResult = 1;
  kept.strMessage = u"before";
  EXPECT_EQ(0, gone.DB_RemoveUserXml(byId.get(), &kept, 0));
  EXPECT_EQ(1, kept.nResult);
  EXPECT_EQ(u"before", kept.strMessage);
  // Other device types have no such way.
  strDeviceConn json = devtest::ConnTo(*dev);
  json.nDeviceType = 3;
  CFaceCmdParser other(&json, &link);
  EXPECT_EQ(0, other.DB_RemoveUserXml(byId.get(), &row, 0));
}

// ------------------------------------------------------------------ everyone

struct AllCase {
  int type;
  int removeLog;
  const char* sent;  // apibody, or the XML body after the config line
};
std::ostream& operator<<(std::ostream& o, const AllCase& c) { return o << "type " << c.type << " log " << c.removeLog; }

class RemoveAll : public ::testing::TestWithParam<AllCase> {};

TEST_P(RemoveAll, EmptiesTheDeviceAndSetsTheRow) {
  const AllCase& c = GetParam();
  auto dev = devtest::StartDevice(c.type);
  dev->GetStore().AddPerson(StoredPerson("1", "Anna"));
  strDeviceConn conn = devtest::ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  strLog row;
  ASSERT_EQ(1, fc.DB_RemoveAllUsers(&row, c.removeLog));
  EXPECT_EQ(1, row.nResult);
  EXPECT_EQ(0u, dev->GetStore().Count());
  auto rq = dev->Requests();
  ASSERT_EQ(1u, rq.size());
  if (c.type == 10) {
    EXPECT_EQ(u"Success", row.strMessage);
    EXPECT_EQ(std::string(c.sent), rq[0].body.substr(rq[0].body.find("version=\"1.0\">\r\n") + 16));
  } else {
    EXPECT_EQ(c.sent, rq[0].apibody);
    EXPECT_EQ(u"SUCCESS", row.strMessage);
    EXPECT_EQ(u"SUCCESS", row.strDetail);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, RemoveAll,
    ::testing::Values(
        AllCase{7, 1, R"({"command":"clear_all_user","remove_log": true})"},
        AllCase{3, 0, R"({"command":"clear_all_user","remove_log": false})"},
        AllCase{8, 1, R"({"command":"clear_all_user","remove_log": true})"},
        AllCase{1, 1, R"({"command":"clear_all_user"})"},
        AllCase{4, 0, R"({"command":"clear_all_user"})"},
        AllCase{10, 1,
                "<deleteAction><deleteType type=\"deleteType\">removeAll</deleteType></deleteAction></config>\r\n"}));

TEST(RemoveAllFailures, NeverLeaveAStaleSuccess) {
  auto dev = devtest::StartDevice(3);
  strDeviceConn conn = devtest::ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  strLog row;
  row.nResult = 1;
  dev->SetFault(Reply(R"({"command":"clear_all_user","status":"fail_busy"})"), 1);
  EXPECT_EQ(0, fc.DB_RemoveAllUsers(&row, 0));
  EXPECT_EQ(0, row.nResult);
  EXPECT_EQ(u"fail_busy", row.strMessage);
  EXPECT_EQ(u"fail_busy", row.strDetail);

  row.nResult = 1;
  dev->SetFault(Reply(R"({"command":"remove_user","status":"SUCCESS"})"), 1);
  EXPECT_EQ(0, fc.DB_RemoveAllUsers(&row, 0));
  EXPECT_EQ(0, row.nResult);

  strDeviceConn dead = devtest::ConnOfType(3);
  CFaceCmdParser gone(&dead, &link);
  row.nResult = 1;
  EXPECT_EQ(0, gone.DB_RemoveAllUsers(&row, 0));
  EXPECT_EQ(0, row.nResult);
  EXPECT_EQ(u"Connect Failed", row.strMessage);

  // Types without a way to empty a device.
  for (int type : {2, 6, 9, 11}) {
    strDeviceConn c = devtest::ConnOfType(type);
    CFaceCmdParser p(&c, &link);
    EXPECT_EQ(0, p.DB_RemoveAllUsers(&row, 0)) << type;
  }
}

// ------------------------------------------------------------------ host application

TEST(RemoveFromHost, RemovesByUuidAndRefusesUuidsThatDoNotFit) {
  zlfake::FakeHost host;
  host.GetStore().AddPerson(StoredPerson("h1", "Hana"));
  strDeviceConn conn = devtest::ConnOfType(9);
  strHostLink link = host.Link();
  CFaceCmdParser fc(&conn, &link);

  Node n("h1");
  strLog row;
  ASSERT_EQ(1, fc.DB_RemoveUser(n.get(), &row, 0));
  EXPECT_EQ(1, row.nResult);
  EXPECT_EQ(u"Remove user successfully", row.strMessage);
  auto pk = host.Packets();
  ASSERT_EQ(1u, pk.size());
  EXPECT_EQ(5, pk[0].subCommand);
  ASSERT_EQ(522u, pk[0].data.size());
  EXPECT_EQ(2, pk[0].data[0]);
  EXPECT_EQ("h1", zlfake::FixedUtf16ToUtf8(pk[0].data.data() + 2, 260));
  EXPECT_EQ(0u, host.GetStore().Count());

  // Not there: value 0.
  ASSERT_EQ(0, fc.DB_RemoveUser(n.get(), &row, 0));
  EXPECT_EQ(0, row.nResult);
  EXPECT_EQ(u"Failed", row.strMessage);

  // A refused request and a reply shorter than its head.
  zlfake::HostFault refuse;
  refuse.refuse = true;
  host.SetFault(refuse, 1);
  EXPECT_EQ(0, fc.DB_RemoveUser(n.get(), &row, 0));
  zlfake::HostFault shortReply;
  shortReply.data = std::vector<uint8_t>(43, 1);
  host.SetFault(shortReply, 1);
  EXPECT_EQ(0, fc.DB_RemoveUser(n.get(), &row, 0));

  // A UUID of 260 characters would be cut into someone else's: nothing is sent.
  host.ClearPackets();
  Node longId(std::string(260, 'x'));
  EXPECT_EQ(0, fc.DB_RemoveUser(longId.get(), &row, 0));
  EXPECT_TRUE(host.Packets().empty());
}

// ------------------------------------------------------------------ local engine store

// An engine that removes nothing.
class StuckEngine final : public CHumanDetection {
 public:
  int calls = 0;
  bool CreateLM(int, int, const char*) override { return true; }
  void ReleaseLM() override {}
  bool CreateFR(int, int, int, const char*, const char*, const char*, const char*) override { return true; }
  bool Reserved3() override { return false; }
  bool Reserved4() override { return false; }
  bool Reserved5() override { return false; }
  void ReleaseFR() override {}
  bool EnrollFace(const BYTE*, int, int, char*, int) override { return false; }
  int RemoveEnrolledFace(int, const char*, int) override { return ++calls; }
};

TEST(RemoveFromLocalStore, RemovesEveryEntryOfThePerson) {
  std::string folder = LoadEngine();
  WriteIndex(folder, 0,
             "[SETUP]\r\ndb_num=6\r\n[DATA NAME]\r\nName_1=Ben\r\nName_2=Anna\r\nName_3=Cleo\r\nName_4=Ben\r\n"
             "Name_5=Anna\r\nName_6=Dan\r\n");
  strDeviceConn conn = devtest::ConnOfType(2);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  ASSERT_NE(nullptr, fc.m_pEngine);
  Node anna("Anna");
  strLog row;
  ASSERT_EQ(1, fc.DB_RemoveUser(anna.get(), &row, 0));
  EXPECT_EQ(1, row.nResult);
  EXPECT_EQ(u"Remove user successfully", row.strMessage);
  UserFacesList list;
  int count = 0;
  ASSERT_EQ(1, fc.DB_GetUserList(0, &count, nullptr, nullptr));
  EXPECT_EQ(4, count);
  ASSERT_EQ(1, fc.DB_GetUserList(1, &count, &list, nullptr));
  std::string names;
  for (auto* p : list) names += S(p->user.strName) + ";";
  EXPECT_EQ("Ben;Cleo;Dan;", names);
  ClearUserList(&list);

  // Nobody by that name: reported as removed.
  ASSERT_EQ(1, fc.DB_RemoveUser(anna.get(), &row, 0));
}

TEST(RemoveFromLocalStore, StopsWhenTheEngineRemovesNothing) {
  std::string folder = LoadEngine();
  WriteIndex(folder, 0, "[SETUP]\r\ndb_num=2\r\n[DATA NAME]\r\nName_1=Anna\r\nName_2=Anna\r\n");
  strDeviceConn conn = devtest::ConnOfType(2);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  CHumanDetection* real = fc.m_pEngine;
  StuckEngine stuck;
  fc.m_pEngine = &stuck;
  Node anna("Anna");
  strLog row;
  EXPECT_EQ(0, fc.DB_RemoveUser(anna.get(), &row, 0));
  EXPECT_EQ(1, stuck.calls);
  EXPECT_EQ(0, row.nResult);
  EXPECT_EQ(u"Failed", row.strMessage);
  // Without an engine nothing can be removed.
  fc.m_pEngine = nullptr;
  EXPECT_EQ(0, fc.DB_RemoveUser(anna.get(), &row, 0));
  fc.m_pEngine = real;
}

TEST(RemoveUser, OtherTypesAndAMissingRow) {
  strHostLink link;
  Node n("x");
  for (int type : {6, 10, 11}) {
    strDeviceConn c = devtest::ConnOfType(type);
    CFaceCmdParser p(&c, &link);
    strLog row;
    EXPECT_EQ(0, p.DB_RemoveUser(n.get(), &row, 0)) << type;
    EXPECT_EQ(u"Failed", row.strMessage);
  }
  auto dev = devtest::StartDevice(3);
  dev->GetStore().AddPerson(StoredPerson("x", "X"));
  strDeviceConn conn = devtest::ConnTo(*dev);
  CFaceCmdParser fc(&conn, &link);
  EXPECT_EQ(1, fc.DB_RemoveUser(n.get(), nullptr, 0));
}

}  // namespace
