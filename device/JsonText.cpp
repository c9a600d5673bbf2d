// Helpers over reply texts.
#include "JsonText.h"

#include "JsonParser.h"
#include "TextConv.h"

#include <tinyxml2.h>

#include <array>
#include <cctype>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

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

namespace {

// What a scan of an XML reply found as its first status element (the element the
// parse would give, as long as the text parses): none, one that says success, one
// that says failure, or something the scan leaves to the parse.
enum class XmlStatusScan { None, Success, Failure, Unsure };

// Byte classes of the scan: 1 white space, 2 may start a name, 4 may go on with one.
constexpr std::array<unsigned char, 256> kXmlClass = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    unsigned char k = 0;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') k |= 1;
    if (c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' || c == '_') k |= 2 | 4;
    if ((c >= '0' && c <= '9') || c == '.' || c == '-') k |= 4;
    t[static_cast<size_t>(c)] = k;
  }
  return t;
}();
bool XmlSpace(char c) { return kXmlClass[static_cast<unsigned char>(c)] & 1; }
bool XmlNameStart(char c) { return kXmlClass[static_cast<unsigned char>(c)] & 2; }
bool XmlNameChar(char c) { return kXmlClass[static_cast<unsigned char>(c)] & 4; }

XmlStatusScan ScanXmlStatus(std::string_view t) {
  // The parse reads the text up to its first NUL.
  t = t.substr(0, t.find('\0'));
  const size_t n = t.size();
  auto skipSpace = [&](size_t i) {
    while (i < n && XmlSpace(t[i])) ++i;
    return i;
  };
  auto after = [&](size_t from, std::string_view mark) {
    const size_t at = t.find(mark, from);
    return at == std::string_view::npos ? n : at + mark.size();
  };
  int depth = 0;
  size_t i = 0;
  for (;;) {
    const size_t lt = t.find('<', i);
    if (lt == std::string_view::npos || lt + 1 >= n) return XmlStatusScan::None;
    const char kind = t[lt + 1];
    if (kind == '?') {
      i = after(lt + 2, "?>");
      continue;
    }
    if (kind == '!') {
      const std::string_view rest = t.substr(lt);
      if (rest.substr(0, 4) == "<!--") i = after(lt + 4, "-->");
      else if (rest.substr(0, 9) == "<![CDATA[") i = after(lt + 9, "]]>");
      else i = after(lt + 2, ">");
      continue;
    }
    size_t p = skipSpace(lt + 1);
    const bool closing = p < n && t[p] == '/';
    if (closing) ++p;
    if (p >= n || !XmlNameStart(t[p])) return XmlStatusScan::Unsure;
    const size_t nameAt = p;
    while (p < n && XmlNameChar(t[p])) ++p;
    const std::string_view name = t.substr(nameAt, p - nameAt);
    // The attributes; of a status element its error code.
    std::optional<std::string_view> code;
    bool codeTwice = false;
    for (;;) {
      p = skipSpace(p);
      if (p >= n) return XmlStatusScan::Unsure;
      if (t[p] == '>' || (t[p] == '/' && p + 1 < n && t[p + 1] == '>')) break;
      if (!XmlNameStart(t[p])) return XmlStatusScan::Unsure;
      const size_t keyAt = p;
      while (p < n && XmlNameChar(t[p])) ++p;
      const std::string_view key = t.substr(keyAt, p - keyAt);
      p = skipSpace(p);
      if (p >= n || t[p] != '=') return XmlStatusScan::Unsure;
      p = skipSpace(p + 1);
      if (p >= n || (t[p] != '"' && t[p] != '\'')) return XmlStatusScan::Unsure;
      const size_t close = t.find(t[p], p + 1);
      if (close == std::string_view::npos) return XmlStatusScan::Unsure;
      if (key == "errorCode") {
        codeTwice = codeTwice || code.has_value();
        code = t.substr(p + 1, close - p - 1);
      }
      p = close + 1;
    }
    const bool empty = t[p] == '/';
    i = p + (empty ? 2 : 1);
    if (closing) {
      if (empty) return XmlStatusScan::Unsure;
      --depth;
      continue;
    }
    if (depth > 16 || (name != "status" && name != "statusString")) {
      if (!empty) ++depth;
      continue;
    }
    // The status element: an error code other than "0" fails it, and so does any
    // first child but a text that reads "success" around its white space.
    if (codeTwice || (code && code->find('&') != std::string_view::npos)) return XmlStatusScan::Unsure;
    if (empty) return XmlStatusScan::Failure;
    const size_t first = skipSpace(i);
    if (first < n && t[first] == '<')
      return t.substr(first, 9) == "<![CDATA[" ? XmlStatusScan::Unsure : XmlStatusScan::Failure;
    const size_t end = t.find('<', i);
    if (end == std::string_view::npos) return XmlStatusScan::Unsure;
    std::string_view text = t.substr(i, end - i);
    if (text.find('&') != std::string_view::npos) return XmlStatusScan::Unsure;
    while (!text.empty() && XmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && XmlSpace(text.back())) text.remove_suffix(1);
    return text == "success" && (!code || *code == "0") ? XmlStatusScan::Success : XmlStatusScan::Failure;
  }
}

}  // namespace

bool XmlReplySucceeds(std::string_view t) {
  const bool word = HasSuccessWord(t);
  // The scan agrees with the parse on any text that parses, and a text that does
  // not parse is read by its word: the parse is needed only where the two differ.
  switch (ScanXmlStatus(t)) {
    case XmlStatusScan::None: return word;
    case XmlStatusScan::Success: if (word) return true; break;
    case XmlStatusScan::Failure: if (!word) return false; break;
    case XmlStatusScan::Unsure: break;
  }
  const int v = XmlStatusVerdict(t);
  return v >= 0 ? v == 1 : word;
}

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
