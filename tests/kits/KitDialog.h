#pragma once
// A dialog that holds one of each kit, as the library's windows hold them.
#include <utility>
#include <vector>

#include "ButtonST.h"
#include "OXMaskedEdit.h"
#include "XListCtrl.h"
#include "afxwin.h"

namespace kittest {

constexpr UINT kTemplate = 9100;
constexpr UINT kTemplateRtl = 9102;  // the same, right to left
constexpr int kList = 101, kBtnAdd = 102, kBtnRemove = 103, kBtnTip = 104, kCard = 105, kNext = 106;
constexpr UINT kIconIn = 9201, kIconOut = 9202, kIconDis = 9203, kChecks = 9210, kChecksBig = 9211;

// Registers the template, the icons and the check-box strip (once per process).
void RegisterResources();

class KitDialog : public CDialog {
 public:
  explicit KitDialog(UINT templateId = kTemplate) : CDialog(templateId) {}
  CXListCtrl m_list;
  CButtonST m_add, m_remove, m_tip;
  COXMaskedEdit m_card;
  std::vector<std::pair<WPARAM, LPARAM>> checkClicks, comboPicks, editEnds;
  std::vector<int> columnClicks;
  int addClicks = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg LRESULT OnCheckboxClicked(WPARAM wParam, LPARAM lParam) { checkClicks.emplace_back(wParam, lParam); return 0; }
  afx_msg LRESULT OnComboSelection(WPARAM wParam, LPARAM lParam) { comboPicks.emplace_back(wParam, lParam); return 0; }
  afx_msg LRESULT OnEditEnd(WPARAM wParam, LPARAM lParam) { editEnds.emplace_back(wParam, lParam); return 0; }
  afx_msg void OnColumnClick(NMHDR* hdr, LRESULT* result);
  afx_msg void OnAdd() { ++addClicks; }
  DECLARE_MESSAGE_MAP()
};

// Sample rows, icons and a mask, as the screenshots show them (big: the scale-2 images).
void FillSample(KitDialog& dlg, bool big);

}  // namespace kittest
