#pragma once
// CObject with run-time class information, CException, and the diagnostic macros.
#include "windows.h"

class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  // A new object of the class, or nullptr when it has no creation function.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

#define RUNTIME_CLASS(class_name) \
  (const_cast<CRuntimeClass*>(&class_name::class##class_name))

class CObject {
 public:
  virtual ~CObject() = default;
  virtual CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  virtual void AssertValid() const {}

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define DECLARE_DYNAMIC(class_name) \
 public:                            \
  static const CRuntimeClass class##class_name; \
  virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define ZL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                    \
  const CRuntimeClass class_name::class##class_name = {                                   \
      #class_name, static_cast<int>(sizeof(class_name)), 0xFFFF, pfnNew,                  \
      RUNTIME_CLASS(base_class_name)};                                                    \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  ZL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)          \
  CObject* class_name::CreateObject() { return new class_name; } \
  ZL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, class_name::CreateObject)

// Run-time checked downcast: nullptr when the object is not of the class.
#define DYNAMIC_DOWNCAST(class_name, object) \
  (static_cast<class_name*>(zlafx_DynamicDowncast(RUNTIME_CLASS(class_name), object)))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))

inline CObject* zlafx_DynamicDowncast(const CRuntimeClass* pClass, CObject* p) {
  return (p != nullptr && p->IsKindOf(pClass)) ? p : nullptr;
}

// Exceptions in the MFC shape. The layers report errors by return value; these
// exist for code that fills a CFileException out-parameter.
class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  CException() = default;
  // Copies the message text into the buffer; FALSE when there is none.
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;
  void Delete() { delete this; }
};

// Diagnostics: ASSERT checks nothing (release build) and does not evaluate its
// argument; VERIFY evaluates it; TRACE formats with the printf rules of
// afxformat.h and goes to OutputDebugStringW.
#define ASSERT(f) ((void)sizeof(!(f)))
#define ASSERT_VALID(p) ((void)0)
#define ASSERT_KINDOF(class_name, p) ((void)0)
#define VERIFY(f) ((void)(f))
#define DEBUG_ONLY(f) ((void)0)
#ifndef _ASSERTE
#define _ASSERTE(f) ASSERT(f)
#endif
#ifndef ATLASSERT
#define ATLASSERT(f) ASSERT(f)
#endif

BOOL AfxIsValidString(LPCWSTR psz, int nLength = -1);
BOOL AfxIsValidString(LPCSTR psz, int nLength = -1);
BOOL AfxIsValidAddress(const void* p, UINT_PTR nBytes, BOOL bReadWrite = TRUE);

// TRACE(fmt, ...) with a wide or a narrow format.
#define TRACE(...) zlafx::Trace(__VA_ARGS__)
#define TRACE0(sz) zlafx::Trace(sz)
#define TRACE1(sz, p1) zlafx::Trace(sz, p1)
#define TRACE2(sz, p1, p2) zlafx::Trace(sz, p1, p2)
#define TRACE3(sz, p1, p2, p3) zlafx::Trace(sz, p1, p2, p3)
#define ATLTRACE(...) zlafx::Trace(__VA_ARGS__)

// Opaque iteration position of the collections.
struct __POSITION {};
typedef __POSITION* POSITION;
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)))
