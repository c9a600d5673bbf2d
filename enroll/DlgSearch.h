#pragma once
// CDlgSearch: finds persons of the editor's list by a part of their name while the
// user types; a newer text cancels a search still running.
#include "afxcoll.h"
#include "afxwin.h"

#define IDD_USER_SEARCH 4010
#define IDD_USER_SEARCH_RTL 4110
#define IDC_US_TEXT 4019
#define IDC_US_RESULTS 4029
#define WM_US_RESULT (WM_USER + 107)

class CDlgSearch : public CDialog {
  DECLARE_DYNAMIC(CDlgSearch)
 public:
  explicit CDlgSearch(UINT nIDTemplate);
  ~CDlgSearch() override;

  void SetUserList(const CListCtrl& list);
  BOOL OnInitDialog() override;
  void DoSearch();

  CString m_strChosen;
  HANDLE m_hFlagMutex;
  int m_bValid = 0;
  HANDLE m_hResultMutex;
  CStringArray m_arResults;
  CStringArray m_arNames;
  CStringArray m_arLowerNames;
  HANDLE m_hThread = nullptr;
  HANDLE m_hQuitEvent = nullptr;
  HANDLE m_hSearchEvent = nullptr;
  CString m_strSearch;
  CListBox m_Results;

 protected:
  static DWORD WINAPI SearchThread(LPVOID pParam);
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnDestroy();
  afx_msg void OnEnChangeSearchText() {}
  afx_msg void OnEnUpdateSearchText();
  afx_msg void OnBnClickedOk();
  afx_msg LRESULT OnSearchResult(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
