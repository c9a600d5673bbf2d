// Text file reader with encoding detection.
#include "TextFileRead.h"

#include "afxfile.h"

// Loads a file whole into memory as bytes, takes its encoding from the leading signature, and
// hands out lines as wide text by moving one read position forward. Both constructors end with
// Detect, which has to run before any reading because it sets the encoding and steps over the
// signature. Both ReadLine forms and Read go through ReadRawLine, so they share the position and
// can be mixed. Once Close has cleared the open flag, Eof reports the end and further reads return
// false.
void CTextFileBase::Close() { m_open = false; }

CTextFileRead::CTextFileRead(LPCTSTR filename) {
  CFile file;
  // Others may read the file while it is open, not write it.
  if (!filename || !file.Open(filename, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return;
  unsigned char buf[65536];
  for (;;) {
    UINT n = file.Read(buf, sizeof buf);
    if (n == 0) break;
    m_bytes.insert(m_bytes.end(), buf, buf + n);
  }
  file.Close();
  m_open = true;
  Detect();
}

CTextFileRead::CTextFileRead(CFile* file) {
  if (!file || !file->IsOpen()) return;
  unsigned char buf[65536];
  for (;;) {
    UINT n = file->Read(buf, sizeof buf);
    if (n == 0) break;
    m_bytes.insert(m_bytes.end(), buf, buf + n);
  }
  m_open = true;
  Detect();
}

void CTextFileRead::Detect() {
  const size_t n = m_bytes.size();
  if (n >= 2 && m_bytes[0] == 0xFF && m_bytes[1] == 0xFE) {
    m_encoding = UNI16_LE;
    m_pos = 2;
  } else if (n >= 2 && m_bytes[0] == 0xFE && m_bytes[1] == 0xFF) {
    m_encoding = UNI16_BE;
    m_pos = 2;
  } else if (n >= 3 && m_bytes[0] == 0xEF && m_bytes[1] == 0xBB && m_bytes[2] == 0xBF) {
    m_encoding = UTF_8;
    m_pos = 3;
  } else {
    m_encoding = ASCII;
    m_pos = 0;
  }
}

bool CTextFileRead::Eof() const {
  if (!m_open) return true;
  // A UTF-16 unit needs two bytes: with 5 bytes and m_pos at 4, 4 + 2 > 5 already counts as the
  // end.
  if (m_encoding == UNI16_LE || m_encoding == UNI16_BE) return m_pos + 2 > m_bytes.size();
  return m_pos >= m_bytes.size();
}

bool CTextFileRead::NextUnit(char16_t& u) {
  // A lone trailing byte of a UTF-16 file is no character: it ends the text.
  if (m_pos + 2 > m_bytes.size()) return false;
  const unsigned a = m_bytes[m_pos], b = m_bytes[m_pos + 1];
  u = static_cast<char16_t>(m_encoding == UNI16_LE ? (a | (b << 8)) : ((a << 8) | b));
  m_pos += 2;
  return true;
}

bool CTextFileRead::ReadRawLine(std::u16string& out) {
  out.clear();
  if (Eof()) return false;
  if (m_encoding == UNI16_LE || m_encoding == UNI16_BE) {
    char16_t u;
    while (NextUnit(u)) {
      if (u == u'\n') return true;
      if (u == u'\r') {
        size_t save = m_pos;
        char16_t next;
        // The unit after a CR is only peeked at: an LF belongs to the same line end, anything else
        // is put back by restoring m_pos and starts the next line.
        if (NextUnit(next) && next != u'\n') m_pos = save;
        return true;
      }
      out.push_back(u);
    }
    // The text ran out without a line end; what was collected still counts as a line.
    return true;
  }
  // 8-bit text: cut the bytes at the line end, then convert the line. CR and LF never
  // occur inside a multi-byte character of UTF-8 or the ANSI code pages.
  const size_t start = m_pos;
  size_t end = start;
  while (end < m_bytes.size() && m_bytes[end] != '\r' && m_bytes[end] != '\n') ++end;
  m_pos = end;
  if (m_pos < m_bytes.size()) {
    if (m_bytes[m_pos] == '\r' && m_pos + 1 < m_bytes.size() && m_bytes[m_pos + 1] == '\n') m_pos += 2;
    else m_pos += 1;
  }
  // An empty line skips the conversion, since MultiByteToWideChar fails on a length of 0, and out
  // is already empty.
  if (end > start) {
    const UINT cp = m_encoding == UTF_8 ? CP_UTF8 : m_codepage;
    const LPCSTR src = reinterpret_cast<LPCSTR>(m_bytes.data() + start);
    const int len = static_cast<int>(end - start);
    int wlen = MultiByteToWideChar(cp, 0, src, len, nullptr, 0);
    if (wlen > 0) {
      out.resize(static_cast<size_t>(wlen));
      wlen = MultiByteToWideChar(cp, 0, src, len, reinterpret_cast<LPWSTR>(out.data()), wlen);
      out.resize(wlen > 0 ? static_cast<size_t>(wlen) : 0);
    }
  }
  return true;
}

bool CTextFileRead::ReadLine(std::u16string& line) { return ReadRawLine(line); }

bool CTextFileRead::ReadLine(CString& line) {
  std::u16string s;
  if (!ReadRawLine(s)) {
    line.Empty();
    return false;
  }
  line = CString(s.c_str(), static_cast<int>(s.size()));
  return true;
}

bool CTextFileRead::Read(CString& all, const CString& newline) {
  all.Empty();
  std::u16string s;
  bool first = true, any = false;
  while (ReadRawLine(s)) {
    // The separator goes in front of later lines only, so "a\r\nb\r\n" gives a, newline, b and
    // nothing after b.
    if (!first) all += newline;
    all += CString(s.c_str(), static_cast<int>(s.size()));
    first = false;
    any = true;
  }
  return any;
}
