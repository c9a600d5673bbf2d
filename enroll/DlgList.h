#pragma once
// CDlgList: the event log shown after a batch of device work. It shows the caller's
// rows (modes 0, 1, 3) or per-person records (mode 2) and appends one line per failure
// to Face.log. The caller owns and frees the rows.
#include "FaceRecords.h"
#include "XListCtrl.h"
#include "afxtempl.h"
#include "afxwin.h"

struct strSyncUser;

typedef CList<strLog*, strLog*> LogList;
typedef CList<strSyncUser*, strSyncUser*> SyncUserList;

#define IDD_EVENT_LOG 4009
#define IDD_EVENT_LOG_RTL 4106
#define IDC_EVENT_LIST 4026
#define IDC_EVENT_OK 4027
#define IDC_EVENT_CONTINUE 4029

// Background of a failed row or cell (red 227, green 29, blue 0).
#define EVENT_FAIL_BK 0x00001DE3

class CDlgList : public CDialog {
  DECLARE_DYNAMIC(CDlgList)
 public:
  explicit CDlgList(UINT nIDTemplate) : CDialog(nIDTemplate, nullptr) {}
  // The template the current reading direction calls for.
  static UINT TemplateId();

  LogList* m_pLogs = nullptr;           // modes 0, 1, 3
  SyncUserList* m_pSyncUsers = nullptr; // mode 2
  int m_nMode = 0;
  int m_nHideContinue = 0;              // mode 1: 0 show, 1 hide, other: as the template
  CStringArray m_arColumns;
  CXListCtrl m_List;

  BOOL OnInitDialog() override;
  void InitList();
  void FillEvents();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnBnClickedOk() { CDialog::OnOK(); }
  afx_msg void OnBnClickedContinue() { CDialog::OnCancel(); }
  DECLARE_MESSAGE_MAP()

 private:
  void FillPersons(const CString& strOk, const CString& strFail);
  static void LogFailure(const strLog* pLog, const CString& strPerson);
};
