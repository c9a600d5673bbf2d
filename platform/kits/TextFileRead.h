#pragma once
// Text file reader: detects the encoding from the signature (UTF-16LE FF FE, UTF-16BE
// FE FF, UTF-8 EF BB BF; otherwise ANSI in the reader's code page) and yields the file
// as wide lines. "\r\n", "\n" and "\r" each end a line.
#include <string>
#include <vector>

#include "afx.h"

class CTextFileBase {
 public:
  enum TEXTENCODING { ASCII, UNI16_BE, UNI16_LE, UTF_8 };

  CTextFileBase() = default;
  virtual ~CTextFileBase() = default;
  CTextFileBase(const CTextFileBase&) = delete;
  CTextFileBase& operator=(const CTextFileBase&) = delete;

  int IsOpen() const { return m_open ? 1 : 0; }
  void Close();
  TEXTENCODING GetEncoding() const { return m_encoding; }
  // The code page ANSI files are read in (CP_ACP by default).
  void SetCodePage(UINT codepage) { m_codepage = codepage; }
  UINT GetCodePage() const { return m_codepage; }

 protected:
  bool m_open = false;
  TEXTENCODING m_encoding = ASCII;
  UINT m_codepage = CP_ACP;
};

class CTextFileRead : public CTextFileBase {
 public:
  // Opens the file for reading; a file that cannot be opened reads as empty.
  explicit CTextFileRead(LPCTSTR filename);
  // Reads from an open file, from its current position.
  explicit CTextFileRead(CFile* file);

  // The next line without its end; false at the end of the file.
  bool ReadLine(CString& line);
  bool ReadLine(std::u16string& line);
  // The whole rest of the file, lines joined by newline.
  bool Read(CString& all, const CString& newline = CString(u"\r\n"));
  bool Eof() const;

 private:
  void Detect();
  // Next code unit of the text; false at the end.
  bool NextUnit(char16_t& u);
  bool ReadRawLine(std::u16string& out);

  std::vector<unsigned char> m_bytes;
  size_t m_pos = 0;
};
