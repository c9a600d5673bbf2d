// GetAdaptersInfo from getifaddrs: one record per interface that is up and has an
// IPv4 address, in the order the system lists them.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>
#include <string>
#include <vector>

#include "iphlpapi.h"
#include "windows.h"

namespace {

struct Adapter {
  std::string name;
  std::vector<std::pair<std::string, std::string>> addrs;  // address, mask
  BYTE mac[8] = {};
  UINT macLen = 0;
  UINT type = MIB_IF_TYPE_ETHERNET;
  DWORD index = 0;
};

void CopyText(char* dst, size_t size, const std::string& s) {
  size_t n = std::min(size - 1, s.size());
  std::memcpy(dst, s.data(), n);
  dst[n] = 0;
}

}  // namespace

ULONG GetAdaptersInfo(PIP_ADAPTER_INFO AdapterInfo, PULONG SizePointer) {
  if (!SizePointer) return ERROR_INVALID_PARAMETER;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return ERROR_NOT_SUPPORTED;
  std::vector<Adapter> adapters;
  auto find = [&](const char* name) -> Adapter* {
    for (auto& a : adapters)
      if (a.name == name) return &a;
    return nullptr;
  };
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || !i->ifa_name || !(i->ifa_flags & IFF_UP) || i->ifa_addr->sa_family != AF_INET) continue;
    Adapter* a = find(i->ifa_name);
    if (!a) {
      adapters.emplace_back();
      a = &adapters.back();
      a->name = i->ifa_name;
      a->index = ::if_nametoindex(i->ifa_name);
      if (i->ifa_flags & IFF_LOOPBACK) a->type = MIB_IF_TYPE_LOOPBACK;
    }
    char addr[INET_ADDRSTRLEN] = "0.0.0.0", mask[INET_ADDRSTRLEN] = "0.0.0.0";
    ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, addr, sizeof addr);
    if (i->ifa_netmask)
      ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_netmask)->sin_addr, mask, sizeof mask);
    a->addrs.emplace_back(addr, mask);
  }
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || !i->ifa_name || i->ifa_addr->sa_family != AF_PACKET) continue;
    Adapter* a = find(i->ifa_name);
    if (!a) continue;
    auto* ll = reinterpret_cast<sockaddr_ll*>(i->ifa_addr);
    a->macLen = std::min<UINT>(ll->sll_halen, MAX_ADAPTER_ADDRESS_LENGTH);
    std::memcpy(a->mac, ll->sll_addr, a->macLen);
  }
  ::freeifaddrs(list);
  if (adapters.empty()) return ERROR_NO_DATA;

  size_t extra = 0;
  for (auto& a : adapters) extra += a.addrs.size() - 1;
  ULONG need = static_cast<ULONG>(adapters.size() * sizeof(IP_ADAPTER_INFO) + extra * sizeof(IP_ADDR_STRING));
  if (!AdapterInfo || *SizePointer < need) {
    *SizePointer = need;
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memset(AdapterInfo, 0, need);
  auto* more = reinterpret_cast<IP_ADDR_STRING*>(AdapterInfo + adapters.size());
  for (size_t k = 0; k < adapters.size(); ++k) {
    const Adapter& a = adapters[k];
    IP_ADAPTER_INFO& r = AdapterInfo[k];
    r.Next = k + 1 < adapters.size() ? &AdapterInfo[k + 1] : nullptr;
    r.ComboIndex = a.index;
    r.Index = a.index;
    CopyText(r.AdapterName, sizeof r.AdapterName, a.name);
    CopyText(r.Description, sizeof r.Description, a.name);
    r.AddressLength = a.macLen;
    std::memcpy(r.Address, a.mac, sizeof r.Address);
    r.Type = a.type;
    IP_ADDR_STRING* slot = &r.IpAddressList;
    for (size_t j = 0; j < a.addrs.size(); ++j) {
      if (j > 0) {
        slot->Next = more;
        slot = more++;
      }
      CopyText(slot->IpAddress.String, sizeof slot->IpAddress.String, a.addrs[j].first);
      CopyText(slot->IpMask.String, sizeof slot->IpMask.String, a.addrs[j].second);
    }
    CopyText(r.GatewayList.IpAddress.String, sizeof r.GatewayList.IpAddress.String, "0.0.0.0");
    CopyText(r.GatewayList.IpMask.String, sizeof r.GatewayList.IpMask.String, "0.0.0.0");
  }
  return ERROR_SUCCESS;
}
