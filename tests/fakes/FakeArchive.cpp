// Zip archives of stored entries, and the people archive of the fake devices.
#include "FakeArchive.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

namespace zlfake {
namespace {

const uint32_t kLocalSig = 0x04034b50, kCentralSig = 0x02014b50, kEndSig = 0x06054b50;
const size_t kLocalHead = 30, kCentralHead = 46, kEndHead = 22;
const uint16_t kUtf8Names = 0x0800;
const uint16_t kDosTime = 0, kDosDate = (45u << 9) | (1u << 5) | 1u;  // 2025-01-01 00:00

const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> t = [] {
    std::array<uint32_t, 256> a{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      a[i] = c;
    }
    return a;
  }();
  return t;
}

void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
uint32_t Get16(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8);
}
uint32_t Get32(const std::string& s, size_t at) { return Get16(s, at) | (Get16(s, at + 2) << 16); }

// True when [at, at + n) lies inside a text of `size` bytes.
bool Inside(size_t at, size_t n, size_t size) { return at <= size && n <= size - at; }

bool SafeName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos || name.find(':') != std::string::npos)
    return false;
  std::stringstream ss(name);
  std::string part;
  while (std::getline(ss, part, '/'))
    if (part == ".." || part == ".") return false;
  return true;
}

std::string Write(const Json::Value& v) {
  Json::StreamWriterBuilder b;
  b["indentation"] = "";
  b["emitUTF8"] = true;
  return Json::writeString(b, v);
}

std::string Text(const Json::Value& o, const char* key) {
  const Json::Value& v = o[key];
  return v.isString() ? v.asString() : std::string();
}

}  // namespace

uint32_t Crc32(const void* data, size_t size, uint32_t crc) {
  const auto& t = CrcTable();
  const auto* p = static_cast<const uint8_t*>(data);
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = t[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::string ZipWrite(const std::vector<ZipEntry>& entries) {
  if (entries.size() > 0xFFFF) return std::string();
  size_t total = kEndHead;
  for (const auto& e : entries) total += kLocalHead + kCentralHead + 2 * e.name.size() + e.data.size();
  if (total > 0xFFFFFFFFull) return std::string();
  std::string out, central;
  out.reserve(total);
  for (const auto& e : entries) {
    if (e.name.size() > 0xFFFF) return std::string();
    uint32_t crc = Crc32(e.data.data(), e.data.size());
    uint32_t offset = static_cast<uint32_t>(out.size());
    uint32_t size = static_cast<uint32_t>(e.data.size());
    Put32(out, kLocalSig);
    Put16(out, 10);
    Put16(out, kUtf8Names);
    Put16(out, 0);  // stored
    Put16(out, kDosTime);
    Put16(out, kDosDate);
    Put32(out, crc);
    Put32(out, size);
    Put32(out, size);
    Put16(out, static_cast<uint32_t>(e.name.size()));
    Put16(out, 0);
    out += e.name;
    out += e.data;

    Put32(central, kCentralSig);
    Put16(central, 20);
    Put16(central, 10);
    Put16(central, kUtf8Names);
    Put16(central, 0);
    Put16(central, kDosTime);
    Put16(central, kDosDate);
    Put32(central, crc);
    Put32(central, size);
    Put32(central, size);
    Put16(central, static_cast<uint32_t>(e.name.size()));
    Put16(central, 0);  // extra
    Put16(central, 0);  // comment
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    Put32(central, 0);  // external attributes
    Put32(central, offset);
    central += e.name;
  }
  uint32_t cdOffset = static_cast<uint32_t>(out.size());
  out += central;
  Put32(out, kEndSig);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(entries.size()));
  Put16(out, static_cast<uint32_t>(entries.size()));
  Put32(out, static_cast<uint32_t>(central.size()));
  Put32(out, cdOffset);
  Put16(out, 0);
  return out;
}

bool ZipRead(const std::string& bytes, std::vector<ZipEntry>& entries) {
  entries.clear();
  const size_t size = bytes.size();
  if (size < kEndHead) return false;
  // The end record: the last one whose comment reaches exactly to the end.
  size_t end = std::string::npos;
  size_t lowest = size > kEndHead + 0xFFFF ? size - kEndHead - 0xFFFF : 0;
  for (size_t at = size - kEndHead + 1; at-- > lowest;) {
    if (Get32(bytes, at) == kEndSig && at + kEndHead + Get16(bytes, at + 20) == size) {
      end = at;
      break;
    }
  }
  if (end == std::string::npos) return false;
  if (Get16(bytes, end + 4) != 0 || Get16(bytes, end + 6) != 0) return false;  // one disk only
  const size_t count = Get16(bytes, end + 10);
  const size_t cdSize = Get32(bytes, end + 12), cdOffset = Get32(bytes, end + 16);
  if (Get16(bytes, end + 8) != count || !Inside(cdOffset, cdSize, end)) return false;

  std::vector<ZipEntry> out;
  size_t at = cdOffset;
  const size_t cdEnd = cdOffset + cdSize;
  for (size_t i = 0; i < count; ++i) {
    if (!Inside(at, kCentralHead, cdEnd) || Get32(bytes, at) != kCentralSig) return false;
    const uint32_t flags = Get16(bytes, at + 8), method = Get16(bytes, at + 10);
    const uint32_t crc = Get32(bytes, at + 16);
    const size_t csize = Get32(bytes, at + 20), usize = Get32(bytes, at + 24);
    const size_t nameLen = Get16(bytes, at + 28), extraLen = Get16(bytes, at + 30), commentLen = Get16(bytes, at + 32);
    const size_t local = Get32(bytes, at + 42);
    if ((flags & 0x0001) || method != 0 || csize != usize) return false;  // encrypted or compressed
    if (!Inside(at + kCentralHead, nameLen + extraLen + commentLen, cdEnd)) return false;
    ZipEntry e;
    e.name = bytes.substr(at + kCentralHead, nameLen);
    if (!SafeName(e.name)) return false;
    at += kCentralHead + nameLen + extraLen + commentLen;

    if (!Inside(local, kLocalHead, cdOffset) || Get32(bytes, local) != kLocalSig) return false;
    const size_t lNameLen = Get16(bytes, local + 26), lExtraLen = Get16(bytes, local + 28);
    const size_t data = local + kLocalHead + lNameLen + lExtraLen;
    if (!Inside(local + kLocalHead, lNameLen + lExtraLen, cdOffset) || !Inside(data, csize, cdOffset)) return false;
    if (bytes.compare(local + kLocalHead, lNameLen, e.name) != 0) return false;
    e.data = bytes.substr(data, csize);
    if (Crc32(e.data.data(), e.data.size()) != crc) return false;
    out.push_back(std::move(e));
  }
  if (at != cdEnd) return false;
  entries.swap(out);
  return true;
}

std::string BuildPeopleArchive(const Store& store) {
  std::vector<ZipEntry> entries;
  Json::Value people(Json::arrayValue);
  entries.push_back({"people.json", std::string()});
  int n = 0;
  for (const Person& p : store.people) {
    ++n;
    Json::Value o(Json::objectValue);
    o["uuid"] = p.uuid;
    o["name"] = p.name;
    o["organization"] = p.organization;
    o["adv_group"] = p.adv_group;
    o["employee_number"] = p.employee_number;
    o["custom_info"] = p.custom_info;
    o["note2"] = p.note2;
    o["schedule"] = p.schedule;
    o["welcome_pic"] = p.welcome_pic;
    o["telephone"] = p.telephone;
    o["comment"] = p.comment;
    o["password"] = p.password;
    o["accessType"] = p.accessType;
    o["width"] = p.width;
    o["height"] = p.height;
    Json::Value pics(Json::arrayValue);
    for (size_t k = 0; k < p.pictures.size(); ++k) {
      char name[64];
      std::snprintf(name, sizeof name, "faces/%06d_%zu.jpg", n, k);
      pics.append(name);
      entries.push_back({name, Base64Decode(p.pictures[k])});
    }
    o["pictures"] = pics;
    people.append(o);
  }
  entries[0].data = Write(people);
  return ZipWrite(entries);
}

bool LoadPeopleArchive(Store& store, const std::string& bytes) {
  std::vector<ZipEntry> entries;
  if (!ZipRead(bytes, entries)) return false;
  std::map<std::string, const std::string*> byName;
  for (const auto& e : entries) byName[e.name] = &e.data;
  auto list = byName.find("people.json");
  if (list == byName.end()) return false;
  Json::Value people;
  Json::CharReaderBuilder rb;
  std::string errs;
  std::istringstream in(*list->second);
  if (!Json::parseFromStream(rb, in, &people, &errs) || !people.isArray()) return false;

  std::vector<Person> loaded;
  for (const Json::Value& o : people) {
    if (!o.isObject()) return false;
    Person p;
    p.uuid = Text(o, "uuid");
    if (p.uuid.empty()) return false;
    p.name = Text(o, "name");
    p.organization = Text(o, "organization");
    p.adv_group = Text(o, "adv_group");
    p.employee_number = Text(o, "employee_number");
    if (o["custom_info"].isObject()) p.custom_info = o["custom_info"];
    if (o["note2"].isArray()) p.note2 = o["note2"];
    if (o["schedule"].isObject()) p.schedule = o["schedule"];
    p.welcome_pic = Text(o, "welcome_pic");
    p.telephone = Text(o, "telephone");
    p.comment = Text(o, "comment");
    p.password = Text(o, "password");
    p.accessType = Text(o, "accessType");
    if (o["width"].isInt()) p.width = o["width"].asInt();
    if (o["height"].isInt()) p.height = o["height"].asInt();
    const Json::Value& pics = o["pictures"];
    if (!pics.isArray()) return false;
    for (const Json::Value& name : pics) {
      if (!name.isString()) return false;
      auto f = byName.find(name.asString());
      if (f == byName.end()) return false;
      p.pictures.push_back(Base64Encode(*f->second));
    }
    loaded.push_back(std::move(p));
  }
  store.people.swap(loaded);
  return true;
}

}  // namespace zlfake
