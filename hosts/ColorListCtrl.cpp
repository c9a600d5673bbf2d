#include "ColorListCtrl.h"

IMPLEMENT_DYNCREATE(CColorListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CColorListCtrl, CListCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
  ON_NOTIFY_REFLECT(LVN_DELETEITEM, OnDeleteItem)
  ON_NOTIFY_REFLECT(LVN_DELETEALLITEMS, OnDeleteAllItems)
  ON_NOTIFY_REFLECT(LVN_INSERTITEM, OnInsertItem)
END_MESSAGE_MAP()

CColorListCtrl::CColorListCtrl() = default;

CColorListCtrl::~CColorListCtrl() { m_arrCellColors.RemoveAll(); }

void CColorListCtrl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_DOUBLEBUFFER);
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_HEADERDRAGDROP);

  // The Explorer look of the visual-styles library, where it is there.
  typedef HANDLE (*PFN_OpenThemeData)(HWND, LPCWSTR);
  typedef HRESULT (*PFN_CloseThemeData)(HANDLE);
  typedef HRESULT (*PFN_SetWindowTheme)(HWND, LPCWSTR, LPCWSTR);
  HMODULE hTheme = ::LoadLibraryW(u"UxTheme.dll");
  if (!hTheme) return;
  auto pfnOpen = reinterpret_cast<PFN_OpenThemeData>(::GetProcAddress(hTheme, "OpenThemeData"));
  auto pfnClose = reinterpret_cast<PFN_CloseThemeData>(::GetProcAddress(hTheme, "CloseThemeData"));
  auto pfnSet = reinterpret_cast<PFN_SetWindowTheme>(::GetProcAddress(hTheme, "SetWindowTheme"));
  if (pfnOpen && pfnClose && pfnSet) {
    if (HANDLE theme = pfnOpen(m_hWnd, u"ListView")) {
      pfnClose(theme);
      pfnSet(m_hWnd, u"Explorer", nullptr);
    }
  }
  ::FreeLibrary(hTheme);
}

void CColorListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
  switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
    case CDDS_ITEMPREPAINT:
      *pResult = CDRF_NOTIFYITEMDRAW;
      return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const int row = static_cast<int>(cd->nmcd.dwItemSpec);
      COLORREF color = GetBkColor();
      for (INT_PTR i = 0; i < m_arrCellColors.GetSize(); ++i) {
        const strCellColor& c = m_arrCellColors[i];
        if (c.nRow == row && c.nColumn == cd->iSubItem) {
          color = c.crColor;
          break;
        }
      }
      cd->clrTextBk = color;
      *pResult = CDRF_NEWFONT;
      return;
    }
    default:
      *pResult = CDRF_DODEFAULT;
      return;
  }
}

void CColorListCtrl::OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult) {
  const int k = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iItem;
  for (INT_PTR i = m_arrCellColors.GetSize() - 1; i >= 0; --i) {
    if (m_arrCellColors[i].nRow == k)
      m_arrCellColors.RemoveAt(i);
    else if (m_arrCellColors[i].nRow > k)
      --m_arrCellColors[i].nRow;
  }
  *pResult = 0;
}

void CColorListCtrl::OnDeleteAllItems(NMHDR*, LRESULT* pResult) {
  m_arrCellColors.RemoveAll();
  *pResult = 0;
}

void CColorListCtrl::OnInsertItem(NMHDR* pNMHDR, LRESULT* pResult) {
  const int k = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iItem;
  for (INT_PTR i = 0; i < m_arrCellColors.GetSize(); ++i)
    if (m_arrCellColors[i].nRow >= k) ++m_arrCellColors[i].nRow;
  *pResult = 0;
}
