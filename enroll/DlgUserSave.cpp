// The person editor's field checks, card mask, field exchange, OK and Cancel.
#include "CardDigits.h"
#include "CardEncode.h"
#include "DlgUser.h"
#include "LanguageFrame.h"
#include "PersonLimits.h"

namespace {

// The largest value of a field of b bits (all set for 64, 0 above 64).
unsigned long long FieldMax(int nBits) {
  if (nBits <= 0 || nBits > 64) return 0;
  if (nBits == 64) return ~0ULL;
  return (1ULL << nBits) - 1;
}

unsigned long long ReadDecimal(const CString& strText) {
  if (strText.IsEmpty()) return 0;
  return _wcstoui64(strText.GetString(), nullptr, 10);
}

}  // namespace

// The e-mail rule: an at sign not first, a dot not first, the last dot at least two
// places after the first at sign and not last.
bool IsMailAddressValid(const CString& strMail) {
  const int nAt = strMail.Find(u'@');
  const int nDot = strMail.Find(u'.');
  if (nAt <= 0 || nDot <= 0) return false;
  const int nLastDot = strMail.ReverseFind(u'.');
  return nLastDot >= nAt + 2 && nLastDot != strMail.GetLength() - 1;
}

// The card text holds something besides mask literals and prompts.
static bool CardTextHasInput(const CString& strCard) {
  for (int i = 0; i < strCard.GetLength(); ++i) {
    const WCHAR c = strCard[i];
    if (c != u'_' && c != u'-' && c != u' ') return true;
  }
  return false;
}

CString CardMaskFor(const strCustomizeCard* pCard) {
  if (IsPlain64Card(pCard)) return u"BBBB BBBB BBBB BBBB";
  const int f = CardFacilityDigits(pCard), n = CardNumberDigits(pCard);
  CString strMask(u'#', f);
  if (f >= 1 && n >= 1) strMask += u"-";
  strMask += CString(u'#', n);
  return strMask;
}

BOOL CDlgUser::UpdateCardMask(int nCardType) {
  const strCustomizeCard* pCard = GetCustomizeCard(nCardType);
  if (!pCard) return FALSE;
  m_edCard.SetMask(CardMaskFor(pCard));
  return TRUE;
}

void CDlgUser::OnCbnSelchangeCardEncode() {
  const int nSel = m_cbCardEncode.GetCurSel();
  if (nSel == m_nCardEncodeSel) return;
  m_nCardEncodeSel = nSel;
  if (nSel <= 0) {
    m_edCard.EnableWindow(FALSE);
    if (m_nCardTypeCount > 0) UpdateCardMask(m_pCardTypes[0].nCardType);
  } else if (nSel - 1 < m_nCardTypeCount) {
    m_edCard.EnableWindow(TRUE);
    UpdateCardMask(m_pCardTypes[nSel - 1].nCardType);
  }
}

int CDlgUser::ValidateUser(BOOL bShowMessages) {
  UpdateData(TRUE);
  auto fail = [&](int nFocus, const CString& strText) {
    if (CWnd* p = GetDlgItem(nFocus)) p->SetFocus();
    if (bShowMessages) MessageBoxText(strText, MB_OK);
    return 0;
  };
  if (m_strName == u"") return fail(IDC_PE_NAME, GetLangText(u"TIP_6", u"Some fields can not be blank"));
  if (Utf8ByteLength(m_strName) > PersonNameByteLimit(m_Conn.nDeviceType))
    return fail(IDC_PE_NAME, GetLangText(u"TIP_7", u"Over field length limit"));

  const int nCardSel = m_cbCardEncode.GetCurSel();
  if (nCardSel > 0) {
    if (m_strCardNo.Find(u'_') >= 0) return fail(IDC_PE_CARD, GetLangText(u"FormatExample", u"Card Format Error"));
    const strCustomizeCard* pCard =
        nCardSel - 1 < m_nCardTypeCount ? GetCustomizeCard(m_pCardTypes[nCardSel - 1].nCardType) : nullptr;
    if (pCard && !IsPlain64Card(pCard)) {
      const int p = m_strCardNo.Find(u'-');
      const CString strFacility = p >= 0 ? m_strCardNo.Left(p) : CString();
      const CString strNumber = p >= 0 ? m_strCardNo.Mid(p + 1) : m_strCardNo;
      const unsigned long long nFacMax = FieldMax(pCard->nFacilityBits);
      const unsigned long long nNumMax = FieldMax(pCard->nNumberBits);
      if (ReadDecimal(strFacility) > nFacMax || ReadDecimal(strNumber) > nNumMax) {
        const int f = CardFacilityDigits(pCard), n = CardNumberDigits(pCard);
        CString strPattern, strMin, strMax, strText;
        if (f == 0) {
          strPattern.Format(u"%%0%dllu", n);
          strMin.Format(strPattern, 0ULL);
          strMax.Format(strPattern, nNumMax);
        } else {
          strPattern.Format(u"%%0%dllu-%%0%dllu", f, n);
          strMin.Format(strPattern, 0ULL, 0ULL);
          strMax.Format(strPattern, nFacMax, nNumMax);
        }
        strText.Format(GetLangText(u"CardNoRange", u"The range of Card Number is between %s and %s"),
                       strMin.GetString(), strMax.GetString());
        return fail(IDC_PE_CARD, strText);
      }
    }
  }

  if (CardTextHasInput(m_strCardNo)) {
    const int nRows = m_UserList.GetItemCount();
    for (int i = 0; i < nRows; ++i) {
      auto* pOther = reinterpret_cast<strUserFaces*>(m_UserList.GetItemData(i));
      if (!pOther || pOther == m_pCurrentUser) continue;
      if (pOther->user.strCardNo == m_strCardNo)
        return fail(IDC_PE_CARD, GetLangText(u"CardNoDuplicate", u"Card Number is duplicate."));
    }
  }
  if (!m_strEmail.IsEmpty() && !IsMailAddressValid(m_strEmail))
    return fail(IDC_PE_EMAIL, GetLangText(u"MailIncorrect", u"E-mail address is incorrect"));
  if (m_FaceList.GetItemCount() < 1)
    return fail(IDC_PE_FACE_LIST, GetLangText(u"TIP_5", u"Please add at least one photo"));
  const int nGroupSel = m_cbGroup.GetCurSel();
  if (nGroupSel >= 0 && static_cast<int>(static_cast<INT_PTR>(m_cbGroup.GetItemData(nGroupSel))) == -1)
    return fail(IDC_PE_GROUP, GetLangText(u"TIP_GroupDeleted", u"Please select a valid group"));
  return 1;
}

int CDlgUser::ExchangeUserFields(strUserFaces* pUser, BOOL bStore) {
  if (!pUser) return 0;
  const bool bType10 = m_Conn.nDeviceType == 10;
  strFaceUser& r = pUser->user;
  if (!bStore) {
    int nFound = -1;
    if (r.nCardType != 0) {
      UpdateCardMask(r.nCardType);
      for (int i = 0; i < m_nCardTypeCount; ++i)
        if (m_pCardTypes[i].nCardType == r.nCardType) {
          nFound = i;
          break;
        }
    }
    m_cbCardEncode.SetCurSel(nFound >= 0 ? nFound + 1 : 0);
    m_nCardEncodeSel = nFound >= 0 ? nFound + 1 : 0;
    m_edCard.EnableWindow(nFound >= 0);

    m_strName = r.strName;
    m_strOrg = r.strOrg;
    if (bType10) m_strOrg.Replace(u"#", u",");
    m_strCardNo = r.strCardNo;
    m_strID1 = r.strID1;
    m_strID2 = r.strID2;
    m_strEmail = r.strEmail;

    for (int i = m_cbGroup.GetCount() - 1; i >= 0; --i)
      if (static_cast<int>(static_cast<INT_PTR>(m_cbGroup.GetItemData(i))) == -1) m_cbGroup.DeleteString(i);
    int nGroupRow = -1;
    for (int i = 0; i < m_cbGroup.GetCount(); ++i)
      if (static_cast<int>(static_cast<INT_PTR>(m_cbGroup.GetItemData(i))) == r.nGroup) {
        nGroupRow = i;
        break;
      }
    if (nGroupRow < 0) {
      CString strText;
      strText.Format(u"(%s)", GetLangText(u"DeletedGroup", u"Deleted Group").GetString());
      for (POSITION pos = m_DisabledGroups.GetHeadPosition(); pos;) {
        const strGroupMapping& g = m_DisabledGroups.GetNext(pos);
        if (g.nNo == r.nGroup) {
          strText += u" " + g.strName;
          break;
        }
      }
      nGroupRow = m_cbGroup.AddString(strText);
      m_cbGroup.SetItemData(nGroupRow, static_cast<DWORD_PTR>(static_cast<INT_PTR>(-1)));
    }
    m_cbGroup.SetCurSel(nGroupRow);
    m_cbSchedule.SetCurSel(r.nScheduleNo);
    m_btnSchedule.EnableWindow(m_cbSchedule.GetCurSel() == 0);
    UpdateData(FALSE);
    return 1;
  }

  UpdateData(TRUE);
  const bool bNameChanged = m_strName != r.strName;
  strFaceUser n(r);
  n.strName = m_strName;
  n.strOrg = m_strOrg;
  if (bType10) n.strOrg.Replace(u",", u"#");
  n.strCardNo = m_strCardNo;
  n.strID1 = m_strID1;
  n.strID2 = m_strID2;
  n.strEmail = m_strEmail;
  const int nGroupSel = m_cbGroup.GetCurSel();
  n.nGroup = nGroupSel >= 0 ? static_cast<int>(static_cast<INT_PTR>(m_cbGroup.GetItemData(nGroupSel))) : -1;
  if (m_cbSchedule.GetCount() > 0) n.nScheduleNo = m_cbSchedule.GetCurSel();
  const int nCardSel = m_cbCardEncode.GetCurSel();
  if (nCardSel > 0 && nCardSel - 1 < m_nCardTypeCount) {
    n.nCardType = m_pCardTypes[nCardSel - 1].nCardType;
  } else {
    n.nCardType = 0;
    n.strCardNo.Empty();
  }
  // Into the record at hand, whatever other entry may share its UUID.
  pUser->MergeUser(&n);
  if (bNameChanged) {
    if (m_bInNotify) {
      // Inside a change of the list: refill it once that change is done.
      PostMessage(WM_PE_RESULT, 0, 4);
    } else {
      FillUserList();
      ReselectRow(m_pCurrentUser);
    }
  }
  return 1;
}

BOOL CDlgUser::HasPendingChange(const strUserFaces* pUser, BOOL bCountNewPersons) {
  if (bCountNewPersons && !pUser->bFromDevice) return TRUE;
  if (pUser->nState != 0) return TRUE;
  for (const strFaceImage* pFace : pUser->faces)
    if (pFace && (!pFace->bFromDevice || pFace->nState == 2 || pFace->nState == 3)) return TRUE;
  return FALSE;
}

void CDlgUser::OnBnClickedOk() {
  if (m_pCurrentUser) {
    if (!ValidateUser(TRUE)) return;
    ExchangeUserFields(m_pCurrentUser, TRUE);
  }
  AskSyncAndApply();
}

void CDlgUser::OnBnClickedCancel() {
  int ok = 1;
  if (m_pCurrentUser) {
    ok = ValidateUser(FALSE);
    if (ok) ExchangeUserFields(m_pCurrentUser, TRUE);
  }
  bool bPending = false;
  for (const strUserFaces* pUser : *m_pUserList)
    if (HasPendingChange(pUser, TRUE)) {
      bPending = true;
      break;
    }
  if (!bPending && ok) {
    EndDialog(IDCANCEL);
    return;
  }
  if (MessageBoxText(GetLangText(u"TIP_4", u"User info changed, save before exit?"), MB_YESNO) != IDYES) {
    EndDialog(IDCANCEL);
    return;
  }
  if (!ok && !ValidateUser(TRUE)) return;
  if (!ok && m_pCurrentUser) ExchangeUserFields(m_pCurrentUser, TRUE);
  AskSyncAndApply();
}
