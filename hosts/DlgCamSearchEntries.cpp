// Device-list handlers that work on one entry: add, remove, the row menu, clicks.
#include "DlgCamSearch.h"

#include "DlgLoading.h"
#include "LanguageFrame.h"

void CDlgCamSearch::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == m_nLoadingTimer && m_pLoading) {
    // No word from a preparing panel for 5 s: the archive is coming down.
    const DWORD tick = m_dwPrepareTick;
    if (tick != 0 && ::GetTickCount() - tick > 5000) {
      CString text;
      text.Format(u"%s - %s", m_strOperation.GetString(), GetLangText(u"Download", u"Download").GetString());
      m_pLoading->SetMessage(text);
    }
    m_pLoading->StepAnimation();
  }
  CDialog::OnTimer(nIDEvent);
}

void CDlgCamSearch::OnListClick(NMHDR*, LRESULT* pResult) {
  POSITION pos = m_List.GetFirstSelectedItemPosition();
  const int row = pos ? m_List.GetNextSelectedItem(pos) : -1;
  const BOOL entry = row >= 0 && m_List.GetItemData(row) != 0;
  m_btnRemove.EnableWindow(entry);
  m_btnSync.EnableWindow(entry);
  *pResult = 0;
}

void CDlgCamSearch::OnListRClick(NMHDR* pNMHDR, LRESULT* pResult) { OnListClick(pNMHDR, pResult); }

void CDlgCamSearch::OnBnClickedAdd() {}
void CDlgCamSearch::OnBnClickedRemove() {}
