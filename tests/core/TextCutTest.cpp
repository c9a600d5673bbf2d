// Texts cut into fixed fields keep whole characters.
#include "Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextCut, FixedFieldsKeepWholeCharacters) {
  const std::u16string face = u"\U0001F600";
  struct Case {
    std::u16string text;
    size_t cap;
    std::u16string kept;
    bool whole;
  } cases[] = {
      {u"abc", 4, u"abc", true},
      {u"abcd", 4, u"abc", false},
      {u"ab" + face, 5, u"ab" + face, true},
      {u"ab" + face, 4, u"ab", false},            // the pair would be split
      {u"a" + face + u"x", 4, u"a" + face, false},  // the pair fits whole
      {face, 2, u"", false},
      {u"", 1, u"", true},
  };
  for (const Case& c : cases) {
    std::u16string field(c.cap, u'#');
    const bool whole = CopyFixedText(field.data(), c.cap, c.text.data(), c.text.size());
    EXPECT_EQ(c.whole, whole) << c.cap;
    EXPECT_EQ(c.kept, std::u16string(field.c_str())) << c.cap;
    EXPECT_EQ(std::u16string(c.cap - c.kept.size(), u'\0'), field.substr(c.kept.size())) << c.cap;
    EXPECT_EQ(CString(c.kept.c_str()), CutText(CString(c.text.c_str()), static_cast<int>(c.cap - 1))) << c.cap;
  }
}
