// Relayed device commands (0x5B080007): the packet bounds, JSON commands relayed
// end to end from a sending protocol object, export and import round trips per
// device type, and the host-application requests through the fake host.
#include <gtest/gtest.h>
#include <json/json.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DatabaseTransfer.h"
#include "DeviceRecords.h"
#include "FakeArchive.h"
#include "FakeDevice.h"
#include "FakeHost.h"
#include "HostileDevice.h"
#include "JsonParser.h"
#include "TestEnv.h"
#include "ZLFaceCmd.h"
#include "AppTestUtil.h"

namespace fs = std::filesystem;
using apptest::Packet;
using apptest::Relay;
using apptest::Utf16Body;

namespace {

// Temp files the relay left behind.
size_t TempEntries() {
  size_t n = 0;
  for (auto it = fs::recursive_directory_iterator(zltest::TempDir()); it != fs::recursive_directory_iterator(); ++it)
    ++n;
  return n;
}

TEST(RelayedCommands, PacketBounds) {
  void* h = ZLFace_Init(nullptr);
  struct Case {
    int packetLength;  // announced in the record
    int dataLength;    // written in the packet
    int rc;
  } cases[] = {
      {900, 20, 0}, {904, 20, 1}, {884, 0, 1}, {883, 0, 0}, {836, 0, 0}, {884, 1, 0},
      {884, -1, 0}, {INT_MAX, INT_MAX, 0}, {900, INT_MIN, 0}, {-1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.packetLength << " / " << c.dataLength);
    // Sub-command 12 is not one the relay knows: an accepted packet answers 1, result 0.
    std::vector<BYTE> p = Packet(3, 1, 12);
    p.resize(static_cast<size_t>(c.packetLength > 884 && c.packetLength < 4096 ? c.packetLength : 884), 0);
    INT32 len = c.dataLength;
    std::memcpy(p.data() + 840, &len, 4);
    Relay r(h, p, c.packetLength);
    EXPECT_EQ(r.rc, c.rc);
    EXPECT_EQ(r.rec.nResult, 0);
    EXPECT_EQ(r.rec.pReply, nullptr);
  }
  strZLFace_HostLinkPacket none;
  none.nPacketLen = 2000;
  EXPECT_EQ(ZLFace_Execute(h, &none), 0);
  ZLFace_Uninit(h);
}

TEST(RelayedCommands, JsonCommandAnswersWithTheReplyPacket) {
  zlfake::FakeDevice dev(3);
  ASSERT_TRUE(dev.Start());
  void* h = ZLFace_Init(nullptr);
  Relay r(h, Packet(3, dev.Port(), 0, Utf16Body("\"command\":\"get_device_info\"")));
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.rec.nResult, 1);
  EXPECT_EQ(r.rec.nTransferCode, 0);
  EXPECT_EQ(r.rec.nReplyKind, 0);
  ASSERT_NE(r.rec.pReply, nullptr);
  EXPECT_EQ(r.Head(0), 1);
  EXPECT_EQ(r.Head(4), 4321);
  EXPECT_EQ(r.Head(8), 0);
  std::string data = r.Data();
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data.back(), '\0');
  EXPECT_EQ(r.rec.nReplyLen, static_cast<int>(data.size()) + 56);
  Json::Value v;
  Json::Reader rd;
  ASSERT_TRUE(rd.parse(data.c_str(), v));
  EXPECT_EQ(v["command"].asString(), "get_device_info");
  ASSERT_EQ(dev.RequestCount(), 1u);
  EXPECT_EQ(dev.Requests()[0].apibody, R"({"command":"get_device_info"})");

  // A device that does not answer: the transfer code, result 0, no reply.
  dev.Stop();
  Relay dead(h, Packet(3, dev.Port(), 0, Utf16Body("\"command\":\"x\"")));
  EXPECT_EQ(dead.rc, 1);
  EXPECT_EQ(dead.rec.nResult, 0);
  EXPECT_NE(dead.rec.nTransferCode, 0);

  // Type 9 names no JSON device.
  Relay nine(h, Packet(9, 1, 0, Utf16Body("\"command\":\"x\"")));
  EXPECT_EQ(nine.rc, 0);
  ZLFace_Uninit(h);
}

// The host of the sending side: carries each packet to a handle of another
// instance and hands its reply packet back.
struct RelayHost : ZL_CMD_CALLBACK {
  void* target = nullptr;
  int OnCommand(ZL_CMD* pCmd) override {
    if (!pCmd || pCmd->nCmdID != ZLFACE_CMD_BYPASS) return 0;
    auto* b = static_cast<strZLFace_BypassCmd*>(pCmd);
    strZLFace_HostLinkPacket rec;
    rec.nPacketLen = b->nPacketLen;
    rec.pPacket = b->pPacket;
    if (!ZLFace_Execute(target, &rec) || !rec.nResult || rec.nReplyKind != 0) return 0;
    b->bReply = 1;
    b->nReplyLen = rec.nReplyLen;
    b->pReply = rec.pReply;
    return 1;
  }
};

TEST(RelayedCommands, SenderAndRelayEndToEnd) {
  zlfake::FakeDevice json(3);
  zlfake::FakeDevice xml(10);
  ASSERT_TRUE(json.Start());
  ASSERT_TRUE(xml.Start());
  RelayHost host;
  host.target = ZLFace_Init(nullptr);
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, nullptr);
  strHostLink link;
  link.nMode = 1;
  link.pHostCmd = &host;
  link.phMutex = &mutex;

  CJsonParser sender;
  sender.SetDeviceInfo(3, &link);
  CStringA reply;
  EXPECT_EQ(sender.SendCommand(reply, "127.0.0.1", json.Port(), "admin", "admin",
                               CString(u"\"command\":\"get_device_info\""), -1),
            0);
  EXPECT_TRUE(sender.HasSuccess(reply));
  ASSERT_EQ(json.RequestCount(), 1u);
  EXPECT_EQ(json.Requests()[0].form.at("username"), "admin");

  // The XML type's command path travels in the packet.
  CJsonParser xmlSender;
  xmlSender.SetDeviceInfo(10, &link);
  EXPECT_EQ(xmlSender.SendCommand(reply, "127.0.0.1", xml.Port(), "admin", "admin", CString(u"<x/>"), -1,
                                  "SetDateAndTime"),
            0);
  ASSERT_EQ(xml.RequestCount(), 1u);
  EXPECT_EQ(xml.Requests()[0].path, "/SetDateAndTime");
  EXPECT_EQ(xml.Requests()[0].body, "<x/>");
  ::CloseHandle(mutex);
  ZLFace_Uninit(host.target);
}

// Exports the source's database through the relay, imports it into the target
// through the relay, and compares the people.
void RoundTrip(int type, void* h) {
  zlfake::FakeDevice src(type), dst(type);
  ASSERT_TRUE(src.Start());
  ASSERT_TRUE(dst.Start());
  src.GetStore().Fill(3);
  src.GetStore().people[1].pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(20, 20, 5)));
  src.GetStore().exportPolls = 2;

  Relay ex(h, Packet(type, src.Port(), 2));
  EXPECT_EQ(ex.rc, 1);
  ASSERT_EQ(ex.rec.nResult, 1);
  EXPECT_EQ(ex.rec.nTransferCode, 0);
  EXPECT_EQ(ex.rec.nReplyKind, 1);
  ASSERT_NE(ex.rec.pArchivePath, nullptr);
  std::string path = ex.rec.pArchivePath;
  EXPECT_EQ(ex.rec.nReplyLen, static_cast<int>(path.size()) + 1);
  EXPECT_EQ(fs::path(path).filename().string(), "DBT_r.zip");
  EXPECT_EQ(fs::path(path).parent_path().parent_path().string(), zltest::TempDir());
  EXPECT_EQ(fs::status(fs::path(path).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  const std::string archive = zltest::ReadFile(path);
  std::vector<zlfake::ZipEntry> entries;
  EXPECT_TRUE(zlfake::ZipRead(archive, entries));

  Relay im(h, Packet(type, dst.Port(), 1, archive));
  EXPECT_EQ(im.rc, 1);
  ASSERT_EQ(im.rec.nResult, 1);
  const std::string verdict = im.Data();
  EXPECT_NE(verdict.find(type == 7 ? "SUCCESS" : "import_ok"), std::string::npos) << verdict;
  EXPECT_FALSE(fs::exists(path));  // the export's archive went with the next command
  EXPECT_EQ(TempEntries(), 0u);    // and the import's with its upload

  ASSERT_EQ(dst.GetStore().Count(), 3u);
  for (const auto& p : src.GetStore().people) {
    auto q = dst.GetStore().Find(p.uuid);
    ASSERT_TRUE(q) << p.uuid;
    EXPECT_EQ(q->name, p.name);
    EXPECT_EQ(q->pictures, p.pictures);
  }
}

TEST(RelayedCommands, ExportImportRoundTripPerType) {
  SetPanelExportPollInterval(10);
  void* h = ZLFace_Init(nullptr);
  for (int type : {1, 3, 4, 5, 7, 8}) {
    SCOPED_TRACE(type);
    RoundTrip(type, h);
  }
  ZLFace_Uninit(h);
  SetPanelExportPollInterval(1000);
}

TEST(RelayedCommands, ExportQueriesAndFailures) {
  void* h = ZLFace_Init(nullptr);
  for (int type : {3, 8, 4}) {
    zlfake::FakeDevice dev(type);
    ASSERT_TRUE(dev.Start());
    Relay ex(h, Packet(type, dev.Port(), 2, std::string(), 10000));
    ASSERT_EQ(ex.rec.nResult, 1) << type;
    const std::string query = dev.Requests()[0].query;
    EXPECT_EQ(query.find("export_settings=1") != std::string::npos, type != 4) << query;
  }
  // The archive of an export lives until the handle ends.
  zlfake::FakeDevice dev(3);
  ASSERT_TRUE(dev.Start());
  Relay ex(h, Packet(3, dev.Port(), 2));
  ASSERT_EQ(ex.rec.nResult, 1);
  const std::string path = ex.rec.pArchivePath;
  EXPECT_TRUE(fs::exists(path));

  // A device that refuses the download: result 0 and no archive left.
  dev.SetOverride([](const zlfake::RecordedRequest& rq) -> std::optional<std::string> {
    if (rq.params.count("Export")) return std::string("no_such_export.zip");
    return std::nullopt;
  });
  Relay refused(h, Packet(3, dev.Port(), 2));
  EXPECT_EQ(refused.rc, 1);
  EXPECT_EQ(refused.rec.nResult, 0);
  dev.Stop();
  Relay dead(h, Packet(3, dev.Port(), 2));
  EXPECT_EQ(dead.rc, 1);
  EXPECT_EQ(dead.rec.nResult, 0);
  Relay deadImport(h, Packet(3, dev.Port(), 1, "PK"));
  EXPECT_EQ(deadImport.rc, 0);
  EXPECT_EQ(TempEntries(), 0u);

  // A panel that never finishes: the export gives up at the deadline.
  zlfake::FakeDevice panel(7);
  ASSERT_TRUE(panel.Start());
  panel.GetStore().exportPolls = 1 << 30;
  SetPanelExportPollInterval(10);
  SetPanelExportDeadline(1);
  Relay slow(h, Packet(7, panel.Port(), 2));
  EXPECT_EQ(slow.rc, 0);
  EXPECT_EQ(slow.rec.nResult, 0);
  EXPECT_EQ(slow.rec.nTransferCode, PANEL_EXPORT_TIMEOUT);
  EXPECT_EQ(TempEntries(), 0u);
  SetPanelExportDeadline(1800);
  SetPanelExportPollInterval(1000);
  ZLFace_Uninit(h);
}

// Sets environment variables for a scope.
class ScopedEnv {
 public:
  ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> vars) {
    for (const auto& [name, value] : vars) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      ::setenv(name, value, 1);
    }
  }
  ~ScopedEnv() {
    for (const auto& [name, old] : saved_) {
      if (old) ::setenv(name.c_str(), old->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Every relayed transfer against a hostile device ends with a failure and leaves no
// job folder behind; the bounds are read when the handle's protocol object is made.
TEST(RelayedCommands, HostileDevicesEndEveryRelayedTransfer) {
  ScopedEnv env{{"ZLFACE_STALL_SECONDS", "0.2"}, {"ZLFACE_TRANSFER_DEADLINE", "0.5"}, {"ZLFACE_MAX_REPLY_MB", "0.25"}};
  const int before = CJsonParser::GetDefaultTimeout();
  CJsonParser::SetTimeouts(CJsonParser::GetConnectTimeout(), 1);  // a drip ends at the command time-out
  SetPanelExportPollInterval(10);
  void* h = ZLFace_Init(nullptr);
  const std::pair<const char*, zlfake::HostileDevice::Behaviour> answers[] = {
      {"stall", zlfake::HostileDevice::Stall()},
      {"drip", zlfake::HostileDevice::Drip(40)},
      {"endless chunked", zlfake::HostileDevice::EndlessChunked()},
      {"declared 1 GiB", zlfake::HostileDevice::DeclaredHuge(1LL << 30)},
  };
  for (const auto& [name, behaviour] : answers) {
    zlfake::HostileDevice dev(behaviour);
    ASSERT_TRUE(dev.Start());
    struct Case {
      int type, sub;
      std::string data;
    } cases[] = {
        {3, 0, Utf16Body("\"command\":\"namelist\"")}, {3, 2, ""}, {7, 2, ""}, {3, 1, "PK"}, {7, 1, "PK"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " type " + std::to_string(c.type) + " sub " + std::to_string(c.sub));
      Relay r(h, Packet(c.type, dev.Port(), c.sub, c.data));
      EXPECT_EQ(r.rec.nResult, 0);
      EXPECT_EQ(r.rec.pReply, nullptr);
      EXPECT_EQ(r.rec.pArchivePath, nullptr);
    }
    EXPECT_EQ(TempEntries(), 0u);
  }
  ZLFace_Uninit(h);
  SetPanelExportPollInterval(1000);
  CJsonParser::SetTimeouts(CJsonParser::GetConnectTimeout(), before);
}

// ------------------------------------------------------------------ host-application requests

std::string Bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

TEST(RelayedCommands, HostApplicationRequestsReachTheHost) {
  zlfake::FakeHost host;
  host.GetStore().Fill(2);
  void* h = ZLFace_Init(&host);

  // Before any packet of type 9 there is no adapter.
  strVMSUserQuery q{1, 0, 0};
  Relay early(h, Packet(3, 1, 4, Bytes(&q, sizeof q)));
  EXPECT_EQ(early.rc, 0);
  EXPECT_TRUE(host.Packets().empty());

  Relay users(h, Packet(9, 0, 4, Bytes(&q, sizeof q)));
  EXPECT_EQ(users.rc, 1);
  ASSERT_EQ(users.rec.nResult, 1);
  EXPECT_EQ(users.Head(8), 4);
  EXPECT_EQ(users.Head(12), static_cast<INT32>(44 + 2 * sizeof(strVMSUserEntry)));
  EXPECT_EQ(users.rec.nReplyLen, users.Head(12) + 56);
  INT32 count;
  std::memcpy(&count, users.rec.pReply + 56, 4);
  EXPECT_EQ(count, 2);

  strVMSSaveUser save;
  std::memset(&save, 0, sizeof save);
  save.wKind = 4;
  const std::u16string uuid = u"N1";
  std::memcpy(save.szUUID, uuid.data(), uuid.size() * 2);
  const std::string jpeg = zlfake::MakeJpeg(24, 24);
  save.nFaceCount = 1;
  save.nFaceSize[0] = static_cast<INT32>(jpeg.size());
  Relay saved(h, Packet(9, 0, 7, Bytes(&save, sizeof save) + jpeg));
  ASSERT_EQ(saved.rec.nResult, 1);
  ASSERT_TRUE(host.GetStore().Find("N1"));
  EXPECT_EQ(host.GetStore().Find("N1")->pictures.size(), 1u);

  strVMSUserKey key;
  std::memset(&key, 0, sizeof key);
  key.wKind = 2;
  std::memcpy(key.szUUID, uuid.data(), uuid.size() * 2);
  Relay removed(h, Packet(9, 0, 5, Bytes(&key, sizeof key)));
  ASSERT_EQ(removed.rec.nResult, 1);
  EXPECT_FALSE(host.GetStore().Find("N1"));

  Relay exported(h, Packet(9, 0, 9));
  ASSERT_EQ(exported.rec.nResult, 1);
  EXPECT_GE(exported.Head(12), 16);

  // Requests shorter than their records are refused before the host sees them.
  const size_t seen = host.Packets().size();
  struct Short {
    int sub;
    size_t bytes;
  } shorts[] = {{4, 7}, {5, 521}, {6, 100}, {7, 2175}, {8, 7}};
  for (const Short& s : shorts) {
    Relay r(h, Packet(9, 0, s.sub, std::string(s.bytes, '\0')));
    EXPECT_EQ(r.rc, 0) << s.sub;
    EXPECT_EQ(r.rec.nResult, 0) << s.sub;
  }
  EXPECT_EQ(host.Packets().size(), seen);

  // Sub-command 3 goes to the host; this one answers nothing usable.
  Relay relay(h, Packet(9, 0, 3));
  EXPECT_EQ(relay.rc, 0);
  EXPECT_EQ(host.Packets().back().subCommand, 3);
  Relay unknown(h, Packet(9, 0, 12));
  EXPECT_EQ(unknown.rc, 1);
  EXPECT_EQ(unknown.rec.nResult, 0);
  ZLFace_Uninit(h);

  // A handle without a host: sub-command 3 answers 44 zero bytes, the others nothing.
  void* alone = ZLFace_Init(nullptr);
  Relay zero(alone, Packet(9, 0, 3));
  EXPECT_EQ(zero.rc, 1);
  ASSERT_EQ(zero.rec.nResult, 1);
  EXPECT_EQ(zero.rec.nReplyLen, 100);
  EXPECT_EQ(zero.Data(), std::string(44, '\0'));
  Relay nobody(alone, Packet(9, 0, 4, Bytes(&q, sizeof q)));
  EXPECT_EQ(nobody.rc, 0);
  ZLFace_Uninit(alone);
}

}  // namespace
