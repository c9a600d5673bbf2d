#pragma once
// CVMSParser: the host application driven as a device (type 9). Each request goes
// in a pass-through packet through the host's command interface, under its mutex;
// the host answers inside the same record. Reply pointers point into host memory.
#include "DeviceRecords.h"

class CVMSParser : public ZL_CMD_CALLBACK {
 public:
  CVMSParser();
  virtual ~CVMSParser();
  CVMSParser(const CVMSParser&) = delete;
  CVMSParser& operator=(const CVMSParser&) = delete;

  int OnCommand(ZL_CMD* pCmd) override;

  BOOL SendToHost(int nSubCommand, const void* pData, unsigned int nLength, const BYTE** ppReply,
                  int* pnReplyLength);
  BOOL QueryUsers(const strVMSUserQuery* pQuery, const BYTE** ppReply, int* pnReplyLength);
  BOOL DeleteUser(const strVMSUserKey* pKey, const BYTE** ppReply, int* pnReplyLength);
  BOOL QueryFaces(const strVMSUserKey* pKey, const BYTE** ppReply, int* pnReplyLength);
  BOOL SaveUser(const BYTE* pRequest, unsigned int nLength, const BYTE** ppReply, int* pnReplyLength);
  BOOL ImportDatabase(const BYTE* pRequest, unsigned int nLength, const BYTE** ppReply, int* pnReplyLength);
  BOOL ExportDatabase(const BYTE** ppReply, int* pnReplyLength);

  int m_nDeviceType = 9;
  strHostLink m_HostLink;

 private:
  struct PacketBuffer {
    int nCapacity;
    BYTE* pBuffer;
    int nUsed;
  };
  PacketBuffer* m_pPacket = nullptr;
};
