// CVMSParser: requests to the host application through its command interface.
#include "VMSParser.h"

#include <cstdlib>
#include <cstring>

CVMSParser::CVMSParser() = default;

CVMSParser::~CVMSParser() {
  if (m_pPacket) {
    std::free(m_pPacket->pBuffer);
    delete m_pPacket;
  }
}

int CVMSParser::OnCommand(ZL_CMD*) { return 1; }

BOOL CVMSParser::SendToHost(int nSubCommand, const void* pData, unsigned int nLength, const BYTE** ppReply,
                            int* pnReplyLength) {
  if (m_HostLink.nMode != 1 || !m_HostLink.pHostCmd || !m_HostLink.phMutex) return FALSE;
  if (nLength > 0x7FFFFFFFu - HOSTLINK_PACKET_HEAD || (nLength && !pData)) return FALSE;
  int nRequestId = std::rand() & 0x7FFF;
  int nNeed = HOSTLINK_PACKET_HEAD + static_cast<int>(nLength);

  strZLFace_BypassCmd cmd;
  cmd.nTargetId = m_HostLink.nTargetId;
  cmd.nPacketLen = nNeed;

  if (!m_pPacket) m_pPacket = new PacketBuffer{0, nullptr, 0};
  if (m_pPacket->nCapacity < nNeed) {
    std::free(m_pPacket->pBuffer);
    m_pPacket->pBuffer = static_cast<BYTE*>(std::malloc(static_cast<size_t>(nNeed)));
    m_pPacket->nCapacity = m_pPacket->pBuffer ? nNeed : 0;
    if (!m_pPacket->pBuffer) return FALSE;
  }
  m_pPacket->nUsed = nNeed;
  std::memset(m_pPacket->pBuffer, 0, static_cast<size_t>(nNeed));
  auto* pk = reinterpret_cast<strHostLinkPacket*>(m_pPacket->pBuffer);
  pk->nHead = 1;
  pk->nRequestId = nRequestId;
  pk->nDeviceType = m_nDeviceType;
  pk->nSubCommand = nSubCommand;
  pk->nDataLength = static_cast<INT32>(nLength);
  if (nLength) std::memcpy(m_pPacket->pBuffer + HOSTLINK_PACKET_HEAD, pData, nLength);
  cmd.pPacket = m_pPacket->pBuffer;

  DWORD w = ::WaitForSingleObject(*m_HostLink.phMutex, INFINITE);
  if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) return FALSE;
  int taken = m_HostLink.pHostCmd->OnCommand(&cmd);
  ::ReleaseMutex(*m_HostLink.phMutex);
  if (!taken) return FALSE;
  if (!cmd.bReply || cmd.nReplyLen <= HOSTLINK_REPLY_HEAD || !cmd.pReply) return FALSE;
  strHostLinkReply head;
  std::memcpy(&head, cmd.pReply, sizeof head);
  if (head.nRequestId != nRequestId || head.nSubCommand != nSubCommand) return FALSE;
  if (head.nDataLength < 0 || head.nDataLength > cmd.nReplyLen - HOSTLINK_REPLY_HEAD) return FALSE;
  if (ppReply) *ppReply = cmd.pReply + HOSTLINK_REPLY_HEAD;
  if (pnReplyLength) *pnReplyLength = head.nDataLength;
  return TRUE;
}

namespace {
BOOL Checked(BOOL sent, int nMin, const BYTE** ppReply, int* pnReplyLength) {
  if (!sent) return FALSE;
  return pnReplyLength && *pnReplyLength >= nMin && ppReply && *ppReply;
}

// A request of variable length: at least nMin bytes, its kind word first.
bool KindAndLength(const BYTE* r, unsigned int n, unsigned int nMin, WORD wKind) {
  if (!r || n < nMin) return false;
  WORD kind;
  std::memcpy(&kind, r, sizeof kind);
  return kind == wKind;
}
}  // namespace

BOOL CVMSParser::QueryUsers(const strVMSUserQuery* q, const BYTE** ppReply, int* pn) {
  if (!q || q->wKind != 1) return FALSE;
  return Checked(SendToHost(HOSTLINK_SUB_VMS_USERS, q, sizeof *q, ppReply, pn), 44, ppReply, pn);
}

BOOL CVMSParser::DeleteUser(const strVMSUserKey* k, const BYTE** ppReply, int* pn) {
  if (!k || k->wKind != 2) return FALSE;
  return Checked(SendToHost(HOSTLINK_SUB_VMS_DELETE, k, sizeof *k, ppReply, pn), 44, ppReply, pn);
}

BOOL CVMSParser::QueryFaces(const strVMSUserKey* k, const BYTE** ppReply, int* pn) {
  if (!k || k->wKind != 3) return FALSE;
  return Checked(SendToHost(HOSTLINK_SUB_VMS_FACES, k, sizeof *k, ppReply, pn), 44, ppReply, pn);
}

BOOL CVMSParser::SaveUser(const BYTE* r, unsigned int n, const BYTE** ppReply, int* pn) {
  if (!KindAndLength(r, n, sizeof(strVMSSaveUser), 4)) return FALSE;
  return Checked(SendToHost(HOSTLINK_SUB_VMS_SAVE, r, n, ppReply, pn), 44, ppReply, pn);
}

BOOL CVMSParser::ImportDatabase(const BYTE* r, unsigned int n, const BYTE** ppReply, int* pn) {
  if (!KindAndLength(r, n, sizeof(strVMSImportHead), 5)) return FALSE;
  return Checked(SendToHost(HOSTLINK_SUB_VMS_IMPORT, r, n, ppReply, pn), 44, ppReply, pn);
}

BOOL CVMSParser::ExportDatabase(const BYTE** ppReply, int* pn) {
  if (ppReply) *ppReply = nullptr;
  if (pn) *pn = 0;
  const BYTE* p = nullptr;
  int n = 0;
  if (!SendToHost(HOSTLINK_SUB_VMS_EXPORT, nullptr, 0, &p, &n) || n < 16 || !p) return FALSE;
  if (ppReply) *ppReply = p;
  if (pn) *pn = n;
  return TRUE;
}
