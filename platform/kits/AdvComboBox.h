#pragma once
// Drop-list combo of the list-control package, on the window layer's combo box.
#include "afxwin.h"

class CAdvComboBox : public CComboBox {
  DECLARE_DYNAMIC(CAdvComboBox)
 public:
  CAdvComboBox() = default;
  ~CAdvComboBox() override = default;
  // Number of items the drop list shows before it scrolls.
  int SetVisibleItems(int count);
  int GetVisibleItems() const { return m_visibleItems; }

 private:
  int m_visibleItems = 10;
};
