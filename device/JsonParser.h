#pragma once
// CJsonParser: the HTTP client of every networked device type (libcurl), with the
// readers of JSON and XML replies and the pass-through to the host application.
#include "FaceDataParser.h"
#include "Transfer.h"

#include <memory>
#include <string>
#include <vector>

// A command body in parts: texts, and byte texts of printable ASCII (an image's
// Base64) that stand for their widened text without being copied. A byte part is
// referenced: it must outlive the send.
class CCommandBody {
 public:
  CCommandBody& operator+=(const CString& s);
  CCommandBody& operator+=(const char16_t* psz);
  void AppendAscii(const CStringA& s);
  // A byte text as JSON string content: printable ASCII without a quote or
  // backslash goes as it is; any other text goes widened through the code page
  // and JSON-escaped. Referenced as AppendAscii's part is.
  void AppendJsonContent(const CStringA& s);
  // The whole body as one text.
  CString Text() const;

 private:
  struct Part {
    CString text;
    const CStringA* pAscii = nullptr;
    bool bJson = false;  // pAscii goes as JSON string content
  };
  std::vector<Part> m_parts;
  friend class CJsonParser;
};

class CJsonParser final : public CFaceDataParser {
 public:
  CJsonParser();
  ~CJsonParser();
  CJsonParser(const CJsonParser&) = delete;
  CJsonParser& operator=(const CJsonParser&) = delete;

  int SendCommand(CStringA& strReply, const char* pszAddress, int nPort, const char* pszUser,
                  const char* pszPassword, const CString& strBody, int nTimeout = -1,
                  const char* pszPath = nullptr) override;
  // The same for a body in parts; the bytes on the wire are those of its text.
  int SendCommand(CStringA& strReply, const char* pszAddress, int nPort, const char* pszUser,
                  const char* pszPassword, const CCommandBody& body, int nTimeout = -1,
                  const char* pszPath = nullptr);
  int SendSessionCommand(CStringA& strReply, const char* pszAddress, int nPort, strDeviceSession* pSession,
                         int nTimeout = -1) override;
  strFaceUser* ParseUserList(const CStringA& strReply, int& nCount, int* pnRecords, int bBuild) override;
  int ParseFaceImages(const CStringA& strReply, int nCapacity, CStringA* pPictures) override;
  BOOL ParseWelcomePic(const CStringA& strReply, CStringA& strPicture) override;
  BOOL HasSuccess(const CStringA& strReply) override;
  BOOL GetStatus(const CStringA& strReply, CString& strStatus) override;
  BOOL GetAttributeValue(const CStringA& strText, const CStringA& strName, CStringA& strValue) override;
  int ParseGroupList(const CStringA& strReply, int nCapacity, strGroupMapping* pGroups) override;
  int ParseIgnoreIntervalList(const CStringA& strReply, int nCapacity, strGroupMapping* pGroups) override;
  int ExportRequest(CStringA& strReply, const char* pszAddress, int nPort, const char* pszUser,
                    const char* pszPassword, const char* pszQuery) override;
  int ExportDownload(CFile* pFile, const char* pszAddress, int nPort, const char* pszUser,
                     const char* pszPassword, const char* pszQuery) override;
  int ImportDatabase(CStringA& strReply, const char* pszAddress, int nPort, const char* pszUser,
                     const char* pszPassword, const char* pszArchivePath, WCHAR* pszUnused) override;
  // The panel's import: the archive as a multipart upload to the proxy CGI.
  int UploadImportFile(CStringA& strReply, const char* pszAddress, int nPort, const char* pszUser,
                       const char* pszPassword, const char* pszArchivePath);
  void SetDeviceInfo(int nDeviceType, const strHostLink* pHostLink) override;
  int GenerateExport(CStringA& strStatus, CStringA& strText, const char* pszAddress, int nPort,
                     const char* pszUser, const char* pszPassword, int nContentKind, int nUnused1,
                     int nUnused2) override;
  int DownloadExportData(CStringA& strStatus, CFile* pFile, const char* pszAddress, int nPort,
                         const char* pszUser, const char* pszPassword, int& nPercent) override;
  int ParseInitConnect(const CStringA& strReply, strDeviceSession* pSession) override;
  int ParseInitSession(const CStringA& strReply, strDeviceSession* pSession) override;
  BOOL ReservedOperation(void* p1, void* p2) override;
  int AesEncrypt(const CStringA& strText, CStringA& strOut) override;
  int AesDecryptReply(const CStringA& strReply, CStringA& strOut) override;
  int GetXmlCount(const CStringA& strReply) override;
  int GetXmlItem(const CStringA& strReply, int nCapacity, int& nCount, CStringA* pItems) override;
  BOOL ParseXmlPersonInfo(const CStringA& strReply, strFaceUser* pUser) override;
  int ParseXmlFaceImages(const CStringA& strReply, int nCapacity, CStringA* pPictures, int& nCount) override;
  BOOL GetXmlItemName(const CStringA& strReply, int nCapacity, strXmlIdName* pPairs, int& nCount) override;

  // The tokenizer of one person's JSON text (empty parent key at the top).
  int ParseUserArray(const CStringA& strText, const CStringA& strParentKey, strFaceUser* pUser);
  void ParseUserJson(const CStringA& strParentKey, const CStringA& strKey, const CStringA& strValue,
                     strFaceUser* pUser);

  int GetDeviceType() const { return m_nDeviceType; }
  const strHostLink& GetHostLink() const { return m_HostLink; }
  const CStringA& GetReplyHeaders() const { return m_strReplyHeaders; }
  int GetContentKind() const { return m_nContentKind; }

  // Transport settings of the process: connection time-out and the total time-out
  // used when a caller passes -1 (3 and 60 seconds unless set).
  static void SetTimeouts(int nConnectSeconds, int nDefaultTotalSeconds);
  static int GetConnectTimeout();
  static int GetDefaultTimeout();
  // The bounds of this object's transfers (read from the environment when it is made).
  const strTransferLimits& GetTransferLimits() const { return m_Limits; }
  void SetTransferLimits(const strTransferLimits& limits) { m_Limits = limits; }
  // A stop event and a deadline that end any transfer of this object in progress.
  const strTransferAbort& GetTransferAbort() const { return m_Abort; }
  void SetTransferAbort(const strTransferAbort& abort) { m_Abort = abort; }
  // The module name of the proxy form.
  static void SetModuleName(const char* pszModuleName);
  static CStringA GetModuleName();

  // libcurl callbacks (user pointer: the object, or the CFile for CurlWriteToFile).
  static size_t CurlWriteToString(char* pData, size_t nSize, size_t nCount, void* pUser);
  static size_t CurlWriteDownload(char* pData, size_t nSize, size_t nCount, void* pUser);
  static size_t CurlWriteToFile(char* pData, size_t nSize, size_t nCount, void* pUser);
  static size_t CurlExportHeaderCallback(char* pData, size_t nSize, size_t nCount, void* pUser);

 private:
  struct PassBlock {
    int nCapacity;
    BYTE* pStorage;
    int nZero;
  };
  // Hands one packet to the host; on acceptance sets the reply data and returns 0.
  int PassToHost(int nSubCommand, const char* pszAddress, int nPort, const char* pszUser,
                 const char* pszPassword, const BYTE* pData, int nDataLength, const char* pszPath,
                 CStringA& strReply);
  bool HostLinkActive() const;
  // A piece of a body: UTF-16 text, or printable ASCII bytes (pJson set: the bytes
  // of that text, which goes as JSON string content).
  struct BodyView {
    const char16_t* pText;
    const char* pAscii;
    size_t n;
    const CStringA* pJson;
  };
  int SendParts(CStringA& strReply, const char* pszAddress, int nPort, const char* pszUser, const char* pszPassword,
                const BodyView* pParts, size_t nParts, int nTimeout, const char* pszPath);
  // Posts the bytes to the URL, with basic authentication when pszUserPwd is given:
  // the reply body (up to the reply ceiling) and headers go to the object. Sets
  // every option a command uses. Returns libcurl's result code.
  int PerformPost(CTransfer& transfer, const char* pszUrl, const char* pData, size_t nData,
                  const char* pszUserPwd = nullptr);
  // Runs a transfer whose write callbacks take this object.
  CURLcode Run(CTransfer& transfer);
  // Appends reply bytes within the ceiling; false (and the running transfer told
  // why) beyond it or without memory.
  bool AppendReply(const char* pData, size_t n);

  std::string m_strReplyBody;     // reply body of the last transfer
  CStringA m_strReplyHeaders;     // header lines of the last transfer
  CFile* m_pDownloadFile = nullptr;
  int m_nContentKind = 0;         // 1 JSON, 2 HTML, 3 ZIP
  int m_nDeviceType = 0;
  CString m_strDayNames[7];
  strHostLink m_HostLink;
  PassBlock* m_pPass = nullptr;
  strTransferLimits m_Limits;
  strTransferAbort m_Abort;
  CConnectionCache m_Connections;  // open connections to the device, reused by the next request
  curl_slist* m_pCommandHeaders = nullptr;  // the header lines of a command, made once
  bool m_bXmlHeaders = false;               // ... for the XML type
  // The bytes being sent; the room stays from one request to the next and is
  // written without being cleared first.
  std::unique_ptr<char[]> m_pPost;
  size_t m_nPostRoom = 0;
  CTransfer* m_pTransfer = nullptr;  // the transfer in progress

  friend struct CJsonParserTestAccess;
};

// A CJsonParser for device types 1, 3, 4, 5, 7, 8 and 10; NULL for any other type.
CJsonParser* CreateJsonParser(int nDeviceType, const strHostLink* pHostLink);

// JSON string content: quote, backslash and control characters escaped.
CString JsonEscape(const CString& strText);
