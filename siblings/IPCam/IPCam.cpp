// The camera set-up library: a search answers from the list that IPCam_SetSearchAnswers
// gave, on a thread of its own, until it is ended.
#include "IPCam.h"

#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Call {
  int op;
  strSearchRequest request;
};

std::mutex g_mu;
std::vector<strSearchReply> g_replies;
std::vector<strSearchReplyModel> g_models;
std::vector<Call> g_calls;
strSearchRequest g_prepared{};
bool g_hasPrepared = false;
std::thread g_search;

void EndSearch() {
  std::thread t;
  {
    std::lock_guard<std::mutex> l(g_mu);
    t.swap(g_search);
  }
  if (t.joinable()) t.join();
}

// A search still running when the library unloads is ended first.
struct SearchJoiner {
  ~SearchJoiner() { EndSearch(); }
} g_joiner;

}  // namespace

IPCAM_API int IPCam5SetInfo(int, int, int nOperation, void* pRecord) {
  {
    std::lock_guard<std::mutex> l(g_mu);
    Call c{nOperation, {}};
    if (pRecord && (nOperation == IPCAM_SEARCH_PREPARE || nOperation == IPCAM_SEARCH_START))
      std::memcpy(&c.request, pRecord, sizeof c.request);
    g_calls.push_back(c);
  }
  switch (nOperation) {
    case IPCAM_SEARCH_PREPARE:
      if (!pRecord) return 0;
      {
        std::lock_guard<std::mutex> l(g_mu);
        std::memcpy(&g_prepared, pRecord, sizeof g_prepared);
        g_hasPrepared = true;
      }
      return 1;
    case IPCAM_SEARCH_START: {
      if (!pRecord) return 0;
      EndSearch();
      strSearchRequest rq;
      std::memcpy(&rq, pRecord, sizeof rq);
      std::vector<strSearchReply> replies;
      std::vector<strSearchReplyModel> models;
      {
        std::lock_guard<std::mutex> l(g_mu);
        replies = g_replies;
        models = g_models;
      }
      if (!rq.pCallback) return 0;
      std::lock_guard<std::mutex> l(g_mu);
      g_search = std::thread([rq, replies, models]() mutable {
        for (size_t i = 0; i < replies.size(); ++i) {
          strSearchReplyModel* model = (i < models.size() && models[i].szModel[0]) ? &models[i] : nullptr;
          rq.pCallback->OnDeviceFound(&replies[i], model);
        }
      });
      return 1;
    }
    case IPCAM_SEARCH_END:
      EndSearch();
      return 1;
    default:
      return 0;
  }
}

IPCAM_API void IPCam_SetSearchAnswers(const strSearchReply* pReplies, const strSearchReplyModel* pModels, int nCount) {
  std::lock_guard<std::mutex> l(g_mu);
  g_replies.clear();
  g_models.clear();
  for (int i = 0; pReplies && i < nCount; ++i) {
    g_replies.push_back(pReplies[i]);
    strSearchReplyModel m{};
    if (pModels) m = pModels[i];
    g_models.push_back(m);
  }
}

IPCAM_API int IPCam_GetCall(int nIndex, strSearchRequest* pRequest) {
  std::lock_guard<std::mutex> l(g_mu);
  if (nIndex < 0 || nIndex >= static_cast<int>(g_calls.size())) return -1;
  if (pRequest) *pRequest = g_calls[static_cast<size_t>(nIndex)].request;
  return g_calls[static_cast<size_t>(nIndex)].op;
}

IPCAM_API int IPCam_CallCount() {
  std::lock_guard<std::mutex> l(g_mu);
  return static_cast<int>(g_calls.size());
}

IPCAM_API void IPCam_ClearCalls() {
  std::lock_guard<std::mutex> l(g_mu);
  g_calls.clear();
}
