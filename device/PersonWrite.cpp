// Shared pieces of the person-writing operations.
#include "PersonWrite.h"

#include "CropImage.h"
#include "JsonParser.h"
#include "JsonText.h"
#include "TextConv.h"
#include "gdiplus.h"
#include "windows.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace personwrite {

const char16_t kXmlNamespace[] = u"http://www.zelvantor.com/ver10/XMLSchema";

CString XmlBodyHead() {
  CString s = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<config xmlns=\"";
  s += kXmlNamespace;
  s += u"\" version=\"1.0\">\r\n";
  return s;
}

CString XmlCData(const CString& v) {
  CString out = u"<![CDATA[";
  int pos = 0;
  for (;;) {
    int at = v.Find(u"]]>", pos);
    if (at < 0) break;
    // "]]" ends this section; ">" opens the next one.
    out += v.Mid(pos, at + 2 - pos);
    out += u"]]><![CDATA[";
    pos = at + 2;
  }
  out += v.Mid(pos);
  out += u"]]>";
  return out;
}

CString XmlText(const CString& v) {
  CString out;
  out.Preallocate(v.GetLength());
  for (int i = 0; i < v.GetLength(); ++i) {
    switch (v[i]) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      default: out += v[i];
    }
  }
  return out;
}

CString JsonQuoted(const CString& v) {
  CString e = JsonEscape(v);
  CString out;
  out.Preallocate(e.GetLength() + 2);
  out += u'"';
  out += e;
  out += u'"';
  return out;
}

void AppendJsonBytes(CCommandBody& body, const CStringA& v) {
  body += u"\"";
  body.AppendJsonContent(v);
  body += u"\"";
}

namespace {

// A member as text: absent, null, an empty array or an empty object give false.
bool MemberText(const Json::Value& root, const char* key, CString& out) {
  out.Empty();
  const Json::Value* v = root.find(key, key + std::strlen(key));
  if (!v || v->isNull()) return false;
  if ((v->isArray() || v->isObject()) && v->empty()) return false;
  std::string text;
  if (v->isString()) {
    text = v->asString();
  } else if (v->isBool()) {
    text = v->asBool() ? "true" : "false";
  } else if (v->isInt64()) {
    text = std::to_string(v->asInt64());
  } else if (v->isUInt64()) {
    text = std::to_string(v->asUInt64());
  } else if (v->isDouble()) {
    text = std::to_string(v->asDouble());
  } else {
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    text = Json::writeString(b, *v);
  }
  out = FromUtf8(text);
  return !out.IsEmpty();
}

int LeadingInt(const CString& s) {
  int i = 0, n = s.GetLength();
  while (i < n && (s[i] == u' ' || s[i] == u'\t')) ++i;
  bool neg = false;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) neg = s[i++] == u'-';
  long long v = 0;
  for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    v = v * 10 + (s[i] - u'0');
    if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
  }
  return static_cast<int>(neg ? -v : v);
}

}  // namespace

JsonVerdict ReadJsonVerdict(const CStringA& strReply) {
  JsonVerdict r;
  Json::Value root;
  if (!ParseJsonText(strReply.GetString(), static_cast<size_t>(strReply.GetLength()), root)) return r;
  r.bJson = true;
  if (!root.isObject()) return r;
  r.bObject = true;
  // A reply that names its command or status twice gives neither.
  if (ReadReplyVerdict(std::string_view(strReply.GetString(), static_cast<size_t>(strReply.GetLength()))).Ambiguous())
    return r;
  try {
    r.bCommand = MemberText(root, "command", r.strCommand);
    r.bStatus = MemberText(root, "status", r.strStatus);
    MemberText(root, "pic_number", r.strPicNumber);
    CString limit;
    r.bLimit = MemberText(root, "limit", limit);
    if (r.bLimit) r.nLimit = LeadingInt(limit);
  } catch (const std::exception&) {
  }
  return r;
}

bool CopyFieldText(WCHAR* pDst, size_t nCap, const CString& s) { return CopyFixedText(pDst, nCap, s); }

CStringA CutAnsi(const CString& strText, int nMaxBytes) {
  CString text = strText;
  // Every character takes at least one byte and at most two UTF-16 units, so more
  // than twice as many units as bytes never fit.
  if (text.GetLength() > 2 * nMaxBytes) {
    int keep = 2 * nMaxBytes;
    if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
    text.Truncate(keep);
  }
  CStringA out = ToAnsi(text);
  // Drop whole characters from the end until the bytes fit.
  while (out.GetLength() > nMaxBytes && !text.IsEmpty()) {
    int cut = text.GetLength() - 1;
    if (cut > 0 && text[cut] >= 0xDC00 && text[cut] <= 0xDFFF && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF)
      --cut;
    text.Truncate(cut);
    out = ToAnsi(text);
  }
  return out;
}

int StoreEntryCount(const CString& ini) {
  return static_cast<int>(::GetPrivateProfileIntW(u"SETUP", u"db_num", 0, ini.GetString()));
}

namespace {

// The entry number of a key "Name_<n>" (case-insensitive, n written as Name_%d
// writes it), or 0.
int NameKeyNumber(const char16_t* p, size_t len) {
  static const char kPrefix[] = "name_";
  if (len < 6 || len > 15) return 0;
  for (int i = 0; i < 5; ++i) {
    char16_t c = p[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != static_cast<char16_t>(kPrefix[i])) return 0;
  }
  if (p[5] == u'0') return 0;
  long long n = 0;
  for (size_t i = 5; i < len; ++i) {
    if (p[i] < u'0' || p[i] > u'9') return 0;
    n = n * 10 + (p[i] - u'0');
  }
  return n > 0x7FFFFFFF ? 0 : static_cast<int>(n);
}

// A value as the profile call gives it: one pair of matching quotes dropped,
// cut at 259 characters.
CString ProfileValue(const char16_t* p, size_t len) {
  if (len >= 2 && (p[0] == u'"' || p[0] == u'\'') && p[len - 1] == p[0]) {
    ++p;
    len -= 2;
  }
  if (len > 259) len = 259;
  return CString(p, static_cast<int>(len));
}

}  // namespace

StoreIndex::StoreIndex(const CString& ini) : m_null(u"null") {
  m_nCount = StoreEntryCount(ini);
  if (m_nCount <= 0) {
    m_nCount = 0;
    return;
  }
  // The section in one read: it has no more characters than the file has bytes
  // (a larger buffer follows only when the file grew in between).
  WIN32_FILE_ATTRIBUTE_DATA info{};
  size_t size = 1 << 12;
  if (::GetFileAttributesExW(ini.GetString(), GetFileExInfoStandard, &info))
    size += static_cast<size_t>(info.nFileSizeLow) + (static_cast<size_t>(info.nFileSizeHigh) << 32);
  if (size > (1u << 28)) size = 1u << 28;
  std::vector<WCHAR> buf(size);
  DWORD got = 0;
  for (;;) {
    got = ::GetPrivateProfileSectionW(u"DATA NAME", buf.data(), static_cast<DWORD>(buf.size()), ini.GetString());
    if (got + 2 < buf.size() || buf.size() >= (1u << 28)) break;
    buf.resize(buf.size() * 2);
  }
  std::vector<bool> seen;
  for (size_t at = 0; at < got && buf[at];) {
    const char16_t* item = buf.data() + at;
    size_t len = 0;
    while (at + len < got && item[len]) ++len;
    at += len + 1;
    size_t eq = 0;
    while (eq < len && item[eq] != u'=') ++eq;
    const int n = NameKeyNumber(item, eq);
    if (n <= 0 || n > m_nCount) continue;
    const size_t i = static_cast<size_t>(n - 1);
    if (i >= m_names.size()) {
      m_names.resize(i + 1, m_null);
      seen.resize(i + 1, false);
    }
    if (seen[i]) continue;  // the first key of that name counts
    seen[i] = true;
    m_names[i] = eq < len ? ProfileValue(item + eq + 1, len - eq - 1) : CString();
  }
}

const CString& StoreIndex::Name(int n) const {
  if (n >= 1 && static_cast<size_t>(n) <= m_names.size()) return m_names[static_cast<size_t>(n - 1)];
  return m_null;
}

bool FaceSize(const strFaceImage* pFace, int& w, int& h) {
  w = h = 0;
  if (!pFace || !pFace->pImage.HasImage()) return false;
  return const_cast<strFaceImage*>(pFace)->GetImageSize(&w, &h);
}

void PrepareFaceImage(strFaceImage* pFace) {
  int w = 0, h = 0;
  if (!FaceSize(pFace, w, h) || (w <= 750 && h <= 750)) return;
  RECT rc{0, 0, w - 1, h - 1};
  CropImageToTempFile(pFace, &rc, TRUE);  // on failure the face goes as it was
}

void Trace(const char16_t* pszText) { ::OutputDebugStringW(pszText); }

}  // namespace personwrite
