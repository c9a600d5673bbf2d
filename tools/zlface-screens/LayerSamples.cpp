// The window layer's own sample dialogs.
#include "KitDialog.h"
#include "SampleDialog.h"
#include "Screens.h"

// Builds the sample dialogs of the window layer, taking the mirrored template for right to left,
// and fills them once they exist. A failed Create returns nullptr, which main reports as not
// built.
ZL_SCREEN(sample, "Window layer: sample dialog") {
  UINT id = v.rtl ? sampletest::kSampleRtl : sampletest::kSampleLtr;
  auto dlg = std::make_unique<sampletest::CDlgSample>(id);
  if (!dlg->Create(id, nullptr)) return nullptr;
  dlg->m_list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  return dlg;
}

ZL_SCREEN(kits, "Control kits: list, icon buttons, masked edit") {
  kittest::RegisterResources();
  UINT id = v.rtl ? kittest::kTemplateRtl : kittest::kTemplate;
  auto dlg = std::make_unique<kittest::KitDialog>(id);
  if (!dlg->Create(id)) return nullptr;
  // True at 144 DPI, where scale() is 2, and false at 96.
  kittest::FillSample(*dlg, v.scale() > 1);
  return dlg;
}
