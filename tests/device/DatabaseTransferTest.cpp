// Face-database export and import: round trips between fakes per device type, the
// CGI and panel replies, the host road, and the fakes' archive reader.
#include "DatabaseTransfer.h"
#include "DeviceTestUtil.h"
#include "FakeArchive.h"
#include "FakeHost.h"

#include <httplib.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>

using namespace devtest;

namespace {

const char kUser[] = "op&er=1";
const char kPassword[] = "p%ss w+rd#";

// A fresh file of this job under the temp folder.
std::string TempArchive() {
  std::string t = zltest::TempDir() + "/XXXXXX_DBT.zip";
  int fd = ::mkstemps(t.data(), 8);
  EXPECT_GE(fd, 0);
  ::close(fd);
  return t;
}

std::unique_ptr<zlfake::FakeDevice> Device(int type) {
  auto d = StartDevice(type);
  d->SetCredentials(kUser, kPassword);
  return d;
}

void FillPeople(zlfake::Store& st) {
  st.Fill(4);
  std::lock_guard<std::mutex> l(st.mu);
  st.people[0].pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(24, 20, 3)));
  st.people[1].name = "J\xc3\xbcrgen \"Q\"";
  st.people[1].custom_info["email"] = "j@example.org";
  st.people[2].welcome_pic = zlfake::Base64Encode(zlfake::MakeJpeg(8, 8, 1));
  st.people[3].schedule["Mon"] = "08:00-17:00";
  st.people[3].note2.append(Json::Value(Json::objectValue))["Card"] = "1234";
}

void ExpectSamePeople(zlfake::Store& a, zlfake::Store& b) {
  std::lock_guard<std::mutex> la(a.mu);
  std::lock_guard<std::mutex> lb(b.mu);
  ASSERT_EQ(a.people.size(), b.people.size());
  for (size_t i = 0; i < a.people.size(); ++i) {
    const auto &p = a.people[i], &q = b.people[i];
    EXPECT_EQ(p.uuid, q.uuid);
    EXPECT_EQ(p.name, q.name);
    EXPECT_EQ(p.organization, q.organization);
    EXPECT_EQ(p.adv_group, q.adv_group);
    EXPECT_EQ(p.custom_info, q.custom_info);
    EXPECT_EQ(p.note2, q.note2);
    EXPECT_EQ(p.schedule, q.schedule);
    EXPECT_EQ(p.pictures, q.pictures);
    EXPECT_EQ(p.welcome_pic, q.welcome_pic);
  }
}

struct PollPace {
  PollPace() { SetPanelExportPollInterval(5); }
  ~PollPace() { SetPanelExportPollInterval(1000); }
};

// A proxy CGI that answers each request with the next scripted status, content
// type and body, for replies the fakes do not give.
struct ScriptedProxy {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex mu;
  int status = 200;
  std::string contentType, body;
  std::vector<std::string> bodies;

  ScriptedProxy() {
    // One request per connection: once stopped, no kept connection answers any more.
    server.set_keep_alive_max_count(1);
    server.Post("/cgibin/ApiProxy.cgi", [this](const httplib::Request& rq, httplib::Response& res) {
      std::lock_guard<std::mutex> l(mu);
      bodies.push_back(rq.body);
      res.status = status;
      res.set_content(body, contentType.c_str());
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ScriptedProxy() {
    server.stop();
    thread.join();
  }
  void Next(int s, const char* type, const std::string& b) {
    std::lock_guard<std::mutex> l(mu);
    status = s;
    contentType = type;
    body = b;
  }
};

// Exports the device's database into the file by the road of its type; 0 when done.
int ExportTo(zlfake::FakeDevice& dev, const std::string& path, CStringA& strText) {
  std::unique_ptr<CJsonParser> p(CreateJsonParser(dev.Type(), nullptr));
  CFile f;
  if (!p || !f.Open(W(path), CFile::modeCreate | CFile::modeWrite)) return -1;
  if (dev.Type() == 7) return PanelExportToFile(*p, strText, &f, "127.0.0.1", dev.Port(), kUser, kPassword, 0, nullptr);
  if (p->ExportRequest(strText, "127.0.0.1", dev.Port(), kUser, kPassword, "Export=1") != 0) return 1;
  return p->ExportDownload(&f, "127.0.0.1", dev.Port(), kUser, kPassword, ("Download=" + S(strText)).c_str());
}

class RoundTrip : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(RoundTrip, PeopleExportedFromOneDeviceArriveInAnother) {
  PollPace pace;
  const int type = GetParam();
  auto src = Device(type), dst = Device(type);
  FillPeople(src->GetStore());
  dst->GetStore().Fill(1);  // replaced by the import
  const std::string path = TempArchive();

  CStringA text;
  ASSERT_EQ(0, ExportTo(*src, path, text)) << S(text);
  const std::string archive = zltest::ReadFile(path);
  std::vector<zlfake::ZipEntry> entries;
  ASSERT_TRUE(zlfake::ZipRead(archive, entries));
  EXPECT_EQ(1u + 5u, entries.size());  // people.json and five pictures

  std::unique_ptr<CJsonParser> p(CreateJsonParser(type, nullptr));
  CStringA reply;
  ASSERT_EQ(0, p->ImportDatabase(reply, "127.0.0.1", dst->Port(), kUser, kPassword, path.c_str(), nullptr));
  EXPECT_NE(-1, reply.Find(type == 7 ? "SUCCESS" : "import_ok")) << S(reply);
  auto rq = dst->Requests();
  ASSERT_EQ(1u, rq.size());
  if (type != 7) {  // only FR servers get the credentials in the query
    EXPECT_EQ(type == 3 || type == 8 ? "username=op%26er%3D1&password=p%25ss%20w%2Brd%23" : "", rq[0].query);
  }
  ExpectSamePeople(src->GetStore(), dst->GetStore());
}

INSTANTIATE_TEST_SUITE_P(Types, RoundTrip, ::testing::Values(1, 3, 4, 5, 7, 8));

TEST(CgiExport, CredentialsGoEscapedOnlyToFrServers) {
  for (int type : {3, 4}) {
    auto dev = Device(type);
    std::unique_ptr<CJsonParser> p(CreateJsonParser(type, nullptr));
    CStringA reply;
    ASSERT_EQ(0, p->ExportRequest(reply, "127.0.0.1", dev->Port(), kUser, kPassword, "Export=1&export_settings=1"));
    auto rq = dev->Requests();
    ASSERT_EQ(1u, rq.size());
    EXPECT_EQ("GET", rq[0].method);
    EXPECT_EQ("no-cache", rq[0].Header("cache-control"));
    if (type == 3)
      EXPECT_EQ("Export=1&export_settings=1&username=op%26er%3D1&password=p%25ss%20w%2Brd%23", rq[0].query);
    else
      EXPECT_EQ("Export=1&export_settings=1", rq[0].query);
  }
}

TEST(CgiExport, StatusTextsOfFrServers) {
  struct Case {
    int type, status;
    int result;
    const char* text;
  };
  for (const Case& c : {Case{3, 400, 1, "no username and password parameter"}, Case{3, 401, 1, "wrong username and password"},
                        Case{8, 403, 1, "no authority"}, Case{3, 500, 1, "export_1.zip"}, Case{4, 401, 0, "export_1.zip"}}) {
    auto dev = Device(c.type);
    dev->SetFault(zlfake::Fault{.httpStatus = c.status});
    std::unique_ptr<CJsonParser> p(CreateJsonParser(c.type, nullptr));
    CStringA reply;
    EXPECT_EQ(c.result, p->ExportRequest(reply, "127.0.0.1", dev->Port(), kUser, kPassword, "Export=1")) << c.status;
    EXPECT_EQ(c.text, S(reply)) << c.status;
  }
}

TEST(CgiExport, DownloadKeepsOnlyAnArchiveOfA200Answer) {
  auto dev = Device(3);
  std::unique_ptr<CJsonParser> p(CreateJsonParser(3, nullptr));
  const std::string path = TempArchive();
  CFile f;
  ASSERT_TRUE(f.Open(W(path), CFile::modeCreate | CFile::modeWrite));
  // 801 characters are refused unsent; 800 are sent (and find no such export: 404).
  EXPECT_EQ(1, p->ExportDownload(&f, "127.0.0.1", dev->Port(), kUser, kPassword, std::string(801, 'q').c_str()));
  EXPECT_EQ(0u, dev->RequestCount());
  EXPECT_EQ(1, p->ExportDownload(&f, "127.0.0.1", dev->Port(), kUser, kPassword, std::string(800, 'q').c_str()));
  EXPECT_EQ(1u, dev->RequestCount());
  EXPECT_EQ(0u, f.GetLength());  // the error page is not an archive

  CStringA token;
  ASSERT_EQ(0, p->ExportRequest(token, "127.0.0.1", dev->Port(), kUser, kPassword, "Export=1"));
  dev->SetFault(zlfake::Fault{.httpStatus = 500}, 1);
  EXPECT_EQ(1, p->ExportDownload(&f, "127.0.0.1", dev->Port(), kUser, kPassword, ("Download=" + S(token)).c_str()));
  EXPECT_EQ(0u, f.GetLength());
  EXPECT_EQ(0, p->ExportDownload(&f, "127.0.0.1", dev->Port(), kUser, kPassword, ("Download=" + S(token)).c_str()));
  EXPECT_LT(0u, f.GetLength());
  EXPECT_EQ(1, p->ExportDownload(nullptr, "127.0.0.1", dev->Port(), kUser, kPassword, "Download=x"));
  dev->SetFault(zlfake::Fault{.truncate = true}, 1);
  EXPECT_EQ(1, p->ExportDownload(&f, "127.0.0.1", dev->Port(), kUser, kPassword, ("Download=" + S(token)).c_str()));
}

TEST(PanelExport, GenerateExportMapsTheContentKind) {
  auto dev = Device(7);
  std::unique_ptr<CJsonParser> p(CreateJsonParser(7, nullptr));
  CStringA status, text("x");
  for (auto [kind, contentType] : {std::pair{0, 1}, std::pair{10000, 2}, std::pair{10001, 3}}) {
    dev->ClearRequests();
    EXPECT_EQ(0, p->GenerateExport(status, text, "127.0.0.1", dev->Port(), kUser, kPassword, kind, 0, 0));
    EXPECT_EQ("SUCCESS", S(status));
    EXPECT_TRUE(text.IsEmpty());
    auto rq = dev->Requests();
    ASSERT_EQ(1u, rq.size());
    EXPECT_EQ("{\"command\":\"gen_export\",\"contentType\":" + std::to_string(contentType) + "}", rq[0].apibody);
  }
  dev->SetFault(zlfake::Fault{.body = std::string("{\"command\":\"gen_export\",\"status\":\"fail_busy\"}")}, 1);
  EXPECT_EQ(1, p->GenerateExport(status, text, "127.0.0.1", dev->Port(), kUser, kPassword, 0, 0, 0));
  EXPECT_EQ("fail_busy", S(status));
  // A reply that is no JSON lets the caller go on to poll.
  dev->SetFault(zlfake::Fault{.nonJson = true}, 1);
  EXPECT_EQ(0, p->GenerateExport(status, text, "127.0.0.1", dev->Port(), kUser, kPassword, 0, 0, 0));
  dev->Stop();
  EXPECT_NE(0, p->GenerateExport(status, text, "127.0.0.1", dev->Port(), kUser, kPassword, 0, 0, 0));
}

TEST(PanelExport, DownloadPollVerdicts) {
  ScriptedProxy proxy;
  std::unique_ptr<CJsonParser> p(CreateJsonParser(7, nullptr));
  const std::string path = TempArchive();
  CFile f;
  ASSERT_TRUE(f.Open(W(path), CFile::modeCreate | CFile::modeReadWrite));
  const char kPoll[] = "{\"command\":\"download_export_data\",\"status\":";
  struct Case {
    int status;
    const char* contentType;
    std::string body;
    int result, percent;
    const char* text;
    bool written;
  };
  // Each answer follows the one before: the content kind of a transfer never carries over.
  const Case cases[] = {
      {200, "application/zip", "PK\x03\x04 archive", 0, -1, "", true},
      {200, "text/plain", std::string(kPoll) + "\"backing_copy\",\"percentage\":42}", 2, 42, "backing_copy", false},
      {200, "application/zip", "{}", 0, -1, "", true},
      {200, "text/plain", std::string(kPoll) + "\"backing_copy\",\"percentage\":42.5}", 1, -1, "backing_copy", false},
      {200, "application/json", std::string(kPoll) + "\"backing_copy\"}", 1, -1, "backing_copy", false},
      {200, "application/json", std::string(kPoll) + "\"not_find_backup\"}", 1, -1, "not_find_backup", false},
      {200, "application/json", "{\"command\":\"gen_export\",\"status\":\"backing_copy\",\"percentage\":1}", 1, -1,
       "backing_copy", false},
      {200, "text/html", "<html>busy</html>", 1, -1, "", false},
      {500, "application/zip", "PK\x03\x04 error page", 1, -1, "", false},  // never an archive
  };
  for (const Case& c : cases) {
    proxy.Next(c.status, c.contentType, c.body);
    const ULONGLONG before = f.GetLength();
    int pct = -1;
    CStringA status("old");
    EXPECT_EQ(c.result, p->DownloadExportData(status, &f, "127.0.0.1", proxy.port, kUser, kPassword, pct)) << c.body;
    EXPECT_EQ(c.percent, pct) << c.body;
    EXPECT_EQ(c.text, S(status)) << c.body;
    EXPECT_EQ(c.written ? before + c.body.size() : before, f.GetLength()) << c.body;
  }
  ASSERT_EQ(std::size(cases), proxy.bodies.size());
  EXPECT_EQ(0u, proxy.bodies[0].rfind("username=op%26er%3D1&password=p%25ss%20w%2Brd%23&modulename=", 0)) << proxy.bodies[0];
  EXPECT_EQ("{\"command\":\"download_export_data\"}", zlfake::ParseForm(proxy.bodies[0])["apibody"]);

  CStringA status;
  int pct = 0;
  proxy.server.stop();
  EXPECT_EQ(1, p->DownloadExportData(status, &f, "127.0.0.1", proxy.port, kUser, kPassword, pct));
  EXPECT_FALSE(status.IsEmpty());  // the transport's error text
}

TEST(PanelExport, TheLoopReportsProgressAndEndsOnStopOrDeadline) {
  PollPace pace;
  auto dev = Device(7);
  dev->GetStore().exportPolls = 3;
  std::unique_ptr<CJsonParser> p(CreateJsonParser(7, nullptr));
  const std::string path = TempArchive();
  CFile f;
  ASSERT_TRUE(f.Open(W(path), CFile::modeCreate | CFile::modeWrite));
  CStringA status;
  std::vector<int> seen;
  EXPECT_EQ(PANEL_EXPORT_DONE, PanelExportToFile(*p, status, &f, "127.0.0.1", dev->Port(), kUser, kPassword, 0, nullptr,
                                                 [&](int n) { seen.push_back(n); }));
  EXPECT_EQ((std::vector<int>{25, 33, 50}), seen);

  dev->GetStore().exportPolls = 1 << 30;
  HANDLE stop = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
  dev->ClearRequests();
  EXPECT_EQ(PANEL_EXPORT_STOPPED, PanelExportToFile(*p, status, &f, "127.0.0.1", dev->Port(), kUser, kPassword, 0, stop));
  EXPECT_EQ(0u, dev->RequestCount());  // a stop set before the start sends nothing
  ::CloseHandle(stop);

  const int deadline = GetPanelExportDeadline();
  SetPanelExportDeadline(1);
  EXPECT_EQ(PANEL_EXPORT_TIMEOUT, PanelExportToFile(*p, status, &f, "127.0.0.1", dev->Port(), kUser, kPassword, 0, nullptr));
  SetPanelExportDeadline(deadline);

  dev->SetFault(zlfake::Fault{.body = std::string("{\"command\":\"gen_export\",\"status\":\"fail_busy\"}")}, 1);
  EXPECT_EQ(PANEL_EXPORT_FAILED, PanelExportToFile(*p, status, &f, "127.0.0.1", dev->Port(), kUser, kPassword, 0, nullptr));
}

TEST(Import, CgiSendsOneZipPartAndReadsTheVerdictFromTheRedirection) {
  auto dev = Device(3);
  const std::string path = TempArchive();
  std::string archive;
  {
    zlfake::Store st;
    st.Fill(2);
    archive = zlfake::BuildPeopleArchive(st);
  }
  zltest::WriteFile(path, archive);
  std::unique_ptr<CJsonParser> p(CreateJsonParser(3, nullptr));
  CStringA reply;
  ASSERT_EQ(0, p->ImportDatabase(reply, "127.0.0.1", dev->Port(), kUser, kPassword, path.c_str(), nullptr));
  EXPECT_EQ("http://127.0.0.1:" + std::to_string(dev->Port()) + "/result.html?import_ok", S(reply));
  auto rq = dev->Requests();
  ASSERT_EQ(1u, rq.size());
  EXPECT_EQ("POST", rq[0].method);
  EXPECT_EQ("username=op%26er%3D1&password=p%25ss%20w%2Brd%23", rq[0].query);
  EXPECT_EQ(0u, rq[0].Header("content-type").rfind("multipart/form-data; boundary=", 0));
  EXPECT_EQ(archive, rq[0].files["sendfile"]);
  EXPECT_EQ("application/x-zip-compressed", rq[0].fileTypes["sendfile"]);
  EXPECT_EQ(2u, dev->GetStore().Count());

  // A damaged archive: the device's verdict says so.
  zltest::WriteFile(path, archive.substr(0, archive.size() - 1));
  ASSERT_EQ(0, p->ImportDatabase(reply, "127.0.0.1", dev->Port(), kUser, kPassword, path.c_str(), nullptr));
  EXPECT_EQ(-1, reply.Find("import_ok"));
  // An answer that is no redirection leaves the reply empty.
  dev->SetOverride([](const zlfake::RecordedRequest&) { return std::optional<std::string>("import_ok"); });
  ASSERT_EQ(0, p->ImportDatabase(reply, "127.0.0.1", dev->Port(), kUser, kPassword, path.c_str(), nullptr));
  EXPECT_TRUE(reply.IsEmpty());
  dev->SetOverride(nullptr);

  dev->ClearRequests();
  EXPECT_EQ(1, p->ImportDatabase(reply, "127.0.0.1", dev->Port(), kUser, kPassword, (path + ".missing").c_str(), nullptr));
  EXPECT_EQ(0u, dev->RequestCount());
  dev->Stop();
  EXPECT_EQ(1, p->ImportDatabase(reply, "127.0.0.1", dev->Port(), kUser, kPassword, path.c_str(), nullptr));
}

TEST(Import, PanelUploadCarriesTheFourParts) {
  auto dev = Device(7);
  const std::string path = TempArchive();
  zlfake::Store st;
  st.Fill(3);
  const std::string archive = zlfake::BuildPeopleArchive(st);
  zltest::WriteFile(path, archive);
  CJsonParser p;
  p.SetDeviceInfo(7, nullptr);
  CStringA reply;
  ASSERT_EQ(0, p.UploadImportFile(reply, "127.0.0.1", dev->Port(), kUser, kPassword, path.c_str()));
  EXPECT_EQ("{\"command\":\"import_data\",\"status\":\"SUCCESS\"}", S(reply));
  auto rq = dev->Requests();
  ASSERT_EQ(1u, rq.size());
  EXPECT_EQ("/cgibin/ApiProxy.cgi", rq[0].path);
  EXPECT_EQ(archive, rq[0].files["upload_file"]);
  EXPECT_EQ(kUser, rq[0].form["username"]);  // multipart values go as they are
  EXPECT_EQ(kPassword, rq[0].form["password"]);
  EXPECT_EQ("{\"command\":\"import_data\"}", rq[0].form["apibody"]);
  EXPECT_EQ(4u, rq[0].files.size());
  EXPECT_EQ(3u, dev->GetStore().Count());
}

TEST(Import, HostRoadCarriesTheArchiveAsSubCommandOne) {
  zlfake::FakeHost host;
  strHostLink link = host.Link();
  const std::string path = TempArchive();
  const std::string archive = std::string("PK\x05\x06", 4) + std::string(18, '\0');
  zltest::WriteFile(path, archive);
  CJsonParser p;
  p.SetDeviceInfo(3, &link);
  CStringA reply;
  ASSERT_EQ(0, p.ImportDatabase(reply, "10.1.2.3", 8080, kUser, kPassword, path.c_str(), nullptr));
  EXPECT_EQ("import_ok", S(reply));
  auto pk = host.Packets();
  ASSERT_EQ(1u, pk.size());
  EXPECT_TRUE(pk[0].mutexHeld);
  EXPECT_EQ(1, pk[0].subCommand);
  EXPECT_EQ(3, pk[0].deviceType);
  EXPECT_EQ("10.1.2.3", pk[0].address);
  EXPECT_EQ(8080, pk[0].port);
  EXPECT_EQ("", pk[0].user);      // user and password stay zero
  EXPECT_EQ("", pk[0].password);
  EXPECT_EQ(archive, std::string(pk[0].data.begin(), pk[0].data.end()));
  EXPECT_EQ(static_cast<int>(884 + archive.size()), pk[0].packetLength);

  zlfake::HostFault wrongSub;
  wrongSub.wrongSubCommand = true;
  host.SetFault(wrongSub, 1);
  EXPECT_EQ(1, p.ImportDatabase(reply, "10.1.2.3", 8080, kUser, kPassword, path.c_str(), nullptr));
  EXPECT_TRUE(reply.IsEmpty());
  EXPECT_EQ(1, p.ImportDatabase(reply, "10.1.2.3", 8080, kUser, kPassword, (path + ".missing").c_str(), nullptr));
  EXPECT_EQ(2u, host.Packets().size());
}

TEST(FakeArchive, ReaderRefusesEveryDamagedArchive) {
  const std::string good =
      zlfake::ZipWrite({{"people.json", "[]"}, {"faces/000001_0.jpg", std::string(100, '\xff')}, {"empty", ""}});
  std::vector<zlfake::ZipEntry> e;
  ASSERT_TRUE(zlfake::ZipRead(good, e));
  ASSERT_EQ(3u, e.size());
  EXPECT_EQ(std::string(100, '\xff'), e[1].data);
  EXPECT_EQ(0xCBF43926u, zlfake::Crc32("123456789", 9));

  for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(zlfake::ZipRead(good.substr(0, n), e)) << n;
  // Any single damaged byte is read within bounds (the sanitizer build watches).
  for (size_t at = 0; at < good.size(); ++at) {
    for (char v : {'\x00', '\x7f', '\xff'}) {
      std::string d = good;
      d[at] = v;
      zlfake::ZipRead(d, e);
    }
  }
  std::string bad = good;
  bad[43 + 30 + 18 + 5] ^= 1;  // a byte of the second entry's data
  EXPECT_FALSE(zlfake::ZipRead(bad, e));
  for (const char* name : {"../x", "/etc/x", "a/../../x", "a\\b", "c:x", ""}) {
    EXPECT_FALSE(zlfake::ZipRead(zlfake::ZipWrite({{name, "x"}}), e)) << name;
  }
  bad = zlfake::ZipWrite({{"a", "xyz"}});
  bad[34 + 10] = 8;  // deflated, as the central directory says
  EXPECT_FALSE(zlfake::ZipRead(bad, e));
  // A central directory that claims more than is there.
  bad = good;
  bad[bad.size() - 22 + 10] = 9;
  bad[bad.size() - 22 + 8] = 9;
  EXPECT_FALSE(zlfake::ZipRead(bad, e));
}
