// The in-memory INI text: several keys written at once give the bytes the single
// writes give, and the one-pass reader sees what the parsed text gives.
#include "IniText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::u16string kText =
    u"; head\r\n[General]\r\nCurrentGroupNo=3\r\n"
    u"[group1]\r\nname = Old\r\n; note\r\nEXTRA=keep\r\n\r\n\r\n"
    u"[Group2]\nEnable\nName=\"Quoted\"\nName=second\n"
    u"[Group1]\r\nName=duplicate\r\n"
    u"[Tail]\r\nlast=no line end";

CIniText Parsed() {
  CIniText ini;
  ini.Parse(std::u16string(u"\xFEFF") + kText, 1);
  return ini;
}

struct Write {
  const char16_t* section;
  std::vector<std::u16string> keys, values;
};

TEST(IniText, SeveralKeysAtOnceWriteWhatSingleWritesWrite) {
  const Write cases[] = {
      {u"Group1", {u"Name", u"Enable", u"Email"}, {u"New", u"1", u""}},   // found, added after the comment
      {u"group2", {u"enable", u"NAME", u"Color"}, {u"0", u"Quoted", u"-1"}},  // no '=', same value, added
      {u"Tail", {u"last", u"more"}, {u"x", u"y"}},                     // last line without a line end
      {u"Fresh", {u"A", u"B"}, {u"1", u"2"}},                          // a new section
      {u"General", {u"CurrentGroupNo", u"Bad=key", u"Line"}, {u"3", u"1", u"a\r\nb"}},  // refused ones skipped
  };
  for (const Write& w : cases) {
    std::vector<std::u16string_view> keys(w.keys.begin(), w.keys.end()), values(w.values.begin(), w.values.end());
    CIniText one = Parsed(), many = Parsed();
    bool allOne = true;
    for (size_t i = 0; i < keys.size(); ++i) allOne = one.SetValue(w.section, keys[i], values[i]) && allOne;
    EXPECT_EQ(allOne, many.SetValues(w.section, keys.data(), values.data(), keys.size())) << (&w - cases);
    EXPECT_EQ(one.Serialize(), many.Serialize()) << (&w - cases);
    EXPECT_EQ(one.IsModified(), many.IsModified()) << (&w - cases);
    // Writing again over lines written before (their text lives in the written part).
    for (size_t i = 0; i < keys.size(); ++i) one.SetValue(w.section, keys[i], u"again");
    std::vector<std::u16string_view> again(keys.size(), u"again");
    many.SetValues(w.section, keys.data(), again.data(), keys.size());
    EXPECT_EQ(one.Serialize(), many.Serialize()) << (&w - cases);
  }
}

TEST(IniText, OnePassReadingMatchesTheParsedText) {
  const CIniText ini = Parsed();
  // What the parsed text gives for the first section of each name.
  std::vector<std::u16string> fromIndex, fromScan;
  for (const char16_t* name : {u"General", u"GROUP1", u"Group2", u"Tail"})
    ini.ForEachKey(ini.FindSection(name), [&](std::u16string_view k, std::u16string_view v) {
      fromIndex.push_back(std::u16string(k) + u"|" + std::u16string(v));
    });
  std::vector<std::u16string> seen;
  CIniText::Scan(
      kText, 0,
      [&](std::u16string_view name) {
        for (const std::u16string& s : seen)
          if (CIniText::SameName(s, name)) return false;
        seen.emplace_back(name);
        return true;
      },
      [&](std::u16string_view k, std::u16string_view v) {
        fromScan.push_back(std::u16string(k) + u"|" + std::u16string(v));
      });
  EXPECT_EQ(fromIndex, fromScan);
  ASSERT_EQ(fromScan.size(), 7u);
  EXPECT_EQ(fromScan[1], u"name|Old");
  EXPECT_EQ(fromScan[4], u"Name|Quoted");
  EXPECT_EQ(fromScan[6], u"last|no line end");
}

}  // namespace
