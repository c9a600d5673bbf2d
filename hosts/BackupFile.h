#pragma once
// The face-database backup file (*.fdb): a 244-byte head with up to 20 part entries,
// then the parts' bytes back to back in entry order. Little-endian throughout.
#include <cstddef>
#include <cstdint>

#include "windows.h"

enum : int {
  BACKUP_MAX_PARTS = 20,
  BACKUP_HEAD_SIZE = 244,
  BACKUP_VERSION_SIZE = 780,      // strDeviceVersionInfo
  BACKUP_HOST_RECORD_HEAD = 536,  // one file record of the host application's package
  BACKUP_HOST_EXPORT_LEAD = 16,   // lead of the package the host hands out (count at byte 8)
  BACKUP_HOST_IMPORT_LEAD = 8,    // lead of the package the host takes: 5, then the count
  BACKUP_COPY_PIECE = 10000,      // bytes copied between files at a time
};

// Part kinds.
enum : int {
  BACKUP_PART_ARCHIVE = 0,   // the device's database archive; device type = source type
  BACKUP_PART_GROUPS = 1,    // ZLFaceGroup.ini of the configuration folder
  BACKUP_PART_OTHER = 2,     // passed over
  BACKUP_PART_CARDTYPE = 3,  // CardType.ini of the host executable's folder (not restored)
  BACKUP_PART_VERSION = 4,   // the source's version block, 780 bytes
  BACKUP_PART_HOST = 5,      // the host application's package; size = record count, type 9
};

// Result codes of the device list's database export and import.
enum : int {
  DBJOB_DONE = 0,
  DBJOB_NO_EVENT = 1,          // no worker event; for the import also: the user said No
  DBJOB_NO_ENTRY = 2,
  DBJOB_NO_FILE = 3,           // the file dialog was cancelled or the path is no full path
  DBJOB_NO_TEMP = 4,           // no temporary folder
  DBJOB_NO_CONNECTION = 5,
  DBJOB_DEVICE_FAILED = 6,     // the device, the host or the protocol refused or failed
  DBJOB_HEAD_FAILED = 9,       // the backup file could not be completed
  DBJOB_OPEN_FAILED = 10,      // the backup file could not be opened
  DBJOB_CORRUPT = 11,
  DBJOB_TARGET_FAILED = 14,    // a target failed or has another engine
  DBJOB_TYPE_MISMATCH = 15,
  DBJOB_CANCELLED = 16,
};

struct strBackupPart {
  INT32 nKind;
  UINT32 nSize;        // bytes; the record count for kind 5
  INT32 nDeviceType;
};
static_assert(sizeof(strBackupPart) == 12);

struct strBackupFileHeader {
  INT32 nPartCount;    // 0 to 20
  strBackupPart parts[BACKUP_MAX_PARTS];  // entries beyond the count are zero
};
static_assert(sizeof(strBackupFileHeader) == BACKUP_HEAD_SIZE);
static_assert(offsetof(strBackupFileHeader, parts) == 4);
