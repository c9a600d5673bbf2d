// Controller rule, controller connection information and device time on the
// device behind an enrollment connection.
#include "MainControl.h"

#include <cstring>

namespace {

void ClearOutcome(INT32& nResult, WCHAR (&szMessage)[260]) {
  nResult = 0;
  std::memset(szMessage, 0, sizeof szMessage);
}

void NotInitial(WCHAR (&szMessage)[260]) {
  static const char16_t kText[] = u"Not initial yet.";
  std::memcpy(szMessage, kText, sizeof kText);
}

}  // namespace

int CMainControl::OnGwdUpdateRule(ZL_CMD* pCmd) {
  if (!pCmd) return 0;
  auto* rec = static_cast<strZLFace_GwdUpdateRule*>(pCmd);
  ClearOutcome(rec->nResult, rec->szMessage);
  if (!m_pFaceCmd) {
    NotInitial(rec->szMessage);
    return 0;
  }
  return m_pFaceCmd->DB_UpdateGwdRule(rec);
}

int CMainControl::OnSetGwdConnectInfo(ZL_CMD* pCmd) {
  if (!pCmd) return 0;
  auto* rec = static_cast<strZLFace_SetGwdConnectInfo*>(pCmd);
  ClearOutcome(rec->nResult, rec->szMessage);
  if (!m_pFaceCmd) {
    NotInitial(rec->szMessage);
    return 0;
  }
  return m_pFaceCmd->DB_SetGwdConnectInfo(rec);
}

int CMainControl::OnSetDateTime(ZL_CMD* pCmd) {
  if (!pCmd) return 0;
  auto* rec = static_cast<strZLFace_SetDateTime*>(pCmd);
  rec->nResult = 0;
  std::memset(rec->szErrorCode, 0, sizeof rec->szErrorCode);
  if (!m_pFaceCmd) return 0;
  return m_pFaceCmd->DB_SetDateTime(rec);
}
