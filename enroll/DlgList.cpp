// The event log window.
#include "DlgList.h"

#include "FileHelpers.h"
#include "LanguageFrame.h"
#include "SyncData.h"

IMPLEMENT_DYNAMIC(CDlgList, CDialog)

BEGIN_MESSAGE_MAP(CDlgList, CDialog)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_EVENT_OK, OnBnClickedOk)
  ON_BN_CLICKED(IDC_EVENT_CONTINUE, OnBnClickedContinue)
END_MESSAGE_MAP()

UINT CDlgList::TemplateId() { return g_bRtlLayout ? IDD_EVENT_LOG_RTL : IDD_EVENT_LOG; }

void CDlgList::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EVENT_LIST, m_List);
}

BOOL CDlgList::OnInitDialog() {
  CDialog::OnInitDialog();
  if (g_pLangFont) SetFont(g_pLangFont);
  InitList();
  FillEvents();

  SetItemLangTextByKey(this, IDC_EVENT_OK, u"OK");
  CWnd* pContinue = GetDlgItem(IDC_EVENT_CONTINUE);
  if (m_nMode == 1) {
    if (m_nHideContinue == 0)
      SetItemLangTextByKey(this, IDC_EVENT_CONTINUE, u"ContinueEnroll");
    else if (m_nHideContinue == 1 && pContinue)
      pContinue->ShowWindow(SW_HIDE);
  } else if (pContinue) {
    pContinue->ShowWindow(SW_HIDE);
  }
  SetWindowText(GetLangText(u"Log", u"Event Log"));
  return TRUE;
}

void CDlgList::InitList() {
  m_arColumns.RemoveAll();
  if (m_nMode == 0) {
    m_arColumns.Add(GetLangText(u"Name2", u"Name"));
  } else if (m_nMode == 1 || m_nMode == 3) {
    m_arColumns.Add(GetLangText(u"CameraName", u"Camera Name"));
  }
  if (m_nMode == 2) {
    m_arColumns.Add(GetLangText(u"Name2", u"Name"));
    // Every record lists the devices in the same order: the first one names the columns.
    if (m_pSyncUsers && !m_pSyncUsers->IsEmpty()) {
      strSyncUser* pFirst = m_pSyncUsers->GetHead();
      for (POSITION pos = pFirst->m_Rows.GetHeadPosition(); pos;) {
        strLog* pLog = pFirst->m_Rows.GetNext(pos);
        if (pLog) m_arColumns.Add(pLog->strDeviceName);
      }
    }
  } else {
    m_arColumns.Add(GetLangText(u"Status", u"Status"));
    m_arColumns.Add(GetLangText(u"ErrorMessage", u"Error Message"));
  }

  CRect rc;
  m_List.GetClientRect(&rc);
  const int nCount = static_cast<int>(m_arColumns.GetSize());
  const int nWidth = nCount > 0 ? rc.Width() / nCount - 3 : 0;
  for (int i = 0; i < nCount; ++i) m_List.InsertColumn(i, m_arColumns[i], LVCFMT_LEFT, nWidth);
  m_List.SetExtendedStyle(LVS_EX_INFOTIP);
}

void CDlgList::LogFailure(const strLog* pLog, const CString& strPerson) {
  WriteFaceLog(u": %s(%s), %s:%s, %s\r\n", pLog->strDeviceName.GetString(), pLog->strDeviceAddr.GetString(),
               GetLangText(u"ID2", u"ID").GetString(), strPerson.GetString(), pLog->strMessage.GetString());
}

void CDlgList::FillEvents() {
  m_List.EnableToolTips(TRUE);
  const CString strOk = GetLangText(u"Success", u"Success");
  const CString strFail = GetLangText(u"Fail", u"Fail");
  const int nColumns = static_cast<int>(m_arColumns.GetSize());

  if (m_nMode == 2) {
    if (!m_pSyncUsers) return;
    int nItem = 0;
    for (POSITION pos = m_pSyncUsers->GetHeadPosition(); pos; ++nItem) {
      strSyncUser* pUser = m_pSyncUsers->GetNext(pos);
      if (!pUser) continue;
      if (m_List.InsertItem(nItem, pUser->m_strName) < 0) continue;
      // Row k of the record belongs to column k + 1.
      int nColumn = 0;
      for (POSITION lp = pUser->m_Rows.GetHeadPosition(); lp && ++nColumn < nColumns;) {
        strLog* pLog = pUser->m_Rows.GetNext(lp);
        if (!pLog || pLog->strDeviceName != m_arColumns[nColumn]) continue;
        if (pLog->nResult) {
          m_List.SetItemText(nItem, nColumn, strOk);
        } else {
          m_List.SetItemText(nItem, nColumn, strFail, RGB(0, 0, 0), EVENT_FAIL_BK);
          m_List.SetItemToolTipText(nItem, nColumn, pLog->strDetail);
          LogFailure(pLog, pUser->m_strName);
        }
      }
    }
    return;
  }

  if (!m_pLogs) return;
  int nItem = 0;
  for (POSITION pos = m_pLogs->GetHeadPosition(); pos; ++nItem) {
    strLog* pLog = m_pLogs->GetNext(pos);
    if (!pLog) continue;
    const CString& strLabel = m_nMode == 0 ? pLog->strPerson : pLog->strDeviceName;
    const bool bHasColumns = nColumns >= 3;
    if (pLog->nResult) {
      if (m_List.InsertItem(nItem, strLabel) < 0) continue;
      if (bHasColumns) {
        m_List.SetItemText(nItem, 1, strOk);
        m_List.SetItemText(nItem, 2, pLog->strMessage);
      }
    } else {
      if (m_List.InsertItem(nItem, strLabel, RGB(0, 0, 0), EVENT_FAIL_BK) < 0) continue;
      if (bHasColumns) {
        CString strText;
        strText.Format(u"%s %s", pLog->strMessage.GetString(), pLog->strDetail.GetString());
        m_List.SetItemText(nItem, 1, strFail, RGB(0, 0, 0), EVENT_FAIL_BK);
        m_List.SetItemText(nItem, 2, strText, RGB(0, 0, 0), EVENT_FAIL_BK);
        m_List.SetItemToolTipText(nItem, 2, pLog->strDetail);
      }
      LogFailure(pLog, pLog->strPerson);
    }
  }
}
