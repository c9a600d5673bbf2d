#include "PersonLimits.h"

#include "windows.h"

int PersonNameByteLimit(int nDeviceType) {
  switch (nDeviceType) {
    case 1: return 26;
    case 3:
    case 8: return 63;
    case 7: return 50;
    case 9:
    case 10: return 127;
    default: return 259;
  }
}

int DevicePersonLimit(int nDeviceType) {
  switch (nDeviceType) {
    case 3:
    case 7:
    case 8:
    case 9: return 100000;
    case 10: return 3000;
    default: return 10000;
  }
}

int FaceFileByteLimit(int nDeviceType) {
  if (nDeviceType == 7) return 51200;
  if (nDeviceType == 10) return 204800;
  return 358400;
}

int Utf8ByteLength(const CString& strText) {
  if (strText.IsEmpty()) return 0;
  return ::WideCharToMultiByte(CP_UTF8, 0, strText.GetString(), strText.GetLength(), nullptr, 0, nullptr, nullptr);
}

CString NewPersonUuid() {
  UUID guid;
  if (::CoCreateGuid(&guid) != S_OK) return CString();
  RPC_WSTR pText = nullptr;
  if (::UuidToStringW(&guid, &pText) != RPC_S_OK || !pText) return CString();
  CString strUuid(reinterpret_cast<LPCWSTR>(pText));
  ::RpcStringFreeW(&pText);
  return strUuid;
}
