#include "BackupFileWriter.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "FaceGroupConfig.h"
#include "Utf8Text.h"

namespace {
constexpr UINT kPiece = BACKUP_COPY_PIECE;
}  // namespace

CString GetGroupConfigPath() {
  CString s;
  s.Format(u"%s/%s", GetConfigDir().GetString(), u"ZLFaceGroup.ini");
  return s;
}

BOOL ReadFileBytes(const CString& strPath, std::vector<BYTE>& out) {
  out.clear();
  CFile f;
  if (!f.Open(strPath, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone)) return FALSE;
  BYTE piece[BACKUP_COPY_PIECE];
  for (;;) {
    const UINT n = f.Read(piece, sizeof piece);
    if (n == 0) break;
    out.insert(out.end(), piece, piece + n);
  }
  const BOOL ok = !f.Failed();
  f.Close();
  if (!ok) out.clear();
  return ok;
}

CBackupFileWriter::CBackupFileWriter() = default;

CBackupFileWriter::~CBackupFileWriter() { Discard(); }

BOOL CBackupFileWriter::Create(const CString& strPath) {
  Discard();
  if (strPath.IsEmpty()) return FALSE;
  std::string templ = Utf8FromWide(strPath) + ".XXXXXX";
  const int fd = ::mkstemp(templ.data());
  if (fd < 0) return FALSE;
  ::close(fd);
  m_strPath = strPath;
  m_strTempPath = WideFromUtf8(templ);
  const BYTE zero[BACKUP_HEAD_SIZE] = {};
  if (!m_file.Open(m_strTempPath, CFile::modeReadWrite | CFile::typeBinary | CFile::shareDenyNone) ||
      !m_file.Write(zero, sizeof zero)) {
    Discard();
    return FALSE;
  }
  return TRUE;
}

BOOL CBackupFileWriter::WriteArchive(const void* pData, size_t nBytes) {
  if (!m_file.IsOpen()) return FALSE;
  const BYTE* p = static_cast<const BYTE*>(pData);
  while (nBytes > 0) {
    const UINT n = nBytes > kPiece ? kPiece : static_cast<UINT>(nBytes);
    if (!m_file.Write(p, n)) return FALSE;
    p += n;
    nBytes -= n;
  }
  return TRUE;
}

void CBackupFileWriter::SetHostPackage(const BYTE* pPackage, size_t nBytes) {
  m_pPackage = pPackage;
  m_nPackageBytes = nBytes;
}

int CBackupFileWriter::Finish(int nSourceType, const strDeviceVersionInfo& version) {
  if (!m_file.IsOpen()) return DBJOB_DEVICE_FAILED;
  strBackupFileHeader head;
  std::memset(&head, 0, sizeof head);
  int n = 0;

  if (m_pPackage) {
    INT32 nRecords = 0;
    if (m_nPackageBytes >= BACKUP_HOST_EXPORT_LEAD) std::memcpy(&nRecords, m_pPackage + 8, 4);
    if (nRecords > 0) head.parts[n++] = {BACKUP_PART_HOST, static_cast<UINT32>(nRecords), 9};
  } else {
    const ULONGLONG len = m_file.GetLength();
    if (len < BACKUP_HEAD_SIZE || len - BACKUP_HEAD_SIZE > 0xFFFFFFFFull) {
      Discard();
      return DBJOB_DEVICE_FAILED;
    }
    head.parts[n++] = {BACKUP_PART_ARCHIVE, static_cast<UINT32>(len - BACKUP_HEAD_SIZE), nSourceType};
  }

  // The group file is read once: the entry's size and the bytes appended agree.
  std::vector<BYTE> groups;
  ReadFileBytes(GetGroupConfigPath(), groups);
  if (!groups.empty()) head.parts[n++] = {BACKUP_PART_GROUPS, static_cast<UINT32>(groups.size()), 0};
  const bool withVersion = nSourceType == 3 || nSourceType == 7 || nSourceType == 8;
  if (withVersion) head.parts[n++] = {BACKUP_PART_VERSION, BACKUP_VERSION_SIZE, 0};
  head.nPartCount = n;

  if (m_file.Seek(0, CFile::begin) != 0 || !m_file.Write(&head, sizeof head) ||
      m_file.SeekToEnd() == static_cast<ULONGLONG>(-1)) {
    Discard();
    return DBJOB_HEAD_FAILED;
  }
  if (m_pPackage && head.parts[0].nKind == BACKUP_PART_HOST &&
      !WriteArchive(m_pPackage + BACKUP_HOST_EXPORT_LEAD, m_nPackageBytes - BACKUP_HOST_EXPORT_LEAD)) {
    Discard();
    return DBJOB_DEVICE_FAILED;
  }
  if ((!groups.empty() && !WriteArchive(groups.data(), groups.size())) ||
      (withVersion && !WriteArchive(&version, sizeof version))) {
    Discard();
    return DBJOB_HEAD_FAILED;
  }
  m_file.Close();

  const std::string temp = Utf8FromWide(m_strTempPath);
  const std::string target = Utf8FromWide(m_strPath);
  struct stat st;
  ::chmod(temp.c_str(), ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    Discard();
    return DBJOB_HEAD_FAILED;
  }
  m_strTempPath.Empty();
  m_pPackage = nullptr;
  m_nPackageBytes = 0;
  return DBJOB_DONE;
}

void CBackupFileWriter::Discard() {
  if (m_file.IsOpen()) m_file.Close();
  if (!m_strTempPath.IsEmpty()) {
    ::unlink(Utf8FromWide(m_strTempPath).c_str());
    m_strTempPath.Empty();
  }
  m_pPackage = nullptr;
  m_nPackageBytes = 0;
}
