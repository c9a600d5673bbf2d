#include "BackupFileReader.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "BackupFileWriter.h"  // GetGroupConfigPath
#include "Utf8Text.h"

namespace {

constexpr UINT kPiece = BACKUP_COPY_PIECE;

// Copies nBytes from the source's position into the open target (or passes them over
// when pTarget is NULL). FALSE when the source runs short.
bool CopyPiecewise(CFile& src, CFile* pTarget, ULONGLONG nBytes, bool* pWriteFailed) {
  BYTE piece[BACKUP_COPY_PIECE];
  while (nBytes > 0) {
    const UINT want = nBytes > kPiece ? kPiece : static_cast<UINT>(nBytes);
    if (!pTarget) {
      if (src.Seek(static_cast<LONGLONG>(nBytes), CFile::current) == static_cast<ULONGLONG>(-1)) return false;
      return true;
    }
    const UINT got = src.Read(piece, want);
    if (got != want) return false;
    if (!pTarget->Write(piece, got)) {
      // The part is passed over all the same.
      *pWriteFailed = true;
      pTarget = nullptr;
    }
    nBytes -= got;
  }
  return true;
}

// Copies one part into a new file at strPath; TRUE when the file holds all of it.
// FALSE in *pShort when the source ran out.
BOOL StagePart(CFile& src, ULONGLONG nBytes, const CString& strPath, bool* pShort) {
  CFile out;
  const bool open = out.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
  bool writeFailed = !open;
  if (!CopyPiecewise(src, open ? &out : nullptr, nBytes, &writeFailed)) *pShort = true;
  if (open) out.Close();
  return !writeFailed && !*pShort;
}

}  // namespace

CBackupFileReader::CBackupFileReader()
    : m_nSourceType(0), m_Version{}, m_bHasArchive(FALSE), m_bHasGroups(FALSE) {}

int CBackupFileReader::Read(const CString& strPath, int nTargetType, const CString& strWorkFolder) {
  m_nSourceType = 0;
  std::memset(&m_Version, 0, sizeof m_Version);
  m_bHasArchive = m_bHasGroups = FALSE;
  m_Package.clear();
  m_strArchivePath = strWorkFolder + u"/DBT.zip";
  m_strGroupsPath = strWorkFolder + u"/ZLFaceGroup.ini";

  CFile f;
  if (!f.Open(strPath, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone)) return DBJOB_OPEN_FAILED;
  const ULONGLONG length = f.GetLength();
  strBackupFileHeader head;
  if (length < BACKUP_HEAD_SIZE || f.Read(&head, sizeof head) != sizeof head) return DBJOB_CORRUPT;
  if (head.nPartCount < 0 || head.nPartCount > BACKUP_MAX_PARTS) return DBJOB_CORRUPT;
  ULONGLONG left = length - BACKUP_HEAD_SIZE;

  for (int i = 0; i < head.nPartCount; ++i) {
    const strBackupPart& part = head.parts[i];
    if (part.nSize > left) return DBJOB_CORRUPT;
    bool isShort = false;
    switch (part.nKind) {
      case BACKUP_PART_ARCHIVE:
        m_nSourceType = part.nDeviceType;
        m_bHasArchive = StagePart(f, part.nSize, m_strArchivePath, &isShort);
        left -= part.nSize;
        break;
      case BACKUP_PART_GROUPS:
        m_bHasGroups = StagePart(f, part.nSize, m_strGroupsPath, &isShort);
        left -= part.nSize;
        break;
      case BACKUP_PART_VERSION: {
        if (left < BACKUP_VERSION_SIZE || f.Read(&m_Version, sizeof m_Version) != sizeof m_Version) {
          return DBJOB_CORRUPT;
        }
        left -= BACKUP_VERSION_SIZE;
        // The texts end inside their fields.
        m_Version.szEngineType[259] = m_Version.szEngineVersion[259] = m_Version.szDeviceVersion[259] = 0;
        if (part.nSize > BACKUP_VERSION_SIZE) {
          const ULONGLONG rest = part.nSize - BACKUP_VERSION_SIZE;
          if (rest > left) return DBJOB_CORRUPT;
          bool unused = false;
          if (!CopyPiecewise(f, nullptr, rest, &unused)) return DBJOB_CORRUPT;
          left -= rest;
        }
        break;
      }
      case BACKUP_PART_HOST: {
        if (part.nDeviceType != nTargetType) return DBJOB_TYPE_MISMATCH;
        m_nSourceType = nTargetType;
        std::vector<BYTE> pkg(BACKUP_HOST_IMPORT_LEAD);
        const INT32 five = 5, count = static_cast<INT32>(part.nSize);
        std::memcpy(pkg.data(), &five, 4);
        std::memcpy(pkg.data() + 4, &count, 4);
        for (UINT32 r = 0; r < part.nSize; ++r) {
          if (left < BACKUP_HOST_RECORD_HEAD) return DBJOB_CORRUPT;
          const size_t at = pkg.size();
          pkg.resize(at + BACKUP_HOST_RECORD_HEAD);
          if (f.Read(pkg.data() + at, BACKUP_HOST_RECORD_HEAD) != BACKUP_HOST_RECORD_HEAD) return DBJOB_CORRUPT;
          left -= BACKUP_HOST_RECORD_HEAD;
          INT64 nData = 0;
          std::memcpy(&nData, pkg.data() + at + 8, 8);
          if (nData < 0 || static_cast<ULONGLONG>(nData) > left ||
              pkg.size() + static_cast<ULONGLONG>(nData) > 0xFFFFFFFFull) {
            return DBJOB_CORRUPT;
          }
          const size_t dataAt = pkg.size();
          pkg.resize(dataAt + static_cast<size_t>(nData));
          BYTE* p = pkg.data() + dataAt;
          for (ULONGLONG todo = static_cast<ULONGLONG>(nData); todo > 0;) {
            const UINT want = todo > kPiece ? kPiece : static_cast<UINT>(todo);
            if (f.Read(p, want) != want) return DBJOB_CORRUPT;
            p += want;
            todo -= want;
          }
          left -= static_cast<ULONGLONG>(nData);
        }
        m_Package.swap(pkg);
        break;
      }
      default: {
        // Kind 2, the card-type file (not restored) and kinds this reader does not
        // know: passed over by their size.
        bool unused = false;
        if (!CopyPiecewise(f, nullptr, part.nSize, &unused)) return DBJOB_CORRUPT;
        left -= part.nSize;
        break;
      }
    }
    if (isShort) return DBJOB_CORRUPT;
  }
  return DBJOB_DONE;
}

BOOL CBackupFileReader::RestorePcFiles() {
  if (!m_bHasGroups) return TRUE;
  const CString target = GetGroupConfigPath();
  return ReplaceFileFrom(target, m_strGroupsPath, target + u".bak");
}

namespace {

// Writes a copy of strSource beside strTarget and renames it over strTarget.
bool CopyOver(const std::string& target, const CString& strSource) {
  std::string templ = target + ".XXXXXX";
  const int fd = ::mkstemp(templ.data());
  if (fd < 0) return false;
  ::close(fd);
  const CString temp = WideFromUtf8(templ);
  bool ok = false;
  {
    CFile src, out;
    if (src.Open(strSource, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone) &&
        out.Open(temp, CFile::modeWrite | CFile::typeBinary)) {
      bool writeFailed = false;
      ok = CopyPiecewise(src, &out, src.GetLength(), &writeFailed) && !writeFailed && out.Flush();
    }
  }
  struct stat st;
  if (ok) ::chmod(templ.c_str(), ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  if (ok && ::rename(templ.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) ::unlink(templ.c_str());
  return ok;
}

}  // namespace

BOOL ReplaceFileFrom(const CString& strTarget, const CString& strSource, const CString& strKeep) {
  const std::string target = Utf8FromWide(strTarget);
  struct stat st;
  if (!strKeep.IsEmpty() && ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      !CopyOver(Utf8FromWide(strKeep), strTarget)) {
    return FALSE;
  }
  return CopyOver(target, strSource) ? TRUE : FALSE;
}
