// The type-11 command-data CGI of the remote enrollment commands.
#include "FakeCommandData.h"

#include <sstream>

namespace zlfake {
namespace {

bool Text(const Json::Value& obj, const char* key) { return obj.isMember(key) && obj[key].isString(); }

// The form the device takes for each command.
bool WellFormed(const Json::Value& b) {
  const std::string cmd = b["command"].isString() ? b["command"].asString() : std::string();
  if (cmd == "face_finish_operation") return Text(b, "IP") && Text(b, "ID");
  if (!Text(b, "UUID")) return false;
  if (cmd == "face_remove_user") return true;
  if (cmd != "face_register_user" && cmd != "face_update_user") return false;
  const Json::Value& info = b["info"];
  const Json::Value& custom = b["custom_info"];
  if (!info.isObject() || !Text(info, "name") || !Text(info, "adv_group")) return false;
  if (!custom.isObject()) return false;
  for (const char* k : {"id", "id2", "email", "pincode"})
    if (!Text(custom, k)) return false;
  if (cmd == "face_update_user") return !b.isMember("pictures") && !b.isMember("append");
  if (!b["append"].isBool()) return false;
  if (b.isMember("pictures")) {
    const Json::Value& p = b["pictures"];
    if (!p.isArray() || p.empty()) return false;
    for (const auto& e : p)
      if (!e.isString()) return false;
  }
  return true;
}

}  // namespace

FakeCommandData::FakeCommandData() : FakeDevice(11) {}

FakeCommandData::~FakeCommandData() { Stop(); }

std::vector<Json::Value> FakeCommandData::Bodies() {
  std::lock_guard<std::mutex> l(mu_);
  return bodies_;
}

std::vector<std::pair<std::string, std::string>> FakeCommandData::Finished() {
  std::lock_guard<std::mutex> l(mu_);
  return finished_;
}

void FakeCommandData::SetStatus(const std::string& status, bool omit) {
  std::lock_guard<std::mutex> l(mu_);
  status_ = status;
  omitStatus_ = omit;
}

FakeDevice::Answer FakeCommandData::Handle(const RecordedRequest& rq) {
  if (rq.path != "/CommandData.cgi" || !AuthOk(rq)) return FakeDevice::Handle(rq);
  Json::Value body;
  Json::CharReaderBuilder rb;
  std::string errs;
  std::istringstream in(rq.apibody);
  Answer a;
  if (!Json::parseFromStream(rb, in, &body, &errs) || !body.isObject() || !WellFormed(body)) {
    a.body = "{\"status\":\"fail_json_format\"}";
    return a;
  }
  std::string status;
  bool omit;
  {
    std::lock_guard<std::mutex> l(mu_);
    bodies_.push_back(body);
    if (body["command"].asString() == "face_finish_operation")
      finished_.emplace_back(body["IP"].asString(), body["ID"].asString());
    status = status_;
    omit = omitStatus_;
  }
  if (omit) {
    a.body = "{\"command\":" + Json::valueToQuotedString(body["command"].asCString()) + "}";
    return a;
  }
  if (!status.empty()) {
    a.body = "{\"command\":" + Json::valueToQuotedString(body["command"].asCString()) +
             ",\"status\":" + Json::valueToQuotedString(status.c_str()) + "}";
    return a;
  }
  return FakeDevice::Handle(rq);
}

}  // namespace zlfake
