// The enrollment connection API through its exports, against fake devices.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FakeDevice.h"
#include "HostDevice.h"
#include "TestEnv.h"
#include "ZLFaceCmd.h"
#include "AppTestUtil.h"

using namespace apptest;

namespace {

// Drives the ZLFace_Enroll_ exports against in-process fake devices and judges each call by its
// return value, the text left in szResult and the requests the device recorded. Most tests start a
// FakeDevice, put its port into a Record, open a Conn on that record and pass a strEnrollInput to
// ZLFace_Enroll_Input. The device has to be started before the record is built, because the port
// comes from it. The later tests share a fixture that writes a face image to disk and also look
// into the fake's store, so they cover both what was sent and what it changed.
std::u16string Msg(const strEnrollInput& in) { return std::u16string(in.szResult); }

// The "command" of each JSON request a fake device got, in order.
std::vector<std::string> Commands(zlfake::FakeDevice& dev) {
  // Requests that are not JSON objects with a string "command" are left out, so the list can be
  // shorter than the number of requests.
  std::vector<std::string> out;
  for (const auto& rq : dev.Requests()) {
    Json::Value v;
    Json::Reader r;
    if (r.parse(rq.apibody, v) && v.isObject() && v["command"].isString()) out.push_back(v["command"].asString());
  }
  return out;
}

// An equal handle means the open connection was reused. Connection a stays open for the whole
// test, so each case competes with a live candidate that differs in one respect.
TEST(EnrollConnect, ReuseRules) {
  strHostDevice0 base = Record(3, 8080);
  Conn a(0, base);
  ASSERT_NE(a.h, nullptr);

  strHostDevice0 otherCamera = Record(3, 8080, "admin", "admin", "127.0.0.1", 7);
  EXPECT_EQ(ZLFace_Enroll_Connect(0, &otherCamera), a.h);  // camera takes no part

  struct Case {
    const char* what;
    int mode;
    strHostDevice0 rec;
  } cases[] = {
      {"user differs in case", 0, Record(3, 8080, "Admin")},
      {"password", 0, Record(3, 8080, "admin", "x")},
      {"address", 0, Record(3, 8080, "admin", "admin", "localhost")},
      {"port", 0, Record(3, 8081)},
      {"type", 0, Record(8, 8080)},
      {"enroll mode", 2, base},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Conn b(c.mode, c.rec);
    ASSERT_NE(b.h, nullptr);
    EXPECT_NE(b.h, a.h);
    // Asking again with the same mode and record must find b. This shows that the changed field is
    // part of the match, and not that reuse had stopped working.
    EXPECT_EQ(ZLFace_Enroll_Connect(c.mode, &c.rec), b.h);
  }
  EXPECT_EQ(ZLFace_Enroll_Connect(0, nullptr), nullptr);
}

TEST(EnrollConnect, InitHandlesAreNeverReused) {
  void* init = ZLFace_Init(nullptr);
  ASSERT_NE(init, nullptr);
  strHostDevice0 zero;
  std::memset(&zero, 0, sizeof zero);  // what an Init handle's empty record looks like
  // Port 80 is the default of an empty device record, so together with the zeroed fields this
  // record would match the Init handle if such handles took part in the search.
  zero.nPort = 80;
  Conn c(0, zero);
  EXPECT_NE(c.h, nullptr);
  EXPECT_NE(c.h, init);
  ZLFace_Uninit(init);
}

TEST(EnrollConnect, DisconnectAndUnknownHandles) {
  strHostDevice0 d = Record(3, 8080);
  void* h = ZLFace_Enroll_Connect(0, &d);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ZLFace_Enroll_Disconnect(h), 1);
  // The first disconnect took the handle out of use. From here on h is just an unknown value, and
  // each export must answer 0 for it.
  EXPECT_EQ(ZLFace_Enroll_Disconnect(h), 0);
  strEnrollInput in;
  EXPECT_EQ(ZLFace_Enroll_Input(h, &in), 0);
  // An unknown handle leaves no message, whereas an Init handle, which is known but has no
  // enrollment connection, gets "Not initial yet."
  EXPECT_EQ(Msg(in), u"");
  ZL_CMD cmd(0x5B080103);
  EXPECT_EQ(ZLFace_Enroll_Execute(h, &cmd), 0);
  EXPECT_EQ(ZLFace_Enroll_Disconnect(nullptr), 0);
}

TEST(EnrollInput, RefusedInputs) {
  void* init = ZLFace_Init(nullptr);
  strEnrollInput in;
  EXPECT_EQ(ZLFace_Enroll_Input(init, &in), 0);
  EXPECT_EQ(Msg(in), u"Not initial yet.");
  EXPECT_EQ(ZLFace_Enroll_Input(init, nullptr), 0);
  ZLFace_Uninit(init);

  zlfake::FakeDevice dev(3);
  ASSERT_TRUE(dev.Start());
  Conn guid(1, Record(3, dev.Port()));
  // Mode 1 refuses by connection and not by operation: add, update, remove, clear, log cleaning
  // and the unsupported 5 all get the same message.
  for (int op = 0; op <= 5; ++op) {
    strEnrollInput g;
    g.nOperation = op;
    EXPECT_EQ(ZLFace_Enroll_Input(guid.h, &g), 0);
    EXPECT_EQ(Msg(g), u"Not support enrolled by GUID.");
  }
  // Checked after all six refusals, so none of them reached the network.
  EXPECT_EQ(dev.RequestCount(), 0u);
}

TEST(EnrollInput, UnsupportedOperationsSendNothing) {
  struct Case {
    int type, op;
  } cases[] = {{3, 5}, {3, 6}, {3, -1}, {1, 5}};  // type 11: RemoteEnrollTest
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " op " << c.op);
    zlfake::FakeDevice dev(c.type);
    ASSERT_TRUE(dev.Start());
    Conn conn(0, Record(c.type, dev.Port()));
    strEnrollInput in;
    in.nOperation = c.op;
    // Text is put in beforehand so that the empty message below proves the call cleared the field.
    // With an untouched field the check could pass by luck.
    SetText(in.szResult, u"stale");
    EXPECT_EQ(ZLFace_Enroll_Input(conn.h, &in), 0);
    EXPECT_EQ(Msg(in), u"");
    EXPECT_EQ(dev.RequestCount(), 0u);
  }
}

// The result follows the reply's "status" alone. In the fail_busy row "msg" says SUCCESS, yet the
// call returns 0 and reports fail_busy. A reply that is not JSON becomes "Unknown Error", and
// types 1 and 4 are refused before anything is sent.
TEST(EnrollInput, CleanFaceLog) {
  struct Case {
    int type;
    const char* reply;  // what the device answers; null: the fake's own answer
    int result;
    std::u16string message;
    bool sends;
  } cases[] = {
      {3, R"({"command":"clean_face_log","status":"SUCCESS"})", 1, u"SUCCESS", true},
      {8, R"({"command":"clean_face_log","status":"SUCCESS"})", 1, u"SUCCESS", true},
      {7, R"({"command":"clean_face_log","status":"SUCCESS"})", 1, u"SUCCESS", true},
      {3, R"({"command":"clean_face_log","status":"fail_busy","msg":"SUCCESS"})", 0, u"fail_busy", true},
      {3, "<html>busy</html>", 0, u"Unknown Error", true},
      {1, nullptr, 0, u"", false},
      {4, nullptr, 0, u"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " reply " << (c.reply ? c.reply : "-"));
    zlfake::FakeDevice dev(c.type);
    ASSERT_TRUE(dev.Start());
    if (c.reply) {
      std::string body = c.reply;
      // The body is captured by value because the device keeps the handler after this block has
      // ended and the local string is gone.
      dev.SetOverride([body](const zlfake::RecordedRequest&) { return std::optional<std::string>(body); });
    }
    Conn conn(0, Record(c.type, dev.Port()));
    strEnrollInput in;
    in.nOperation = 4;
    EXPECT_EQ(ZLFace_Enroll_Input(conn.h, &in), c.result);
    EXPECT_EQ(Msg(in), c.message);
    if (c.sends) {
      // Comparing with a one-element list also proves that a failed reply is not followed by a
      // second attempt.
      EXPECT_EQ(Commands(dev), std::vector<std::string>{"clean_face_log"});
    } else {
      EXPECT_EQ(dev.RequestCount(), 0u);
    }
  }
}

TEST(EnrollInput, CleanFaceLogWithoutDevice) {
  zlfake::FakeDevice dev(3);
  ASSERT_TRUE(dev.Start());
  // The port is read while the device still runs. Starting and then stopping it gives a port that
  // was just free, so the connection attempt is refused.
  int port = dev.Port();
  dev.Stop();  // nothing listens there any more
  Conn conn(0, Record(3, port));
  strEnrollInput in;
  in.nOperation = 4;
  EXPECT_EQ(ZLFace_Enroll_Input(conn.h, &in), 0);
  // A device that cannot be reached is told apart from one that answers nonsense, which gives
  // "Unknown Error".
  EXPECT_EQ(Msg(in), u"Connect Failed");
}

}  // namespace

// ---------------------------------------------------------------- person operations

namespace {

// What a request was: the JSON command, or the XML command path.
std::vector<std::string> Sent(zlfake::FakeDevice& dev) {
  std::vector<std::string> out;
  for (const auto& rq : dev.Requests()) {
    // Type 10 names its command in the last part of the URL path, so a path ending in
    // "/AddTargetFace" gives "AddTargetFace". Without any slash, npos + 1 wraps to 0 and the whole
    // path is kept.
    if (dev.Type() == 10) {
      out.push_back(rq.path.substr(rq.path.find_last_of('/') + 1));
      continue;
    }
    Json::Value v;
    Json::Reader r;
    // An unreadable request becomes "?" and is not dropped, so the list keeps one entry per
    // request and a stray one breaks the comparison.
    out.push_back(r.parse(rq.apibody, v) && v.isObject() && v["command"].isString() ? v["command"].asString() : "?");
  }
  return out;
}

// Shared setup for the person operations: a real JPEG on disk and a helper that fills in a typical
// record. The image is written anew for each test.
class PersonOps : public ::testing::Test {
 protected:
  void SetUp() override {
    face_ = zltest::TempDir() + "/face.jpg";
    std::ofstream(face_, std::ios::binary) << zlfake::MakeJpeg(320, 400, 1);
    // Widens byte by byte, which is right as long as the temporary path is plain ASCII.
    path_ = std::u16string(face_.begin(), face_.end());
  }
  // The record stores a bare pointer to path_, not a copy of the text. It stays valid after the
  // return because path_ belongs to the fixture and outlives the test body.
  strEnrollInput Input(int op, bool withFace, const char16_t* uuid = u"P1", const char16_t* name = u"Ann") {
    strEnrollInput in;
    in.nOperation = op;
    SetText(in.szUUID, uuid);
    SetText(in.szName, name);
    in.nGroup = 2;
    if (withFace) {
      in.nImageCount = 1;
      in.pImagePath[0] = path_.c_str();
    }
    return in;
  }
  std::string face_;
  std::u16string path_;
};

TEST_F(PersonOps, RequestSequenceByTypeAndOperation) {
  struct Case {
    // Operation 0 adds a person, 1 updates one, 2 removes one and 3 clears everybody.
    int type, op;
    bool withFace;
    std::vector<std::string> sent;
    int result;
  } cases[] = {
      {3, 0, true, {"remove_user", "register_user"}, 1},
      {8, 0, true, {"remove_user", "register_user"}, 1},
      {1, 0, true, {"remove_user", "register_user"}, 1},
      {4, 0, true, {"remove_user", "register_user"}, 1},
      {7, 0, true, {"register_user"}, 1},
      {10, 0, true, {"DeleteTargetFace", "AddTargetFace"}, 1},
      {3, 1, true, {"register_user"}, 1},
      {3, 1, false, {"update_user"}, 1},
      {10, 1, false, {}, 0},
      {10, 1, true, {"DeleteTargetFace", "AddTargetFace"}, 1},
      {7, 1, false, {"face_images", "register_user", "update_user"}, 1},
      {7, 1, true, {"face_images", "register_user", "register_user"}, 1},
      {3, 2, false, {"remove_user"}, 1},
      {10, 2, false, {"DeleteTargetFace"}, 1},
      {3, 3, false, {"clear_all_user"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " op " << c.op << (c.withFace ? " face" : ""));
    zlfake::FakeDevice dev(c.type);
    ASSERT_TRUE(dev.Start());
    // The person is already on the device, with a picture, so that updates and removals have a
    // target and the face_images request of type 7 has something to return.
    zlfake::Person ann;
    ann.uuid = "P1";
    ann.name = "Ann";
    ann.pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(64, 64)));
    dev.GetStore().AddPerson(ann);
    Conn conn(0, Record(c.type, dev.Port()));
    strEnrollInput in = Input(c.op, c.withFace);
    EXPECT_EQ(ZLFace_Enroll_Input(conn.h, &in), c.result);
    // The full list is compared, so a missing, extra or reordered request fails. For type 3, an
    // add must remove the old entry before it registers the new one.
    EXPECT_EQ(Sent(dev), c.sent);
  }
}

TEST_F(PersonOps, AddRemoveLogFlagAndStore) {
  zlfake::FakeDevice dev(3);
  ASSERT_TRUE(dev.Start());
  Conn conn(0, Record(3, dev.Port()));
  strEnrollInput add = Input(0, true);
  ASSERT_EQ(ZLFace_Enroll_Input(conn.h, &add), 1);
  EXPECT_EQ(Msg(add), u"Register user successfully");
  auto reqs = dev.Requests();
  // Has to be an ASSERT, since reqs[0] is read next.
  ASSERT_EQ(reqs.size(), 2u);
  Json::Value removal;
  Json::Reader().parse(reqs[0].apibody, removal);
  EXPECT_TRUE(removal.isMember("remove_log"));  // the add keeps the device's logs
  auto p = dev.GetStore().Find("P1");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->name, "Ann");
  EXPECT_EQ(p->pictures.size(), 1u);

  dev.ClearRequests();
  strEnrollInput rm = Input(2, false);
  EXPECT_EQ(ZLFace_Enroll_Input(conn.h, &rm), 1);
  EXPECT_EQ(Msg(rm), u"Remove user successfully");
  EXPECT_FALSE(dev.GetStore().Find("P1"));
}

// An add starts by removing the person. If the images were checked after that step, a bad path
// would delete Ann and put nothing in her place.
TEST_F(PersonOps, AddWithoutUsableImageKeepsThePerson) {
  zlfake::FakeDevice dev(3);
  ASSERT_TRUE(dev.Start());
  zlfake::Person ann;
  ann.uuid = "P1";
  ann.name = "Ann";
  dev.GetStore().AddPerson(ann);
  Conn conn(0, Record(3, dev.Port()));

  std::string folder = zltest::TempDir() + "/folder.jpg";
  zltest::WriteFile(folder + "/x", "");  // a folder, not a file
  std::u16string missing = u"/no/such/face.jpg", dir(folder.begin(), folder.end()), bare = u"face.jpg";
  strEnrollInput in = Input(0, false);
  // The count covers slots, not usable pictures, so the null entry lies inside the range the call
  // walks through.
  in.nImageCount = 4;
  in.pImagePath[0] = missing.c_str();
  in.pImagePath[1] = nullptr;
  in.pImagePath[2] = dir.c_str();
  in.pImagePath[3] = bare.c_str();  // no folder: skipped
  EXPECT_EQ(ZLFace_Enroll_Input(conn.h, &in), 0);
  // Other requests would be tolerated here; what matters is that no removal is sent.
  for (const auto& s : Sent(dev)) EXPECT_NE(s, "remove_user");
  EXPECT_TRUE(dev.GetStore().Find("P1"));
}

TEST_F(PersonOps, UnusablePathsBesideAUsableOneAreSkipped) {
  zlfake::FakeDevice dev(3);
  ASSERT_TRUE(dev.Start());
  Conn conn(0, Record(3, dev.Port()));
  std::u16string broken = u"/tmp/face";  // an unpaired surrogate: no file name here
  broken += char16_t(0xD800);
  broken += u".jpg";
  std::u16string missing = u"/no/such/face.jpg";
  // The three strings above must live until the call returns, because the record holds pointers
  // into them.
  strEnrollInput in = Input(0, false);
  in.nImageCount = 3;
  in.pImagePath[0] = broken.c_str();
  in.pImagePath[1] = missing.c_str();
  in.pImagePath[2] = path_.c_str();
  EXPECT_EQ(ZLFace_Enroll_Input(conn.h, &in), 1);
  EXPECT_EQ(Msg(in), u"Register user successfully");
  auto p = dev.GetStore().Find("P1");
  ASSERT_TRUE(p);
  // Three slots were given and one was readable, so exactly one picture is stored.
  EXPECT_EQ(p->pictures.size(), 1u);
}

}  // namespace

namespace {

TEST_F(PersonOps, FullTextFieldsAreReadWithinTheRecord) {
  zlfake::FakeDevice dev(3);
  ASSERT_TRUE(dev.Start());
  Conn conn(0, Record(3, dev.Port()));
  strEnrollInput in = Input(2, false);
  std::fill(std::begin(in.szUUID), std::end(in.szUUID), u'U');  // no terminator
  // A different letter from the UUID, so that a read running on from one field into the other
  // would be visible.
  std::fill(std::begin(in.szName), std::end(in.szName), u'N');
  ZLFace_Enroll_Input(conn.h, &in);
  auto reqs = dev.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  Json::Value v;
  ASSERT_TRUE(Json::Reader().parse(reqs[0].apibody, v));
  // All 260 characters must arrive: none is given up for a terminator, and nothing from beyond the
  // field is added.
  EXPECT_EQ(v["UUID"].asString(), std::string(260, 'U'));
  EXPECT_EQ(in.szResult[259], 0);  // the message always ends inside its field
}

}  // namespace

namespace {

TEST_F(PersonOps, RecordFieldsReachTheRegisterBody) {
  zlfake::FakeDevice dev(3);
  ASSERT_TRUE(dev.Start());
  Conn conn(0, Record(3, dev.Port()));
  strEnrollInput in = Input(0, true);
  SetText(in.szOrganization, u"Front desk");
  SetText(in.szID1, u"first");
  SetText(in.szID2, u"second");
  SetText(in.szEmail, u"ann@example.org");
  SetText(in.szPIN, u"4711");
  SetText(in.szSchedule[0], u"0800-1800");
  SetText(in.szSchedule[6], u"0000-2359");
  in.nGroup = 7;
  in.nCardType = 26;
  // Each byte of the code has its own value, so a reversed or shifted byte order cannot pass.
  in.SetCardCode(0x0102030405060708ull);
  ASSERT_EQ(ZLFace_Enroll_Input(conn.h, &in), 1);
  auto reqs = dev.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  Json::Value v;
  // Index 1 is the registration; index 0 is the removal that comes before it in an add.
  ASSERT_TRUE(Json::Reader().parse(reqs[1].apibody, v));
  // The texts are looked for anywhere in the body, with their quotes, so each must be a complete
  // JSON string while the test stays independent of the key that carries it.
  std::string dump = Json::FastWriter().write(v);
  SCOPED_TRACE(dump);
  EXPECT_EQ(v["UUID"].asString(), "P1");
  for (const char* text : {"\"Ann\"", "\"Front desk\"", "\"first\"", "\"second\"", "\"ann@example.org\""})
    EXPECT_NE(dump.find(text), std::string::npos) << text;
  EXPECT_EQ(v["info"]["adv_group"].asString(), "7");
  // Schedule slot 0 is Monday and slot 6 is Sunday.
  EXPECT_EQ(v["info"]["schedule"]["Mon"].asString(), "0800-1800");
  EXPECT_EQ(v["info"]["schedule"]["Sun"].asString(), "0000-2359");
  // The card comes from the record's card fields: type, then the code most
  // significant byte first, inside the wiegand frame.
  const std::string wiegand = zlfake::Base64Decode(v["custom_info"]["wiegand_code"].asString());
  ASSERT_EQ(wiegand.size(), 19u);
  // Byte 7 holds the card type, 26 or 0x1a, and bytes 8 to 15 hold the code, which leaves three
  // bytes of the 19 behind it. No expected byte is zero, so the literal is not cut short.
  EXPECT_EQ(wiegand.substr(7, 9), std::string("\x1a\x01\x02\x03\x04\x05\x06\x07\x08"));
}

// Faces are fitted to the byte limit of the device type before they are sent.
TEST_F(PersonOps, ImageByteLimitByType) {
  // 700 x 740 needs no scaling on the way to the device; 1600 x 2000 is over the XML limit.
  const std::string small = zlfake::MakeJpeg(700, 740, 7), big = zlfake::MakeJpeg(1600, 2000, 7);
  // These checks guard the test's own input. The small image must exceed type 7's 51200 bytes yet
  // fit type 3, and the big one must exceed type 10's 204800; otherwise no shrinking would be
  // needed and the cases would prove nothing.
  ASSERT_GT(small.size(), 51200u);
  ASSERT_LT(small.size(), 204800u);
  ASSERT_GT(big.size(), 204800u);
  struct Case {
    int type;
    const std::string* image;
    size_t limit;
    bool unchanged;  // fits the type's limit as it is
  } cases[] = {{7, &small, 51200, false}, {3, &small, 358400, true}, {10, &big, 204800, false}};
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    const std::string file = zltest::TempDir() + "/face" + std::to_string(c.type) + ".jpg";
    std::ofstream(file, std::ios::binary) << *c.image;
    const std::u16string path(file.begin(), file.end());
    zlfake::FakeDevice dev(c.type);
    ASSERT_TRUE(dev.Start());
    Conn conn(0, Record(c.type, dev.Port()));
    strEnrollInput in = Input(0, false);
    in.nImageCount = 1;
    in.pImagePath[0] = path.c_str();
    ASSERT_EQ(ZLFace_Enroll_Input(conn.h, &in), 1);
    std::vector<std::string> pictures;
    {
      auto& store = dev.GetStore();  // the XML device numbers its people itself
      // The store is shared with the device, so its list is read under its mutex. The inner block
      // releases the lock once the pictures are copied.
      std::lock_guard<std::mutex> lock(store.mu);
      ASSERT_EQ(store.people.size(), 1u);
      pictures = store.people.front().pictures;
    }
    ASSERT_EQ(pictures.size(), 1u);
    const std::string sent = zlfake::Base64Decode(pictures[0]);
    EXPECT_GT(sent.size(), 0u);
    EXPECT_LE(sent.size(), c.limit);
    if (c.unchanged) {
      // A picture that already fits must arrive byte for byte, without being compressed again and
      // losing quality.
      EXPECT_EQ(sent, *c.image);
    }
  }
}

}  // namespace
