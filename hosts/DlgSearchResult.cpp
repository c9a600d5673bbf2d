#include "DlgSearchResult.h"

#include "DlgCamSearch.h"  // AnsiToWide
#include "LanguageFrame.h"

IMPLEMENT_DYNAMIC(CDlgSearchResult, CDialog)

BEGIN_MESSAGE_MAP(CDlgSearchResult, CDialog)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDOK, OnBnClickedOk)
END_MESSAGE_MAP()

namespace {

// The groups of the list, in order.
const struct {
  int type;
  const char16_t* label;
} kGroups[] = {{3, u"ZL-Ardent"}, {8, u"ZL-Bastion"}, {5, u"ZL-Cobalt"}, {4, u"ZL-Egret"},
               {1, u"ZL-Kestrel"}, {7, u"ZL-Dorado"}, {10, u"ZL-Fennel"}};

}  // namespace

CDlgSearchResult::CDlgSearchResult(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CDlgSearchResult::~CDlgSearchResult() = default;

CString CDlgSearchResult::GroupLabel(int nDeviceType) {
  for (const auto& g : kGroups)
    if (g.type == nDeviceType) return g.label;
  return CString();
}

void CDlgSearchResult::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SEARCHRESULT_LIST, m_List);
}

BOOL CDlgSearchResult::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_pFoundDevices) return TRUE;

  CRect rc;
  m_List.GetClientRect(&rc);
  const double width = rc.Width() - ::GetSystemMetrics(SM_CXVSCROLL);
  m_List.InsertColumn(0, GetLangText(u"Name2", u"Name"), LVCFMT_LEFT, static_cast<int>(width * 0.4));
  m_List.InsertColumn(1, GetLangText(u"IP_Addr", u"IP Address"), LVCFMT_LEFT, static_cast<int>(width * 0.2));
  m_List.InsertColumn(2, GetLangText(u"HostType", u"Host Type"), LVCFMT_LEFT, static_cast<int>(width * 0.3));

  int row = 0;
  for (const auto& g : kGroups) {
    for (POSITION pos = m_pFoundDevices->GetHeadPosition(); pos;) {
      CDeviceInfo_Search* e = m_pFoundDevices->GetNext(pos);
      if (e->nDeviceType != g.type) continue;
      m_List.InsertItem(row, e->m_strName);
      m_List.SetItemText(row, 1, AnsiToWide(e->strAddress.GetString()));
      m_List.SetItemText(row, 2, g.label);
      m_List.SetCheckbox(row, 0, 0);
      m_List.SetItemData(row, reinterpret_cast<DWORD_PTR>(e));
      ++row;
    }
  }

  SetItemLangText(this, IDOK, u"OK", u"OK");
  SetItemLangText(this, IDCANCEL, u"Cancel", u"Cancel");
  SetWindowText(GetLangText(u"SearchResult", u"Search Result"));
  return TRUE;
}

void CDlgSearchResult::OnBnClickedOk() {
  m_bOKPressed = 1;
  CDialog::OnOK();
}

void CDlgSearchResult::OnDestroy() {
  CDialog::OnDestroy();
  if (!m_bOKPressed) return;
  for (int row = 0; row < m_List.GetItemCount(); ++row) {
    if (m_List.GetCheckbox(row, 0) != 1) continue;
    if (auto* e = reinterpret_cast<CDeviceInfo_Search*>(m_List.GetItemData(row))) e->m_bPlaced = 1;
  }
}
