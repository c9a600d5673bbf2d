#pragma once
// CDlgUser: the person editor. Shows the persons of one device with their fields,
// faces and welcome image; on OK sends the changes to that device and, when asked,
// to the other devices of the same type, one event-log row per person and device.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "ButtonST.h"
#include "DeviceRecords.h"
#include "FaceCmdParser.h"
#include "FaceRecords.h"
#include "HostDevice.h"
#include "OXMaskedEdit.h"
#include "UserList.h"
#include "afxtempl.h"
#include "afxwin.h"

class CDlgLoading;
class CFaceDataParser;
struct strSyncData;
struct strSyncUser;
struct strCardTypeData;

#define IDD_PERSON_EDITOR 4000
#define IDD_PERSON_EDITOR_RTL 4116

// Controls.
#define IDC_PE_USER_LIST 4000
#define IDC_PE_ADD_USER 4001
#define IDC_PE_REMOVE_USER 4002
#define IDC_PE_NAME 4003
#define IDC_PE_ADD_FACE 4004
#define IDC_PE_ORG 4005
#define IDC_PE_NAME_LABEL 4006
#define IDC_PE_GROUP 4007
#define IDC_PE_GROUP_LABEL 4008
#define IDC_PE_ORG_LABEL 4009
#define IDC_PE_FACE_FRAME 4010
#define IDC_PE_FACE_LIST 4011
#define IDC_PE_REMOVE_FACE 4012
#define IDC_PE_SCHEDULE_LABEL 4013
#define IDC_PE_SEARCH 4014
#define IDC_PE_CROP_FACE 4015
#define IDC_PE_IMPORT_IMAGE 4016
#define IDC_PE_SCHEDULE 4017
#define IDC_PE_SCHEDULE_EDIT 4018
#define IDC_PE_GROUP_NAME 4019
#define IDC_PE_CARD_LABEL 4020
#define IDC_PE_TIP 4021
#define IDC_PE_CARD 4022
#define IDC_PE_ID1_LABEL 4023
#define IDC_PE_ID1 4024
#define IDC_PE_ID2_LABEL 4025
#define IDC_PE_ID2 4026
#define IDC_PE_ADD_WELCOME 4027
#define IDC_PE_FACE_COUNT 4028
#define IDC_PE_MAX_COUNT 4029
#define IDC_PE_CROP_WELCOME 4030
#define IDC_PE_REMOVE_WELCOME 4031
#define IDC_PE_EMAIL 4033
#define IDC_PE_CARD_ENCODE_LABEL 4057
#define IDC_PE_CARD_ENCODE 4058
#define IDC_PE_LEFT_FRAME 4074
#define IDC_PE_FIELD_FRAME 4070
#define IDC_PE_WELCOME 4072
#define IDC_PE_EMAIL_LABEL 4073

// Worker results: wParam 0 done / 1 failed; lParam 1 list read, 0 apply ended,
// 2 a person's faces read; 3 and 4 (the window's own): select the current person's
// row again, refill the list first.
#define WM_PE_RESULT (WM_USER + 102)
// The worker's progress text is waiting (the window reads it under its lock).
#define WM_PE_PROGRESS (WM_USER + 110)

// Bitmap of the default welcome picture.
#define IDB_PE_WELCOME_DEFAULT 4091

typedef CList<strSyncData*, strSyncData*> SyncDataList;
typedef CList<strSyncUser*, strSyncUser*> SyncUserResultList;
typedef CList<strLog*, strLog*> LogRowList;
typedef CList<strGroupMapping*, strGroupMapping*> GroupMappingList;
typedef CList<strGroupMapping, const strGroupMapping&> GroupValueList;

class CDlgUser;

// One copy of a person to one other device.
struct strApplyWork {
  CDlgUser* pEditor = nullptr;
  strUserFaces* pUser = nullptr;    // this item's own copy of the person and its faces
  strSyncData* pTarget = nullptr;
  strLog* pLog = nullptr;
  int nKind = 0;
  // The target's persons by name (the first of a name), read once for the whole apply.
  std::shared_ptr<std::unordered_map<std::u16string, strUserFaces*>> pByName;
};

struct strCustomizeCard;
// The card edit's mask for a card layout.
CString CardMaskFor(const strCustomizeCard* pCard);
// The editor's e-mail rule.
bool IsMailAddressValid(const CString& strMail);

// The name check of an editor's add-user dialog: 1 when no row of that editor shows the name.
int IsUserNameFree(const CDlgUser* pDlg, CString strName);

class CDlgUser : public CDialog {
  DECLARE_DYNAMIC(CDlgUser)
 public:
  // Kinds of change of one person.
  enum { kNothing = 0, kNewPerson, kRemoval, kFaceChanged, kFaceAdded, kFieldsOnly };

  CDlgUser(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CDlgUser() override;
  static UINT TemplateId();

  // Binds the editor to a device before DoModal; 0 when it must not be shown.
  int EnsureGroupSettings(strHostDevice dev, int nHostMode, const BYTE* pFrame, int nWidth, int nHeight,
                          int nOthers, const strHostDevice* pOthers, CString strDisplayName,
                          const CString* pOtherNames);
  int SendIgnoreIntervalList();

  BOOL OnInitDialog() override;
  void InitTexts();
  void FillUserList();
  void UpdateFaceCount();
  int GetMaxUsers() const;
  int LoadFaceThumbnails(strUserFaces* pUser);
  void DrawWelcomeImage(strUserFaces* pUser);
  void PaintWelcomeImage(CDC* pDC, strUserFaces* pUser);
  void MoveControl(int nID, int dx, int dy, int nWidth);
  void ClearSyncLists();
  void ClearGroupMappings();

  // Saving (DlgUserSave.cpp).
  int ValidateUser(BOOL bShowMessages);
  int ExchangeUserFields(strUserFaces* pUser, BOOL bStore);
  BOOL UpdateCardMask(int nCardType);

  // Images (DlgUserImages.cpp).
  void EnableImageButtons(strUserFaces* pUser);
  static int GetMaxFaceCount(int nDeviceType);

  // Apply (DlgUserApply.cpp).
  int AskSyncAndApply();
  int ApplyChangesToDevices();
  static DWORD WINAPI DeviceWorkItem(LPVOID pParam);
  static int KindOfChange(const strUserFaces* pUser);
  static BOOL HasPendingChange(const strUserFaces* pUser, BOOL bCountNewPersons);

  // The day texts of a day's slot bytes (two bits a slot, the high one read).
  static CString SlotsToDayText(const BYTE* pBytes, int nLength);

  static DWORD WINAPI WorkerThread(LPVOID pParam);

  // Members, in order.
  UserFacesList* m_pUserList;
  CFaceCmdParser* m_pCmdParser = nullptr;
  int m_nDeviceGroupCount = 0;
  strGroupMapping* m_pDeviceGroups = nullptr;
  strHostDevice m_Device;
  CString m_strDisplayName;
  int m_nHostMode = 0;
  SyncDataList m_SyncTargets;
  strDeviceConn m_Conn;
  CFaceDataParser* m_pParser = nullptr;
  strUserFaces* m_pCurrentUser = nullptr;
  CImageList m_ThumbList;
  CDlgLoading* m_pLoading = nullptr;
  LogRowList m_Logs;
  SyncUserResultList m_SyncUsers;
  GroupMappingList m_GroupMappings;
  GroupValueList m_DisabledGroups;
  int m_nSilentToggle = 0;
  BYTE* m_pFrame = nullptr;
  int m_nFrameWidth = 0;
  int m_nFrameHeight = 0;
  HANDLE m_hWorker = nullptr;
  HANDLE m_hQuitEvent = nullptr;
  HANDLE m_hApplyEvent = nullptr;
  HANDLE m_hListEvent = nullptr;
  HANDLE m_hFacesEvent = nullptr;       // read m_pFacesUser's faces off the window thread
  strUserFaces* m_pFacesUser = nullptr;
  ULONG_PTR m_gdiplusToken = 0;
  int m_nCardTypeCount = 0;
  strCardTypeData* m_pCardTypes = nullptr;
  int m_nCardEncodeSel = 0;
  RECT m_rcWelcome = {};
  int m_bHostMode1 = 0;
  int m_nScale = 1;
  int m_nThumbSize = 120;
  BOOL m_bSyncOthers = FALSE;
  BOOL m_bGroupColorChanged = FALSE;

  // Bound controls and texts.
  CString m_strFaceCount, m_strMaxCount;
  CListCtrl m_UserList;
  CButtonST m_btnAddUser, m_btnRemoveUser, m_btnSearch;
  CString m_strName;
  CComboBox m_cbGroup;
  CString m_strOrg;
  CString m_strCardNo;
  COXMaskedEdit m_edCard;
  CComboBox m_cbCardEncode;
  CComboBox m_cbSchedule;
  CButton m_btnSchedule;
  CString m_strID1, m_strID2, m_strEmail;
  CListCtrl m_FaceList;
  CButtonST m_btnAddFace, m_btnRemoveFace, m_btnCropFace, m_btnImport, m_btnTip;
  CStatic m_Welcome;
  CButtonST m_btnAddWelcome, m_btnRemoveWelcome, m_btnCropWelcome;
  CButtonST m_btnOK, m_btnCancel;

  // The progress text the worker hands to the window (timer reads it).
  void SetProgressText(const CString& strText);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnDestroy();
  afx_msg void OnBnClickedAddUser();
  afx_msg void OnBnClickedRemoveUser();
  afx_msg void OnBnClickedAddFaceImage();
  afx_msg void OnBnClickedRemoveFaceImage();
  afx_msg void OnLvnItemchangedUserList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnBnClickedOk();
  afx_msg void OnBnClickedCancel();
  afx_msg void OnBnClickedSchedule();
  afx_msg void OnCbnSelchangeSchedule();
  afx_msg void OnBnClickedEditGroupName();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnUserListResult(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnProgressText(WPARAM wParam, LPARAM lParam);
  afx_msg void OnBnClickedSearch();
  afx_msg void OnBnClickedCropFaceImage();
  afx_msg void OnBnClickedImportImage() {}
  afx_msg void OnBnClickedTip() {}
  afx_msg void OnCbnSelchangeCardEncode();
  afx_msg void OnBnClickedAddWelcomeImage();
  afx_msg void OnBnClickedRemoveWelcomeImage();
  afx_msg void OnBnClickedCropWelcomeImage();
  afx_msg void OnPaint();
  afx_msg void OnLvnGetdispinfoUserList(NMHDR* pNMHDR, LRESULT* pResult) { (void)pNMHDR; *pResult = 0; }
  // The rows go at once, without a notification each: the persons stay in m_pUserList.
  afx_msg void OnLvnDeleteallitemsUserList(NMHDR* pNMHDR, LRESULT* pResult) { (void)pNMHDR; *pResult = TRUE; }
  afx_msg void OnNmClickFaceList(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void SetupButtons();
  void LayoutByDeviceType();
  void LoadCardTypes();
  void LoadScheduleSets();
  void SelectUserRow(strUserFaces* pUser);
  // Selects the person's row without running the person switch.
  void ReselectRow(strUserFaces* pUser);
  BOOL m_bInSwitch = FALSE;
  BOOL m_bInNotify = FALSE;
  strUserFaces* SelectedUser() const;
  void ShowPerson(strUserFaces* pUser);
  void CenterLoadingWindow();
  // The loading window over the editor while its list is read (timers 3 and 2).
  void StartLoadingWindow();
  void DestroyLoadingWindow();
  void CloseSyncTargets();
  int RunCommandSequence(strUserFaces* pUser, int nKind, strLog* pLog);
  int CountShownFaces(strUserFaces* pUser) const;
  void CropFace(strFaceImage* pImage, BOOL bWelcome);
  int MessageBoxText(const CString& strText, UINT nType);
  std::mutex m_progressMutex;
  CString m_strProgress;
  // A person whose register after a remove failed stays in the editor.
  std::vector<strUserFaces*> m_KeepUsers;
};
