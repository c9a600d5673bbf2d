// Host device layouts read from raw byte fixtures, as a host lays them out.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HostDevice.h"

namespace {

// Checks ConvertHostRecords, which turns a host's raw record bytes in one of four layouts into an
// array of strHostDevice. MakeRecords writes known values at the offsets of a Fixture row, and the
// parameterized test converts them and compares field by field, once per row of kLayouts. The
// extra link fields of layout 3 have no column in the table; their offsets are written out in
// MakeRecords. The remaining tests cover unknown layouts, empty input, text without a terminator
// and unaligned arrays.
struct Fixture {
  int layout;
  size_t size;
  int offType, offCamera, offName, offNote, offAddress, offUser, offPassword, offPort;
};

// Offsets as the host writes them; -1 = the layout has no such field.
const Fixture kLayouts[] = {
    {0, 792, 4, 0, -1, -1, 8, 268, 528, 788},
    {1, 1052, 4, 0, 8, -1, 268, 528, 788, 1048},
    {2, 1312, 4, 0, 8, 268, 528, 788, 1048, 1308},
    {3, 1620, 4, 8, 12, 272, 532, 792, 1052, 1312},
};

// GoogleTest finds this by argument-dependent lookup and prints the layout number in failure
// messages in place of a byte dump.
void PrintTo(const Fixture& f, std::ostream* os) { *os << "layout " << f.layout; }

// Copies bytes because an offset into a byte buffer need not be aligned for an int.
void PutInt(std::vector<BYTE>& b, size_t off, int32_t v) { std::memcpy(&b[off], &v, 4); }
void PutText(std::vector<BYTE>& b, size_t off, const std::string& s) {
  // Writes no terminator; MakeRecords zeroes the field beforehand.
  std::memcpy(&b[off], s.data(), s.size());
}

// Two records per fixture, each field filled with text that names it.
std::vector<BYTE> MakeRecords(const Fixture& f, int n) {
  std::vector<BYTE> b(f.size * n, 0xEE);  // junk everywhere the layout leaves to the host
  for (int i = 0; i < n; ++i) {
    size_t base = f.size * i;
    auto text = [&](int off, const char* what) {
      if (off < 0) return;
      // Clears the 260-byte field, junk included, so the text put in next is terminated.
      std::memset(&b[base + off], 0, 260);
      PutText(b, base + off, std::string(what) + std::to_string(i));
    };
    // Types become 3 and 8, cameras 2 and 5. Values differ between fields and between records, so
    // a swapped offset or a wrong record size shows.
    PutInt(b, base + f.offType, 3 + 5 * i);
    PutInt(b, base + f.offCamera, 2 + 3 * i);
    text(f.offName, "name");
    text(f.offNote, "note");
    text(f.offAddress, "10.0.0.");
    text(f.offUser, "user");
    text(f.offPassword, "pw");
    PutInt(b, base + f.offPort, 8080 + i);
    if (f.layout == 3) {
      PutInt(b, base + 0, i == 0 ? 1 : 0);
      PutInt(b, base + 1316, 40 + i);
      std::memset(&b[base + 1320], 0, 260);
      PutText(b, base + 1320, "link" + std::to_string(i));
    }
  }
  return b;
}

struct HostCallback : ZL_CMD_CALLBACK {
  int OnCommand(ZL_CMD*) override { return 0; }
};

class HostLayoutTest : public ::testing::TestWithParam<Fixture> {};

TEST_P(HostLayoutTest, ConvertsEachFieldFromItsOffset) {
  const Fixture& f = GetParam();
  std::vector<BYTE> raw = MakeRecords(f, 2);
  HostCallback cb;
  // A marker value: the test compares the address of this variable and does not use the handle.
  HANDLE mutexWord = reinterpret_cast<HANDLE>(0x1234);
  // The caller owns the returned array, and the array form of unique_ptr releases it with
  // delete[].
  std::unique_ptr<strHostDevice[]> out(ConvertHostRecords(2, raw.data(), f.layout, &cb, &mutexWord));
  ASSERT_TRUE(out);
  for (int i = 0; i < 2; ++i) {
    const strHostDevice& d = out[i];
    std::string n = std::to_string(i);
    EXPECT_EQ(d.nType, 3 + 5 * i);
    EXPECT_EQ(d.nCamera, 2 + 3 * i);
    EXPECT_STREQ(d.szName, f.offName < 0 ? "" : ("name" + n).c_str());
    EXPECT_STREQ(d.szNote, f.offNote < 0 ? "" : ("note" + n).c_str());
    EXPECT_STREQ(d.szAddress, ("10.0.0." + n).c_str());
    EXPECT_STREQ(d.szUser, ("user" + n).c_str());
    EXPECT_STREQ(d.szPassword, ("pw" + n).c_str());
    EXPECT_EQ(d.nPort, 8080 + i);
    if (f.layout == 3) {
      EXPECT_EQ(d.link.nMode, i == 0 ? 1 : 0);
      EXPECT_EQ(d.link.nTargetId, 40 + i);
      EXPECT_STREQ(d.link.szText, ("link" + n).c_str());
      EXPECT_EQ(d.link.pHostCmd, &cb);
      EXPECT_EQ(d.link.phMutex, &mutexWord);
    } else {
      EXPECT_EQ(d.link.nMode, 0);
      EXPECT_EQ(d.link.nTargetId, -1);
      EXPECT_EQ(d.link.szText[0], 0);
      // The callback and mutex were passed in for these layouts as well, but they must be attached
      // only to layout 3 records.
      EXPECT_EQ(d.link.pHostCmd, nullptr);
      EXPECT_EQ(d.link.phMutex, nullptr);
    }
    EXPECT_EQ(d.link.nLast, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, HostLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return "Layout" + std::to_string(info.param.layout); });

TEST(HostDevice, DefaultsAndUnknownLayout) {
  strHostDevice d;
  EXPECT_EQ(d.nType, 0);
  EXPECT_EQ(d.nPort, 80);
  EXPECT_EQ(d.link.nTargetId, -1);
  EXPECT_EQ(d.link.nLast, 1);

  std::vector<BYTE> raw = MakeRecords(kLayouts[3], 3);
  // The bytes are valid layout 3 records, but 7 names no layout. The call still returns three
  // records, all left at their defaults.
  std::unique_ptr<strHostDevice[]> out(ConvertHostRecords(3, raw.data(), 7, nullptr, nullptr));
  ASSERT_TRUE(out);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(out[i].nType, 0);
    EXPECT_EQ(out[i].nPort, 80);
    EXPECT_EQ(out[i].link.nTargetId, -1);
    EXPECT_EQ(out[i].szAddress[0], 0);
  }
}

TEST(HostDevice, NoRecordsGiveNull) {
  std::vector<BYTE> raw = MakeRecords(kLayouts[0], 1);
  EXPECT_EQ(ConvertHostRecords(0, raw.data(), 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(ConvertHostRecords(1, nullptr, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(ConvertHostRecords(-5, raw.data(), 0, nullptr, nullptr), nullptr);
}

TEST(HostDevice, UnterminatedTextIsCutTo259) {
  std::vector<BYTE> raw(792, 'A');  // every text field full, no terminator anywhere
  // Layout 0 puts its text fields back to back, from 8 to 788, so a read without a limit would run
  // from the address into the user and password. Just the three integers are set to sensible
  // values.
  PutInt(raw, 0, 1);
  PutInt(raw, 4, 3);
  PutInt(raw, 788, 80);
  std::unique_ptr<strHostDevice[]> out(ConvertHostRecords(1, raw.data(), 0, nullptr, nullptr));
  ASSERT_TRUE(out);
  EXPECT_EQ(std::strlen(out[0].szAddress), 259u);
  EXPECT_EQ(std::strlen(out[0].szUser), 259u);
  EXPECT_EQ(std::strlen(out[0].szPassword), 259u);
}

TEST(HostDevice, MisalignedHostArrayIsRead) {
  std::vector<BYTE> raw = MakeRecords(kLayouts[0], 2);
  std::vector<BYTE> shifted(raw.size() + 1);
  // Starting one byte into the buffer puts the integers at odd addresses, so the converter has to
  // copy them out and not read through a cast pointer.
  std::memcpy(shifted.data() + 1, raw.data(), raw.size());
  std::unique_ptr<strHostDevice[]> out(ConvertHostRecords(2, shifted.data() + 1, 0, nullptr, nullptr));
  ASSERT_TRUE(out);
  // These are the values of the second record, 3 + 5 and 2 + 3, so the step of 792 bytes is
  // checked too.
  EXPECT_EQ(out[1].nType, 8);
  EXPECT_EQ(out[1].nCamera, 5);
  EXPECT_STREQ(out[1].szUser, "user1");
}

}  // namespace
