// Helpers over reply texts.
#include "JsonText.h"

#include "JsonParser.h"

#include <tinyxml2.h>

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

size_t SkipWs(std::string_view t, size_t i) {
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n')) ++i;
  return i;
}

// The end (one past) of the string starting at the quote at i, or npos.
size_t StringEnd(std::string_view t, size_t i) {
  for (++i; i < t.size(); ++i) {
    if (t[i] == '\\') ++i;
    else if (t[i] == '"') return i + 1;
  }
  return std::string_view::npos;
}

// The end of the value starting at i (strings, nested objects and arrays, scalars).
size_t ValueEnd(std::string_view t, size_t i) {
  if (i >= t.size()) return std::string_view::npos;
  if (t[i] == '"') return StringEnd(t, i);
  if (t[i] == '{' || t[i] == '[') {
    int depth = 0;
    for (; i < t.size(); ++i) {
      char c = t[i];
      if (c == '"') {
        size_t e = StringEnd(t, i);
        if (e == std::string_view::npos) return e;
        i = e - 1;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if (c == '}' || c == ']') {
        if (--depth == 0) return i + 1;
      }
    }
    return std::string_view::npos;
  }
  while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']') ++i;
  return i;
}

}  // namespace

JsonMember FindTopLevelString(std::string_view t, const char* key, std::string& value) {
  size_t i = SkipWs(t, 0);
  if (i >= t.size() || t[i] != '{') return JsonMember::NotObject;
  i = SkipWs(t, i + 1);
  size_t klen = std::strlen(key);
  while (i < t.size() && t[i] == '"') {
    size_t kend = StringEnd(t, i);
    if (kend == std::string_view::npos) return JsonMember::NotObject;
    bool match = kend - i - 2 == klen && t.compare(i + 1, klen, key) == 0;
    i = SkipWs(t, kend);
    if (i >= t.size() || t[i] != ':') return JsonMember::NotObject;
    i = SkipWs(t, i + 1);
    size_t vend = ValueEnd(t, i);
    if (vend == std::string_view::npos) return JsonMember::NotObject;
    if (match) {
      if (t[i] != '"') return JsonMember::Other;
      // The value's text with its escapes undone by jsoncpp.
      Json::Value v;
      if (!ParseJsonText(t.data() + i, vend - i, v) || !v.isString()) return JsonMember::Other;
      value = v.asString();
      return JsonMember::Text;
    }
    i = SkipWs(t, vend);
    if (i < t.size() && t[i] == ',') i = SkipWs(t, i + 1);
    else break;
  }
  return JsonMember::Absent;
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
  bool ok = text && std::strstr(text, "success") != nullptr;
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
