// CObject run-time classes, CException and the validity helpers.
#include "afx.h"

// Answers type questions at run time by walking linked CRuntimeClass records, and supplies the
// default error text and pointer checks. The record here is the root, whose null base pointer ends
// the walk.
const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
  const CRuntimeClass* mine = GetRuntimeClass();
  return mine ? mine->IsDerivedFrom(pClass) : FALSE;
}

// Returns null for a class that has no creation function.
CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  if (pBaseClass == nullptr) return FALSE;
  for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
    // Records are compared by address, so each class needs exactly one. A class counts as derived
    // from itself.
    if (c == pBaseClass) return TRUE;
  }
  return FALSE;
}

IMPLEMENT_DYNAMIC(CException, CObject)

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  // There is no text at this level, but the buffer is still emptied so the caller never shows
  // leftovers.
  if (lpszError && nMaxError > 0) *lpszError = 0;
  return FALSE;
}

BOOL AfxIsValidString(LPCWSTR psz, int nLength) {
  (void)nLength;
  return psz != nullptr;
}

BOOL AfxIsValidString(LPCSTR psz, int nLength) {
  (void)nLength;
  return psz != nullptr;
}

BOOL AfxIsValidAddress(const void* p, UINT_PTR nBytes, BOOL bReadWrite) {
  (void)bReadWrite;
  // A null pointer passes only for an empty range.
  return p != nullptr || nBytes == 0;
}
