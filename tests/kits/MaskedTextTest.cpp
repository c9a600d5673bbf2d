// The mask engine of COXMaskedEdit.
#include <gtest/gtest.h>

#include "OXMaskedEdit.h"

namespace {

CMaskedText Make(const char16_t* mask, char16_t prompt, bool insert) {
  CMaskedText m;
  m.SetMask(mask);
  m.SetPrompt(prompt);
  m.SetInsertMode(insert);
  return m;
}

// Types a run of characters from a caret; returns the text afterwards.
std::u16string TypeRun(CMaskedText& m, int caret, const std::u16string& keys) {
  for (char16_t k : keys) {
    int next = caret, filled = -1;
    if (m.Type(k, caret, caret, &next, &filled)) caret = next;
  }
  return m.Text();
}

TEST(MaskedText, TextShowsLiteralsAndPrompts) {
  CMaskedText m = Make(u"###-#####", u'_', false);
  EXPECT_EQ(m.Text(), u"___-_____");
  EXPECT_TRUE(m.IsEmpty());
  m.SetPrompt(u'*');
  EXPECT_EQ(m.Text(), u"***-*****");
  CMaskedText hex = Make(u"BBBB BBBB BBBB BBBB", u'_', false);
  EXPECT_EQ(hex.Text().size(), 19u);
  EXPECT_EQ(hex.Text(), u"____ ____ ____ ____");
}

TEST(MaskedText, TypingTable) {
  struct Row {
    const char16_t* mask;
    bool insert;
    int caret;
    const char16_t* keys;
    const char16_t* text;
  } rows[] = {
      {u"###-#####", false, 0, u"12345678", u"123-45678"},
      {u"###-#####", false, 0, u"12a3", u"123-_____"},         // a letter fits no decimal position
      {u"###-#####", false, 0, u"12-3", u"123-_____"},         // the literal is not a position
      {u"###-#####", false, 0, u"123-4", u"123-4____"},        // typing the literal steps over it
      {u"###-#####", false, 3, u"9", u"___-9____"},            // caret on the literal: next position
      {u"###-#####", false, 0, u"1234567890", u"123-45678"},   // nothing past the last position
      {u"BBBB BBBB", false, 0, u"aF09xG12", u"aF09 12__"},     // hex letters, others refused
      {u"########", false, 0, u"16777215", u"16777215"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.keys, r.keys + std::char_traits<char16_t>::length(r.keys)).c_str());
    CMaskedText m = Make(r.mask, u'_', r.insert);
    EXPECT_EQ(TypeRun(m, r.caret, r.keys), r.text);
  }
}

TEST(MaskedText, OverwriteAndInsertModes) {
  CMaskedText over = Make(u"###-###", u'_', false);
  TypeRun(over, 0, u"123456");
  int caret = 0, filled = -1;
  ASSERT_TRUE(over.Type(u'9', 1, 1, &caret, &filled));
  EXPECT_EQ(over.Text(), u"193-456");
  EXPECT_EQ(filled, 1);

  CMaskedText ins = Make(u"###-###", u'_', true);
  TypeRun(ins, 0, u"1245");
  ASSERT_TRUE(ins.Type(u'3', 2, 2, &caret, &filled));  // shifts the rest right across the literal
  EXPECT_EQ(ins.Text(), u"123-45_");
  // Full: insert mode has no room left.
  TypeRun(ins, 6, u"6");
  EXPECT_EQ(ins.Text(), u"123-456");
  EXPECT_FALSE(ins.Type(u'0', 0, 0, &caret, &filled));
  EXPECT_EQ(ins.Text(), u"123-456");
}

TEST(MaskedText, BackspaceDeleteAndSelection) {
  CMaskedText m = Make(u"###-###", u'_', false);
  TypeRun(m, 0, u"123456");
  EXPECT_EQ(m.Backspace(4, 4), 2);  // over the literal to the previous position
  EXPECT_EQ(m.Text(), u"12_-456");
  m.Delete(4, 4);
  EXPECT_EQ(m.Text(), u"12_-_56");
  m.Backspace(0, 7);  // whole selection
  EXPECT_EQ(m.Text(), u"___-___");

  CMaskedText ins = Make(u"###-###", u'_', true);
  TypeRun(ins, 0, u"123456");
  ins.Delete(0, 0);
  EXPECT_EQ(ins.Text(), u"234-56_");
  int caret = 0, filled = -1;
  ASSERT_TRUE(ins.Type(u'9', 0, 3, &caret, &filled));  // the selection is replaced
  EXPECT_EQ(ins.Text(), u"956-___");
}

TEST(MaskedText, SetTextPositionalOrRun) {
  CMaskedText m = Make(u"###-#####", u'_', false);
  m.SetText(u"123-45678");
  EXPECT_EQ(m.Text(), u"123-45678");
  m.SetText(u"12_-_____");  // what the control itself shows
  EXPECT_EQ(m.Text(), u"12_-_____");
  EXPECT_EQ(m.InputData(), u"12______");
  m.SetText(u"12345");  // a run of input characters
  EXPECT_EQ(m.Text(), u"123-45___");
  m.SetText(u"");
  EXPECT_EQ(m.Text(), u"___-_____");
  m.SetText(u"ab-cd");  // nothing fits
  EXPECT_EQ(m.Text(), u"___-_____");
}

TEST(MaskedText, NewMaskKeepsFittingInput) {
  CMaskedText m = Make(u"###-#####", u'_', false);
  m.SetText(u"123-45678");
  std::u16string data = m.InputData();
  m.SetMask(u"########");
  m.SetInputData(data, 0, true);
  EXPECT_EQ(m.Text(), u"12345678");
}

}  // namespace
