#pragma once
// Live enrollment: one video frame from the host, a face outlined on it with the
// mouse, a name chosen from the camera's face server or typed, and the face sent to
// the ticked devices by the window's worker thread.
#include "afxcmn.h"
#include "afxtempl.h"
#include "afxwin.h"

#include "ButtonST.h"
#include "FaceRecords.h"
#include "HostDevice.h"
#include "UserList.h"
#include "XListCtrl.h"
#include "ZLFaceCmd.h"

class CDlgLoading;
class CDeviceInfo_Search;
class CFaceCmdParser;

#define IDD_DLG_LIVE_ENROLL 4012
#define IDD_DLG_LIVE_ENROLL_RTL 4107

#define IDC_LE_FRAME 4035
#define IDC_LE_FRAME_LABEL 4034
#define IDC_LE_PREVIEW 4031
#define IDC_LE_PREVIEW_LABEL 4010
#define IDC_LE_ENROLLED_LABEL 4037
#define IDC_LE_ENROLLED 4036
#define IDC_LE_OR 4013
#define IDC_LE_REGISTER_LABEL 4012
#define IDC_LE_NAME_LABEL 4006
#define IDC_LE_NAME 4019
#define IDC_LE_GROUP_LABEL 4008
#define IDC_LE_GROUP 4007
#define IDC_LE_DECORATION 4038
#define IDC_LE_DEVICES_LABEL 4015
#define IDC_LE_DEVICES 4029

// Person silhouette shown in the preview while no face is outlined (190 x 215).
#define IDB_LE_SILHOUETTE 4034

// WM_USER+104: lParam 0 enrollment finished, 1 people loaded (wParam 1: failed),
// 2 the rectangle just drawn is too small.
#define WM_LIVE_ENROLL_NOTIFY (WM_USER + 104)

// Live-enrollment modes.
enum : int { LIVE_ENROLL_LIVE = 0, LIVE_ENROLL_PLAYBACK = 1, LIVE_ENROLL_EXTENDED = 2 };

// The smallest face in frame pixels, both ways.
#define LIVE_ENROLL_MIN_FACE 120.0f

class CDlgLiveEnroll : public CDialog {
  DECLARE_DYNAMIC(CDlgLiveEnroll)
 public:
  CDlgLiveEnroll(UINT nIDTemplate, CWnd* pParent);
  ~CDlgLiveEnroll() override;

  // Set-up before the window exists: keeps the callback, mode, camera, texts and its
  // own copies of the devices, adds the FR servers of the host application's list
  // when no device is reached through the host, finds the camera's face server in
  // the live-enrollment settings and encodes the frame. FALSE when no device is left.
  BOOL FindFaceServer(int nCount, const strHostDevice* pDevices, int nCamera, const BYTE* pFrame, int nWidth,
                      int nHeight, int nMode, ZL_CMD_CALLBACK* pHostCmd, LPCWSTR pszPresetName,
                      LPCWSTR pszPresetUUID);
  // The FR servers (types 3, 5, 8) of the host application's host list file.
  void LoadVmsHosts();

  BOOL OnInitDialog() override;

  // Worker side (DlgLiveEnrollWork.cpp).
  int EnrollToSelectedDevices();
  int EnrollToDevice(strHostDevice* pDevice, CString strName, strZLFace_LiveEnrollEntry* pEntry);

  // Layout and drawing.
  void LayoutFrame();
  void DrawFrame(CDC* pDC);

  // The face rectangle in frame pixels (display rectangle times the scale, truncated).
  RECT FaceRectInFrame() const;

  CString m_strResultName;          // mode 1: handed back to the caller
  strFaceImage* m_pFrameImage = nullptr;
  int m_nMode = LIVE_ENROLL_LIVE;
  ZL_CMD_CALLBACK* m_pHostCmd = nullptr;
  RECT m_rcFace{};                  // display pixels relative to the display rectangle
  float m_fScale = 1.0f;            // frame pixels per display pixel
  BOOL m_bDragging = FALSE;
  POINT m_ptDragStart{};
  POINT m_ptDrag{};
  RECT m_rcFrameArea{};
  RECT m_rcDisplay{};
  RECT m_rcPreview{};
  int m_nDeviceCount = 0;
  strHostDevice* m_pDevices = nullptr;
  int m_nCamera = 0;
  ULONG_PTR m_gdiplusToken = 0;
  CString m_strName;
  int m_nGroup = 0;
  CString m_strPresetName;
  CString m_strPresetUUID;
  HANDLE m_hWorker = nullptr;
  HANDLE m_hStopEvent = nullptr;
  HANDLE m_hEnrollEvent = nullptr;
  HANDLE m_hLoadEvent = nullptr;
  CDlgLoading* m_pLoading = nullptr;
  UserFacesList* m_pUserList = nullptr;
  CFaceCmdParser* m_pFaceServer = nullptr;
  CList<strLog*, strLog*> m_Rows{10};
  CList<CDeviceInfo_Search*, CDeviceInfo_Search*> m_VmsHosts{10};
  CStatic m_Frame;
  CStatic m_Preview;
  CButtonST m_btnOK;
  CButtonST m_btnCancel;
  CComboBox m_cbEnrolled;
  CString m_strNameText;
  CXListCtrl m_lstDevices;
  CComboBox m_cbGroup;

  // Ticks of the device list, read on the UI thread when OK starts an enrollment (the
  // worker never reads the control).
  CArray<int, int> m_Ticked;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void InitTexts();
  void InitLists();
  void SetButtonIcons();
  void ShowLoading(LPCWSTR pszKey, LPCWSTR pszDefault);
  void EndLoading();
  void DeleteRows();
  // Frees the rows, devices, frame, people and face-server connection.
  void FreeWork();
  // The event log of the last enrollment; OK there ends the window.
  void RunEnrollLog();

  static DWORD WINAPI WorkThread(LPVOID pParam);

  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg LRESULT OnLiveEnrollNotify(WPARAM wParam, LPARAM lParam);
  afx_msg void OnCbnSelchangeEnrolledFace();
  afx_msg void OnBnClickedOk();
  afx_msg void CDialogCancelHandler();
  DECLARE_MESSAGE_MAP()
};

// The face server address of a camera in the live-enrollment settings
// ("VAData/ZelFaceSetting.ini" in the configuration folder): the IP under "Cam<n>"
// when bFRServer is "1", else empty.
CString ReadFaceServerAddress(int nCamera);
