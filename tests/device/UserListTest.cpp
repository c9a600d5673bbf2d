// Reading people and faces from every kind of device: JSON, XML paging, the host
// application and the local engine store.
#include "DeviceTestUtil.h"
#include "FakeHost.h"
#include "PersonWrite.h"

#include <cstdlib>
#include <filesystem>

using namespace devtest;
namespace fs = std::filesystem;

namespace {

struct ListHolder {
  UserFacesList list;
  ~ListHolder() { ClearUserList(&list); }
  strUserFaces* At(size_t i) {
    auto it = list.begin();
    std::advance(it, static_cast<long>(i));
    return *it;
  }
};

zlfake::Person Person(const std::string& id, const std::string& name, int pictures = 1) {
  zlfake::Person p;
  p.uuid = id;
  p.name = name;
  for (int i = 0; i < pictures; ++i) p.pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(8, 8, i)));
  return p;
}

// The namelist request of each JSON type, for the list and for the count.
struct ListCase {
  int type;
  int wantList;
  const char* apibody;
};

class JsonNamelist : public ::testing::TestWithParam<ListCase> {};

TEST_P(JsonNamelist, SendsItsBodyAndReadsThePeople) {
  const ListCase& c = GetParam();
  auto dev = StartDevice(c.type);
  dev->GetStore().AddPerson(Person("u1", "Ann"));
  dev->GetStore().AddPerson(Person("u2", "Bob"));
  strDeviceConn conn = ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  ListHolder h;
  int count = 0;
  ASSERT_EQ(1, fc.DB_GetUserList(c.wantList, &count, c.wantList ? &h.list : nullptr, nullptr));
  EXPECT_EQ(2, count);
  auto rq = dev->Requests();
  ASSERT_EQ(1u, rq.size());
  EXPECT_EQ(c.apibody, rq[0].apibody);
  if (c.wantList) {
    ASSERT_EQ(2u, h.list.size());
    EXPECT_EQ(u"u1", h.At(0)->user.strUUID);
    EXPECT_EQ(u"Bob", h.At(1)->user.strName);
    EXPECT_EQ(1, h.At(0)->bFromDevice);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, JsonNamelist,
                         ::testing::Values(ListCase{1, 1, "{\"command\":\"namelist\"}"},
                                           ListCase{3, 1, "{\"command\":\"namelist\"}"},
                                           ListCase{3, 0, "{\"command\":\"namelist\",\"only_count\":true}"},
                                           ListCase{4, 0, "{\"command\":\"namelist\"}"},
                                           ListCase{5, 1, "{\"command\":\"namelist\"}"},
                                           ListCase{7, 0, "{\"command\":\"namelist\"}"},
                                           ListCase{8, 0, "{\"command\":\"namelist\",\"only_count\":true}"}),
                         [](const ::testing::TestParamInfo<ListCase>& i) {
                           return "Type" + std::to_string(i.param.type) + (i.param.wantList ? "List" : "Count");
                         });

TEST(GetUserList, EngineVersionAndFailures) {
  auto dev = StartDevice(3);
  dev->GetStore().engineVer = "2.1";
  strDeviceConn conn = ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  strDeviceVersionInfo v;
  std::memset(&v, 'x', sizeof v);
  int count = 0;
  ASSERT_EQ(1, fc.DB_GetUserList(0, &count, nullptr, &v));
  EXPECT_STREQ("", v.szEngineType);
  EXPECT_STREQ("", v.szEngineVersion);
  EXPECT_STREQ("2.1", v.szDeviceVersion);

  // A failure status, a wrong reply and a failed transfer: 0, the count stays -1, the list as it was.
  ListHolder h;
  strFaceUser keep;
  keep.strUUID = u"keep";
  FindOrAddUser(&h.list, &keep, 1);
  zlfake::Fault f;
  f.body = R"({"command":"namelist","status":"fail_busy","note":"SUCCESS","total_count":0})";
  dev->SetFault(f, 1);
  EXPECT_EQ(0, fc.DB_GetUserList(1, &count, &h.list, nullptr));
  EXPECT_EQ(-1, count);
  f = zlfake::Fault();
  f.nonJson = true;
  dev->SetFault(f, 1);
  EXPECT_EQ(0, fc.DB_GetUserList(1, &count, &h.list, nullptr));
  EXPECT_EQ(1u, h.list.size());
  // A device without people empties the list.
  ASSERT_EQ(1, fc.DB_GetUserList(1, &count, &h.list, nullptr));
  EXPECT_EQ(0, count);
  EXPECT_TRUE(h.list.empty());
  dev->Stop();
  EXPECT_EQ(0, fc.DB_GetUserList(1, &count, &h.list, nullptr));
  EXPECT_EQ(-1, count);
}

TEST(GetUserList, TypesWithoutAWaySendNothing) {
  for (int t : {0, 6, 11, 12}) {
    strDeviceConn conn = ConnOfType(t);
    strHostLink link;
    CFaceCmdParser fc(&conn, &link);
    int count = 5;
    ListHolder h;
    EXPECT_EQ(0, fc.DB_GetUserList(1, &count, &h.list, nullptr)) << t;
    EXPECT_EQ(-1, count);
    strFaceUser u;
    strUserFaces node(&u, 1);
    EXPECT_EQ(0, fc.DB_GetUserFaces(&node, 0)) << t;
  }
  strDeviceConn conn = ConnOfType(3);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  EXPECT_EQ(0, fc.DB_GetUserFaces(nullptr, 0));
}

TEST(GetUserFaces, JsonFacesAndWelcomePicture) {
  auto dev = StartDevice(3);
  zlfake::Person p = Person("u1", "Ann", 3);
  p.welcome_pic = zlfake::Base64Encode(zlfake::MakeJpeg(4, 4));
  dev->GetStore().AddPerson(p);
  strDeviceConn conn = ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  strFaceUser u;
  u.strUUID = u"u1";
  strUserFaces node(&u, 1);
  ASSERT_EQ(1, fc.DB_GetUserFaces(&node, 1));
  EXPECT_EQ("{\"command\":\"face_images\",\"UUID\":\"u1\",\"limit\":1}", dev->Requests()[0].apibody);
  EXPECT_EQ(1u, node.faces.size());
  EXPECT_EQ(1, node.bFacesLoaded);
  ASSERT_NE(nullptr, node.pWelcome);
  EXPECT_EQ(0, node.pWelcome->nState);
  node.ClearFaces();
  ASSERT_EQ(1, fc.DB_GetUserFaces(&node, 0));
  ASSERT_EQ(3u, node.faces.size());
  EXPECT_EQ(p.pictures[2], S(node.faces.back()->strImage));
  EXPECT_EQ(1, node.faces.back()->bFromDevice);

  strFaceUser other;
  other.strUUID = u"nobody";
  strUserFaces missing(&other, 1);
  EXPECT_EQ(0, fc.DB_GetUserFaces(&missing, 0));  // "fail_uuid_not_exist" is no success
  EXPECT_EQ(0, missing.bFacesLoaded);
}

TEST(GetUserFaces, EveryJsonTypeSendsTheSameBodyAndOnlyServersTakeWelcomePictures) {
  for (int type : {1, 3, 4, 5, 7, 8}) {
    auto dev = StartDevice(type);
    zlfake::Person p = Person("id\"1", "Ann", 2);
    p.welcome_pic = zlfake::Base64Encode(zlfake::MakeJpeg(4, 4));
    dev->GetStore().AddPerson(p);
    strDeviceConn conn = ConnTo(*dev);
    strHostLink link;
    CFaceCmdParser fc(&conn, &link);
    strFaceUser u;
    u.strUUID = u"id\"1";
    strUserFaces node(&u, 1);
    ASSERT_EQ(1, fc.DB_GetUserFaces(&node, 0)) << type;
    auto rq = dev->Requests();
    ASSERT_EQ(1u, rq.size());
    EXPECT_EQ("{\"command\":\"face_images\",\"UUID\":\"id\\\"1\",\"limit\":0}", rq[0].apibody) << type;
    EXPECT_EQ(2u, node.faces.size()) << type;
    EXPECT_EQ(type == 3 || type == 8, node.pWelcome != nullptr) << type;
    // A reply for another command carries no faces for this request.
    zlfake::Fault f;
    f.wrongCommand = true;
    dev->SetFault(f, 1);
    node.ClearFaces();
    ASSERT_EQ(1, fc.DB_GetUserFaces(&node, 0)) << type;
    EXPECT_TRUE(node.faces.empty()) << type;
  }
}

// Entries a face reply announces but does not fill (a non-text picture, a count
// above the items present) give no empty face that a synchronization would copy on.
TEST(GetUserFaces, OnlyPicturesTheReplyCarries) {
  struct Case {
    int type;
    const char* reply;
  } cases[] = {
      {3, R"({"command":"face_images","status":"SUCCESS","pictures":["QUFB",null,{},""]})"},
      {10, "<config><personID>1</personID><personInfo><name>N</name></personInfo>"
           "<faceImgs count=\"3\"><item><pictureData>QUFB</pictureData></item>"
           "<item><pictureData></pictureData></item></faceImgs></config>"},
  };
  for (const auto& c : cases) {
    auto dev = StartDevice(c.type);
    std::string body = c.reply;
    dev->SetOverride([body](const zlfake::RecordedRequest&) -> std::optional<std::string> { return body; });
    strDeviceConn conn = ConnTo(*dev);
    strHostLink link;
    CFaceCmdParser fc(&conn, &link);
    strFaceUser u;
    u.strUUID = u"1";
    strUserFaces node(&u, 1);
    ASSERT_EQ(1, fc.DB_GetUserFaces(&node, 0)) << c.type;
    ASSERT_EQ(1u, node.faces.size()) << c.type;
    EXPECT_EQ("QUFB", S(node.faces.front()->strImage)) << c.type;
    EXPECT_EQ(1, node.bFacesLoaded) << c.type;
  }
}

const char kXmlHead[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<config xmlns=\"http://www.zelvantor.com/ver10/XMLSchema\" version=\"1.0\">\r\n";

TEST(XmlPaging, ReadsPagesOfTen) {
  auto dev = StartDevice(10);
  for (int i = 1; i <= 25; ++i) dev->GetStore().AddPerson(Person(std::to_string(i), "N" + std::to_string(i)));
  strDeviceConn conn = ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  ListHolder h;
  int count = 0;
  ASSERT_EQ(1, fc.DB_GetUserList(1, &count, &h.list, nullptr));
  EXPECT_EQ(25, count);
  ASSERT_EQ(25u, h.list.size());
  EXPECT_EQ(u"25", h.At(24)->user.strUUID);
  EXPECT_EQ(u"N25", h.At(24)->user.strName);
  auto rq = dev->Requests();
  ASSERT_EQ(3u, rq.size());
  for (int page = 0; page < 3; ++page) {
    EXPECT_EQ("/GetTargetFace", rq[page].path);
    EXPECT_EQ("admin", rq[page].basicUser);
    EXPECT_NE(std::string::npos, rq[page].body.find("<PageNum type=\"uint32\">" + std::to_string(page) + "</PageNum>\r\n"));
    EXPECT_NE(std::string::npos, rq[page].body.find("<PageSize type=\"uint32\">10</PageSize>\r\n"));
  }
  EXPECT_EQ(std::string(kXmlHead) +
                "<queryAction>\r\n<queryType type=\"queryType\">byPageNum</queryType>\r\n"
                "<queryType type=\"queryType\">PseronIDNameList</queryType>\r\n"
                "<PageNum type=\"uint32\">0</PageNum>\r\n<PageSize type=\"uint32\">10</PageSize>\r\n"
                "</queryAction>\r\n</config>\r\n",
            rq[0].body);

  // A failing second page keeps the first ten.
  dev->ClearRequests();
  int n = 0;
  dev->SetOverride([&n](const zlfake::RecordedRequest&) -> std::optional<std::string> {
    if (++n == 2) return std::string("<config><status errorCode=\"9\">fail</status></config>");
    return std::nullopt;
  });
  ASSERT_EQ(1, fc.DB_GetUserList(1, &count, &h.list, nullptr));
  EXPECT_EQ(10u, h.list.size());
  // A page without items ends the paging, whatever the count says.
  dev->SetOverride([](const zlfake::RecordedRequest&) -> std::optional<std::string> {
    return std::string("<config><l count=\"1000000\"></l><status errorCode=\"0\">success</status></config>");
  });
  dev->ClearRequests();
  ASSERT_EQ(1, fc.DB_GetUserList(1, &count, &h.list, nullptr));
  EXPECT_EQ(1u, dev->RequestCount());
  EXPECT_TRUE(h.list.empty());

  // A device that repeats one full page under a huge count: read once more, then done.
  std::string page = "<config><l count=\"2147483647\">";
  for (int i = 0; i < 10; ++i)
    page += "<item><id>" + std::to_string(i) + "</id><name><![CDATA[N" + std::to_string(i) + "]]></name></item>";
  page += "</l><status errorCode=\"0\">success</status></config>";
  dev->SetOverride([&page](const zlfake::RecordedRequest&) -> std::optional<std::string> { return page; });
  dev->ClearRequests();
  ASSERT_EQ(1, fc.DB_GetUserList(1, &count, &h.list, nullptr));
  EXPECT_EQ(2u, dev->RequestCount());
  EXPECT_EQ(10u, h.list.size());
}

TEST(XmlFaces, KeepsTheDeviceRecordAndReadsPictures) {
  auto dev = StartDevice(10);
  zlfake::Person p = Person("5", "Eve", 2);
  p.organization = "ACME";
  p.comment = "c-1";
  dev->GetStore().AddPerson(p);
  strDeviceConn conn = ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  strFaceUser u;
  u.strUUID = u"5";
  strUserFaces node(&u, 1);
  ASSERT_EQ(1, fc.DB_GetUserFaces(&node, 1));
  auto rq = dev->Requests();
  ASSERT_EQ(1u, rq.size());
  EXPECT_EQ(std::string(kXmlHead) +
                "<queryAction>\r\n<queryType type=\"queryType\">byPersonID</queryType>\r\n"
                "<personID type=\"uint32\">5</personID>\r\n</queryAction>\r\n</config>\r\n",
            rq[0].body);
  EXPECT_EQ(2u, node.faces.size());
  EXPECT_EQ(u"Eve", node.user.strName);
  EXPECT_EQ(u"ACME", node.user.strOrg);
  EXPECT_EQ(u"c-1", node.user.strID1);
  EXPECT_NE(-1, node.user.strDeviceData.Find("<faceImgs"));

  strFaceUser other;
  other.strUUID = u"9<x>";
  strUserFaces missing(&other, 1);
  EXPECT_EQ(0, fc.DB_GetUserFaces(&missing, 0));
  EXPECT_NE(std::string::npos, dev->Requests()[1].body.find("9&lt;x&gt;"));
}

TEST(HostApplication, ListsCountsAndFaces) {
  zlfake::FakeHost host;
  host.GetStore().AddPerson(Person("h1", "Hana"));
  zlfake::Person p = Person("h2", "Hugo", 0);
  p.pictures = {std::string(1000, 'A'), std::string(), std::string(2000, 'B')};
  host.GetStore().AddPerson(p);
  strDeviceConn conn = ConnOfType(9);
  strHostLink link = host.Link();
  CFaceCmdParser fc(&conn, &link);
  EXPECT_EQ(nullptr, fc.m_pParser);
  ASSERT_NE(nullptr, fc.m_pVMSParser);

  int count = 0;
  ASSERT_EQ(1, fc.DB_GetUserList(0, &count, nullptr, nullptr));
  EXPECT_EQ(2, count);
  auto pk = host.Packets();
  ASSERT_EQ(1u, pk.size());
  EXPECT_EQ(4, pk[0].subCommand);
  EXPECT_EQ(9, pk[0].deviceType);
  ASSERT_EQ(8u, pk[0].data.size());
  EXPECT_EQ(1, pk[0].data[0]);
  EXPECT_EQ(1, pk[0].data[4]);  // count only
  EXPECT_EQ("", pk[0].address);

  ListHolder h;
  ASSERT_EQ(1, fc.DB_GetUserList(1, &count, &h.list, nullptr));
  ASSERT_EQ(2u, h.list.size());
  EXPECT_EQ(u"Hugo", h.At(1)->user.strName);

  ASSERT_EQ(1, fc.DB_GetUserFaces(h.At(1), 0));
  ASSERT_EQ(2u, h.At(1)->faces.size());
  EXPECT_EQ(std::string(1000, 'A'), S(h.At(1)->faces.front()->strImage));
  EXPECT_EQ(std::string(2000, 'B'), S(h.At(1)->faces.back()->strImage));
  pk = host.Packets();
  EXPECT_EQ(6, pk.back().subCommand);
  EXPECT_EQ(522u, pk.back().data.size());
  EXPECT_EQ(3, pk.back().data[0]);
  EXPECT_EQ("h2", zlfake::FixedUtf16ToUtf8(pk.back().data.data() + 2, 260));

  // A UUID too long for the request is refused, not cut to someone else's.
  strFaceUser longId;
  longId.strUUID = CString(u'h', 260);
  strUserFaces tooLong(&longId, 1);
  const size_t sent = host.Packets().size();
  EXPECT_EQ(0, fc.DB_GetUserFaces(&tooLong, 0));
  EXPECT_EQ(sent, host.Packets().size());
}

TEST(HostApplication, TrustsNoLengths) {
  zlfake::FakeHost host;
  strDeviceConn conn = ConnOfType(9);
  strHostLink link = host.Link();
  CFaceCmdParser fc(&conn, &link);
  // A head saying 0 people: the records after it are not read.
  std::vector<uint8_t> zero(44 + 2124, 0);
  zero[44] = 'x';
  zlfake::HostFault f;
  f.data = zero;
  host.SetFault(f, 1);
  ListHolder h;
  strFaceUser keep;
  FindOrAddUser(&h.list, &keep, 1);
  int count = -7;
  ASSERT_EQ(1, fc.DB_GetUserList(1, &count, &h.list, nullptr));
  EXPECT_EQ(0, count);
  EXPECT_TRUE(h.list.empty());
  // A face list whose lengths run past the reply stops at its end.
  std::vector<uint8_t> faces(44 + 10, 'C');
  int32_t head[3] = {2, 10, 1000};
  std::memcpy(faces.data(), head, sizeof head);
  f.data = faces;
  host.SetFault(f, 1);
  strFaceUser u;
  u.strUUID = u"x";
  strUserFaces node(&u, 1);
  ASSERT_EQ(1, fc.DB_GetUserFaces(&node, 0));
  ASSERT_EQ(1u, node.faces.size());
  EXPECT_EQ(std::string(10, 'C'), S(node.faces.front()->strImage));
  // A reply shorter than its head fails.
  f.data = std::vector<uint8_t>(43, 0);
  host.SetFault(f, 1);
  EXPECT_EQ(0, fc.DB_GetUserList(1, &count, &h.list, nullptr));
  EXPECT_EQ(-1, count);
}

// ------------------------------------------------------------------ local engine store

// The engine module stays loaded once loaded, so its folder (where the store lives)
// is one folder for the whole process, outside the per-test folders.
const std::string& EngineFolder() {
  static const std::string* dir = [] {
    char templ[] = "/tmp/zlengine.XXXXXX";
    auto* d = new std::string(::mkdtemp(templ) ? templ : "/tmp/zlengine");
    fs::copy_file(zltest::BinDir() + "/libZelHumanHeadDetection.so", *d + "/libZelHumanHeadDetection.so");
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(EngineFolder(), ec);
    });
    return d;
  }();
  return *dir;
}

class LocalStore : public ::testing::Test {
 protected:
  std::string store;
  void SetUp() override {
    if (!::GetModuleHandleW(u"ZelHumanHeadDetection.dll")) {
      CString path = W(EngineFolder() + "/ZelHumanHeadDetection.dll");
      ASSERT_NE(nullptr, ::LoadLibraryW(path.GetString()));
    }
    std::error_code ec;
    fs::remove_all(S(GetHeadDetectionDllFolder()) + "/FRenroll", ec);
    store = S(GetHeadDetectionDllFolder()) + "/FRenroll/cam1";
  }
};

TEST_F(LocalStore, ListsDistinctNamesAndTheirPictures) {
  zltest::WriteFile(store + "/FaceName.ini",
                    "[SETUP]\r\ndb_num=3\r\n[DATA NAME]\r\nName_1=Anna\r\nName_2=Ben\r\nName_3=Anna\r\n");
  std::string pic1 = zlfake::MakeJpeg(8, 8, 1), pic3 = zlfake::MakeJpeg(8, 8, 3);
  zltest::WriteFile(store + "/enroll (1).JPG", pic1);
  zltest::WriteFile(store + "/enroll (2).JPG", zlfake::MakeJpeg(8, 8, 2));
  zltest::WriteFile(store + "/enroll (3).JPG", pic3);
  strDeviceConn conn = ConnOfType(2);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  EXPECT_NE(nullptr, fc.m_pEngine);
  EXPECT_TRUE(fs::is_directory(S(GetHeadDetectionDllFolder())));  // the loaded module's folder
  int count = 0;
  ASSERT_EQ(1, fc.DB_GetUserList(0, &count, nullptr, nullptr));
  EXPECT_EQ(3, count);
  ListHolder h;
  ASSERT_EQ(1, fc.DB_GetUserList(1, &count, &h.list, nullptr));
  EXPECT_EQ(-1, count);
  ASSERT_EQ(2u, h.list.size());
  EXPECT_EQ(u"Anna", h.At(0)->user.strUUID);
  EXPECT_EQ(u"1", h.At(0)->user.strOrg);
  EXPECT_EQ(u"Ben", h.At(1)->user.strName);
  EXPECT_EQ(u"2", h.At(1)->user.strOrg);
  ASSERT_EQ(1, fc.DB_GetUserFaces(h.At(0), 0));
  ASSERT_EQ(2u, h.At(0)->faces.size());
  EXPECT_EQ(zlfake::Base64Encode(pic1), S(h.At(0)->faces.front()->strImage));
  EXPECT_EQ(zlfake::Base64Encode(pic3), S(h.At(0)->faces.back()->strImage));
}

TEST_F(LocalStore, MissingKeysReadAsNullAndCameraPicksTheFolder) {
  zltest::WriteFile(S(GetHeadDetectionDllFolder()) + "/FRenroll/cam4/FaceName.ini", "[SETUP]\r\ndb_num=2\r\n[DATA NAME]\r\nName_1=Zoe\r\n");
  strDeviceConn conn = ConnOfType(2);
  conn.nCamera = 3;
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  ListHolder h;
  int count = 0;
  ASSERT_EQ(1, fc.DB_GetUserList(1, &count, &h.list, nullptr));
  ASSERT_EQ(2u, h.list.size());
  EXPECT_EQ(u"null", h.At(1)->user.strName);
}

// The index read in one go gives every entry exactly what the profile call gives
// for its key: key case, number spelling, quotes, repeated keys, an entry without
// '=', long values, keys beyond db_num, other sections and a second DATA NAME.
TEST(LocalStoreIndex, ReadsEachEntryAsTheProfileCallDoes) {
  const std::string path = zltest::TempDir() + "/FaceName.ini";
  const std::string longName(300, 'x');
  zltest::WriteFile(path, "[SETUP]\r\ndb_num=9\r\n[DATA NAME]\r\nname_1=lower key\r\nName_02=leading zero\r\n"
                          "Name_3 = \"quoted\" \r\nName_3=second\r\nName_4\r\nName_5=" + longName +
                          "\r\nName_6=a=b\r\nName_10=beyond\r\n; Name_7=comment\r\n[OTHER]\r\nName_7=other\r\n"
                          "[data name]\r\nName_8=second section\r\n");
  const CString ini = W(path);
  const personwrite::StoreIndex index(ini);
  ASSERT_EQ(9, index.Count());
  for (int n = 1; n <= index.Count(); ++n) {
    CString key;
    key.Format(u"Name_%d", n);
    WCHAR buf[261] = {};
    ::GetPrivateProfileStringW(u"DATA NAME", key.GetString(), u"null", buf, 260, ini.GetString());
    EXPECT_EQ(CString(buf), index.Name(n)) << n;
  }
  EXPECT_EQ(u"quoted", index.Name(3));
  EXPECT_EQ(u"null", index.Name(2));
}

TEST(LocalStoreMissing, NoEngineStillConstructs) {
  // A module once loaded stays for the process (as on Windows).
  if (::GetModuleHandleW(u"ZelHumanHeadDetection.dll")) GTEST_SKIP() << "the engine is loaded in this process";
  strDeviceConn conn = ConnOfType(2);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  EXPECT_EQ(nullptr, fc.m_pEngine);
  EXPECT_EQ(nullptr, fc.m_pParser);
  EXPECT_EQ(0, fc.m_nScheduleSetCount);
}

}  // namespace
