// The JSON command set of the fake devices, carried out on the store.
#include "FakeDevice.h"

#include <cstdlib>
#include <sstream>

namespace zlfake {
namespace {

std::string Str(const Json::Value& v, const char* key) {
  if (!v.isObject() || !v.isMember(key)) return std::string();
  const Json::Value& m = v[key];
  if (m.isString()) return m.asString();
  if (m.isIntegral()) return std::to_string(m.asLargestInt());
  if (m.isBool()) return m.asBool() ? "true" : "false";
  return std::string();
}

std::string Write(const Json::Value& v) {
  Json::StreamWriterBuilder b;
  b["indentation"] = "";
  b["emitUTF8"] = true;
  return Json::writeString(b, v);
}

std::string Q(const std::string& s) { return "\"" + JsonEscape(s) + "\""; }

std::string Status(const std::string& cmd, const std::string& status, const std::string& extra = "") {
  return "{\"command\":" + Q(cmd) + ",\"status\":" + Q(status) + extra + "}";
}

bool UsesCustomInfo(int type) { return type == 3 || type == 7 || type == 8; }

void AppendPerson(std::string& out, const Person& p, int type) {
  out += "{\"UUID\":";
  out += Q(p.uuid);
  out += ",\"info\":{\"name\":";
  out += Q(p.name);
  out += ",\"employee_number\":";
  out += Q(p.employee_number);
  out += ",\"organization\":";
  out += Q(p.organization);
  out += ",\"adv_group\":";
  out += Q(p.adv_group);
  if (!p.schedule.isNull()) {
    out += ",\"schedule\":";
    out += Write(p.schedule);
  }
  if (!UsesCustomInfo(type) && p.note2.isArray() && p.note2.size()) {
    out += ",\"note2\":";
    out += Write(p.note2);
  }
  out += "}";
  if (UsesCustomInfo(type) && p.custom_info.isObject() && p.custom_info.size()) {
    out += ",\"custom_info\":";
    out += Write(p.custom_info);
  }
  out += "}";
}

void TakeInfo(Person& p, const Json::Value& body, int type) {
  const Json::Value& info = body["info"];
  if (info.isObject()) {
    if (info.isMember("name")) p.name = Str(info, "name");
    if (info.isMember("organization")) p.organization = Str(info, "organization");
    if (info.isMember("adv_group")) p.adv_group = Str(info, "adv_group");
    if (info.isMember("employee_number")) p.employee_number = Str(info, "employee_number");
    if (info.isMember("schedule")) p.schedule = info["schedule"];
    if (info.isMember("note2")) p.note2 = info["note2"];
  }
  if (UsesCustomInfo(type) && body.isMember("custom_info")) p.custom_info = body["custom_info"];
  if (body.isMember("welcome_pic")) p.welcome_pic = Str(body, "welcome_pic");
}

bool LooksLikeJpeg(const std::string& b64) {
  std::string bytes = Base64Decode(b64);
  return bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8;
}

std::string Namelist(Store& st, int type, bool onlyCount) {
  std::lock_guard<std::mutex> l(st.mu);
  std::string out;
  size_t guess = 128;
  if (!onlyCount)
    for (const auto& p : st.people) guess += 160 + p.name.size() + p.uuid.size();
  out.reserve(guess);
  out += "{\"command\":\"namelist\",\"status\":\"SUCCESS\",\"total_count\":";
  out += std::to_string(st.people.size());
  if (type == 3 || type == 8) {
    out += ",\"engine_ver\":";
    out += Q(st.engineVer);
  }
  if (!onlyCount) {
    out += ",\"namelist\":[";
    bool first = true;
    for (const auto& p : st.people) {
      if (!first) out += ',';
      first = false;
      AppendPerson(out, p, type);
    }
    out += "]";
  }
  out += "}";
  return out;
}

// The command sets by type: type 11 knows only the remote enrollment commands, which
// no other type knows; the export dialogue is the panel's; the controller rule is
// the FR servers'.
bool TypeKnows(int type, const std::string& cmd) {
  const bool remote = cmd == "face_register_user" || cmd == "face_update_user" || cmd == "face_remove_user" ||
                      cmd == "face_finish_operation";
  if (type == 11 || remote) return type == 11 && remote;
  if (cmd == "gen_export" || cmd == "download_export_data" || cmd == "import_data") return type == 7;
  if (cmd == "gwd_update_rule") return type == 3 || type == 8;
  return true;
}

}  // namespace

std::string RunJsonCommand(Store& st, int type, const std::string& apibody) {
  Json::Value body;
  Json::CharReaderBuilder rb;
  std::string errs;
  std::istringstream in(apibody);
  if (!Json::parseFromStream(rb, in, &body, &errs) || !body.isObject())
    return "{\"status\":\"fail_json_format\"}";
  std::string cmd = Str(body, "command");
  std::string uuid = Str(body, "UUID");
  if (!TypeKnows(type, cmd)) return Status(cmd, "fail_unknown_command");

  if (cmd == "namelist") {
    bool onlyCount = body.isMember("only_count") && body["only_count"].isBool() && body["only_count"].asBool();
    return Namelist(st, type, onlyCount);
  }
  if (cmd == "face_images") {
    std::lock_guard<std::mutex> l(st.mu);
    for (const auto& p : st.people) {
      if (p.uuid != uuid) continue;
      int limit = body["limit"].isIntegral() ? body["limit"].asInt() : 0;
      Json::Value pics(Json::arrayValue);
      for (size_t i = 0; i < p.pictures.size(); ++i) {
        if (limit > 0 && static_cast<int>(i) >= limit) break;
        pics.append(p.pictures[i]);
      }
      std::string extra = ",\"UUID\":" + Q(p.uuid) + ",\"pictures\":" + Write(pics);
      if ((type == 3 || type == 8) && !p.welcome_pic.empty()) extra += ",\"welcome_pic\":" + Q(p.welcome_pic);
      return Status(cmd, "SUCCESS", extra);
    }
    return Status(cmd, "fail_uuid_not_exist");
  }
  if (cmd == "register_user" || cmd == "face_register_user") {
    Person p;
    p.uuid = uuid;
    if (uuid.empty()) return Status(cmd, "fail_uuid_empty");
    const Json::Value& pics = body["pictures"];
    std::string bad;
    if (pics.isArray()) {
      for (Json::ArrayIndex i = 0; i < pics.size(); ++i) {
        std::string t = pics[i].isString() ? pics[i].asString() : std::string();
        if (!LooksLikeJpeg(t)) {
          if (!bad.empty()) bad += ",";
          bad += std::to_string(i + 1);
        } else {
          p.pictures.push_back(t);
        }
      }
    }
    if (cmd == "register_user" && p.pictures.empty() && bad.empty()) return Status(cmd, "fail_pic_unqualified");
    if (!bad.empty()) return Status(cmd, "fail_pic_unqualified", ",\"pic_number\":" + Q(bad));
    std::lock_guard<std::mutex> l(st.mu);
    if (st.maxPictureBytes)
      for (const auto& t : p.pictures)
        if (Base64Decode(t).size() > st.maxPictureBytes)
          return Status(cmd, "fail_pic_oversize", ",\"limit\":" + Q(std::to_string(st.maxPictureBytes / 1024)));
    if (st.maxDbBytes) {
      size_t total = 0;
      for (const auto& q : st.people)
        for (const auto& t : q.pictures) total += Base64Decode(t).size();
      for (const auto& t : p.pictures) total += Base64Decode(t).size();
      if (total > st.maxDbBytes) return Status(cmd, "fail_db_oversize");
    }
    bool append = body["append"].isBool() && body["append"].asBool();
    for (auto& q : st.people) {
      if (q.uuid != uuid) continue;
      TakeInfo(q, body, type);
      if (append) {
        q.pictures.insert(q.pictures.end(), p.pictures.begin(), p.pictures.end());
      } else {
        q.pictures = p.pictures;
      }
      return Status(cmd, "SUCCESS");
    }
    if (static_cast<int>(st.people.size()) >= st.maxPeople) return Status(cmd, "fail_user_overamount");
    TakeInfo(p, body, type);
    st.people.push_back(std::move(p));
    return Status(cmd, "SUCCESS");
  }
  if (cmd == "update_user" || cmd == "face_update_user") {
    std::lock_guard<std::mutex> l(st.mu);
    for (auto& q : st.people) {
      if (q.uuid != uuid) continue;
      TakeInfo(q, body, type);
      return Status(cmd, "SUCCESS");
    }
    return Status(cmd, "fail_uuid_not_exist");
  }
  if (cmd == "remove_user" || cmd == "face_remove_user") {
    std::lock_guard<std::mutex> l(st.mu);
    for (size_t i = 0; i < st.people.size(); ++i) {
      if (st.people[i].uuid != uuid) continue;
      st.people.erase(st.people.begin() + static_cast<long>(i));
      return Status(cmd, "SUCCESS");
    }
    return Status(cmd, "fail_uuid_not_exist");
  }
  if (cmd == "clear_all_user") {
    std::lock_guard<std::mutex> l(st.mu);
    st.people.clear();
    return Status(cmd, "SUCCESS");
  }
  if (cmd == "face_finish_operation") return Status(cmd, "SUCCESS");
  if (cmd == "group_list") {
    std::lock_guard<std::mutex> l(st.mu);
    std::string names, colors;
    for (const auto& [no, g] : st.groups) {
      if (!names.empty()) names += ",";
      names += Q(std::to_string(no)) + ":" + Q(g.name);
      if (!colors.empty()) colors += ",";
      colors += Q(std::to_string(no)) + ":" + std::to_string(g.color);
    }
    return Status(cmd, "SUCCESS", ",\"group_list\":{" + names + "},\"group_color\":{" + colors + "}");
  }
  if (cmd == "ignore_interval_list") {
    std::lock_guard<std::mutex> l(st.mu);
    std::string list;
    for (const auto& [no, g] : st.groups) {
      if (!list.empty()) list += ",";
      list += Q(std::to_string(no)) + ":" + std::to_string(g.interval);
    }
    return Status(cmd, "SUCCESS", ",\"ignore_interval_list\":{" + list + "}");
  }
  if (cmd == "group_add" || cmd == "group_modify" || cmd == "group_delete") {
    std::string idx = Str(body, "group_index");
    if (idx.empty()) return Status(cmd, "fail_group_index");
    int no = std::atoi(idx.c_str());
    std::lock_guard<std::mutex> l(st.mu);
    bool has = st.groups.count(no) != 0;
    if (cmd == "group_delete") {
      if (!has) return Status(cmd, "fail_group_not_exist");
      st.groups.erase(no);
      return Status(cmd, "SUCCESS");
    }
    if (cmd == "group_add" && has) return Status(cmd, "fail_group_exist");
    if (cmd == "group_modify" && !has) return Status(cmd, "fail_group_not_exist");
    Group& g = st.groups[no];
    g.name = Str(body, "group_name");
    if (body.isMember("group_color")) g.color = std::atoi(Str(body, "group_color").c_str());
    return Status(cmd, "SUCCESS");
  }
  if (cmd == "get_device_info") {
    std::lock_guard<std::mutex> l(st.mu);
    return Status(cmd, "SUCCESS", ",\"fr_engine_type\":" + Q(st.frEngineType) + ",\"fr_engine_version\":" +
                                      Q(st.frEngineVersion) + ",\"device_version\":" + Q(st.deviceVersion));
  }
  if (cmd == "set_gwd_connect_info") {
    std::lock_guard<std::mutex> l(st.mu);
    st.gwdConnectInfo = body["gwd_connect_info"];
    return Status(cmd, "SUCCESS");
  }
  if (cmd == "gwd_update_rule") {
    std::lock_guard<std::mutex> l(st.mu);
    st.gwdRule = body;
    return Status(cmd, "SUCCESS");
  }
  if (cmd == "gen_export") {
    int ct = body["contentType"].isIntegral() ? body["contentType"].asInt() : 0;
    if (ct < 1 || ct > 3) return Status(cmd, "fail_content_type");
    return Status(cmd, "SUCCESS");
  }
  return Status(cmd, "fail_unknown_command");
}

}  // namespace zlfake
