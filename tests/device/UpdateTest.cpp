// Changing people on every kind of device: the JSON "update_user" body with its
// whitespace, the XML device's own record edited and posted back, the host
// application's update request and the local engine's name file.
#include "PersonWriteTestUtil.h"

using namespace pwtest;

namespace {

zlfake::Fault Reply(const std::string& body) {
  zlfake::Fault f;
  f.body = body;
  return f;
}

const std::string T7 = "\t\t\t\t\t\t\t   ";
const std::string T9 = "\t\t\t\t\t\t\t\t\t";

// ------------------------------------------------------------------ JSON bodies

struct BodyCase {
  int type;
  const char* schedule;
  std::string tail;  // what follows the adv_group member; %WEL% is the welcome picture
};
std::ostream& operator<<(std::ostream& o, const BodyCase& c) { return o << "type " << c.type; }

class UpdateBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(UpdateBody, MembersWhitespaceAndNoPictures) {
  const BodyCase& c = GetParam();
  auto dev = devtest::StartDevice(c.type);
  zlfake::Person stored;
  stored.uuid = "u-1";
  stored.name = "Old";
  stored.pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(8, 8)));
  dev->GetStore().AddPerson(stored);
  strDeviceConn conn = devtest::ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  Node n("u-1", "New\t\"x\"");
  n->user.strOrg = u"Org";
  n->user.nGroup = 5;
  n->user.strID1 = u"id1";
  n->user.strPinCode = u"77";
  n.Add(zlfake::MakeJpeg(16, 16), "", 0, 3);
  const std::string wel = zlfake::Base64Encode(zlfake::MakeJpeg(12, 12, 9));
  n->SetWelcomeImage(3, A(wel));
  strLog row;
  row.strDetail = u"kept";
  ASSERT_EQ(1, fc.DB_UpdateUser(n.get(), W(c.schedule), &row, nullptr));
  EXPECT_EQ(1, row.nResult);
  EXPECT_EQ(u"Update user successfully", row.strMessage);
  EXPECT_EQ(u"kept", row.strDetail);
  std::string tail = c.tail;
  if (tail.find("%WEL%") != std::string::npos) tail.replace(tail.find("%WEL%"), 5, wel);
  const std::string expected = "{\"command\":\"update_user\"," + T7 + "\"UUID\":\"u-1\"," + T7 + "\"info\":" + T7 + "{" +
                               T9 + "\"name\":\"New\\t\\\"x\\\"\"," + T9 + "\"employee_number\":\"\"," + T9 +
                               "\"organization\":\"Org\"," + T9 + "\"adv_group\":\"5\"" + tail + "}";
  ASSERT_EQ(1u, dev->Requests().size());
  EXPECT_EQ(expected, dev->Requests()[0].apibody);
  auto p = dev->GetStore().Find("u-1");
  EXPECT_EQ("New\t\"x\"", p->name);
  EXPECT_EQ(1u, p->pictures.size());  // an update carries no pictures
}

INSTANTIATE_TEST_SUITE_P(
    Types, UpdateBody,
    ::testing::Values(
        BodyCase{3, "", R"(},"custom_info": {"id":"id1","id2":"","email":"","wiegand_code":""},"welcome_pic":"%WEL%")"},
        BodyCase{8, R"("schedule":{"Mon":""})",
                 R"(,"schedule":{"Mon":""}},"custom_info": {"id":"id1","id2":"","email":"","wiegand_code":""},)"
                 R"("welcome_pic":"%WEL%")"},
        BodyCase{7, "", R"(},"custom_info": {"id":"id1","id2":"","email":"","wiegand_code":"","pincode":"77"})"},
        BodyCase{1, "", R"(,"note2":[{"Card":""},{"ID1":"id1"},{"ID2":""}]})"},
        BodyCase{5, R"("schedule":{"Mon":"0000-2400"})",
                 R"(,"schedule":{"Mon":"0000-2400"},"note2":[{"Card":""},{"ID1":"id1"},{"ID2":""}]})"}));

struct ReplyCase {
  const char* what;
  const char* reply;  // null: no device listening
  int result;
  const char16_t* message;
};
std::ostream& operator<<(std::ostream& o, const ReplyCase& c) { return o << c.what; }

class UpdateReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(UpdateReply, ResultAndMessage) {
  const ReplyCase& c = GetParam();
  auto dev = devtest::StartDevice(4);
  if (c.reply) dev->SetFault(Reply(c.reply));
  strDeviceConn conn = c.reply ? devtest::ConnTo(*dev) : devtest::ConnOfType(4);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  Node n("u-1");
  strLog row;
  row.nResult = 1;
  row.strMessage = u"old";
  EXPECT_EQ(c.result, fc.DB_UpdateUser(n.get(), CString(), &row, nullptr)) << c.what;
  EXPECT_EQ(c.result, row.nResult) << c.what;
  EXPECT_EQ(c.message, row.strMessage) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, UpdateReply,
    ::testing::Values(
        ReplyCase{"done", R"({"command":"update_user","status":"SUCCESS"})", 1, u"Update user successfully"},
        ReplyCase{"unknown id", R"({"command":"update_user","status":"fail_uuid_not_exist"})", 0,
                  u"fail_uuid_not_exist"},
        ReplyCase{"no command", R"({"status":"SUCCESS"})", 0, u"SUCCESS"},
        ReplyCase{"another command", R"({"command":"register_user","status":"SUCCESS"})", 0, u"SUCCESS"},
        ReplyCase{"no status", R"({"command":"update_user"})", 0, u"old"},
        ReplyCase{"array", R"([1])", 0, u"Unknown Error"},
        ReplyCase{"not JSON", "SUCCESS", 0, u"old"},
        ReplyCase{"no device", nullptr, 0, u"Connect Failed"}));

// ------------------------------------------------------------------ XML device

class UpdateXml : public ::testing::Test {
 protected:
  std::unique_ptr<zlfake::FakeDevice> dev = devtest::StartDevice(10);
  strDeviceConn conn = devtest::ConnTo(*dev);
  strHostLink link;
  std::string oldPicture = zlfake::Base64Encode(zlfake::MakeJpeg(8, 8, 1));
  void SetUp() override {
    zlfake::Person p;
    p.uuid = "5";
    p.name = "Old";
    p.organization = "OrgOld";
    p.comment = "c0";
    p.pictures.push_back(oldPicture);
    p.width = p.height = 8;
    dev->GetStore().AddPerson(p);
  }
  // The person as the device gives it (faces and record text).
  Node Read(CFaceCmdParser& fc) {
    Node n("5", "Old", 1);
    EXPECT_EQ(1, fc.DB_GetUserFaces(n.get(), 0));
    EXPECT_FALSE(n->user.strDeviceData.IsEmpty());
    dev->ClearRequests();
    return n;
  }
};

TEST_F(UpdateXml, EditsTheTextsOfTheDevicesOwnRecord) {
  CFaceCmdParser fc(&conn, &link);
  Node n = Read(fc);
  n->user.strName = u"New <&>";
  n->user.strOrg = u"";  // empty: the stored text stays
  n->user.strID1 = u"c9";
  strLog row;
  ASSERT_EQ(1, fc.DB_UpdateUser(n.get(), CString(), &row, nullptr));
  EXPECT_EQ(1, row.nResult);
  EXPECT_EQ(u"Update user successfully", row.strMessage);
  auto rq = dev->Requests();
  ASSERT_EQ(1u, rq.size());
  EXPECT_EQ("/EditTargetFace", rq[0].path);
  EXPECT_NE(std::string::npos, rq[0].body.find("<![CDATA[New <&>]]>"));
  EXPECT_NE(std::string::npos, rq[0].body.find("<pictureData type=\"string\" maxLen=\"273080\">"));
  auto p = dev->GetStore().Find("5");
  EXPECT_EQ("New <&>", p->name);
  EXPECT_EQ("OrgOld", p->organization);
  EXPECT_EQ("c9", p->comment);
  EXPECT_EQ(std::vector<std::string>{oldPicture}, p->pictures);
  EXPECT_EQ(8, p->width);
}

TEST_F(UpdateXml, ANewFaceReplacesTheFirstPicture) {
  CFaceCmdParser fc(&conn, &link);
  Node n = Read(fc);
  n->faces.front()->nState = 2;
  const std::string jpeg = zlfake::MakeJpeg(40, 30, 2);
  n.Add(jpeg);
  strLog row;
  ASSERT_EQ(1, fc.DB_UpdateUser(n.get(), CString(), &row, nullptr));
  const std::string body = dev->Requests()[0].body;
  EXPECT_NE(std::string::npos, body.find("<size type=\"uint32\">" + std::to_string(jpeg.size()) + "</size>"));
  auto p = dev->GetStore().Find("5");
  EXPECT_EQ(std::vector<std::string>{zlfake::Base64Encode(jpeg)}, p->pictures);
  EXPECT_EQ(40, p->width);
  EXPECT_EQ(30, p->height);
}

TEST_F(UpdateXml, RecordsThatCannotBeEditedSendNothing) {
  CFaceCmdParser fc(&conn, &link);
  strLog row;
  row.strMessage = u"old";
  Node n("5", "X", 1);
  // No faceImgs: the "format" edit finds no element.
  n->user.strDeviceData = "<config><personID>5</personID><personInfo><name>Old</name></personInfo></config>";
  EXPECT_EQ(0, fc.DB_UpdateUser(n.get(), CString(), &row, nullptr));
  n->user.strDeviceData = "";
  EXPECT_EQ(0, fc.DB_UpdateUser(n.get(), CString(), &row, nullptr));
  n->user.strDeviceData = "<config><personInfo>";
  EXPECT_EQ(0, fc.DB_UpdateUser(n.get(), CString(), &row, nullptr));
  EXPECT_EQ(0u, dev->RequestCount());
  EXPECT_EQ(u"old", row.strMessage);

  // The device does not know the person: "Fail".
  n->user.strDeviceData =
      "<config><personID>99</personID><personInfo><name>A</name></personInfo>"
      "<faceImgs><item><pictureData>x</pictureData><format>jpg</format></item></faceImgs></config>";
  EXPECT_EQ(0, fc.DB_UpdateUser(n.get(), CString(), &row, nullptr));
  EXPECT_EQ(u"Fail", row.strMessage);
  // A failed transfer leaves the texts as they were.
  strDeviceConn dead = devtest::ConnOfType(10);
  CFaceCmdParser gone(&dead, &link);
  row.strMessage = u"old";
  EXPECT_EQ(0, gone.DB_UpdateUser(n.get(), CString(), &row, nullptr));
  EXPECT_EQ(u"old", row.strMessage);
}

// ------------------------------------------------------------------ host application

TEST(UpdateOnHost, HeaderAloneFlaggedAsUpdate) {
  zlfake::FakeHost host;
  zlfake::Person stored;
  stored.uuid = "h1";
  stored.name = "Old";
  stored.pictures.push_back("AAAA");
  host.GetStore().AddPerson(stored);
  strDeviceConn conn = devtest::ConnOfType(9);
  strHostLink link = host.Link();
  CFaceCmdParser fc(&conn, &link);
  Node n("h1", "New");
  n->user.nGroup = 4;
  n.Add(zlfake::MakeJpeg(8, 8));
  strLog row;
  ASSERT_EQ(1, fc.DB_UpdateUser(n.get(), CString(), &row, nullptr));
  EXPECT_EQ(1, row.nResult);
  EXPECT_EQ(u"Update user successfully", row.strMessage);
  const auto d = host.Packets().back().data;
  ASSERT_EQ(2176u, d.size());
  int32_t update, count;
  std::memcpy(&update, d.data() + 4, 4);
  std::memcpy(&count, d.data() + 2132, 4);
  EXPECT_EQ(4, d[0]);
  EXPECT_EQ(1, update);
  EXPECT_EQ(0, count);
  auto p = host.GetStore().Find("h1");
  EXPECT_EQ("New", p->name);
  EXPECT_EQ("4", p->adv_group);
  EXPECT_EQ(std::vector<std::string>{"AAAA"}, p->pictures);

  Node unknown("h9");
  EXPECT_EQ(0, fc.DB_UpdateUser(unknown.get(), CString(), &row, nullptr));
  EXPECT_EQ(0, row.nResult);
  EXPECT_EQ(u"Failed", row.strMessage);
  zlfake::HostFault refuse;
  refuse.refuse = true;
  host.SetFault(refuse, 1);
  row.strMessage = u"old";
  EXPECT_EQ(0, fc.DB_UpdateUser(n.get(), CString(), &row, nullptr));
  EXPECT_EQ(u"old", row.strMessage);
}

// ------------------------------------------------------------------ local engine

TEST(UpdateOnLocalEngine, RenamesEveryEntryOfThePerson) {
  std::string folder = LoadEngine();
  const std::string index =
      "[SETUP]\r\ndb_num=4\r\n[DATA NAME]\r\nName_1=Anna\r\nName_2=Ben\r\nName_3=Anna\r\nName_4=Anna\r\n";
  WriteIndex(folder, 0, index);
  strDeviceConn conn = devtest::ConnOfType(2);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  Node n("Anna", "Anne");
  strLog row;
  ASSERT_EQ(1, fc.DB_UpdateUser(n.get(), CString(), &row, nullptr));
  UserFacesList list;
  int count = 0;
  ASSERT_EQ(1, fc.DB_GetUserList(1, &count, &list, nullptr));
  std::string names;
  for (auto* p : list) names += S(p->user.strName) + ";";
  EXPECT_EQ("Anne;Ben;", names);
  ClearUserList(&list);
  const std::string ini = folder + "/FRenroll/cam1/FaceName.ini";
  const std::string renamed = zltest::ReadFile(ini);
  EXPECT_NE(std::string::npos, renamed.find("Name_4=Anne"));

  // Nobody under that name: nothing taken.
  EXPECT_EQ(0, fc.DB_UpdateUser(n.get(), CString(), &row, nullptr));
  // A line break would write new lines into the file.
  Node evil("Ben", "X\r\n[SETUP]\r\ndb_num=99");
  EXPECT_EQ(0, fc.DB_UpdateUser(evil.get(), CString(), &row, nullptr));
  EXPECT_EQ(renamed, zltest::ReadFile(ini));
}

TEST(UpdateUser, TypesWithoutAWay) {
  strHostLink link;
  Node n("x");
  for (int type : {0, 6, 11}) {
    strDeviceConn c = devtest::ConnOfType(type);
    CFaceCmdParser p(&c, &link);
    strLog row;
    row.nResult = 1;
    EXPECT_EQ(0, p.DB_UpdateUser(n.get(), CString(), &row, nullptr)) << type;
    EXPECT_EQ(0, row.nResult);
  }
}

}  // namespace
