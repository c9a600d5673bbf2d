// Registering people on every kind of device: the JSON "register_user" body and its
// verdicts, the XML personInfo body, the host application's save-user request and
// the local engine; image preparation; registrations on two devices at once.
#include "CardEncode.h"
#include "PersonWriteTestUtil.h"

#include <thread>

using namespace pwtest;

namespace {

// A canned answer for SetFault: only the body is given and the other Fault members keep their
// defaults, so a test can feed the parser a reply the fake would not compose itself.
zlfake::Fault Reply(const std::string& body) {
  zlfake::Fault f;
  f.body = body;
  return f;
}

// The values all differ, so a member written under the wrong key shows up in the body comparison.
// No employee number or card is set, which is why the expected bodies carry "employee_number":""
// and an empty "wiegand_code" or "Card".
void Fill(strFaceUser& u) {
  u.strOrg = u"Org";
  u.nGroup = 5;
  u.strID1 = u"id1";
  u.strID2 = u"id2";
  u.strEmail = u"a@b";
  u.strPinCode = u"42";
}

// ------------------------------------------------------------------ JSON bodies

struct BodyCase {
  int type;
  // A bare JSON member without surrounding braces. The parser splices it in after "adv_group"
  // inside "info"; an empty text adds nothing, not even a comma.
  const char* schedule;
  const char* expected;  // with %PIC% for the picture and %WEL% for the welcome picture
};
// Gives googletest a readable parameter in its failure output; without it the struct would be
// printed as raw bytes.
std::ostream& operator<<(std::ostream& o, const BodyCase& c) { return o << "type " << c.type; }

class RegisterBody : public ::testing::TestWithParam<BodyCase> {};

// The whole request text is compared, so member order and spacing count too, for example the blank
// after "custom_info":. The name holds quotes and a backslash to exercise JSON escaping: it must
// be escaped in the body and come back unescaped from the fake's store.
TEST_P(RegisterBody, MembersInTheirOrder) {
  const BodyCase& c = GetParam();
  auto dev = devtest::StartDevice(c.type);
  strDeviceConn conn = devtest::ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  Node n("u-1", "Ann \"A\"\\");
  Fill(n->user);
  // The same MakeJpeg arguments are used again for the face added below, so this relies on
  // MakeJpeg returning equal bytes for equal arguments.
  const std::string pic = zlfake::Base64Encode(zlfake::MakeJpeg(40, 30, 1));
  const std::string wel = zlfake::Base64Encode(zlfake::MakeJpeg(20, 20, 2));
  n.Add(zlfake::MakeJpeg(40, 30, 1), "/faces/a.jpg");
  // Set for every type, although only the expected bodies of types 3 and 8 contain "welcome_pic";
  // for the others the test proves that the picture is left out.
  n->SetWelcomeImage(3, A(wel));
  strLog row;
  ASSERT_EQ(0, fc.DB_RegisterUser(n.get(), 0, W(c.schedule), &row, nullptr));
  EXPECT_EQ(1, row.nResult);
  EXPECT_EQ(u"Register user successfully", row.strMessage);
  EXPECT_EQ(u"", row.strDetail);
  std::string expected = c.expected;
  // Both placeholders are five characters long. %PIC% has to be in each case, because replace()
  // throws when find() returns npos; %WEL% is optional and therefore tested first. Base64 has no
  // percent sign, so an inserted picture cannot be mistaken for a placeholder.
  expected.replace(expected.find("%PIC%"), 5, pic);
  if (expected.find("%WEL%") != std::string::npos) expected.replace(expected.find("%WEL%"), 5, wel);
  ASSERT_EQ(1u, dev->Requests().size());
  EXPECT_EQ(expected, dev->Requests()[0].apibody);
  auto stored = dev->GetStore().Find("u-1");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ("Ann \"A\"\\", stored->name);
  ASSERT_EQ(1u, stored->pictures.size());
  EXPECT_EQ(pic, stored->pictures[0]);
}

// There are three body shapes. Types 3 and 8 use "custom_info" and a welcome picture; type 7 uses
// "custom_info" with "pincode" added and no welcome picture; types 1, 4 and 5 put card and IDs
// into a "note2" list inside "info" and drop email, PIN and welcome picture. A schedule goes last
// in "info", but before "note2".
INSTANTIATE_TEST_SUITE_P(
    Types, RegisterBody,
    ::testing::Values(
        BodyCase{3, "",
                 R"({"command":"register_user","UUID":"u-1","info":{"name":"Ann \"A\"\\","employee_number":"",)"
                 R"("organization":"Org","adv_group":"5"},"custom_info": {"id":"id1","id2":"id2","email":"a@b",)"
                 R"("wiegand_code":""},"pictures":["%PIC%"],"welcome_pic":"%WEL%"})"},
        BodyCase{8, R"("schedule":{"Mon":"0800-1700"})",
                 R"({"command":"register_user","UUID":"u-1","info":{"name":"Ann \"A\"\\","employee_number":"",)"
                 R"("organization":"Org","adv_group":"5","schedule":{"Mon":"0800-1700"}},"custom_info": )"
                 R"({"id":"id1","id2":"id2","email":"a@b","wiegand_code":""},"pictures":["%PIC%"],"welcome_pic":"%WEL%"})"},
        BodyCase{7, "",
                 R"({"command":"register_user","UUID":"u-1","info":{"name":"Ann \"A\"\\","employee_number":"",)"
                 R"("organization":"Org","adv_group":"5"},"custom_info": {"id":"id1","id2":"id2","email":"a@b",)"
                 R"("wiegand_code":"","pincode":"42"},"pictures":["%PIC%"]})"},
        BodyCase{1, R"("schedule":{"Mon":""})",
                 R"({"command":"register_user","UUID":"u-1","info":{"name":"Ann \"A\"\\","employee_number":"",)"
                 R"("organization":"Org","adv_group":"5","schedule":{"Mon":""},"note2":[{"Card":""},{"ID1":"id1"},)"
                 R"({"ID2":"id2"}]},"pictures":["%PIC%"]})"},
        BodyCase{4, "",
                 R"({"command":"register_user","UUID":"u-1","info":{"name":"Ann \"A\"\\","employee_number":"",)"
                 R"("organization":"Org","adv_group":"5","note2":[{"Card":""},{"ID1":"id1"},{"ID2":"id2"}]},)"
                 R"("pictures":["%PIC%"]})"},
        BodyCase{5, "",
                 R"({"command":"register_user","UUID":"u-1","info":{"name":"Ann \"A\"\\","employee_number":"",)"
                 R"("organization":"Org","adv_group":"5","note2":[{"Card":""},{"ID1":"id1"},{"ID2":"id2"}]},)"
                 R"("pictures":["%PIC%"]})"}));

// ------------------------------------------------------------------ JSON verdicts

struct VerdictCase {
  const char* what;
  int type;
  const char* reply;
  // The return value of DB_RegisterUser; rowResult is the separate success flag in the log row, 1
  // only for the accepted registration.
  int result;
  int rowResult;
  const char16_t* message;
  const char16_t* detail;
};
std::ostream& operator<<(std::ostream& o, const VerdictCase& c) { return o << c.what; }

class RegisterVerdict : public ::testing::TestWithParam<VerdictCase> {};

// The three faces have a backslash path, no name and a slash path. Picture numbers in a reply
// count from 1, so "1,3" becomes "a.jpg, c.jpg", with the folders stripped for both kinds of
// separator. A number without a usable name falls back to "Pic n": "2,9" gives "Pic 2, 9", as face
// 2 is unnamed and there is no face 9.
TEST_P(RegisterVerdict, ResultCodeAndRow) {
  const VerdictCase& c = GetParam();
  auto dev = devtest::StartDevice(c.type);
  dev->SetFault(Reply(c.reply));
  strDeviceConn conn = devtest::ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  Node n("u-1");
  n.Add(zlfake::MakeJpeg(16, 16, 1), "C:\\faces\\a.jpg");
  n.Add(zlfake::MakeJpeg(16, 16, 2));
  n.Add(zlfake::MakeJpeg(16, 16, 3), "/home/x/c.jpg");
  strLog row;
  // The row starts with stale values that look like a success, so a verdict that leaves one of the
  // three members untouched fails the test.
  row.nResult = 1;
  row.strMessage = u"old";
  row.strDetail = u"old";
  EXPECT_EQ(c.result, fc.DB_RegisterUser(n.get(), 0, CString(), &row, nullptr)) << c.what;
  EXPECT_EQ(c.rowResult, row.nResult) << c.what;
  EXPECT_EQ(c.message, row.strMessage) << c.what;
  EXPECT_EQ(c.detail, row.strDetail) << c.what;
}

// Known refusals have their own codes: 2 unqualified picture, 3 storage full, 5 picture too big, 6
// too many people; other failures give 1. Success needs both the status and the matching
// "command", so SUCCESS under another command, or under none, still returns 1. The status itself
// becomes the message, and the detail repeats it unless the reply has picture numbers or a size
// limit, which may be JSON strings or numbers.
INSTANTIATE_TEST_SUITE_P(
    Replies, RegisterVerdict,
    ::testing::Values(
        VerdictCase{"done", 3, R"({"command":"register_user","status":"SUCCESS"})", 0, 1, u"Register user successfully", u""},
        VerdictCase{"unqualified, named", 3,
                    R"({"command":"register_user","status":"fail_pic_unqualified","pic_number":"2,9"})", 2, 0,
                    u"fail_pic_unqualified", u"Not qualify : Pic 2, 9"},
        VerdictCase{"unqualified, by file names", 3,
                    R"({"command":"register_user","status":"fail_pic_unqualified","pic_number":"1,3"})", 2, 0,
                    u"fail_pic_unqualified", u"Not qualify : a.jpg, c.jpg"},
        VerdictCase{"unqualified, a number", 3,
                    R"({"command":"register_user","status":"fail_pic_unqualified","pic_number":3})", 2, 0,
                    u"fail_pic_unqualified", u"Not qualify : c.jpg"},
        VerdictCase{"unqualified, no list", 3, R"({"command":"register_user","status":"fail_pic_unqualified"})", 2, 0,
                    u"fail_pic_unqualified", u"fail_pic_unqualified"},
        VerdictCase{"unqualified on a panel", 7, R"({"command":"register_user","status":"fail_pic_unqualified"})", 2,
                    0, u"fail_pic_unqualified", u"fail_pic_unqualified"},
        VerdictCase{"storage full", 3, R"({"command":"register_user","status":"fail_db_oversize"})", 3, 0,
                    u"fail_db_oversize", u"fail_db_oversize"},
        VerdictCase{"too many people", 8, R"({"command":"register_user","status":"fail_user_overamount"})", 6, 0,
                    u"fail_user_overamount", u"fail_user_overamount"},
        VerdictCase{"picture too big", 3, R"({"command":"register_user","status":"fail_pic_oversize","limit":"50"})",
                    5, 0, u"fail_pic_oversize", u"Size Limit : 50 KB"},
        VerdictCase{"picture too big, number", 3,
                    R"({"command":"register_user","status":"fail_pic_oversize","limit":200})", 5, 0,
                    u"fail_pic_oversize", u"Size Limit : 200 KB"},
        VerdictCase{"picture too big, no limit", 3, R"({"command":"register_user","status":"fail_pic_oversize"})", 5,
                    0, u"fail_pic_oversize", u"fail_pic_oversize"},
        VerdictCase{"other refusal", 1, R"({"command":"register_user","status":"fail_busy"})", 1, 0, u"fail_busy",
                    u"fail_busy"},
        VerdictCase{"no status", 3, R"({"command":"register_user"})", 1, 0, u"", u""},
        VerdictCase{"another command", 3, R"({"command":"namelist","status":"SUCCESS"})", 1, 0, u"SUCCESS", u""},
        VerdictCase{"no command", 3, R"({"status":"SUCCESS"})", 1, 0, u"SUCCESS", u""},
        VerdictCase{"array", 3, R"([{"command":"register_user","status":"SUCCESS"}])", 1, 0, u"Unknown Error", u""},
        VerdictCase{"not JSON", 4, "<html>SUCCESS</html>", 1, 0, u"", u""}));

// Here the refusals come from the fake's own checks on what it received, not from canned replies,
// so request and verdict are tested together.
TEST(RegisterJson, TheFakesOwnRefusals) {
  auto dev = devtest::StartDevice(8);
  strDeviceConn conn = devtest::ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  strLog row;
  {
    Node n("a");
    n.Add(zlfake::MakeJpeg(16, 16));
    // The JSON way does not decode a face before sending it: these bytes reach the device, which
    // rejects them as picture 2.
    n.Add("not a jpeg");
    EXPECT_EQ(2, fc.DB_RegisterUser(n.get(), 0, CString(), &row, nullptr));
    EXPECT_EQ(u"Not qualify : Pic 2", row.strDetail);
  }
  Node big("b");
  big.Add(zlfake::MakeJpeg(300, 300, 4));
  // The limit is kept in bytes but reported in KB, hence 1024 becomes "1 KB". Each byte limit is
  // set back to 0 before the next one is tried, so that the expected code can only come from the
  // limit under test.
  dev->GetStore().maxPictureBytes = 1024;
  EXPECT_EQ(5, fc.DB_RegisterUser(big.get(), 0, CString(), &row, nullptr));
  EXPECT_EQ(u"Size Limit : 1 KB", row.strDetail);
  dev->GetStore().maxPictureBytes = 0;
  dev->GetStore().maxDbBytes = 100;
  EXPECT_EQ(3, fc.DB_RegisterUser(big.get(), 0, CString(), &row, nullptr));
  dev->GetStore().maxDbBytes = 0;
  // For the number of people 0 is a real limit that admits nobody.
  dev->GetStore().maxPeople = 0;
  EXPECT_EQ(6, fc.DB_RegisterUser(big.get(), 0, CString(), &row, nullptr));
  // None of the refused calls, including the one for "a", may leave a person behind.
  EXPECT_EQ(0u, dev->GetStore().Count());

  // A connection with no fake device behind it. The JSON way reports a failed transport as 7,
  // apart from the device's own refusals.
  strDeviceConn dead = devtest::ConnOfType(8);
  CFaceCmdParser gone(&dead, &link);
  EXPECT_EQ(7, gone.DB_RegisterUser(big.get(), 0, CString(), &row, nullptr));
  EXPECT_EQ(0, row.nResult);
  EXPECT_FALSE(row.strMessage.IsEmpty());  // the transport's error text
}

// The faces are one from the device (state 0), one added (state 3) and one added but marked for
// removal (state 2). Selections 0 and 2 send what is not marked for removal, whatever its origin.
// Selection 1 goes by origin alone: it sends the faces not from the device, even the one in state
// 2.
TEST(RegisterJson, FaceSelectionAndNothingToSend) {
  auto dev = devtest::StartDevice(3);
  strDeviceConn conn = devtest::ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  Node n("u", "U", 1);
  std::string onDevice = zlfake::Base64Encode(zlfake::MakeJpeg(16, 16, 1));
  std::string added = zlfake::Base64Encode(zlfake::MakeJpeg(16, 16, 2));
  std::string dropped = zlfake::Base64Encode(zlfake::MakeJpeg(16, 16, 3));
  n.Add(zlfake::MakeJpeg(16, 16, 1), "", 1, 0);
  n.Add(zlfake::MakeJpeg(16, 16, 2), "", 0, 3);
  n.Add(zlfake::MakeJpeg(16, 16, 3), "", 0, 2);
  strLog row;
  for (int selection : {0, 2}) {
    ASSERT_EQ(0, fc.DB_RegisterUser(n.get(), selection, CString(), &row, nullptr));
    // The same UUID is registered repeatedly and the exact list is compared, so a new registration
    // has to replace the stored pictures, not append to them.
    EXPECT_EQ(std::vector<std::string>({onDevice, added}), dev->GetStore().Find("u")->pictures) << selection;
  }
  ASSERT_EQ(0, fc.DB_RegisterUser(n.get(), 1, CString(), &row, nullptr));
  EXPECT_EQ(std::vector<std::string>({added, dropped}), dev->GetStore().Find("u")->pictures);

  // All to be removed, or (selection 1) all from the device: nothing is sent.
  for (strFaceImage* f : n->faces) {
    f->nState = 2;
  }
  // Drops the three successful registrations, so that the request count below covers only the two
  // calls that must send nothing.
  dev->ClearRequests();
  EXPECT_EQ(4, fc.DB_RegisterUser(n.get(), 0, CString(), &row, nullptr));
  // State 2 does not exclude a face under selection 1, as shown above, so the origin has to be
  // changed to leave that selection empty as well.
  for (strFaceImage* f : n->faces) f->bFromDevice = 1;
  EXPECT_EQ(4, fc.DB_RegisterUser(n.get(), 1, CString(), &row, nullptr));
  EXPECT_EQ(0u, dev->RequestCount());
  EXPECT_EQ(0, row.nResult);
}

TEST(RegisterJson, LargeFacesAreReducedTo750) {
  auto dev = devtest::StartDevice(3);
  strDeviceConn conn = devtest::ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  Node n("u");
  strFaceImage* big = n.Add(zlfake::MakeJpeg(800, 600, 1));
  strFaceImage* edge = n.Add(zlfake::MakeJpeg(750, 750, 2));
  // Taken before the call, because registering can rewrite a face's strImage in the node; the 800
  // x 600 face is an example.
  const std::string edgeText = S(edge->strImage);
  strLog row;
  ASSERT_EQ(0, fc.DB_RegisterUser(n.get(), 0, CString(), &row, nullptr));
  auto pics = dev->GetStore().Find("u")->pictures;
  ASSERT_EQ(2u, pics.size());
  // The numbers fit a picture first trimmed by 4 pixels each way: 796 x 596 scaled to a width of
  // 750 gives a height of 561.6, cut to 561. Without the trim it would be 562.
  EXPECT_EQ(std::make_pair(750, 561), JpegSize(pics[0]));
  // The reduction is written back to the node: text, bitmap and state (now 3) all change, so the
  // caller's copy matches what the device holds. A face of exactly 750 x 750 is within the limit
  // and keeps its text and state 0.
  EXPECT_EQ(S(big->strImage), pics[0]);
  EXPECT_EQ(3, big->nState);
  EXPECT_EQ(750u, big->pImage->GetWidth());
  EXPECT_EQ(edgeText, pics[1]);
  EXPECT_EQ(0, edge->nState);
}

// Both pictures need reducing, one landscape and one portrait, so the two threads prepare images
// at the same time. A working buffer shared between parsers could show up as a wrong picture or
// size.
TEST(RegisterJson, TwoDevicesAtOnceKeepTheirOwnPeople) {
  auto a = devtest::StartDevice(3);
  auto b = devtest::StartDevice(3);
  strHostLink link;
  Node na("A", "Alma"), nb("B", "Bruno");
  na.Add(zlfake::MakeJpeg(1000, 800, 11));
  nb.Add(zlfake::MakeJpeg(900, 1200, 22));
  int ra = -1, rb = -1;
  // Connection, parser and log row belong to the thread; only the host link is shared. The result
  // goes out through a pointer and is read after join(), so the checks stay on the main thread and
  // need no lock.
  auto run = [&link](zlfake::FakeDevice* dev, strUserFaces* node, int* result) {
    strDeviceConn conn = devtest::ConnTo(*dev);
    CFaceCmdParser fc(&conn, &link);
    strLog row;
    *result = fc.DB_RegisterUser(node, 0, CString(), &row, nullptr);
  };
  std::thread ta(run, a.get(), na.get(), &ra), tb(run, b.get(), nb.get(), &rb);
  ta.join();
  tb.join();
  ASSERT_EQ(0, ra);
  ASSERT_EQ(0, rb);
  auto pa = a->GetStore().Find("A"), pb = b->GetStore().Find("B");
  // Has to stop the test here, since both optionals are dereferenced below.
  ASSERT_TRUE(pa && pb);
  EXPECT_FALSE(a->GetStore().Find("B").has_value());
  ASSERT_EQ(1u, pa->pictures.size());
  ASSERT_EQ(1u, pb->pictures.size());
  EXPECT_EQ(S(na->faces.front()->strImage), pa->pictures[0]);
  EXPECT_EQ(S(nb->faces.front()->strImage), pb->pictures[0]);
  EXPECT_EQ(std::make_pair(750, 599), JpegSize(pa->pictures[0]));  // 996 x 796 trimmed
  EXPECT_EQ(std::make_pair(561, 749), JpegSize(pb->pictures[0]));  // 896 x 1196, single precision
}

// ------------------------------------------------------------------ XML device

const char kXmlHead[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<config xmlns=\"http://www.zelvantor.com/ver10/XMLSchema\" version=\"1.0\">\r\n";

// Builds the complete expected body for a single face, as count and pictureNum are fixed at 1. The
// info argument brings its own line breaks, and bytes is the size of the raw JPEG, not the length
// of its Base64 text.
std::string XmlBody(const std::string& info, const std::string& pic, int w, int h, size_t bytes) {
  return std::string(kXmlHead) + "<personInfo>\r\n<listType type=\"listType\">whiteList</listType>\r\n" + info +
         "</personInfo>\r\n<faceImgs type=\"list\" maxCount=\"5\" count=\"1\">\r\n<item>\r\n"
         "<pictureData type=\"string\" maxLen=\"273080\">\r\n<![CDATA[" +
         pic + "]]>\r\n</pictureData>\r\n<pictureNum type=\"uint32\">1</pictureNum>\r\n<width type=\"uint32\">" +
         std::to_string(w) + "</width>\r\n<height type=\"uint32\">" + std::to_string(h) +
         "</height>\r\n<format type=\"formatType\">jpg</format>\r\n<size type=\"uint32\">" + std::to_string(bytes) +
         "</size>\r\n</item>\r\n</faceImgs>\r\n</config>\r\n";
}

TEST(RegisterXml, FaceOnlyWithoutPinOrSetting) {
  auto dev = devtest::StartDevice(10);
  strDeviceConn conn = devtest::ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  // The name contains "]]>", which would end a CDATA section early. The expected body splits it
  // over two sections, "Ann]]" and ">x", which an XML reader joins again. The ampersand in the
  // organization stays as it is, because CDATA needs no entity. The UUID does not appear in the
  // body at all.
  Node n("ignored", "Ann]]>x");
  n->user.strOrg = u"O&rg";
  n->user.strID1 = u"c1";
  const std::string jpeg = zlfake::MakeJpeg(40, 30, 1);
  n.Add(zlfake::MakeJpeg(8, 8), "", 0, 2);  // to be removed: not taken
  n.Add(jpeg);
  strLog row;
  ASSERT_EQ(0, fc.DB_RegisterUser(n.get(), 1, CString(), &row, nullptr));
  EXPECT_EQ(1, row.nResult);
  EXPECT_EQ(u"Register user successfully", row.strMessage);
  auto rq = dev->Requests();
  ASSERT_EQ(1u, rq.size());
  EXPECT_EQ("/AddTargetFace", rq[0].path);
  EXPECT_EQ(XmlBody("<name type=\"string\" maxLen=\"127\"><![CDATA[Ann]]]]><![CDATA[>x]]></name>\r\n"
                    "<identifyNumber type=\"string\" maxLen=\"127\"><![CDATA[O&rg]]></identifyNumber>\r\n"
                    "<telephone type=\"string\" maxLen=\"63\"><![CDATA[]]></telephone>\r\n"
                    "<comment type=\"string\" maxLen=\"63\"><![CDATA[c1]]></comment>\r\n"
                    "<accessType type=\"accessType\">FaceMatch</accessType>\r\n",
                    zlfake::Base64Encode(jpeg), 40, 30, jpeg.size()),
            rq[0].body);
  auto stored = dev->GetStore().people;
  ASSERT_EQ(1u, stored.size());
  EXPECT_EQ("Ann]]>x", stored[0].name);
}

TEST(RegisterXml, PinCardAndMatchAndCard) {
  // Written before the parser is built, so the setting is in place whenever it is read. With
  // AuthMode=1 and a card the access type becomes MatchAndCard instead of FaceMatch.
  zltest::WriteFile(zltest::ModuleDir() + "/FaceEnroll.ini", "[Fennel]\r\nAuthMode=1\r\n");
  auto dev = devtest::StartDevice(10);
  strDeviceConn conn = devtest::ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  Node n("x", "Ann");
  n->user.strOrg = u"Org";
  n->user.strPinCode = u"1234";
  const std::string jpeg = zlfake::MakeJpeg(24, 16, 3);
  n.Add(jpeg);
  strCardCode card{};
  card.nCardType = 26;
  CardEncode(26, card.byCardCode, 7, 42);
  // The hex text is formed from a copy, so that the card number checked after the call can only
  // have been written by DB_RegisterUser itself.
  strCardCode copy = card;
  const std::string hex = S(FormatCardHex(&copy));
  strLog row;
  ASSERT_EQ(0, fc.DB_RegisterUser(n.get(), 0, CString(), &row, &card));
  // Facility 7 and number 42 are padded to three and five digits. The same text follows the
  // organization in identifyNumber after a "#", while the hex form travels in the telephone field.
  EXPECT_EQ(u"007-00042", CString(card.szCardNumber));
  EXPECT_EQ(XmlBody("<name type=\"string\" maxLen=\"127\"><![CDATA[Ann]]></name>\r\n"
                    "<identifyNumber type=\"string\" maxLen=\"127\"><![CDATA[Org#007-00042]]></identifyNumber>\r\n"
                    "<telephone type=\"string\" maxLen=\"63\"><![CDATA[" +
                        hex +
                        "]]></telephone>\r\n"
                        "<comment type=\"string\" maxLen=\"63\"><![CDATA[]]></comment>\r\n"
                        "<password type=\"string\"><![CDATA[1234]]></password>"
                        "<accessType type=\"accessType\">MatchAndCard</accessType>\r\n",
                    zlfake::Base64Encode(jpeg), 24, 16, jpeg.size()),
            dev->Requests()[0].body);
}

TEST(RegisterXml, RefusalsAndNothingToSend) {
  auto dev = devtest::StartDevice(10);
  strDeviceConn conn = devtest::ConnTo(*dev);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  strLog row;
  Node none("x");
  none.Add(zlfake::MakeJpeg(8, 8), "", 0, 2);
  EXPECT_EQ(4, fc.DB_RegisterUser(none.get(), 0, CString(), &row, nullptr));
  Node noBitmap("y");
  // Unlike the JSON body, the XML one states width and height, so a face that cannot be decoded is
  // left out. Nothing remains to send, and the result is 4 without a request.
  noBitmap.Add("not a jpeg");
  EXPECT_EQ(4, fc.DB_RegisterUser(noBitmap.get(), 0, CString(), &row, nullptr));
  EXPECT_EQ(0u, dev->RequestCount());

  Node n("z");
  n.Add(zlfake::MakeJpeg(8, 8));
  dev->GetStore().maxPeople = 0;
  EXPECT_EQ(1, fc.DB_RegisterUser(n.get(), 0, CString(), &row, nullptr));
  EXPECT_EQ(0, row.nResult);
  EXPECT_EQ(u"Fail", row.strMessage);
  // A reply saying "success" in its text but failing in its status.
  dev->GetStore().maxPeople = 100;
  dev->SetFault(Reply(std::string(kXmlHead) + "<status errorCode=\"6\">fail</status><note>success</note></config>"));
  EXPECT_EQ(1, fc.DB_RegisterUser(n.get(), 0, CString(), &row, nullptr));

  strDeviceConn dead = devtest::ConnOfType(10);
  CFaceCmdParser gone(&dead, &link);
  // A dead connection gives 1 and an empty message here, where the JSON way gives 7 and an error
  // text.
  EXPECT_EQ(1, gone.DB_RegisterUser(n.get(), 0, CString(), &row, nullptr));
  EXPECT_EQ(u"", row.strMessage);
}

// ------------------------------------------------------------------ host application

TEST(RegisterOnHost, SaveUserRequestAndVerdicts) {
  // The request is a fixed block of 2176 bytes followed by the raw JPEGs back to back. The face
  // count is at 2132 and ten 4-byte sizes start at 2136, which ends exactly at 2176. Text fields
  // hold 260 UTF-16 units: the name at 528 takes 520 bytes and so reaches the group at 1048.
  zlfake::FakeHost host;
  strDeviceConn conn = devtest::ConnOfType(9);
  strHostLink link = host.Link();
  CFaceCmdParser fc(&conn, &link);
  Node n("h1", "Hana");
  n->user.nGroup = 3;
  n->user.strID1 = u"i1";
  const std::string j1 = zlfake::MakeJpeg(16, 16, 1), j3 = zlfake::MakeJpeg(20, 20, 3);
  n.Add(j1);
  n.Add(zlfake::MakeJpeg(16, 16, 2), "", 0, 2);
  n.Add(j3, "", 1, 0);
  strLog row;
  // Selection 1 does not filter by origin on this way: the face from the device (j3) is sent too,
  // and only the one in state 2 is skipped.
  ASSERT_EQ(0, fc.DB_RegisterUser(n.get(), 1, CString(), &row, nullptr));
  EXPECT_EQ(1, row.nResult);
  EXPECT_EQ(u"Register user successfully", row.strMessage);
  auto pk = host.Packets();
  ASSERT_EQ(1u, pk.size());
  EXPECT_EQ(7, pk[0].subCommand);
  const auto& d = pk[0].data;
  ASSERT_EQ(2176u + j1.size() + j3.size(), d.size());
  int32_t update, group, count, size0, size1, size2;
  // Copied with memcpy because the packet is a plain byte buffer; the values are read in the
  // machine's own byte order.
  std::memcpy(&update, d.data() + 4, 4);
  std::memcpy(&group, d.data() + 1048, 4);
  std::memcpy(&count, d.data() + 2132, 4);
  std::memcpy(&size0, d.data() + 2136, 4);
  std::memcpy(&size1, d.data() + 2140, 4);
  std::memcpy(&size2, d.data() + 2144, 4);
  EXPECT_EQ(4, d[0]);
  EXPECT_EQ(0, update);
  EXPECT_EQ(3, group);
  EXPECT_EQ(2, count);
  EXPECT_EQ(static_cast<int32_t>(j1.size()), size0);
  EXPECT_EQ(static_cast<int32_t>(j3.size()), size1);
  // Size slots beyond the face count have to be zero.
  EXPECT_EQ(0, size2);
  EXPECT_EQ(j1 + j3, std::string(d.begin() + 2176, d.end()));
  EXPECT_EQ("Hana", zlfake::FixedUtf16ToUtf8(d.data() + 528, 260));
  EXPECT_EQ("i1", zlfake::FixedUtf16ToUtf8(d.data() + 1052, 260));
  ASSERT_TRUE(host.GetStore().Find("h1").has_value());

  // A person read from the host is saved as an update.
  n->bFromDevice = 1;
  ASSERT_EQ(0, fc.DB_RegisterUser(n.get(), 0, CString(), &row, nullptr));
  EXPECT_EQ(u"Update user successfully", row.strMessage);
  int32_t flag;
  std::memcpy(&flag, host.Packets().back().data.data() + 4, 4);
  EXPECT_EQ(1, flag);

  // A new person without faces: host status 2.
  Node empty("h2");
  // The host way sends a request even without faces and leaves the decision to the host, whose
  // status becomes the return value; the JSON and XML ways answer 4 on their own.
  EXPECT_EQ(2, fc.DB_RegisterUser(empty.get(), 0, CString(), &row, nullptr));
  EXPECT_EQ(0, row.nResult);
  EXPECT_EQ(u"Failed", row.strMessage);
  // An update of someone the host does not know: status 1.
  empty->bFromDevice = 1;
  EXPECT_EQ(1, fc.DB_RegisterUser(empty.get(), 0, CString(), &row, nullptr));
  // A refused request.
  zlfake::HostFault refuse;
  refuse.refuse = true;
  host.SetFault(refuse, 1);
  EXPECT_EQ(1, fc.DB_RegisterUser(n.get(), 0, CString(), &row, nullptr));
  EXPECT_EQ(u"Failed", row.strMessage);
}

TEST(RegisterOnHost, AtMostTenFacesAndTextsCutWhole) {
  zlfake::FakeHost host;
  strDeviceConn conn = devtest::ConnOfType(9);
  strHostLink link = host.Link();
  CFaceCmdParser fc(&conn, &link);
  // 258 letters, then a character of two UTF-16 units that does not fit the field.
  Node n("h1", std::string(258, 'a') + "\xF0\x9F\x98\x80" + std::string(40, 'b'));
  size_t total = 0;
  for (int i = 0; i < 11; ++i) {
    std::string j = zlfake::MakeJpeg(8 + i, 8, i);
    // Only the first ten faces count towards the expected packet length, 2176 plus their sizes.
    if (i < 10) total += j.size();
    n.Add(j);
  }
  // The twelfth face is large on purpose: had it been prepared although it is beyond the limit,
  // its state would have become 3.
  n.Add(zlfake::MakeJpeg(800, 600, 1));
  strLog row;
  ASSERT_EQ(0, fc.DB_RegisterUser(n.get(), 0, CString(), &row, nullptr));
  EXPECT_EQ(u"Sent the first 10 of 12 faces", row.strDetail);
  const auto d = host.Packets().back().data;
  int32_t count;
  std::memcpy(&count, d.data() + 2132, 4);
  EXPECT_EQ(10, count);
  EXPECT_EQ(2176u + total, d.size());
  // A field of 260 units leaves 259 beside the terminator. After 258 letters just one unit is
  // free, and filling it would keep half of a surrogate pair, so the whole character is dropped.
  EXPECT_EQ(std::string(258, 'a'), zlfake::FixedUtf16ToUtf8(d.data() + 528, 260));
  EXPECT_EQ(0, n->faces.back()->nState);  // not sent, not prepared

  // A large face goes reduced, as raw JPEG bytes.
  Node big("h2");
  big.Add(zlfake::MakeJpeg(800, 600, 1));
  ASSERT_EQ(0, fc.DB_RegisterUser(big.get(), 0, CString(), &row, nullptr));
  const auto d2 = host.Packets().back().data;
  int w = 0, h = 0;
  // The faces start right after the fixed block. Reading the size directly from there shows that
  // they are not Base64 text.
  ASSERT_EQ(0, JpegReadSize(d2.data() + 2176, static_cast<int>(d2.size() - 2176), &w, &h));
  EXPECT_EQ(750, w);
  EXPECT_EQ(561, h);
}

// ------------------------------------------------------------------ local engine

TEST(RegisterOnLocalEngine, EnrollsEachFaceUnderTheName) {
  // Comes before the parser, which needs the engine for m_pEngine, and it also empties the
  // enrolment folder, so the numbering below starts at 1.
  std::string folder = LoadEngine();
  strDeviceConn conn = devtest::ConnOfType(2);
  strHostLink link;
  CFaceCmdParser fc(&conn, &link);
  ASSERT_NE(nullptr, fc.m_pEngine);
  // 258 letters and a character of two bytes: the name is cut before it.
  const std::string name = std::string(258, 'a') + "\xC3\xA9";
  Node n("ignored", name);
  n.Add(zlfake::MakeJpeg(80, 60, 1));
  n.Add(zlfake::MakeJpeg(800, 600, 2));
  n.Add(zlfake::MakeJpeg(80, 60, 3), "", 0, 2);
  strLog row;
  ASSERT_EQ(0, fc.DB_RegisterUser(n.get(), 0, CString(), &row, nullptr));
  EXPECT_EQ(1, row.nResult);
  EXPECT_EQ(u"SUCCESS", row.strMessage);
  const std::string store = folder + "/FRenroll/cam1";
  std::string ini = zltest::ReadFile(store + "/FaceName.ini");
  // Two of the three faces are enrolled, as the last is marked for removal. Each gets its own
  // numbered entry under the person's name, and the UUID is not used.
  EXPECT_NE(std::string::npos, ini.find("db_num=2"));
  EXPECT_NE(std::string::npos, ini.find("Name_2=" + std::string(258, 'a') + "\r\n"));
  std::string second = zltest::ReadFile(store + "/enroll (2).JPG");
  // The file holds raw JPEG bytes while JpegSize expects Base64, hence the encoding. The large
  // face was reduced just as for the network devices.
  EXPECT_EQ(std::make_pair(750, 561), JpegSize(zlfake::Base64Encode(second)));

  // Nothing to enroll: 4, and the store is unchanged.
  Node none("x", "X");
  none.Add(zlfake::MakeJpeg(8, 8), "", 0, 2);
  EXPECT_EQ(4, fc.DB_RegisterUser(none.get(), 0, CString(), &row, nullptr));
  EXPECT_EQ(ini, zltest::ReadFile(store + "/FaceName.ini"));
  // The engine refuses a name with a line break.
  Node bad("y", "two\nlines");
  bad.Add(zlfake::MakeJpeg(8, 8));
  EXPECT_EQ(1, fc.DB_RegisterUser(bad.get(), 0, CString(), &row, nullptr));
  EXPECT_EQ(0, row.nResult);
}

TEST(RegisterUser, TypesWithoutAWay) {
  strHostLink link;
  Node n("x");
  n.Add(zlfake::MakeJpeg(8, 8));
  // Of the types 0 to 12 these are the ones the other tests do not register on. The call has to
  // fail with 1 and clear the old message, so that no text from an earlier attempt is left in the
  // row.
  for (int type : {0, 6, 11, 12}) {
    strDeviceConn c = devtest::ConnOfType(type);
    CFaceCmdParser p(&c, &link);
    strLog row;
    row.strMessage = u"old";
    EXPECT_EQ(1, p.DB_RegisterUser(n.get(), 0, CString(), &row, nullptr)) << type;
    EXPECT_EQ(u"", row.strMessage);
  }
}

}  // namespace
