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
#include <unordered_map>
#include <vector>

class CIniText {
 public:
  // Takes the text after the FF FE signature (UTF-16LE bytes, an odd last byte ignored).
  void Parse(const BYTE* pData, size_t nBytes);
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
    for (const Line& l : m_sections[static_cast<size_t>(nSection)].lines) {
      std::u16string_view name, value;
      if (KeyOf(Text(l), &name, &value)) f(name, value);
    }
  }
  static bool SameName(std::u16string_view a, std::u16string_view b) { return FoldEq()(a, b); }
  // Writes a key, adding the section or the key when missing. Texts with a line
  // break are not written (false), as the profile functions refuse them.
  bool SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  // True when a write changed the text.
  bool IsModified() const { return m_bModified; }

 private:
  struct Line {
    uint32_t nOff = 0;
    uint32_t nLen = 0;
    uint8_t nEol = 0;     // bytes of the original line end: 0, 1 or 2 units
    bool bNew = false;    // text in m_strNew, written with "\r\n"
  };
  struct Section {
    Line header;          // unused for the lines before the first section
    std::vector<Line> lines;
  };
  struct FoldHash {
    size_t operator()(std::u16string_view s) const;
  };
  struct FoldEq {
    bool operator()(std::u16string_view a, std::u16string_view b) const;
  };

  std::u16string_view Text(const Line& l) const;
  // A key line's name and value as read (quotes dropped, cut at a NUL); false for
  // blank lines and comments.
  static bool KeyOf(std::u16string_view line, std::u16string_view* pName, std::u16string_view* pValue);
  Line AddLine(std::u16string_view a, std::u16string_view b = {}, std::u16string_view c = {});
  int AddSection(std::u16string_view name);

  std::u16string m_strText;  // the text as read
  std::u16string m_strNew;   // texts of written lines, back to back
  std::vector<Section> m_sections;  // 0: the lines before the first section
  std::deque<std::u16string> m_newNames;  // names of added sections (the index views them)
  std::unordered_map<std::u16string_view, int, FoldHash, FoldEq> m_index;
  bool m_bModified = false;
};
