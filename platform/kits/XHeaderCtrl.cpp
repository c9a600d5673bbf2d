// Header of the check-box list.
#include "XHeaderCtrl.h"

// Reads and sets the image of a header column, refusing a missing window or a column out of range.
IMPLEMENT_DYNAMIC(CXHeaderCtrl, CHeaderCtrl)

int CXHeaderCtrl::GetItemImage(int column) const {
  if (!::IsWindow(m_hWnd) || column < 0 || column >= GetItemCount()) return -1;
  HDITEM hd{};
  hd.mask = HDI_IMAGE | HDI_FORMAT;
  if (!GetItem(column, &hd)) return -1;
  if (!(hd.fmt & HDF_IMAGE)) return XHEADERCTRL_NO_IMAGE;
  return hd.iImage < 0 ? XHEADERCTRL_NO_IMAGE : hd.iImage;
}

BOOL CXHeaderCtrl::SetItemImage(int column, int image) {
  if (!::IsWindow(m_hWnd) || column < 0 || column >= GetItemCount()) return FALSE;
  HDITEM hd{};
  hd.mask = HDI_FORMAT;
  // The current format is read first so that adding HDF_IMAGE keeps the column's alignment and
  // text flags.
  if (!GetItem(column, &hd)) return FALSE;
  hd.mask = HDI_IMAGE | HDI_FORMAT;
  hd.fmt |= HDF_IMAGE;
  hd.iImage = image;
  return SetItem(column, &hd);
}
