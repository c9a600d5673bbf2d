// UTF-8 from devices into UTF-16: every byte of an invalid sequence is U+FFFD.
#include "DeviceTestUtil.h"

namespace {

TEST(Utf8ToWide, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string wide;
  } cases[] = {
      {"a\xc3\xa4\xe4\xb8\xad\xf0\x9f\x98\x80", u"a\u00e4\u4e2d\U0001F600"},
      {"\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
      {"\xf5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xf8\x80\x80", u"\uFFFD\uFFFD\uFFFD"},             // no lead byte at all
      {"\xff", u"\uFFFD"},
      {"\xc0\x80", u"\uFFFD\uFFFD"},                       // overlong
      {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},             // a surrogate
      {"\xe4\xb8", u"\uFFFD\uFFFD"},                       // cut short
  };
  for (const Case& c : cases) {
    CString w = Utf8ToWide(c.utf8.data(), c.utf8.size());
    EXPECT_EQ(std::u16string(w.GetString(), static_cast<size_t>(w.GetLength())), c.wide) << c.utf8;
  }
}

}  // namespace
