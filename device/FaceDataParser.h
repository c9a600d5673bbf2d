#pragma once
// The device-protocol interface: one request to a device and the readers of its
// answers, in slot order. CJsonParser is its one implementation.
#include "DeviceRecords.h"

struct strFaceUser;
struct strGroupMapping;
class CFile;

class CFaceDataParser {
 public:
  // 1. 0 when sent and answered, 1 when not.
  virtual int SendCommand(CStringA& strReply, const char* pszAddress, int nPort, const char* pszUser,
                          const char* pszPassword, const CString& strBody, int nTimeout = -1,
                          const char* pszPath = nullptr) = 0;
  // 2.
  virtual int SendSessionCommand(CStringA& strReply, const char* pszAddress, int nPort, strDeviceSession* pSession,
                                 int nTimeout = -1) = 0;
  // 3. A new[] array of people or NULL; nCount is the device's count, *pnRecords
  //    (when given) the number of records in the array.
  virtual strFaceUser* ParseUserList(const CStringA& strReply, int& nCount, int* pnRecords, int bBuild) = 0;
  // 4.
  virtual int ParseFaceImages(const CStringA& strReply, int nCapacity, CStringA* pPictures) = 0;
  // 5.
  virtual BOOL ParseWelcomePic(const CStringA& strReply, CStringA& strPicture) = 0;
  // 6.
  virtual BOOL HasSuccess(const CStringA& strReply) = 0;
  // 7.
  virtual BOOL GetStatus(const CStringA& strReply, CString& strStatus) = 0;
  // 8.
  virtual BOOL GetAttributeValue(const CStringA& strText, const CStringA& strName, CStringA& strValue) = 0;
  // 9.
  virtual int ParseGroupList(const CStringA& strReply, int nCapacity, strGroupMapping* pGroups) = 0;
  // 10.
  virtual int ParseIgnoreIntervalList(const CStringA& strReply, int nCapacity, strGroupMapping* pGroups) = 0;
  // 11.
  virtual int ExportRequest(CStringA& strReply, const char* pszAddress, int nPort, const char* pszUser,
                            const char* pszPassword, const char* pszQuery) = 0;
  // 12.
  virtual int ExportDownload(CFile* pFile, const char* pszAddress, int nPort, const char* pszUser,
                             const char* pszPassword, const char* pszQuery) = 0;
  // 13.
  virtual int ImportDatabase(CStringA& strReply, const char* pszAddress, int nPort, const char* pszUser,
                             const char* pszPassword, const char* pszArchivePath, WCHAR* pszUnused) = 0;
  // 14.
  virtual void SetDeviceInfo(int nDeviceType, const strHostLink* pHostLink) = 0;
  // 15.
  virtual int GenerateExport(CStringA& strStatus, CStringA& strText, const char* pszAddress, int nPort,
                             const char* pszUser, const char* pszPassword, int nContentKind, int nUnused1,
                             int nUnused2) = 0;
  // 16.
  virtual int DownloadExportData(CStringA& strStatus, CFile* pFile, const char* pszAddress, int nPort,
                                 const char* pszUser, const char* pszPassword, int& nPercent) = 0;
  // 17.
  virtual int ParseInitConnect(const CStringA& strReply, strDeviceSession* pSession) = 0;
  // 18.
  virtual int ParseInitSession(const CStringA& strReply, strDeviceSession* pSession) = 0;
  // 19.
  virtual BOOL ReservedOperation(void* p1, void* p2) = 0;
  // 20.
  virtual int AesEncrypt(const CStringA& strText, CStringA& strOut) = 0;
  // 21.
  virtual int AesDecryptReply(const CStringA& strReply, CStringA& strOut) = 0;
  // 22.
  virtual int GetXmlCount(const CStringA& strReply) = 0;
  // 23.
  virtual int GetXmlItem(const CStringA& strReply, int nCapacity, int& nCount, CStringA* pItems) = 0;
  // 24.
  virtual BOOL ParseXmlPersonInfo(const CStringA& strReply, strFaceUser* pUser) = 0;
  // 25.
  virtual int ParseXmlFaceImages(const CStringA& strReply, int nCapacity, CStringA* pPictures, int& nCount) = 0;
  // 26.
  virtual BOOL GetXmlItemName(const CStringA& strReply, int nCapacity, strXmlIdName* pPairs, int& nCount) = 0;

 protected:
  ~CFaceDataParser() = default;
};
