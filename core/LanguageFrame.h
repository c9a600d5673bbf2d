#pragma once
// The language frame: the one language table of the process, its UI font and
// the right-to-left flag, and the text lookups every window uses.
//
// The table is shared: the frame holds one reference from EnsureLanguage
// until ReleaseLanguage (end of a modal export, the last ZLFace_Uninit,
// ExitInstance); a modeless window or a worker that outlives the frame's
// reference keeps its own with HoldLanguage. GetLangText reads the frame's
// table, or, after the frame dropped it, one that a holder still keeps alive.
#include "afx.h"

#include <memory>

class CLanguage;
class CFont;
class CWnd;
class CComboBox;

extern CLanguage* g_pLanguage;  // the frame's table; null when the frame holds none
extern CFont* g_pLangFont;      // owned by the table; null whenever g_pLanguage is
extern BOOL g_bRtlLayout;       // mirrored dialog templates when non-zero

// The folder of the host executable, without a trailing separator.
CString GetModuleDir();

// Creates and loads the table from FaceConfig.xml beside the host executable
// when the frame has none. FALSE when the file cannot be loaded.
BOOL EnsureLanguage();
// Drops the frame's reference (the table lives on while holders keep it).
void ReleaseLanguage();
// A reference to the current table (null when there is none).
std::shared_ptr<CLanguage> HoldLanguage();

// The key's text, or strDefault when there is none or it is empty.
CString GetLangText(LPCWSTR pszKey, LPCWSTR pszDefault);

// Sets a dialog control's text from the key (falling back to strFallback) and
// gives it the UI font. FALSE without a table, without the control, or when
// both texts are empty (the control's text is then left alone).
BOOL SetItemLangText(CWnd* pDlg, int nID, const CString& strKey, const CString& strFallback);
BOOL SetItemLangTextByKey(CWnd* pDlg, int nID, const CString& strKey);
// Widens a combo box's drop-down list to its longest item.
void AdjustComboDroppedWidth(CComboBox* pCombo);
