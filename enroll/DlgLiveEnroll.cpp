#include "DlgLiveEnroll.h"

#include <algorithm>

#include "DeviceInfo.h"
#include "DlgLoading.h"
#include "FaceCmdParser.h"
#include "FaceGroupConfig.h"
#include "FaceImage.h"
#include "FileHelpers.h"
#include "LanguageFrame.h"
#include "gdiplus.h"

IMPLEMENT_DYNAMIC(CDlgLiveEnroll, CDialog)

BEGIN_MESSAGE_MAP(CDlgLiveEnroll, CDialog)
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_LIVE_ENROLL_NOTIFY, OnLiveEnrollNotify)
  ON_CBN_SELCHANGE(IDC_LE_ENROLLED, OnCbnSelchangeEnrolledFace)
  ON_BN_CLICKED(IDOK, OnBnClickedOk)
  ON_BN_CLICKED(IDCANCEL, CDialogCancelHandler)
END_MESSAGE_MAP()

namespace {

const UINT kTimerAnimate = 2;
const UINT kTimerPlaceLoading = 3;

// Icon sets of OK and Cancel: {normal, hover, disabled} by style flag and scale.
struct IconIds {
  int nNormal, nHover, nDisabled;
};
const IconIds kOkIcons[2][2] = {{{4016, 4017, 4178}, {4110, 4109, 4181}},   // other style: scale 1, 2
                                {{4152, 4153, 4184}, {4200, 4201, 4213}}};  // style 1
const IconIds kCancelIcons[2][2] = {{{4018, 4019, 4179}, {4112, 4111, 4182}},
                                    {{4154, 4155, 4185}, {4202, 4203, 4214}}};

RECT Normalized(POINT a, POINT b) {
  RECT rc;
  rc.left = std::min(a.x, b.x);
  rc.right = std::max(a.x, b.x);
  rc.top = std::min(a.y, b.y);
  rc.bottom = std::max(a.y, b.y);
  return rc;
}

void Deflate1(RECT& rc) {
  rc.left += 1;
  rc.top += 1;
  rc.right -= 1;
  rc.bottom -= 1;
}

// A control's client rectangle in the dialog's client coordinates.
void MapToDialog(CWnd& ctl, RECT& rc) {
  if (!ctl.GetSafeHwnd()) return;
  ::MapWindowPoints(ctl.GetSafeHwnd(), ::GetParent(ctl.GetSafeHwnd()), reinterpret_cast<LPPOINT>(&rc), 2);
}

int DisplayScale(CWnd* pWnd) {
  CClientDC dc(pWnd);
  const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
  if (dpi <= 0 || dpi == 96) return 1;
  return MulDiv(dpi, 1, 96);
}

}  // namespace

CString ReadFaceServerAddress(int nCamera) {
  CString strPath;
  strPath.Format(u"%s/VAData/ZelFaceSetting.ini", GetConfigDir().GetString());
  CString strSection;
  strSection.Format(u"Cam%d", nCamera);
  WCHAR buf[260] = {};
  ::GetPrivateProfileStringW(strSection, u"bFRServer", u"0", buf, 260, strPath);
  if (CString(buf) != u"1") return CString();
  ::GetPrivateProfileStringW(strSection, u"IP", u"0", buf, 260, strPath);
  return CString(buf);
}

CDlgLiveEnroll::CDlgLiveEnroll(UINT nIDTemplate, CWnd* /*pParent*/) : CDialog(nIDTemplate, nullptr) {
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
}

CDlgLiveEnroll::~CDlgLiveEnroll() {
  // A window that never opened still owns its set-up.
  FreeWork();
  POSITION pos = m_VmsHosts.GetHeadPosition();
  while (pos) delete m_VmsHosts.GetNext(pos);
  m_VmsHosts.RemoveAll();
  if (m_gdiplusToken) Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

void CDlgLiveEnroll::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LE_FRAME, m_Frame);
  DDX_Control(pDX, IDC_LE_PREVIEW, m_Preview);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_LE_ENROLLED, m_cbEnrolled);
  DDX_Text(pDX, IDC_LE_NAME, m_strNameText);
  DDX_Control(pDX, IDC_LE_DEVICES, m_lstDevices);
  DDX_Control(pDX, IDC_LE_GROUP, m_cbGroup);
}

BOOL CDlgLiveEnroll::FindFaceServer(int nCount, const strHostDevice* pDevices, int nCamera, const BYTE* pFrame,
                                    int nWidth, int nHeight, int nMode, ZL_CMD_CALLBACK* pHostCmd,
                                    LPCWSTR pszPresetName, LPCWSTR pszPresetUUID) {
  m_pHostCmd = pHostCmd;
  m_strPresetName = pszPresetName ? CString(pszPresetName) : CString();
  m_strPresetUUID = pszPresetUUID ? CString(pszPresetUUID) : CString();
  m_nMode = nMode;
  m_nCamera = nCamera;
  if (nCount < 0 || !pDevices) nCount = 0;

  bool bHostLinked = false;
  for (int i = 0; i < nCount; ++i)
    if (pDevices[i].link.nMode == 1) bHostLinked = true;
  if (!bHostLinked) LoadVmsHosts();

  const int nTotal = nCount + static_cast<int>(m_VmsHosts.GetCount());
  if (nTotal == 0) return FALSE;
  delete[] m_pDevices;
  m_pDevices = new strHostDevice[nTotal];
  m_nDeviceCount = 0;

  CString strFaceServer;
  for (int i = 0; i < nCount; ++i) {
    const strHostDevice& d = pDevices[i];
    if (d.nType == 0 || d.nType == 2) {
      // The camera itself: tells where its face server is. A negative camera names none.
      if (nCamera >= 0 && d.nCamera == nCamera) strFaceServer = ReadFaceServerAddress(nCamera);
      continue;
    }
    m_pDevices[m_nDeviceCount++] = d;
  }

  const CStringA strServerAnsi(strFaceServer);
  POSITION pos = m_VmsHosts.GetHeadPosition();
  while (pos) {
    CDeviceInfo_Search* pHost = m_VmsHosts.GetNext(pos);
    strHostDevice d;
    d.nType = pHost->nDeviceType;
    d.nCamera = (!strFaceServer.IsEmpty() && pHost->strAddress == strServerAnsi) ? nCamera : -1;
    CopyHostText(d.szName, CStringA(pHost->m_strName).GetString());
    CopyHostText(d.szAddress, pHost->strAddress.GetString());
    CopyHostText(d.szUser, pHost->strUser.GetString());
    CopyHostText(d.szPassword, pHost->strPassword.GetString());
    d.nPort = pHost->nPort;
    m_pDevices[m_nDeviceCount++] = d;
    delete pHost;
  }
  m_VmsHosts.RemoveAll();
  if (m_nDeviceCount == 0) return FALSE;

  delete m_pFrameImage;
  m_pFrameImage = nullptr;
  if (pFrame && nWidth > 0 && nHeight > 0) {
    const CStringA strText = EncodeFrameJpegBase64(pFrame, nWidth, nHeight);
    if (!strText.IsEmpty()) m_pFrameImage = new strFaceImage(0, 0, CString(), strText);
  }
  return TRUE;
}

BOOL CDlgLiveEnroll::OnInitDialog() {
  CDialog::OnInitDialog();

  // The camera's face server. A negative camera matches no device.
  const strHostDevice* pServer = nullptr;
  for (int i = 0; i < m_nDeviceCount && m_nCamera >= 0 && !pServer; ++i) {
    const strHostDevice& d = m_pDevices[i];
    if (m_nMode != LIVE_ENROLL_EXTENDED) {
      if (d.nCamera == m_nCamera) pServer = &d;
    } else if (m_nCamera < 5000) {
      if (d.link.nMode == 0 && d.nCamera == m_nCamera) pServer = &d;
    } else if (d.link.nMode == 1 && d.link.nTargetId == m_nCamera - 5000) {
      pServer = &d;
    }
  }
  if (pServer && pServer->nType != 0) {
    strDeviceConn conn;
    conn.nCamera = pServer->nCamera;
    conn.nDeviceType = pServer->nType;
    conn.strAddress = pServer->szAddress;
    conn.strUser = pServer->szUser;
    conn.strPassword = pServer->szPassword;
    conn.nPort = pServer->nPort;
    m_pFaceServer = new CFaceCmdParser(&conn, &pServer->link);
  }
  m_pUserList = new UserFacesList;

  InitTexts();
  LayoutFrame();
  if (m_nMode == LIVE_ENROLL_PLAYBACK) {
    m_rcFace.left = 0;
    m_rcFace.top = 0;
    m_rcFace.right = m_rcDisplay.right - m_rcDisplay.left;
    m_rcFace.bottom = m_rcDisplay.bottom - m_rcDisplay.top;
  }
  SetButtonIcons();
  InitLists();

  CFaceGroupConfig groups;
  groups.Load();
  groups.Save(nullptr, nullptr);
  for (int i = 0; i < groups.m_groups.GetSize(); ++i) {
    const strGroup& g = groups.m_groups[i];
    if (!g.bEnable) continue;
    const int n = m_cbGroup.AddString(g.strName);
    m_cbGroup.SetItemData(n, static_cast<DWORD_PTR>(g.nNo));
  }
  m_cbGroup.SetCurSel(0);

  for (int i = 0; i < m_nDeviceCount; ++i) {
    m_lstDevices.InsertItem(i, CString(m_pDevices[i].szName));
    m_lstDevices.SetCheckbox(i, 0, 0);
  }

  m_hStopEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hEnrollEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hLoadEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hWorker = ::CreateThread(nullptr, 0, &CDlgLiveEnroll::WorkThread, this, 0, nullptr);
  ::SetEvent(m_hLoadEvent);
  ShowLoading(u"Loading", u"Loading");
  return TRUE;
}

void CDlgLiveEnroll::InitTexts() {
  if (g_pLangFont) SetFont(g_pLangFont);
  SetWindowText(GetLangText(u"QuickEnroll", u"Quick Enroll"));
  struct Item {
    int nId;
    LPCWSTR pszKey;
  };
  static const Item kItems[] = {{IDC_LE_FRAME_LABEL, u"SnapShot"},     {IDC_LE_PREVIEW_LABEL, u"ImportFace"},
                                {IDC_LE_ENROLLED_LABEL, u"EnrollFace"}, {IDC_LE_OR, u"or"},
                                {IDC_LE_REGISTER_LABEL, u"RegisterFace"}, {IDC_LE_DEVICES_LABEL, u"SelectSyncCamera"},
                                {IDC_LE_NAME_LABEL, u"Name2"},          {IDC_LE_GROUP_LABEL, u"Group"}};
  for (const Item& it : kItems) SetItemLangTextByKey(this, it.nId, it.pszKey);
  m_btnOK.SetWindowText(u"");
  m_btnOK.SetTooltipText(GetLangText(u"EnrollFace", u"EnrollFace"));
  m_btnCancel.ShowWindow(SW_HIDE);
}

void CDlgLiveEnroll::SetButtonIcons() {
  const int nStyle = ReadHostStyleFlag() == 1 ? 1 : 0;
  const int nScale = DisplayScale(this) == 1 ? 0 : 1;
  const IconIds& ok = kOkIcons[nStyle][nScale];
  const IconIds& cancel = kCancelIcons[nStyle][nScale];
  m_btnOK.SetIcon(ok.nHover, ok.nNormal, ok.nDisabled);
  m_btnCancel.SetIcon(cancel.nHover, cancel.nNormal, cancel.nDisabled);
  const COLORREF crBack = ::GetSysColor(COLOR_BTNFACE);
  for (CButtonST* pBtn : {&m_btnOK, &m_btnCancel}) {
    pBtn->SetColor(CButtonST::BTNST_COLOR_BK_IN, crBack);
    pBtn->SetColor(CButtonST::BTNST_COLOR_BK_OUT, crBack);
    pBtn->SetColor(CButtonST::BTNST_COLOR_BK_FOCUS, crBack);
  }
}

void CDlgLiveEnroll::InitLists() {
  const int nScale = DisplayScale(this);
  if (nScale == 1)
    m_lstDevices.LoadCheckboxImages(4008, 13, RGB(255, 0, 255));
  else
    m_lstDevices.LoadCheckboxImages(4095, 26, RGB(255, 0, 255));
  CRect rc;
  m_lstDevices.GetClientRect(&rc);
  m_lstDevices.InsertColumn(0, GetLangText(u"CameraName", u"Camera Name"), LVCFMT_LEFT, rc.Width());
  m_lstDevices.SetHeaderCheckedState(0, 1);
}

void CDlgLiveEnroll::LayoutFrame() {
  m_Frame.GetClientRect(&m_rcFrameArea);
  MapToDialog(m_Frame, m_rcFrameArea);
  const UINT W = m_pFrameImage && m_pFrameImage->pImage ? m_pFrameImage->pImage->GetWidth() : 0;
  const UINT H = m_pFrameImage && m_pFrameImage->pImage ? m_pFrameImage->pImage->GetHeight() : 0;
  const UINT w = static_cast<UINT>(std::max<LONG>(0, m_rcFrameArea.right - m_rcFrameArea.left));
  const UINT h = static_cast<UINT>(std::max<LONG>(0, m_rcFrameArea.bottom - m_rcFrameArea.top));
  RECT rc = m_rcFrameArea;
  if (W && H && w && h) {
    if (static_cast<double>(w) / h > static_cast<double>(W) / H) {
      const UINT cx = W * h / H;
      const int slack = static_cast<int>(w - cx) >> 1;
      rc.left += slack;
      rc.right -= slack;
    } else {
      const UINT cy = H * w / W;
      const int slack = static_cast<int>(h - cy) >> 1;
      rc.top += slack;
      rc.bottom -= slack;
    }
  }
  Deflate1(rc);
  m_rcDisplay = rc;
  const int cxDisplay = m_rcDisplay.right - m_rcDisplay.left;
  m_fScale = (W && cxDisplay > 0) ? static_cast<float>(W) / static_cast<float>(cxDisplay) : 1.0f;
  m_Preview.GetClientRect(&m_rcPreview);
  MapToDialog(m_Preview, m_rcPreview);
  Deflate1(m_rcPreview);
}

RECT CDlgLiveEnroll::FaceRectInFrame() const {
  RECT rc;
  rc.left = static_cast<LONG>(m_rcFace.left * m_fScale);
  rc.top = static_cast<LONG>(m_rcFace.top * m_fScale);
  rc.right = static_cast<LONG>(m_rcFace.right * m_fScale);
  rc.bottom = static_cast<LONG>(m_rcFace.bottom * m_fScale);
  return rc;
}

void CDlgLiveEnroll::DrawFrame(CDC* pDC) {
  const int cxArea = m_rcFrameArea.right - m_rcFrameArea.left;
  const int cyArea = m_rcFrameArea.bottom - m_rcFrameArea.top;
  const int cyPreview = m_rcPreview.bottom - m_rcPreview.top + 2;
  if (cxArea <= 0 || cyArea <= 0) return;
  const int cyBuffer = std::max(cyArea, cyPreview);
  const int cxBuffer = std::max(cxArea, static_cast<int>(m_rcPreview.right - m_rcPreview.left + 2));

  CDC memDC;
  memDC.CreateCompatibleDC(pDC);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(pDC, cxBuffer, cyBuffer);
  CBitmap* pOld = memDC.SelectObject(&bmp);
  {
    Gdiplus::Graphics g(memDC.GetSafeHdc());
    Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
    g.FillRectangle(&black, 0, 0, cxArea, cyArea);
    // Display rectangle relative to the frame area.
    const int dx = m_rcDisplay.left - m_rcFrameArea.left;
    const int dy = m_rcDisplay.top - m_rcFrameArea.top;
    const int cxDisplay = m_rcDisplay.right - m_rcDisplay.left;
    const int cyDisplay = m_rcDisplay.bottom - m_rcDisplay.top;
    Gdiplus::Bitmap* pFrame = m_pFrameImage ? static_cast<Gdiplus::Bitmap*>(m_pFrameImage->pImage) : nullptr;
    if (pFrame) {
      g.DrawImage(pFrame, dx, dy, cxDisplay, cyDisplay);
      if (m_bDragging) {
        const RECT rc = Normalized(m_ptDragStart, m_ptDrag);
        Gdiplus::SolidBrush shade(Gdiplus::Color(0x64000000));
        g.FillRectangle(&shade, dx + rc.left, dy + rc.top, rc.right - rc.left, rc.bottom - rc.top);
      }
      if (!::IsRectEmpty(&m_rcFace)) {
        Gdiplus::Pen green(Gdiplus::Color(0xFF24FF2C), 2.0f);
        g.DrawRectangle(&green, dx + m_rcFace.left, dy + m_rcFace.top, m_rcFace.right - m_rcFace.left,
                        m_rcFace.bottom - m_rcFace.top);
      }
    }
  }
  pDC->BitBlt(m_rcFrameArea.left, m_rcFrameArea.top, cxArea, cyArea, &memDC, 0, 0, SRCCOPY);

  const int cxPrev = m_rcPreview.right - m_rcPreview.left;
  const int cyPrev = m_rcPreview.bottom - m_rcPreview.top;
  if (cxPrev > 0 && cyPrev > 0) {
    {
      Gdiplus::Graphics g(memDC.GetSafeHdc());
      Gdiplus::Bitmap* pFrame = m_pFrameImage ? static_cast<Gdiplus::Bitmap*>(m_pFrameImage->pImage) : nullptr;
      if (::IsRectEmpty(&m_rcFace) || !pFrame) {
        HBITMAP hbm = ::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDB_LE_SILHOUETTE));
        if (hbm) {
          Gdiplus::Bitmap* pSilhouette = Gdiplus::Bitmap::FromHBITMAP(hbm, nullptr);
          if (pSilhouette) g.DrawImage(pSilhouette, 0, 0, cxPrev, cyPrev);
          delete pSilhouette;
          ::DeleteObject(hbm);
        }
      } else {
        Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
        g.FillRectangle(&black, 0, 0, cxPrev, cyPrev);
        const RECT src = FaceRectInFrame();
        const float cxFace = static_cast<float>(m_rcFace.right - m_rcFace.left);
        const float cyFace = static_cast<float>(m_rcFace.bottom - m_rcFace.top);
        const float rw = cxFace / cxPrev;
        const float rh = cyFace / cyPrev;
        Gdiplus::Rect dest;
        if (rw > rh) {
          const int cy = static_cast<int>(cyFace / rw);
          dest = Gdiplus::Rect(0, (cyPrev - cy) >> 1, cxPrev, cy);
        } else {
          const int cx = static_cast<int>(cxFace / rh);
          dest = Gdiplus::Rect((cxPrev - cx) >> 1, 0, cx, cyPrev);
        }
        g.DrawImage(pFrame, dest, src.left, src.top, src.right - src.left, src.bottom - src.top,
                    Gdiplus::UnitPixel);
      }
    }
    pDC->BitBlt(m_rcPreview.left, m_rcPreview.top, cxPrev, cyPrev, &memDC, 0, 0, SRCCOPY);
  }
  memDC.SelectObject(pOld);
}

void CDlgLiveEnroll::OnPaint() {
  CPaintDC dc(this);
  DrawFrame(&dc);
}

void CDlgLiveEnroll::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_pFrameImage && ::PtInRect(&m_rcDisplay, point)) {
    m_ptDragStart.x = point.x - m_rcDisplay.left;
    m_ptDragStart.y = point.y - m_rcDisplay.top;
    m_ptDrag = m_ptDragStart;
    m_bDragging = TRUE;
    RECT rcScreen = m_rcDisplay;
    ClientToScreen(&rcScreen);
    ::ClipCursor(&rcScreen);
  }
  CDialog::OnLButtonDown(nFlags, point);
}

void CDlgLiveEnroll::OnMouseMove(UINT nFlags, CPoint point) {
  m_ptDrag.x = point.x - m_rcDisplay.left;
  m_ptDrag.y = point.y - m_rcDisplay.top;
  if (m_bDragging) {
    // The cursor is confined to the display rectangle.
    m_ptDrag.x = std::clamp<LONG>(m_ptDrag.x, 0, m_rcDisplay.right - m_rcDisplay.left);
    m_ptDrag.y = std::clamp<LONG>(m_ptDrag.y, 0, m_rcDisplay.bottom - m_rcDisplay.top);
  }
  InvalidateRect(&m_rcFrameArea, FALSE);
  CDialog::OnMouseMove(nFlags, point);
}

void CDlgLiveEnroll::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    POINT pt = {point.x - m_rcDisplay.left, point.y - m_rcDisplay.top};
    pt.x = std::clamp<LONG>(pt.x, 0, m_rcDisplay.right - m_rcDisplay.left);
    pt.y = std::clamp<LONG>(pt.y, 0, m_rcDisplay.bottom - m_rcDisplay.top);
    const RECT rc = Normalized(m_ptDragStart, pt);
    if ((rc.right - rc.left) * m_fScale < LIVE_ENROLL_MIN_FACE ||
        (rc.bottom - rc.top) * m_fScale < LIVE_ENROLL_MIN_FACE)
      PostMessage(WM_LIVE_ENROLL_NOTIFY, 0, 2);
    else
      m_rcFace = rc;
    m_bDragging = FALSE;
    Invalidate(FALSE);
    ::ClipCursor(nullptr);
  }
  CDialog::OnLButtonUp(nFlags, point);
}

void CDlgLiveEnroll::OnCbnSelchangeEnrolledFace() {
  const BOOL bNew = m_cbEnrolled.GetCurSel() == 0;
  for (int id : {IDC_LE_NAME_LABEL, IDC_LE_NAME, IDC_LE_GROUP_LABEL, IDC_LE_GROUP}) {
    CWnd* pItem = GetDlgItem(id);
    if (pItem) pItem->EnableWindow(bNew);
  }
}

void CDlgLiveEnroll::OnBnClickedOk() {
  UpdateData(TRUE);
  m_strName.Empty();
  const int nSel = m_cbEnrolled.GetCurSel();
  if (nSel > 0) {
    m_cbEnrolled.GetLBText(nSel, m_strName);
    m_nGroup = static_cast<int>(m_cbEnrolled.GetItemData(nSel));
  } else {
    m_strName = m_strNameText;
    const int nGroupSel = m_cbGroup.GetCurSel();
    m_nGroup = nGroupSel >= 0 ? static_cast<int>(m_cbGroup.GetItemData(nGroupSel)) : 0;
  }
  const CString strTitle = GetLangText(u"Orvanel", u"Orvanel");
  if (m_strName.IsEmpty()) {
    MessageBox(GetLangText(u"TIP_21", u"Please select enrolled face or register a new face"), strTitle, MB_OK);
    return;
  }
  if (nSel == 0 && m_strName.GetLength() > 100) {
    MessageBox(GetLangText(u"FaceNameSize", u"Face name is limited to 100 characters"), strTitle, MB_OK);
    return;
  }
  m_Ticked.RemoveAll();
  bool bAny = false;
  for (int i = 0; i < m_nDeviceCount; ++i) {
    const int bTicked = m_lstDevices.GetCheckbox(i, 0) > 0 ? 1 : 0;
    m_Ticked.Add(bTicked);
    if (bTicked) bAny = true;
  }
  if (!bAny) {
    MessageBox(GetLangText(u"TIP_14", u"Please select at least one host"), strTitle, MB_OK);
    return;
  }
  if (!m_pFrameImage) {
    MessageBox(GetLangText(u"NoFrameImage", u"There is no video frame to enroll from"), strTitle, MB_OK);
    return;
  }
  if (::IsRectEmpty(&m_rcFace)) {
    MessageBox(GetLangText(u"TIP_23", u"Please cropping face image"), strTitle, MB_OK);
    return;
  }
  DeleteRows();
  ::SetEvent(m_hEnrollEvent);
  ShowLoading(u"FaceEnrolling", u"Face Enrolling");
}

void CDlgLiveEnroll::CDialogCancelHandler() { CDialog::OnCancel(); }

void CDlgLiveEnroll::ShowLoading(LPCWSTR pszKey, LPCWSTR pszDefault) {
  EnableWindow(FALSE);
  if (!m_pLoading) {
    m_pLoading = new CDlgLoading(g_bRtlLayout ? IDD_DLG_LOADING_RTL : IDD_DLG_LOADING);
    if (m_pLoading->Create(g_bRtlLayout ? IDD_DLG_LOADING_RTL : IDD_DLG_LOADING, this)) {
      m_pLoading->SetMessage(GetLangText(pszKey, pszDefault));
      m_pLoading->StepAnimation();
      SetTimer(kTimerPlaceLoading, 50, nullptr);
    }
  } else {
    m_pLoading->SetMessage(GetLangText(pszKey, pszDefault));
    m_pLoading->StepAnimation();
    SetTimer(kTimerPlaceLoading, 50, nullptr);
  }
  SetTimer(kTimerAnimate, 500, nullptr);
  BeginWaitCursor();
}

void CDlgLiveEnroll::EndLoading() {
  KillTimer(kTimerAnimate);
  KillTimer(kTimerPlaceLoading);
  EnableWindow(TRUE);
  if (m_pLoading) {
    if (m_pLoading->GetSafeHwnd()) m_pLoading->DestroyWindow();
    delete m_pLoading;
    m_pLoading = nullptr;
  }
  EndWaitCursor();
}

void CDlgLiveEnroll::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kTimerAnimate) {
    if (m_pLoading && m_pLoading->GetSafeHwnd()) m_pLoading->StepAnimation();
  } else if (nIDEvent == kTimerPlaceLoading) {
    if (m_pLoading && m_pLoading->GetSafeHwnd()) {
      CRect rcWnd, rcLoading;
      GetWindowRect(&rcWnd);
      m_pLoading->GetClientRect(&rcLoading);
      const int x = rcWnd.left + rcWnd.Width() / 2 - rcLoading.Width() / 2;
      const int y = rcWnd.top + rcWnd.Height() / 2 - rcLoading.Height() / 2;
      m_pLoading->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      m_pLoading->ShowWindow(SW_SHOW);
    }
    KillTimer(kTimerPlaceLoading);
  }
  CDialog::OnTimer(nIDEvent);
}

void CDlgLiveEnroll::DeleteRows() {
  POSITION pos = m_Rows.GetHeadPosition();
  while (pos) delete m_Rows.GetNext(pos);
  m_Rows.RemoveAll();
}

DWORD WINAPI CDlgLiveEnroll::WorkThread(LPVOID pParam) {
  CDlgLiveEnroll* pDlg = static_cast<CDlgLiveEnroll*>(pParam);
  HANDLE events[3] = {pDlg->m_hStopEvent, pDlg->m_hEnrollEvent, pDlg->m_hLoadEvent};
  for (;;) {
    const DWORD r = ::WaitForMultipleObjects(3, events, FALSE, INFINITE);
    if (r == WAIT_OBJECT_0 + 1) {
      pDlg->EnrollToSelectedDevices();
    } else if (r == WAIT_OBJECT_0 + 2) {
      WPARAM bFailed = 0;
      if (pDlg->m_pFaceServer && pDlg->m_pUserList) {
        int nCount = 0;
        if (!pDlg->m_pFaceServer->DB_GetUserList(1, &nCount, pDlg->m_pUserList, nullptr)) bFailed = 1;
      }
      ::PostMessageW(pDlg->GetSafeHwnd(), WM_LIVE_ENROLL_NOTIFY, bFailed, 1);
    } else {
      break;  // stop, or the wait failed
    }
  }
  return 0;
}

LRESULT CDlgLiveEnroll::OnLiveEnrollNotify(WPARAM wParam, LPARAM lParam) {
  if (lParam == 0) {
    EndLoading();
    if (!m_Rows.IsEmpty()) RunEnrollLog();
  } else if (lParam == 1 && wParam == 0) {
    m_cbEnrolled.AddString(GetLangText(u"NewEnrollment", u"New Enrollment"));
    SortUserList(m_pUserList);
    int nPreset = 0;
    for (strUserFaces* p : *m_pUserList) {
      if (!p || p->nState == 2) continue;
      const int n = m_cbEnrolled.AddString(p->user.strName);
      m_cbEnrolled.SetItemData(n, static_cast<DWORD_PTR>(p->user.nGroup));
      if (!nPreset && !m_strPresetName.IsEmpty() && m_strPresetName == p->user.strName) nPreset = n;
    }
    m_cbEnrolled.SetCurSel(nPreset);
    OnCbnSelchangeEnrolledFace();
    if (nPreset == 0 && !m_strPresetName.IsEmpty()) {
      m_strNameText = m_strPresetName;
      UpdateData(FALSE);
    }
    EndLoading();
  } else if (lParam == 1 && wParam == 1) {
    EndLoading();
    MessageBox(GetLangText(u"ErrorGetUserList", u"Get user lsit Failed"), GetLangText(u"Orvanel", u"Orvanel"),
               MB_OK);
  } else if (lParam == 2 && wParam == 0) {
    MessageBox(GetLangText(u"TIP_22", u"The selected face size is too small."), GetLangText(u"Orvanel", u"Orvanel"),
               MB_OK);
  }
  return 0;
}

void CDlgLiveEnroll::OnDestroy() {
  CDialog::OnDestroy();
  ::ClipCursor(nullptr);
  if (m_hStopEvent) ::SetEvent(m_hStopEvent);
  if (m_hWorker) {
    ::WaitForSingleObject(m_hWorker, INFINITE);
    ::CloseHandle(m_hWorker);
    m_hWorker = nullptr;
  }
  for (HANDLE* ph : {&m_hStopEvent, &m_hEnrollEvent, &m_hLoadEvent}) {
    if (*ph) ::CloseHandle(*ph);
    *ph = nullptr;
  }
  if (m_pLoading) {
    if (m_pLoading->GetSafeHwnd()) m_pLoading->DestroyWindow();
    delete m_pLoading;
    m_pLoading = nullptr;
  }
  FreeWork();
}

void CDlgLiveEnroll::FreeWork() {
  DeleteRows();
  delete[] m_pDevices;
  m_pDevices = nullptr;
  m_nDeviceCount = 0;
  delete m_pFrameImage;
  m_pFrameImage = nullptr;
  if (m_pUserList) FreeUserList(m_pUserList);
  m_pUserList = nullptr;
  delete m_pFaceServer;
  m_pFaceServer = nullptr;
}
