// Remote enrollment: the type-11 command bodies of ZLFace_Enroll_Input against the
// fake command-data CGI, and the access-control manager's requests (0x5B08000A)
// through the fake host and the access database stand-in.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FakeCommandData.h"
#include "FakeHost.h"
#include "HostDevice.h"
#include "MainControl.h"
#include "TestEnv.h"
#include "ZLFaceCmd.h"
#include "AppTestUtil.h"

namespace fs = std::filesystem;

using namespace apptest;

namespace {

// A person record of the enrollment input with the given image paths.
struct Input {
  strEnrollInput in;
  std::vector<std::u16string> paths;
  Input(int op, std::vector<std::u16string> p = {}) : paths(std::move(p)) {
    in.nOperation = op;
    SetText(in.szUUID, u"u-1");
    SetText(in.szName, u"Ann \"A\"");
    SetText(in.szID1, u"i1");
    SetText(in.szID2, u"i2");
    SetText(in.szEmail, u"e@x");
    SetText(in.szPIN, u"1234");
    in.nGroup = 5;
    in.nImageCount = static_cast<INT32>(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) in.pImagePath[i] = paths[i].empty() ? nullptr : paths[i].c_str();
  }
};

std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string Picture(const std::string& name, int seed) {
  std::string path = zltest::TempDir() + "/" + name;
  zltest::WriteFile(path, zlfake::MakeJpeg(48, 48, seed));
  return path;
}

const char kHead[] =
    R"({"command":"%s","UUID":"u-1","info":{"name":"Ann \"A\"","adv_group":"5"},)"
    R"("custom_info":{"id":"i1","id2":"i2","email":"e@x","pincode":"1234"})";

std::string Head(const char* cmd) {
  char buf[512];
  std::snprintf(buf, sizeof buf, kHead, cmd);
  return buf;
}

TEST(RemoteEnroll, CommandBodiesByOperation) {
  zlfake::FakeCommandData dev;
  ASSERT_TRUE(dev.Start());
  Conn conn(Record(11, dev.Port()));
  const std::string a = Picture("a.jpg", 1), b = Picture("b.jpg", 2);
  const std::string picA = zlfake::Base64Encode(zltest::ReadFile(a));
  const std::string picB = zlfake::Base64Encode(zltest::ReadFile(b));
  const std::string missing = zltest::TempDir() + "/none.jpg";

  struct Case {
    const char* name;
    int op;
    std::vector<std::u16string> paths;
    std::string body;
  } cases[] = {
      {"add with a NULL entry and a missing file between pictures", 0, {U(a), u"", U(missing), U(b)},
       Head("face_register_user") + R"(,"pictures":[")" + picA + R"(",")" + picB + R"("],"append":false})"},
      {"add without pictures", 0, {}, Head("face_register_user") + R"(,"append":false})"},
      {"update with a picture appends it", 1, {U(b)},
       Head("face_register_user") + R"(,"pictures":[")" + picB + R"("],"append":true})"},
      {"update whose pictures all fail", 1, {U(missing), u""}, Head("face_update_user") + "}"},
      {"remove", 2, {U(a)}, R"({"command":"face_remove_user","UUID":"u-1"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dev.ClearRequests();
    Input in(c.op, c.paths);
    EXPECT_EQ(ZLFace_Enroll_Input(conn.h, &in.in), 1);
    EXPECT_EQ(std::u16string(in.in.szResult), u"Register user successfully");
    ASSERT_EQ(dev.RequestCount(), 1u);
    EXPECT_EQ(dev.Requests()[0].apibody, c.body);
    EXPECT_EQ(dev.Requests()[0].form.at("method"), "face_cgi");
  }
  EXPECT_FALSE(dev.GetStore().Find("u-1"));  // the last case removed the person

  Input finish(5);
  SetText(finish.in.szName, u"op-9");
  EXPECT_EQ(ZLFace_Enroll_Input(conn.h, &finish.in), 1);
  EXPECT_EQ(dev.Requests().back().apibody, R"({"command":"face_finish_operation","IP":"127.0.0.1","ID":"op-9"})");
  ASSERT_EQ(dev.Finished().size(), 1u);
  EXPECT_EQ(dev.Finished()[0].second, "op-9");

  dev.ClearRequests();
  for (int op : {3, 4, 7, -1}) {
    Input in(op);
    EXPECT_EQ(ZLFace_Enroll_Input(conn.h, &in.in), 0) << op;
    EXPECT_EQ(std::u16string(in.in.szResult), u"Operation not supported for remote GWD enroll.") << op;
  }
  EXPECT_EQ(dev.RequestCount(), 0u);
}

TEST(RemoteEnroll, OutcomeOfTheReplyStatus) {
  // A language file names one device status.
  zltest::WriteFile(zltest::ModuleDir() + "/FaceConfig.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                    "<Config><EN><fail_uuid_not_exist>No such person</fail_uuid_not_exist></EN></Config>\n");
  void* lang = ZLFace_Init(nullptr);  // loads the language
  {
    zlfake::FakeCommandData dev;
    ASSERT_TRUE(dev.Start());
    Conn conn(Record(11, dev.Port()));
    struct Case {
      const char* name;
      std::string status;
      bool omit;
      int result;
      std::u16string message;
    } cases[] = {
        {"language text of a status", "fail_uuid_not_exist", false, 0, u"No such person"},
        {"unknown status as it stands", "fail_busy", false, 0, u"fail_busy"},
        {"lower-case success is a failure", "success", false, 0, u"success"},
        {"no status", "", true, 0, u""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      dev.SetStatus(c.status, c.omit);
      Input in(2);
      EXPECT_EQ(ZLFace_Enroll_Input(conn.h, &in.in), c.result);
      EXPECT_EQ(std::u16string(in.in.szResult), c.message);
    }
    dev.SetStatus("");
    zlfake::Fault html;
    html.nonJson = true;
    dev.SetFault(html, 1);
    Input in(2);
    EXPECT_EQ(ZLFace_Enroll_Input(conn.h, &in.in), 0);
    EXPECT_EQ(std::u16string(in.in.szResult), u"Unknown Error");
    dev.Stop();
    EXPECT_EQ(ZLFace_Enroll_Input(conn.h, &in.in), 0);
    EXPECT_EQ(std::u16string(in.in.szResult), u"Connect fail");
  }
  ZLFace_Uninit(lang);  // the last handle: the language goes with it
}

// ------------------------------------------------------------------ access-control manager requests

TEST(RemoteEnrollRequests, ReadAdvGroupNeverThrows) {
  struct Case {
    const char* json;
    int expected;
  } cases[] = {
      {R"({"adv_group":"12abc"})", 12}, {R"({"adv_group":3.9})", 3},      {R"({"adv_group":-3.9})", -3},
      {R"({"adv_group":true})", 0},     {R"({"adv_group":[1]})", 0},      {R"({"adv_group":[]})", 0},
      {R"({"adv_group":{"a":1}})", 0},  {R"({"adv_group":null})", 0},     {R"({})", 0},
      {R"({"adv_group":" -7x"})", -7},  {R"({"adv_group":"abc"})", 0},    {R"({"adv_group":1e20})", 0},
      {R"({"adv_group":"99999999999"})", 0}, {R"({"adv_group":18446744073709551615})", 0},
      {R"({"adv_group":2147483647})", 2147483647}, {R"([1])", 0},         {R"("12")", 0},
  };
  for (const Case& c : cases) {
    Json::Value v;
    Json::Reader r;
    ASSERT_TRUE(r.parse(c.json, v)) << c.json;
    EXPECT_EQ(ReadAdvGroup(v), c.expected) << c.json;
  }
}

// Sends one request text on the handle.
struct Request {
  strZLFace_GwdRemoteEnroll rec;
  std::string text;
  int rc;
  Request(void* h, const std::string& t) : text(t) {
    rec.pRequest = text.c_str();
    rec.nResult = 7;
    rc = ZLFace_Execute(h, &rec);
  }
  std::string Reply() const { return rec.pReply ? std::string(rec.pReply, static_cast<size_t>(rec.nReplyLen)) : ""; }
};

std::string Reply(const char* cmd, const std::string& uuid, const char* status) {
  return std::string("{\"command\":\"") + cmd + "\",\"UUID\":\"" + uuid + "\",\"status\":\"" + status + "\"}";
}

std::string PicturesJson(int n, const std::string& picture) {
  std::string out = "[";
  for (int i = 0; i < n; ++i) out += (i ? ",\"" : "\"") + picture + "\"";
  return out + "]";
}

TEST(RemoteEnrollRequests, RegisterUpdateRemoveReachTheHost) {
  zlfake::FakeHost host;
  void* h = ZLFace_Init(&host);
  const std::string pic = zlfake::Base64Encode(zlfake::MakeJpeg(32, 32));

  Request twelve(h, R"({"command":"face_register_user","UUID":"u1","info":{"name":"Ann","adv_group":"12abc"},)"
                    R"("custom_info":{"id":"x1","id2":"x2"},"pictures":)" + PicturesJson(12, pic) + "}");
  EXPECT_EQ(twelve.rc, 1);
  EXPECT_EQ(twelve.rec.nResult, 1);
  EXPECT_EQ(twelve.Reply(), Reply("face_register_user", "u1", "SUCCESS"));
  EXPECT_EQ(twelve.rec.nReplyLen, static_cast<int>(std::strlen(twelve.rec.pReply)));
  auto p = host.GetStore().Find("u1");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->pictures.size(), 10u);
  EXPECT_EQ(p->pictures[0], pic);
  EXPECT_EQ(p->name, "Ann");
  EXPECT_EQ(p->adv_group, "12");
  EXPECT_EQ(p->custom_info["id2"].asString(), "x2");
  std::vector<zlfake::HostPacket> packets = host.Packets();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].subCommand, 7);
  EXPECT_EQ(packets[0].deviceType, 9);

  // Non-text and oversized elements are skipped; the rest is sent.
  const std::string big = zlfake::Base64Encode(std::string(358401, 'x'));
  Request mixed(h, R"({"command":"face_register_user","UUID":"u2","pictures":[5,")" + pic + R"(",")" + big +
                       R"(",null,")" + pic + R"("]})");
  EXPECT_EQ(mixed.Reply(), Reply("face_register_user", "u2", "SUCCESS"));
  EXPECT_EQ(host.GetStore().Find("u2")->pictures.size(), 2u);

  // An update sends no pictures and sets the update flag.
  host.ClearPackets();
  Request update(h, R"({"command":"face_update_user","UUID":"u1","info":{"name":"Bea","adv_group":3},"pictures":[")" +
                        pic + R"("]})");
  EXPECT_EQ(update.Reply(), Reply("face_update_user", "u1", "SUCCESS"));
  packets = host.Packets();
  ASSERT_EQ(packets.size(), 1u);
  ASSERT_EQ(packets[0].data.size(), sizeof(strVMSSaveUser));
  strVMSSaveUser head;
  std::memcpy(&head, packets[0].data.data(), sizeof head);
  EXPECT_EQ(head.bUpdate, 1);
  EXPECT_EQ(head.nFaceCount, 0);
  EXPECT_EQ(head.nGroup, 3);
  EXPECT_EQ(host.GetStore().Find("u1")->name, "Bea");
  EXPECT_EQ(host.GetStore().Find("u1")->pictures.size(), 10u);

  Request noFace(h, R"({"command":"face_register_user","UUID":"u3","pictures":["!!!"]})");
  EXPECT_EQ(noFace.rec.nResult, 0);
  EXPECT_EQ(noFace.Reply(), Reply("face_register_user", "u3", "fail_pic_unqualified"));

  Request remove(h, R"({"command":"face_remove_user","UUID":"u2"})");
  EXPECT_EQ(remove.rec.nResult, 1);
  EXPECT_EQ(remove.Reply(), Reply("face_remove_user", "u2", "SUCCESS"));
  EXPECT_FALSE(host.GetStore().Find("u2"));
  Request again(h, R"({"command":"face_remove_user","UUID":"u2"})");
  EXPECT_EQ(again.rec.nResult, 0);
  EXPECT_EQ(again.Reply(), Reply("face_remove_user", "u2", "fail"));

  // The UUID is echoed as JSON text.
  Request odd(h, R"({"command":"face_remove_user","UUID":"a\"b\\c\n"})");
  Json::Value v;
  Json::Reader r;
  ASSERT_TRUE(r.parse(odd.Reply(), v));
  EXPECT_EQ(v["UUID"].asString(), "a\"b\\c\n");
  ZLFace_Uninit(h);

  // Without a host callback nothing reaches a host: the requests fail.
  void* alone = ZLFace_Init(nullptr);
  Request lonely(alone, R"({"command":"face_register_user","UUID":"u9","pictures":[")" + pic + R"("]})");
  EXPECT_EQ(lonely.rc, 1);
  EXPECT_EQ(lonely.Reply(), Reply("face_register_user", "u9", "fail"));
  ZLFace_Uninit(alone);
}

TEST(RemoteEnrollRequests, UuidLongerThanItsFieldIsRefused) {
  zlfake::FakeHost host;
  void* h = ZLFace_Init(&host);
  const std::string kept(259, 'A');
  const std::string pic = zlfake::Base64Encode(zlfake::MakeJpeg(32, 32));
  Request add(h, R"({"command":"face_register_user","UUID":")" + kept + R"(","info":{"name":"Kept"},"pictures":[")" +
                     pic + R"("]})");
  ASSERT_EQ(add.Reply(), Reply("face_register_user", kept, "SUCCESS"));

  // Cut to 259 units each of these would name the person above.
  const std::string longer[] = {kept + "B", std::string(258, 'A') + "\xF0\x9F\x98\x80"};
  for (const std::string& uuid : longer) {
    host.ClearPackets();
    for (const char* cmd : {"face_remove_user", "face_update_user", "face_register_user"}) {
      Request r(h, std::string(R"({"command":")") + cmd + R"(","UUID":")" + uuid +
                       R"(","info":{"name":"Other"},"pictures":[")" + pic + R"("]})");
      EXPECT_EQ(r.rc, 1) << cmd;
      EXPECT_EQ(r.rec.nResult, 0) << cmd;
      EXPECT_EQ(r.Reply(), Reply(cmd, uuid, "fail")) << cmd;
    }
    EXPECT_TRUE(host.Packets().empty());
  }
  ASSERT_TRUE(host.GetStore().Find(kept));
  EXPECT_EQ(host.GetStore().Find(kept)->name, "Kept");
  ZLFace_Uninit(h);
}

TEST(RemoteEnrollRequests, UnreadableRequestsGetNoReply) {
  zlfake::FakeHost host;
  void* h = ZLFace_Init(&host);
  Request ok(h, R"({"command":"face_remove_user","UUID":"x"})");
  ASSERT_NE(ok.rec.pReply, nullptr);
  for (const char* text : {"", "not json", "[1]", R"({"UUID":"x"})", R"({"command":""})", R"({"command":5})",
                           R"({"command":"face_register_user "})", R"({"command":"Face_remove_user"})"}) {
    Request bad(h, text);
    EXPECT_EQ(bad.rc, 0) << text;
    EXPECT_EQ(bad.rec.nResult, 0) << text;
    EXPECT_EQ(bad.rec.pReply, nullptr) << text;
    EXPECT_EQ(bad.rec.nReplyLen, 0) << text;
  }
  strZLFace_GwdRemoteEnroll none;
  EXPECT_EQ(ZLFace_Execute(h, &none), 0);
  EXPECT_EQ(host.Packets().size(), 1u);  // only the first request went out
  ZLFace_Uninit(h);
}

// The rows of the access database, read through the stand-in's own entries.
std::vector<ZlAccessDBRow> Rows() {
  HMODULE m = ::LoadLibraryW(u"ZLAccessDB.dll");
  if (!m) return {};
  auto init = reinterpret_cast<PFN_ZlAccessDBDll_Init>(::GetProcAddress(m, "ZlAccessDBDll_Init"));
  auto uninit = reinterpret_cast<PFN_ZlAccessDBDll_Uninit>(::GetProcAddress(m, "ZlAccessDBDll_Uninit"));
  auto list = reinterpret_cast<PFN_ZlAccessDBDll_ListRows>(::GetProcAddress(m, "ZlAccessDBDll_ListRows"));
  std::vector<ZlAccessDBRow> rows;
  void* db = init ? init(0) : nullptr;
  if (db && list) {
    int n = list(db, nullptr, 0);
    rows.resize(static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0) list(db, rows.data(), n);
  }
  if (db) uninit(db);
  ::FreeLibrary(m);
  return rows;
}

void InstallAccessDb() {
  fs::copy_file(zltest::BinDir() + "/libZLAccessDB.so", zltest::ModuleDir() + "/libZLAccessDB.so",
                fs::copy_options::overwrite_existing);
}

TEST(RemoteEnrollRequests, FinishWritesOneAccessLogRow) {
  void* h = ZLFace_Init(nullptr);
  // No access database beside the host: "fail", and the next request tries again.
  Request absent(h, R"({"command":"face_finish_operation","IP":"10.0.0.5","ID":"op-1"})");
  EXPECT_EQ(absent.rc, 1);
  EXPECT_EQ(absent.rec.nResult, 0);
  EXPECT_EQ(absent.Reply(), Reply("face_finish_operation", "", "fail"));

  InstallAccessDb();
  Request first(h, R"({"command":"face_finish_operation","UUID":"g","IP":"10.0.0.5","ID":"op-1"})");
  EXPECT_EQ(first.rec.nResult, 1);
  EXPECT_EQ(first.Reply(), Reply("face_finish_operation", "g", "SUCCESS"));
  Request plain(h, R"({"command":"face_finish_operation"})");
  EXPECT_EQ(plain.rec.nResult, 1);
  const std::string longIp(400, '9');
  Request longer(h, R"({"command":"face_finish_operation","IP":")" + longIp + R"("})");
  EXPECT_EQ(longer.rec.nResult, 1);

  Request odd(h, R"({"command":"face_finish_operation","ID":"a\tb\nc\\d\r"})");
  EXPECT_EQ(odd.rec.nResult, 1);

  std::vector<ZlAccessDBRow> rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(std::u16string(rows[3].szText), u"Orvanel-Gatewarden remote enrollmentID:a\tb\nc\\d\r");
  EXPECT_EQ(std::u16string(rows[0].szText), u"Orvanel-Gatewarden remote enrollment(10.0.0.5)ID:op-1");
  EXPECT_EQ(std::u16string(rows[1].szText), u"Orvanel-Gatewarden remote enrollment");
  std::u16string cut(rows[2].szText);
  EXPECT_EQ(cut.size(), 259u);
  EXPECT_EQ(cut.substr(0, 38), u"Orvanel-Gatewarden remote enrollment(9");
  const INT32 fixed[9] = {1, 1, 1, 0, -1, 0, 0, 0, 223};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(rows[0].nFixed[i], fixed[i]) << i;
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  EXPECT_EQ(rows[0].stTime.wYear, now.wYear);
  ZLFace_Uninit(h);
}

TEST(RemoteEnrollRequests, AccessDatabaseThatCannotOpenIsUnloadedAndRetried) {
  InstallAccessDb();
  // The stand-in's data folder cannot be made: a file stands where it would be.
  const std::string blocked = zltest::TestRoot() + "/blocked";
  zltest::WriteFile(blocked, "x");
  ::setenv("ZLFACE_COMMON_APPDATA", blocked.c_str(), 1);
  void* h = ZLFace_Init(nullptr);
  Request refused(h, R"({"command":"face_finish_operation","ID":"a"})");
  EXPECT_EQ(refused.rec.nResult, 0);
  EXPECT_EQ(refused.Reply(), Reply("face_finish_operation", "", "fail"));
  ::setenv("ZLFACE_COMMON_APPDATA", zltest::CommonAppData().c_str(), 1);
  Request retried(h, R"({"command":"face_finish_operation","ID":"a"})");
  EXPECT_EQ(retried.rec.nResult, 1);
  EXPECT_EQ(Rows().size(), 1u);
  ZLFace_Uninit(h);
}

TEST(RemoteEnrollRequests, AccessDatabaseWithoutItsEntriesIsRefused) {
  // Another library under the name: its entries are missing, so it is unloaded.
  fs::copy_file(zltest::BinDir() + "/libZLEnrollData.so", zltest::ModuleDir() + "/libZLAccessDB.so");
  void* h = ZLFace_Init(nullptr);
  for (int i = 0; i < 2; ++i) {
    Request r(h, R"({"command":"face_finish_operation","ID":"a"})");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.rec.nResult, 0);
    EXPECT_EQ(r.Reply(), Reply("face_finish_operation", "", "fail"));
  }
  ZLFace_Uninit(h);
}

}  // namespace
