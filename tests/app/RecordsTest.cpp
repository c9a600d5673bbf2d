// Command records as a host or a sibling library sees their bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "ZLFaceCmd.h"

namespace {

uint32_t U32At(const void* p, size_t off) {
  uint32_t v;
  std::memcpy(&v, static_cast<const BYTE*>(p) + off, 4);
  return v;
}

struct RecordCase {
  const char* name;
  std::function<ZL_CMD*()> make;
  DWORD id;
  size_t size;
  bool extended;  // carries its size at offset 12
};

template <class T>
RecordCase Case(const char* name, DWORD id, bool extended = false) {
  return {name, [] { return static_cast<ZL_CMD*>(new T); }, id, sizeof(T), extended};
}

TEST(Records, IdAndSizeFieldsSitWhereTheReceiverReadsThem) {
  const RecordCase cases[] = {
      Case<strZLFace_OpenFRManager>("OpenFRManager", 0x5B080001),
      Case<strZLFace_OpenFRManagerEx>("OpenFRManagerEx", 0x5B080002),
      Case<strZLFace_GetHostList>("GetHostList", 0x5B080003),
      Case<strZLFace_LiveEnroll>("LiveEnroll", 0x5B080004),
      Case<strZLFace_LiveEnrollPlayback>("LiveEnrollPlayback", 0x5B080005),
      Case<strZLFace_IsFRServer>("IsFRServer", 0x5B080006),
      Case<strZLFace_HostLinkPacket>("HostLinkPacket", 0x5B080007),
      Case<strZLFace_LiveEnrollPlaybackEx>("LiveEnrollPlaybackEx", 0x5B080008),
      Case<strZLFace_LiveEnrollEx>("LiveEnrollEx", 0x5B080009),
      Case<strZLFace_GwdRemoteEnroll>("GwdRemoteEnroll", 0x5B08000A),
      Case<strZLFace_GwdUpdateRule>("GwdUpdateRule", 0x5B080101),
      Case<strZLFace_SetGwdConnectInfo>("SetGwdConnectInfo", 0x5B080102),
      Case<strZLFace_SetDateTime>("SetDateTime", 0x5B080103),
      Case<strZLFace_BypassCmd>("BypassCmd", 0x5B081001),
      Case<strZLFace_LiveEnrollInfo>("LiveEnrollInfo", 0x5B081002),
      Case<ZLADB_CMD_CREATE_LOGCLIENT_DATA>("CreateLogClient", 0x785003E8, true),
      Case<ZLADB_CMD_ADD_DATA>("AddData", 0x785007D0, true),
      Case<ZLAVP_Face_SettingDlg>("SettingDlg", 0x55F00023),
      Case<ZLAVP_Face_SettingInfo>("SettingInfo", 0x55F00024),
      Case<ZLAVP_Face_DBSetting>("DBSetting", 0x55F00025),
      Case<ZLAVP_Face_GPDRSetting>("GPDRSetting", 0x55F00026),
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ZL_CMD> rec(c.make());  // deleted through the frame: its own size
    EXPECT_EQ(U32At(rec.get(), 8), c.id);
    EXPECT_EQ(rec->nCmdID, c.id);
    if (c.extended) {
      EXPECT_EQ(U32At(rec.get(), 12), c.size);
    }
  }
}

TEST(Records, AccessLogRowCarriesItsFixedValues) {
  ZLADB_CMD_ADD_DATA row;
  const int32_t expected[9] = {1, 1, 1, 0, -1, 0, 0, 0, 223};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(static_cast<int32_t>(U32At(&row, 16 + 4 * i)), expected[i]);
  EXPECT_EQ(U32At(&row, 12), sizeof row);
}

TEST(Records, LiveEnrollInfoEntriesAreContiguous) {
  strZLFace_LiveEnrollEntry entries[3];
  for (int i = 0; i < 3; ++i) {
    entries[i].nDeviceType = 3 + i;
    entries[i].nGroup = 10 + i;
  }
  strZLFace_LiveEnrollInfo info;
  info.nCount = 3;
  info.pEntries = entries;
  EXPECT_EQ(U32At(&info, 12), 3u);
  const BYTE* p;
  std::memcpy(&p, reinterpret_cast<const BYTE*>(&info) + 16, sizeof p);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(U32At(p, 1048 * i), static_cast<uint32_t>(3 + i));
    EXPECT_EQ(U32At(p, 1048 * i + 1044), static_cast<uint32_t>(10 + i));
  }
}

TEST(Records, EnrollInputCardCodeIsLeastSignificantByteFirst) {
  strEnrollInput in;
  in.SetCardCode(0x0102030405060708ull);
  const BYTE* b = reinterpret_cast<const BYTE*>(&in) + 6252;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(b[i], 8 - i);
  EXPECT_EQ(in.GetCardCode(), 0x0102030405060708ull);
}

TEST(Records, HandleHolderClosesOnce) {
  CHandleHolder h(::CreateMutexW(nullptr, FALSE, nullptr));
  ASSERT_NE(h.Get(), nullptr);
  h.Release();
  EXPECT_EQ(h.Get(), nullptr);
  h.Release();  // nothing left to close
}

}  // namespace
