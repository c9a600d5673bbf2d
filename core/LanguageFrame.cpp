#include "LanguageFrame.h"

#include "Language.h"

#include <mutex>
#include <vector>

CLanguage* g_pLanguage = nullptr;
CFont* g_pLangFont = nullptr;
BOOL g_bRtlLayout = FALSE;

namespace {

// The frame's reference, and the last table for lookups after the frame
// dropped it while a holder keeps it alive. The state is never destroyed: the
// unload hooks (ExitInstance) use it during static teardown.
struct LanguageState {
  std::mutex lock;
  std::shared_ptr<CLanguage> sp;
  std::weak_ptr<CLanguage> wp;
  bool missing = false;  // the file did not load: not tried again until the frame is released
};
LanguageState& State() {
  static LanguageState* s = new LanguageState;
  return *s;
}

std::shared_ptr<CLanguage> CurrentLanguage() {
  std::lock_guard<std::mutex> lock(State().lock);
  if (State().sp) return State().sp;
  return State().wp.lock();
}

}  // namespace

CString GetModuleDir() {
  // The buffer grows until the whole path fits: folders are not limited to MAX_PATH.
  std::vector<WCHAR> path(MAX_PATH + 1);
  DWORD n = 0;
  for (;;) {
    n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return CString();
    if (n < path.size() || path.size() >= 65536) break;
    path.resize(path.size() * 2);
  }
  if (n >= path.size()) return CString();
  CString s(path.data(), static_cast<int>(n));
  const int slash = s.ReverseFind(u'/');
  if (slash < 0) return CString();
  return s.Left(slash);
}

BOOL EnsureLanguage() {
  {
    std::lock_guard<std::mutex> lock(State().lock);
    if (State().sp) return TRUE;
    if (State().missing) return FALSE;
  }
  CString path;
  path.Format(u"%s/FaceConfig.xml", GetModuleDir().GetString());
  auto lang = std::make_shared<CLanguage>();
  const bool loaded = lang->Load(path);
  std::lock_guard<std::mutex> lock(State().lock);
  if (State().sp) return TRUE;  // another caller was first
  if (!loaded) {
    State().missing = true;
    g_pLangFont = nullptr;
    return FALSE;
  }
  State().sp = lang;
  State().wp = lang;
  g_pLanguage = lang.get();
  g_pLangFont = lang->GetFont();
  g_bRtlLayout = lang->IsRightToLeft() ? 1 : 0;
  return TRUE;
}

void ReleaseLanguage() {
  std::shared_ptr<CLanguage> dropped;
  {
    std::lock_guard<std::mutex> lock(State().lock);
    dropped.swap(State().sp);
    State().missing = false;
    g_pLanguage = nullptr;
    g_pLangFont = nullptr;
  }
  // The table is deleted here, outside the lock, unless a holder keeps it.
}

std::shared_ptr<CLanguage> HoldLanguage() { return CurrentLanguage(); }

CString GetLangText(LPCWSTR pszKey, LPCWSTR pszDefault) {
  CString result(pszDefault);
  std::shared_ptr<CLanguage> lang = CurrentLanguage();
  if (!lang || !pszKey) return result;
  CString text = lang->GetString(CString(pszKey));
  if (!text.IsEmpty()) result = text;
  return result;
}
