// Relayed device commands: a pass-through packet that another library instance
// handed to the host, carried out here against the device (or host application)
// it names, answered with a reply packet or the path of an export archive.
#include "MainControl.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

#include "DatabaseTransfer.h"
#include "FileHelpers.h"
#include "JsonParser.h"
#include "TextConv.h"
#include "VMSParser.h"

namespace {

// The archive's name in its job folder.
constexpr char kArchiveName[] = "DBT_r.zip";

// Writes the bytes to a new file (no existing file, no link followed, mode 0600).
bool WriteNewFile(const std::string& path, const BYTE* p, size_t n) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(fd, p + done, n - done);
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  const bool ok = done == n;
  return ::close(fd) == 0 && ok;
}

// A packet text field, up to its NUL inside the field.
template <size_t N>
CStringA FieldText(const char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n]) ++n;
  return CStringA(field, static_cast<int>(n));
}

const BYTE kZeroAnswer[sizeof(strVMSReplyHead)] = {};

}  // namespace

BYTE* CMainControl::ReplyStorage(int nBytes) {
  if (nBytes < 0) return nullptr;
  if (!m_pReplyBuffer) m_pReplyBuffer = new strReplyBuffer;
  if (m_pReplyBuffer->nCapacity < nBytes || !m_pReplyBuffer->pData) {
    delete[] m_pReplyBuffer->pData;
    m_pReplyBuffer->pData = nullptr;
    m_pReplyBuffer->nCapacity = 0;
    m_pReplyBuffer->pData = new BYTE[static_cast<size_t>(nBytes > 0 ? nBytes : 1)];
    m_pReplyBuffer->nCapacity = nBytes;
  }
  return m_pReplyBuffer->pData;
}

void CMainControl::RemoveRelayArchive() {
  if (m_strRelayArchiveDir.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(m_strRelayArchiveDir, ec);
  m_strRelayArchiveDir.clear();
}

int CMainControl::OnHostLinkPacket(ZL_CMD* pCmd) {
  if (!pCmd) return 0;
  auto* rec = static_cast<strZLFace_HostLinkPacket*>(pCmd);
  rec->nResult = 0;
  RemoveRelayArchive();  // the last export's archive has been read by now

  // The head and the data must lie inside the packet the host announced.
  if (!rec->pPacket || rec->nPacketLen < HOSTLINK_PACKET_HEAD) return 0;
  strHostLinkPacket head;
  std::memcpy(&head, rec->pPacket, sizeof head);
  const int nData = head.nDataLength;
  if (nData < 0 || nData > rec->nPacketLen - HOSTLINK_PACKET_HEAD) return 0;
  const BYTE* pData = rec->pPacket + HOSTLINK_PACKET_HEAD;
  const int nType = head.nDeviceType;
  const int nSub = head.nSubCommand;

  // The protocol object of the packet's device type.
  if (nType == 9) {
    EnsureVMSParser();
    if (nSub >= HOSTLINK_SUB_COMMAND && nSub <= HOSTLINK_SUB_EXPORT) return 0;  // no JSON device behind type 9
  } else {
    if (!m_pJsonParser) m_pJsonParser = new CJsonParser();
    m_pJsonParser->SetDeviceInfo(nType, nullptr);
  }

  // The reply packet: head word 1, request id, sub-command, data length, zeros, data.
  auto putReply = [&](const BYTE* p, int n) -> bool {
    if (n < 0 || n > INT_MAX - HOSTLINK_REPLY_HEAD) return false;
    BYTE* out = ReplyStorage(HOSTLINK_REPLY_HEAD + n);
    if (!out) return false;
    std::memset(out, 0, HOSTLINK_REPLY_HEAD);
    strHostLinkReply r;
    std::memset(&r, 0, sizeof r);
    r.nHead = 1;
    r.nRequestId = head.nRequestId;
    r.nSubCommand = nSub;
    r.nDataLength = n;
    std::memcpy(out, &r, sizeof r);
    if (n) std::memcpy(out + HOSTLINK_REPLY_HEAD, p, static_cast<size_t>(n));
    rec->nResult = 1;
    rec->nReplyKind = 0;
    rec->nReplyLen = HOSTLINK_REPLY_HEAD + n;
    rec->pReply = out;
    return true;
  };
  // A device's reply text, ended by a NUL that the data length counts.
  auto putTextReply = [&](const CStringA& text) {
    const int n = text.GetLength();
    if (n > INT_MAX - HOSTLINK_REPLY_HEAD - 1) return;
    std::string bytes(text.GetString(), static_cast<size_t>(n));
    bytes.push_back('\0');
    putReply(reinterpret_cast<const BYTE*>(bytes.data()), n + 1);
  };

  const CStringA strAddress = FieldText(head.szAddress);
  const CStringA strUser = FieldText(head.szUser);
  const CStringA strPassword = FieldText(head.szPassword);
  const CStringA strPath = FieldText(head.szCommandPath);

  switch (nSub) {
    case HOSTLINK_SUB_COMMAND: {
      // UTF-16LE text of the sender's body, up to its NUL.
      const int nUnits = nData / 2;
      std::u16string body(static_cast<size_t>(nUnits), u'\0');
      if (nUnits) std::memcpy(body.data(), pData, static_cast<size_t>(nUnits) * 2);
      const size_t end = body.find(u'\0');
      if (end != std::u16string::npos) body.resize(end);
      CStringA reply;
      const int rc = m_pJsonParser->SendCommand(reply, strAddress, head.nPort, strUser, strPassword,
                                                CString(body.data(), static_cast<int>(body.size())), -1,
                                                strPath.IsEmpty() ? nullptr : strPath.GetString());
      rec->nTransferCode = rc;
      if (rc == 0) putTextReply(reply);
      return 1;
    }
    case HOSTLINK_SUB_IMPORT: {
      CTempWorkFolder job("zlface");  // removed, archive and all, once the upload is over
      if (!job.Ok()) return 1;
      const std::string path = job.Dir() + "/" + kArchiveName;
      if (!WriteNewFile(path, pData, static_cast<size_t>(nData))) return 0;
      CStringA reply;
      const CStringA ansiPath = ToAnsi(FromUtf8(path));
      if (m_pJsonParser->ImportDatabase(reply, strAddress, head.nPort, strUser, strPassword, ansiPath, nullptr) != 0)
        return 0;
      putTextReply(reply);
      return 1;
    }
    case HOSTLINK_SUB_EXPORT: {
      CTempWorkFolder job("zlface");
      if (!job.Ok()) return 1;
      const std::string path = job.Dir() + "/" + kArchiveName;
      CFile file;
      if (!file.Open(FromUtf8(path), CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone)) return 0;
      file.SeekToBegin();
      if (nType == 7) {
        CStringA status;
        const int rc = PanelExportToFile(*m_pJsonParser, status, &file, strAddress, head.nPort, strUser, strPassword,
                                         0, nullptr);
        rec->nTransferCode = rc;
        file.Close();
        if (rc != PANEL_EXPORT_DONE) return 0;
      } else {
        CStringA query = "Export=1";
        if ((nType == 3 || nType == 8) && head.nOption == 10000) query += "&export_settings=1";
        CStringA token;
        if (m_pJsonParser->ExportRequest(token, strAddress, head.nPort, strUser, strPassword, query) != 0 ||
            token.IsEmpty())
          return 1;
        const CStringA download = CStringA("Download=") + token;
        const int rc = m_pJsonParser->ExportDownload(&file, strAddress, head.nPort, strUser, strPassword, download);
        rec->nTransferCode = rc;
        if (rc != 0) return 1;
        file.Close();
      }
      // The archive path, ANSI with its NUL, in the reply buffer.
      const CStringA ansiPath = ToAnsi(FromUtf8(path));
      const int n = ansiPath.GetLength() + 1;
      BYTE* out = ReplyStorage(n);
      std::memcpy(out, ansiPath.GetString(), static_cast<size_t>(n - 1));
      out[n - 1] = 0;
      rec->nResult = 1;
      rec->nReplyKind = 1;
      rec->nReplyLen = n;
      rec->pArchivePath = reinterpret_cast<char*>(out);
      m_strRelayArchiveDir = job.Keep();
      return 1;
    }
    case HOSTLINK_SUB_RELAY:
    case HOSTLINK_SUB_VMS_USERS:
    case HOSTLINK_SUB_VMS_DELETE:
    case HOSTLINK_SUB_VMS_FACES:
    case HOSTLINK_SUB_VMS_SAVE:
    case HOSTLINK_SUB_VMS_IMPORT:
    case HOSTLINK_SUB_VMS_EXPORT: {
      if (!m_pVMSParser) return 0;
      // The request is what the announced packet holds after its head.
      const int nRequest = rec->nPacketLen - HOSTLINK_PACKET_HEAD;
      const BYTE* answer = nullptr;
      int nAnswer = 0;
      BOOL ok = FALSE;
      switch (nSub) {
        case HOSTLINK_SUB_RELAY:
          if (m_pVMSParser->m_HostLink.nMode == 1) {
            ok = m_pVMSParser->SendToHost(HOSTLINK_SUB_RELAY, nullptr, 0, &answer, &nAnswer) && answer &&
                 nAnswer >= static_cast<int>(sizeof(strVMSReplyHead));
          } else {
            answer = kZeroAnswer;
            nAnswer = sizeof kZeroAnswer;
            ok = TRUE;
          }
          break;
        case HOSTLINK_SUB_VMS_USERS:
          if (nRequest < static_cast<int>(sizeof(strVMSUserQuery))) return 0;
          ok = m_pVMSParser->QueryUsers(reinterpret_cast<const strVMSUserQuery*>(pData), &answer, &nAnswer);
          break;
        case HOSTLINK_SUB_VMS_DELETE:
        case HOSTLINK_SUB_VMS_FACES: {
          if (nRequest < static_cast<int>(sizeof(strVMSUserKey))) return 0;
          const auto* key = reinterpret_cast<const strVMSUserKey*>(pData);
          ok = nSub == HOSTLINK_SUB_VMS_DELETE ? m_pVMSParser->DeleteUser(key, &answer, &nAnswer)
                                               : m_pVMSParser->QueryFaces(key, &answer, &nAnswer);
          break;
        }
        case HOSTLINK_SUB_VMS_SAVE:
          if (nRequest < static_cast<int>(sizeof(strVMSSaveUser))) return 0;
          ok = m_pVMSParser->SaveUser(pData, static_cast<unsigned int>(nRequest), &answer, &nAnswer);
          break;
        case HOSTLINK_SUB_VMS_IMPORT:
          if (nRequest < static_cast<int>(sizeof(strVMSImportHead))) return 0;
          ok = m_pVMSParser->ImportDatabase(pData, static_cast<unsigned int>(nRequest), &answer, &nAnswer);
          break;
        default:
          ok = m_pVMSParser->ExportDatabase(&answer, &nAnswer);
          break;
      }
      if (!ok || nAnswer < 0 || (nAnswer && !answer)) return 0;
      return putReply(answer, nAnswer) ? 1 : 0;
    }
    default:
      return 1;
  }
}
