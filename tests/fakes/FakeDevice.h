#pragma once
// Fake face-recognition devices for tests: one HTTP server on 127.0.0.1 (ephemeral
// port) per device, speaking the protocol family of its device type, with an
// in-memory store, a request log and fault injection.
//
//   zlfake::FakeDevice dev(3);          // type 3: JSON through the proxy CGI
//   dev.Start();                         // picks a free port
//   dev.GetStore().AddPerson(...);
//   ... talk to 127.0.0.1:dev.Port() ...
//   dev.Requests()[0].apibody            // what was sent
//
// Families by type: 1, 3, 7, 8 proxy CGI (form fields username/password/modulename/
// apibody); 4, 5 parameter CGI with basic auth (group/apibody); 10 XML with basic auth,
// path per command; 11 command-data CGI (method/username/password/apibody). Type 7 also
// answers /zel-cgi/sdk.cgi through the session hook.
#include <json/json.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace zlfake {

// ---------------------------------------------------------------- store

struct Person {
  std::string uuid;
  std::string name;
  std::string organization;
  std::string adv_group = "0";           // kept as the text the device got
  std::string employee_number;
  Json::Value custom_info{Json::objectValue};  // id, id2, email, wiegand_code, pincode
  Json::Value note2{Json::arrayValue};          // [{"Card":..},{"ID1":..},{"ID2":..}]
  Json::Value schedule{Json::nullValue};        // {"Mon":..,...} or null
  std::vector<std::string> pictures;            // Base64 JPEG texts
  std::string welcome_pic;                      // Base64 or empty
  // XML type: the person's telephone (card hex), comment (ID1), password (PIN), access type.
  std::string telephone, comment, password, accessType = "FaceMatch";
  int width = 0, height = 0;                    // of the first picture (XML type)
};

struct Group {
  std::string name;
  int color = -1;      // 0xRRGGBB as the device reports it; -1 none
  int interval = 0;    // ignore interval
};

// The device's state. Every access goes through the lock; tests take copies.
class Store {
 public:
  std::mutex mu;
  std::vector<Person> people;          // in enrollment order
  std::map<int, Group> groups;
  std::string engineVer = "2.1";       // "engine_ver" of the namelist (types 3, 8)
  std::string frEngineType = "ZelFR", frEngineVersion = "5.0", deviceVersion = "1.0.7";
  Json::Value gwdConnectInfo{Json::nullValue};
  Json::Value gwdRule{Json::nullValue};
  std::string exportArchive = std::string("PK\x03\x04", 4) + "fake-archive";
  std::vector<std::string> importedArchives;
  // Export a zip of the people and load imported ones into them (FakeArchive.h);
  // false: export exportArchive as it stands and keep imports unread.
  bool realArchive = true;
  int maxPeople = 100000000;           // "fail_user_overamount" beyond
  size_t maxPictureBytes = 0;          // "fail_pic_oversize" beyond (0: no limit)
  size_t maxDbBytes = 0;               // "fail_db_oversize" when the stored pictures would pass it (0: no limit)
  int exportPolls = 2;                 // "backing_copy" answers before the archive
  int nextXmlId = 1;
  std::string lastTime;                // XML: last time set

  void AddPerson(const Person& p) { std::lock_guard<std::mutex> l(mu); people.push_back(p); }
  std::optional<Person> Find(const std::string& uuid);
  size_t Count() { std::lock_guard<std::mutex> l(mu); return people.size(); }
  // n people "P000001".. with a name, a group and one small picture each.
  void Fill(int n, const std::string& picture = std::string());
};

// ---------------------------------------------------------------- requests and faults

struct RecordedRequest {
  std::string method;
  std::string path;                                 // without the query
  std::string query;                                // raw query text
  std::multimap<std::string, std::string> headers;  // names as sent
  std::string body;                                 // raw bytes
  std::map<std::string, std::string> form;          // decoded form fields (urlencoded bodies)
  std::map<std::string, std::string> params;        // decoded query parameters
  std::map<std::string, std::string> files;         // multipart parts: name -> content
  std::map<std::string, std::string> fileTypes;     // multipart parts: name -> content type
  std::string apibody;                              // decoded "apibody" field (JSON families)
  std::string basicUser, basicPassword;             // from an Authorization: Basic header
  bool hasBasicAuth = false;
  int remotePort = -1;                              // the client's port: one per connection
  std::string Header(const std::string& name) const;  // case-insensitive, first value
};

struct Fault {
  int delayMs = 0;              // wait before answering
  bool stall = false;           // never answer (until the device stops)
  bool drop = false;            // send the headers, then close without a body
  int httpStatus = 0;           // answer with this status (body as normal)
  bool truncate = false;        // announce the whole body, send half, close
  bool nonJson = false;         // answer an HTML page instead of the reply
  bool wrongCommand = false;    // JSON reply with another "command"
  std::optional<std::string> body{};  // answer exactly these bytes
};

class FakeDevice {
 public:
  explicit FakeDevice(int deviceType);
  virtual ~FakeDevice();
  FakeDevice(const FakeDevice&) = delete;
  FakeDevice& operator=(const FakeDevice&) = delete;

  // Listens on 127.0.0.1; port 0 picks a free one. Returns false when it cannot bind.
  bool Start(int port = 0);
  void Stop();
  int Port() const { return port_; }
  int Type() const { return type_; }
  std::string Address() const { return "127.0.0.1"; }

  void SetCredentials(const std::string& user, const std::string& password);
  std::string User() const { return user_; }
  std::string Password() const { return password_; }
  // When false, wrong credentials are accepted (default: checked).
  void SetCheckAuth(bool on) { checkAuth_ = on; }
  // Requests one connection may carry before the fake closes it (default 1: a new
  // connection per request). Takes effect at Start.
  void SetKeepAlive(size_t nRequests) { keepAlive_ = nRequests; }

  Store& GetStore() { return store_; }

  // Faults: the next `times` requests (-1: all until cleared) get the fault.
  void SetFault(const Fault& f, int times = -1);
  void ClearFault();
  // A reply override for any request: return a body to answer with it.
  using Override = std::function<std::optional<std::string>(const RecordedRequest&)>;
  void SetOverride(Override o);

  std::vector<RecordedRequest> Requests();
  size_t RequestCount();
  void ClearRequests();

  // Hook for the panel's session protocol on /zel-cgi/sdk.cgi (type 7).
  using SessionHandler = std::function<std::string(const RecordedRequest&, int& status)>;
  void SetSessionHandler(SessionHandler h);

 protected:
  // Answers one request of the device's family; returns the body and sets status,
  // content type and extra headers.
  struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::multimap<std::string, std::string> headers;
  };
  virtual Answer Handle(const RecordedRequest& rq);

  Answer HandleJsonFamily(const RecordedRequest& rq);
  Answer HandleXml(const RecordedRequest& rq);
  Answer HandleExportImport(const RecordedRequest& rq);
  bool AuthOk(const RecordedRequest& rq) const;

 private:
  void Serve(const httplib::Request& req, httplib::Response& res);
  bool TakeFault(Fault& f);

  int type_;
  int port_ = 0;
  std::string user_ = "admin", password_ = "admin";
  std::atomic<bool> checkAuth_{true};
  size_t keepAlive_ = 1;
  Store store_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::mutex logMu_;
  std::vector<RecordedRequest> log_;
  std::mutex faultMu_;
  std::optional<Fault> fault_;
  int faultTimes_ = 0;
  Override override_;
  SessionHandler session_;
  std::mutex stallMu_;
  std::condition_variable stallCv_;
  bool stopping_ = false;
  std::map<std::string, std::string> exports_;  // download token -> archive
};

// ---------------------------------------------------------------- JSON command set

// Carries out one JSON command on the store as a device of `type` would; the reply
// object's text. Shared by every JSON family.
std::string RunJsonCommand(Store& store, int type, const std::string& apibody);

// ---------------------------------------------------------------- helpers

std::string Base64Encode(const std::string& bytes);
std::string Base64Decode(const std::string& text);
std::string UrlDecode(const std::string& s, bool plusIsSpace = true);
std::map<std::string, std::string> ParseForm(const std::string& body);
// A small baseline JPEG of w x h pixels (a grey gradient with a mark).
std::string MakeJpeg(int w, int h, int seed = 0);
std::string JsonEscape(const std::string& s);

}  // namespace zlfake
