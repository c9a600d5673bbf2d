#pragma once
// The panel's whole database export on top of CJsonParser::GenerateExport and
// CJsonParser::DownloadExportData, with its pacing settings.
#include "JsonParser.h"

#include <functional>

enum : int {
  PANEL_EXPORT_DONE = 0,     // the archive is in the file
  PANEL_EXPORT_FAILED = 1,   // the panel refused or a transfer failed; the status says why
  PANEL_EXPORT_STOPPED = 2,  // the stop event was set
  PANEL_EXPORT_TIMEOUT = 3,  // the deadline passed while the panel was still preparing
};

// Asks the panel for an export of the content kind (0, 10000 or 10001), then polls
// it, pausing between polls, until the archive is written to the open file, the
// panel fails, hStop (an event, may be NULL) is set or the deadline passes.
// onProgress (may be empty) gets the percentage of each "not ready" answer.
int PanelExportToFile(CJsonParser& parser, CStringA& strStatus, CFile* pFile, const char* pszAddress, int nPort,
                      const char* pszUser, const char* pszPassword, int nContentKind, HANDLE hStop,
                      const std::function<void(int)>& onProgress = {});

// The longest a panel export may take, in seconds: a setting, default 1800
// (ZLFACE_EXPORT_DEADLINE at start-up).
void SetPanelExportDeadline(int nSeconds);
int GetPanelExportDeadline();
// The pause between two polls, in milliseconds (default 1000).
void SetPanelExportPollInterval(int nMilliseconds);
int GetPanelExportPollInterval();
