// The command transport: URL, headers, auth and form per device type, time-outs,
// faults, and the pass-through to the host application.
#include "DeviceTestUtil.h"
#include "FakeHost.h"
#include "PersonWrite.h"

#include <cctype>
#include <cstring>
#include <map>
#include <vector>

using namespace devtest;

namespace {

struct TypeCase {
  int type;
  const char* path;
  const char* contentType;
  bool basicAuth;
};

class TransportByType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TransportByType, SendsTheBytesOfItsType) {
  const TypeCase& tc = GetParam();
  auto dev = StartDevice(tc.type);
  dev->SetCredentials("op&er=1", "p%ss w+rd");
  CJsonParser p;
  p.SetDeviceInfo(tc.type, nullptr);
  CStringA reply;
  CString body = tc.type == 10 ? CString(u"<x>\u00e4</x>") : CString(u"\"command\":\"namelist\",\"n\":\"\u00e4\"");
  ASSERT_EQ(0, p.SendCommand(reply, "127.0.0.1", dev->Port(), "op&er=1", "p%ss w+rd", body, -1,
                             tc.type == 10 ? "GetTargetFace" : nullptr));
  auto rq = dev->Requests();
  ASSERT_EQ(1u, rq.size());
  EXPECT_EQ("POST", rq[0].method);
  EXPECT_EQ(tc.path, rq[0].path);
  EXPECT_EQ(tc.contentType, rq[0].Header("content-type"));
  EXPECT_EQ("no-cache", rq[0].Header("cache-control"));
  EXPECT_EQ(tc.basicAuth, rq[0].hasBasicAuth);
  if (tc.basicAuth) {
    EXPECT_EQ("op&er=1", rq[0].basicUser);
    EXPECT_EQ("p%ss w+rd", rq[0].basicPassword);
  }
  switch (tc.type) {
    case 10:
      EXPECT_EQ("<x>\xc3\xa4</x>", rq[0].body);  // raw UTF-8, not escaped
      break;
    case 4:
    case 5:
      EXPECT_EQ(0u, rq[0].body.rfind("group=face_recognition&apibody=%7B%22command%22", 0));
      EXPECT_EQ("{\"command\":\"namelist\",\"n\":\"\xc3\xa4\"}", rq[0].apibody);
      EXPECT_NE(std::string::npos, rq[0].body.find("%C3%A4"));
      break;
    case 11:
      EXPECT_EQ("face_cgi", rq[0].form["method"]);
      EXPECT_EQ("op&er=1", rq[0].form["username"]);
      EXPECT_EQ("p%ss w+rd", rq[0].form["password"]);
      EXPECT_EQ("{\"command\":\"namelist\",\"n\":\"\xc3\xa4\"}", rq[0].apibody);
      break;
    default:
      // username, password, modulename, apibody in this order; user and password escaped.
      EXPECT_EQ(0u, rq[0].body.rfind("username=op%26er%3D1&password=p%25ss%20w%2Brd&modulename=", 0)) << rq[0].body;
      EXPECT_EQ(S(CJsonParser::GetModuleName()), rq[0].form["modulename"]);
      EXPECT_EQ("{\"command\":\"namelist\",\"n\":\"\xc3\xa4\"}", rq[0].apibody);
      break;
  }
  if (tc.type != 10) {
    std::string status;
    EXPECT_NE(std::string::npos, S(reply).find("\"command\":\"namelist\"")) << S(reply);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, TransportByType,
    ::testing::Values(TypeCase{1, "/cgibin/ApiProxy.cgi", "application/x-www-form-urlencoded", false},
                      TypeCase{3, "/cgibin/ApiProxy.cgi", "application/x-www-form-urlencoded", false},
                      TypeCase{4, "/zel-cgi/param.cgi", "application/x-www-form-urlencoded", true},
                      TypeCase{5, "/zel-cgi/param.cgi", "application/x-www-form-urlencoded", true},
                      TypeCase{7, "/cgibin/ApiProxy.cgi", "application/x-www-form-urlencoded", false},
                      TypeCase{8, "/cgibin/ApiProxy.cgi", "application/x-www-form-urlencoded", false},
                      TypeCase{10, "/GetTargetFace", "application/xml", true},
                      TypeCase{11, "/CommandData.cgi", "application/x-www-form-urlencoded", false}),
    [](const ::testing::TestParamInfo<TypeCase>& i) { return "Type" + std::to_string(i.param.type); });

// The form body is the percent-escaped UTF-8 of the braced command; a NUL ends the
// command text, and the closing brace still follows.
TEST(Transport, BodyTextsReachTheFormAsEscapedUtf8) {
  auto escape = [](const std::string& utf8) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : utf8) {
      if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
        out += static_cast<char>(c);
      } else {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    }
    return out;
  };
  struct Case {
    std::u16string body;
    std::string utf8;
  };
  const Case cases[] = {
      {u"\"n\":\"a b&c=d+e%f/g?h#i~j-k.l_m\"", "\"n\":\"a b&c=d+e%f/g?h#i~j-k.l_m\""},
      {u"\"n\":\"\u00e4\u00df\u0416\"", "\"n\":\"\xc3\xa4\xc3\x9f\xd0\x96\""},
      {u"\"n\":\"\u4e2d\u6587\u20ac\"", "\"n\":\"\xe4\xb8\xad\xe6\x96\x87\xe2\x82\xac\""},
      {u"\"n\":\"\U0001F600x\"", "\"n\":\"\xf0\x9f\x98\x80x\""},
      {std::u16string(u"\"n\":\"ab") + u'\0' + u"cd\"", "\"n\":\"ab"},
      {u"\"n\":\"" + std::u16string(3000, u'\u00e9') + u"\"", "\"n\":\"" + [] {
         std::string s;
         for (int i = 0; i < 3000; ++i) s += "\xc3\xa9";
         return s;
       }() + "\""},
  };
  auto dev = StartDevice(3);
  for (const Case& c : cases) {
    dev->ClearRequests();
    CJsonParser p;
    p.SetDeviceInfo(3, nullptr);
    CStringA reply;
    CString body(c.body.data(), static_cast<int>(c.body.size()));
    EXPECT_EQ(0, p.SendCommand(reply, "127.0.0.1", dev->Port(), "admin", "admin", body, -1, nullptr));
    auto rq = dev->Requests();
    ASSERT_EQ(1u, rq.size());
    const std::string& raw = rq[0].body;
    const size_t at = raw.find("&apibody=");
    ASSERT_NE(std::string::npos, at);
    EXPECT_EQ(escape("{" + c.utf8 + "}"), raw.substr(at + 9)) << c.utf8.substr(0, 40);
  }
}

// A body in parts sends the bytes of its text: byte parts of every printable ASCII
// character at every offset of the block scan, one larger than libcurl's upload
// buffer, between texts with wide characters, and a NUL in a text part ending the
// body there.
TEST(Transport, BodyPartsSendTheBytesOfTheirText) {
  std::string printable;
  for (char c = 0x20; c < 0x7F; ++c) printable += c;
  std::vector<CStringA> bytes;
  for (size_t cut = 0; cut < 40; ++cut) bytes.push_back(A(printable.substr(cut) + printable.substr(0, cut)));
  bytes.push_back(A(std::string(1000, '+') + "AZaz09-._~"));
  // Larger than libcurl's upload buffer, dense with escapes.
  std::string large;
  while (large.size() < 300000) large += "+a/bc=d";
  bytes.push_back(A(large));
  auto dev10 = StartDevice(10);
  auto dev3 = StartDevice(3);
  for (bool withNul : {false, true}) {
    CCommandBody parts;
    parts += u"\"a\":\"\u00e4\u4e2d\U0001F600\",\"p\":[";
    for (size_t i = 0; i < bytes.size(); ++i) {
      parts += i ? u"\",\"" : u"\"";
      parts.AppendAscii(bytes[i]);
      if (withNul && i == 20) parts += CString(u"x\0y", 3);
    }
    parts += u"\"]";
    for (auto* dev : {dev10.get(), dev3.get()}) {
      std::string sent[2];
      std::multimap<std::string, std::string> headers[2];
      for (int whole = 0; whole < 2; ++whole) {
        dev->ClearRequests();
        CJsonParser p;
        p.SetDeviceInfo(dev->Type(), nullptr);
        CStringA reply;
        const int rc = whole ? p.SendCommand(reply, "127.0.0.1", dev->Port(), "admin", "admin", parts.Text(), -1, "X")
                             : p.SendCommand(reply, "127.0.0.1", dev->Port(), "admin", "admin", parts, -1, "X");
        ASSERT_EQ(0, rc);
        ASSERT_EQ(1u, dev->Requests().size());
        sent[whole] = dev->Requests()[0].body;
        headers[whole] = dev->Requests()[0].headers;
        headers[whole].erase("REMOTE_PORT");
      }
      EXPECT_EQ(sent[1], sent[0]) << "type " << dev->Type() << (withNul ? " with a NUL" : "");
      EXPECT_EQ(headers[1], headers[0]);
      // The run of plus signs comes after the NUL.
      const std::string run = dev->Type() == 10 ? "++++" : "%2B%2B%2B%2B";
      EXPECT_EQ(withNul, sent[0].find(run) == std::string::npos);
    }
  }
}

// JSON content parts: text that cannot go as it is (found anywhere in a long run,
// or in the short tail) goes escaped, exactly as its whole text does.
TEST(Transport, JsonContentPartsEscapeWhatCannotGoAsItIs) {
  const std::string base(1000, 'Q');
  const struct {
    std::string bytes;
    const char* sent3;  // what stands for the unsafe byte on the wire for type 3
  } cases[] = {
      {base + "+/=" + base, nullptr},
      {base + "\"" + base, "%5C%22"},
      {"ab\\", "%5C%5C"},
      {base + "\n", "%5Cn"},
      {base + "\x01" + base, "%5Cu0001"},
      {base.substr(0, 37) + "\xe9" + base, nullptr},
  };
  auto dev10 = StartDevice(10);
  auto dev3 = StartDevice(3);
  for (const auto& c : cases) {
    const CStringA bytes = A(c.bytes);
    CCommandBody parts;
    parts += u"\"f\":\"";
    parts.AppendJsonContent(bytes);
    parts += u"\"";
    // The same value as a quoted text made beforehand.
    const CString reference = CString(u"\"f\":") + personwrite::JsonQuoted(FromAnsi(bytes));
    for (auto* dev : {dev10.get(), dev3.get()}) {
      std::string sent[3];
      for (int way = 0; way < 3; ++way) {
        dev->ClearRequests();
        CJsonParser p;
        p.SetDeviceInfo(dev->Type(), nullptr);
        CStringA reply;
        const int rc = way == 0   ? p.SendCommand(reply, "127.0.0.1", dev->Port(), "admin", "admin", parts, -1, "X")
                       : way == 1 ? p.SendCommand(reply, "127.0.0.1", dev->Port(), "admin", "admin", parts.Text(), -1, "X")
                                  : p.SendCommand(reply, "127.0.0.1", dev->Port(), "admin", "admin", reference, -1, "X");
        ASSERT_EQ(0, rc);
        ASSERT_EQ(1u, dev->Requests().size());
        sent[way] = dev->Requests()[0].body;
      }
      EXPECT_EQ(sent[2], sent[0]) << "type " << dev->Type() << " case " << c.bytes.substr(c.bytes.size() > 40 ? 990 : 0, 20);
      EXPECT_EQ(sent[2], sent[1]) << "type " << dev->Type();
      if (dev->Type() == 3 && c.sent3) EXPECT_NE(std::string::npos, sent[0].find(c.sent3)) << c.sent3;
    }
  }
  CCommandBody plain;
  const CStringA b64 = A(base + "+/=");
  plain.AppendJsonContent(b64);
  EXPECT_EQ(CString(u"") + CString(std::u16string(base.begin(), base.end()).c_str()) + u"+/=", plain.Text());
}

// One connection object keeps its connection and handle from one command to the
// next, and a command leaves nothing behind for the one after it.
TEST(Transport, CommandsReuseTheConnectionAndLeaveNothingBehind) {
  auto xml = std::make_unique<zlfake::FakeDevice>(10);
  auto json = std::make_unique<zlfake::FakeDevice>(3);
  xml->SetKeepAlive(100);
  json->SetKeepAlive(100);
  ASSERT_TRUE(xml->Start());
  ASSERT_TRUE(json->Start());
  CJsonParser p;
  p.SetDeviceInfo(10, nullptr);
  CStringA reply;
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(0, p.SendCommand(reply, "127.0.0.1", xml->Port(), "admin", "admin", u"<a/>", -1, "GetTargetFace"));
  auto rq = xml->Requests();
  ASSERT_EQ(3u, rq.size());
  EXPECT_EQ(rq[0].remotePort, rq[2].remotePort);
  EXPECT_TRUE(rq[2].hasBasicAuth);
  // The same object as a JSON device: no credentials header, its own content type.
  p.SetDeviceInfo(3, nullptr);
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(0, p.SendCommand(reply, "127.0.0.1", json->Port(), "admin", "admin", u"\"command\":\"x\"", -1, nullptr));
  rq = json->Requests();
  ASSERT_EQ(2u, rq.size());
  EXPECT_EQ(rq[0].remotePort, rq[1].remotePort);
  for (const auto& r : rq) {
    EXPECT_FALSE(r.hasBasicAuth);
    EXPECT_EQ("application/x-www-form-urlencoded", r.Header("content-type"));
    EXPECT_EQ("admin", r.form.at("username"));
  }
}

TEST(Transport, EmptyBodyIsAnEmptyObjectOrAnEmptyXmlPost) {
  auto json = StartDevice(3);
  auto xml = StartDevice(10);
  CJsonParser pj, px;
  pj.SetDeviceInfo(3, nullptr);
  px.SetDeviceInfo(10, nullptr);
  CStringA reply;
  EXPECT_EQ(0, pj.SendCommand(reply, "127.0.0.1", json->Port(), "admin", "admin", CString(), -1, nullptr));
  EXPECT_NE(std::string::npos, json->Requests()[0].body.find("&apibody=%7B%7D"));
  EXPECT_EQ(0, px.SendCommand(reply, "127.0.0.1", xml->Port(), "admin", "admin", CString(), -1, "SetDateAndTime"));
  EXPECT_EQ("", xml->Requests()[0].body);
}

TEST(Transport, HttpErrorPagesAreAnswersButTransportErrorsAreNot) {
  auto dev = StartDevice(3);
  CJsonParser p;
  p.SetDeviceInfo(3, nullptr);
  CStringA reply;
  zlfake::Fault f;
  f.httpStatus = 500;
  f.nonJson = true;
  dev->SetFault(f, 1);
  EXPECT_EQ(0, p.SendCommand(reply, "127.0.0.1", dev->Port(), "admin", "admin", u"\"command\":\"x\"", -1, nullptr));
  EXPECT_NE(std::string::npos, S(reply).find("<html>"));

  for (int kind = 0; kind < 2; ++kind) {
    zlfake::Fault g;
    (kind ? g.truncate : g.drop) = true;
    dev->SetFault(g, 1);
    reply = "old";
    EXPECT_EQ(1, p.SendCommand(reply, "127.0.0.1", dev->Port(), "admin", "admin", u"\"command\":\"namelist\"", -1,
                               nullptr));
    EXPECT_NE("old", S(reply));
    EXPECT_FALSE(reply.IsEmpty());  // the transport's error text
  }

  int port = dev->Port();
  dev->Stop();
  EXPECT_EQ(1, p.SendCommand(reply, "127.0.0.1", port, "admin", "admin", u"\"command\":\"x\"", -1, nullptr));
  EXPECT_FALSE(reply.IsEmpty());
}

TEST(Transport, AStalledDeviceEndsAtTheTimeOut) {
  auto dev = StartDevice(3);
  zlfake::Fault f;
  f.stall = true;
  dev->SetFault(f);
  CJsonParser p;
  p.SetDeviceInfo(3, nullptr);
  CStringA reply;
  EXPECT_EQ(1, p.SendCommand(reply, "127.0.0.1", dev->Port(), "admin", "admin", u"\"command\":\"x\"", 1, nullptr));
  // The default total time-out is a setting.
  int before = CJsonParser::GetDefaultTimeout();
  CJsonParser::SetTimeouts(3, 1);
  EXPECT_EQ(1, p.SendCommand(reply, "127.0.0.1", dev->Port(), "admin", "admin", u"\"command\":\"x\"", -1, nullptr));
  CJsonParser::SetTimeouts(3, before);
  dev->ClearFault();
}

TEST(Transport, AnOverlongUrlIsNotSent) {
  CJsonParser p;
  p.SetDeviceInfo(10, nullptr);
  CStringA reply;
  std::string path(300, 'a');
  EXPECT_EQ(1, p.SendCommand(reply, "127.0.0.1", 9, "u", "p", u"<x/>", -1, path.c_str()));
}

TEST(Transport, ContentKindFollowsTheHeaderInAnyCase) {
  CJsonParser p;
  const char* lines[] = {"content-type: application/json\r\n", "Content-Type: text/html\r\n",
                         "CONTENT-TYPE: application/zip\r\n", "X-Content-Type-Options: nosniff\r\n"};
  int kinds[] = {1, 2, 3, 3};
  for (int i = 0; i < 4; ++i) {
    std::string l = lines[i];
    EXPECT_EQ(l.size(), CJsonParser::CurlExportHeaderCallback(l.data(), 1, l.size(), &p));
    EXPECT_EQ(kinds[i], p.GetContentKind()) << l;
  }
  EXPECT_EQ(0u, CJsonParser::CurlExportHeaderCallback(nullptr, 1, 4, &p));
  char buf[] = "abc";
  EXPECT_EQ(0u, CJsonParser::CurlWriteToString(buf, 1, 3, nullptr));
}

TEST(Transport, CreateJsonParserOnlyForNetworkTypes) {
  for (int t : {1, 3, 4, 5, 7, 8, 10}) {
    CJsonParser* p = CreateJsonParser(t, nullptr);
    ASSERT_NE(nullptr, p) << t;
    EXPECT_EQ(t, p->GetDeviceType());
    delete p;
  }
  for (int t : {0, 2, 6, 9, 11, 12}) EXPECT_EQ(nullptr, CreateJsonParser(t, nullptr)) << t;
}

// ------------------------------------------------------------------ pass-through

class PassThrough : public ::testing::Test {
 protected:
  zlfake::FakeHost host;
  CJsonParser p;
  void SetUp() override {
    strHostLink link = host.Link(42);
    p.SetDeviceInfo(3, &link);
  }
};

TEST_F(PassThrough, PacketCarriesTheCommandAsUtf16) {
  host.GetStore().Fill(2);
  CStringA reply;
  CString body = u"\"command\":\"namelist\"";
  ASSERT_EQ(0, p.SendCommand(reply, "10.1.2.3", 8080, "user", "secret", body, -1, nullptr));
  auto pk = host.Packets();
  ASSERT_EQ(1u, pk.size());
  EXPECT_TRUE(pk[0].mutexHeld);  // the host is called under its mutex
  EXPECT_EQ(42, pk[0].targetId);
  EXPECT_EQ(3, pk[0].deviceType);
  EXPECT_EQ("10.1.2.3", pk[0].address);
  EXPECT_EQ("user", pk[0].user);
  EXPECT_EQ("secret", pk[0].password);
  EXPECT_EQ(8080, pk[0].port);
  EXPECT_EQ(0, pk[0].subCommand);
  int n = body.GetLength();
  EXPECT_EQ(static_cast<size_t>(2 * n + 2), pk[0].data.size());
  EXPECT_EQ(886 + 2 * n, pk[0].packetLength);
  EXPECT_EQ(1, pk[0].raw[0]);
  EXPECT_EQ(0, std::memcmp(pk[0].data.data(), body.GetString(), 2 * static_cast<size_t>(n)));
  EXPECT_EQ(0, pk[0].data[2 * n]);
  EXPECT_EQ("", pk[0].commandPath);
  // The host's reply text, with the NUL it counts.
  EXPECT_NE(std::string::npos, S(reply).find("\"total_count\":2"));
}

TEST_F(PassThrough, XmlCommandPathTravelsInTheReservedBytes) {
  strHostLink link = host.Link();
  CJsonParser x;
  x.SetDeviceInfo(10, &link);
  CStringA reply;
  x.SendCommand(reply, "1.2.3.4", 80, "u", "p", u"<config/>", -1, "DeleteTargetFace");
  auto pk = host.Packets();
  ASSERT_EQ(1u, pk.size());
  EXPECT_EQ("DeleteTargetFace", pk[0].commandPath);
}

TEST_F(PassThrough, RefusedOrMalformedRepliesFail) {
  struct Case {
    const char* name;
    zlfake::HostFault f;
  };
  std::vector<Case> cases(7);
  cases[0] = {"refused", {}};
  cases[0].f.refuse = true;
  cases[1].name = "no reply flag";
  cases[1].f.noReplyFlag = true;
  cases[2].name = "request id";
  cases[2].f.wrongRequestId = true;
  cases[3].name = "sub-command";
  cases[3].f.wrongSubCommand = true;
  cases[4].name = "56 bytes";
  cases[4].f.data = std::vector<uint8_t>();
  cases[5].name = "data past the reply";
  cases[5].f.data = std::vector<uint8_t>(10, 'a');
  cases[5].f.dataLength = 11;
  cases[6].name = "negative data";
  cases[6].f.dataLength = -1;
  for (auto& c : cases) {
    host.SetFault(c.f, 1);
    CStringA reply("untouched");
    EXPECT_EQ(1, p.SendCommand(reply, "a", 1, "u", "p", u"\"command\":\"namelist\"", -1, nullptr)) << c.name;
    EXPECT_EQ("untouched", S(reply)) << c.name;
  }
  zlfake::HostFault one;
  one.data = std::vector<uint8_t>{'Z'};
  host.SetFault(one, 1);
  CStringA reply;
  EXPECT_EQ(0, p.SendCommand(reply, "a", 1, "u", "p", u"x", -1, nullptr));  // 57 bytes, data length 1
  EXPECT_EQ("Z", S(reply));
}

TEST_F(PassThrough, WithoutInterfaceOrMutexTheCommandGoesOverHttp) {
  auto dev = StartDevice(3);
  strHostLink link = host.Link();
  link.phMutex = nullptr;
  CJsonParser a;
  a.SetDeviceInfo(3, &link);
  CStringA reply;
  EXPECT_EQ(0, a.SendCommand(reply, "127.0.0.1", dev->Port(), "admin", "admin", u"\"command\":\"namelist\"", -1, nullptr));
  link = host.Link();
  link.pHostCmd = nullptr;
  a.SetDeviceInfo(3, &link);
  EXPECT_EQ(0, a.SendCommand(reply, "127.0.0.1", dev->Port(), "admin", "admin", u"\"command\":\"namelist\"", -1, nullptr));
  EXPECT_EQ(2u, dev->RequestCount());
  EXPECT_TRUE(host.Packets().empty());
}

}  // namespace
