// The transport against hostile devices: every transfer ends at its first bound
// (stall, deadline, reply ceiling, stop event) with the transport's error text,
// redirects never carry the form to another host, and an unsendable body fails.
#include "DatabaseTransfer.h"
#include "DeviceTestUtil.h"
#include "HostileDevice.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace devtest;
using zlfake::HostileDevice;

namespace {

constexpr size_t kCeiling = 256 * 1024;

strTransferLimits Tight() {
  strTransferLimits l;
  l.nStallMs = 200;
  l.nArchiveDeadlineMs = 500;
  l.nMaxReplyBytes = kCeiling;
  return l;
}

std::unique_ptr<CJsonParser> Parser(int type, const strTransferLimits& l = Tight()) {
  auto p = std::make_unique<CJsonParser>();
  p->SetDeviceInfo(type, nullptr);
  p->SetTransferLimits(l);
  return p;
}

std::string Err(CURLcode c) { return curl_easy_strerror(c); }

std::string TempFile(const std::string& bytes = "PK\x03\x04 archive") {
  std::string t = zltest::TempDir() + "/XXXXXX_DBT.zip";
  int fd = ::mkstemps(t.data(), 8);
  EXPECT_GE(fd, 0);
  ::close(fd);
  zltest::WriteFile(t, bytes);
  return t;
}

// A body of n bytes sent in one chunk of a chunked answer (no length announced).
HostileDevice::Behaviour Chunked(size_t n) {
  return [n](HostileDevice::Conn& c, const zlfake::RawRequest&) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", n);
    c.Send("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" +
           std::string(size) + std::string(n, 'a') + "\r\n0\r\n\r\n");
  };
}

struct HostileCase {
  const char* name;
  HostileDevice::Behaviour behaviour;
  CURLcode code;
};

TEST(HostileTransport, CommandsEndAtTheirFirstBoundWithTheTransportText) {
  const std::string reply = R"({"command":"namelist","status":"SUCCESS"})";
  const HostileCase cases[] = {
      {"stall", HostileDevice::Stall(), CURLE_OPERATION_TIMEDOUT},
      {"drip slower than the stall limit", HostileDevice::Drip(400), CURLE_OPERATION_TIMEDOUT},
      {"declared 4 GiB, then silence", HostileDevice::DeclaredHuge(1LL << 32), CURLE_FILESIZE_EXCEEDED},
      {"endless chunked body", HostileDevice::EndlessChunked(), CURLE_FILESIZE_EXCEEDED},
      {"one byte over the ceiling, length announced",
       HostileDevice::Answer(200, "application/json", std::string(kCeiling + 1, 'a')), CURLE_FILESIZE_EXCEEDED},
      {"one byte over the ceiling, chunked", Chunked(kCeiling + 1), CURLE_FILESIZE_EXCEEDED},
      {"truncated", HostileDevice::Truncated(reply), CURLE_PARTIAL_FILE},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostileDevice dev(c.behaviour);
    ASSERT_TRUE(dev.Start());
    for (int type : {3, 10}) {
      auto p = Parser(type);
      CStringA out = "old";
      EXPECT_EQ(1, p->SendCommand(out, "127.0.0.1", dev.Port(), "u", "p", u"\"command\":\"namelist\"", -1,
                                  type == 10 ? "GetTargetFace" : nullptr));
      EXPECT_EQ(Err(c.code), S(out));
    }
    strDeviceSession session;
    session.strRequestBody = "abc";
    auto panel = Parser(7);
    CStringA out;
    EXPECT_EQ(1, panel->SendSessionCommand(out, "127.0.0.1", dev.Port(), &session, -1));
    EXPECT_EQ(Err(c.code), S(out));
  }
}

TEST(HostileTransport, AReplyOfExactlyTheCeilingIsTakenWhole) {
  for (auto b : {HostileDevice::Answer(200, "application/json", std::string(kCeiling, 'a')), Chunked(kCeiling)}) {
    HostileDevice dev(b);
    ASSERT_TRUE(dev.Start());
    auto p = Parser(3);
    CStringA out;
    ASSERT_EQ(0, p->SendCommand(out, "127.0.0.1", dev.Port(), "u", "p", u"\"command\":\"x\"", -1, nullptr));
    EXPECT_EQ(static_cast<int>(kCeiling), out.GetLength());
  }
}

// Each archive operation against each hostile answer; the drip is faster than the
// stall limit, so only the deadline ends it.
TEST(HostileTransport, ArchiveTransfersEndAtTheirDeadlineOrStall) {
  using Op = std::function<int(CJsonParser&, int port, CStringA& text)>;
  const std::string archive = TempFile();
  struct OpCase {
    const char* name;
    int type;
    Op op;
    bool textIsError;  // the operation puts the transport's text out
    bool inMemory;     // the reply is held in memory, under the ceiling
  } ops[] = {
      {"ExportRequest", 3,
       [](CJsonParser& p, int port, CStringA& t) { return p.ExportRequest(t, "127.0.0.1", port, "u", "p", "Export=1"); },
       true, true},
      {"ExportDownload", 4,
       [](CJsonParser& p, int port, CStringA&) {
         CFile f;
         if (!f.Open(W(TempFile()), CFile::modeCreate | CFile::modeWrite)) return -1;
         return p.ExportDownload(&f, "127.0.0.1", port, "u", "p", "Download=x");
       },
       false, false},
      {"DownloadExportData", 7,
       [](CJsonParser& p, int port, CStringA& t) {
         CFile f;
         if (!f.Open(W(TempFile()), CFile::modeCreate | CFile::modeWrite)) return -1;
         int percent = 0;
         return p.DownloadExportData(t, &f, "127.0.0.1", port, "u", "p", percent);
       },
       true, false},
      {"ImportDatabase", 3,
       [&](CJsonParser& p, int port, CStringA& t) {
         return p.ImportDatabase(t, "127.0.0.1", port, "u", "p", archive.c_str(), nullptr);
       },
       false, false},
      {"UploadImportFile", 7,
       [&](CJsonParser& p, int port, CStringA& t) {
         return p.UploadImportFile(t, "127.0.0.1", port, "u", "p", archive.c_str());
       },
       true, true},
  };
  const HostileCase answers[] = {
      {"stall", HostileDevice::Stall(), CURLE_OPERATION_TIMEDOUT},
      {"drip", HostileDevice::Drip(40), CURLE_OPERATION_TIMEDOUT},
      {"declared 1 GiB zip, then silence", HostileDevice::DeclaredHuge(1LL << 30, "application/zip"),
       CURLE_OPERATION_TIMEDOUT},
  };
  for (const HostileCase& a : answers) {
    HostileDevice dev(a.behaviour);
    ASSERT_TRUE(dev.Start());
    for (const OpCase& o : ops) {
      SCOPED_TRACE(std::string(a.name) + " / " + o.name);
      auto p = Parser(o.type);
      CStringA text;
      EXPECT_EQ(1, o.op(*p, dev.Port(), text));
      // A declared length past the ceiling fails at once where the reply is held in memory.
      const bool huge = std::string(a.name).find("declared") == 0;
      if (o.textIsError) EXPECT_EQ(Err(huge && o.inMemory ? CURLE_FILESIZE_EXCEEDED : a.code), S(text));
    }
  }
}

TEST(HostileTransport, AStopEventOrAnOuterDeadlineEndsATransferInProgress) {
  strTransferLimits patient = Tight();
  patient.nStallMs = 60000;
  patient.nArchiveDeadlineMs = 60000;
  HostileDevice dev(HostileDevice::Stall());
  ASSERT_TRUE(dev.Start());
  auto p = Parser(3, patient);

  HANDLE stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  p->SetTransferAbort({stop, std::nullopt});
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::SetEvent(stop);
  });
  CStringA out;
  EXPECT_EQ(1, p->SendCommand(out, "127.0.0.1", dev.Port(), "u", "p", u"\"command\":\"x\"", -1, nullptr));
  setter.join();
  EXPECT_EQ(Err(CURLE_ABORTED_BY_CALLBACK), S(out));

  p->SetTransferAbort({nullptr, std::chrono::steady_clock::now() + std::chrono::milliseconds(100)});
  CStringA token;
  EXPECT_EQ(1, p->ExportRequest(token, "127.0.0.1", dev.Port(), "u", "p", "Export=1"));
  EXPECT_EQ(Err(CURLE_OPERATION_TIMEDOUT), S(token));
  p->SetTransferAbort({});

  // The panel's export loop hands its stop event to the poll that hangs.
  auto panel = Parser(7, patient);
  ::ResetEvent(stop);
  dev.SetBehaviour([](HostileDevice::Conn& c, const zlfake::RawRequest& rq) {
    if (rq.body.find("gen_export") != std::string::npos) {
      HostileDevice::Answer(200, "application/json", R"({"command":"gen_export","status":"SUCCESS"})")(c, rq);
      return;
    }
    while (c.Pause(50)) {
    }
  });
  std::thread setter2([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ::SetEvent(stop);
  });
  CFile f;
  ASSERT_TRUE(f.Open(W(TempFile()), CFile::modeCreate | CFile::modeWrite));
  CStringA status;
  const size_t before = dev.RequestCount();
  EXPECT_EQ(PANEL_EXPORT_STOPPED, PanelExportToFile(*panel, status, &f, "127.0.0.1", dev.Port(), "u", "p", 0, stop));
  setter2.join();
  EXPECT_EQ(before + 2, dev.RequestCount());  // gen_export and the poll that hung
  EXPECT_EQ(nullptr, panel->GetTransferAbort().hStop);  // the loop's abort is gone again
  ::CloseHandle(stop);
}

TEST(HostileTransport, PanelUploadFollowsRedirectsOnlyOnThePanelItself) {
  const std::string archive = TempFile();
  HostileDevice other(HostileDevice::Answer(200, "application/json", R"({"status":"SUCCESS"})"), "127.0.0.2");
  ASSERT_TRUE(other.Start());
  const std::string elsewhere = "http://127.0.0.2:" + std::to_string(other.Port()) + "/cgibin/ApiProxy.cgi";
  for (int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    HostileDevice dev(HostileDevice::Redirect(status, elsewhere));
    ASSERT_TRUE(dev.Start());
    auto p = Parser(7);
    CStringA reply = "old";
    EXPECT_EQ(0, p->UploadImportFile(reply, "127.0.0.1", dev.Port(), "u", "secret", archive.c_str()));
    EXPECT_EQ(-1, reply.Find("SUCCESS"));
  }
  EXPECT_EQ(0u, other.RequestCount());

  // On the same host and port: 307 posts the form again, 303 asks with GET.
  for (int status : {307, 303}) {
    SCOPED_TRACE(status);
    HostileDevice dev(nullptr);
    dev.SetBehaviour([status](HostileDevice::Conn& c, const zlfake::RawRequest& rq) {
      if (rq.target == "/cgibin/ApiProxy.cgi") HostileDevice::Redirect(status, "/again")(c, rq);
      else HostileDevice::Answer(200, "application/json", R"({"command":"import_data","status":"SUCCESS"})")(c, rq);
    });
    ASSERT_TRUE(dev.Start());
    auto p = Parser(7);
    CStringA reply;
    EXPECT_EQ(0, p->UploadImportFile(reply, "127.0.0.1", dev.Port(), "u", "secret", archive.c_str()));
    EXPECT_EQ(R"({"command":"import_data","status":"SUCCESS"})", S(reply));
    auto rq = dev.Requests();
    ASSERT_EQ(2u, rq.size());
    EXPECT_EQ("/again", rq[1].target);
    EXPECT_EQ(status == 307 ? "POST" : "GET", rq[1].method);
    EXPECT_EQ(status == 307, rq[1].body.find("secret") != std::string::npos);
  }
}

TEST(HostileTransport, SameOriginComparesSchemeHostAndPort) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"http://127.0.0.1:80/a", "http://127.0.0.1/b?x", true},
      {"http://Dev.local:8080/a", "http://dev.LOCAL:8080/", true},
      {"http://127.0.0.1:80/a", "http://127.0.0.1:81/a", false},
      {"http://127.0.0.1/a", "https://127.0.0.1/a", false},
      {"http://127.0.0.1/a", "http://127.0.0.2/a", false},
      {"http://127.0.0.1/a", "http://user@127.0.0.1.evil/a", false},
      {"http://127.0.0.1/a", "not a url", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.same, SameOrigin(c.a, c.b)) << c.a << " " << c.b;
}

TEST(HostileTransport, ABodyTooLongToEscapeIsNotSent) {
  HostileDevice dev(HostileDevice::Answer(200, "application/json", R"({"status":"SUCCESS"})"));
  ASSERT_TRUE(dev.Start());
  auto p = Parser(3);
  CStringA out;
  // Nine million quotes escape to 27 MB, past the library's escaping limit.
  CString body(u'"', 9000000);
  EXPECT_EQ(1, p->SendCommand(out, "127.0.0.1", dev.Port(), "u", "p", body, -1, nullptr));
  EXPECT_EQ("command body too large", S(out));
  EXPECT_EQ(0u, dev.RequestCount());
}

}  // namespace
