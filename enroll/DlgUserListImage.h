#pragma once
// Face Selection: the people of the synchronization source by group, as thumbnails
// loaded in the background, with a name search; the choice is each person's
// selected flag.
#include <list>
#include <unordered_map>
#include <vector>

#include "ButtonST.h"
#include "ComboBoxExt.h"
#include "FaceRecords.h"
#include "UserList.h"
#include "XListCtrl.h"
#include "afxwin.h"

struct strSyncData;
class CFaceGroupConfig;
class CGdiPlusBitmapResource;

// Posted by the loader thread: wParam the person whose images arrived.
#define WM_FACES_LOADED (WM_USER + 105)

// One enabled group of the face selection window.
struct strGroupPeople {
  int nNo = 0;
  CString strName;
  std::vector<strUserFaces*> people;
};

class CDlgUserListImage : public CDialog {
 public:
  explicit CDlgUserListImage(UINT nTemplateId, CWnd* pParent = nullptr);
  ~CDlgUserListImage() override;

  strSyncData* m_pSource;
  UserFacesList* m_pUserList;
  BOOL m_bConfirmed;

  // The search box's refill while this window is open.
  void FillNameCombo(const CString& strTyped);

  // For tests: the group entries and the per-person view.
  const std::vector<strGroupPeople>& Groups() const { return m_groups; }
  int CurrentGroup() const { return m_nCurGroup; }
  int ChosenCount() const;
  // A person's group row and position in this window (-1 when not placed).
  int GroupRowOf(const strUserFaces* pPerson) const;
  int PositionOf(const strUserFaces* pPerson) const;
  // 1 once the loader has published the person's images to the window.
  BOOL IsLoaded(const strUserFaces* pPerson) const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnDestroy();
  afx_msg void OnLvnItemchangedGroupList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNmClickGroupList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnLvnColumnclickGroupList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnCheckboxClicked(WPARAM wParam, LPARAM lParam);
  afx_msg void OnLvnGetdispinfoFaceList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNmClickFaceList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnFacesLoaded(WPARAM wParam, LPARAM lParam);
  afx_msg void OnBnClickedFindPerson();
  afx_msg void OnBnClickedOk();
  DECLARE_MESSAGE_MAP()

 public:
  void ResetFaceList(int nRow);
  void QueueFaceLoad(strUserFaces* pPerson);
  void UpdateGroupCheck(int nRow);
  void ApplyGroupCheck(int nRow, int nColumn);
  void SetGroupSelection(int nRow, int nState);
  void UpdateSelectedCount();

 private:
  struct strPlace {
    int nRow = -1;
    int nPos = -1;
    bool bLoaded = false;   // the person's images were read and may be drawn
  };
  static DWORD WINAPI LoadFacesThread(LPVOID pParam);
  void LoadFaces();
  strPlace* PlaceOf(const strUserFaces* pPerson) const;
  void BuildThumbnail(strUserFaces* pPerson, bool bLoaded);

  CFaceGroupConfig* m_pGroupConfig;
  int m_nGroupCount;
  int m_nCurGroup;
  std::vector<strGroupPeople> m_groups;
  CImageList m_imageList;
  HANDLE m_hMutex;
  std::list<strUserFaces*> m_loadQueue;
  int m_nQueueCount;
  HANDLE m_hLoaderThread;
  HANDLE m_hLoaderStop;
  CBitmap* m_pPlaceholder;
  CBitmap* m_pPlaceholderChosen;
  CGdiPlusBitmapResource* m_pChosenOverlay;
  int m_nThumbSize;
  int m_nScale;
  // Where each person sits, and whether its images may be drawn (guarded by m_hMutex).
  std::unordered_map<const strUserFaces*, strPlace> m_places;

  CXListCtrl m_groupList;
  CListCtrl m_faceList;
  CComboBoxExt m_searchBox;
  CButtonST m_btnFind;
  CStatic m_countLabel;
};

// The open face selection window, or null.
extern CDlgUserListImage* g_pDlgUserListImage;
