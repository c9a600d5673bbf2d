// CJsonParser: the readers of JSON replies (success tests, people, faces, groups).
#include "JsonParser.h"

#include "Base64.h"
#include "CardDigits.h"
#include "CardEncode.h"
#include "FaceRecords.h"
#include "JsonText.h"
#include "TextConv.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace {

constexpr int kMaxNesting = 64;

// A member of the reply's object that is present and not empty (null, [] and {} count as absent).
const Json::Value* Member(const Json::Value& root, const char* key) {
  if (!root.isObject()) return nullptr;
  const Json::Value* v = root.find(key, key + std::strlen(key));
  if (!v || v->empty()) return nullptr;
  return v;
}

// Reads "command" and "status" and checks them against the expected command and "SUCCESS".
bool CommandSucceeded(const Json::Value& root, const char* command) {
  const Json::Value* c = Member(root, "command");
  const Json::Value* s = Member(root, "status");
  if (!c || !c->isString() || !s || !s->isString()) return false;
  return c->asString() == command && !IsNotSuccessText(FromAnsi(CStringA(s->asCString())));
}

std::string_view View(const CStringA& s) { return std::string_view(s.GetString(), static_cast<size_t>(s.GetLength())); }

// The decimal number at the start of a text, as atoi reads it (saturated to int).
int AtoiView(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > 0x7FFFFFFFLL) v = 0x80000000LL;
  }
  if (neg) v = -v;
  if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
  if (v < -0x80000000LL) v = -0x80000000LL;
  return static_cast<int>(v);
}

// Skips a JSON string that starts at the quote at `q`; returns the index of its
// closing quote or npos.
size_t SkipString(std::string_view t, size_t q) {
  for (size_t i = q + 1; i < t.size(); ++i) {
    if (t[i] == '\\') {
      ++i;
    } else if (t[i] == '"') {
      return i;
    }
  }
  return std::string_view::npos;
}

int Hex4(std::string_view t, size_t i) {
  if (i + 4 > t.size()) return -1;
  int v = 0;
  for (size_t k = i; k < i + 4; ++k) {
    char c = t[k];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// Reads the string that starts at the quote at `q`, undoing its escapes (\uXXXX
// and surrogate pairs become UTF-8). Returns the index of the closing quote or npos.
size_t ReadString(std::string_view t, size_t q, std::string& out) {
  out.clear();
  size_t i = q + 1;
  size_t run = i;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c == '"') {
      out.append(t.data() + run, i - run);
      return i;
    }
    if (c != '\\') continue;
    out.append(t.data() + run, i - run);
    if (i + 1 >= t.size()) return std::string_view::npos;
    char e = t[++i];
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        int hi = Hex4(t, i + 1);
        if (hi < 0) {
          out += "\\u";
          break;
        }
        i += 4;
        uint32_t cp = static_cast<uint32_t>(hi);
        if (hi >= 0xD800 && hi <= 0xDBFF && i + 2 < t.size() && t[i + 1] == '\\' && t[i + 2] == 'u') {
          int lo = Hex4(t, i + 3);
          if (lo >= 0xDC00 && lo <= 0xDFFF) {
            cp = 0x10000 + ((static_cast<uint32_t>(hi) - 0xD800) << 10) + (static_cast<uint32_t>(lo) - 0xDC00);
            i += 6;
          }
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
        AppendUtf8(out, cp);
        break;
      }
      default:
        out += '\\';
        out += e;
        break;
    }
    run = i + 1;
  }
  return std::string_view::npos;
}

}  // namespace

BOOL IsNotSuccessText(const CString& strText) { return strText != u"SUCCESS"; }

// ------------------------------------------------------------------ success tests

BOOL CJsonParser::HasSuccess(const CStringA& strReply) {
  std::string_view t = View(strReply);
  if (m_nDeviceType == 10) return XmlReplySucceeds(t);
  // A JSON reply says what its one "status" says; only other text has the word rule.
  const strJsonVerdict v = ReadReplyVerdict(t);
  if (v.bJson) return v.StatusIs("SUCCESS");
  return t.find("SUCCESS") != std::string_view::npos;
}

BOOL CJsonParser::GetStatus(const CStringA& strReply, CString& strStatus) {
  Json::Value root;
  if (!ParseJsonObject(strReply, root)) return FALSE;
  strStatus.Empty();
  if (ReadReplyVerdict(View(strReply)).Ambiguous()) return FALSE;
  const Json::Value* s = Member(root, "status");
  if (!s || !s->isString()) return FALSE;
  strStatus = FromAnsi(CStringA(s->asCString()));
  return strStatus == u"SUCCESS" || strStatus == u"success";
}

BOOL CJsonParser::GetAttributeValue(const CStringA& strText, const CStringA& strName, CStringA& strValue) {
  std::string_view t = View(strText);
  std::string pattern = std::string(strName.GetString(), static_cast<size_t>(strName.GetLength())) + "=\"";
  size_t at = t.find(pattern);
  if (at == std::string_view::npos) return FALSE;
  size_t start = at + pattern.size();
  size_t end = t.find('"', start);
  if (end == std::string_view::npos) return FALSE;
  strValue = CStringA(t.data() + start, static_cast<int>(end - start));
  return TRUE;
}

// ------------------------------------------------------------------ people

namespace {

struct TokenizerContext {
  int type;  // the device type
  strFaceUser* user;
  std::string key, value;
  // One person's text, and where each of its opening braces and brackets closes
  // (the closer's index + 1; 0 while unknown). Found once, so nested values are
  // not scanned again at each level.
  std::string_view text;
  std::vector<uint32_t> close;
  std::vector<size_t> own, other, noted;

  void Reset(std::string_view t) {
    text = t;
    for (size_t i : noted) close[i] = 0;
    noted.clear();
    if (close.size() < t.size()) close.resize(t.size(), 0);
  }
  void Note(size_t opener, size_t closer) {
    close[opener] = static_cast<uint32_t>(closer + 1);
    noted.push_back(opener);
  }
};

constexpr size_t kNpos = std::string_view::npos;
constexpr size_t kRunsOut = kNpos - 1;  // the text ends before the closer
constexpr size_t kBroken = kNpos - 2;   // a string inside does not end

// From the opener at `at` to its closer before `end`: only its own kind counts and
// strings are skipped. On the way the closer of every opener passed is noted.
size_t ScanToCloser(TokenizerContext& ctx, size_t at, size_t end) {
  const std::string_view t = ctx.text.substr(0, end);
  const char open = t[at];
  const char shut = open == '{' ? '}' : ']';
  const char otherOpen = open == '{' ? '[' : '{';
  const char otherShut = open == '{' ? ']' : '}';
  ctx.own.clear();
  ctx.other.clear();
  ctx.own.push_back(at);
  for (size_t i = at + 1; i < end; ++i) {
    const char c = t[i];
    if (c == '"') {
      size_t e = SkipString(t, i);
      if (e == kNpos) return kBroken;
      i = e;
    } else if (c == open) {
      ctx.own.push_back(i);
    } else if (c == shut) {
      ctx.Note(ctx.own.back(), i);
      ctx.own.pop_back();
      if (ctx.own.empty()) return i;
    } else if (c == otherOpen) {
      ctx.other.push_back(i);
    } else if (c == otherShut && !ctx.other.empty()) {
      ctx.Note(ctx.other.back(), i);
      ctx.other.pop_back();
    }
  }
  return kRunsOut;
}

size_t CloserOf(TokenizerContext& ctx, size_t at, size_t end) {
  const size_t known = ctx.close[at];
  if (known && known - 1 < end) return known - 1;
  return ScanToCloser(ctx, at, end);
}

void MapValue(TokenizerContext& ctx, std::string_view parent, const std::string& key, const std::string& value) {
  MapUserValue(ctx.type, parent, key, value, ctx.user);
}

// The person's text from `begin` to `end`: keys and quoted values, nested objects
// and arrays with their key as the parent key.
void Tokenize(TokenizerContext& ctx, size_t begin, size_t end, std::string_view parent, int depth) {
  if (depth > kMaxNesting) return;
  const std::string_view t = ctx.text.substr(0, end);
  size_t pos = begin;
  std::string key;
  for (;;) {
    size_t q = t.find('"', pos);
    if (q == kNpos) return;
    size_t kend = ReadString(t, q, key);
    if (kend == kNpos) return;
    size_t colon = t.find(':', kend + 1);
    if (colon == kNpos) return;
    size_t next = kNpos;
    for (size_t i = colon + 1; i < end; ++i) {
      const char c = t[i];
      if (c == ',' || c == '}' || c == ']') {
        next = i + 1;  // an unquoted value (skipped), or the end of the enclosing value
        break;
      }
      if (c == '"') {
        size_t vend = ReadString(t, i, ctx.value);
        if (vend == kNpos) return;
        MapValue(ctx, parent, key, ctx.value);
        next = vend + 1;
        break;
      }
      if (c == '{' || c == '[') {
        const size_t shut = CloserOf(ctx, i, end);
        if (shut == kBroken) return;
        if (shut == kRunsOut) break;
        if (c == '{') Tokenize(ctx, i, shut + 1, key, depth + 1);
        else Tokenize(ctx, i + 1, shut, key, depth + 1);
        next = shut + 1;
        break;
      }
    }
    if (next == kNpos) next = colon + 1;
    pos = next;
  }
}

// Walks the elements of the list that starts after `open` (an opening bracket);
// calls fn(element text without its closing brace) for each; stops when fn
// returns false or the list ends. Strings are skipped whole.
template <class Fn>
void WalkList(std::string_view t, size_t open, Fn fn) {
  int brackets = 1, braces = 0;
  size_t start = open + 1;
  for (size_t i = open + 1; i < t.size(); ++i) {
    char c = t[i];
    if (c == '"') {
      size_t e = SkipString(t, i);
      if (e == std::string_view::npos) return;
      i = e;
      continue;
    }
    if (c == '[') {
      ++brackets;
    } else if (c == ']') {
      --brackets;
    } else if (c == '{') {
      ++braces;
    } else if (c == '}') {
      --braces;
    } else {
      continue;
    }
    if (brackets <= 0) return;
    if (braces == 0) {
      if (!fn(t.substr(start, i - start))) return;
      start = i + 1;
    }
  }
}


void TokenizeText(TokenizerContext& ctx, std::string_view text, std::string_view parent) {
  ctx.Reset(text);
  Tokenize(ctx, 0, text.size(), parent, 0);
}

}  // namespace

int CJsonParser::ParseUserArray(const CStringA& strText, const CStringA& strParentKey, strFaceUser* pUser) {
  if (!pUser || strText.IsEmpty()) return 0;
  TokenizerContext ctx{m_nDeviceType, pUser, {}, {}, {}, {}, {}, {}, {}};
  TokenizeText(ctx, View(strText), View(strParentKey));
  return 1;
}

namespace {

// The count of a namelist reply and where its list starts.
struct ListHead {
  int nCount = 0;
  bool bCounted = true;  // the device gave its count
  size_t open = kNpos;   // the list's opening bracket
};

ListHead ReadListHead(int type, std::string_view t) {
  ListHead h;
  if (type == 3 || type == 8) {
    size_t k = t.find("\"total_count\"");
    h.bCounted = k != kNpos;
    if (k != kNpos) {
      size_t colon = t.find(':', k);
      if (colon != kNpos) {
        size_t end = t.find_first_of(",}", colon + 1);
        h.nCount = AtoiView(t.substr(colon + 1, end == kNpos ? kNpos : end - colon - 1));
      }
    }
  } else {
    for (size_t at = t.find("UUID"); at != kNpos; at = t.find("UUID", at + 4)) ++h.nCount;
  }
  if (h.nCount < 0) h.nCount = 0;
  size_t nl = t.find("\"namelist\":");
  h.open = t.find('[', nl == kNpos ? 0 : nl);
  if (!h.bCounted && h.open != kNpos) {
    // No count from the device: the people its list holds.
    WalkList(t, h.open, [&](std::string_view e) {
      if (e.find("\"UUID\"") != kNpos && h.nCount < INT_MAX) ++h.nCount;
      return true;
    });
  }
  return h;
}

// No more records than the reply names people.
int RecordBound(std::string_view t, size_t open, int nCount) {
  int bound = 0;
  for (size_t at = t.find("\"UUID\"", open); at != kNpos && bound < nCount; at = t.find("\"UUID\"", at + 6)) ++bound;
  return bound;
}

// Walks the list from its opening bracket in one pass: bracket and brace depths
// find each element, and the closer of every opener inside it is noted on the way
// for the tokenizer. Each element is read into sink.Current(); sink.Take() gets a
// record with a UUID (false: enough), sink.Reject() one without. With pOwned (the
// text itself, which the walk may consume) the part already read is given back
// as the walk goes on. Returns the number of records taken.
template <class Sink>
int WalkUserList(int type, std::string_view t, CStringA* pOwned, size_t open, Sink& sink) {
  TokenizerContext ctx{type, nullptr, {}, {}, {}, {}, {}, {}, {}};
  std::vector<std::pair<uint32_t, uint32_t>> pairs;  // opener, closer + 1, from the element start
  std::vector<size_t> braces, brackets;
  int bracketDepth = 1, braceDepth = 0, read = 0;
  size_t start = open + 1;
  for (size_t i = open + 1; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '"') {
      size_t e = SkipString(t, i);
      if (e == kNpos) break;
      i = e;
      continue;
    }
    if (c == '[') {
      ++bracketDepth;
      brackets.push_back(i);
    } else if (c == ']') {
      --bracketDepth;
      if (!brackets.empty()) {
        pairs.emplace_back(static_cast<uint32_t>(brackets.back() - start), static_cast<uint32_t>(i + 1 - start));
        brackets.pop_back();
      }
    } else if (c == '{') {
      ++braceDepth;
      braces.push_back(i);
    } else if (c == '}') {
      --braceDepth;
      if (!braces.empty()) {
        pairs.emplace_back(static_cast<uint32_t>(braces.back() - start), static_cast<uint32_t>(i + 1 - start));
        braces.pop_back();
      }
    } else {
      continue;
    }
    if (bracketDepth <= 0) break;
    if (braceDepth != 0) continue;
    const std::string_view element = t.substr(start, i - start);
    ctx.user = sink.Current();
    if (!element.empty()) {
      ctx.Reset(element);
      for (const auto& pr : pairs)
        if (pr.second <= element.size()) ctx.Note(pr.first, pr.second - 1);
      Tokenize(ctx, 0, element.size(), std::string_view(), 0);
    }
    if (!ctx.user->strUUID.IsEmpty()) {
      ++read;
      if (!sink.Take()) break;
    } else {
      sink.Reject();
    }
    // Openers of this element that closed elsewhere mean nothing to the next one.
    pairs.clear();
    braces.clear();
    brackets.clear();
    start = i + 1;
    // A large text the caller gives away shrinks to what is still to be read, so
    // the records and the whole reply are not held at once.
    constexpr size_t kGiveBack = size_t(4) << 20;
    if (pOwned && start >= kGiveBack && start >= t.size() / 4) {
      CStringA rest(t.data() + start, static_cast<int>(t.size() - start));
      *pOwned = std::move(rest);
      t = std::string_view(pOwned->GetString(), static_cast<size_t>(pOwned->GetLength()));
      start = 0;
      i = kNpos;  // the loop's step makes it 0
    }
  }
  return read;
}

}  // namespace

strFaceUser* CJsonParser::ParseUserList(const CStringA& strReply, int& nCount, int* pnRecords, int bBuild) {
  std::string_view t = View(strReply);
  if (pnRecords) *pnRecords = 0;
  const ListHead head = ReadListHead(m_nDeviceType, t);
  nCount = head.nCount;
  if (!bBuild || nCount == 0) return nullptr;
  if (head.open == kNpos) return nullptr;
  const int bound = RecordBound(t, head.open, nCount);
  if (bound == 0) return nullptr;
  struct ArraySink {
    strFaceUser* users;
    int bound, read = 0;
    strFaceUser* Current() { return &users[read]; }
    bool Take() { return ++read < bound; }
    void Reject() { users[read].Clear(); }
  } sink{new strFaceUser[static_cast<size_t>(bound)], bound};
  const int read = WalkUserList(m_nDeviceType, t, nullptr, head.open, sink);
  if (pnRecords) *pnRecords = read;
  if (!head.bCounted) nCount = read;
  return sink.users;
}

int ReadUserListInto(int nDeviceType, CStringA& strReply, int& nCount,
                     const std::function<void(strFaceUser& user)>& fnRecord) {
  std::string_view t = View(strReply);
  const ListHead head = ReadListHead(nDeviceType, t);
  nCount = head.nCount;
  int read = 0;
  const int bound = nCount > 0 && head.open != kNpos ? RecordBound(t, head.open, nCount) : 0;
  if (bound > 0) {
    struct StreamSink {
      const std::function<void(strFaceUser&)>& fn;
      int bound, read = 0;
      strFaceUser user;
      strFaceUser* Current() { return &user; }
      bool Take() {
        fn(user);
        user.Clear();
        return ++read < bound;
      }
      void Reject() { user.Clear(); }
    } sink{fnRecord, bound};
    read = WalkUserList(nDeviceType, t, &strReply, head.open, sink);
  }
  strReply.Empty();
  strReply.FreeExtra();
  if (!head.bCounted) nCount = read;
  return read;
}

namespace {

void FormatDecodedCard(strFaceUser* u, const BYTE* code, bool formA) {
  if (u->nCardType == 64) {
    INT64 fac = 0, num = 0;
    CardDecode(64, &fac, &num, code);
    auto v = static_cast<uint64_t>(num);
    char buf[64];
    int n = 0;
    for (int g = 3; g >= 0; --g) {
      unsigned part = static_cast<unsigned>((v >> (16 * g)) & 0xFFFF);
      n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), formA ? "%x " : "%04x ", part);
    }
    CString text = FromAnsi(CStringA(buf));
    text.MakeUpper();
    u->strCardNo += text;
    return;
  }
  int facDigits = -1, numDigits = -1;
  if (const strCustomizeCard* fmt = GetCustomizeCard(u->nCardType)) {
    facDigits = CardFacilityDigits(fmt);
    numDigits = CardNumberDigits(fmt);
  }
  INT64 fac = 0, num = 0;
  int r = CardDecode(u->nCardType, &fac, &num, code);
  char fmt[64], out[96];
  switch (r) {
    case 0:
      u->strCardNo.Empty();
      break;
    case 1:
      std::snprintf(fmt, sizeof fmt, "%%0%dlld-%%0%dlld", facDigits, numDigits);
      std::snprintf(out, sizeof out, fmt, static_cast<long long>(fac), static_cast<long long>(num));
      u->strCardNo = FromAnsi(CStringA(out));
      break;
    case 2:
      std::snprintf(fmt, sizeof fmt, "%%0%dlld", facDigits);
      std::snprintf(out, sizeof out, fmt, static_cast<long long>(fac));
      u->strCardNo = FromAnsi(CStringA(out));
      break;
    case 3:
      std::snprintf(fmt, sizeof fmt, "%%0%dlld", numDigits);
      std::snprintf(out, sizeof out, fmt, static_cast<long long>(num));
      u->strCardNo = FromAnsi(CStringA(out));
      break;
    default:
      break;
  }
}

// Decodes the card frame of the stored wiegand code (form A: custom_info; B: note2).
void DecodeCard(strFaceUser* u, bool formA) {
  u->strWiegand.Replace(u"\\/", u"/");
  CStringA bytes = Base64Decode(ToAnsi(u->strWiegand));
  const auto* b = reinterpret_cast<const BYTE*>(bytes.GetString());
  int len = bytes.GetLength();
  BYTE code[8];
  if (formA) {
    if (len < 19) return;
    u->nCardType = b[7];
    for (int i = 0; i < 8; ++i) code[i] = b[15 - i];
  } else {
    if (len < 9) return;
    u->nCardType = b[0];
    for (int i = 0; i < 8; ++i) code[i] = b[8 - i];
  }
  FormatDecodedCard(u, code, formA);
}

}  // namespace

void CJsonParser::ParseUserJson(const CStringA& strParentKey, const CStringA& strKey, const CStringA& strValue,
                                strFaceUser* u) {
  MapUserValue(m_nDeviceType, View(strParentKey), View(strKey), View(strValue), u);
}

namespace {

// ANSI text of a value; plain ASCII needs no code page.
CString AnsiValue(std::string_view v) {
  bool ascii = true;
  for (char c : v) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii) return FromAnsi(CStringA(v.data(), static_cast<int>(v.size())));
  std::u16string w(v.begin(), v.end());
  return CString(w.c_str(), static_cast<int>(w.size()));
}

CString Utf8Value(std::string_view v) { return Utf8ToWide(v.data(), v.size()); }

}  // namespace

void MapUserValue(int t, std::string_view parent, std::string_view key, std::string_view value, strFaceUser* u) {
  if (!u) return;
  if (key == "UUID") {
    u->strUUID = AnsiValue(value);
  } else if (parent == "info") {
    if (key == "name") u->strName = Utf8Value(value);
    else if (key == "organization") u->strOrg = Utf8Value(value);
    else if (key == "adv_group") u->nGroup = AtoiView(value);
  } else if (parent == "schedule") {
    static const char* const kDays[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int d = 0; d < 7; ++d)
      if (key == kDays[d]) u->strSchedule[d] = AnsiValue(value);
  } else if (parent == "custom_info" && (t == 3 || t == 7 || t == 8)) {
    if (key == "wiegand_code") {
      u->strWiegand = Utf8Value(value);
      DecodeCard(u, true);
    } else if (key == "id") {
      u->strID1 = Utf8Value(value);
    } else if (key == "id2") {
      u->strID2 = Utf8Value(value);
    } else if (key == "email") {
      u->strEmail = Utf8Value(value);
    } else if (key == "pincode") {
      u->strPinCode = Utf8Value(value);
    }
  } else if (parent == "note2" && (t == 1 || t == 4 || t == 5)) {
    if (key == "ID1") {
      u->strID1 = Utf8Value(value);
    } else if (key == "ID2") {
      u->strID2 = Utf8Value(value);
    } else if (key == "Card") {
      u->strWiegand = Utf8Value(value);
      DecodeCard(u, false);
    }
  }
}


// ------------------------------------------------------------------ faces and groups

int CJsonParser::ParseFaceImages(const CStringA& strReply, int nCapacity, CStringA* pPictures) {
  Json::Value root;
  if (!ParseJsonReply(strReply, root) || !CommandSucceeded(root, "face_images")) return 0;
  const Json::Value* pics = Member(root, "pictures");
  if (!pics || !pics->isArray()) return 0;
  int n = static_cast<int>(pics->size());
  if (n <= nCapacity && pPictures) {
    for (int i = 0; i < n; ++i) {
      const Json::Value& e = (*pics)[static_cast<Json::ArrayIndex>(i)];
      if (e.isString()) pPictures[i] = CStringA(e.asCString());
      else if (e.isNumeric() || e.isBool()) pPictures[i] = CStringA(e.asString().c_str());
    }
  }
  return n;
}

BOOL CJsonParser::ParseWelcomePic(const CStringA& strReply, CStringA& strPicture) {
  if (m_nDeviceType != 3 && m_nDeviceType != 8) return FALSE;
  Json::Value root;
  if (!ParseJsonReply(strReply, root) || !CommandSucceeded(root, "face_images")) return FALSE;
  const Json::Value* w = Member(root, "welcome_pic");
  if (!w || !w->isString()) return FALSE;
  strPicture = CStringA(w->asCString());
  return TRUE;
}

namespace {
// The list object of a successful reply to a list command: the member named like
// the command. NULL when the reply is no success or the member no object.
const Json::Value* ListOfReply(const CStringA& strReply, const char* command, Json::Value& root) {
  if (!ParseJsonReply(strReply, root) || !CommandSucceeded(root, command)) return nullptr;
  const Json::Value* list = Member(root, command);
  return list && list->isObject() ? list : nullptr;
}
}  // namespace

int CJsonParser::ParseGroupList(const CStringA& strReply, int nCapacity, strGroupMapping* pGroups) {
  Json::Value root;
  const Json::Value* list = ListOfReply(strReply, "group_list", root);
  if (!list) return 0;
  int n = static_cast<int>(list->size());
  if (n > nCapacity || !pGroups) return n;
  int stored = 0;
  for (const std::string& name : list->getMemberNames()) {
    const Json::Value& v = (*list)[name];
    if (!v.isString()) continue;
    pGroups[stored].nNo = AtoiView(name);
    pGroups[stored].strName = FromUtf8(v.asString());
    ++stored;
  }
  const Json::Value* colors = Member(root, "group_color");
  if (colors && colors->isObject()) {
    for (const std::string& name : colors->getMemberNames()) {
      const Json::Value& v = (*colors)[name];
      if (!v.isInt()) continue;
      int no = AtoiView(name);
      for (int i = 0; i < stored; ++i) {
        if (pGroups[i].nNo != no) continue;
        int c = v.asInt();
        if (c == -1) {
          pGroups[i].crColor = 0x123456;
        } else {
          auto u = static_cast<uint32_t>(c);
          pGroups[i].crColor = ((u >> 16) & 0xFF) + ((u & 0xFF) << 16) + (u & 0xFF00);
        }
        break;
      }
    }
  }
  return stored;
}

int CJsonParser::ParseIgnoreIntervalList(const CStringA& strReply, int nCapacity, strGroupMapping* pGroups) {
  Json::Value root;
  const Json::Value* list = ListOfReply(strReply, "ignore_interval_list", root);
  if (!list) return 0;
  int n = static_cast<int>(list->size());
  if (n > nCapacity || !pGroups) return n;
  int stored = 0;
  for (const std::string& name : list->getMemberNames()) {
    const Json::Value& v = (*list)[name];
    if (!v.isNumeric()) continue;
    pGroups[stored].nNo = AtoiView(name);
    double d = v.asDouble();
    pGroups[stored].nInterval = d >= 2147483647.0 ? 0x7FFFFFFF : d <= -2147483648.0 ? (-0x7FFFFFFF - 1) : static_cast<int>(d);
    ++stored;
  }
  return stored;
}
