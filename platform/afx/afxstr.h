#pragma once
// CStringT over WCHAR (CString, CStringW) and over char (CStringA), with MFC's
// semantics: out-of-range counts clamp, Find gives -1, Replace gives its count,
// GetBuffer/ReleaseBuffer, and conversion between the two through the thread's
// ANSI code page (CP_THREAD_ACP).
#include <cstdarg>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "windows.h"
#include "afxformat.h"

namespace zlafx {
template <class C>
struct OtherChar;
template <>
struct OtherChar<char> { typedef char16_t type; };
template <>
struct OtherChar<char16_t> { typedef char type; };

// Conversions through a code page (CP_ACP, CP_THREAD_ACP, CP_UTF8, ...); n < 0
// means up to the terminator.
std::u16string ToWide(const char* p, int n, UINT codePage);
std::string ToNarrow(const char16_t* p, int n, UINT codePage);
}  // namespace zlafx

template <class BaseType>
class CStringT {
 public:
  typedef BaseType XCHAR;
  typedef BaseType* PXSTR;
  typedef const BaseType* PCXSTR;
  typedef typename zlafx::OtherChar<BaseType>::type YCHAR;
  typedef YCHAR* PYSTR;
  typedef const YCHAR* PCYSTR;
  typedef std::basic_string<BaseType> StringType;

  CStringT() = default;
  CStringT(const CStringT&) = default;
  CStringT(CStringT&&) noexcept = default;
  CStringT(std::nullptr_t) {}
  CStringT(PCXSTR psz) { if (psz) m_s.assign(psz); }
  CStringT(PCYSTR psz);
  CStringT(PCXSTR pch, int nLength);
  CStringT(PCYSTR pch, int nLength);
  CStringT(XCHAR ch, int nRepeat = 1) { if (nRepeat > 0) m_s.assign(static_cast<size_t>(nRepeat), ch); }
  CStringT(const unsigned char* psz) : CStringT(reinterpret_cast<const char*>(psz)) {}
  CStringT(const CStringT<YCHAR>& other) : CStringT(other.GetString(), other.GetLength()) {}
  explicit CStringT(const StringType& s) : m_s(s) {}
  explicit CStringT(StringType&& s) noexcept : m_s(std::move(s)) {}
  ~CStringT() = default;

  CStringT& operator=(const CStringT&) = default;
  CStringT& operator=(CStringT&&) noexcept = default;
  CStringT& operator=(std::nullptr_t) { m_s.clear(); return *this; }
  CStringT& operator=(PCXSTR psz) { SetString(psz); return *this; }
  CStringT& operator=(PCYSTR psz) { return *this = CStringT(psz); }
  CStringT& operator=(XCHAR ch) { m_s.assign(1, ch); return *this; }
  CStringT& operator=(const CStringT<YCHAR>& other) { return *this = CStringT(other); }
  CStringT& operator=(const unsigned char* psz) { return *this = CStringT(psz); }

  CStringT& operator+=(const CStringT& s) { m_s.append(s.m_s); return *this; }
  CStringT& operator+=(PCXSTR psz) { if (psz) m_s.append(psz); return *this; }
  CStringT& operator+=(PCYSTR psz) { return *this += CStringT(psz); }
  CStringT& operator+=(XCHAR ch) { m_s.push_back(ch); return *this; }
  CStringT& operator+=(const CStringT<YCHAR>& s) { return *this += CStringT(s); }

  // Size and access.
  int GetLength() const { return static_cast<int>(m_s.size()); }
  BOOL IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  // Out-of-range indexes give 0 (read) or are ignored (write).
  XCHAR GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_s[static_cast<size_t>(i)] : XCHAR(0); }
  void SetAt(int i, XCHAR ch) { if (i >= 0 && i < GetLength()) m_s[static_cast<size_t>(i)] = ch; }
  XCHAR operator[](int i) const { return GetAt(i); }
  operator PCXSTR() const { return m_s.c_str(); }
  PCXSTR GetString() const { return m_s.c_str(); }
  const StringType& str() const { return m_s; }

  // Buffer access: GetBuffer(n) gives room for n characters plus the terminator;
  // ReleaseBuffer(-1) takes the length up to the first NUL, ReleaseBuffer(n) sets it.
  PXSTR GetBuffer() { return m_s.data(); }
  PXSTR GetBuffer(int nMinBufferLength);
  PXSTR GetBufferSetLength(int nLength);
  void ReleaseBuffer(int nNewLength = -1);
  void ReleaseBufferSetLength(int nNewLength) { ReleaseBuffer(nNewLength); }
  void Preallocate(int nLength) { if (nLength > 0) m_s.reserve(static_cast<size_t>(nLength)); }
  void FreeExtra() { m_s.shrink_to_fit(); }
  int GetAllocLength() const { return static_cast<int>(m_s.capacity()); }
  PXSTR LockBuffer() { return m_s.data(); }
  void UnlockBuffer() {}
  void Truncate(int nNewLength) { if (nNewLength >= 0 && nNewLength < GetLength()) m_s.resize(static_cast<size_t>(nNewLength)); }

  void SetString(PCXSTR psz) { if (psz) m_s.assign(psz); else m_s.clear(); }
  void SetString(PCXSTR psz, int nLength);
  void Append(PCXSTR psz) { *this += psz; }
  void Append(PCXSTR psz, int nLength);
  void Append(const CStringT& s) { m_s.append(s.m_s); }
  void AppendChar(XCHAR ch) { m_s.push_back(ch); }

  // Comparison: <0, 0, >0. NoCase folds case with simple Unicode case mapping.
  int Compare(PCXSTR psz) const;
  int CompareNoCase(PCXSTR psz) const;
  int Collate(PCXSTR psz) const { return Compare(psz); }
  int CollateNoCase(PCXSTR psz) const { return CompareNoCase(psz); }

  // Searching: -1 when not found or the start lies outside the string.
  int Find(XCHAR ch, int iStart = 0) const;
  int Find(PCXSTR pszSub, int iStart = 0) const;
  int ReverseFind(XCHAR ch) const;
  int FindOneOf(PCXSTR pszCharSet) const;

  // Extraction, counts clamped to the string.
  CStringT Left(int nCount) const;
  CStringT Mid(int iFirst) const { return Mid(iFirst, GetLength()); }
  CStringT Mid(int iFirst, int nCount) const;
  CStringT Right(int nCount) const;
  CStringT SpanIncluding(PCXSTR pszCharSet) const;
  CStringT SpanExcluding(PCXSTR pszCharSet) const;
  // The next token after iStart; iStart becomes -1 when no token is left.
  CStringT Tokenize(PCXSTR pszTokens, int& iStart) const;

  // Editing. Trim() removes white space.
  CStringT& Trim();
  CStringT& Trim(XCHAR ch);
  CStringT& Trim(PCXSTR pszTargets);
  CStringT& TrimLeft();
  CStringT& TrimLeft(XCHAR ch);
  CStringT& TrimLeft(PCXSTR pszTargets);
  CStringT& TrimRight();
  CStringT& TrimRight(XCHAR ch);
  CStringT& TrimRight(PCXSTR pszTargets);
  int Replace(XCHAR chOld, XCHAR chNew);
  int Replace(PCXSTR pszOld, PCXSTR pszNew);
  int Remove(XCHAR ch);
  int Insert(int iIndex, XCHAR ch);
  int Insert(int iIndex, PCXSTR psz);
  int Delete(int iIndex, int nCount = 1);
  CStringT& MakeUpper();
  CStringT& MakeLower();
  CStringT& MakeReverse();

  // Formatting with the rules of afxformat.h (the wide rules for CString, the
  // narrow ones for CStringA). CString arguments may be passed directly.
  // The text is built apart and then stored, so the string itself may be an argument.
  template <class... A>
  void Format(PCXSTR pszFormat, const A&... a) {
    StringType out;
    zlafx::FormatAppend(out, pszFormat ? pszFormat : EmptyFormat(), zlafx::FmtArg(a)...);
    m_s.swap(out);
  }
  template <class... A>
  void AppendFormat(PCXSTR pszFormat, const A&... a) {
    StringType out;
    zlafx::FormatAppend(out, pszFormat ? pszFormat : EmptyFormat(), zlafx::FmtArg(a)...);
    m_s += out;
  }
  void FormatV(PCXSTR pszFormat, va_list args);
  void AppendFormatV(PCXSTR pszFormat, va_list args);

  friend CStringT operator+(const CStringT& a, const CStringT& b) { CStringT r(a); r += b; return r; }
  friend CStringT operator+(const CStringT& a, PCXSTR b) { CStringT r(a); r += b; return r; }
  friend CStringT operator+(PCXSTR a, const CStringT& b) { CStringT r(a); r += b; return r; }
  friend CStringT operator+(const CStringT& a, XCHAR b) { CStringT r(a); r += b; return r; }
  friend CStringT operator+(XCHAR a, const CStringT& b) { CStringT r(a); r += b; return r; }
  friend CStringT operator+(CStringT&& a, const CStringT& b) { a += b; return std::move(a); }
  friend CStringT operator+(CStringT&& a, PCXSTR b) { a += b; return std::move(a); }
  friend CStringT operator+(CStringT&& a, XCHAR b) { a += b; return std::move(a); }

  friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
  friend bool operator==(PCXSTR a, const CStringT& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
  friend bool operator!=(const CStringT& a, PCXSTR b) { return !(a == b); }
  friend bool operator!=(PCXSTR a, const CStringT& b) { return !(a == b); }
  friend bool operator<(const CStringT& a, const CStringT& b) { return a.m_s < b.m_s; }
  friend bool operator<(const CStringT& a, PCXSTR b) { return a.Compare(b) < 0; }
  friend bool operator<(PCXSTR a, const CStringT& b) { return b.Compare(a) > 0; }
  friend bool operator>(const CStringT& a, const CStringT& b) { return b < a; }
  friend bool operator>(const CStringT& a, PCXSTR b) { return a.Compare(b) > 0; }
  friend bool operator>(PCXSTR a, const CStringT& b) { return b.Compare(a) < 0; }
  friend bool operator<=(const CStringT& a, const CStringT& b) { return !(b < a); }
  friend bool operator<=(const CStringT& a, PCXSTR b) { return a.Compare(b) <= 0; }
  friend bool operator<=(PCXSTR a, const CStringT& b) { return b.Compare(a) >= 0; }
  friend bool operator>=(const CStringT& a, const CStringT& b) { return !(a < b); }
  friend bool operator>=(const CStringT& a, PCXSTR b) { return a.Compare(b) >= 0; }
  friend bool operator>=(PCXSTR a, const CStringT& b) { return b.Compare(a) <= 0; }

 private:
  static PCXSTR EmptyFormat();
  StringType m_s;
};

typedef CStringT<char16_t> CStringW;
typedef CStringT<char> CStringA;
typedef CStringW CString;

extern template class CStringT<char16_t>;
extern template class CStringT<char>;

namespace std {
template <class C>
struct hash<CStringT<C>> {
  size_t operator()(const CStringT<C>& s) const noexcept { return hash<basic_string<C>>()(s.str()); }
};
}  // namespace std

// ATL-style conversion helpers: CW2A(wide[, codePage]), CA2W(narrow[, codePage]),
// and the T forms (TCHAR is WCHAR). The object holds the converted text.
class CW2A {
 public:
  explicit CW2A(LPCWSTR psz, UINT codePage = 3 /* CP_THREAD_ACP */);
  operator LPSTR() { return m_s.data(); }
  operator LPCSTR() const { return m_s.c_str(); }
  LPCSTR c_str() const { return m_s.c_str(); }

 private:
  std::string m_s;
};
class CA2W {
 public:
  explicit CA2W(LPCSTR psz, UINT codePage = 3 /* CP_THREAD_ACP */);
  operator LPWSTR() { return m_s.data(); }
  operator LPCWSTR() const { return m_s.c_str(); }
  LPCWSTR c_str() const { return m_s.c_str(); }

 private:
  std::u16string m_s;
};
class CW2W {
 public:
  explicit CW2W(LPCWSTR psz, UINT = 0) : m_p(psz) {}
  operator LPCWSTR() const { return m_p; }

 private:
  LPCWSTR m_p;
};
typedef CW2A CT2A;
typedef CW2A CT2CA;
typedef CA2W CA2T;
typedef CA2W CA2CT;
typedef CW2W CT2W;
typedef CW2W CT2CW;
typedef CW2W CW2T;
typedef CW2W CW2CT;
