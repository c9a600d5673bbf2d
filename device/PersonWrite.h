#pragma once
// Shared pieces of the person-writing operations (registration, update, removal):
// body text helpers, the reading of a JSON verdict, fixed-field texts and the local
// engine's index file.
#include "FaceRecords.h"
#include "JsonParser.h"
#include "afx.h"

#include <cstddef>
#include <vector>

namespace personwrite {

// The namespace of every XML body of the XML device type.
extern const char16_t kXmlNamespace[];

// "<?xml ...?>\r\n<config xmlns=... version=\"1.0\">\r\n"
CString XmlBodyHead();
// A value as one or more CDATA sections (split inside any "]]>").
CString XmlCData(const CString& strValue);
// Element text with & < > and " escaped.
CString XmlText(const CString& strValue);
// A JSON string: quotes around the escaped text.
CString JsonQuoted(const CString& strValue);
// Appends a byte text (an image's Base64) as a JSON string; printable ASCII goes
// as it is without a copy (the text must outlive the send), bytes outside ASCII go
// through the code page as any other text would.
void AppendJsonBytes(CCommandBody& body, const CStringA& strValue);

// The verdict of a JSON reply.
struct JsonVerdict {
  bool bJson = false;     // the reply parsed as JSON
  bool bObject = false;   // ... and its top level is an object
  bool bCommand = false;  // "command" present and not empty
  bool bStatus = false;   // "status" present and not empty
  CString strCommand;
  CString strStatus;
  CString strPicNumber;   // "pic_number", when present and not empty
  bool bLimit = false;    // "limit" present and not empty
  int nLimit = 0;         // "limit" read as an integer
};
JsonVerdict ReadJsonVerdict(const CStringA& strReply);

// Copies a text into a fixed UTF-16 field of nCap units (terminator included),
// cut on a character boundary. Returns true when nothing was cut.
bool CopyFieldText(WCHAR* pDst, size_t nCap, const CString& strText);
// The text in the thread's code page, cut on a character boundary to at most
// nMaxBytes bytes.
CStringA CutAnsi(const CString& strText, int nMaxBytes);

// The local engine's index file: db_num and the names of its entries.
int StoreEntryCount(const CString& strIndexPath);

// The whole index read at once: the names of the entries 1 to db_num, each as the
// profile call reads it with room for 259 characters ("null" for a missing key).
class StoreIndex {
 public:
  explicit StoreIndex(const CString& strIndexPath);
  int Count() const { return m_nCount; }
  const CString& Name(int nEntry) const;  // 1 .. Count()
  // Entries above this number have no name key and read as "null".
  int KeyedCount() const { return static_cast<int>(m_names.size()); }

 private:
  int m_nCount = 0;
  std::vector<CString> m_names;  // entries 1 .. m_names.size(); later ones read as "null"
  CString m_null;
};

// The face's image size in pixels; false without a usable image.
bool FaceSize(const strFaceImage* pFace, int& nWidth, int& nHeight);
// Reduces a face wider or taller than 750 pixels (image preparation of registration).
void PrepareFaceImage(strFaceImage* pFace);

void Trace(const char16_t* pszText);

}  // namespace personwrite
