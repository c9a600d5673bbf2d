#pragma once
// A private folder (mode 0700) under the temporary folder for one job, so that two
// jobs never share a file. It is removed with its content when the object goes;
// symbolic links inside are removed, never followed.
#include "afx.h"

class CTempJobFolder {
 public:
  // pszTag starts the folder's name ("<tag>.XXXXXX").
  explicit CTempJobFolder(const char* pszTag = "zlface");
  ~CTempJobFolder();
  CTempJobFolder(const CTempJobFolder&) = delete;
  CTempJobFolder& operator=(const CTempJobFolder&) = delete;

  // FALSE when there is no temporary folder or the folder could not be made.
  BOOL IsValid() const { return !m_strPath.IsEmpty(); }
  const CString& GetPath() const { return m_strPath; }
  // The path of a name inside the folder ("<folder>/<name>").
  CString File(LPCWSTR pszName) const;

 private:
  CString m_strPath;
};
