// The person editor's weekly access times and group names.
#include "DlgGroupName.h"
#include "DlgUser.h"
#include "LanguageFrame.h"
#include "ScheduleDbLock.h"
#include "ZLEnrollData.h"
#include "ZLEnrollUI.h"

CString CDlgUser::SlotsToDayText(const BYTE* pBytes, int nLength) {
  CString strText;
  const int nSlots = nLength * 4 < ZLENROLL_SLOTS_PER_DAY ? nLength * 4 : ZLENROLL_SLOTS_PER_DAY;
  auto isSet = [&](int s) { return (pBytes[s / 4] >> (6 - 2 * (s % 4))) & 1; };
  auto append = [&](int nStart, int nEnd) {
    CString strRange;
    strRange.Format(u"%02d%02d-%02d%02d", nStart / 12, (nStart % 12) * 5, nEnd / 12, (nEnd % 12) * 5);
    if (!strText.IsEmpty()) strText += u",";
    strText += strRange;
  };
  int nStart = -1;
  for (int s = 0; s < nSlots; ++s) {
    if (isSet(s)) {
      if (nStart < 0) nStart = s;
    } else if (nStart >= 0) {
      append(nStart, s);
      nStart = -1;
    }
  }
  // A run still open at the end of the day ends at 2400.
  if (nStart >= 0) append(nStart, ZLENROLL_SLOTS_PER_DAY);
  return strText;
}

void CDlgUser::OnBnClickedSchedule() {
  strUserFaces* pUser = SelectedUser();
  if (!pUser) return;
  strFaceUser& u = pUser->user;
  {
    CScheduleDbLock lock;
    void* hDb = ZLEnrollUI_GetScheduleDB();
    ZLEnrollData_New(hDb);
    for (int d = 0; d < 7; ++d) {
      ZLEnrollData_SetData_WorkTime(0, d, 0, 0, 0, 24, 0);
      const CString strDay = u.strSchedule[d];
      int nPos = 0;
      while (nPos <= strDay.GetLength() && !strDay.IsEmpty()) {
        int nComma = strDay.Find(u',', nPos);
        if (nComma < 0) nComma = strDay.GetLength();
        const CString strRange = strDay.Mid(nPos, nComma - nPos);
        nPos = nComma + 1;
        if (strRange.GetLength() != 9 || strRange.Find(u'-') < 0) {
          CString strTrace;
          strTrace.Format(u"Time Format Err, %s Day%d=%s\n", u.strName.GetString(), d, strDay.GetString());
          ::OutputDebugStringW(strTrace);
          u.strSchedule[d].Empty();
          continue;
        }
        const int nStartHour = _wtoi(strRange.Mid(0, 2)), nStartMinute = _wtoi(strRange.Mid(2, 2));
        const int nEndHour = _wtoi(strRange.Mid(5, 2)), nEndMinute = _wtoi(strRange.Mid(7, 2));
        ZLEnrollData_SetData_WorkTime(0, d, 1, nStartHour, nStartMinute / 5, nEndHour, nEndMinute / 5);
      }
    }
    ZLEnrollData_SaveDataToDB(1, 0, 0);
    ZLEnrollData_Delete();
    ZLEnrollUI_ReleaseScheduleDB(hDb);
  }
  // The dialog takes the schedule lock itself while it reads and saves.
  ZLEnrollUI_Create();
  const int nResult = ZLEnrollUI_CreateWorkTimeDlg();
  ZLEnrollUI_Delete();
  if (nResult != 1) return;

  CScheduleDbLock lock;
  void* hDb = ZLEnrollUI_GetScheduleDB();
  ZLEnrollData_New(hDb);
  for (int d = 0; d < 7; ++d) {
    int nLength = 0;
    BYTE* pBytes = nullptr;
    if (!ZLEnrollData_GetWorkTimeData(0, d, &nLength, &pBytes) || !pBytes) continue;
    const CString strText = SlotsToDayText(pBytes, nLength);
    if (strText != u.strSchedule[d]) {
      u.strSchedule[d] = strText;
      u.nScheduleEdited = 1;
    }
  }
  ZLEnrollData_Delete();
  ZLEnrollUI_ReleaseScheduleDB(hDb);
}

void CDlgUser::OnCbnSelchangeSchedule() { m_btnSchedule.EnableWindow(m_cbSchedule.GetCurSel() == 0); }

void CDlgUser::OnBnClickedEditGroupName() {
  const int nLine = m_cbGroup.GetCurSel();
  if (nLine < 0) return;
  // The line's own group, by its item data.
  const int nNo = static_cast<int>(static_cast<INT_PTR>(m_cbGroup.GetItemData(nLine)));
  strGroupMapping* pMap = nullptr;
  for (POSITION pos = m_GroupMappings.GetHeadPosition(); pos && !pMap;) {
    strGroupMapping* p = m_GroupMappings.GetNext(pos);
    if (p->nNo == nNo) pMap = p;
  }
  if (!pMap) return;
  CDlgGroupName dlg(g_bRtlLayout ? IDD_GROUP_NAME_RTL : IDD_GROUP_NAME);
  dlg.m_strName = pMap->strName;
  dlg.m_nInterval = pMap->nInterval;
  if (dlg.DoModal() != IDOK) return;
  if (dlg.m_strName == pMap->strName && dlg.m_nInterval == pMap->nInterval) return;
  pMap->strName = dlg.m_strName;
  pMap->nInterval = dlg.m_nInterval;
  const DWORD_PTR nData = m_cbGroup.GetItemData(nLine);
  m_cbGroup.DeleteString(static_cast<UINT>(nLine));
  const int n = m_cbGroup.InsertString(nLine, pMap->strName);
  m_cbGroup.SetItemData(n, nData);
  m_cbGroup.SetCurSel(n);
  AdjustComboDroppedWidth(&m_cbGroup);
}
