#pragma once
// Small file helpers and the event log file Face.log.
#include "afx.h"

#include <string>

// Appends bytes to an existing file (never created). FALSE when it cannot be
// opened or a write fails.
BOOL AppendBufferToFile(const CString& strPath, const BYTE* pData, UINT nLength);
// Appends the whole source file to an existing destination, 10,000 bytes at a
// time. FALSE when either cannot be opened or a write fails.
BOOL AppendFileToFile(const CString& strDest, const CString& strSource);
// The temporary folder with its trailing separator, and the Windows folder, at their
// full length (paths here are not limited to MAX_PATH); empty when unknown.
CString GetTempFolderPath();
CString GetWindowsFolderPath();

// A private folder (mode 0700) under the temporary folder for one call's working
// files, removed with everything in it unless it is kept. Ok() is false when it
// could not be made.
class CTempWorkFolder {
 public:
  explicit CTempWorkFolder(const char* pszPrefix);
  ~CTempWorkFolder();
  CTempWorkFolder(const CTempWorkFolder&) = delete;
  CTempWorkFolder& operator=(const CTempWorkFolder&) = delete;
  bool Ok() const { return !m_dir.empty(); }
  const std::string& Dir() const { return m_dir; }
  CString File(const char* pszName) const;
  // Hands the folder over: it is no longer removed here.
  std::string Keep();

 private:
  std::string m_dir;
};

// 0 when the host's [Runtime] Style (Vantmoor/ZlVMS.ini in the configuration
// folder, default "1") is 1, else 1.
int ReadHostStyleFlag();

// Appends "%m/%d %H:%M " + the message (cut at 1,023 characters, keeping a
// final "\r\n") to Face.log beside the host executable, UTF-16LE with FF FE,
// and sends the line to the debugger output.
void WriteFaceLogText(const CString& strMessage);

template <class... A>
void WriteFaceLog(LPCWSTR pszFormat, const A&... args) {
  CString msg;
  msg.Format(pszFormat, args...);
  WriteFaceLogText(msg);
}
