// Reading a device's namelist of 100 000 people (type 3, about 700 bytes each):
// - the name-list reader (ParseUserList) beside simdjson's on-demand API filling the
//   same records through the same value mapping, and beside a jsoncpp parse;
// - the tokenizer on one 1 MB person nested 63 deep beside the same person 1 deep;
// - the peak memory of DB_GetUserList (transfer, read, list), measured in a fresh
//   process against the reply's size.
// The fake device runs in a child process.
#include "BenchUtil.h"
#include "JsonParser.h"
#include "JsonText.h"

#include <json/json.h>
#include <simdjson.h>

#include <memory>
#include <string>

using namespace benchutil;

namespace {

const int kPeople = 100000;
const int kRuns = 5;

void FillPeople(zlfake::FakeDevice& dev, int type, int people) {
  auto& st = dev.GetStore();
  std::string pic = zlfake::Base64Encode(zlfake::MakeJpeg(8, 8));
  for (int i = 1; i <= people; ++i) {
    zlfake::Person p;
    char id[40];
    std::snprintf(id, sizeof id, "%08d-0000-4000-8000-%012d", i, i);
    p.uuid = id;
    p.name = "Person number " + std::to_string(i) + " with a somewhat longer display name";
    p.organization = "Department of face enrollment and access, building " + std::to_string(i % 97);
    p.adv_group = std::to_string(i % 16);
    p.custom_info["id"] = "EMP-" + std::to_string(i) + "-ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    p.custom_info["id2"] = "BADGE-" + std::to_string(i * 7) + "-abcdefghijklmnopqrstuvwxyz";
    p.custom_info["email"] = "person." + std::to_string(i) + "@example.invalid";
    p.custom_info["wiegand_code"] = "8P8A//8gCRoAAAAAABLWh3xc8g==";
    p.custom_info["pincode"] = "";
    Json::Value s(Json::objectValue);
    for (const char* d : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}) s[d] = "0800-1200,1300-1730,1900-2100";
    p.schedule = s;
    p.pictures.push_back(pic);
    st.people.push_back(std::move(p));
  }
  // The namelist from one prepared text, so that the fake's composing stays out.
  std::string namelist = zlfake::RunJsonCommand(st, type, "{\"command\":\"namelist\"}");
  dev.SetOverride([namelist](const zlfake::RecordedRequest& rq) -> std::optional<std::string> {
    if (rq.apibody == "{\"command\":\"namelist\"}") return namelist;
    return std::nullopt;
  });
}

// ---- simdjson on-demand: the same fields into the same records

void SimdObject(simdjson::ondemand::object obj, std::string_view parent, int type, strFaceUser* u);

void SimdValue(simdjson::ondemand::value v, std::string_view parent, std::string_view key, int type, strFaceUser* u) {
  simdjson::ondemand::json_type t;
  if (v.type().get(t)) return;
  if (t == simdjson::ondemand::json_type::string) {
    std::string_view s;
    if (!v.get_string().get(s)) MapUserValue(type, parent, key, s, u);
  } else if (t == simdjson::ondemand::json_type::object) {
    simdjson::ondemand::object o;
    if (!v.get_object().get(o)) SimdObject(o, key, type, u);
  }
}

void SimdObject(simdjson::ondemand::object obj, std::string_view parent, int type, strFaceUser* u) {
  for (auto field : obj) {
    std::string_view key;
    if (field.unescaped_key().get(key)) return;
    // The key's text lives in the parser's string buffer until the next string.
    std::string k(key);
    SimdValue(field.value(), parent, k, type, u);
  }
}

strFaceUser* SimdjsonUsers(simdjson::ondemand::parser& parser, const simdjson::padded_string& json, int type,
                           int& records) {
  records = 0;
  simdjson::ondemand::document doc;
  if (parser.iterate(json).get(doc)) return nullptr;
  int64_t total = 0;
  if (doc["total_count"].get_int64().get(total) || total <= 0) return nullptr;
  simdjson::ondemand::array list;
  if (doc["namelist"].get_array().get(list)) return nullptr;
  auto* users = new strFaceUser[static_cast<size_t>(total)];
  for (auto element : list) {
    simdjson::ondemand::object o;
    if (element.get_object().get(o)) continue;
    SimdObject(o, std::string_view(), type, &users[records]);
    if (!users[records].strUUID.IsEmpty() && ++records == total) break;
  }
  return users;
}

// ---- nesting

// One person whose fields sit `depth` objects deep, padded to about 1 MB.
std::string NestedPerson(int depth) {
  std::string inner = "\"UUID\":\"deep\"";
  for (int i = 0; inner.size() < (1u << 20); ++i)
    inner += ",\"field" + std::to_string(i) + "\":\"value of the field number " + std::to_string(i) + "\"";
  std::string s;
  for (int d = 0; d < depth; ++d) s += "{\"level\":";
  s += "{" + inner + "}";
  for (int d = 0; d < depth; ++d) s += "}";
  return s;
}

double TimeTokenizer(const std::string& text) {
  CJsonParser p;
  p.SetDeviceInfo(3, nullptr);
  const CStringA t(text.c_str());
  std::vector<double> times;
  for (int r = 0; r < kRuns; ++r) {
    strFaceUser u;
    double t0 = WallNow();
    p.ParseUserArray(t, CStringA(), &u);
    times.push_back(WallNow() - t0);
  }
  return Median(times);
}

// A fresh process times one read of the reply by one method, so that every method
// starts from the same heap: "reader" (ParseUserList), "simdjson" or "jsoncpp".
int TimeChild(const std::string& method, int port) {
  CJsonParser raw;
  raw.SetDeviceInfo(3, nullptr);
  CStringA reply;
  raw.SendCommand(reply, "127.0.0.1", port, "admin", "admin", u"\"command\":\"namelist\"", -1, nullptr);
  int records = 0, n = 0;
  double t = 0;
  if (method == "reader") {
    double t0 = WallNow();
    strFaceUser* users = raw.ParseUserList(reply, n, &records, 1);
    t = WallNow() - t0;
    delete[] users;
  } else if (method == "simdjson") {
    const simdjson::padded_string padded(reply.GetString(), static_cast<size_t>(reply.GetLength()));
    simdjson::ondemand::parser parser;
    double t0 = WallNow();
    strFaceUser* users = SimdjsonUsers(parser, padded, 3, records);
    t = WallNow() - t0;
    delete[] users;
  } else {
    double t0 = WallNow();
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> jr(b.newCharReader());
    Json::Value root;
    std::string errs;
    jr->parse(reply.GetString(), reply.GetString() + reply.GetLength(), &root, &errs);
    t = WallNow() - t0;
    records = static_cast<int>(root["namelist"].size());
  }
  std::printf("%.6f %d %d\n", t, records, reply.GetLength());
  return 0;
}

// A fresh process: one DB_GetUserList, its peak over the memory it started with.
int PeakChild(int port) {
  strDeviceConn conn = Conn(3, port);
  strHostLink link;
  UserFacesList list;
  CFaceCmdParser fc(&conn, &link);
  const long long before = StatusBytes("VmRSS");
  int count = 0;
  fc.DB_GetUserList(1, &count, &list, nullptr);
  const long long peak = StatusBytes("VmHWM");
  std::printf("%lld %zu\n", peak - before, list.size());
  ClearUserList(&list);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--peak") return PeakChild(std::atoi(argv[2]));
  if (argc == 4 && std::string(argv[1]) == "--time") return TimeChild(argv[2], std::atoi(argv[3]));

  ChildDevice dev(3, [](zlfake::FakeDevice& d) { FillPeople(d, 3, kPeople); });
  if (dev.Port() <= 0) {
    std::fprintf(stderr, "fake device did not start\n");
    return 1;
  }
  const int port = dev.Port();

  std::vector<double> tReader, tSimd, tJson, tList;
  int records = 0, simdRecords = 0;
  double replyBytes = 0;
  for (int r = 0; r < kRuns; ++r) {
    for (const char* m : {"reader", "simdjson", "jsoncpp"}) {
      const std::string out = RunFresh({"--time", m, std::to_string(port)});
      double t = 0;
      int recs = 0, bytes = 0;
      if (std::sscanf(out.c_str(), "%lf %d %d", &t, &recs, &bytes) != 3) continue;
      replyBytes = bytes;
      (m[0] == 'r' ? tReader : m[0] == 's' ? tSimd : tJson).push_back(t);
      if (m[0] == 'r') records = recs;
      if (m[0] == 's') simdRecords = recs;
    }
  }
  strDeviceConn conn = Conn(3, port);
  strHostLink link;
  size_t listed = 0;
  for (int r = 0; r < kRuns; ++r) {
    UserFacesList list;
    CFaceCmdParser fc(&conn, &link);
    int count = 0;
    double t0 = WallNow();
    fc.DB_GetUserList(1, &count, &list, nullptr);
    tList.push_back(WallNow() - t0);
    listed = list.size();
    ClearUserList(&list);
  }

  std::vector<double> peaks;
  for (int r = 0; r < kRuns; ++r) {
    std::string out = RunFresh({"--peak", std::to_string(port)});
    peaks.push_back(std::atof(out.c_str()));
  }

  const double d1 = TimeTokenizer(NestedPerson(1)), d63 = TimeTokenizer(NestedPerson(63));

  std::printf("namelist of %d people (type 3): reply %.1f MB, %d records (simdjson %d), %zu listed; medians of %d\n",
              kPeople, replyBytes / 1e6, records, simdRecords, listed, kRuns);
  std::printf("  ParseUserList           %.3f s  %.0f MB/s\n", Median(tReader), replyBytes / 1e6 / Median(tReader));
  std::printf("  simdjson on-demand      %.3f s  (same records through the same value mapping)\n", Median(tSimd));
  std::printf("  jsoncpp parse alone     %.3f s\n", Median(tJson));
  std::printf("  DB_GetUserList          %.3f s  (transfer + read + list)\n", Median(tList));
  std::printf("  peak of DB_GetUserList  %.1f MB in a fresh process\n", Median(peaks) / 1e6);
  std::printf("  1 MB person: depth 1 %.4f s, depth 63 %.4f s\n", d1, d63);
  Ratio("namelist_reader_vs_simdjson", Median(tReader) / Median(tSimd), 1.5);
  Ratio("namelist_getuserlist_vs_jsoncpp", Median(tList) / Median(tJson), 1.5);
  Ratio("namelist_peak_vs_reply", Median(peaks) / replyBytes, 3.0);
  Ratio("tokenizer_depth63_vs_depth1", d63 / d1, 1.5);
  return 0;
}
