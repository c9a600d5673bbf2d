#pragma once
// A UTF-16 INI file held in memory, read and written whole, with the profile
// functions' rules: names compare without case, the first section and the first key
// of a name count, values are trimmed (a pair of quotes around one is dropped on
// reading), lines that are not written keep their exact text and line end.
#include "afx.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The line rules, shared by the parser and the one-pass reader.
namespace zl_ini {

inline char16_t Fold(char16_t c) {
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  return ZlToLower16(c);
}

// A NUL counts as blank: converted files end with a terminating zero character.
inline bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0; }

inline std::u16string_view Trim(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The offset of the first ch in p[from, n), or n.
inline size_t FindUnit(const char16_t* p, size_t from, size_t n, char16_t ch) {
  size_t i = from;
#if defined(__SSE2__)
  const __m128i c = _mm_set1_epi16(static_cast<short>(ch));
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, c)));
    if (m) return i + (static_cast<size_t>(__builtin_ctz(m)) >> 1);
  }
#endif
  for (; i < n; ++i)
    if (p[i] == ch) return i;
  return n;
}
inline size_t FindNewline(const char16_t* p, size_t from, size_t n) { return FindUnit(p, from, n, u'\n'); }

// A key line: its name and its value (trimmed); a line without '=' is a name alone
// (*pHasEq false). false for blank lines and comments.
inline bool SplitKey(std::u16string_view line, std::u16string_view* pName, std::u16string_view* pValue,
                     bool* pHasEq = nullptr) {
  const std::u16string_view t = Trim(line);
  if (t.empty() || t[0] == u';') return false;
  const size_t eq = FindUnit(t.data(), 0, t.size(), u'=');
  if (pHasEq) *pHasEq = eq != t.size();
  if (eq == t.size()) {
    *pName = t;
    *pValue = {};
  } else {
    *pName = Trim(t.substr(0, eq));
    *pValue = Trim(t.substr(eq + 1));
  }
  return true;
}

// The value as read: a pair of quotes dropped, cut at a NUL.
inline std::u16string_view ReadValue(std::u16string_view value) {
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value.substr(0, FindUnit(value.data(), 0, value.size(), u'\0'));
}

inline bool SectionName(std::u16string_view line, std::u16string_view* pName) {
  const std::u16string_view t = Trim(line);
  if (t.empty() || t[0] != u'[') return false;
  size_t close = 1;
  while (close < t.size() && t[close] != u']') ++close;
  *pName = Trim(t.substr(1, close - 1));
  return true;
}

}  // namespace zl_ini

class CIniText {
 public:
  // Takes the text (UTF-16 units); its lines start at nFrom (after a signature).
  void Parse(std::u16string&& text, size_t nFrom = 0);
  // The file's bytes: FF FE and the lines.
  std::string Serialize() const;

  // The section's index, or -1.
  int FindSection(std::u16string_view name) const;
  // The value of a key of a section (index from FindSection); false when it is missing.
  bool GetValue(int nSection, std::u16string_view key, std::u16string_view* pValue) const;
  // Calls f(name, value) for each key line of a section in file order (values as
  // GetValue gives them); one pass for readers of many keys.
  template <class F>
  void ForEachKey(int nSection, F f) const {
    if (nSection <= 0 || nSection >= static_cast<int>(m_sections.size())) return;
    const Section& s = m_sections[static_cast<size_t>(nSection)];
    for (const Line* l = Begin(s); l != End(s); ++l) {
      std::u16string_view name, value;
      if (KeyOf(Text(*l), &name, &value)) f(name, value);
    }
  }
  // One pass over a text (lines from nFrom) as Parse and ForEachKey read it, without
  // keeping it: section(name) is called for each section header and returns whether
  // key(name, value) is to be called for its key lines. Only the first section of a
  // name counts: the caller refuses the later ones.
  template <class S, class K>
  static void Scan(std::u16string_view text, size_t nFrom, S section, K key);
  static bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i] && zl_ini::Fold(a[i]) != zl_ini::Fold(b[i])) return false;
    return true;
  }
  // Writes a key, adding the section or the key when missing. Texts with a line
  // break are not written (false), as the profile functions refuse them.
  bool SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  // Writes several keys of one section (names that differ) as SetValue one after the
  // other would, in one pass; false when a key was refused.
  bool SetValues(std::u16string_view section, const std::u16string_view* pKeys, const std::u16string_view* pValues,
                 size_t nKeys);
  // True when a write changed the text.
  bool IsModified() const { return m_bModified; }

 private:
  struct Line {
    uint32_t nOff = 0;
    uint32_t nLen = 0;
    uint8_t nEol = 0;     // units of the original line end: 0, 1 or 2
    bool bNew = false;    // text in m_strNew, written with "\r\n"
  };
  // A section's lines are a run of m_lines until a key is added to it; then they
  // move to the section's own vector.
  struct Section {
    Line header;          // unused for the lines before the first section
    uint32_t nFirst = 0, nCount = 0;
    std::vector<Line> own;
    bool bOwn = false;
  };

  // Calls f(offset, length, line end units) for each line of text from nFrom.
  template <class F>
  static void ForEachLine(std::u16string_view text, size_t nFrom, F f);
  static uint64_t Hash(std::u16string_view s);

  const Line* Begin(const Section& s) const { return s.bOwn ? s.own.data() : m_lines.data() + s.nFirst; }
  const Line* End(const Section& s) const { return Begin(s) + (s.bOwn ? s.own.size() : s.nCount); }
  std::u16string_view Text(const Line& l) const {
    return std::u16string_view(l.bNew ? m_strNew : m_strText).substr(l.nOff, l.nLen);
  }
  // A key line's name and value as read (quotes dropped, cut at a NUL); false for
  // blank lines and comments.
  static bool KeyOf(std::u16string_view line, std::u16string_view* pName, std::u16string_view* pValue) {
    std::u16string_view value;
    if (!zl_ini::SplitKey(line, pName, &value)) return false;
    *pValue = zl_ini::ReadValue(value);
    return true;
  }
  Line AddLine(std::u16string_view a, std::u16string_view b = {}, std::u16string_view c = {});
  int AddSection(std::u16string_view name);
  void Index(int nSection, std::u16string_view name);

  std::u16string m_strText;  // the text as read
  std::u16string m_strNew;   // texts of written lines, back to back
  std::vector<Line> m_lines;        // the lines as read, in file order
  std::vector<Section> m_sections;  // 0: the lines before the first section
  std::deque<std::u16string> m_newNames;  // names of added sections (the index views them)
  // Open addressing: section index + 1 per slot (0 empty), with the names beside.
  std::vector<int32_t> m_slots;
  std::vector<std::u16string_view> m_names;  // per section
  size_t m_nIndexed = 0;
  bool m_bModified = false;
};


template <class F>
void CIniText::ForEachLine(std::u16string_view text, size_t nFrom, F f) {
  const char16_t* p = text.data();
  const size_t n = text.size();
  size_t at = nFrom;
  while (at < n) {
    const size_t nl = zl_ini::FindNewline(p, at, n);
    size_t end = nl;
    if (end > at && p[end - 1] == u'\r') --end;
    const size_t next = nl < n ? nl + 1 : n;
    f(at, end - at, next - end);
    at = next;
  }
}

template <class S, class K>
void CIniText::Scan(std::u16string_view text, size_t nFrom, S section, K key) {
  bool visit = false;
  ForEachLine(text, nFrom, [&](size_t off, size_t len, size_t) {
    const std::u16string_view line = zl_ini::Trim(std::u16string_view(text.data() + off, len));
    if (line.empty()) return;
    std::u16string_view name;
    if (line[0] == u'[') {
      zl_ini::SectionName(line, &name);
      visit = section(name);
      return;
    }
    std::u16string_view value;
    if (visit && zl_ini::SplitKey(line, &name, &value)) key(name, zl_ini::ReadValue(value));
  });
}
