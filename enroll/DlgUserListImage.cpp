#include "DlgUserListImage.h"

#include <algorithm>

#include "DialogLook.h"
#include "FaceCmdParser.h"
#include "FaceGroupConfig.h"
#include "GdiPlusBitmap.h"
#include "LanguageFrame.h"
#include "SyncData.h"
#include "gdiplus.h"

CDlgUserListImage* g_pDlgUserListImage = nullptr;

namespace {

enum : int {
  IDC_SEARCH_BOX = 4060,
  IDC_FIND_PERSON = 4027,
  IDC_GROUP_LIST = 4029,
  IDC_FACE_LIST = 4011,
  IDC_SELECTED_COUNT = 4061,
};
const int kMaxSearchNames = 101;
#ifndef LVS_EX_FLATSB
const DWORD LVS_EX_FLATSB = 0x00000100;
#endif


}  // namespace

BEGIN_MESSAGE_MAP(CDlgUserListImage, CDialog)
  ON_WM_DESTROY()
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_GROUP_LIST, OnLvnItemchangedGroupList)
  ON_NOTIFY(NM_CLICK, IDC_GROUP_LIST, OnNmClickGroupList)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_GROUP_LIST, OnLvnColumnclickGroupList)
  ON_REGISTERED_MESSAGE(WM_XLISTCTRL_CHECKBOX_CLICKED, OnCheckboxClicked)
  ON_NOTIFY(LVN_GETDISPINFO, IDC_FACE_LIST, OnLvnGetdispinfoFaceList)
  ON_NOTIFY(NM_CLICK, IDC_FACE_LIST, OnNmClickFaceList)
  ON_MESSAGE(WM_FACES_LOADED, OnFacesLoaded)
  ON_BN_CLICKED(IDC_FIND_PERSON, OnBnClickedFindPerson)
  ON_BN_CLICKED(IDOK, OnBnClickedOk)
END_MESSAGE_MAP()

CDlgUserListImage::CDlgUserListImage(UINT nTemplateId, CWnd* pParent)
    : CDialog(nTemplateId, pParent),
      m_pSource(nullptr),
      m_pUserList(nullptr),
      m_bConfirmed(FALSE),
      m_pGroupConfig(nullptr),
      m_nGroupCount(0),
      m_nCurGroup(-1),
      m_hMutex(::CreateMutexW(nullptr, FALSE, nullptr)),
      m_nQueueCount(0),
      m_hLoaderThread(nullptr),
      m_hLoaderStop(nullptr),
      m_pPlaceholder(nullptr),
      m_pPlaceholderChosen(nullptr),
      m_pChosenOverlay(nullptr),
      m_nThumbSize(80),
      m_nScale(1) {}

CDlgUserListImage::~CDlgUserListImage() {
  if (m_hMutex) ::CloseHandle(m_hMutex);
  delete m_pGroupConfig;
  delete m_pPlaceholder;
  delete m_pPlaceholderChosen;
  delete m_pChosenOverlay;
}

void CDlgUserListImage::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_GROUP_LIST, m_groupList);
  DDX_Control(pDX, IDC_FACE_LIST, m_faceList);
  DDX_Control(pDX, IDC_SEARCH_BOX, m_searchBox);
  DDX_Control(pDX, IDC_FIND_PERSON, m_btnFind);
  DDX_Control(pDX, IDC_SELECTED_COUNT, m_countLabel);
}

CDlgUserListImage::strPlace* CDlgUserListImage::PlaceOf(const strUserFaces* pPerson) const {
  auto it = m_places.find(pPerson);
  return it == m_places.end() ? nullptr : const_cast<strPlace*>(&it->second);
}

int CDlgUserListImage::GroupRowOf(const strUserFaces* pPerson) const {
  strPlace* p = PlaceOf(pPerson);
  return p ? p->nRow : -1;
}

int CDlgUserListImage::PositionOf(const strUserFaces* pPerson) const {
  strPlace* p = PlaceOf(pPerson);
  return p ? p->nPos : -1;
}

BOOL CDlgUserListImage::IsLoaded(const strUserFaces* pPerson) const {
  ::WaitForSingleObject(m_hMutex, INFINITE);
  strPlace* p = PlaceOf(pPerson);
  BOOL b = p && p->bLoaded;
  ::ReleaseMutex(m_hMutex);
  return b;
}

int CDlgUserListImage::ChosenCount() const {
  int n = 0;
  if (m_pUserList) {
    for (strUserFaces* p : *m_pUserList) n += p->bSelected ? 1 : 0;
  }
  return n;
}

BOOL CDlgUserListImage::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_pUserList) {
    EndDialog(IDCANCEL);
    return FALSE;
  }

  m_nScale = DisplayScale(this);
  bool bBig = m_nScale != 1;
  m_nThumbSize = bBig ? 120 : 80;
  m_pPlaceholder = new CBitmap;
  m_pPlaceholder->LoadBitmap(bBig ? 4093 : 4057);
  m_pPlaceholderChosen = new CBitmap;
  m_pPlaceholderChosen->LoadBitmap(bBig ? 4094 : 4058);
  m_pChosenOverlay = new CGdiPlusBitmapResource;
  m_pChosenOverlay->Load(bBig ? 4098u : 4097u, u"PNG");
  if (bBig) m_btnFind.SetIcon(4100, 4101);
  else m_btnFind.SetIcon(4030, 4031);
  MatchDialogBackground(this, m_btnFind);
  m_btnFind.SetWindowText(u"");

  // Group list.
  m_groupList.LoadCheckboxImages(bBig ? 4095 : 4008, bBig ? 26 : 13, RGB(255, 0, 255));
  CRect rcList;
  m_groupList.GetClientRect(&rcList);
  int nCol0 = bBig ? 60 : 30;
  m_groupList.InsertColumn(0, u"", LVCFMT_CENTER, nCol0);
  m_groupList.InsertColumn(1, GetLangText(u"Group", u"Group"), LVCFMT_CENTER, rcList.Width() - nCol0 - 5);
  m_groupList.SetHeaderCheckedState(0, XHEADERCTRL_UNCHECKED_IMAGE);
  m_groupList.SetHeaderCheckedState(1, XHEADERCTRL_NO_IMAGE);
  m_groupList.SetExtendedStyle(m_groupList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);

  // One entry per enabled group.
  m_pGroupConfig = new CFaceGroupConfig;
  m_pGroupConfig->Load();
  m_nGroupCount = m_pGroupConfig->m_nGroupCount;
  for (int i = 0; i < m_pGroupConfig->m_groups.GetSize(); ++i) {
    const strGroup& g = m_pGroupConfig->m_groups[i];
    if (!g.bEnable) continue;
    strGroupPeople e;
    e.nNo = g.nNo;
    e.strName = g.strName;
    m_groups.push_back(e);
  }

  // People into their groups; one outside every enabled group is shown under the first.
  m_searchBox.SetRedraw(FALSE);
  for (strUserFaces* p : *m_pUserList) {
    p->bSavedSelected = p->bSelected;
    int nRow = -1;
    for (size_t r = 0; r < m_groups.size(); ++r) {
      if (m_groups[r].nNo == p->user.nGroup) {
        nRow = static_cast<int>(r);
        break;
      }
    }
    if (nRow < 0 && !m_groups.empty()) nRow = 0;
    strPlace place;
    place.bLoaded = !p->faces.empty();
    if (nRow >= 0) {
      place.nRow = nRow;
      place.nPos = static_cast<int>(m_groups[static_cast<size_t>(nRow)].people.size());
      m_groups[static_cast<size_t>(nRow)].people.push_back(p);
    }
    m_places[p] = place;
    // The search box holds at most 101 names; typing refills it from the whole list.
    if (m_searchBox.GetCount() < kMaxSearchNames) {
      int nItem = m_searchBox.AddString(p->user.strName);
      if (nItem >= 0) m_searchBox.SetItemData(nItem, reinterpret_cast<DWORD_PTR>(p));
    }
  }
  m_searchBox.m_nCompletion = 2;
  m_searchBox.m_bFitDropWidth = 1;
  m_searchBox.m_bToolTips = 1;
  m_searchBox.m_bItemTips = 0;
  m_searchBox.m_bTipAtLeft = 0;
  m_searchBox.m_listBox.m_bToolTips = 1;
  m_searchBox.m_listBox.m_bItemTips = 0;
  m_searchBox.m_listBox.m_bTipAtLeft = 0;
  m_searchBox.SetRedraw(TRUE);

  for (size_t r = 0; r < m_groups.size(); ++r) {
    int nRow = static_cast<int>(r);
    m_groupList.InsertItem(nRow, u"");
    m_groupList.SetItemText(nRow, 1, m_groups[r].strName);
    m_groupList.SetItemData(nRow, reinterpret_cast<DWORD_PTR>(&m_groups[r]));
    UpdateGroupCheck(nRow);
  }

  // Face list: one image slot serves every thumbnail.
  m_imageList.Create(m_nThumbSize, m_nThumbSize, ILC_COLOR24 | ILC_MASK, 2, 1);
  m_faceList.SetImageList(&m_imageList, LVSIL_SMALL);
  m_faceList.SetImageList(&m_imageList, LVSIL_NORMAL);
  m_imageList.SetImageCount(1);
  m_faceList.InsertColumn(0, u"Column 1", LVCFMT_LEFT, 200);
  m_faceList.SetExtendedStyle(m_faceList.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT |
                              LVS_EX_FLATSB | LVS_EX_INFOTIP);

  if (!m_groups.empty()) {
    m_nCurGroup = 0;
    m_groupList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_groupList.EnsureVisible(0, FALSE);
    m_groupList.SetFocus();
    m_faceList.SetItemCountEx(static_cast<int>(m_groups[0].people.size()), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  }
  UpdateSelectedCount();

  m_hLoaderStop = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hLoaderThread = ::CreateThread(nullptr, 0, LoadFacesThread, this, 0, nullptr);

  if (g_pLangFont) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(g_pLangFont->GetSafeHandle()), TRUE);
  SetItemLangTextByKey(this, IDOK, u"OK");
  SetWindowText(GetLangText(u"FaceSelection", u"Face Selection"));

  g_pDlgUserListImage = this;
  return TRUE;
}

// ---------------------------------------------------------------- faces

void CDlgUserListImage::ResetFaceList(int nRow) {
  if (nRow < 0 || nRow >= static_cast<int>(m_groups.size())) return;
  m_faceList.SetRedraw(FALSE);
  m_faceList.DeleteAllItems();
  m_faceList.SetItemCountEx(static_cast<int>(m_groups[static_cast<size_t>(nRow)].people.size()),
                            LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  m_faceList.SetRedraw(TRUE);
}

void CDlgUserListImage::OnLvnItemchangedGroupList(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* p = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  *pResult = 0;
  if (!p || p->iItem < 0) return;
  if ((p->uNewState & LVIS_SELECTED) && !(p->uOldState & LVIS_SELECTED) && p->iItem != m_nCurGroup) {
    m_nCurGroup = p->iItem;
    ResetFaceList(m_nCurGroup);
  }
}

void CDlgUserListImage::OnNmClickGroupList(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* p = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  *pResult = 0;
  if (p && p->iItem < 0 && m_nCurGroup >= 0) {
    m_groupList.SetItemState(m_nCurGroup, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
}

void CDlgUserListImage::OnLvnColumnclickGroupList(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* p = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  *pResult = 0;
  if (p && p->iSubItem == 0) {
    for (int r = 0; r < static_cast<int>(m_groups.size()); ++r) {
      int nBox = m_groupList.GetItemData(r) ? m_groupList.GetCheckbox(r, 0) : 1;
      SetGroupSelection(r, nBox != 0 ? 1 : 0);
    }
  }
  ResetFaceList(m_nCurGroup);
}

LRESULT CDlgUserListImage::OnCheckboxClicked(WPARAM wParam, LPARAM lParam) {
  ApplyGroupCheck(static_cast<int>(wParam), static_cast<int>(lParam));
  return 0;
}

void CDlgUserListImage::BuildThumbnail(strUserFaces* pPerson, bool bLoaded) {
  Gdiplus::Bitmap* pFace = nullptr;
  if (bLoaded && !pPerson->faces.empty()) pFace = pPerson->faces.front()->pImage;
  if (!pFace) {
    CBitmap* pBmp = pPerson->bSelected ? m_pPlaceholderChosen : m_pPlaceholder;
    if (!pBmp || !pBmp->GetSafeHandle()) {
      if (!m_pPlaceholder->GetSafeHandle()) m_pPlaceholder->LoadBitmap(4057);
      pBmp = m_pPlaceholder;
    }
    m_imageList.Replace(0, pBmp, nullptr);
    return;
  }
  int w = static_cast<int>(pFace->GetWidth());
  int h = static_cast<int>(pFace->GetHeight());
  int nSide = std::min(w, h);
  int n = m_nThumbSize;
  Gdiplus::Bitmap thumb(n, n, PixelFormat24bppRGB);
  {
    Gdiplus::Graphics g(&thumb);
    g.SetPageUnit(Gdiplus::UnitPixel);
    g.DrawImage(pFace, Gdiplus::Rect(0, 0, n, n), (w - nSide) / 2, (h - nSide) / 2, nSide, nSide,
                Gdiplus::UnitPixel);
    if (pPerson->bSelected && m_pChosenOverlay && m_pChosenOverlay->m_pBitmap) {
      Gdiplus::Bitmap* pOverlay = m_pChosenOverlay->m_pBitmap;
      g.DrawImage(pOverlay, Gdiplus::Rect(1, 1, static_cast<INT>(pOverlay->GetWidth()),
                                          static_cast<INT>(pOverlay->GetHeight())));
    }
  }
  HBITMAP hbm = nullptr;
  if (thumb.GetHBITMAP(Gdiplus::Color(255, 255, 255), &hbm) == Gdiplus::Ok && hbm) {
    CBitmap bmp;
    bmp.Attach(hbm);
    m_imageList.Replace(0, &bmp, nullptr);
  }
}

void CDlgUserListImage::OnLvnGetdispinfoFaceList(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* pInfo = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
  *pResult = 0;
  if (!pInfo || m_nCurGroup < 0) return;
  const std::vector<strUserFaces*>& people = m_groups[static_cast<size_t>(m_nCurGroup)].people;
  int i = pInfo->item.iItem;
  if (i < 0 || i >= static_cast<int>(people.size())) return;
  strUserFaces* pPerson = people[static_cast<size_t>(i)];
  QueueFaceLoad(pPerson);
  if (pInfo->item.mask & LVIF_TEXT && pInfo->item.pszText && pInfo->item.cchTextMax > 0) {
    CString strText = pInfo->item.iSubItem == 0 ? pPerson->user.strName : CString();
    int n = std::min(strText.GetLength(), pInfo->item.cchTextMax - 1);
    std::copy(strText.GetString(), strText.GetString() + n, pInfo->item.pszText);
    pInfo->item.pszText[n] = 0;
  }
  if (pInfo->item.mask & LVIF_IMAGE) {
    BuildThumbnail(pPerson, IsLoaded(pPerson) != FALSE);
    pInfo->item.iImage = 0;
  }
}

void CDlgUserListImage::QueueFaceLoad(strUserFaces* pPerson) {
  if (!pPerson) return;
  ::WaitForSingleObject(m_hMutex, INFINITE);
  strPlace* p = PlaceOf(pPerson);
  if (p && !p->bLoaded) {
    auto it = std::find(m_loadQueue.begin(), m_loadQueue.end(), pPerson);
    if (it != m_loadQueue.end()) m_loadQueue.erase(it);
    m_loadQueue.push_back(pPerson);
    m_nQueueCount = static_cast<int>(m_loadQueue.size());
  }
  ::ReleaseMutex(m_hMutex);
}

DWORD WINAPI CDlgUserListImage::LoadFacesThread(LPVOID pParam) {
  static_cast<CDlgUserListImage*>(pParam)->LoadFaces();
  return 0;
}

void CDlgUserListImage::LoadFaces() {
  CFaceCmdParser* pConn = m_pSource ? m_pSource->m_pConnection : nullptr;
  while (::WaitForSingleObject(m_hLoaderStop, 10) != WAIT_OBJECT_0) {
    strUserFaces* pPerson = nullptr;
    ::WaitForSingleObject(m_hMutex, INFINITE);
    if (!m_loadQueue.empty()) {
      pPerson = m_loadQueue.front();
      m_loadQueue.pop_front();
      m_nQueueCount = static_cast<int>(m_loadQueue.size());
    }
    strPlace* pPlace = pPerson ? PlaceOf(pPerson) : nullptr;
    bool bWanted = pPlace && !pPlace->bLoaded;
    ::ReleaseMutex(m_hMutex);
    if (!bWanted || !pConn) continue;
    // The window draws this person's images only after the flag below is set.
    if (!pConn->DB_GetUserFaces(pPerson, 1)) continue;
    // The picture is decoded here, not on the window's thread when it is first drawn.
    if (!pPerson->faces.empty() && pPerson->faces.front()) (void)pPerson->faces.front()->pImage.get();
    ::WaitForSingleObject(m_hMutex, INFINITE);
    pPlace->bLoaded = true;
    ::ReleaseMutex(m_hMutex);
    ::PostMessageW(m_hWnd, WM_FACES_LOADED, reinterpret_cast<WPARAM>(pPerson), 0);
  }
}

LRESULT CDlgUserListImage::OnFacesLoaded(WPARAM wParam, LPARAM) {
  auto* pPerson = reinterpret_cast<strUserFaces*>(wParam);
  strPlace* p = PlaceOf(pPerson);
  if (p && p->nRow == m_nCurGroup && p->nPos >= 0) m_faceList.SendMessage(LVM_UPDATE, static_cast<WPARAM>(p->nPos));
  return 0;
}

// ---------------------------------------------------------------- choosing

void CDlgUserListImage::OnNmClickFaceList(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* p = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  *pResult = 0;
  if (!p || m_nCurGroup < 0) return;
  const std::vector<strUserFaces*>& people = m_groups[static_cast<size_t>(m_nCurGroup)].people;
  if (p->iItem < 0 || p->iItem >= static_cast<int>(people.size())) return;
  strUserFaces* pPerson = people[static_cast<size_t>(p->iItem)];
  pPerson->bSelected = pPerson->bSelected ? 0 : 1;
  m_faceList.Update(p->iItem);
  UpdateGroupCheck(m_nCurGroup);
  UpdateSelectedCount();
}

void CDlgUserListImage::UpdateGroupCheck(int nRow) {
  if (nRow < 0 || nRow >= static_cast<int>(m_groups.size())) return;
  const std::vector<strUserFaces*>& people = m_groups[static_cast<size_t>(nRow)].people;
  int nState = 1;
  if (people.empty()) nState = -1;
  else if (std::any_of(people.begin(), people.end(), [](const strUserFaces* p) { return !p->bSelected; })) nState = 0;
  m_groupList.SetCheckbox(nRow, 0, nState);
}

void CDlgUserListImage::ApplyGroupCheck(int nRow, int nColumn) {
  if (nColumn != 0) return;
  int nBox = m_groupList.GetItemData(nRow) ? m_groupList.GetCheckbox(nRow, 0) : 1;
  SetGroupSelection(nRow, nBox == 0 ? 0 : 1);
}

void CDlgUserListImage::SetGroupSelection(int nRow, int nState) {
  if (nRow < 0 || nRow >= static_cast<int>(m_groups.size())) return;
  m_faceList.SetRedraw(FALSE);
  const std::vector<strUserFaces*>& people = m_groups[static_cast<size_t>(nRow)].people;
  for (size_t i = 0; i < people.size(); ++i) {
    if (people[i]->bSelected == nState) continue;
    people[i]->bSelected = nState;
    if (nRow == m_nCurGroup) m_faceList.Update(static_cast<int>(i));
  }
  m_faceList.SetRedraw(TRUE);
  UpdateSelectedCount();
}

void CDlgUserListImage::UpdateSelectedCount() {
  CString strText;
  strText.Format(u"%s(%d/%d)", GetLangText(u"SelectedFaces", u"Selected Faces").GetString(), ChosenCount(),
                 m_pUserList ? static_cast<int>(m_pUserList->size()) : 0);
  m_countLabel.SetWindowText(strText);
}

// ---------------------------------------------------------------- search

void CDlgUserListImage::FillNameCombo(const CString& strTyped) {
  if (!m_pUserList) return;
  m_searchBox.SetRedraw(FALSE);
  m_searchBox.ResetContent();
  int nAdded = 0;
  auto add = [&](strUserFaces* p) {
    int nItem = m_searchBox.AddString(p->user.strName);
    if (nItem >= 0) m_searchBox.SetItemData(nItem, reinterpret_cast<DWORD_PTR>(p));
    ++nAdded;
  };
  if (strTyped.IsEmpty()) {
    for (strUserFaces* p : *m_pUserList) {
      if (nAdded >= kMaxSearchNames) break;
      add(p);
    }
  } else {
    CString strFind = strTyped;
    strFind.MakeLower();
    for (int nPass = 0; nPass < 2 && nAdded < kMaxSearchNames; ++nPass) {
      for (strUserFaces* p : *m_pUserList) {
        if (nAdded >= kMaxSearchNames) break;
        CString strName = p->user.strName;
        strName.MakeLower();
        int nAt = strName.Find(strFind);
        if ((nPass == 0 && nAt == 0) || (nPass == 1 && nAt > 0)) add(p);
      }
    }
  }
  m_searchBox.SetRedraw(TRUE);
}

void CDlgUserListImage::OnBnClickedFindPerson() {
  int nSel = m_searchBox.GetCurSel();
  if (nSel < 0) return;
  auto* pPerson = reinterpret_cast<strUserFaces*>(m_searchBox.GetItemData(nSel));
  strPlace* p = PlaceOf(pPerson);
  if (!p || p->nRow < 0) return;
  if (p->nRow != m_nCurGroup) {
    m_nCurGroup = p->nRow;
    ResetFaceList(m_nCurGroup);
    m_groupList.SetItemState(m_nCurGroup, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  if (p->nPos >= 0 && p->nPos < m_faceList.GetItemCount()) {
    m_faceList.SetItemState(p->nPos, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_faceList.EnsureVisible(p->nPos, FALSE);
    m_faceList.SetFocus();
    QueueFaceLoad(pPerson);
  }
}

void CDlgUserListImage::OnBnClickedOk() {
  m_bConfirmed = TRUE;
  CDialog::OnOK();
}

void CDlgUserListImage::OnDestroy() {
  CDialog::OnDestroy();
  if (g_pDlgUserListImage == this) g_pDlgUserListImage = nullptr;
  if (m_hLoaderStop) ::SetEvent(m_hLoaderStop);
  if (m_hLoaderThread) {
    ::WaitForSingleObject(m_hLoaderThread, INFINITE);
    ::CloseHandle(m_hLoaderThread);
    m_hLoaderThread = nullptr;
  }
  if (m_hLoaderStop) {
    ::CloseHandle(m_hLoaderStop);
    m_hLoaderStop = nullptr;
  }
  ::WaitForSingleObject(m_hMutex, INFINITE);
  m_loadQueue.clear();
  m_nQueueCount = 0;
  ::ReleaseMutex(m_hMutex);
  if (!m_bConfirmed && m_pUserList) {
    for (strUserFaces* p : *m_pUserList) p->bSelected = p->bSavedSelected;
  }
  m_pSource = nullptr;
  m_pUserList = nullptr;
  delete m_pGroupConfig;
  m_pGroupConfig = nullptr;
  delete m_pPlaceholder;
  m_pPlaceholder = nullptr;
  delete m_pPlaceholderChosen;
  m_pPlaceholderChosen = nullptr;
  delete m_pChosenOverlay;
  m_pChosenOverlay = nullptr;
}
