// The video-analytics library: handles that accept the face settings and remember them.
#include "ZlVideoAnalytics.h"

#include <mutex>
#include <set>
#include <vector>

namespace {

struct Handle {
  ZL_CMD_CALLBACK* pCallback;
};

std::mutex g_mu;
std::set<Handle*> g_handles;
std::vector<ZLAVP_Sent> g_sent;

}  // namespace

ZLAVP_API void* ZLAVP_Init2(ZL_CMD_CALLBACK* pCallback) {
  std::lock_guard<std::mutex> l(g_mu);
  auto* h = new Handle{pCallback};
  g_handles.insert(h);
  return h;
}

ZLAVP_API int ZLAVP_Execute2(void* hHandle, ZL_CMD* pCmd) {
  std::lock_guard<std::mutex> l(g_mu);
  if (!pCmd || !g_handles.count(static_cast<Handle*>(hHandle))) return 0;
  ZLAVP_Sent s{pCmd->nCmdID, 0};
  switch (pCmd->nCmdID) {
    case ZLAVP_CMD_FACE_GPDR_SETTING:
      s.nValue = static_cast<ZLAVP_Face_GPDRSetting*>(pCmd)->byAllowed;
      break;
    case ZLAVP_CMD_FACE_SETTING_DLG:
    case ZLAVP_CMD_FACE_SETTING_INFO:
    case ZLAVP_CMD_FACE_DB_SETTING:
      break;
    default:
      return 0;
  }
  g_sent.push_back(s);
  return 1;
}

ZLAVP_API void ZLAVP_Uninit2(void* hHandle) {
  std::lock_guard<std::mutex> l(g_mu);
  auto* h = static_cast<Handle*>(hHandle);
  if (g_handles.erase(h)) delete h;
}

ZLAVP_API int ZLAVP_GetSent(int nIndex, ZLAVP_Sent* pOut) {
  std::lock_guard<std::mutex> l(g_mu);
  if (nIndex < 0 || nIndex >= static_cast<int>(g_sent.size())) return 0;
  if (pOut) *pOut = g_sent[static_cast<size_t>(nIndex)];
  return 1;
}

ZLAVP_API int ZLAVP_SentCount() {
  std::lock_guard<std::mutex> l(g_mu);
  return static_cast<int>(g_sent.size());
}

ZLAVP_API int ZLAVP_OpenHandles() {
  std::lock_guard<std::mutex> l(g_mu);
  return static_cast<int>(g_handles.size());
}

ZLAVP_API void ZLAVP_ClearSent() {
  std::lock_guard<std::mutex> l(g_mu);
  g_sent.clear();
}
