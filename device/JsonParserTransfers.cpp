// CJsonParser: the file write callback, and the panel session and database
// transfer slots, which this build does not carry out yet: each reports failure.
#include "JsonParser.h"

size_t CJsonParser::CurlWriteToFile(char* pData, size_t nSize, size_t nCount, void* pUser) {
  if (!pData || !pUser) return 0;
  size_t n = nSize * nCount;
  if (n > 0xFFFFFFFFu) return 0;
  return static_cast<CFile*>(pUser)->Write(pData, static_cast<UINT>(n)) ? n : 0;
}

// The panel session slots are in PanelSession.cpp.
