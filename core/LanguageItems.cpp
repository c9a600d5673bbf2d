/*
 * Puts translated texts and the language's font on dialog controls, and sizes a combo box's list
 * to its contents.
 */
#include "LanguageFrame.h"

#include "Language.h"
#include "afxwin.h"

BOOL SetItemLangText(CWnd* pDlg, int nID, const CString& strKey, const CString& strFallback) {
  // This reference keeps the table and its font alive until the function returns, even if the
  // frame drops its own meanwhile.
  std::shared_ptr<CLanguage> lang = HoldLanguage();
  if (!lang || !pDlg) return FALSE;
  CWnd* pItem = pDlg->GetDlgItem(nID);
  if (!pItem) return FALSE;
  const CString text = lang->GetString(strKey);
  if (CFont* font = lang->GetFont()) pItem->SetFont(font, TRUE);
  if (!text.IsEmpty()) {
    pItem->SetWindowText(text);
    return TRUE;
  }
  if (!strFallback.IsEmpty()) {
    pItem->SetWindowText(strFallback);
    return TRUE;
  }
  return FALSE;
}

BOOL SetItemLangTextByKey(CWnd* pDlg, int nID, const CString& strKey) {
  return SetItemLangText(pDlg, nID, strKey, CString());
}

void AdjustComboDroppedWidth(CComboBox* pCombo) {
  if (!pCombo) return;
  CDC* pDC = pCombo->GetDC();
  if (!pDC) return;
  // Text must be measured in the combo's own font, since a fresh DC has another one selected.
  CFont* pOld = pDC->SelectObject(pCombo->GetFont());
  int widest = 0;
  const int count = pCombo->GetCount();
  for (int i = 0; i < count; ++i) {
    CString item;
    pCombo->GetLBText(i, item);
    const CSize size = pDC->GetTextExtent(item);
    if (size.cx > widest) widest = size.cx;
  }
  // Adds a margin, both edges and room for a scroll bar.
  widest += 5 + 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL);
  pCombo->SetDroppedWidth(static_cast<UINT>(widest));
  if (pOld) pDC->SelectObject(pOld);
  pCombo->ReleaseDC(pDC);
}
