// Helpers over reply texts.
#include "JsonText.h"

#include "JsonParser.h"
#include "TextConv.h"

#include <tinyxml2.h>

#include <cctype>

#include <cstdio>
#include <cstring>
#include <memory>

bool ParseJsonText(const char* p, size_t n, Json::Value& root) {
  try {
    // One reader a thread, made once: every parse starts it afresh.
    thread_local const std::unique_ptr<Json::CharReader> reader = [] {
      Json::CharReaderBuilder b;
      b["collectComments"] = false;
      return std::unique_ptr<Json::CharReader>(b.newCharReader());
    }();
    std::string errs;
    return reader->parse(p, p + n, &root, &errs);
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

// A validating walk over one JSON value that keeps only the top-level "status" and
// "command" members. Iterative (deep nesting costs a byte of heap per level); comments
// are skipped; text after the value is ignored.
class VerdictScanner {
 public:
  explicit VerdictScanner(std::string_view t) : p_(t.data()), e_(t.data() + t.size()) {}

  bool Run(strJsonVerdict& v) {
    std::string stack;  // '{' or '[' per open container
    int pending = 0;    // the top-level member whose value comes next: 1 status, 2 command
    std::string key, text;
    auto topValue = [&](const std::string* pText) {
      if (stack.size() == 1 && stack.back() == '{' && pending) {
        const bool isText = pText != nullptr;
        if (pending == 1) {
          v.bStatusText = isText;
          v.strStatus = isText ? *pText : std::string();
        } else {
          v.bCommandText = isText;
          v.strCommand = isText ? *pText : std::string();
        }
      }
      if (stack.size() == 1) pending = 0;
    };
    auto readKey = [&]() {
      if (!Ws() || *p_ != '"') return false;
      ++p_;
      if (!String(key) || !Ws() || *p_ != ':') return false;
      ++p_;
      if (stack.size() == 1) {
        pending = key == "status" ? 1 : key == "command" ? 2 : 0;
        if (pending == 1) ++v.nStatus;
        if (pending == 2) ++v.nCommand;
      }
      return true;
    };
    bool wantValue = true;
    for (;;) {
      if (wantValue) {
        if (!Ws()) return false;
        const char c = *p_;
        if (c == '{' || c == '[') {
          if (stack.empty() && c == '{') v.bObject = true;
          topValue(nullptr);
          stack.push_back(c);
          ++p_;
          if (!Ws()) return false;
          if (*p_ == (c == '{' ? '}' : ']')) {
            ++p_;
            stack.pop_back();
            wantValue = false;
          } else if (c == '{' && !readKey()) {
            return false;
          }
          continue;
        }
        if (c == '"') {
          ++p_;
          if (!String(text)) return false;
          topValue(&text);
        } else if (!Scalar()) {
          return false;
        } else {
          topValue(nullptr);
        }
        wantValue = false;
        continue;
      }
      if (stack.empty()) return true;  // one whole value
      if (!Ws()) return false;
      const char c = *p_++;
      if (c == ',') {
        if (stack.back() == '{' && !readKey()) return false;
        wantValue = true;
      } else if (c == (stack.back() == '{' ? '}' : ']')) {
        stack.pop_back();
      } else {
        return false;
      }
    }
  }

 private:
  // Skips blanks and comments; false at the end of the text or in an open comment.
  bool Ws() {
    for (;;) {
      while (p_ < e_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
      if (p_ + 1 < e_ && p_[0] == '/' && p_[1] == '/') {
        while (p_ < e_ && *p_ != '\n') ++p_;
      } else if (p_ + 1 < e_ && p_[0] == '/' && p_[1] == '*') {
        const char* end = nullptr;
        for (const char* q = p_ + 2; q + 1 < e_; ++q)
          if (q[0] == '*' && q[1] == '/') {
            end = q + 2;
            break;
          }
        if (!end) return false;
        p_ = end;
      } else {
        return p_ < e_;
      }
    }
  }

  bool Hex4(unsigned& cp) {
    if (e_ - p_ < 4) return false;
    cp = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      cp <<= 4;
      if (c >= '0' && c <= '9') cp |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') cp |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') cp |= static_cast<unsigned>(c - 'A' + 10);
      else return false;
    }
    return true;
  }

  // The rest of a string after its opening quote, decoded.
  bool String(std::string& out) {
    out.clear();
    while (p_ < e_) {
      const unsigned char c = static_cast<unsigned char>(*p_++);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (p_ >= e_) return false;
      const char esc = *p_++;
      switch (esc) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned lo = 0;
            if (e_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!Hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          AppendUtf8(out, cp);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  bool Digits() {
    const char* start = p_;
    while (p_ < e_ && *p_ >= '0' && *p_ <= '9') ++p_;
    return p_ > start;
  }

  // A number or true, false, null.
  bool Scalar() {
    for (const char* word : {"true", "false", "null"}) {
      const size_t n = std::strlen(word);
      if (static_cast<size_t>(e_ - p_) >= n && std::memcmp(p_, word, n) == 0) {
        p_ += n;
        return true;
      }
    }
    if (*p_ == '-') ++p_;
    if (p_ < e_ && *p_ == '0') {
      ++p_;
    } else if (!Digits()) {
      return false;
    }
    if (p_ < e_ && *p_ == '.') {
      ++p_;
      if (!Digits()) return false;
    }
    if (p_ < e_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < e_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!Digits()) return false;
    }
    return true;
  }

  const char* p_;
  const char* e_;
};

}  // namespace

strJsonVerdict ReadReplyVerdict(std::string_view t) {
  strJsonVerdict v;
  if (t.size() >= 3 && t.compare(0, 3, "\xEF\xBB\xBF") == 0) t.remove_prefix(3);
  VerdictScanner scanner(t);
  v.bJson = scanner.Run(v);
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
