// CVMSParser: requests to the host application through its command interface.
#include "DeviceTestUtil.h"
#include "FakeHost.h"
#include "VMSParser.h"

#include <cstring>

using namespace devtest;

namespace {

class VMS : public ::testing::Test {
 protected:
  zlfake::FakeHost host;
  CVMSParser v;
  void SetUp() override { v.m_HostLink = host.Link(5); }
};

TEST_F(VMS, ChecksKindsAndLengthsBeforeCallingTheHost) {
  const BYTE* reply = nullptr;
  int len = 0;
  strVMSUserQuery q{};
  q.wKind = 2;
  EXPECT_FALSE(v.QueryUsers(&q, &reply, &len));
  strVMSUserKey k{};
  k.wKind = 3;
  EXPECT_FALSE(v.DeleteUser(&k, &reply, &len));
  std::vector<BYTE> save(2176, 0);
  save[0] = 4;
  EXPECT_FALSE(v.SaveUser(save.data(), 2175, &reply, &len));
  EXPECT_TRUE(host.Packets().empty());
  ASSERT_TRUE(v.SaveUser(save.data(), 2176, &reply, &len));  // face count 0
  auto pk = host.Packets();
  ASSERT_EQ(1u, pk.size());
  EXPECT_TRUE(pk[0].mutexHeld);
  EXPECT_EQ(7, pk[0].subCommand);
  EXPECT_EQ(5, pk[0].targetId);
  EXPECT_EQ(884 + 2176, pk[0].packetLength);
  EXPECT_EQ(9, pk[0].deviceType);
}

TEST_F(VMS, RefusesShortOrMismatchedReplies) {
  const BYTE* reply = reinterpret_cast<const BYTE*>(1);
  int len = 7;
  zlfake::HostFault f;
  f.data = std::vector<uint8_t>(15, 0);
  host.SetFault(f, 1);
  EXPECT_FALSE(v.ExportDatabase(&reply, &len));
  EXPECT_EQ(nullptr, reply);
  EXPECT_EQ(0, len);
  f.data = std::vector<uint8_t>(16, 0);
  host.SetFault(f, 1);
  EXPECT_TRUE(v.ExportDatabase(&reply, &len));
  EXPECT_EQ(16, len);
  // 56 bytes with data length 0: refused.
  f.data = std::vector<uint8_t>();
  host.SetFault(f, 1);
  EXPECT_FALSE(v.SendToHost(9, nullptr, 0, &reply, &len));
  zlfake::HostFault g;
  g.wrongSubCommand = true;
  host.SetFault(g, 1);
  strVMSUserQuery q{};
  q.wKind = 1;
  EXPECT_FALSE(v.QueryUsers(&q, &reply, &len));
  // A link that is not in mode 1 sends nothing.
  host.ClearPackets();
  v.m_HostLink.nMode = 0;
  EXPECT_FALSE(v.QueryUsers(&q, &reply, &len));
  EXPECT_TRUE(host.Packets().empty());
}

TEST_F(VMS, ThePacketBufferGrowsAndIsZeroedForSmallerRequests) {
  const BYTE* reply = nullptr;
  int len = 0;
  std::vector<BYTE> big(3000, 0xAB);
  big[0] = 5;
  big[1] = 0;
  v.ImportDatabase(big.data(), static_cast<unsigned>(big.size()), &reply, &len);
  strVMSUserKey k{};
  k.wKind = 2;
  ASSERT_TRUE(v.DeleteUser(&k, &reply, &len));
  auto pk = host.Packets();
  ASSERT_EQ(2u, pk.size());
  EXPECT_EQ(884 + 522, pk[1].packetLength);
  std::vector<uint8_t> zeros(521, 0);
  EXPECT_EQ(0, std::memcmp(zeros.data(), pk[1].data.data() + 1, 521));
  // Address, user, password and port stay zero on this road.
  std::vector<uint8_t> head(pk[1].raw.begin() + 12, pk[1].raw.begin() + 836);
  EXPECT_EQ(std::vector<uint8_t>(824, 0), head);
}

}  // namespace
