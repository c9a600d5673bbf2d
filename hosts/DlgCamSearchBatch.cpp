// Starting the batch import tool on an entry.
#include "DlgCamSearch.h"
#include "DlgFaceIO.h"

void CDlgCamSearch::StartBatchImport(CDeviceInfo_Search* pEntry, int nCommand) {
  if (!pEntry) return;
  EnableWindow(FALSE);
  if (m_pToolWnd) {
    if (m_pToolWnd->GetSafeHwnd()) m_pToolWnd->DestroyWindow();
    delete m_pToolWnd;
    m_pToolWnd = nullptr;
    m_pToolEntry = nullptr;
  }
  const UINT id = CDlgFaceIO::TemplateId();
  auto* tool = new CDlgFaceIO(id, this);
  tool->m_nMode = nCommand == 15 ? FACEIO_MODE_TEXT_LIST : FACEIO_MODE_IMAGES;
  tool->m_pOwner = this;
  tool->m_Conn = static_cast<const strDeviceConn&>(*pEntry);
  tool->m_HostLink = pEntry->m_HostLink;
  if (!tool->Create(id, this)) {
    // Nothing will end a run, so the list must not stay disabled.
    delete tool;
    EnableWindow(TRUE);
    return;
  }
  m_pToolWnd = tool;
  m_pToolEntry = pEntry;
  tool->Run();
}
