#pragma once
// Group setup: names and colours of the groups of ZLFaceGroup.ini, new and deleted
// groups, and the groups of a device taken over.
#include "afxtempl.h"
#include "afxwin.h"

#include "ButtonST.h"

class CFaceGroupConfig;
class CDeviceInfo_Search;
struct strGroup;

#define IDD_DLG_GROUP 4039
#define IDD_DLG_GROUP_RTL 4117

#define IDC_GROUP_NAME 4003
#define IDC_GROUP_NAME_LABEL 4006
#define IDC_GROUP_COMBO 4007
#define IDC_GROUP_INTERVAL 4019
#define IDC_GROUP_EMAIL 4020
#define IDC_GROUP_NEW 4027
#define IDC_GROUP_SWATCH 4028
#define IDC_GROUP_IMPORT 4029
#define IDC_GROUP_DELETE 4030
#define IDC_GROUP_SECONDS 4033
#define IDC_GROUP_SEPARATOR 4051
#define IDC_GROUP_STRIP 4053
#define IDC_GROUP_SELECT_LABEL 4054
#define IDC_GROUP_INTERVAL_LABEL 4055
#define IDC_GROUP_EMAIL_LABEL 4056
#define IDC_GROUP_COLOR_FIRST 4567
#define IDC_GROUP_COLOR_LAST 4577

// The first line of the import menu (greyed).
#define ID_GROUP_IMPORT_TITLE 10000

class CDlgGroup : public CDialog {
  DECLARE_DYNAMIC(CDlgGroup)
 public:
  static const int kColorCount = 11;
  static const COLORREF kColors[kColorCount];

  explicit CDlgGroup(UINT nIDTemplate = IDD_DLG_GROUP, CWnd* pParent = nullptr);
  ~CDlgGroup() override;

  BOOL OnInitDialog() override;

  int m_nCurrent;
  CFaceGroupConfig* m_pConfig;
  CButtonST m_ColorButtons[kColorCount];
  COLORREF m_crCurrent;
  int m_nHostMode;          // the device list's host mode 1 to 5, else 0
  BOOL m_bOpenedWithMode;   // TRUE when the device list's host mode is not 0
  BOOL m_bShowColors;
  BOOL m_bShowEmail;
  BOOL m_bShowInterval;
  BOOL m_bChanged;          // set by this window's saves; read by the opener
  BOOL m_bNotify;
  CList<CDeviceInfo_Search*, CDeviceInfo_Search*>* m_pHostList;
  CButtonST m_btnNew;
  CComboBox m_cbGroup;
  CString m_strName;
  int m_nInterval;
  CString m_strEmail;
  CButtonST m_btnOK;
  CButtonST m_btnCancel;
  CButtonST m_btnSwatch;
  CButtonST m_btnImport;
  CButtonST m_btnDelete;
  BOOL m_bDeleteAllowed;

  void FillGroupCombo(int nEntry);
  BOOL ValidateInput(BOOL bStore);
  void InitTexts();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnDestroy();
  afx_msg void OnBnClickedNewGroup();
  afx_msg void OnBnClickedSwatch();
  afx_msg void OnBnClickedOk();
  afx_msg void OnBnClickedCancel();
  afx_msg void OnColorButton(UINT nID);
  afx_msg void OnCbnSelchangeGroup();
  afx_msg void OnBnClickedImportGroups();
  afx_msg void OnBnClickedDeleteGroup();
  DECLARE_MESSAGE_MAP()

 private:
  strGroup* SelectedGroup() const;
  strGroup* EntryGroup(int nEntry) const;
  BOOL IsAlertGroup(const strGroup* pGroup) const;
  BOOL HasPendingChanges();
  void SaveAndClose();
  void SetButtonBackground(CButtonST& button, COLORREF color);
  void ClampIntervals();
  int Message(LPCWSTR pszKey, LPCWSTR pszDefault, UINT nType);
};
