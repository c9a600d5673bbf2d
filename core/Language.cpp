/*
 * Keeps the interface texts of an XML file and decides which language they are read in. The
 * constructor picks a code, a reading direction and a font from the system's language id. Load
 * then parses the file and may replace that choice, first from the language list in the file and
 * last from an INI file in the Windows folder. GetString looks a key up below the element named by
 * m_strCurrentCode, and finds nothing until Load has set m_bLoaded. The object owns its font and
 * frees the old one before it makes another.
 */
#include "Language.h"

#include "FileHelpers.h"
#include "Utf8Text.h"
#include "afxwin.h"

#include <tinyxml2.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The element's text as the XML DOM's text property gives it: every text
// and CDATA node below it, joined, without leading and trailing white space.
void CollectText(const tinyxml2::XMLNode* node, std::string* out) {
  for (const tinyxml2::XMLNode* c = node->FirstChild(); c; c = c->NextSibling()) {
    if (const tinyxml2::XMLText* t = c->ToText()) {
      if (t->Value()) out->append(t->Value());
    } else if (c->ToElement()) {
      CollectText(c, out);
    }
  }
}

// White space alone counts as no text, so callers get an empty string for it just as for a null
// element. For a space, "Yes" and a line feed, b is 1 and end is 3, which leaves the 3 characters
// of the word.
CString ElementText(const tinyxml2::XMLElement* e) {
  if (!e) return CString();
  std::string s;
  CollectText(e, &s);
  const char* ws = " \t\r\n";
  const size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return CString();
  const size_t end = s.find_last_not_of(ws);
  return WideFromUtf8(s.data() + b, end - b + 1);
}

// Accepts a null parent so that lookups can be nested: a missing level gives null here, and
// ElementText turns that into an empty string.
const tinyxml2::XMLElement* Child(const tinyxml2::XMLElement* parent, const CString& name) {
  if (!parent || name.IsEmpty()) return nullptr;
  const std::string n = Utf8FromWide(name);
  return parent->FirstChildElement(n.c_str());
}

// Cuts src to cap - 1 units and always terminates dst, so cap must be at least 1. With cap 6, a
// text of seven units keeps its first five and gets the zero at dst[5].
void CopyCut(WCHAR* dst, size_t cap, const CString& src) {
  size_t n = static_cast<size_t>(src.GetLength());
  if (n > cap - 1) n = cap - 1;
  for (size_t i = 0; i < n; ++i) dst[i] = src.GetString()[i];
  dst[n] = 0;
}

struct SystemLanguage {
  int index;
  bool rtl;
  bool unmatched;
};

// Maps a Windows language id to an index into kCodes. Only the default case sets unmatched, which
// later makes Load consult the list in the file; English (0x09) has no case of its own and takes
// that route too.
SystemLanguage LookupSystemLanguage(LANGID id) {
  const int primary = PRIMARYLANGID(id);
  const int sub = SUBLANGID(id);
  switch (primary) {
    case 0x01: return {11, true, false};
    // Chinese needs the sublanguage as well: 1 and 3 lead to TC, 2 and 4 to SC, and another value
    // gives EN without being marked unmatched.
    case 0x04:
      if (sub == 1 || sub == 3) return {2, false, false};
      if (sub == 2 || sub == 4) return {1, false, false};
      return {0, false, false};
    case 0x05: return {15, false, false};
    case 0x06: return {16, false, false};
    case 0x07: return {4, false, false};
    case 0x0A: return {9, false, false};
    case 0x0C: return {3, false, false};
    case 0x0D: return {12, true, false};
    case 0x0E: return {13, false, false};
    case 0x10: return {14, false, false};
    case 0x11: return {5, false, false};
    case 0x12: return {10, false, false};
    case 0x13: return {18, false, false};
    case 0x15: return {6, false, false};
    case 0x16: return {7, false, false};
    case 0x19: return {8, false, false};
    case 0x1A: return {19, false, false};
    case 0x1E: return {17, false, false};
    case 0x29: return {20, true, false};
    default: return {0, false, true};
  }
}

// The codes double as element names below the XML root. Index 10 repeats EN, so primary id 0x12
// gets the English texts without the file's list being tried.
const WCHAR* const kCodes[21] = {u"EN",  u"SC",  u"TC",  u"FRA", u"GEM", u"JPN", u"POL",
                                 u"PTU", u"RUS", u"SPN", u"EN",  u"ARB", u"HEB", u"HUN",
                                 u"ITA", u"CZH", u"DAN", u"TAI", u"NLD", u"SRL", u"PRS"};

struct FontSpec {
  const WCHAR* face;
  int weight;
  int charset;
};

FontSpec FontForIndex(int index) {
  switch (index) {
    case 1: return {u"\u51BC\u6781", 500, 134};
    case 2: return {u"新細明體", 500, 1};
    case 5: return {u"MS UI Gothic", 300, 128};
    case 17: return {u"Tahoma", 500, 1};
    default: return {u"Arial", 500, 1};
  }
}

// Index 0 stands for EN and for unknown codes alike, and both get the default font. JPN gives 5
// and with it MS UI Gothic.
int IndexForCode(const CString& code) {
  for (int i = 1; i < 21; ++i)
    if (i != 10 && code == kCodes[i]) return i;
  return 0;
}

}  // namespace

CLanguage::CLanguage()
    : m_nLanguageIndex(0), m_list(), m_bLoaded(false), m_pFont(nullptr), m_strMatchedCode(u"EN"),
      m_bRightToLeft(0), m_strCurrentCode(u"EN"), m_bUnmatched(false), m_nListCount(0), m_nFontWeight(0),
      m_nFontCharset(0) {
  InitializeCriticalSection(&m_lock);
  const SystemLanguage sys = LookupSystemLanguage(GetSystemDefaultLangID());
  m_nLanguageIndex = sys.index;
  m_bRightToLeft = sys.rtl ? 1 : 0;
  m_bUnmatched = sys.unmatched;
  m_strCurrentCode = GetCodeByIndex(m_nLanguageIndex);
  // m_pFont is still null here, so this creates the first font; SetFontByIndex does nothing once
  // there is one.
  SetFontByIndex(m_nLanguageIndex);
  m_pDoc = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
}

CLanguage::~CLanguage() {
  m_pDoc.reset();
  delete m_pFont;
  DeleteCriticalSection(&m_lock);
}

CString CLanguage::GetCodeByIndex(int nIndex) {
  if (nIndex < 0 || nIndex >= 21) return CString(u"EN");
  return CString(kCodes[nIndex]);
}

// Overwrites m_pFont without freeing it, so a caller first makes sure that it is null. The
// negative height asks for a character height of 12 logical units instead of a cell height.
void CLanguage::CreateUiFont(LPCWSTR pszFace, int nWeight, int nCharset) {
  m_pFont = new CFont;
  m_pFont->CreateFont(-12, 0, 0, 0, nWeight, FALSE, FALSE, FALSE, static_cast<BYTE>(nCharset), 0, 0, 0, 0x32,
                      pszFace);
  m_strFontFace = pszFace;
  m_nFontWeight = nWeight;
  m_nFontCharset = nCharset;
}

void CLanguage::SetFontByIndex(int nIndex) {
  if (m_pFont) return;
  const FontSpec f = FontForIndex(nIndex);
  CreateUiFont(f.face, f.weight, f.charset);
}

// Deletes the font in use, so a pointer taken from GetFont before this call must not be used after
// it.
void CLanguage::SetFontByCode(const CString& strCode) {
  delete m_pFont;
  m_pFont = nullptr;
  const FontSpec f = FontForIndex(IndexForCode(strCode));
  CreateUiFont(f.face, f.weight, f.charset);
}

// After a success, further calls return at once and ignore the path; after a failure the call can
// be repeated.
bool CLanguage::Load(const CString& strPath) {
  if (m_bLoaded) return true;
  if (!m_pDoc) return false;
  bool result = false;
  std::string bytes;
  const std::string path = Utf8FromWide(strPath);
  const char* reason = "the file cannot be read";
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[8192];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
    // A UTF-16LE file becomes UTF-8 for the parser.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
      // The two mark bytes are skipped and an odd last byte is dropped by the division. The bytes
      // FF FE 45 00 give one unit, 0x0045.
      std::u16string w((bytes.size() - 2) / 2, u'\0');
      for (size_t i = 0; i < w.size(); ++i)
        w[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                     (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
      bytes = Utf8FromWide(w.data(), static_cast<int>(w.size()));
    }
    if (m_pDoc->Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS && m_pDoc->RootElement()) {
      result = true;
    } else {
      reason = m_pDoc->Error() ? m_pDoc->ErrorStr() : "no document element";
    }
  }
  if (!result) {
    CString trace;
    trace.Format(u"Failed to load(%s) : %S\r\n", strPath.GetString(), reason);
    OutputDebugStringW(trace);
    m_bLoaded = false;
  } else {
    // Both calls read m_pDoc directly, so they work before m_bLoaded is set.
    if (m_bUnmatched && LoadLanguageList() > 0) MatchSystemLanguage();
    m_bLoaded = true;
  }
  // Runs last, and after a failed parse too, so a code from the INI wins over the system's and the
  // list's choice. The return value still reports the parse alone.
  const CString brand = ReadBrandLanguage();
  if (brand != u"NONE") {
    m_strCurrentCode = brand;
    SetFontByCode(brand);
    const CString win = GetWindowsFolderPath();
    if (!win.IsEmpty()) {
      CString ini;
      ini.Format(u"%s/ZELBRAND.INI", win.GetString());
      m_bRightToLeft = static_cast<int>(GetPrivateProfileIntW(u"General", u"LangRightToLeft", 0, ini));
    }
  }
  return result;
}

CString CLanguage::ReadBrandLanguage() {
  const CString win = GetWindowsFolderPath();
  if (win.IsEmpty()) return CString(u"NONE");
  CString ini;
  ini.Format(u"%s/ZELBRAND.INI", win.GetString());
  WCHAR buf[128] = {};
  GetPrivateProfileStringW(u"General", u"Lang", u"NONE", buf, 128, ini);
  // An entry that is present but empty is treated like a missing one, so Load keeps the choice it
  // already has.
  if (!buf[0]) return CString(u"NONE");
  return CString(buf);
}

int CLanguage::LoadLanguageList() {
  const tinyxml2::XMLElement* root = m_pDoc ? m_pDoc->RootElement() : nullptr;
  const tinyxml2::XMLElement* list = root ? root->FirstChildElement("IDS_NEW_LANGUAGE") : nullptr;
  int count = 0;
  if (list) {
    for (int n = 1; n <= kMaxLanguages; ++n) {
      const char* names[6] = {"LAN_NAME_", "LAN_OS_PRIID_", "LAN_OS_SUBID_", "LAN_XMLID_", "LAN_FONT_",
                              "LAN_RIGHTLEFT_"};
      const tinyxml2::XMLElement* e[6];
      bool complete = true;
      for (int k = 0; k < 6; ++k) {
        const std::string name = std::string(names[k]) + std::to_string(n);
        e[k] = list->FirstChildElement(name.c_str());
        if (!e[k]) {
          complete = false;
          break;
        }
      }
      // The numbering must have no gaps: if set 3 lacks one element, reading stops with a count of
      // 2 even when set 4 is complete.
      if (!complete) break;
      strLanguageEntry& entry = m_list[n - 1];
      CopyCut(entry.szName, 32, ElementText(e[0]));
      entry.nPrimaryId = _wtoi(ElementText(e[1]));
      entry.nSubId = _wtoi(ElementText(e[2]));
      CopyCut(entry.szCode, 6, ElementText(e[3]));
      CopyCut(entry.szFont, 16, ElementText(e[4]));
      entry.bRightToLeft = _wtoi(ElementText(e[5]));
      ++count;
    }
  }
  m_nListCount = count;
  return count;
}

bool CLanguage::MatchSystemLanguage() {
  const LANGID id = GetSystemDefaultLangID();
  const int primary = PRIMARYLANGID(id), sub = SUBLANGID(id);
  for (int i = 0; i < m_nListCount; ++i) {
    const strLanguageEntry& e = m_list[i];
    // The first match wins, so an entry with nSubId 0 belongs after the specific entries of the
    // same primary id.
    if (e.nPrimaryId == primary && (e.nSubId == 0 || e.nSubId == sub)) {
      m_bRightToLeft = e.bRightToLeft;
      m_strMatchedCode = e.szCode;
      m_strCurrentCode = m_strMatchedCode;
      delete m_pFont;
      m_pFont = nullptr;
      CreateUiFont(e.szFont, 500, 1);
      return true;
    }
  }
  m_strMatchedCode = u"EN";
  m_strCurrentCode = u"EN";
  return false;
}

CString CLanguage::LookupText(const CString& strKey) {
  if (!m_bLoaded || !m_pDoc) return CString();
  const tinyxml2::XMLElement* root = m_pDoc->RootElement();
  if (!root) return CString();
  const tinyxml2::XMLElement* lang = Child(root, m_strCurrentCode);
  if (!lang) return CString();
  CString text = ElementText(Child(lang, strKey));
  if (!text.IsEmpty()) return text;
  // A text that is missing or blank in the current language counts as untranslated, and the same
  // key is read under EN.
  return ElementText(Child(Child(root, CString(u"EN")), strKey));
}

CString CLanguage::GetString(const CString& strKey) {
  EnterCriticalSection(&m_lock);
  CString text = LookupText(strKey);
  LeaveCriticalSection(&m_lock);
  return text;
}
