#pragma once
// CDlgCropImage: shows a face image at a display size and lets the user drag the
// rectangle to crop it to.
#include "FaceRecords.h"
#include "afxwin.h"

#define IDD_CROP_IMAGE 4011
#define IDC_CROP_FRAME 4030

class CDlgCropImage : public CDialog {
  DECLARE_DYNAMIC(CDlgCropImage)
 public:
  explicit CDlgCropImage(UINT nIDTemplate, CWnd* pParent = nullptr) : CDialog(nIDTemplate, pParent) {}

  // The size an image of W x H is shown at.
  static void DisplaySize(int nWidth, int nHeight, int* pWidth, int* pHeight);

  RECT m_rcCrop = {};          // display pixels, relative to the image
  float m_fScale = 1.0f;       // image pixels per display pixel
  strFaceImage* m_pImage = nullptr;
  BOOL m_bDragging = FALSE;
  int m_nAnchorX = 0, m_nAnchorY = 0;
  int m_nDragX = 0, m_nDragY = 0;
  RECT m_rcImage = {};         // client coordinates
  CStatic m_Frame;

  BOOL OnInitDialog() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawImage(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnBnClickedOk();
  DECLARE_MESSAGE_MAP()
};
