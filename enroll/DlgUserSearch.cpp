// The person editor's search button.
#include "DlgSearch.h"
#include "DlgUser.h"
#include "LanguageFrame.h"

void CDlgUser::OnBnClickedSearch() {
  CDlgSearch dlg(g_bRtlLayout ? IDD_USER_SEARCH_RTL : IDD_USER_SEARCH);
  dlg.SetUserList(m_UserList);
  if (dlg.DoModal() != IDOK) return;
  const int nRows = m_UserList.GetItemCount();
  for (int i = 0; i < nRows; ++i) {
    auto* pUser = reinterpret_cast<strUserFaces*>(m_UserList.GetItemData(i));
    if (!pUser || pUser->user.strName != dlg.m_strChosen) continue;
    m_UserList.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_UserList.EnsureVisible(i, FALSE);
    m_UserList.SetFocus();
    return;
  }
}
