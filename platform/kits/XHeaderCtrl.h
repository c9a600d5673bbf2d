#pragma once
// Header of the check-box list: images per column from the header's image list, where
// image 0 is no box, 1 an unticked and 2 a ticked box.
#include "afxwin.h"

#define XHEADERCTRL_NO_IMAGE 0
#define XHEADERCTRL_UNCHECKED_IMAGE 1
#define XHEADERCTRL_CHECKED_IMAGE 2

class CXHeaderCtrl : public CHeaderCtrl {
  DECLARE_DYNAMIC(CXHeaderCtrl)
 public:
  CXHeaderCtrl() = default;
  ~CXHeaderCtrl() override = default;
  // The image of a column (-1 when the column does not exist).
  int GetItemImage(int column) const;
  BOOL SetItemImage(int column, int image);
};
