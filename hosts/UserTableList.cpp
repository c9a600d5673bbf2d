#include "UserTableList.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "LanguageFrame.h"
#include "TextConv.h"
#include "TextFileRead.h"
#include "afxdlgs.h"
#include "afxwin.h"

namespace {

constexpr int kMaxCardNo = 31;
constexpr int kMaxName = 259;

// A decimal number read as _wtoi does: leading blanks, an optional sign, digits.
int ReadInt(const CString& s) {
  const char16_t* p = s.GetString();
  while (*p == u' ' || (*p >= u'\t' && *p <= u'\r')) ++p;
  bool neg = false;
  if (*p == u'+' || *p == u'-') neg = *p++ == u'-';
  long long v = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    v = v * 10 + (*p - u'0');
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (neg) v = -v;
  if (v > INT_MAX) v = INT_MAX;
  return static_cast<int>(v);
}

// Digits only, at least one, read as an unsigned 64-bit value; false when it does not fit.
bool ReadDigits(const CString& s, uint64_t* pValue) {
  if (s.IsEmpty()) return false;
  uint64_t v = 0;
  for (int i = 0; i < s.GetLength(); ++i) {
    const char16_t c = s[i];
    if (c < u'0' || c > u'9') return false;
    const uint64_t d = static_cast<uint64_t>(c - u'0');
    if (v > (UINT64_MAX - d) / 10) return false;
    v = v * 10 + d;
  }
  *pValue = v;
  return true;
}

bool FitsBits(uint64_t value, int bits) {
  if (bits >= 64) return bits == 64 || value == 0;
  if (bits <= 0) return value == 0;
  return value <= ((uint64_t{1} << bits) - 1);
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Total and card-number bits both 64, and the number's bits run 63, 62, ..., 0.
bool IsPlain64(const strCustomizeCard& card) {
  if (card.nTotalBits != 64 || card.nNumberBits != 64) return false;
  int expect = 63;
  for (const strCardBitNode* n = card.pNumberBits; n; n = n->pNext, --expect)
    if (expect < 0 || n->nBit != expect) return false;
  return expect == -1;
}

std::string FsPath(const CString& s) {
  CW2A utf8(s.GetString(), CP_UTF8);
  std::string p(static_cast<LPCSTR>(utf8));
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

bool IsImageExtension(const CString& strName) {
  const int dot = strName.ReverseFind(u'.');
  const CString ext = dot < 0 ? strName : strName.Mid(dot);
  static const char16_t* const kExt[] = {u".jpg", u".jpeg", u".png", u".bmp"};
  for (const char16_t* e : kExt)
    if (ext.CompareNoCase(e) == 0) return true;
  return false;
}

// The path up to its last separator; empty when there is none.
CString FolderOf(const CString& strPath) {
  const int cut = std::max(strPath.ReverseFind(u'\\'), strPath.ReverseFind(u'/'));
  return cut < 0 ? CString() : strPath.Left(cut);
}

}  // namespace

strUserTable::strUserTable() : nGroup(0), nCardType(0), bCardError(0) {}

strUserTable::~strUserTable() = default;

CString GetTagValue(const CString& strFileName, const CString& strTag) {
  const int at = strTag.IsEmpty() ? -1 : strFileName.Find(strTag.GetString());
  if (at < 0) return CString();
  const int close = strFileName.Find(u']', at + 1);
  if (close < 0) return CString();
  const int start = close + 1;
  int end = strFileName.Find(u'[', start);
  if (end < 0) {
    end = strFileName.ReverseFind(u'.');
    if (end < start) return CString();
  }
  return strFileName.Mid(start, end - start);
}

CUserTableList::CUserTableList() : m_lstRows(10) {}

CUserTableList::~CUserTableList() {
  RemoveAllRows();
  FreeCardTypes();
}

void CUserTableList::RemoveAllRows() {
  while (!m_lstRows.IsEmpty()) delete m_lstRows.RemoveHead();
}

BOOL CUserTableList::Load(BOOL bImages, int* pStatus) {
  int local = USERTABLE_NOTHING;
  int* status = pStatus ? pStatus : &local;
  m_strFolder.Empty();
  *status = USERTABLE_NOTHING;
  if (bImages) {
    WCHAR szPath[MAX_PATH + 1] = {};
    BROWSEINFOW bi = {};
    bi.hwndOwner = nullptr;
    bi.pszDisplayName = szPath;
    LPITEMIDLIST pidl = ::SHBrowseForFolderW(&bi);
    if (!pidl) {
      *status = USERTABLE_CANCELLED;
      return FALSE;
    }
    const BOOL bGot = ::SHGetPathFromIDListW(pidl, szPath);
    ::ILFree(pidl);
    if (!bGot) {
      *status = USERTABLE_CANCELLED;
      return FALSE;
    }
    m_strFolder = szPath;
    ScanImageFolder(m_strFolder, status);
  } else {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, u"*.txt|*.txt|", nullptr);
    if (dlg.DoModal() != IDOK) {
      *status = USERTABLE_CANCELLED;
      return FALSE;
    }
    const CString strPath = dlg.GetPathName();
    m_strFolder = FolderOf(strPath);
    RemoveAllRows();
    ReadTextList(strPath, status);
  }
  return *status == USERTABLE_OK;
}

BOOL CUserTableList::ConfirmImport() {
  CString text;
  text.Format(GetLangText(u"ImportTip", u"Confirm to import %d face ID(s).").GetString(),
              static_cast<int>(m_lstRows.GetCount()));
  const CString title = GetLangText(u"Orvanel", u"Orvanel");
  return ::MessageBoxW(nullptr, text.GetString(), title.GetString(), MB_YESNO) != IDNO;
}

void CUserTableList::LoadCardTypes() {
  FreeCardTypes();
  CString strIni;
  strIni.Format(u"%s\\%s", GetModuleDir().GetString(), u"CardType.ini");
  std::vector<WCHAR> buf(2049, 0);
  ::GetPrivateProfileStringW(u"Setting", u"CardEncodeType", u"", buf.data(), 2048, strIni.GetString());
  CStringA ansi = ToAnsi(CString(buf.data()));
  LoadCardBitsData(ansi.GetString());
  const int nCount = GetAllCardTypeCount();
  if (nCount <= 0) return;
  m_pCardTypes = new strCardTypeData[static_cast<size_t>(nCount)]();
  const int nGot = GetAllCardTypeData(m_pCardTypes, nCount);
  m_nCardTypeCount = nGot < 0 ? 0 : std::min(nGot, nCount);
}

void CUserTableList::FreeCardTypes() {
  delete[] m_pCardTypes;
  m_pCardTypes = nullptr;
  m_nCardTypeCount = 0;
}

int CUserTableList::FindCardType(const CString& strName) const {
  for (int i = 0; i < m_nCardTypeCount; ++i) {
    const WCHAR* name = m_pCardTypes[i].pName;
    if (name && strName == name) return m_pCardTypes[i].nCardType;
  }
  return -1;
}

BOOL CUserTableList::CheckCardNumber(int nCardType, CString strCardNo) {
  const strCustomizeCard* card = GetCustomizeCard(nCardType);
  if (!card) return FALSE;
  if (IsPlain64(*card)) {
    strCardNo.Remove(u' ');
    if (strCardNo.GetLength() != 16) return FALSE;
    for (int i = 0; i < 16; i += 2) {
      int value = -1;  // one pair, read into an int
      const int hi = HexDigit(strCardNo[i]), lo = HexDigit(strCardNo[i + 1]);
      if (hi >= 0 && lo >= 0) value = hi * 16 + lo;
      if (value == -1) return FALSE;
    }
    return TRUE;
  }
  const int dash = strCardNo.Find(u'-');
  const CString strFacility = dash < 0 ? CString() : strCardNo.Left(dash);
  const CString strNumber = dash < 0 ? strCardNo : strCardNo.Mid(dash + 1);
  uint64_t facility = 0, number = 0;
  if (!strFacility.IsEmpty() && !ReadDigits(strFacility, &facility)) return FALSE;
  if (!ReadDigits(strNumber, &number)) return FALSE;
  return FitsBits(facility, card->nFacilityBits) && FitsBits(number, card->nNumberBits);
}

strUserTable* CUserTableList::FindRow(const CString& strName) {
  for (POSITION pos = m_lstRows.GetHeadPosition(); pos;) {
    strUserTable* row = m_lstRows.GetNext(pos);
    if (row->strName == strName) return row;
  }
  return nullptr;
}

void CUserTableList::Finish(int* pStatus) {
  if (m_lstRows.IsEmpty())
    *pStatus = USERTABLE_EMPTY;
  else
    *pStatus = ConfirmImport() ? USERTABLE_OK : USERTABLE_DECLINED;
}

void CUserTableList::ScanImageFolder(CString strFolder, int* pStatus) {
  CString strPattern;
  strPattern.Format(u"%s\\*", strFolder.GetString());
  WIN32_FIND_DATAW fd = {};
  HANDLE hFind = ::FindFirstFileW(strPattern.GetString(), &fd);
  if (hFind == INVALID_HANDLE_VALUE) {
    *pStatus = USERTABLE_LIST_FAILED;
    return;
  }
  LoadCardTypes();
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const CString strFile = fd.cFileName;
    if (!IsImageExtension(strFile)) continue;

    const CString strName = GetTagValue(strFile, u"[N]");
    strUserTable* row = FindRow(strName);
    const bool bNew = row == nullptr;
    const CString strGroup = GetTagValue(strFile, u"[G]");
    if (strGroup.IsEmpty()) {
      if (bNew) continue;  // a new row needs its group
    }
    std::unique_ptr<strUserTable> made;
    if (bNew) {
      made.reset(new strUserTable);
      made->strName = strName;
      row = made.get();
    }
    if (!strGroup.IsEmpty()) row->nGroup = ReadInt(strGroup);

    const CString strCardType = GetTagValue(strFile, u"[CT]");
    if (!strCardType.IsEmpty()) {
      const int id = FindCardType(strCardType);
      CString strCardNo = GetTagValue(strFile, u"[CN]");
      strCardNo.Truncate(kMaxCardNo);
      if (id <= 0 || !CheckCardNumber(id, strCardNo)) {
        row->bCardError = 1;
      } else {
        row->nCardType = id;
        row->strCardNo = strCardNo;
      }
    }
    row->arrPhotos.Add(strFile);
    const CString strID1 = GetTagValue(strFile, u"[ID1]");
    const CString strID2 = GetTagValue(strFile, u"[ID2]");
    const CString strEmail = GetTagValue(strFile, u"[EMAIL]");
    if (!strID1.IsEmpty()) row->strID1 = strID1;
    if (!strID2.IsEmpty()) row->strID2 = strID2;
    if (!strEmail.IsEmpty()) row->strEmail = strEmail;
    if (made) m_lstRows.AddTail(made.release());
  } while (::FindNextFileW(hFind, &fd));

  Finish(pStatus);
  FreeCardTypes();
  ::FindClose(hFind);
}

BOOL CUserTableList::IsPhotoInFolder(const CString& strFolder, const CString& strPhoto) {
  if (strPhoto.IsEmpty()) return FALSE;
  if (strPhoto[0] == u'/' || strPhoto[0] == u'\\' || strPhoto.Find(u':') >= 0) return FALSE;
  // No ".." component in either separator form.
  int start = 0;
  const int len = strPhoto.GetLength();
  for (int i = 0; i <= len; ++i) {
    if (i == len || strPhoto[i] == u'/' || strPhoto[i] == u'\\') {
      if (strPhoto.Mid(start, i - start) == u"..") return FALSE;
      start = i + 1;
    }
  }
  // Links may still lead out: an existing photo must resolve under the folder.
  const std::string folder = FsPath(strFolder.IsEmpty() ? CString(u".") : strFolder);
  const std::string joined = folder + "/" + FsPath(strPhoto);
  char* realFile = ::realpath(joined.c_str(), nullptr);
  if (!realFile) return TRUE;  // not there: the import reports it
  char* realDir = ::realpath(folder.c_str(), nullptr);
  bool inside = false;
  if (realDir) {
    std::string dir(realDir);
    if (dir.empty() || dir.back() != '/') dir += '/';
    inside = std::string(realFile).compare(0, dir.size(), dir) == 0;
  }
  std::free(realDir);
  std::free(realFile);
  return inside ? TRUE : FALSE;
}

void CUserTableList::ReadTextList(CString strPath, int* pStatus) {
  const CString strFolder = FolderOf(strPath);
  LoadCardTypes();
  CTextFileRead file(strPath.GetString());
  CString strLine;
  while (file.IsOpen() && file.ReadLine(strLine)) {
    if (strLine.IsEmpty()) continue;
    CString strCardNo, strName;
    int nCardType = 0;
    strUserTable* row = nullptr;
    int nField = 0;
    int from = 0;
    for (;;) {
      const int open = strLine.Find(u'"', from);
      if (open < 0) break;
      const int close = strLine.Find(u'"', open + 1);
      if (close < 0) break;
      from = close + 1;
      const CString strField = strLine.Mid(open + 1, close - open - 1);
      if (strField.IsEmpty()) continue;
      ++nField;
      if (nField == 1) {
        strCardNo = strField;
        strCardNo.Truncate(kMaxCardNo);
      } else if (nField == 2) {
        nCardType = FindCardType(strField);
        if (nCardType < 0) nCardType = 0;
      } else if (nField == 3) {
        strName = strField;
        strName.Truncate(kMaxName);
      } else if (nField == 4) {
        if (!IsPhotoInFolder(strFolder, strField)) continue;  // the line adds no photo
        row = FindRow(strName);
        if (row) {
          row->arrPhotos.Add(strField);
        } else {
          row = new strUserTable;
          row->strName = strName;
          row->arrPhotos.Add(strField);
          m_lstRows.AddTail(row);
        }
        if (nCardType == 0 || !CheckCardNumber(nCardType, strCardNo)) {
          row->bCardError = 1;
        } else {
          row->nCardType = nCardType;
          row->strCardNo = strCardNo;
        }
      } else if (row) {
        const int eq = strField.Find(u'=');
        if (eq < 0 || eq == strField.GetLength() - 1) continue;
        const CString strKey = strField.Left(eq);
        const CString strValue = strField.Mid(eq + 1);
        if (strKey == u"G")
          row->nGroup = ReadInt(strValue);
        else if (strKey == u"ID1")
          row->strID1 = strValue;
        else if (strKey == u"ID2")
          row->strID2 = strValue;
        else if (strKey == u"EMAIL")
          row->strEmail = strValue;
      }
    }
  }
  Finish(pStatus);
  FreeCardTypes();
}
