// Drop-list combo of the list-control package.
#include "AdvComboBox.h"

IMPLEMENT_DYNAMIC(CAdvComboBox, CComboBox)

int CAdvComboBox::SetVisibleItems(int count) {
  int old = m_visibleItems;
  if (count > 0) m_visibleItems = count;
  return old;
}
