#pragma once
// The pass-through packet that a strZLFace_BypassCmd carries to the host (and that
// command 0x5B080007 brings back to a handle), and the head of the host's reply.
#include <cstddef>

#include "wintypes.h"

// The packet head; the data follows at offset 884.
#pragma pack(push, 1)
struct strHostLinkPacket {
  INT32 nHead;            // always 1
  INT32 nRequestId;       // rand(), 0..32767
  INT32 nDeviceType;
  char szAddress[260];
  char szUser[260];
  char szPassword[260];
  INT32 nPort;
  char szCommandPath[40];  // the XML command path (type 10), NUL-terminated; else zero
  INT32 nSubCommand;
  INT32 nDataLength;
  INT32 nOption;           // option of sub-command 2
  BYTE byReserved[36];
};
// The head of the host's reply buffer; the data follows at offset 56.
struct strHostLinkReply {
  INT32 nHead;
  INT32 nRequestId;
  INT32 nSubCommand;
  INT32 nDataLength;
  BYTE byZero[40];
};
#pragma pack(pop)
static_assert(sizeof(strHostLinkPacket) == 884);
static_assert(offsetof(strHostLinkPacket, nPort) == 792);
static_assert(offsetof(strHostLinkPacket, szCommandPath) == 796);
static_assert(offsetof(strHostLinkPacket, nSubCommand) == 836);
static_assert(offsetof(strHostLinkPacket, nDataLength) == 840);
static_assert(offsetof(strHostLinkPacket, nOption) == 844);
static_assert(sizeof(strHostLinkReply) == 56);

enum : int {
  HOSTLINK_PACKET_HEAD = 884,
  HOSTLINK_REPLY_HEAD = 56,
  HOSTLINK_SUB_COMMAND = 0,   // a JSON/XML command body (UTF-16LE with its NUL)
  HOSTLINK_SUB_IMPORT = 1,    // a database archive
  HOSTLINK_SUB_EXPORT = 2,
  HOSTLINK_SUB_RELAY = 3,
  HOSTLINK_SUB_VMS_USERS = 4,
  HOSTLINK_SUB_VMS_DELETE = 5,
  HOSTLINK_SUB_VMS_FACES = 6,
  HOSTLINK_SUB_VMS_SAVE = 7,
  HOSTLINK_SUB_VMS_IMPORT = 8,
  HOSTLINK_SUB_VMS_EXPORT = 9,
};
