#include "DatabaseJob.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "BackupFileReader.h"
#include "BackupFileWriter.h"
#include "DatabaseTransfer.h"  // GetPanelExportDeadline
#include "DeviceInfo.h"
#include "FaceCmdParser.h"
#include "JsonParser.h"
#include "LanguageFrame.h"
#include "FileHelpers.h"
#include "Utf8Text.h"
#include "VMSParser.h"
#include "ZLFaceCmd.h"
#include "winuser.h"

namespace {

std::atomic<int> g_pollInterval{3000};

// Holds a mutex for a scope (a NULL mutex is no lock).
class CMutexScope {
 public:
  explicit CMutexScope(HANDLE h) : m_h(h) {
    if (m_h) {
      const DWORD w = ::WaitForSingleObject(m_h, INFINITE);
      m_bHeld = w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
    }
  }
  ~CMutexScope() {
    if (m_bHeld) ::ReleaseMutex(m_h);
  }
  CMutexScope(const CMutexScope&) = delete;
  CMutexScope& operator=(const CMutexScope&) = delete;

 private:
  HANDLE m_h;
  bool m_bHeld = false;
};

void CopyField(char* pField, size_t nBytes, const CStringA& s) {
  const size_t n = static_cast<size_t>(s.GetLength()) < nBytes - 1 ? static_cast<size_t>(s.GetLength()) : nBytes - 1;
  std::memcpy(pField, s.GetString(), n);
  pField[n] = 0;
}

// Asks the host application for the archive of a device reached through it
// (sub-command 2); the archive goes into the writer. FALSE when the host is not
// reachable or refuses.
BOOL ExportThroughHost(const CDeviceInfo_Search& entry, int nOption, CBackupFileWriter& writer,
                       const CString& strPath) {
  const strHostLink& link = entry.m_HostLink;
  if (!link.pHostCmd || !link.phMutex || !*link.phMutex) return FALSE;
  std::vector<BYTE> packet(HOSTLINK_PACKET_HEAD, 0);
  auto* pk = reinterpret_cast<strHostLinkPacket*>(packet.data());
  pk->nHead = 1;
  pk->nRequestId = std::rand() & 0x7FFF;
  pk->nDeviceType = entry.nDeviceType;
  CopyField(pk->szAddress, sizeof pk->szAddress, entry.strAddress);
  CopyField(pk->szUser, sizeof pk->szUser, entry.strUser);
  CopyField(pk->szPassword, sizeof pk->szPassword, entry.strPassword);
  pk->nPort = entry.nPort;
  pk->nSubCommand = HOSTLINK_SUB_EXPORT;
  pk->nDataLength = 0;
  pk->nOption = nOption;
  const INT32 requestId = pk->nRequestId;

  strZLFace_BypassCmd cmd;
  cmd.nTargetId = link.nTargetId;
  cmd.nPacketLen = HOSTLINK_PACKET_HEAD;
  cmd.pPacket = packet.data();
  // A failed wait means no host call at all.
  const DWORD w = ::WaitForSingleObject(*link.phMutex, INFINITE);
  if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) return FALSE;
  const int taken = link.pHostCmd->OnCommand(&cmd);
  ::ReleaseMutex(*link.phMutex);
  std::vector<BYTE>().swap(packet);
  if (!taken || !cmd.bReply || cmd.nReplyLen <= HOSTLINK_REPLY_HEAD || !cmd.pReply) return FALSE;
  strHostLinkReply head;
  std::memcpy(&head, cmd.pReply, sizeof head);
  if (head.nRequestId != requestId || head.nSubCommand != HOSTLINK_SUB_EXPORT || head.nDataLength <= 0 ||
      head.nDataLength > cmd.nReplyLen - HOSTLINK_REPLY_HEAD) {
    return FALSE;
  }
  return writer.Create(strPath) &&
         writer.WriteArchive(cmd.pReply + HOSTLINK_REPLY_HEAD, static_cast<size_t>(head.nDataLength));
}

bool SameVersion(int nType, const strDeviceVersionInfo& a, const strDeviceVersionInfo& b) {
  auto same = [](const char* x, const char* y) { return std::strncmp(x, y, 260) == 0; };
  if (nType == 7) return same(a.szEngineType, b.szEngineType) && same(a.szEngineVersion, b.szEngineVersion);
  if (nType == 3 || nType == 8) return same(a.szDeviceVersion, b.szDeviceVersion);
  return true;
}

}  // namespace

void CDatabaseJob::SetPanelPollInterval(int nMilliseconds) {
  if (nMilliseconds >= 0) g_pollInterval = nMilliseconds;
}

CDatabaseJob::CDatabaseJob() = default;

bool CDatabaseJob::Pause(int nMilliseconds) const {
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (Cancelled()) return false;
    const DWORD spent = ::GetTickCount() - start;
    if (spent >= static_cast<DWORD>(nMilliseconds)) return true;
    const DWORD slice = static_cast<DWORD>(nMilliseconds) - spent < 100 ? static_cast<DWORD>(nMilliseconds) - spent : 100;
    if (m_hStop) {
      if (::WaitForSingleObject(m_hStop, slice) == WAIT_OBJECT_0) {
        ::SetEvent(m_hStop);  // the worker still sees its stop
        return false;
      }
    } else {
      ::Sleep(slice);
    }
  }
}

BOOL CDatabaseJob::ExportDatabase(CDeviceInfo_Search* pEntry, int* pResult, int nOption) {
  int unused = 0;
  int& result = pResult ? *pResult : unused;
  auto fail = [&](int code) {
    result = code;
    return FALSE;
  };
  m_strExportError.Empty();
  if (!pEntry) return fail(DBJOB_NO_ENTRY);
  CTempWorkFolder job("zldbexport");
  if (!job.Ok()) return fail(DBJOB_NO_TEMP);
  if (Cancelled()) return fail(DBJOB_CANCELLED);

  const int type = pEntry->nDeviceType;
  CBackupFileWriter writer;
  if (pEntry->m_HostLink.nMode == 1 && type != 9) {
    if (!ExportThroughHost(*pEntry, nOption, writer, m_strFilePath)) return fail(DBJOB_DEVICE_FAILED);
  } else {
    if (!pEntry->m_pConnection && !pEntry->EnsureConnection()) return fail(DBJOB_NO_CONNECTION);
    CFaceCmdParser* conn = pEntry->m_pConnection;
    CFaceDataParser* parser = conn ? conn->m_pParser : nullptr;
    const char* addr = pEntry->strAddress;
    const char* user = pEntry->strUser;
    const char* pwd = pEntry->strPassword;
    const int port = pEntry->nPort;
    CStringA token;
    if (type != 9 && !parser) return fail(DBJOB_DEVICE_FAILED);
    if (type == 7) {
      CStringA error, text;
      if (parser->GenerateExport(error, text, addr, port, user, pwd, nOption, 0, 0) != 0) {
        m_strExportError = CString(error);
        return fail(DBJOB_DEVICE_FAILED);
      }
    } else if (type != 9) {
      CStringA query = "Export=1";
      if ((type == 3 || type == 8) && nOption == 10000) query += "&export_settings=1";
      if (parser->ExportRequest(token, addr, port, user, pwd, query) != 0) {
        // The device's own words (a refused login) go to the user at once.
        if (!token.IsEmpty()) ::MessageBoxW(nullptr, CString(token), GetLangText(u"Orvanel", u"Orvanel"), MB_OK);
        return fail(DBJOB_DEVICE_FAILED);
      }
      if (token.IsEmpty()) return fail(DBJOB_DEVICE_FAILED);
    }
    if (Cancelled()) return fail(DBJOB_CANCELLED);

    if (type == 9) {
      const CString tempdb = job.File("Tempdb");
      DeleteDirectoryTree(tempdb, TRUE, nullptr, tempdb);
      ::CreateDirectoryW(tempdb, nullptr);
      const BYTE* package = nullptr;
      int length = 0;
      if (!conn || !conn->m_pVMSParser || !conn->m_pVMSParser->ExportDatabase(&package, &length) || !package ||
          length < BACKUP_HOST_EXPORT_LEAD) {
        return fail(DBJOB_DEVICE_FAILED);
      }
      if (!writer.Create(m_strFilePath)) return fail(DBJOB_DEVICE_FAILED);
      writer.SetHostPackage(package, static_cast<size_t>(length));
    } else {
      if (!writer.Create(m_strFilePath)) return fail(DBJOB_DEVICE_FAILED);
      if (type == 7) {
        const DWORD start = ::GetTickCount();
        const DWORD deadline = static_cast<DWORD>(GetPanelExportDeadline()) * 1000u;
        for (;;) {
          if (Cancelled()) return fail(DBJOB_CANCELLED);
          CStringA error;
          int percent = 0;
          const int rc = parser->DownloadExportData(error, writer.GetFile(), addr, port, user, pwd, percent);
          if (Cancelled()) return fail(DBJOB_CANCELLED);
          if (rc == 0) break;
          if (rc == 1) {
            m_strExportError = CString(error);
            return fail(DBJOB_DEVICE_FAILED);
          }
          if (rc == 2 && m_fnProgress) {
            CString text;
            text.Format(u"%s - %s %d%% %s", m_strOperation.GetString(),
                        GetLangText(u"DBPrepare", u"Database Preparing").GetString(), percent,
                        GetLangText(u"PressEsc", u"(Press Esc to cancel.)").GetString());
            m_fnProgress(::GetTickCount(), text);
          }
          if (::GetTickCount() - start >= deadline) return fail(DBJOB_DEVICE_FAILED);
          if (!Pause(g_pollInterval)) return fail(DBJOB_CANCELLED);
        }
      } else {
        const CStringA query = "Download=" + token;
        if (parser->ExportDownload(writer.GetFile(), addr, port, user, pwd, query) != 0) {
          return fail(DBJOB_DEVICE_FAILED);
        }
      }
    }
  }
  const int rc = writer.Finish(type, pEntry->m_VersionInfo);
  if (rc != DBJOB_DONE) return fail(rc);
  result = DBJOB_DONE;
  return TRUE;
}

BOOL CDatabaseJob::ImportDatabase(BOOL bAllOfType, int nType, CDeviceInfo_Search* pEntry, int* pResult) {
  int unused = 0;
  int& result = pResult ? *pResult : unused;
  m_strImportError.Empty();
  const int target = bAllOfType ? nType : (pEntry ? pEntry->nDeviceType : 0);

  CTempWorkFolder job("zldbimport");
  if (!job.Ok()) {
    result = DBJOB_NO_TEMP;
    return FALSE;
  }
  CBackupFileReader reader;
  const int read = reader.Read(m_strFilePath, target, WideFromUtf8(job.Dir()));
  if (read != DBJOB_DONE) {
    result = read;
    return FALSE;
  }
  if (reader.m_nSourceType != target) {
    result = DBJOB_TYPE_MISMATCH;
    return FALSE;
  }
  // The backup is whole and meant for these devices: the PC's files follow it.
  reader.RestorePcFiles();

  const CString archive = reader.m_strArchivePath;
  std::vector<std::unique_ptr<strImportWork>> items;
  std::vector<HANDLE> events;
  std::vector<CDeviceInfo_Search*> handled;
  CString missing;  // targets that could not be written at all
  {
    CMutexScope lock(m_hHostListMutex);
    if (m_pHostList) {
      for (POSITION pos = m_pHostList->GetHeadPosition(); pos;) {
        CDeviceInfo_Search* e = m_pHostList->GetNext(pos);
        if (!e) continue;
        if (bAllOfType ? e->nDeviceType != nType : e != pEntry) continue;
        if (e->nDeviceType != reader.m_nSourceType) continue;
        if (e->m_nState != DEVICE_STATE_READY) {
          if (!bAllOfType) missing.Format(u"%s(%s)", e->m_strName.GetString(), CString(e->strAddress).GetString());
          continue;
        }
        ::ResetEvent(e->m_hEvent2);
        if (!SameVersion(reader.m_nSourceType, e->m_VersionInfo, reader.m_Version)) {
          e->m_nFlag = 2;
          handled.push_back(e);
          continue;
        }
        auto item = std::make_unique<strImportWork>();
        item->pOwner = this;
        item->strArchivePath = archive;
        item->pEntry = e;
        item->link = e->m_HostLink;
        if (reader.m_nSourceType == 9) {
          item->nDataLen = static_cast<INT32>(reader.m_Package.size());
          item->pData = reader.m_Package.data();
        }
        e->m_nFlag = 1;
        if (::QueueUserWorkItem(ImportWorkItem, item.get(), 0)) {
          events.push_back(e->m_hEvent2);
          items.push_back(std::move(item));
        }
        // A target that could not be queued counts as failed.
        handled.push_back(e);
      }
    }
  }
  for (size_t at = 0; at < events.size(); at += MAXIMUM_WAIT_OBJECTS) {
    const size_t n = events.size() - at < MAXIMUM_WAIT_OBJECTS ? events.size() - at : MAXIMUM_WAIT_OBJECTS;
    ::WaitForMultipleObjects(static_cast<DWORD>(n), events.data() + at, TRUE, INFINITE);
  }

  CString failures;
  for (CDeviceInfo_Search* e : handled) {
    const int flag = e->m_nFlag;
    if (flag == 0) continue;
    if (!failures.IsEmpty()) failures += u"\r\n";
    CString line;
    line.Format(u"%s(%s)", e->m_strName.GetString(), CString(e->strAddress).GetString());
    if (flag == 2) line += u" : " + GetLangText(u"Error_EngineDiff", u"Engine different");
    failures += line;
  }
  // An import that reached no device did not succeed.
  if (handled.empty() && failures.IsEmpty()) failures = missing;
  const bool failed = !failures.IsEmpty() || handled.empty();
  items.clear();
  events.clear();

  if (bAllOfType) {
    if (m_fnRequeryType) m_fnRequeryType(nType);
  } else if (pEntry) {
    pEntry->QueueQuery(m_hWnd);
  }

  if (failed) {
    m_strImportError = GetLangText(u"TIP_17", u"Some camera updated failed");
    if (!failures.IsEmpty()) m_strImportError += u"\r\n" + failures;
    result = DBJOB_TARGET_FAILED;
    return FALSE;
  }
  result = DBJOB_DONE;
  return TRUE;
}

DWORD WINAPI ImportWorkItem(LPVOID pItem) {
  auto* item = static_cast<strImportWork*>(pItem);
  if (!item || !item->pOwner) return 0;
  return ImportToDevice(item);
}

DWORD ImportToDevice(strImportWork* pItem) {
  auto* entry = static_cast<CDeviceInfo_Search*>(pItem->pEntry);
  entry->m_nFlag = 1;
  const int type = entry->nDeviceType;
  if (type == 9) {
    CVMSParser host;
    host.m_nDeviceType = type;
    host.m_HostLink = pItem->link;
    const BYTE* reply = nullptr;
    int length = 0;
    if (pItem->pData && pItem->nDataLen > 0 &&
        host.ImportDatabase(pItem->pData, static_cast<unsigned>(pItem->nDataLen), &reply, &length) && reply &&
        length >= 44) {
      INT32 first = 0;
      std::memcpy(&first, reply, 4);
      if (first != 0) {
        entry->m_strStatus = u"SUCCESS";
        entry->m_nFlag = 0;
      }
    }
  } else if (CJsonParser* parser = CreateJsonParser(type, &pItem->link)) {
    CStringA reply;
    WCHAR unused[260] = {};
    const CStringA path(pItem->strArchivePath);
    if (parser->ImportDatabase(reply, entry->strAddress, entry->nPort, entry->strUser, entry->strPassword, path,
                               unused) == 0) {
      if (type == 1 || type == 3 || type == 4 || type == 5 || type == 8) {
        const CString text = WideFromUtf8(reply.GetString(), static_cast<size_t>(reply.GetLength()));
        if (text.Find(u"import_ok") >= 0) {
          entry->m_strStatus = text;
          entry->m_nFlag = 0;
        }
      } else if (type == 7 && reply.Find("SUCCESS") >= 0) {
        entry->m_strStatus = u"SUCCESS";
        entry->m_nFlag = 0;
      }
    }
    delete parser;
  }
  ::SetEvent(entry->m_hEvent2);
  return 0;
}

int DeleteDirectoryTree(const WCHAR* pszFolder, BOOL bRemove, CStringArray* pList, const WCHAR* pszRoot) {
  namespace fs = std::filesystem;
  if (!pszFolder) return 1;
  const std::string root = pszRoot ? Utf8FromWide(CString(pszRoot)) : std::string();
  std::error_code ec;
  fs::directory_iterator it(Utf8FromWide(CString(pszFolder)), ec), end;
  if (ec) return 1;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::path path = it->path();
    const fs::file_status st = fs::symlink_status(path, ec);
    if (ec) continue;
    if (fs::is_directory(st)) {
      const CString sub = WideFromUtf8(path.string());
      DeleteDirectoryTree(sub, bRemove, pList, pszRoot);
      if (bRemove) fs::remove(path, ec);
      continue;
    }
    if (pList) {
      std::string name = path.string();
      if (!root.empty() && name.compare(0, root.size(), root) == 0) name.erase(0, root.size());
      if (!name.empty() && name[0] == '/') name.erase(0, 1);
      pList->Add(WideFromUtf8(name));
    }
    if (bRemove) {
      if (!fs::is_symlink(st)) fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
      fs::remove(path, ec);
    }
  }
  return 1;
}
