// Code-page conversions (UTF-8 natively, others through iconv) and the system language.
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "WinInternal.h"
#include "windows.h"

namespace zlwin {
namespace {

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// UTF-16 -> UTF-8; *bad is set when an unpaired surrogate was replaced.
std::string Utf16To8(const char16_t* s, size_t n, bool* bad) {
  std::string out;
  out.reserve(n * 3);
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
      if (bad) *bad = true;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// UTF-8 -> UTF-16; each byte of an invalid sequence becomes U+FFFD (*bad set).
std::u16string Utf8To16(const char* p, size_t n, bool* bad) {
  std::u16string out;
  out.reserve(n);
  const auto* s = reinterpret_cast<const unsigned char*>(p);
  size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int len = 0;
    uint32_t cp = 0, min = 0;
    if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; min = 0x10000; }
    bool ok = len > 0 && i + static_cast<size_t>(len) <= n;
    for (int k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      if (bad) *bad = true;
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += static_cast<size_t>(len);
  }
  return out;
}

UINT AnsiCodePage() {
  std::string v = Env("ZLFACE_ANSI_CODEPAGE");
  if (v.empty()) return CP_UTF8;
  char* end = nullptr;
  unsigned long cp = std::strtoul(v.c_str(), &end, 10);
  if (!end || *end || cp == 0 || cp > 65535) return CP_UTF8;
  return static_cast<UINT>(cp);
}

UINT Resolve(UINT cp) {
  if (cp == CP_ACP || cp == CP_OEMCP || cp == CP_THREAD_ACP || cp == CP_MACCP) return AnsiCodePage();
  return cp;
}

std::vector<std::string> IconvNames(UINT cp) {
  std::vector<std::string> names;
  static const std::map<UINT, const char*> alt = {
      {936, "GBK"},         {950, "BIG5"},       {874, "TIS-620"},   {20127, "ASCII"},
      {20866, "KOI8-R"},    {21866, "KOI8-U"},   {54936, "GB18030"}, {51949, "EUC-KR"},
      {20932, "EUC-JP"},    {51932, "EUC-JP"},   {50220, "ISO-2022-JP"}, {949, "UHC"},
      {932, "SHIFT_JIS"},   {1200, "UTF-16LE"},  {1201, "UTF-16BE"}};
  if (cp >= 28591 && cp <= 28605) names.push_back("ISO-8859-" + std::to_string(cp - 28590));
  names.push_back("CP" + std::to_string(cp));
  auto it = alt.find(cp);
  if (it != alt.end()) names.push_back(it->second);
  return names;
}

// Per-thread cache of open converters (iconv_t is not thread-safe).
struct IconvCache {
  std::map<std::pair<UINT, bool>, iconv_t> open;
  ~IconvCache() {
    for (auto& e : open)
      if (e.second != reinterpret_cast<iconv_t>(-1)) iconv_close(e.second);
  }
};

iconv_t Converter(UINT cp, bool toWide) {
  thread_local IconvCache cache;
  auto key = std::make_pair(cp, toWide);
  auto it = cache.open.find(key);
  if (it != cache.open.end()) {
    if (it->second != reinterpret_cast<iconv_t>(-1)) iconv(it->second, nullptr, nullptr, nullptr, nullptr);
    return it->second;
  }
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  for (const std::string& name : IconvNames(cp)) {
    cd = toWide ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
    if (cd != reinterpret_cast<iconv_t>(-1)) break;
  }
  cache.open[key] = cd;
  return cd;
}

bool ValidCodePage(UINT cp) {
  cp = Resolve(cp);
  if (cp == CP_UTF8) return true;
  if (cp == 1200 || cp == 1201 || cp == CP_UTF7) return false;
  return Converter(cp, true) != reinterpret_cast<iconv_t>(-1);
}

// Bytes -> UTF-16 in code page cp (already resolved). Returns false on a bad code page.
bool ToWide(UINT cp, const char* s, size_t n, std::u16string& out, bool* bad) {
  if (cp == CP_UTF8) {
    out = Utf8To16(s, n, bad);
    return true;
  }
  iconv_t cd = Converter(cp, true);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.clear();
  char* in = const_cast<char*>(s);
  size_t inLeft = n;
  std::vector<char> buf(4 * n + 16);
  while (inLeft > 0) {
    char* o = buf.data();
    size_t oLeft = buf.size();
    size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    size_t produced = (buf.size() - oLeft) / 2;
    const auto* w = reinterpret_cast<const unsigned char*>(buf.data());
    for (size_t i = 0; i < produced; ++i) out.push_back(static_cast<char16_t>(w[2 * i] | (w[2 * i + 1] << 8)));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // An undefined or cut-off byte: 1252 keeps the byte's value (as Windows does).
      unsigned char b = static_cast<unsigned char>(*in);
      out.push_back(cp == 1252 ? static_cast<char16_t>(b) : u'?');
      if (bad) *bad = true;
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return true;
}

// UTF-16 -> bytes in code page cp (resolved). usedDefault is set when a character
// had no mapping and became defChar.
bool FromWide(UINT cp, const char16_t* s, size_t n, std::string& out, char defChar, bool* usedDefault,
              bool* bad) {
  if (cp == CP_UTF8) {
    out = Utf16To8(s, n, bad);
    return true;
  }
  iconv_t cd = Converter(cp, false);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.clear();
  std::vector<char> src(n * 2);
  for (size_t i = 0; i < n; ++i) {
    src[2 * i] = static_cast<char>(s[i] & 0xFF);
    src[2 * i + 1] = static_cast<char>(s[i] >> 8);
  }
  char* in = src.data();
  size_t inLeft = src.size();
  std::vector<char> buf(4 * n + 16);
  while (inLeft > 0) {
    char* o = buf.data();
    size_t oLeft = buf.size();
    size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buf.data(), buf.size() - oLeft);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      size_t idx = static_cast<size_t>(in - src.data()) / 2;
      size_t skip = 1;
      if (idx + 1 < n && s[idx] >= 0xD800 && s[idx] <= 0xDBFF && s[idx + 1] >= 0xDC00 && s[idx + 1] <= 0xDFFF)
        skip = 2;
      out.push_back(defChar);
      if (usedDefault) *usedDefault = true;
      in += 2 * skip;
      inLeft -= std::min(inLeft, 2 * skip);
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return true;
}

}  // namespace

std::string ToUtf8(const char16_t* s, size_t n) { return Utf16To8(s, n, nullptr); }
std::string ToUtf8(const char16_t* s) { return s ? Utf16To8(s, wcslen(s), nullptr) : std::string(); }
std::u16string FromUtf8(const char* s, size_t n) { return Utf8To16(s, n, nullptr); }

std::u16string AnsiToWide(const std::string& s) {
  std::u16string out;
  if (!ToWide(AnsiCodePage(), s.data(), s.size(), out, nullptr)) out = Utf8To16(s.data(), s.size(), nullptr);
  return out;
}

std::string WideToAnsi(const std::u16string& s) {
  std::string out;
  if (!FromWide(AnsiCodePage(), s.data(), s.size(), out, '?', nullptr, nullptr))
    out = Utf16To8(s.data(), s.size(), nullptr);
  return out;
}

}  // namespace zlwin

using namespace zlwin;

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
  if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && !lpWideCharStr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  UINT cp = Resolve(CodePage);
  if (!ValidCodePage(cp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
  std::u16string out;
  bool bad = false;
  if (!ToWide(cp, lpMultiByteStr, n, out, &bad)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (bad && (dwFlags & MB_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (out.size() > 0x7FFFFFFF) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return 0;
  }
  int need = static_cast<int>(out.size());
  if (cchWideChar == 0) return need;
  if (need > cchWideChar) {
    std::memcpy(lpWideCharStr, out.data(), static_cast<size_t>(cchWideChar) * sizeof(char16_t));
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpWideCharStr, out.data(), out.size() * sizeof(char16_t));
  return need;
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && !lpMultiByteStr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  UINT cp = Resolve(CodePage);
  if (!ValidCodePage(cp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (cp == CP_UTF8 && (lpDefaultChar || lpUsedDefaultChar)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = cchWideChar == -1 ? wcslen(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
  std::string out;
  bool used = false, bad = false;
  char def = lpDefaultChar && *lpDefaultChar ? *lpDefaultChar : '?';
  if (!FromWide(cp, lpWideCharStr, n, out, def, &used, &bad)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (bad && (dwFlags & WC_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (lpUsedDefaultChar) *lpUsedDefaultChar = used ? TRUE : FALSE;
  if (out.size() > 0x7FFFFFFF) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return 0;
  }
  int need = static_cast<int>(out.size());
  if (cbMultiByte == 0) return need;
  if (need > cbMultiByte) {
    std::memcpy(lpMultiByteStr, out.data(), static_cast<size_t>(cbMultiByte));
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpMultiByteStr, out.data(), out.size());
  return need;
}

UINT GetACP() { return AnsiCodePage(); }
UINT GetOEMCP() { return AnsiCodePage(); }
BOOL IsValidCodePage(UINT CodePage) {
  if (CodePage == CP_ACP || CodePage == CP_OEMCP || CodePage == CP_THREAD_ACP || CodePage == CP_MACCP) return FALSE;
  return ValidCodePage(CodePage) ? TRUE : FALSE;
}

namespace {

LANGID LangFromLocale(std::string loc) {
  size_t cut = loc.find_first_of(".@");
  if (cut != std::string::npos) loc.resize(cut);
  std::string lang = loc, country;
  size_t us = loc.find_first_of("_-");
  if (us != std::string::npos) {
    lang = loc.substr(0, us);
    country = loc.substr(us + 1);
  }
  for (auto& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Entry { const char* lang; const char* country; LANGID id; };
  static const Entry table[] = {
      {"en", "GB", 0x0809}, {"en", "AU", 0x0C09}, {"en", "CA", 0x1009}, {"en", "", 0x0409},
      {"zh", "TW", 0x0404}, {"zh", "HK", 0x0C04}, {"zh", "MO", 0x1404}, {"zh", "SG", 0x1004},
      {"zh", "", 0x0804},   {"ar", "", 0x0401},   {"he", "", 0x040D},   {"iw", "", 0x040D},
      {"ru", "", 0x0419},   {"de", "", 0x0407},   {"fr", "", 0x040C},   {"it", "", 0x0410},
      {"es", "MX", 0x080A}, {"es", "", 0x0C0A},   {"pt", "PT", 0x0816}, {"pt", "", 0x0416},
      {"ja", "", 0x0411},   {"ko", "", 0x0412},   {"tr", "", 0x041F},   {"pl", "", 0x0415},
      {"nl", "", 0x0413},   {"th", "", 0x041E},   {"vi", "", 0x042A},   {"cs", "", 0x0405},
      {"da", "", 0x0406},   {"hu", "", 0x040E},   {"fa", "", 0x0429},   {"sr", "", 0x081A},
      {"hr", "", 0x041A},   {"el", "", 0x0408},   {"fi", "", 0x040B},   {"sv", "", 0x041D},
      {"nb", "", 0x0414},   {"no", "", 0x0414},   {"uk", "", 0x0422},   {"id", "", 0x0421},
      {"ro", "", 0x0418},   {"sk", "", 0x041B},   {"bg", "", 0x0402},   {"ca", "", 0x0403},
  };
  for (const Entry& e : table)
    if (lang == e.lang && (!*e.country || country == e.country)) return e.id;
  return 0x0409;
}

LANGID CurrentLangId() {
  std::string v = Env("ZLFACE_LANGID");
  if (!v.empty()) {
    char* end = nullptr;
    unsigned long id = std::strtoul(v.c_str(), &end, 0);
    if (end && !*end && id > 0 && id <= 0xFFFF) return static_cast<LANGID>(id);
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string loc = Env(name);
    if (!loc.empty()) return LangFromLocale(loc);
  }
  return 0x0409;
}

}  // namespace

LANGID GetSystemDefaultLangID() { return CurrentLangId(); }
LANGID GetUserDefaultLangID() { return CurrentLangId(); }
LANGID GetUserDefaultUILanguage() { return CurrentLangId(); }
LANGID GetSystemDefaultUILanguage() { return CurrentLangId(); }
LCID GetSystemDefaultLCID() { return CurrentLangId(); }
LCID GetUserDefaultLCID() { return CurrentLangId(); }
LCID GetThreadLocale() { return CurrentLangId(); }
