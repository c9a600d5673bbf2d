/*
 * Splits an INI text into line records that hold offsets instead of copies, then looks up and
 * rewrites keys on those records. Parse fills the line and section tables and a hash index of
 * section names; FindSection turns a name into the index that GetValue takes. Written lines go to
 * a second buffer and replace or join the old records, so Serialize can put out the others
 * unchanged. Values from GetValue are views into these buffers and must not be kept across a Parse
 * or a write.
 */
#include "IniText.h"

#include <bit>
#include <cstring>


using zl_ini::SplitKey;
using zl_ini::Trim;

namespace {

using zl_ini::Fold;

bool Has(std::u16string_view s, char16_t a, char16_t b, char16_t c) {
  for (char16_t ch : s)
    if (ch == a || ch == b || ch == c) return true;
  return false;
}

}  // namespace

// Folds each unit as SameName does, so names that differ only in case share a hash. The last shift
// brings high bits down, because the index uses just the low ones.
uint64_t CIniText::Hash(std::u16string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (char16_t c : s) h = (h ^ Fold(c)) * 1099511628211ull;
  return h ^ (h >> 29);
}

void CIniText::Parse(std::u16string&& text, size_t nFrom) {
  m_strText = std::move(text);
  m_strNew.clear();
  m_lines.clear();
  m_sections.assign(1, Section());
  m_names.assign(1, std::u16string_view());
  m_newNames.clear();
  m_slots.clear();
  m_nIndexed = 0;
  m_bModified = false;
  const std::u16string_view view(m_strText);
  m_lines.reserve(view.size() / 16 + 4);
  ForEachLine(view, nFrom, [&](size_t off, size_t len, size_t eol) {
    Line l;
    l.nOff = static_cast<uint32_t>(off);
    l.nLen = static_cast<uint32_t>(len);
    l.nEol = static_cast<uint8_t>(eol);
    std::u16string_view name;
    // A line that starts with neither '[' nor a blank cannot be a header, so it skips the trimming
    // in SectionName.
    if (len > 0 && view[off] != u'[' && !zl_ini::IsBlank(view[off])) {
      m_lines.push_back(l);  // a key line or a comment
    } else if (zl_ini::SectionName(view.substr(off, len), &name)) {
      Section& last = m_sections.back();
      last.nCount = static_cast<uint32_t>(m_lines.size() - last.nFirst);
      Section s;
      s.header = l;
      s.nFirst = static_cast<uint32_t>(m_lines.size());
      m_sections.push_back(std::move(s));
      m_names.push_back(name);
    } else {
      m_lines.push_back(l);
    }
  });
  Section& last = m_sections.back();
  last.nCount = static_cast<uint32_t>(m_lines.size() - last.nFirst);
  // Indexed in file order once all sections are known: the first of two equal names wins, and the
  // table gets its size at the first call.
  for (size_t i = 1; i < m_sections.size(); ++i) Index(static_cast<int>(i), m_names[i]);
}

void CIniText::Index(int nSection, std::u16string_view name) {
  // At most half the slots are filled, so a probe always meets an empty one and ends. With 16
  // slots the ninth name makes it grow, since 9 * 2 > 16. The new size counts all sections, so the
  // nested calls do not grow it again.
  if ((m_nIndexed + 1) * 2 > m_slots.size()) {
    // Grow and index again every section before this one (the first of a name stays).
    size_t size = 16;
    while (size < (m_sections.size() + 1) * 2) size *= 2;
    m_slots.assign(size, 0);
    m_nIndexed = 0;
    for (int i = 1; i < nSection; ++i) Index(i, m_names[static_cast<size_t>(i)]);
  }
  const size_t mask = m_slots.size() - 1;
  for (size_t at = static_cast<size_t>(Hash(name)) & mask;; at = (at + 1) & mask) {
    int32_t& slot = m_slots[at];
    if (slot == 0) {
      slot = nSection + 1;
      ++m_nIndexed;
      return;
    }
    if (SameName(m_names[static_cast<size_t>(slot - 1)], name)) return;
  }
}

int CIniText::FindSection(std::u16string_view name) const {
  if (m_slots.empty()) return -1;
  name = Trim(name);
  const size_t mask = m_slots.size() - 1;
  for (size_t at = static_cast<size_t>(Hash(name)) & mask;; at = (at + 1) & mask) {
    const int32_t slot = m_slots[at];
    if (slot == 0) return -1;
    if (SameName(m_names[static_cast<size_t>(slot - 1)], name)) return slot - 1;
  }
}

std::string CIniText::Serialize() const {
  // The units of each line go straight into the bytes (FF FE first).
  std::string bytes;
  bytes.reserve(2 + (m_strText.size() + m_strNew.size()) * 2 + 64);
  bytes.append("\xFF\xFE", 2);
  auto append = [&bytes](const char16_t* p, size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
      bytes.append(reinterpret_cast<const char*>(p), n * 2);
    } else {
      for (size_t i = 0; i < n; ++i) {
        bytes += static_cast<char>(p[i] & 0xFF);
        bytes += static_cast<char>(p[i] >> 8);
      }
    }
  };
  const Line* last = nullptr;
  auto put = [&](const Line& l) {
    // Only the last line read can lack a newline. "a=1" at the end of the file, followed by an
    // added section S, comes out as "a=1\r\n[S]\r\n".
    if (last && !last->bNew && (last->nEol == 0 || m_strText[last->nOff + last->nLen + last->nEol - 1] != u'\n'))
      append(u"\r\n", 2);  // a line that ended the file without a line end is followed now
    if (l.bNew) {
      append(m_strNew.data() + l.nOff, l.nLen);
      append(u"\r\n", 2);
    } else {
      append(m_strText.data() + l.nOff, static_cast<size_t>(l.nLen) + l.nEol);
    }
    last = &l;
  };
  for (size_t s = 0; s < m_sections.size(); ++s) {
    if (s > 0) put(m_sections[s].header);
    for (const Line* l = Begin(m_sections[s]); l != End(m_sections[s]); ++l) put(*l);
  }
  return bytes;
}

bool CIniText::GetValue(int nSection, std::u16string_view key, std::u16string_view* pValue) const {
  if (nSection <= 0 || nSection >= static_cast<int>(m_sections.size())) return false;
  key = Trim(key);
  const Section& s = m_sections[static_cast<size_t>(nSection)];
  for (const Line* l = Begin(s); l != End(s); ++l) {
    std::u16string_view name, value;
    if (KeyOf(Text(*l), &name, &value) && SameName(name, key)) {
      *pValue = value;
      return true;
    }
  }
  return false;
}

CIniText::Line CIniText::AddLine(std::u16string_view a, std::u16string_view b, std::u16string_view c) {
  // A part that views m_strNew itself is copied first: the append may move it.
  const char16_t* begin = m_strNew.data();
  const char16_t* end = begin + m_strNew.size();
  auto inside = [&](std::u16string_view v) { return !v.empty() && v.data() >= begin && v.data() < end; };
  if (inside(a) || inside(b) || inside(c)) {
    const std::u16string ca(a), cb(b), cc(c);
    return AddLine(std::u16string_view(ca), std::u16string_view(cb), std::u16string_view(cc));
  }
  Line l;
  l.bNew = true;
  l.nOff = static_cast<uint32_t>(m_strNew.size());
  m_strNew.append(a).append(b).append(c);
  l.nLen = static_cast<uint32_t>(m_strNew.size() - l.nOff);
  m_bModified = true;
  return l;
}

// The name is stored in a deque, whose elements stay in place as it grows at the end, so the view
// in m_names remains valid. Both tables need the new entry before Index runs, as it may rebuild
// the slots from them.
int CIniText::AddSection(std::u16string_view name) {
  Section s;
  s.header = AddLine(u"[", name, u"]");
  s.bOwn = true;
  m_sections.push_back(std::move(s));
  m_newNames.emplace_back(name);
  m_names.push_back(std::u16string_view(m_newNames.back()));
  const int idx = static_cast<int>(m_sections.size() - 1);
  Index(idx, m_names.back());
  return idx;
}

bool CIniText::SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  return SetValues(section, &key, &value, 1);
}

bool CIniText::SetValues(std::u16string_view section, const std::u16string_view* pKeys,
                         const std::u16string_view* pValues, size_t nKeys) {
  constexpr size_t kBatch = 8;
  if (nKeys > kBatch) {
    bool all = true;
    // The call stands before && so that later batches are still written after a refusal.
    for (size_t i = 0; i < nKeys; i += kBatch)
      all = SetValues(section, pKeys + i, pValues + i, nKeys - i < kBatch ? nKeys - i : kBatch) && all;
    return all;
  }
  section = Trim(section);
  if (Has(section, u'\r', u'\n', u']')) return false;
  std::u16string_view keys[kBatch], values[kBatch];
  bool todo[kBatch] = {};
  bool all = true;
  size_t left = 0;
  for (size_t j = 0; j < nKeys; ++j) {
    keys[j] = Trim(pKeys[j]);
    values[j] = Trim(pValues[j]);
    const std::u16string_view k = keys[j];
    // Refuses what would read back differently: a key a=b would return as a, and one starting with
    // '[' or ';' as a header or a comment.
    todo[j] = !(Has(k, u'\r', u'\n', u'=') || (!k.empty() && (k[0] == u'[' || k[0] == u';')) ||
                Has(values[j], u'\r', u'\n', u'\n'));
    if (todo[j]) ++left; else all = false;
  }
  if (left == 0) return all;
  int idx = FindSection(section);
  if (idx < 0) idx = AddSection(section);
  // Bound only after AddSection, which may move the elements of m_sections.
  Section& s = m_sections[static_cast<size_t>(idx)];
  Line* lines = s.bOwn ? s.own.data() : m_lines.data() + s.nFirst;
  const size_t count = s.bOwn ? s.own.size() : s.nCount;
  size_t insertAt = 0;
  for (size_t i = 0; i < count && left > 0; ++i) {
    std::u16string_view name, old;
    bool hasEq = false;
    const std::u16string_view text = Text(lines[i]);
    if (!SplitKey(text, &name, &old, &hasEq)) {
      // insertAt ends up behind the last line that is not blank: for "a=1", "; note" and an empty
      // line it is 2, so a new key goes above the empty line.
      if (!Trim(text).empty()) insertAt = i + 1;  // a comment
      continue;
    }
    insertAt = i + 1;
    for (size_t j = 0; j < nKeys; ++j) {
      if (!todo[j] || !SameName(name, keys[j])) continue;
      todo[j] = false;
      --left;
      // An equal value leaves the line and the modified flag alone. The old text still has its
      // quotes, so x replaces "x". A name without '=' is rewritten even for an empty value, to
      // gain the '='.
      if (old != values[j] || !hasEq)
        lines[i] = AddLine(name, u"=", values[j]);  // the name as the file has it
      break;
    }
  }
  if (left == 0) return all;
  // Inserting into m_lines would shift the runs of the sections behind, so the section takes a
  // copy of its lines, including those just replaced.
  if (!s.bOwn) {
    s.own.assign(lines, lines + count);
    s.bOwn = true;
  }
  for (size_t j = 0; j < nKeys; ++j)
    if (todo[j]) s.own.insert(s.own.begin() + static_cast<std::ptrdiff_t>(insertAt++), AddLine(keys[j], u"=", values[j]));
  return all;
}
