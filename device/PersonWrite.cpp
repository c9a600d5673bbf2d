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

void AppendJsonBytes(CString& out, const CStringA& v) {
  const int n = v.GetLength();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(v.GetString());
  bool plain = true;
  for (int i = 0; i < n && plain; ++i) plain = p[i] >= 0x20 && p[i] < 0x80 && p[i] != '"' && p[i] != '\\';
  if (!plain) {
    out += JsonQuoted(FromAnsi(v));
    return;
  }
  // Printable ASCII (Base64 always is): widened in one go between the quotes.
  const int start = out.GetLength();
  char16_t* dst = out.GetBufferSetLength(start + n + 2) + start;
  *dst++ = u'"';
  for (int i = 0; i < n; ++i) dst[i] = static_cast<char16_t>(p[i]);
  dst[n] = u'"';
  out.ReleaseBufferSetLength(start + n + 2);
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

bool CopyFieldText(WCHAR* pDst, size_t nCap, const CString& s) {
  size_t n = static_cast<size_t>(s.GetLength());
  bool whole = n <= nCap - 1;
  if (!whole) {
    n = nCap - 1;
    // Never leave the first half of a surrogate pair at the end.
    if (n > 0 && s[static_cast<int>(n - 1)] >= 0xD800 && s[static_cast<int>(n - 1)] <= 0xDBFF) --n;
  }
  std::memcpy(pDst, s.GetString(), n * sizeof(WCHAR));
  std::memset(pDst + n, 0, (nCap - n) * sizeof(WCHAR));
  return whole;
}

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

CString StoreEntryName(const CString& ini, int n) {
  CString key;
  key.Format(u"Name_%d", n);
  WCHAR buf[261] = {};
  ::GetPrivateProfileStringW(u"DATA NAME", key.GetString(), u"null", buf, 260, ini.GetString());
  return CString(buf);
}

bool FaceSize(const strFaceImage* pFace, int& w, int& h) {
  w = h = 0;
  if (!pFace || !pFace->pImage) return false;
  w = static_cast<int>(pFace->pImage->GetWidth());
  h = static_cast<int>(pFace->pImage->GetHeight());
  return w > 0 && h > 0;
}

void PrepareFaceImage(strFaceImage* pFace) {
  int w = 0, h = 0;
  if (!FaceSize(pFace, w, h) || (w <= 750 && h <= 750)) return;
  RECT rc{0, 0, w - 1, h - 1};
  CropImageToTempFile(pFace, &rc, TRUE);  // on failure the face goes as it was
}

void Trace(const char16_t* pszText) { ::OutputDebugStringW(pszText); }

}  // namespace personwrite
