// The camera set-up library: a search answers from the list that IPCam_SetSearchAnswers
// gave (or from the reply file that ZLFACE_IPCAM_SCRIPT names), on a thread of its own,
// until it is ended.
#include "IPCam.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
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

// The reply file: one device a line, tab-separated: model code, address, port, MAC
// (12 hex digits), name (UTF-8) and an optional model name; '#' starts a comment line.
// False when the file cannot be read.
bool ReadScript(const char* path, std::vector<strSearchReply>& replies, std::vector<strSearchReplyModel>& models) {
  std::ifstream in(path);
  if (!in) return false;
  replies.clear();
  models.clear();
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string part; std::getline(ss, part, '\t');) f.push_back(part);
    if (f.size() < 5) continue;
    strSearchReply r{};
    strSearchReplyModel m{};
    r.nModelCode = std::atoi(f[0].c_str());
    std::snprintf(r.szAddress, sizeof r.szAddress, "%s", f[1].c_str());
    r.nPort = std::atoi(f[2].c_str());
    for (size_t i = 0; i < 6 && 2 * i + 1 < f[3].size(); ++i)
      r.byMac[i] = static_cast<BYTE>(std::strtoul(f[3].substr(2 * i, 2).c_str(), nullptr, 16));
    std::memcpy(r.szName, f[4].data(), std::min(f[4].size(), sizeof r.szName));  // a 64-byte name keeps no NUL
    r.nFlags = SEARCH_REPLY_NAME_UTF8;
    if (f.size() > 5) std::snprintf(m.szModel, sizeof m.szModel, "%s", f[5].c_str());
    replies.push_back(r);
    models.push_back(m);
  }
  return true;
}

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
      const char* script = std::getenv("ZLFACE_IPCAM_SCRIPT");
      if (script && *script && !ReadScript(script, replies, models)) return 0;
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
