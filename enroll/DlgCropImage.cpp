/*
 * Fits the dialog around a scaled face image and records the rectangle the user drags on it.
 * OnInitDialog fixes m_rcImage and m_fScale first, since painting and mouse handling work relative
 * to them. The mouse handlers keep the anchor and the current point and invalidate the image;
 * DrawImage then renders picture, drag shade and finished crop from that state. GDI+ must already
 * be started when the dialog paints.
 */
#include "DlgCropImage.h"

#include <algorithm>

#include "LanguageFrame.h"
#include "gdiplus.h"

IMPLEMENT_DYNAMIC(CDlgCropImage, CDialog)

BEGIN_MESSAGE_MAP(CDlgCropImage, CDialog)
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_BN_CLICKED(IDOK, OnBnClickedOk)
END_MESSAGE_MAP()

void CDlgCropImage::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CROP_FRAME, m_Frame);
}

// Small images grow until the shorter side is 400: 300 x 200 becomes 600 x 400. Sizes up to 800 x
// 800 with a side of at least 400 stay as they are. Larger ones shrink until the longer side is
// 800: 1600 x 1200 becomes 800 x 600. An empty size gives 0 x 0.
void CDlgCropImage::DisplaySize(int W, int H, int* pw, int* ph) {
  int w = W, h = H;
  if (W <= 0 || H <= 0) {
    w = h = 0;
  } else if (W < 400 && H < 400) {
    if (W >= H) {
      h = 400;
      w = static_cast<int>(static_cast<float>(W) * 400.0f / static_cast<float>(H));
    } else {
      w = 400;
      h = static_cast<int>(static_cast<float>(H) * 400.0f / static_cast<float>(W));
    }
  } else if (W <= 800 && H <= 800) {
    w = W;
    h = H;
  } else if (static_cast<float>(W) / 800.0f > static_cast<float>(H) / 800.0f) {
    w = 800;
    h = static_cast<int>(static_cast<float>(H) * 800.0f / static_cast<float>(W));
  } else {
    h = 800;
    w = static_cast<int>(static_cast<float>(W) * 800.0f / static_cast<float>(H));
  }
  *pw = w;
  *ph = h;
}

BOOL CDlgCropImage::OnInitDialog() {
  CDialog::OnInitDialog();
  int W = 0, H = 0;
  if (m_pImage && m_pImage->pImage) {
    W = static_cast<int>(m_pImage->pImage->GetWidth());
    H = static_cast<int>(m_pImage->pImage->GetHeight());
  }
  int w = 0, h = 0;
  DisplaySize(W, H, &w, &h);
  // An image 1600 wide shown at 800 gives 2, so a crop edge at display pixel 110 lies at image
  // pixel 220. The fallback of 1 avoids a division by zero when there is no image.
  m_fScale = w > 0 ? static_cast<float>(W) / static_cast<float>(w) : 1.0f;

  CRect rcFrame;
  m_Frame.GetWindowRect(&rcFrame);
  ScreenToClient(&rcFrame);
  m_Frame.SetWindowPos(nullptr, rcFrame.left, rcFrame.top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  m_rcImage = CRect(rcFrame.left, rcFrame.top, rcFrame.left + w, rcFrame.top + h);
  // The change in frame size moves both buttons and resizes the window by the same amount, which
  // keeps the margins of the template. A 400 x 400 frame that becomes 800 x 600 gives 400 and 200;
  // negative values shrink the dialog.
  const int dx = w - rcFrame.Width(), dy = h - rcFrame.Height();
  for (int id : {IDOK, IDCANCEL}) {
    CWnd* p = GetDlgItem(id);
    if (!p) continue;
    CRect rc;
    p->GetWindowRect(&rc);
    ScreenToClient(&rc);
    p->SetWindowPos(nullptr, rc.left + dx, rc.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  CRect rcWindow;
  GetWindowRect(&rcWindow);
  SetWindowPos(nullptr, 0, 0, rcWindow.Width() + dx, rcWindow.Height() + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  if (g_pLangFont) SetFont(g_pLangFont);
  SetItemLangTextByKey(this, IDOK, u"OK");
  SetItemLangTextByKey(this, IDCANCEL, u"Cancel");
  SetWindowText(GetLangText(u"CropImage", u"Crop Image"));
  return TRUE;
}

void CDlgCropImage::OnLButtonDown(UINT nFlags, CPoint point) {
  // A drag starts only on the image.
  if (::PtInRect(&m_rcImage, point)) {
    m_nAnchorX = m_nDragX = point.x - m_rcImage.left;
    m_nAnchorY = m_nDragY = point.y - m_rcImage.top;
    m_bDragging = TRUE;
    // The pointer is confined to the image during the drag, so the points stay within it.
    // ClipCursor wants screen coordinates and acts on the whole desktop, hence the release in
    // OnLButtonUp.
    CRect rcScreen(m_rcImage);
    ClientToScreen(&rcScreen);
    ::ClipCursor(&rcScreen);
  }
  CDialog::OnLButtonDown(nFlags, point);
}

void CDlgCropImage::OnMouseMove(UINT nFlags, CPoint point) {
  m_nDragX = point.x - m_rcImage.left;
  m_nDragY = point.y - m_rcImage.top;
  // No background erase is needed, because DrawImage covers the whole rectangle; erasing would
  // only make it flicker.
  InvalidateRect(&m_rcImage, FALSE);
  CDialog::OnMouseMove(nFlags, point);
}

void CDlgCropImage::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    const int x = point.x - m_rcImage.left, y = point.y - m_rcImage.top;
    // The corners are sorted so that a drag in any direction gives a valid rectangle: from (120,
    // 90) to (40, 30) it is (40, 30, 120, 90). A click without movement leaves an empty one, which
    // replaces the earlier crop and which OnBnClickedOk refuses.
    m_rcCrop = CRect(std::min(m_nAnchorX, x), std::min(m_nAnchorY, y), std::max(m_nAnchorX, x),
                     std::max(m_nAnchorY, y));
    m_bDragging = FALSE;
    InvalidateRect(&m_rcImage, FALSE);
    ::ClipCursor(nullptr);
  }
  CDialog::OnLButtonUp(nFlags, point);
}

void CDlgCropImage::OnPaint() {
  CPaintDC dc(this);
  DrawImage(&dc);
}

void CDlgCropImage::DrawImage(CDC* pDC) {
  const CRect rc(m_rcImage);
  if (rc.Width() <= 0 || rc.Height() <= 0) return;
  CDC mem;
  mem.CreateCompatibleDC(pDC);
  CBitmap surface;
  surface.CreateCompatibleBitmap(pDC, rc.Width(), rc.Height());
  CBitmap* pOld = mem.SelectObject(&surface);
  {
    // The Graphics object lives in its own block so that it has finished with the memory DC before
    // BitBlt reads from it.
    Gdiplus::Graphics g(mem.GetSafeHdc());
    if (m_pImage && m_pImage->pImage) g.DrawImage(m_pImage->pImage, 0, 0, rc.Width(), rc.Height());
    if (m_bDragging) {
      Gdiplus::SolidBrush shade(Gdiplus::Color(0x64, 0, 0, 0));
      const int x = std::min(m_nAnchorX, m_nDragX), y = std::min(m_nAnchorY, m_nDragY);
      g.FillRectangle(&shade, x, y, std::abs(m_nDragX - m_nAnchorX), std::abs(m_nDragY - m_nAnchorY));
    }
    const CRect crop(m_rcCrop);
    if (crop.Width() > 0 && crop.Height() > 0) {
      Gdiplus::Pen pen(Gdiplus::Color(0xFF, 0x24, 0xFF, 0x2C), 2.0f);
      g.DrawRectangle(&pen, crop.left, crop.top, crop.Width(), crop.Height());
    }
  }
  pDC->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back before
  // surface is destroyed.
  mem.SelectObject(pOld);
}

void CDlgCropImage::OnBnClickedOk() {
  const CRect crop(m_rcCrop);
  if (crop.IsRectEmpty()) {
    MessageBox(GetLangText(u"TIP_23", u"Please cropping face image"), GetLangText(u"Orvanel", u"Orvanel"), MB_OK);
    return;
  }
  CDialog::OnOK();
}
