#pragma once
// The language table over FaceConfig.xml: texts by language code and key, the
// language list for matching the system language, the brand INI's forced
// language, and the UI font of the language.
#include "afx.h"

#include <memory>

class CFont;

namespace tinyxml2 {
class XMLDocument;
}

struct strLanguageEntry {
  WCHAR szName[32];
  int nPrimaryId;
  int nSubId;        // 0: any
  WCHAR szCode[6];
  WCHAR szFont[16];
  int bRightToLeft;
};

class CLanguage {
 public:
  static const int kMaxLanguages = 40;

  CLanguage();
  virtual ~CLanguage();
  CLanguage(const CLanguage&) = delete;
  CLanguage& operator=(const CLanguage&) = delete;

  bool Load(const CString& strPath);
  // Under the table's lock: the key's text in the current language, else in
  // EN, else empty.
  CString GetString(const CString& strKey);
  CString ReadBrandLanguage();
  int LoadLanguageList();
  bool MatchSystemLanguage();
  CString LookupText(const CString& strKey);
  static CString GetCodeByIndex(int nIndex);
  void SetFontByCode(const CString& strCode);
  void SetFontByIndex(int nIndex);

  CFont* GetFont() const { return m_pFont; }
  int IsRightToLeft() const { return m_bRightToLeft; }
  const CString& GetCurrentCode() const { return m_strCurrentCode; }
  const CString& GetFontFace() const { return m_strFontFace; }
  int GetFontWeight() const { return m_nFontWeight; }
  int GetFontCharset() const { return m_nFontCharset; }
  const strLanguageEntry& GetEntry(int i) const { return m_list[i]; }

 private:
  void CreateUiFont(LPCWSTR pszFace, int nWeight, int nCharset);

  int m_nLanguageIndex;
  strLanguageEntry m_list[kMaxLanguages];
  std::unique_ptr<tinyxml2::XMLDocument> m_pDoc;
  bool m_bLoaded;
  CFont* m_pFont;
  CString m_strMatchedCode;
  int m_bRightToLeft;
  CRITICAL_SECTION m_lock;
  CString m_strCurrentCode;
  bool m_bUnmatched;
  int m_nListCount;
  CString m_strFontFace;
  int m_nFontWeight;
  int m_nFontCharset;
};
