// The HTTP side of the fake devices: server, request log, faults, auth, routing.
#include "FakeDevice.h"
#include "FakeArchive.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <strings.h>

namespace zlfake {

std::optional<Person> Store::Find(const std::string& uuid) {
  std::lock_guard<std::mutex> l(mu);
  for (const auto& p : people)
    if (p.uuid == uuid) return p;
  return std::nullopt;
}

void Store::Fill(int n, const std::string& picture) {
  std::string pic = picture.empty() ? Base64Encode(MakeJpeg(16, 16)) : picture;
  std::lock_guard<std::mutex> l(mu);
  for (int i = 1; i <= n; ++i) {
    Person p;
    char id[32];
    std::snprintf(id, sizeof id, "P%06d", i);
    p.uuid = id;
    p.name = std::string("Person ") + id;
    p.organization = "Org";
    p.adv_group = std::to_string(i % 4);
    p.pictures.push_back(pic);
    people.push_back(std::move(p));
  }
}

std::string RecordedRequest::Header(const std::string& name) const {
  for (const auto& [k, v] : headers)
    if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
  return std::string();
}

FakeDevice::FakeDevice(int deviceType) : type_(deviceType) {}

FakeDevice::~FakeDevice() { Stop(); }

bool FakeDevice::Start(int port) {
  if (server_) return true;
  server_ = std::make_unique<httplib::Server>();
  server_->set_keep_alive_max_count(keepAlive_ ? keepAlive_ : 1);
  // A kept connection answers at once (no wait for the client's delayed ack).
  if (keepAlive_ > 1) server_->set_tcp_nodelay(true);
  server_->set_payload_max_length(1024ull * 1024 * 1024);
  auto h = [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); };
  server_->Get(".*", h);
  // POST bodies are read here: the library's own reading refuses url-encoded bodies
  // over 8 KB (413), and registrations carry pictures.
  server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    httplib::Request full = req;
    if (req.is_multipart_form_data()) {
      auto last = full.files.end();
      reader(
          [&](const httplib::MultipartFormData& file) {
            last = full.files.emplace(file.name, file);
            return true;
          },
          [&](const char* data, size_t n) {
            if (last != full.files.end()) last->second.content.append(data, n);
            return true;
          });
    } else {
      reader([&](const char* data, size_t n) {
        full.body.append(data, n);
        return true;
      });
    }
    Serve(full, res);
  });
  server_->Put(".*", h);
  {
    std::lock_guard<std::mutex> l(stallMu_);
    stopping_ = false;
  }
  if (port == 0) {
    port_ = server_->bind_to_any_port("127.0.0.1");
  } else {
    port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
  }
  if (port_ <= 0) {
    server_.reset();
    port_ = 0;
    return false;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!server_->is_running()) {
    Stop();
    port_ = 0;
    return false;
  }
  return true;
}

void FakeDevice::Stop() {
  if (!server_) return;
  {
    std::lock_guard<std::mutex> l(stallMu_);
    stopping_ = true;
  }
  stallCv_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

void FakeDevice::SetCredentials(const std::string& user, const std::string& password) {
  user_ = user;
  password_ = password;
}

void FakeDevice::SetFault(const Fault& f, int times) {
  std::lock_guard<std::mutex> l(faultMu_);
  fault_ = f;
  faultTimes_ = times;
}

void FakeDevice::ClearFault() {
  std::lock_guard<std::mutex> l(faultMu_);
  fault_.reset();
  faultTimes_ = 0;
}

bool FakeDevice::TakeFault(Fault& f) {
  std::lock_guard<std::mutex> l(faultMu_);
  if (!fault_) return false;
  f = *fault_;
  if (faultTimes_ > 0 && --faultTimes_ == 0) fault_.reset();
  return true;
}

void FakeDevice::SetOverride(Override o) {
  std::lock_guard<std::mutex> l(faultMu_);
  override_ = std::move(o);
}

void FakeDevice::SetSessionHandler(SessionHandler h) {
  std::lock_guard<std::mutex> l(faultMu_);
  session_ = std::move(h);
}

std::vector<RecordedRequest> FakeDevice::Requests() {
  std::lock_guard<std::mutex> l(logMu_);
  return log_;
}

size_t FakeDevice::RequestCount() {
  std::lock_guard<std::mutex> l(logMu_);
  return log_.size();
}

void FakeDevice::ClearRequests() {
  std::lock_guard<std::mutex> l(logMu_);
  log_.clear();
}

bool FakeDevice::AuthOk(const RecordedRequest& rq) const {
  if (!checkAuth_) return true;
  switch (type_) {
    case 4:
    case 5:
    case 10:
      return rq.hasBasicAuth && rq.basicUser == user_ && rq.basicPassword == password_;
    default: {
      auto u = rq.form.find("username");
      auto p = rq.form.find("password");
      return u != rq.form.end() && p != rq.form.end() && u->second == user_ && p->second == password_;
    }
  }
}

static std::string ReplaceCommand(const std::string& body) {
  const std::string key = "\"command\":\"";
  size_t at = body.find(key);
  if (at == std::string::npos) return body;
  size_t start = at + key.size();
  size_t end = body.find('"', start);
  if (end == std::string::npos) return body;
  return body.substr(0, start) + "other_command" + body.substr(end);
}

void FakeDevice::Serve(const httplib::Request& req, httplib::Response& res) {
  RecordedRequest rq;
  rq.method = req.method;
  rq.path = req.path;
  size_t q = req.target.find('?');
  if (q != std::string::npos) rq.query = req.target.substr(q + 1);
  for (const auto& [k, v] : req.headers) rq.headers.emplace(k, v);
  rq.body = req.body;
  rq.remotePort = req.remote_port;
  if (!rq.query.empty()) rq.params = ParseForm(rq.query);
  std::string ctype = rq.Header("Content-Type");
  if (strncasecmp(ctype.c_str(), "multipart/form-data", 19) == 0) {
    for (const auto& [name, part] : req.files) {
      rq.files[name] = part.content;
      rq.fileTypes[name] = part.content_type;
      if (part.filename.empty()) rq.form[name] = part.content;
    }
  } else if (strncasecmp(ctype.c_str(), "application/x-www-form-urlencoded", 33) == 0) {
    rq.form = ParseForm(rq.body);
  }
  auto api = rq.form.find("apibody");
  if (api != rq.form.end()) rq.apibody = api->second;
  std::string auth = rq.Header("Authorization");
  if (strncasecmp(auth.c_str(), "Basic ", 6) == 0) {
    std::string dec = Base64Decode(auth.substr(6));
    size_t colon = dec.find(':');
    rq.hasBasicAuth = true;
    rq.basicUser = dec.substr(0, colon);
    rq.basicPassword = colon == std::string::npos ? std::string() : dec.substr(colon + 1);
  }
  {
    std::lock_guard<std::mutex> l(logMu_);
    log_.push_back(rq);
  }

  Fault f;
  bool faulty = TakeFault(f);
  if (faulty && f.delayMs > 0) {
    std::unique_lock<std::mutex> l(stallMu_);
    stallCv_.wait_for(l, std::chrono::milliseconds(f.delayMs), [this] { return stopping_; });
  }
  if (faulty && f.stall) {
    std::unique_lock<std::mutex> l(stallMu_);
    stallCv_.wait(l, [this] { return stopping_; });
    res.status = 503;
    return;
  }

  Answer a;
  Override ov;
  {
    std::lock_guard<std::mutex> l(faultMu_);
    ov = override_;
  }
  std::optional<std::string> over = ov ? ov(rq) : std::nullopt;
  if (over) {
    a.body = *over;
  } else {
    a = Handle(rq);
  }
  if (faulty) {
    if (f.body) a.body = *f.body;
    if (f.nonJson) {
      a.body = "<html><body>Internal error</body></html>";
      a.contentType = "text/html";
    }
    if (f.wrongCommand) a.body = ReplaceCommand(a.body);
    if (f.httpStatus) a.status = f.httpStatus;
  }
  res.status = a.status;
  for (const auto& [k, v] : a.headers) res.set_header(k.c_str(), v.c_str());
  if (faulty && f.drop) {
    res.set_content_provider(a.body.size() + 16, a.contentType.c_str(),
                             [](size_t, size_t, httplib::DataSink&) { return false; });
    return;
  }
  if (faulty && f.truncate) {
    auto body = std::make_shared<std::string>(a.body);
    size_t half = body->size() / 2;
    res.set_content_provider(body->size() + 1, a.contentType.c_str(),
                             [body, half](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset < half) {
                                 sink.write(body->data() + offset, half - offset);
                                 return true;
                               }
                               return false;
                             });
    return;
  }
  res.set_content(a.body, a.contentType.c_str());
}

namespace {

bool HasPrefix(const std::string& s, const char* prefix) { return strncasecmp(s.c_str(), prefix, std::strlen(prefix)) == 0; }

}  // namespace

FakeDevice::Answer FakeDevice::Handle(const RecordedRequest& rq) {
  // As the devices: each CGI takes one method and its content type, and only the
  // types that have the export and import CGIs answer them.
  const bool exportCgi = rq.path.rfind("/cgibin/ExportFaceDatabase.cgi", 0) == 0;
  const bool importCgi = rq.path.rfind("/cgibin/ImportFaceDatabase.cgi", 0) == 0;
  const std::string ctype = rq.Header("Content-Type");
  Answer refused;
  refused.contentType = "text/html";
  if ((exportCgi || importCgi) && (type_ == 7 || type_ == 10 || type_ == 11)) {
    refused.status = 404;
    refused.body = "<html><body>404 Not Found</body></html>";
    return refused;
  }
  if (rq.method != (exportCgi ? "GET" : "POST")) {
    refused.status = 405;
    refused.body = "<html><body>405 Method Not Allowed</body></html>";
    return refused;
  }
  const bool upload = importCgi || (type_ == 7 && rq.files.count("upload_file"));
  const char* want = upload                               ? "multipart/form-data"
                     : exportCgi                          ? nullptr
                     : type_ == 10                        ? "application/xml"
                                                          : "application/x-www-form-urlencoded";
  if (want && !HasPrefix(ctype, want)) {
    refused.status = 415;
    refused.body = "<html><body>415 Unsupported Media Type</body></html>";
    return refused;
  }
  if (type_ == 7 && rq.path == "/zel-cgi/sdk.cgi") {
    SessionHandler h;
    {
      std::lock_guard<std::mutex> l(faultMu_);
      h = session_;
    }
    Answer a;
    if (!h) {
      a.status = 404;
      a.body = "{\"resp\":{\"code\":\"not_supported\"}}";
      return a;
    }
    a.body = h(rq, a.status);
    return a;
  }
  if (rq.path.rfind("/cgibin/ExportFaceDatabase.cgi", 0) == 0 ||
      rq.path.rfind("/cgibin/ImportFaceDatabase.cgi", 0) == 0)
    return HandleExportImport(rq);
  if (type_ == 10) return HandleXml(rq);
  return HandleJsonFamily(rq);
}

FakeDevice::Answer FakeDevice::HandleJsonFamily(const RecordedRequest& rq) {
  Answer a;
  std::string expected;
  switch (type_) {
    case 4:
    case 5: expected = "/zel-cgi/param.cgi"; break;
    case 11: expected = "/CommandData.cgi"; break;
    default: expected = "/cgibin/ApiProxy.cgi"; break;
  }
  if (rq.path != expected) {
    a.status = 404;
    a.contentType = "text/html";
    a.body = "<html><body>404 Not Found</body></html>";
    return a;
  }
  if (!AuthOk(rq)) {
    a.status = 401;
    a.body = "{\"status\":\"fail_auth\"}";
    return a;
  }
  if ((type_ == 4 || type_ == 5) && (!rq.form.count("group") || rq.form.at("group") != "face_recognition")) {
    a.body = "{\"status\":\"fail_group\"}";
    return a;
  }
  // The proxy hands a form on only with its module name.
  const bool proxy = type_ == 1 || type_ == 3 || type_ == 7 || type_ == 8;
  if (proxy && !rq.files.count("upload_file") && (!rq.form.count("modulename") || rq.form.at("modulename").empty())) {
    a.body = "{\"status\":\"fail_module\"}";
    return a;
  }
  if (type_ == 11 && (!rq.form.count("method") || rq.form.at("method") != "face_cgi")) {
    a.body = "{\"status\":\"fail_method\"}";
    return a;
  }
  // The panel's database import comes as a multipart upload to the proxy.
  if (type_ == 7 && rq.files.count("upload_file")) {
    std::lock_guard<std::mutex> l(store_.mu);
    store_.importedArchives.push_back(rq.files.at("upload_file"));
    if (store_.realArchive && !LoadPeopleArchive(store_, rq.files.at("upload_file"))) {
      a.body = "{\"command\":\"import_data\",\"status\":\"fail_import_file\"}";
      return a;
    }
    a.body = "{\"command\":\"import_data\",\"status\":\"SUCCESS\"}";
    return a;
  }
  // The panel's export download answers the archive itself once it is ready.
  if (rq.apibody.find("\"download_export_data\"") != std::string::npos) {
    std::lock_guard<std::mutex> l(store_.mu);
    if (store_.exportPolls > 0) {
      int pct = 100 / (store_.exportPolls + 1);
      --store_.exportPolls;
      a.body = "{\"command\":\"download_export_data\",\"status\":\"backing_copy\",\"percentage\":" +
               std::to_string(pct) + "}";
      return a;
    }
    a.contentType = "application/zip";
    a.body = store_.realArchive ? BuildPeopleArchive(store_) : store_.exportArchive;
    return a;
  }
  a.body = RunJsonCommand(store_, type_, rq.apibody);
  return a;
}

FakeDevice::Answer FakeDevice::HandleExportImport(const RecordedRequest& rq) {
  Answer a;
  a.contentType = "text/plain";
  bool withCreds = type_ == 3 || type_ == 8;
  if (withCreds && checkAuth_) {
    auto u = rq.params.find("username");
    auto p = rq.params.find("password");
    if (u == rq.params.end() || p == rq.params.end()) {
      a.status = 400;
      a.body = "missing";
      return a;
    }
    if (u->second != user_ || p->second != password_) {
      a.status = 401;
      a.body = "denied";
      return a;
    }
  }
  if (rq.path.rfind("/cgibin/ExportFaceDatabase.cgi", 0) == 0) {
    std::lock_guard<std::mutex> l(store_.mu);
    if (rq.params.count("Export")) {
      std::string token = "export_" + std::to_string(exports_.size() + 1) + ".zip";
      exports_[token] = store_.realArchive ? BuildPeopleArchive(store_) : store_.exportArchive;
      a.body = token;
      return a;
    }
    auto d = rq.params.find("Download");
    if (d != rq.params.end() && exports_.count(d->second)) {
      a.contentType = "application/zip";
      a.body = exports_[d->second];
      return a;
    }
    a.status = 404;
    a.body = "no such export";
    return a;
  }
  // Import: store the archive and redirect to the verdict.
  auto f = rq.files.find("sendfile");
  std::string verdict = "import_fail";
  if (f != rq.files.end() && !f->second.empty()) {
    std::lock_guard<std::mutex> l(store_.mu);
    store_.importedArchives.push_back(f->second);
    if (!store_.realArchive || LoadPeopleArchive(store_, f->second)) verdict = "import_ok";
  }
  a.status = 302;
  a.headers.emplace("Location", "http://127.0.0.1:" + std::to_string(port_) + "/result.html?" + verdict);
  a.body = verdict;
  return a;
}

}  // namespace zlfake
