// The person editor's face and welcome image buttons.
#include <vector>

#include "CropImage.h"
#include "DlgCropImage.h"
#include "DlgUser.h"
#include "FaceImage.h"
#include "LanguageFrame.h"
#include "PersonLimits.h"
#include "afxdlgs.h"
#include "gdiplus.h"

namespace {
const char16_t kImageFilter[] = u"Support Image Files(*.jpg ;*.jpeg ;*.bmp ;*.png)|*.jpg;*.jpeg;*.bmp;*.png||";

CString FileNameOf(const CString& strPath) {
  int n = strPath.ReverseFind(u'/');
  const int nBack = strPath.ReverseFind(u'\\');
  if (nBack > n) n = nBack;
  return strPath.Mid(n + 1);
}
}  // namespace

int CDlgUser::GetMaxFaceCount(int nDeviceType) {
  switch (nDeviceType) {
    case 1:
    case 4: return 20;
    case 3:
    case 5:
    case 7:
    case 8: return 3;
    case 9:
    case 10:
    case 11: return 1;
    default:
      ::MessageBoxW(nullptr, u"Can not get max face No.!", u"", MB_OK);
      return 1;
  }
}

int CDlgUser::CountShownFaces(strUserFaces* pUser) const {
  int n = 0;
  for (const strFaceImage* pFace : pUser->faces)
    if (pFace && pFace->pImage && (!pFace->bFromDevice || pFace->nState != 2)) ++n;
  return n;
}

void CDlgUser::OnBnClickedAddFaceImage() {
  strUserFaces* pUser = m_pCurrentUser;
  if (!pUser) return;
  const int nMax = GetMaxFaceCount(m_Conn.nDeviceType);
  int nCount = CountShownFaces(pUser);
  if (nCount >= nMax) {
    MessageBoxText(GetLangText(u"TIP_MaxFaceNo", u"Maximum amount of face image per person is reached."), MB_OK);
    return;
  }
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT,
                  kImageFilter, this);
  if (dlg.DoModal() != IDOK) return;
  CString strFailed;
  bool bOverflow = false;
  for (POSITION pos = dlg.GetStartPosition(); pos;) {
    const CString strPath = dlg.GetNextPathName(pos);
    if (strPath.IsEmpty()) continue;
    if (nCount >= nMax) {
      bOverflow = true;
      break;
    }
    const CStringA strImage = LoadFaceImageBase64(strPath, FaceFileByteLimit(m_Conn.nDeviceType), 1);
    if (strImage.IsEmpty()) {
      if (!strFailed.IsEmpty()) strFailed += u", ";
      strFailed += FileNameOf(strPath);
      continue;
    }
    if (pUser->AddFace(0, strPath, strImage)) ++nCount;
  }
  LoadFaceThumbnails(pUser);
  if (m_FaceList.GetItemCount() > 0) m_FaceList.EnsureVisible(m_FaceList.GetItemCount() - 1, FALSE);
  if (!strFailed.IsEmpty()) {
    CString strText;
    strText.Format(u"%s - %s", GetLangText(u"TIP_9", u"Some images do not meet the requirements").GetString(),
                   strFailed.GetString());
    MessageBoxText(strText, MB_OK);
  }
  if (bOverflow) {
    CString strText;
    strText.Format(GetLangText(u"TIP_MaxFaceNo", u"Maximum amount of face image per person is %d."), nMax);
    MessageBoxText(strText, MB_OK);
  }
}

static strFaceImage* SelectedFace(const CListCtrl& list) {
  const int n = list.GetNextItem(-1, LVNI_SELECTED);
  return n >= 0 ? reinterpret_cast<strFaceImage*>(list.GetItemData(n)) : nullptr;
}

void CDlgUser::OnBnClickedRemoveFaceImage() {
  strUserFaces* pUser = m_pCurrentUser;
  strFaceImage* pFace = SelectedFace(m_FaceList);
  if (!pUser || !pFace) return;
  if (MessageBoxText(GetLangText(u"RemoveFaceImageTip", u"Are you sure to remove face image?"), MB_YESNO) != IDYES)
    return;
  for (auto it = pUser->faces.begin(); it != pUser->faces.end(); ++it) {
    if (*it != pFace) continue;
    if (pFace->bFromDevice) {
      pFace->nState = 2;
    } else {
      pUser->faces.erase(it);
      delete pFace;
    }
    LoadFaceThumbnails(pUser);
    return;
  }
}

// The crop window's rectangle in image pixels; empty when it has no area.
static CRect CropRectOf(const CDlgCropImage& dlg) {
  CRect rc(static_cast<int>(dlg.m_rcCrop.left * dlg.m_fScale), static_cast<int>(dlg.m_rcCrop.top * dlg.m_fScale),
           static_cast<int>(dlg.m_rcCrop.right * dlg.m_fScale), static_cast<int>(dlg.m_rcCrop.bottom * dlg.m_fScale));
  return rc;
}

void CDlgUser::OnBnClickedCropFaceImage() {
  strUserFaces* pUser = m_pCurrentUser;
  strFaceImage* pSelected = SelectedFace(m_FaceList);
  if (!pUser || !pSelected) return;
  strFaceImage* pFace = nullptr;
  for (strFaceImage* p : pUser->faces)
    if (p && p->nFaceNo == pSelected->nFaceNo) {
      pFace = p;
      break;
    }
  if (!pFace || !pFace->pImage) return;
  CDlgCropImage dlg(IDD_CROP_IMAGE);
  dlg.m_pImage = pFace;
  if (dlg.DoModal() != IDOK) return;
  CRect rc = CropRectOf(dlg);
  if (rc.Width() > 0 && rc.Height() > 0 && CropImageToTempFile(pFace, &rc, TRUE)) LoadFaceThumbnails(pUser);
}

void CDlgUser::OnBnClickedAddWelcomeImage() {
  strUserFaces* pUser = m_pCurrentUser;
  if (!pUser) {
    EnableImageButtons(nullptr);
    return;
  }
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kImageFilter, this);
  if (dlg.DoModal() != IDOK) return;
  const CString strPath = dlg.GetPathName();
  Gdiplus::Bitmap image(strPath.GetString());
  if (image.GetLastStatus() == Gdiplus::Ok && image.GetWidth() >= 1 && image.GetHeight() >= 1) {
    const CStringA strImage = LoadFaceImageBase64(strPath, 0, 0);
    if (!strImage.IsEmpty()) {
      pUser->SetWelcomeImage(3, strImage);
      DrawWelcomeImage(pUser);
      EnableImageButtons(pUser);
    }
    return;
  }
  CString strText;
  strText.Format(GetLangText(u"WelcomeImageSizeTip", u"Image size should be at least %d pixels."), 1);
  MessageBoxText(strText, MB_OK);
}

void CDlgUser::OnBnClickedRemoveWelcomeImage() {
  strUserFaces* pUser = m_pCurrentUser;
  if (!pUser) {
    EnableImageButtons(nullptr);
    return;
  }
  if (MessageBoxText(GetLangText(u"RemoveWelcomeImageTip", u"Are you sure to remove welcome image?"), MB_YESNO) !=
      IDYES)
    return;
  pUser->SetWelcomeImage(2, CStringA());
  if (pUser->pWelcome) {
    delete pUser->pWelcome->pImage;
    pUser->pWelcome->pImage = nullptr;
    pUser->pWelcome->strImage.Empty();
  }
  DrawWelcomeImage(pUser);
  EnableImageButtons(pUser);
}

void CDlgUser::OnBnClickedCropWelcomeImage() {
  strUserFaces* pUser = m_pCurrentUser;
  if (!pUser || !pUser->pWelcome || !pUser->pWelcome->pImage || pUser->pWelcome->nState == 2) return;
  CDlgCropImage dlg(IDD_CROP_IMAGE);
  dlg.m_pImage = pUser->pWelcome;
  if (dlg.DoModal() != IDOK) return;
  CRect rc = CropRectOf(dlg);
  if (rc.Width() <= 0 || rc.Height() <= 0) {
    CString strText;
    strText.Format(GetLangText(u"WelcomeImageSizeTip", u"Image size should be at least %d pixels."), 1);
    MessageBoxText(strText, MB_OK);
    return;
  }
  if (CropImageToTempFile(pUser->pWelcome, &rc, TRUE)) DrawWelcomeImage(pUser);
}

void CDlgUser::EnableImageButtons(strUserFaces* pUser) {
  if (m_Conn.nDeviceType != 3 && m_Conn.nDeviceType != 8) return;
  m_btnAddWelcome.EnableWindow(pUser != nullptr);
  const BOOL bImage = pUser && pUser->pWelcome && pUser->pWelcome->pImage && pUser->pWelcome->nState != 2;
  m_btnRemoveWelcome.EnableWindow(bImage);
  m_btnCropWelcome.EnableWindow(bImage);
}

void CDlgUser::OnNmClickFaceList(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* pItem = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  const BOOL bHit = pItem->iItem >= 0;
  m_btnRemoveFace.EnableWindow(bHit);
  m_btnCropFace.EnableWindow(bHit);
  *pResult = 0;
}

void CDlgUser::OnPaint() {
  CPaintDC dc(this);
  PaintWelcomeImage(&dc, m_pCurrentUser);
}
