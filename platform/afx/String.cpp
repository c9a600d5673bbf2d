// CStringT members and the code-page conversions behind them.
#include <algorithm>
#include <clocale>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

#include "afxstr.h"

namespace zlafx {

// A negative n means terminated input, and the terminator is not part of the result. Null input
// and failed conversions both give an empty string, so callers cannot tell them apart.
std::u16string ToWide(const char* p, int n, UINT codePage) {
  if (p == nullptr) return std::u16string();
  if (n < 0) n = static_cast<int>(std::strlen(p));
  // The system call treats a length of zero as an error, so empty input is answered here.
  if (n == 0) return std::u16string();
  // The first call only measures, the second converts into a buffer of exactly that size.
  const int need = MultiByteToWideChar(codePage, 0, p, n, nullptr, 0);
  if (need <= 0) return std::u16string();
  std::u16string r(static_cast<size_t>(need), u'\0');
  const int got = MultiByteToWideChar(codePage, 0, p, n, r.data(), need);
  r.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return r;
}

std::string ToNarrow(const char16_t* p, int n, UINT codePage) {
  if (p == nullptr) return std::string();
  if (n < 0) n = static_cast<int>(std::char_traits<char16_t>::length(p));
  if (n == 0) return std::string();
  const int need = WideCharToMultiByte(codePage, 0, p, n, nullptr, 0, nullptr, nullptr);
  if (need <= 0) return std::string();
  std::string r(static_cast<size_t>(need), '\0');
  const int got = WideCharToMultiByte(codePage, 0, p, n, r.data(), need, nullptr, nullptr);
  r.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return r;
}

}  // namespace zlafx

namespace {

// Simple one-to-one case mapping over the Unicode tables of the C library's
// UTF-8 locale; ASCII only when that locale is missing. Narrow strings (ANSI or
// UTF-8 bytes) map ASCII only, so multi-byte sequences stay intact.
locale_t UnicodeLocale() {
  // Created once, on first use, and kept for the life of the process. It stays null if neither
  // spelling of the locale name exists, and MapCase then leaves non-ASCII characters alone.
  static const locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0)) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(0));
    return l;
  }();
  return loc;
}

char16_t MapCase(char16_t c, bool upper) {
  // ASCII is mapped by arithmetic, so it works without the locale: 'a' is 97 and 97 - 32 is 'A'.
  if (c < 0x80) {
    if (upper && c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
    if (!upper && c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    return c;
  }
  // Half of a surrogate pair has no case of its own; changing it would break the character.
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const locale_t loc = UnicodeLocale();
  if (loc == static_cast<locale_t>(0)) return c;
  const wint_t r = upper ? towupper_l(static_cast<wint_t>(c), loc) : towlower_l(static_cast<wint_t>(c), loc);
  // A result beyond 16 bits would not fit one unit, so the original is kept. Mapping therefore
  // never changes a string's length.
  return r <= 0xFFFF ? static_cast<char16_t>(r) : c;
}

char MapCase(char c, bool upper) {
  if (upper && c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  if (!upper && c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  return c;
}

// Comparisons go through this because plain char may be signed: the byte 0xE9 would be -23 and
// sort before every ASCII letter.
template <class C>
using Unsigned = std::make_unsigned_t<C>;

template <class C>
size_t Length(const C* p) {
  return p ? std::char_traits<C>::length(p) : 0;
}

// The set's terminator is never compared, so a zero character matches no set, and neither does
// anything against a null set.
template <class C>
bool InSet(C ch, const C* set) {
  if (!set) return false;
  for (; *set; ++set) {
    if (*set == ch) return true;
  }
  return false;
}

// ASCII white space only; a no-break space (U+00A0) is not trimmed.
template <class C>
bool IsSpace(C ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

// Takes text of the other character width and converts it through the thread's ANSI code page.
// Characters that code page lacks do not survive in a narrow string.
template <class T>
CStringT<T>::CStringT(PCYSTR psz) {
  if constexpr (sizeof(T) == 2) {
    m_s = zlafx::ToWide(psz, -1, CP_THREAD_ACP);
  } else {
    m_s = zlafx::ToNarrow(psz, -1, CP_THREAD_ACP);
  }
}

template <class T>
CStringT<T>::CStringT(PCXSTR pch, int nLength) {
  if (pch && nLength > 0) m_s.assign(pch, static_cast<size_t>(nLength));
}

template <class T>
CStringT<T>::CStringT(PCYSTR pch, int nLength) {
  if (!pch || nLength <= 0) return;
  if constexpr (sizeof(T) == 2) {
    m_s = zlafx::ToWide(pch, nLength, CP_THREAD_ACP);
  } else {
    m_s = zlafx::ToNarrow(pch, nLength, CP_THREAD_ACP);
  }
}

template <class T>
typename CStringT<T>::PCXSTR CStringT<T>::EmptyFormat() {
  static const T empty[1] = {0};
  return empty;
}

// The string's length becomes the buffer size right away: after GetBuffer(10) on "abc" it is 10,
// the rest filled with zeros. ReleaseBuffer must follow to set the real length, and any call that
// changes the string may invalidate the pointer.
template <class T>
typename CStringT<T>::PXSTR CStringT<T>::GetBuffer(int nMinBufferLength) {
  const size_t n = std::max<size_t>(m_s.size(), nMinBufferLength > 0 ? static_cast<size_t>(nMinBufferLength) : 0);
  m_s.resize(n);
  return m_s.data();
}

template <class T>
typename CStringT<T>::PXSTR CStringT<T>::GetBufferSetLength(int nLength) {
  m_s.resize(nLength > 0 ? static_cast<size_t>(nLength) : 0);
  return m_s.data();
}

template <class T>
void CStringT<T>::ReleaseBuffer(int nNewLength) {
  size_t n;
  if (nNewLength < 0) {
    // A negative length means "up to the first zero", which drops the filling that GetBuffer
    // added.
    n = 0;
    while (n < m_s.size() && m_s[n] != 0) ++n;
  } else {
    // Can only shorten: a length beyond the buffer is cut to its size.
    n = std::min(static_cast<size_t>(nNewLength), m_s.size());
  }
  m_s.resize(n);
}

template <class T>
void CStringT<T>::SetString(PCXSTR psz, int nLength) {
  if (!psz || nLength <= 0) {
    m_s.clear();
    return;
  }
  m_s.assign(psz, static_cast<size_t>(nLength));
}

// Stops at a zero even when nLength is larger, whereas SetString copies nLength characters, zeros
// included.
template <class T>
void CStringT<T>::Append(PCXSTR psz, int nLength) {
  if (!psz || nLength <= 0) return;
  size_t n = 0;
  while (n < static_cast<size_t>(nLength) && psz[n]) ++n;
  m_s.append(psz, n);
}

template <class T>
int CStringT<T>::Compare(PCXSTR psz) const {
  const size_t n = Length(psz);
  const size_t m = std::min(n, m_s.size());
  for (size_t i = 0; i < m; ++i) {
    const auto a = static_cast<Unsigned<T>>(m_s[i]);
    const auto b = static_cast<Unsigned<T>>(psz[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  // The common part is equal, so the shorter string sorts first: "abc" against "ab" gives 1. A
  // null argument compares as empty.
  return Sign(static_cast<int>(m_s.size() > n) - static_cast<int>(m_s.size() < n));
}

template <class T>
int CStringT<T>::CompareNoCase(PCXSTR psz) const {
  const size_t n = Length(psz);
  const size_t m = std::min(n, m_s.size());
  for (size_t i = 0; i < m; ++i) {
    // Both sides are folded to lower case, which also fixes the order: '_' (95) sorts before
    // letters, as 'a' is 97.
    const auto a = static_cast<Unsigned<T>>(MapCase(m_s[i], false));
    const auto b = static_cast<Unsigned<T>>(MapCase(psz[i], false));
    if (a != b) return a < b ? -1 : 1;
  }
  return Sign(static_cast<int>(m_s.size() > n) - static_cast<int>(m_s.size() < n));
}

template <class T>
int CStringT<T>::Find(XCHAR ch, int iStart) const {
  if (iStart < 0 || ch == 0) return -1;
  for (size_t i = static_cast<size_t>(iStart); i < m_s.size(); ++i) {
    if (m_s[i] == ch) return static_cast<int>(i);
  }
  return -1;
}

template <class T>
int CStringT<T>::Find(PCXSTR pszSub, int iStart) const {
  // A start equal to the length is allowed, so an empty substring is found there.
  if (iStart < 0 || iStart > GetLength() || pszSub == nullptr) return -1;
  const size_t pos = m_s.find(pszSub, static_cast<size_t>(iStart));
  return pos == StringType::npos ? -1 : static_cast<int>(pos);
}

template <class T>
int CStringT<T>::ReverseFind(XCHAR ch) const {
  if (ch == 0) return -1;
  const size_t pos = m_s.rfind(ch);
  return pos == StringType::npos ? -1 : static_cast<int>(pos);
}

template <class T>
int CStringT<T>::FindOneOf(PCXSTR pszCharSet) const {
  for (size_t i = 0; i < m_s.size(); ++i) {
    if (m_s[i] != 0 && InSet(m_s[i], pszCharSet)) return static_cast<int>(i);
  }
  return -1;
}

template <class T>
CStringT<T> CStringT<T>::Left(int nCount) const {
  if (nCount <= 0) return CStringT();
  if (nCount >= GetLength()) return *this;
  return CStringT(m_s.data(), nCount);
}

// Out-of-range arguments are clamped, not refused; a start at or past the end gives an empty
// string.
template <class T>
CStringT<T> CStringT<T>::Mid(int iFirst, int nCount) const {
  if (iFirst < 0) iFirst = 0;
  if (nCount < 0) nCount = 0;
  const long long len = GetLength();
  if (iFirst >= len) return CStringT();
  // The sum is taken in 64 bits because a large nCount would overflow int: Mid(2, INT_MAX) on
  // "hello" becomes a count of 3 and gives "llo".
  if (static_cast<long long>(iFirst) + nCount > len) nCount = static_cast<int>(len - iFirst);
  if (iFirst == 0 && nCount == len) return *this;
  return CStringT(m_s.data() + iFirst, nCount);
}

template <class T>
CStringT<T> CStringT<T>::Right(int nCount) const {
  if (nCount <= 0) return CStringT();
  const int len = GetLength();
  if (nCount >= len) return *this;
  return CStringT(m_s.data() + (len - nCount), nCount);
}

// Measures the leading run of characters in the set: "123abc" with the digits as set gives "123".
template <class T>
CStringT<T> CStringT<T>::SpanIncluding(PCXSTR pszCharSet) const {
  size_t n = 0;
  while (n < m_s.size() && m_s[n] != 0 && InSet(m_s[n], pszCharSet)) ++n;
  return Left(static_cast<int>(n));
}

template <class T>
CStringT<T> CStringT<T>::SpanExcluding(PCXSTR pszCharSet) const {
  size_t n = 0;
  while (n < m_s.size() && m_s[n] != 0 && !InSet(m_s[n], pszCharSet)) ++n;
  return Left(static_cast<int>(n));
}

// iStart carries the walk from call to call, and -1 marks its end; test it and not the returned
// text. Runs of delimiters count as one, so no empty tokens appear. With "a,,b" and ",": the first
// call returns "a" and sets 2, the second returns "b" and sets 5, the third sets -1.
template <class T>
CStringT<T> CStringT<T>::Tokenize(PCXSTR pszTokens, int& iStart) const {
  const int len = GetLength();
  if (iStart < 0 || iStart >= len) {
    iStart = -1;
    return CStringT();
  }
  if (pszTokens == nullptr || *pszTokens == 0) {
    // No delimiters: the rest is the one token; the next call ends the walk.
    CStringT rest = Mid(iStart);
    iStart = len;
    return rest;
  }
  size_t from = static_cast<size_t>(iStart);
  while (from < m_s.size() && InSet(m_s[from], pszTokens)) ++from;
  if (from >= m_s.size()) {
    iStart = -1;
    return CStringT();
  }
  size_t until = from;
  while (until < m_s.size() && !InSet(m_s[until], pszTokens)) ++until;
  // Steps over the delimiter that ended the token. For the last token this lies one past the
  // length, which the range check at the top of the next call catches.
  iStart = static_cast<int>(until) + 1;
  return CStringT(m_s.data() + from, static_cast<int>(until - from));
}

template <class T>
CStringT<T>& CStringT<T>::TrimRight() {
  size_t n = m_s.size();
  while (n > 0 && IsSpace(m_s[n - 1])) --n;
  m_s.resize(n);
  return *this;
}

template <class T>
CStringT<T>& CStringT<T>::TrimRight(XCHAR ch) {
  size_t n = m_s.size();
  while (n > 0 && m_s[n - 1] == ch) --n;
  m_s.resize(n);
  return *this;
}

template <class T>
CStringT<T>& CStringT<T>::TrimRight(PCXSTR pszTargets) {
  size_t n = m_s.size();
  while (n > 0 && InSet(m_s[n - 1], pszTargets)) --n;
  m_s.resize(n);
  return *this;
}

template <class T>
CStringT<T>& CStringT<T>::TrimLeft() {
  size_t n = 0;
  while (n < m_s.size() && IsSpace(m_s[n])) ++n;
  m_s.erase(0, n);
  return *this;
}

template <class T>
CStringT<T>& CStringT<T>::TrimLeft(XCHAR ch) {
  size_t n = 0;
  while (n < m_s.size() && m_s[n] == ch) ++n;
  m_s.erase(0, n);
  return *this;
}

template <class T>
CStringT<T>& CStringT<T>::TrimLeft(PCXSTR pszTargets) {
  size_t n = 0;
  while (n < m_s.size() && InSet(m_s[n], pszTargets)) ++n;
  m_s.erase(0, n);
  return *this;
}

template <class T>
CStringT<T>& CStringT<T>::Trim() {
  // The right side goes first, so the erase at the front has less text to move.
  return TrimRight().TrimLeft();
}

template <class T>
CStringT<T>& CStringT<T>::Trim(XCHAR ch) {
  return TrimRight(ch).TrimLeft(ch);
}

template <class T>
CStringT<T>& CStringT<T>::Trim(PCXSTR pszTargets) {
  return TrimRight(pszTargets).TrimLeft(pszTargets);
}

template <class T>
int CStringT<T>::Replace(XCHAR chOld, XCHAR chNew) {
  if (chOld == chNew) return 0;
  int count = 0;
  for (auto& c : m_s) {
    if (c == chOld) {
      c = chNew;
      ++count;
    }
  }
  return count;
}

// Searches the source only, so replaced text is not scanned again and matches do not overlap:
// "aaa" with "aa" to "b" gives "ba" and a count of 1. A null or empty pszNew deletes the matches.
template <class T>
int CStringT<T>::Replace(PCXSTR pszOld, PCXSTR pszNew) {
  const size_t oldLen = Length(pszOld);
  if (oldLen == 0) return 0;
  const size_t newLen = Length(pszNew);
  StringType result;
  int count = 0;
  size_t pos = 0;
  for (;;) {
    const size_t hit = m_s.find(pszOld, pos, oldLen);
    if (hit == StringType::npos) break;
    result.append(m_s, pos, hit - pos);
    if (newLen) result.append(pszNew, newLen);
    pos = hit + oldLen;
    ++count;
  }
  if (count == 0) return 0;
  result.append(m_s, pos, StringType::npos);
  // m_s stays unchanged until here, so either argument may point into this string.
  m_s.swap(result);
  return count;
}

template <class T>
int CStringT<T>::Remove(XCHAR ch) {
  const size_t before = m_s.size();
  m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
  return static_cast<int>(before - m_s.size());
}

template <class T>
int CStringT<T>::Insert(int iIndex, XCHAR ch) {
  if (iIndex < 0) iIndex = 0;
  // An index past the end appends: Insert(99, 'x') on "ab" gives "abx" and returns 3.
  if (iIndex > GetLength()) iIndex = GetLength();
  m_s.insert(m_s.begin() + iIndex, ch);
  return GetLength();
}

template <class T>
int CStringT<T>::Insert(int iIndex, PCXSTR psz) {
  if (iIndex < 0) iIndex = 0;
  if (iIndex > GetLength()) iIndex = GetLength();
  if (psz) m_s.insert(static_cast<size_t>(iIndex), psz);
  return GetLength();
}

template <class T>
int CStringT<T>::Delete(int iIndex, int nCount) {
  if (iIndex < 0) iIndex = 0;
  if (nCount < 0) nCount = 0;
  const long long len = GetLength();
  long long count = nCount;
  // With a start past the end the count turns negative (length 3, start 5, count 2 gives -2), and
  // the test below then leaves the string alone.
  if (iIndex + count > len) count = len - iIndex;
  if (count > 0) m_s.erase(static_cast<size_t>(iIndex), static_cast<size_t>(count));
  return GetLength();
}

template <class T>
CStringT<T>& CStringT<T>::MakeUpper() {
  for (auto& c : m_s) c = MapCase(c, true);
  return *this;
}

template <class T>
CStringT<T>& CStringT<T>::MakeLower() {
  for (auto& c : m_s) c = MapCase(c, false);
  return *this;
}

template <class T>
CStringT<T>& CStringT<T>::MakeReverse() {
  std::reverse(m_s.begin(), m_s.end());
  return *this;
}

template <class T>
void CStringT<T>::FormatV(PCXSTR pszFormat, va_list args) {
  // Formats into a separate string, so this string may be one of its own arguments. A null format
  // leaves it empty.
  StringType out;
  zlafx::FormatAppendV(out, pszFormat ? pszFormat : EmptyFormat(), args);
  m_s.swap(out);
}

template <class T>
void CStringT<T>::AppendFormatV(PCXSTR pszFormat, va_list args) {
  StringType out;
  zlafx::FormatAppendV(out, pszFormat ? pszFormat : EmptyFormat(), args);
  m_s += out;
}

// The members are defined here and not in the header, so only these two character types link.
template class CStringT<char16_t>;
template class CStringT<char>;

// Converts once, at construction, and holds the result, so the text lives as long as this object.
// Null gives an empty string.
CW2A::CW2A(LPCWSTR psz, UINT codePage) : m_s(zlafx::ToNarrow(psz, -1, codePage)) {}
CA2W::CA2W(LPCSTR psz, UINT codePage) : m_s(zlafx::ToWide(psz, -1, codePage)) {}
