#include "IniText.h"

#include <bit>
#include <cstring>

namespace {

// A NUL counts as blank: converted files end with a terminating zero character.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0; }

std::u16string_view Trim(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

char16_t Fold(char16_t c) {
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  return ZlToLower16(c);
}

bool HasLineBreak(std::u16string_view s) { return s.find_first_of(u"\r\n") != std::u16string_view::npos; }

// A key line: its name and its value (trimmed); a line without '=' is a name alone.
// false for blank lines and comments.
bool SplitKey(std::u16string_view line, std::u16string_view* pName, std::u16string_view* pValue) {
  const std::u16string_view t = Trim(line);
  if (t.empty() || t[0] == u';') return false;
  const size_t eq = t.find(u'=');
  if (eq == std::u16string_view::npos) {
    *pName = t;
    *pValue = {};
  } else {
    *pName = Trim(t.substr(0, eq));
    *pValue = Trim(t.substr(eq + 1));
  }
  return true;
}

}  // namespace

size_t CIniText::FoldHash::operator()(std::u16string_view s) const {
  size_t h = 1469598103934665603ull;
  for (char16_t c : s) h = (h ^ Fold(c)) * 1099511628211ull;
  return h;
}

bool CIniText::FoldEq::operator()(std::u16string_view a, std::u16string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

void CIniText::Parse(const BYTE* pData, size_t nBytes) {
  m_strText.resize(nBytes / 2);
  if constexpr (std::endian::native == std::endian::little) {
    if (!m_strText.empty()) std::memcpy(m_strText.data(), pData, m_strText.size() * 2);
  } else {
    for (size_t i = 0; i < m_strText.size(); ++i)
      m_strText[i] = static_cast<char16_t>(pData[2 * i] | (pData[2 * i + 1] << 8));
  }
  m_strNew.clear();
  m_sections.assign(1, Section());
  m_newNames.clear();
  m_index.clear();
  m_bModified = false;
  const std::u16string_view text(m_strText);
  // Line ends are found with memchr on the bytes: '\n' is 0A 00 at an even offset.
  const char* bytes = reinterpret_cast<const char*>(m_strText.data());
  const size_t nBytesText = m_strText.size() * 2;
  auto findNewline = [&](size_t from) -> size_t {
    size_t b = from * 2;
    while (b < nBytesText) {
      const void* hit = std::memchr(bytes + b, '\n', nBytesText - b);
      if (!hit) return std::u16string_view::npos;
      const size_t off = static_cast<size_t>(static_cast<const char*>(hit) - bytes);
      if (off % 2 == 0 && text[off / 2] == u'\n') return off / 2;
      b = off + 1;
    }
    return std::u16string_view::npos;
  };
  m_index.reserve(text.size() / 64 + 8);
  m_sections.reserve(text.size() / 64 + 8);
  size_t at = 0;
  while (at < text.size()) {
    const size_t nl = findNewline(at);
    const size_t next = nl == std::u16string_view::npos ? text.size() : nl + 1;
    size_t end = nl == std::u16string_view::npos ? text.size() : nl;
    if (end > at && text[end - 1] == u'\r') --end;
    Line l;
    l.nOff = static_cast<uint32_t>(at);
    l.nLen = static_cast<uint32_t>(end - at);
    l.nEol = static_cast<uint8_t>(next - end);
    const std::u16string_view t = Trim(text.substr(at, end - at));
    if (!t.empty() && t[0] == u'[') {
      const size_t close = t.find(u']');
      const std::u16string_view name = Trim(t.substr(1, close == std::u16string_view::npos ? close : close - 1));
      m_sections.push_back(Section{l, {}});
      m_sections.back().lines.reserve(8);
      m_index.try_emplace(name, static_cast<int>(m_sections.size() - 1));
    } else {
      m_sections.back().lines.push_back(l);
    }
    at = next;
  }
}

std::u16string_view CIniText::Text(const Line& l) const {
  return std::u16string_view(l.bNew ? m_strNew : m_strText).substr(l.nOff, l.nLen);
}

std::string CIniText::Serialize() const {
  std::u16string out;
  out.reserve(m_strText.size() + m_strNew.size() + 64);
  const Line* last = nullptr;
  auto put = [&](const Line& l) {
    if (last && !last->bNew && (last->nEol == 0 || m_strText[last->nOff + last->nLen + last->nEol - 1] != u'\n'))
      out += u"\r\n";  // a line that ended the file without a line end is followed now
    if (l.bNew) {
      out += Text(l);
      out += u"\r\n";
    } else {
      out.append(m_strText, l.nOff, static_cast<size_t>(l.nLen) + l.nEol);
    }
    last = &l;
  };
  for (size_t s = 0; s < m_sections.size(); ++s) {
    if (s > 0) put(m_sections[s].header);
    for (const Line& l : m_sections[s].lines) put(l);
  }
  std::string bytes(2 + out.size() * 2, '\0');
  bytes[0] = '\xFF';
  bytes[1] = '\xFE';
  for (size_t i = 0; i < out.size(); ++i) {
    bytes[2 + 2 * i] = static_cast<char>(out[i] & 0xFF);
    bytes[3 + 2 * i] = static_cast<char>(out[i] >> 8);
  }
  return bytes;
}

int CIniText::FindSection(std::u16string_view name) const {
  const auto it = m_index.find(Trim(name));
  return it == m_index.end() ? -1 : it->second;
}

bool CIniText::KeyOf(std::u16string_view line, std::u16string_view* pName, std::u16string_view* pValue) {
  std::u16string_view value;
  if (!SplitKey(line, pName, &value)) return false;
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  *pValue = value.substr(0, value.find(u'\0'));
  return true;
}

bool CIniText::GetValue(int nSection, std::u16string_view key, std::u16string_view* pValue) const {
  if (nSection <= 0 || nSection >= static_cast<int>(m_sections.size())) return false;
  const FoldEq eq;
  key = Trim(key);
  for (const Line& l : m_sections[static_cast<size_t>(nSection)].lines) {
    std::u16string_view name, value;
    if (KeyOf(Text(l), &name, &value) && eq(name, key)) {
      *pValue = value;
      return true;
    }
  }
  return false;
}

CIniText::Line CIniText::AddLine(std::u16string_view a, std::u16string_view b, std::u16string_view c) {
  Line l;
  l.bNew = true;
  l.nOff = static_cast<uint32_t>(m_strNew.size());
  m_strNew.append(a).append(b).append(c);
  l.nLen = static_cast<uint32_t>(m_strNew.size() - l.nOff);
  m_bModified = true;
  return l;
}

int CIniText::AddSection(std::u16string_view name) {
  m_sections.push_back(Section{AddLine(u"[", name, u"]"), {}});
  m_newNames.emplace_back(name);
  const int idx = static_cast<int>(m_sections.size() - 1);
  m_index.try_emplace(std::u16string_view(m_newNames.back()), idx);
  return idx;
}

bool CIniText::SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  section = Trim(section);
  key = Trim(key);
  value = Trim(value);
  if (HasLineBreak(section) || section.find(u']') != std::u16string_view::npos || HasLineBreak(key) ||
      key.find(u'=') != std::u16string_view::npos || (!key.empty() && (key[0] == u'[' || key[0] == u';')) ||
      HasLineBreak(value))
    return false;
  int idx = FindSection(section);
  if (idx < 0) idx = AddSection(section);
  std::vector<Line>& lines = m_sections[static_cast<size_t>(idx)].lines;
  const FoldEq eq;
  size_t insertAt = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::u16string_view name, old;
    const std::u16string_view text = Text(lines[i]);
    if (!Trim(text).empty()) insertAt = i + 1;
    if (!SplitKey(text, &name, &old) || !eq(name, key)) continue;
    if (old == value && text.find(u'=') != std::u16string_view::npos) return true;
    const std::u16string kept(name);  // the name as the file has it
    lines[i] = AddLine(kept, u"=", value);
    return true;
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), AddLine(key, u"=", value));
  return true;
}
