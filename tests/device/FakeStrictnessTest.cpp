// The fake devices refuse what the devices refuse, so that the library's requests
// are checked by every test that talks to them.
#include "DeviceTestUtil.h"

#include <httplib.h>

using namespace devtest;

namespace {

TEST(FakeStrictness, RefusesWhatTheDevicesRefuse) {
  struct Case {
    const char* what;
    int type;
    const char* method;
    const char* path;
    const char* contentType;
    std::string body;
    int status;
    const char* replyHas;
  } cases[] = {
      {"form as the library sends it", 3, "POST", "/cgibin/ApiProxy.cgi", "application/x-www-form-urlencoded",
       "username=admin&password=admin&modulename=m&apibody=%7B%22command%22%3A%22namelist%22%7D", 200, "SUCCESS"},
      {"GET on a command CGI", 3, "GET", "/cgibin/ApiProxy.cgi", nullptr, "", 405, ""},
      {"JSON content type", 3, "POST", "/cgibin/ApiProxy.cgi", "application/json", "{}", 415, ""},
      {"no module name", 3, "POST", "/cgibin/ApiProxy.cgi", "application/x-www-form-urlencoded",
       "username=admin&password=admin&apibody=%7B%22command%22%3A%22namelist%22%7D", 200, "fail_module"},
      {"no group field", 4, "POST", "/zel-cgi/param.cgi", "application/x-www-form-urlencoded",
       "apibody=%7B%22command%22%3A%22namelist%22%7D", 200, "fail_group"},
      {"panel has no import CGI", 7, "POST", "/cgibin/ImportFaceDatabase.cgi", "multipart/form-data; boundary=x", "",
       404, ""},
      {"export CGI takes GET only", 4, "POST", "/cgibin/ExportFaceDatabase.cgi?Export=1",
       "application/x-www-form-urlencoded", "", 405, ""},
      {"XML device takes XML", 10, "POST", "/GetTargetFace", "application/x-www-form-urlencoded", "<x/>", 415, ""},
      {"type 11 knows only its commands", 11, "POST", "/CommandData.cgi", "application/x-www-form-urlencoded",
       "method=face_cgi&username=admin&password=admin&apibody=%7B%22command%22%3A%22namelist%22%7D", 200,
       "fail_unknown_command"},
      {"remote commands only on type 11", 3, "POST", "/cgibin/ApiProxy.cgi", "application/x-www-form-urlencoded",
       "username=admin&password=admin&modulename=m&apibody=%7B%22command%22%3A%22face_remove_user%22%7D", 200,
       "fail_unknown_command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto dev = StartDevice(c.type);
    httplib::Client cli("127.0.0.1", dev->Port());
    cli.set_basic_auth("admin", "admin");
    httplib::Result r = std::string(c.method) == "GET"
                            ? cli.Get(c.path)
                            : cli.Post(c.path, c.body, c.contentType ? c.contentType : "text/plain");
    ASSERT_TRUE(r);
    EXPECT_EQ(c.status, r->status);
    EXPECT_NE(std::string::npos, r->body.find(c.replyHas)) << r->body;
  }
}

}  // namespace
