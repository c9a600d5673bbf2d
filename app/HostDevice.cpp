// Conversion of the host's device records into strHostDevice.
#include "HostDevice.h"

#include <cstring>
#include <new>

void CopyHostText(char (&dst)[260], const char* src) {
  size_t n = 0;
  if (src) {
    while (n < sizeof dst - 1 && src[n] != 0) ++n;
    std::memcpy(dst, src, n);
  }
  std::memset(dst + n, 0, sizeof dst - n);
}

namespace {

// The fields every layout has, plus the display name and note where the
// layout carries them.
template <class T>
void FillCommon(strHostDevice& d, const T& h) {
  d.nType = h.nType;
  d.nCamera = h.nCamera;
  if constexpr (requires { h.szName; }) CopyHostText(d.szName, h.szName);
  if constexpr (requires { h.szNote; }) CopyHostText(d.szNote, h.szNote);
  CopyHostText(d.szAddress, h.szAddress);
  CopyHostText(d.szUser, h.szUser);
  CopyHostText(d.szPassword, h.szPassword);
  d.nPort = h.nPort;
}

// Host arrays may sit at any address: read each record by copying it out.
template <class T>
T ReadRecord(const void* base, int i) {
  T rec;
  std::memcpy(&rec, static_cast<const BYTE*>(base) + static_cast<size_t>(i) * sizeof(T), sizeof(T));
  return rec;
}

}  // namespace

strHostDevice* ConvertHostRecords(int nCount, const void* pHosts, int nLayout,
                                  ZL_CMD_CALLBACK* pHostCmd, HANDLE* phMutex) {
  if (nCount <= 0 || !pHosts) return nullptr;
  strHostDevice* out = new (std::nothrow) strHostDevice[nCount];
  if (!out) return nullptr;
  for (int i = 0; i < nCount; ++i) {
    strHostDevice& d = out[i];
    switch (nLayout) {
      case 0:
        FillCommon(d, ReadRecord<strHostDevice0>(pHosts, i));
        break;
      case 1:
        FillCommon(d, ReadRecord<strHostDevice1>(pHosts, i));
        break;
      case 2:
        FillCommon(d, ReadRecord<strHostDevice2>(pHosts, i));
        break;
      case 3: {
        auto h = ReadRecord<strHostDevice3>(pHosts, i);
        FillCommon(d, h);
        d.link.nMode = h.nLinkMode;
        d.link.nTargetId = h.nLinkTargetId;
        CopyHostText(d.link.szText, h.szLinkText);
        d.link.pHostCmd = pHostCmd;
        d.link.phMutex = phMutex;
        break;
      }
      default:
        break;
    }
  }
  return out;
}
