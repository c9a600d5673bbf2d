// The person editor: construction, set-up of the window, the worker, the person list
// and the person switch, thumbnails, the welcome image and destruction.
#include "DlgUser.h"

#include <curl/curl.h>

#include <cmath>
#include <vector>

#include "CardEncode.h"
#include "DlgLoading.h"
#include "FaceDataParser.h"
#include "FaceGroupConfig.h"
#include "LanguageFrame.h"
#include "PersonLimits.h"
#include "ScheduleDbLock.h"
#include "SyncData.h"
#include "ZLEnrollData.h"
#include "ZLEnrollUI.h"
#include "gdiplus.h"

namespace {
constexpr UINT kTimerApply = 1, kTimerLoad = 2, kTimerPlace = 3;
}  // namespace

// The host executable's folder (the path up to its last separator).
CString GetExeFolder() {
  WCHAR szPath[520] = {};
  ::GetModuleFileNameW(nullptr, szPath, 520);
  CString strPath(szPath);
  int n = strPath.ReverseFind(u'/');
  if (n < 0) n = strPath.ReverseFind(u'\\');
  return n >= 0 ? strPath.Left(n) : strPath;
}

// The text in the ANSI code page, zero-terminated, in a zeroed buffer.
void WideToAnsiBuffer(const CString& strText, char* pBuffer, int nSize) {
  if (!pBuffer || nSize <= 0) return;
  memset(pBuffer, 0, static_cast<size_t>(nSize));
  if (strText.IsEmpty()) return;
  ::WideCharToMultiByte(CP_ACP, 0, strText.GetString(), -1, pBuffer, nSize - 1, nullptr, nullptr);
  pBuffer[nSize - 1] = 0;
}

int IsUserNameFree(const CDlgUser* pDlg, CString strName) {
  if (!pDlg || !::IsWindow(pDlg->m_UserList.GetSafeHwnd())) return 0;
  const int nRows = pDlg->m_UserList.GetItemCount();
  for (int i = 0; i < nRows; ++i) {
    auto* pUser = reinterpret_cast<strUserFaces*>(pDlg->m_UserList.GetItemData(i));
    if (pUser && pUser->user.strName == strName) return 0;
  }
  return 1;
}

IMPLEMENT_DYNAMIC(CDlgUser, CDialog)

BEGIN_MESSAGE_MAP(CDlgUser, CDialog)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_PE_ADD_USER, OnBnClickedAddUser)
  ON_BN_CLICKED(IDC_PE_REMOVE_USER, OnBnClickedRemoveUser)
  ON_BN_CLICKED(IDC_PE_ADD_FACE, OnBnClickedAddFaceImage)
  ON_BN_CLICKED(IDC_PE_REMOVE_FACE, OnBnClickedRemoveFaceImage)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_PE_USER_LIST, OnLvnItemchangedUserList)
  ON_BN_CLICKED(IDOK, OnBnClickedOk)
  ON_BN_CLICKED(IDCANCEL, OnBnClickedCancel)
  ON_BN_CLICKED(IDC_PE_SCHEDULE_EDIT, OnBnClickedSchedule)
  ON_CBN_SELCHANGE(IDC_PE_SCHEDULE, OnCbnSelchangeSchedule)
  ON_BN_CLICKED(IDC_PE_GROUP_NAME, OnBnClickedEditGroupName)
  ON_WM_TIMER()
  ON_MESSAGE(WM_PE_RESULT, OnUserListResult)
  ON_MESSAGE(WM_PE_PROGRESS, OnProgressText)
  ON_BN_CLICKED(IDC_PE_SEARCH, OnBnClickedSearch)
  ON_BN_CLICKED(IDC_PE_CROP_FACE, OnBnClickedCropFaceImage)
  ON_BN_CLICKED(IDC_PE_IMPORT_IMAGE, OnBnClickedImportImage)
  ON_BN_CLICKED(IDC_PE_TIP, OnBnClickedTip)
  ON_CBN_SELCHANGE(IDC_PE_CARD_ENCODE, OnCbnSelchangeCardEncode)
  ON_BN_CLICKED(IDC_PE_ADD_WELCOME, OnBnClickedAddWelcomeImage)
  ON_BN_CLICKED(IDC_PE_REMOVE_WELCOME, OnBnClickedRemoveWelcomeImage)
  ON_BN_CLICKED(IDC_PE_CROP_WELCOME, OnBnClickedCropWelcomeImage)
  ON_WM_PAINT()
  ON_NOTIFY(LVN_GETDISPINFO, IDC_PE_USER_LIST, OnLvnGetdispinfoUserList)
  ON_NOTIFY(LVN_DELETEALLITEMS, IDC_PE_USER_LIST, OnLvnDeleteallitemsUserList)
  ON_NOTIFY(NM_CLICK, IDC_PE_FACE_LIST, OnNmClickFaceList)
END_MESSAGE_MAP()

CDlgUser::CDlgUser(UINT nIDTemplate, CWnd* /*pParent*/)
    : CDialog(nIDTemplate, nullptr), m_pUserList(new UserFacesList) {
  m_edCard.SetMask(u"");
  m_edCard.SetPromptSymbol(u' ');
  curl_global_init(CURL_GLOBAL_ALL);
}

CDlgUser::~CDlgUser() {
  if (m_pCmdParser) {
    delete m_pCmdParser;
    m_pCmdParser = nullptr;
  }
  delete[] m_pDeviceGroups;
  m_pDeviceGroups = nullptr;
  ClearGroupMappings();
  // Reached without a window (a refused set-up): free what the set-up made.
  CloseSyncTargets();
  ClearSyncLists();
  delete[] m_pFrame;
  m_pFrame = nullptr;
  delete[] m_pCardTypes;
  m_pCardTypes = nullptr;
  curl_global_cleanup();
  FreeUserList(m_pUserList);
  m_pUserList = nullptr;
}

UINT CDlgUser::TemplateId() { return g_bRtlLayout ? IDD_PERSON_EDITOR_RTL : IDD_PERSON_EDITOR; }

void CDlgUser::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_PE_FACE_COUNT, m_strFaceCount);
  DDX_Text(pDX, IDC_PE_MAX_COUNT, m_strMaxCount);
  DDX_Control(pDX, IDC_PE_USER_LIST, m_UserList);
  DDX_Control(pDX, IDC_PE_ADD_USER, m_btnAddUser);
  DDX_Control(pDX, IDC_PE_REMOVE_USER, m_btnRemoveUser);
  DDX_Control(pDX, IDC_PE_SEARCH, m_btnSearch);
  DDX_Text(pDX, IDC_PE_NAME, m_strName);
  DDX_Control(pDX, IDC_PE_GROUP, m_cbGroup);
  DDX_Text(pDX, IDC_PE_ORG, m_strOrg);
  DDX_Control(pDX, IDC_PE_CARD, m_edCard);
  DDX_Text(pDX, IDC_PE_CARD, m_strCardNo);
  DDX_Control(pDX, IDC_PE_CARD_ENCODE, m_cbCardEncode);
  DDX_Control(pDX, IDC_PE_SCHEDULE, m_cbSchedule);
  DDX_Control(pDX, IDC_PE_SCHEDULE_EDIT, m_btnSchedule);
  DDX_Text(pDX, IDC_PE_ID1, m_strID1);
  DDX_Text(pDX, IDC_PE_ID2, m_strID2);
  DDX_Text(pDX, IDC_PE_EMAIL, m_strEmail);
  DDX_Control(pDX, IDC_PE_FACE_LIST, m_FaceList);
  DDX_Control(pDX, IDC_PE_ADD_FACE, m_btnAddFace);
  DDX_Control(pDX, IDC_PE_REMOVE_FACE, m_btnRemoveFace);
  DDX_Control(pDX, IDC_PE_CROP_FACE, m_btnCropFace);
  DDX_Control(pDX, IDC_PE_IMPORT_IMAGE, m_btnImport);
  DDX_Control(pDX, IDC_PE_TIP, m_btnTip);
  DDX_Control(pDX, IDC_PE_WELCOME, m_Welcome);
  DDX_Control(pDX, IDC_PE_ADD_WELCOME, m_btnAddWelcome);
  DDX_Control(pDX, IDC_PE_REMOVE_WELCOME, m_btnRemoveWelcome);
  DDX_Control(pDX, IDC_PE_CROP_WELCOME, m_btnCropWelcome);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CDlgUser::OnInitDialog() {
  CDialog::OnInitDialog();
  Gdiplus::GdiplusStartupInput gdiplusInput;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplusInput, nullptr);

  // Groups.
  for (POSITION pos = m_GroupMappings.GetHeadPosition(); pos;) {
    strGroupMapping* pMap = m_GroupMappings.GetNext(pos);
    const int n = m_cbGroup.AddString(pMap->strName);
    if (n >= 0) m_cbGroup.SetItemData(n, static_cast<DWORD_PTR>(static_cast<INT_PTR>(pMap->nNo)));
  }
  m_cbGroup.SetCurSel(0);
  AdjustComboDroppedWidth(&m_cbGroup);

  m_btnImport.ShowWindow(SW_HIDE);

  m_hQuitEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hApplyEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hListEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hFacesEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hWorker = ::CreateThread(nullptr, 0, WorkerThread, this, 0, nullptr);

  LoadScheduleSets();

  CClientDC dc(this);
  const int nDpi = dc.GetDeviceCaps(LOGPIXELSX);
  m_nScale = (nDpi == 96 || nDpi <= 0) ? 1 : ::MulDiv(1, nDpi, 96);
  if (m_nScale < 1) m_nScale = 1;

  SetupButtons();
  LayoutByDeviceType();

  // Thumbnails.
  CRect rcFaces;
  m_FaceList.GetClientRect(&rcFaces);
  int nSize = rcFaces.Width() / 3;
  if (nSize % 2) --nSize;
  m_nThumbSize = nSize < 120 ? 120 : nSize;
  CRect rcUsers;
  m_UserList.GetClientRect(&rcUsers);
  m_UserList.InsertColumn(0, u"NO HEADER", LVCFMT_LEFT, rcUsers.Width());
  m_ThumbList.Create(m_nThumbSize, m_nThumbSize, ILC_COLOR32, 0, 1);
  m_FaceList.SetImageList(&m_ThumbList, LVSIL_NORMAL);

  InitTexts();

  m_edCard.SetInsertMode(FALSE);
  m_edCard.SetAutoTab(TRUE);
  m_edCard.SetPromptSymbol(u'_');
  LoadCardTypes();

  EnableWindow(FALSE);

  StartLoadingWindow();

  ::SetEvent(m_hListEvent);
  BeginWaitCursor();
  return TRUE;
}

void CDlgUser::LoadScheduleSets() {
  m_cbSchedule.AddString(GetLangText(u"UserDefine", u"User Define"));
  const int nType = m_Conn.nDeviceType;
  if ((nType == 1 && !m_bHostMode1) || nType == 3 || nType == 8) {
    CScheduleDbLock lock;
    std::vector<int> numbers(256, -1);
    int* pNumbers = numbers.data();
    int nCount = 0;
    void* hDb = ZLEnrollUI_GetScheduleDB();
    ZLEnrollData_New(hDb);
    ZLEnrollData_GetTimeZoneOrScheduleSetNo(2, &nCount, &pNumbers, static_cast<int>(numbers.size()));
    if (nCount > static_cast<int>(numbers.size())) nCount = static_cast<int>(numbers.size());
    for (int i = 0; i < nCount; ++i) {
      int nDays = 0;
      BYTE* pCodes = nullptr;
      WCHAR szName[ZLENROLL_NAME_CHARS + 1] = {};
      ZLEnrollData_GetTimeScheduleData(pNumbers[i], &nDays, &pCodes, szName);
      m_cbSchedule.AddString(szName);
    }
    ZLEnrollData_Delete();
    ZLEnrollUI_ReleaseScheduleDB(hDb);
  }
  AdjustComboDroppedWidth(&m_cbSchedule);
  m_cbSchedule.SetCurSel(0);
  m_btnSchedule.EnableWindow(m_cbSchedule.GetCount() == 0);
}

void CDlgUser::LoadCardTypes() {
  WCHAR szSetting[2049] = {};
  CString strIni;
  strIni.Format(u"%s/%s", GetExeFolder().GetString(), u"CardType.ini");
  ::GetPrivateProfileStringW(u"Setting", u"CardEncodeType", u"", szSetting, 2048, strIni);
  std::vector<char> ansi(2048 * 4 + 1);
  WideToAnsiBuffer(szSetting, ansi.data(), static_cast<int>(ansi.size()));
  LoadCardBitsData(ansi.data());
  const int nCount = GetAllCardTypeCount();
  if (nCount <= 0) return;

  std::vector<int> ids;
  void* pos = CardBitsListGetHeadPosition();
  while (pos && static_cast<int>(ids.size()) < nCount) ids.push_back(CardBitsListGetNext(&pos));
  std::vector<strCardTypeData> all(static_cast<size_t>(nCount));
  const int nGot = GetAllCardTypeData(all.data(), nCount);
  m_nCardTypeCount = static_cast<int>(ids.size());
  m_pCardTypes = new strCardTypeData[m_nCardTypeCount > 0 ? m_nCardTypeCount : 1]();
  for (int i = 0; i < m_nCardTypeCount; ++i) {
    for (int k = 0; k < nGot; ++k) {
      if (all[static_cast<size_t>(k)].nCardType == ids[static_cast<size_t>(i)]) {
        m_pCardTypes[i] = all[static_cast<size_t>(k)];
        break;
      }
    }
  }
  m_cbCardEncode.AddString(GetLangText(u"None", u"None"));
  for (int i = 0; i < m_nCardTypeCount; ++i)
    m_cbCardEncode.AddString(m_pCardTypes[i].pName ? m_pCardTypes[i].pName : u"");
  m_cbCardEncode.SetCurSel(0);
  m_nCardEncodeSel = 0;
  m_edCard.EnableWindow(FALSE);
  m_edCard.SetMask(u"###-#####");
}

void CDlgUser::InitTexts() {
  if (g_pLangFont) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(*g_pLangFont)), TRUE);
  const int nType = m_Conn.nDeviceType;
  static const struct { int id; const char16_t* key; } kLabels[] = {
      {IDC_PE_NAME_LABEL, u"Name2"},         {IDC_PE_GROUP_LABEL, u"Group"},
      {IDC_PE_ORG_LABEL, u"Organization"},   {IDC_PE_SCHEDULE_LABEL, u"AccessSchedule"},
      {IDC_PE_CARD_LABEL, u"CardNo"},        {IDC_PE_CARD_ENCODE_LABEL, u"CardEncode"},
      {IDC_PE_ID1_LABEL, u"Note1"},          {IDC_PE_ID2_LABEL, u"Note2"},
      {IDC_PE_EMAIL_LABEL, u"EMail"},
  };
  for (const auto& l : kLabels) SetItemLangTextByKey(this, l.id, l.key);
  if (nType == 10) {
    SetItemLangTextByKey(this, IDC_PE_ORG_LABEL, u"CardNo");
    SetItemLangTextByKey(this, IDC_PE_ID1_LABEL, u"Note");
  }

  CString strTip = GetLangText(u"TIP_8",
                               u"Face size should be at least 90 pixels, Recommend size for enrollment is 120-250 "
                               u"pixesl.\r\nMaximum file size of face image is 350 KB.\r\nMaximum amount of face "
                               u"image per person is 20");
  if (nType == 10 || nType == 7) {
    strTip.Format(GetLangText(u"TIP_ImageSizeLimit", u"The maximum file size of a face image is %d KB."),
                  nType == 10 ? 200 : 50);
  }
  const struct { CButtonST* btn; const char16_t* key; const char16_t* def; } kTips[] = {
      {&m_btnAddUser, u"Add", u"Add"},           {&m_btnRemoveUser, u"Remove", u"Remove"},
      {&m_btnSearch, u"Search", u"Search"},      {&m_btnAddFace, u"Add", u"Add"},
      {&m_btnRemoveFace, u"Remove", u"Remove"},  {&m_btnCropFace, u"CropImage", u"Crop Image"},
      {&m_btnAddWelcome, u"Add", u"Add"},        {&m_btnRemoveWelcome, u"Remove", u"Remove"},
      {&m_btnCropWelcome, u"CropImage", u"Crop Image"},
      {&m_btnOK, u"OK", u"OK"},                  {&m_btnCancel, u"Cancel", u"Cancel"},
  };
  for (const auto& t : kTips) {
    t.btn->SetWindowText(u"");
    t.btn->SetTooltipText(GetLangText(t.key, t.def));
  }
  m_btnTip.SetWindowText(u"");
  m_btnTip.SetTooltipText(strTip);

  const CString strEnroll = GetLangText(u"FaceEnroll", u"Face Enrollment");
  CString strCaption;
  if (nType == 2) {
    strCaption.Format(u"%s", strEnroll.GetString());
  } else if (nType == 9) {
    strCaption.Format(u"%s - %s", strEnroll.GetString(), m_strDisplayName.GetString());
  } else {
    WCHAR szAddress[520] = {};
    ::MultiByteToWideChar(CP_THREAD_ACP, 0, m_Device.szAddress, -1, szAddress, 519);
    strCaption.Format(u"%s - %s (%s)", strEnroll.GetString(), m_strDisplayName.GetString(), szAddress);
  }
  SetWindowText(strCaption);
}

DWORD WINAPI CDlgUser::WorkerThread(LPVOID pParam) {
  auto* pDlg = static_cast<CDlgUser*>(pParam);
  HANDLE events[4] = {pDlg->m_hQuitEvent, pDlg->m_hApplyEvent, pDlg->m_hListEvent, pDlg->m_hFacesEvent};
  for (;;) {
    const DWORD w = ::WaitForMultipleObjects(4, events, FALSE, INFINITE);
    if (w == WAIT_OBJECT_0) break;
    if (w == WAIT_OBJECT_0 + 1) {
      pDlg->ApplyChangesToDevices();
    } else if (w == WAIT_OBJECT_0 + 2) {
      int nCount = 0;
      WPARAM nFailed = 1;
      if (pDlg->m_pCmdParser && pDlg->m_pCmdParser->DB_GetUserList(1, &nCount, pDlg->m_pUserList, nullptr))
        nFailed = 0;
      pDlg->PostMessage(WM_PE_RESULT, nFailed, 1);
    } else if (w == WAIT_OBJECT_0 + 3) {
      strUserFaces* pUser = pDlg->m_pFacesUser;
      if (pUser && pDlg->m_pCmdParser) pDlg->m_pCmdParser->DB_GetUserFaces(pUser, 0);
      pDlg->PostMessage(WM_PE_RESULT, 0, 2);
    }
  }
  return 0;
}

void CDlgUser::FillUserList() {
  m_UserList.DeleteAllItems();
  m_UserList.SetRedraw(FALSE);
  int nRow = 0;
  for (strUserFaces* pUser : *m_pUserList) {
    if (pUser->nState == 2) continue;
    const int n = m_UserList.InsertItem(LVIF_TEXT | LVIF_PARAM, nRow, pUser->user.strName, 0, 0, 0,
                                        reinterpret_cast<LPARAM>(pUser));
    if (n >= 0) ++nRow;
  }
  m_UserList.SetRedraw(TRUE);
}

void CDlgUser::UpdateFaceCount() {
  m_strFaceCount.Format(u"%s:%d", GetLangText(u"EnrolledFaceNo", u"Enrolled Face No").GetString(),
                        m_UserList.GetItemCount());
  m_strMaxCount.Format(u"(%s %d)", GetLangText(u"Max", u"Max.").GetString(), GetMaxUsers());
  SetDlgItemText(IDC_PE_FACE_COUNT, m_strFaceCount);
  SetDlgItemText(IDC_PE_MAX_COUNT, m_strMaxCount);
}

int CDlgUser::GetMaxUsers() const { return DevicePersonLimit(m_Conn.nDeviceType); }

strUserFaces* CDlgUser::SelectedUser() const {
  const int n = m_UserList.GetNextItem(-1, LVNI_SELECTED);
  return n >= 0 ? reinterpret_cast<strUserFaces*>(m_UserList.GetItemData(n)) : nullptr;
}

void CDlgUser::SelectUserRow(strUserFaces* pUser) {
  const int nRows = m_UserList.GetItemCount();
  for (int i = 0; i < nRows; ++i) {
    if (reinterpret_cast<strUserFaces*>(m_UserList.GetItemData(i)) == pUser) {
      m_UserList.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      m_UserList.EnsureVisible(i, FALSE);
      return;
    }
  }
}

void CDlgUser::ReselectRow(strUserFaces* pUser) {
  const BOOL bOld = m_bInSwitch;
  m_bInSwitch = TRUE;
  SelectUserRow(pUser);
  m_bInSwitch = bOld;
}

void CDlgUser::ShowPerson(strUserFaces* pUser) {
  LoadFaceThumbnails(pUser);
  ExchangeUserFields(pUser, FALSE);
  DrawWelcomeImage(pUser);
  EnableImageButtons(pUser);
  m_pCurrentUser = pUser;
}

void CDlgUser::OnLvnItemchangedUserList(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* pNM = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  *pResult = 0;
  if (pNM->uNewState == 0 || m_bInSwitch) return;
  auto* pUser = reinterpret_cast<strUserFaces*>(pNM->lParam);
  if (!pUser) pUser = reinterpret_cast<strUserFaces*>(m_UserList.GetItemData(pNM->iItem));
  if (pUser == m_pCurrentUser || !pUser) return;
  if (m_pFacesUser) return;  // a face read is under way; the window is disabled meanwhile

  BeginWaitCursor();
  EnableWindow(FALSE);
  if (m_pCurrentUser) {
    if (pNM->uNewState == (LVIS_SELECTED | LVIS_FOCUSED)) {
      if (!ValidateUser(m_nSilentToggle == 0)) {
        m_nSilentToggle = m_nSilentToggle ? 0 : 1;
        // Selected again once the list has finished this change.
        PostMessage(WM_PE_RESULT, 0, 3);
        EnableWindow(TRUE);
        EndWaitCursor();
        return;
      }
    }
    m_bInNotify = TRUE;
    ExchangeUserFields(m_pCurrentUser, TRUE);
    m_bInNotify = FALSE;
  }
  if (pUser->bFromDevice && !pUser->bFacesLoaded && m_pCmdParser && m_hFacesEvent) {
    // The read runs on the worker; the window stays disabled until it is back.
    m_pFacesUser = pUser;
    ::SetEvent(m_hFacesEvent);
    return;
  }
  ShowPerson(pUser);
  EnableWindow(TRUE);
  EndWaitCursor();
}

int CDlgUser::LoadFaceThumbnails(strUserFaces* pUser) {
  if (!pUser) return 0;
  m_ThumbList.SetImageCount(static_cast<UINT>(pUser->faces.size()));
  m_FaceList.DeleteAllItems();
  m_FaceList.SetRedraw(FALSE);
  const int S = m_nThumbSize;
  int n = 0;
  for (strFaceImage* pFace : pUser->faces) {
    if (!pFace || !pFace->pImage || (pFace->bFromDevice && pFace->nState == 2)) continue;
    const int w = static_cast<int>(pFace->pImage->GetWidth());
    const int h = static_cast<int>(pFace->pImage->GetHeight());
    if (w <= 0 || h <= 0) continue;
    const float sx = static_cast<float>(S) / static_cast<float>(w);
    const float sy = static_cast<float>(S) / static_cast<float>(h);
    const float scale = sx < sy ? sx : sy;
    int x = 0, y = 0;
    if (sx > sy)
      x = static_cast<int>((S - w * scale) / 2);
    else
      y = static_cast<int>((S - h * scale) / 2);
    Gdiplus::Bitmap thumb(S, S, PixelFormat32bppARGB);
    thumb.SetResolution(pFace->pImage->GetHorizontalResolution(), pFace->pImage->GetVerticalResolution());
    {
      Gdiplus::Graphics g(&thumb);
      g.Clear(Gdiplus::Color(255, 255, 255, 255));
      g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
      g.DrawImage(pFace->pImage, x, y, static_cast<int>(w * scale), static_cast<int>(h * scale));
    }
    HBITMAP hBmp = nullptr;
    thumb.GetHBITMAP(Gdiplus::Color(255, 255, 255, 255), &hBmp);
    CBitmap bmp;
    bmp.Attach(hBmp);
    m_ThumbList.Replace(n, &bmp, nullptr);
    const int nItem = m_FaceList.InsertItem(n, u"", n);
    if (nItem >= 0) m_FaceList.SetItemData(nItem, reinterpret_cast<DWORD_PTR>(pFace));
    ++n;
  }
  m_FaceList.SetRedraw(TRUE);
  m_FaceList.Invalidate();

  const int nMax = GetMaxFaceCount(m_Conn.nDeviceType);
  CString strFrame;
  strFrame.Format(u"%s(%d/%d)", GetLangText(u"FaceImage", u"Face Image").GetString(), n, nMax);
  SetDlgItemText(IDC_PE_FACE_FRAME, strFrame);
  m_btnAddFace.EnableWindow(n < nMax);
  const BOOL bSelected = m_FaceList.GetNextItem(-1, LVNI_SELECTED) >= 0;
  m_btnRemoveFace.EnableWindow(bSelected);
  m_btnCropFace.EnableWindow(bSelected);
  return 1;
}

void CDlgUser::DrawWelcomeImage(strUserFaces* pUser) {
  const int nType = m_Conn.nDeviceType;
  if ((nType != 3 && nType != 8) || !pUser || !m_hWnd) return;
  // Painted in OnPaint from the current person.
  InvalidateRect(&m_rcWelcome, FALSE);
}

void CDlgUser::PaintWelcomeImage(CDC* pDC, strUserFaces* pUser) {
  const int nType = m_Conn.nDeviceType;
  if ((nType != 3 && nType != 8) || !pUser) return;
  CRect rc(m_rcWelcome);
  if (rc.Width() <= 0 || rc.Height() <= 0) return;
  CDC mem;
  mem.CreateCompatibleDC(pDC);
  CBitmap surface;
  surface.CreateCompatibleBitmap(pDC, rc.Width(), rc.Height());
  CBitmap* pOld = mem.SelectObject(&surface);
  {
    Gdiplus::Graphics g(mem.GetSafeHdc());
    strFaceImage* pWelcome = pUser->pWelcome;
    if (pWelcome && pWelcome->pImage && pWelcome->nState != 2) {
      g.DrawImage(pWelcome->pImage, 0, 0, rc.Width(), rc.Height());
    } else {
      HBITMAP hDefault = ::LoadBitmapW(nullptr, MAKEINTRESOURCEW(IDB_PE_WELCOME_DEFAULT));
      Gdiplus::Bitmap* pPicture = hDefault ? Gdiplus::Bitmap::FromHBITMAP(hDefault, nullptr) : nullptr;
      if (pPicture)
        g.DrawImage(pPicture, 0, 0, rc.Width(), rc.Height());
      else
        g.Clear(Gdiplus::Color(255, 240, 240, 240));
      delete pPicture;
      if (hDefault) ::DeleteObject(hDefault);
    }
  }
  pDC->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
  mem.SelectObject(pOld);
}

void CDlgUser::MoveControl(int nID, int dx, int dy, int nWidth) {
  CWnd* pCtrl = GetDlgItem(nID);
  if (!pCtrl) return;
  CRect rc;
  pCtrl->GetWindowRect(&rc);
  ScreenToClient(&rc);
  pCtrl->SetWindowPos(nullptr, rc.left + dx, rc.top + dy, nWidth > 0 ? nWidth : rc.Width(), rc.Height(),
                      SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDlgUser::OnDestroy() {
  CDialog::OnDestroy();
  if (m_hWorker) {
    ::SetEvent(m_hQuitEvent);
    ::WaitForSingleObject(m_hWorker, INFINITE);
    ::CloseHandle(m_hWorker);
    m_hWorker = nullptr;
  }
  for (HANDLE* ph : {&m_hQuitEvent, &m_hApplyEvent, &m_hListEvent, &m_hFacesEvent}) {
    if (*ph) ::CloseHandle(*ph);
    *ph = nullptr;
  }
  delete[] m_pFrame;
  m_pFrame = nullptr;
  DestroyLoadingWindow();
  m_pParser = nullptr;
  m_pCurrentUser = nullptr;
  m_pFacesUser = nullptr;
  ClearUserList(m_pUserList);
  ClearSyncLists();
  if (m_gdiplusToken) Gdiplus::GdiplusShutdown(m_gdiplusToken);
  m_gdiplusToken = 0;
  delete[] m_pCardTypes;
  m_pCardTypes = nullptr;
  m_nCardTypeCount = 0;
  CloseSyncTargets();
}

void CDlgUser::CloseSyncTargets() {
  for (POSITION pos = m_SyncTargets.GetHeadPosition(); pos;) {
    strSyncData* pTarget = m_SyncTargets.GetNext(pos);
    if (!pTarget) continue;
    pTarget->CloseConnection();
    delete pTarget;
  }
  m_SyncTargets.RemoveAll();
}

void CDlgUser::StartLoadingWindow() {
  const UINT nTemplate = g_bRtlLayout ? 4112 : 4003;
  m_pLoading = new CDlgLoading(nTemplate);
  if (!m_pLoading->Create(nTemplate, this)) {
    delete m_pLoading;
    m_pLoading = nullptr;
  } else {
    m_pLoading->SetMessage(GetLangText(u"Loading", u"Loading"));
    m_pLoading->StepAnimation();
    SetTimer(kTimerPlace, 50);
  }
  SetTimer(kTimerLoad, 500);
}

void CDlgUser::DestroyLoadingWindow() {
  if (!m_pLoading) return;
  if (::IsWindow(m_pLoading->GetSafeHwnd())) m_pLoading->DestroyWindow();
  delete m_pLoading;
  m_pLoading = nullptr;
}

void CDlgUser::ClearSyncLists() {
  for (POSITION pos = m_Logs.GetHeadPosition(); pos;) delete m_Logs.GetNext(pos);
  m_Logs.RemoveAll();
  for (POSITION pos = m_SyncUsers.GetHeadPosition(); pos;) delete m_SyncUsers.GetNext(pos);
  m_SyncUsers.RemoveAll();
}

void CDlgUser::ClearGroupMappings() {
  for (POSITION pos = m_GroupMappings.GetHeadPosition(); pos;) delete m_GroupMappings.GetNext(pos);
  m_GroupMappings.RemoveAll();
}

int CDlgUser::MessageBoxText(const CString& strText, UINT nType) {
  return MessageBox(strText, GetLangText(u"Orvanel", u"Orvanel"), nType);
}
