#pragma once
// GDPRForm: the privacy consent form, linked by the library. GDPR_Check says whether
// a consent is needed, GDPR_DoModal shows the form, GDPR_FillForm records a consent.
#include <cstddef>

#include "windows.h"

#ifdef GDPRFORM_BUILD
#define GDPRFORM_API extern "C" __attribute__((visibility("default")))
#else
#define GDPRFORM_API extern "C"
#endif

// GDPR_Check: 0 no consent needed; 3 needed and a stored consent counts; 1 needed.
// GDPR_DoModal: 1 agreed, 2 declined, 0 neither (closed).
enum : int { GDPR_NOT_NEEDED = 0, GDPR_NEEDED = 1, GDPR_RECORDED = 3 };
enum : int { GDPR_CLOSED = 0, GDPR_AGREED = 1, GDPR_DECLINED = 2 };

// The consent form record: three UTF-16 texts, everything else zero.
struct strGDPRForm {
  const WCHAR* pLabel;       // host product label
  BYTE byReserved1[4];
  const WCHAR* pPurpose;
  BYTE byReserved2[32];
  const WCHAR* pOperator;
  BYTE byReserved3[44];
};
static_assert(offsetof(strGDPRForm, pPurpose) == 16);
static_assert(offsetof(strGDPRForm, pOperator) == 56);
static_assert(sizeof(strGDPRForm) == 112);

GDPRFORM_API int GDPR_Check();
GDPRFORM_API int GDPR_DoModal(HWND hParent);
GDPRFORM_API int GDPR_FillForm(const strGDPRForm* pForm);

// Settings and records of this stand-in. A consent is needed when
// ZLFACE_GDPR_REQUIRED is 1 (then 3 once a form was filled in); GDPR_SetCheckResult
// overrides that (-1 ends the override). GDPR_SetAnswer makes GDPR_DoModal return
// the answer without showing the form (-1 shows it again). Without a screen (the
// offscreen platform) the form is not shown and counts as closed.
GDPRFORM_API void GDPR_SetCheckResult(int nResult);
GDPRFORM_API void GDPR_SetAnswer(int nAnswer);
GDPRFORM_API int GDPR_DoModalCount();
GDPRFORM_API void GDPR_ResetRecord();
// The last form filled in (texts cut to 259 characters); 0 when none.
GDPRFORM_API int GDPR_GetLastForm(WCHAR* pLabel, WCHAR* pPurpose, WCHAR* pOperator);
