// FaceConfig.xml with any bytes: loaded, its language list read, the system language
// matched and a few texts looked up.
#include "FuzzCommon.h"
#include "Language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = zlfuzz::WriteFile("FaceConfig.xml", data, size);
  CLanguage lang;
  if (!lang.Load(CString(std::u16string(path.begin(), path.end()).c_str()))) return 0;
  int n = lang.LoadLanguageList();
  lang.MatchSystemLanguage();
  lang.ReadBrandLanguage();
  (void)n;
  static const WCHAR* const kKeys[] = {u"ConnectFailed", u"DefaultGroup0", u"", u"EN", u"IDS_NEW_LANGUAGE"};
  for (const WCHAR* key : kKeys) lang.GetString(key);
  return 0;
}
