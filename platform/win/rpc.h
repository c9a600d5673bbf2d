/*
 * Creates UUIDs and converts them to and from text, reporting through an RPC_STATUS that is zero
 * on success. Strings from UuidToString go back through RpcStringFree, which takes the pointer's
 * address.
 */
#pragma once
// UUIDs in text form: 36 characters, lower-case hexadecimal with hyphens.
#include "winerror.h"
#include "wintypes.h"

typedef LONG RPC_STATUS;
typedef WCHAR* RPC_WSTR;
typedef unsigned char* RPC_CSTR;
#define RPC_S_OK 0L
#define RPC_S_INVALID_STRING_UUID 1705L
#define RPC_S_OUT_OF_MEMORY 14L
#define RPC_S_UUID_LOCAL_ONLY 1824L
#define RPC_S_UUID_NO_ADDRESS 1739L
#define RPCRTAPI
#define RPC_ENTRY

RPC_STATUS UuidCreate(UUID* Uuid);
RPC_STATUS UuidToStringW(const UUID* Uuid, RPC_WSTR* StringUuid);
RPC_STATUS UuidToStringA(const UUID* Uuid, RPC_CSTR* StringUuid);
// The text parameter is not const, so a literal needs a cast or a writable copy.
RPC_STATUS UuidFromStringW(RPC_WSTR StringUuid, UUID* Uuid);
RPC_STATUS RpcStringFreeW(RPC_WSTR* String);
RPC_STATUS RpcStringFreeA(RPC_CSTR* String);
#define UuidToString UuidToStringW
#define UuidFromString UuidFromStringW
#define RpcStringFree RpcStringFreeW
