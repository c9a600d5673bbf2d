// Helpers over reply texts.
#include "JsonText.h"

#include "JsonParser.h"

// The reader's stack starts as a null pointer that it offsets before its first
// allocation; clang's pointer check would stop there.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif
#include <tinyxml2.h>

#include <cctype>

#include <cstdio>
#include <cstring>
#include <memory>

bool ParseJsonText(const char* p, size_t n, Json::Value& root) {
  try {
    Json::CharReaderBuilder b;
    b["collectComments"] = false;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    std::string errs;
    return r->parse(p, p + n, &root, &errs);
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

// The SAX events of one reply: the top-level "status" and "command" members.
struct VerdictHandler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, VerdictHandler> {
  strJsonVerdict& v;
  int depth = 0;
  int pending = 0;  // the top-level member whose value comes next: 1 status, 2 command
  explicit VerdictHandler(strJsonVerdict& out) : v(out) {}

  // A value at the top level of the object.
  void Value(const char* p, size_t n, bool text) {
    if (depth == 1 && pending) {
      if (pending == 1) {
        v.bStatusText = text;
        v.strStatus.assign(text ? p : "", text ? n : 0);
      } else {
        v.bCommandText = text;
        v.strCommand.assign(text ? p : "", text ? n : 0);
      }
    }
    if (depth == 1) pending = 0;
  }
  bool Default() {
    Value(nullptr, 0, false);
    return true;
  }
  bool String(const char* p, rapidjson::SizeType n, bool) {
    Value(p, n, true);
    return true;
  }
  bool StartObject() {
    if (depth == 0) v.bObject = true;
    Value(nullptr, 0, false);
    ++depth;
    return true;
  }
  bool StartArray() {
    Value(nullptr, 0, false);
    ++depth;
    return true;
  }
  bool Key(const char* p, rapidjson::SizeType n, bool) {
    if (depth != 1) return true;
    const std::string_view k(p, n);
    pending = k == "status" ? 1 : k == "command" ? 2 : 0;
    if (pending == 1) ++v.nStatus;
    if (pending == 2) ++v.nCommand;
    return true;
  }
  bool EndObject(rapidjson::SizeType) {
    --depth;
    return true;
  }
  bool EndArray(rapidjson::SizeType) {
    --depth;
    return true;
  }
};

}  // namespace

strJsonVerdict ReadReplyVerdict(std::string_view t) {
  strJsonVerdict v;
  if (t.size() >= 3 && t.compare(0, 3, "\xEF\xBB\xBF") == 0) t.remove_prefix(3);
  rapidjson::MemoryStream ms(t.data(), t.size());
  VerdictHandler h(v);
  rapidjson::Reader reader;
  // Iterative: deep nesting costs heap, not stack.
  constexpr unsigned kFlags =
      rapidjson::kParseCommentsFlag | rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag;
  v.bJson = !reader.Parse<kFlags>(ms, h).IsError();
  if (!v.bJson) v = strJsonVerdict();
  return v;
}

bool HasSuccessWord(std::string_view t) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  for (size_t at = t.find("success"); at != std::string_view::npos; at = t.find("success", at + 1)) {
    const bool before = at > 0 && letter(t[at - 1]);
    const bool after = at + 7 < t.size() && letter(t[at + 7]);
    if (!before && !after) return true;
  }
  return false;
}

namespace {
const tinyxml2::XMLElement* FindElement(const tinyxml2::XMLElement* e, int depth) {
  for (; e; e = e->NextSiblingElement()) {
    const char* n = e->Name();
    if (n && (std::strcmp(n, "status") == 0 || std::strcmp(n, "statusString") == 0)) return e;
    if (depth < 16)
      if (const auto* f = FindElement(e->FirstChildElement(), depth + 1)) return f;
  }
  return nullptr;
}
}  // namespace

int XmlStatusVerdict(std::string_view t) {
  tinyxml2::XMLDocument doc;
  if (doc.Parse(t.data(), t.size()) != tinyxml2::XML_SUCCESS) return -1;
  const tinyxml2::XMLElement* s = FindElement(doc.RootElement(), 0);
  if (!s) return -1;
  const char* text = s->GetText();
  const char* code = s->Attribute("errorCode");
  std::string_view word = text ? std::string_view(text) : std::string_view();
  while (!word.empty() && std::isspace(static_cast<unsigned char>(word.front()))) word.remove_prefix(1);
  while (!word.empty() && std::isspace(static_cast<unsigned char>(word.back()))) word.remove_suffix(1);
  bool ok = word == "success";
  if (code && std::strcmp(code, "0") != 0) ok = false;
  return ok ? 1 : 0;
}

std::string JsonEscapeUtf8(const std::string& s) {
  std::string out;
  out.reserve(s.size() + 8);
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

CString JsonEscape(const CString& s) {
  CString out;
  out.Preallocate(s.GetLength() + 8);
  for (int i = 0; i < s.GetLength(); ++i) {
    char16_t c = s[i];
    switch (c) {
      case u'"': out += u"\\\""; break;
      case u'\\': out += u"\\\\"; break;
      case u'\n': out += u"\\n"; break;
      case u'\r': out += u"\\r"; break;
      case u'\t': out += u"\\t"; break;
      case u'\b': out += u"\\b"; break;
      case u'\f': out += u"\\f"; break;
      default:
        if (c < 0x20) {
          static const char16_t kHex[] = u"0123456789abcdef";
          out += u"\\u00";
          out += kHex[(c >> 4) & 15];
          out += kHex[c & 15];
        } else {
          out += c;
        }
    }
  }
  return out;
}
