// The profile (INI) API against Windows' rules.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "WinInternal.h"
#include "windows.h"

namespace {

// Sets an environment value for one test and restores it.
struct EnvGuard {
  std::string name;
  EnvGuard(const char* n, const char* v) : name(n) { ::setenv(n, v, 1); }
  // Can be called early to end the setting in mid-test; the destructor's second unset does no
  // harm.
  void Clear() { ::unsetenv(name.c_str()); }
  ~EnvGuard() { Clear(); }
};

std::u16string W(const std::string& s) { return zlwin::FromUtf8(s); }

// Writes the byte order mark FF FE and then each unit low byte first, so U+4E2D becomes 2D 4E.
// Surrogate pairs pass through as two units.
std::string Utf16File(const std::u16string& text) {
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

// Builds the result from the returned length, not up to the first zero, so lists with embedded
// zeros survive. The buffer is filled with "#", which makes units that were counted but not
// written stand out in a comparison. A null section or key asks for a list of names.
std::u16string Read(const std::u16string& file, const char16_t* sec, const char16_t* key,
                    const char16_t* def = u"<def>", DWORD size = 256) {
  std::vector<char16_t> buf(size + 1, u'#');
  DWORD n = GetPrivateProfileStringW(sec, key, def, buf.data(), size, file.c_str());
  return std::u16string(buf.data(), n);
}

class Profile : public ::testing::Test {
 protected:
  std::string path = zltest::TempDir() + "/t.ini";
  // Derived from path, so it must be declared after it; members are initialised in that order.
  std::u16string file = W(path);
};

}  // namespace

TEST_F(Profile, ReadRulesTable) {
  zltest::WriteFile(path,
                    "; comment\r\n"
                    "[General]\r\n"
                    "  Name  =  Alice Smith  \r\n"
                    "Quoted=\"  padded  \"\r\n"
                    "Single='x'\r\n"
                    "Half=\"open\r\n"
                    "Empty=\r\n"
                    "Dup=first\r\n"
                    "Dup=second\r\n"
                    "[ Other ]\n"
                    "k=v\n"
                    "[general]\r\n"
                    "Late=ignored\r\n");
  // Names match without regard to case or outer blanks, in the file and in the query. One matching
  // pair of quotes is removed and the blanks inside are kept, while an unmatched quote stays. The
  // first duplicate wins. An existing empty value gives "", not the default, and a comment line
  // cannot be reached as a key.
  struct Case { const char16_t* sec; const char16_t* key; std::u16string want; } cases[] = {
      {u"General", u"Name", u"Alice Smith"},
      {u"GENERAL", u"name", u"Alice Smith"},
      {u" general ", u" NAME ", u"Alice Smith"},
      {u"General", u"Quoted", u"  padded  "},
      {u"General", u"Single", u"x"},
      {u"General", u"Half", u"\"open"},
      {u"General", u"Empty", u""},
      {u"General", u"Dup", u"first"},
      {u"Other", u"k", u"v"},
      {u"General", u"Late", u"<def>"},  // a repeated section is not merged
      {u"General", u"Missing", u"<def>"},
      {u"Nowhere", u"k", u"<def>"},
      {u"General", u"; comment", u"<def>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(file, c.sec, c.key), c.want) << zlwin::ToUtf8(c.key);
}

TEST_F(Profile, MissingFileDefaultsAndTruncation) {
  std::u16string none = W(zltest::TempDir() + "/none.ini");
  EXPECT_EQ(Read(none, u"S", u"K", u"dflt"), u"dflt");
  EXPECT_EQ(Read(none, u"S", u"K", u"dflt  "), u"dflt");  // trailing blanks of the default go
  // A null default behaves like an empty one.
  EXPECT_EQ(Read(none, u"S", u"K", nullptr), u"");
  // The return type is unsigned, so a negative default comes back as its bit pattern and the
  // caller must cast it.
  EXPECT_EQ(GetPrivateProfileIntW(u"S", u"K", -7, none.c_str()), static_cast<UINT>(-7));

  zltest::WriteFile(path, "[S]\nK=abcdef\n");
  char16_t buf[4];
  // Four units hold three characters and the terminator, and the returned length leaves the
  // terminator out.
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"", buf, 4, file.c_str()), 3u);
  EXPECT_EQ(std::u16string(buf), u"abc");
  // With size 0 there is no room even for a terminator, so the result is 0.
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"", buf, 0, file.c_str()), 0u);
}

TEST_F(Profile, IntRules) {
  zltest::WriteFile(path, "[N]\na=42\nb=-5\nc=12abc\nd=abc\ne=\nf= +7 \n");
  // Digits are read up to the first other character: "12abc" gives 12 and "abc" gives 0. An empty
  // value counts as missing and gives the default 99, so "e" and "zz" agree while "d" does not.
  struct Case { const char16_t* key; int want; } cases[] = {
      {u"a", 42}, {u"b", -5}, {u"c", 12}, {u"d", 0}, {u"e", 99}, {u"f", 7}, {u"zz", 99}};
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntW(u"N", c.key, 99, file.c_str())), c.want) << zlwin::ToUtf8(c.key);
}

TEST_F(Profile, NameListsAndTheirTruncation) {
  zltest::WriteFile(path, "[One]\na=1\nb=2\n;c=3\nflag\n[Two]\n[Three]\n");
  // The length is given because the text contains zeros: 4 + 4 + 6 = 14 units. A literal without
  // it would end at "One".
  EXPECT_EQ(Read(file, nullptr, nullptr), std::u16string(u"One\0Two\0Three\0", 14));
  // The comment line is left out, but "flag" is listed though it has no "=".
  EXPECT_EQ(Read(file, u"one", nullptr), std::u16string(u"a\0b\0flag\0", 9));
  EXPECT_EQ(Read(file, u"Two", nullptr), u"");
  char16_t buf[7];
  DWORD n = GetPrivateProfileSectionNamesW(buf, 7, file.c_str());
  // The whole list would need 14 units plus a final zero. Seven leave room for "One", its zero and
  // "T", then two zeros, so the double terminator survives truncation even when a name is cut.
  EXPECT_EQ(n, 5u);  // nSize - 2
  EXPECT_EQ(std::u16string(buf, 7), std::u16string(u"One\0T\0\0", 7));
  char16_t sec[64];
  n = GetPrivateProfileSectionW(u"ONE", sec, 64, file.c_str());
  // The section call returns whole entries, not just key names: 4 + 4 + 5 = 13 units.
  EXPECT_EQ(std::u16string(sec, n), std::u16string(u"a=1\0b=2\0flag\0", 13));
}

TEST_F(Profile, WritesKeepOrderAndCreateAnsiFile) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"B", u"x", u"1", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"y", u"2", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(u"b", u"z", u"3", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(u"B", u"X", u"4", file.c_str()));
  // Lower-case "b" found the existing section, so z joined it instead of starting a new one.
  // Writing "X" replaced the value in place and kept the key's spelling "x".
  EXPECT_EQ(zltest::ReadFile(path), "[B]\r\nx=4\r\nz=3\r\n[A]\r\ny=2\r\n");
  ASSERT_TRUE(WritePrivateProfileStringW(u"B", u"x", nullptr, file.c_str()));  // delete key
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", nullptr, nullptr, file.c_str()));  // delete section
  EXPECT_EQ(zltest::ReadFile(path), "[B]\r\nz=3\r\n");
  // Deleting from a section that does not exist succeeds and must not create the section.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Gone", u"k", nullptr, file.c_str()));
  EXPECT_EQ(zltest::ReadFile(path), "[B]\r\nz=3\r\n");
}

TEST_F(Profile, NewKeyGoesAfterLastEntryBeforeBlankLines) {
  // Uses bare line feeds and has no line end after the last entry, so both cases of adding a line
  // are covered.
  zltest::WriteFile(path, "[A]\na=1\n\n[B]\nb=2");
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"n", u"new", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(u"B", u"m", u"end", file.c_str()));
  // Existing line ends stay as they were, and added lines end in CR LF. "b=2" had none and must
  // get one first, or the new key would be glued to its value.
  EXPECT_EQ(zltest::ReadFile(path), "[A]\na=1\nn=new\r\n\n[B]\nb=2\r\nm=end\r\n");
}

TEST_F(Profile, Utf16FileStaysUtf16AndByteExactOutsideTheChange) {
  std::u16string text = u"[G\u00e9n\u00e9ral]\r\nNom=\u4e2d\u6587\r\n  Odd Spacing = keep me \r\n; note\r\n\r\n[Z]\r\nk=v\r\n";
  zltest::WriteFile(path, Utf16File(text));
  // Case is ignored for accented letters too, not just for ASCII.
  EXPECT_EQ(Read(file, u"g\u00c9n\u00c9ral", u"nom"), u"\u4e2d\u6587");
  ASSERT_TRUE(WritePrivateProfileStringW(u"Z", u"k", u"\u0645\u0631\u062d\u0628\u0627", file.c_str()));
  std::u16string want = text;
  // The expected text is the original with this one entry replaced, so any tidying of the odd
  // spacing, the comment or the blank line would fail the comparison.
  want.replace(want.find(u"k=v"), 3, u"k=\u0645\u0631\u062d\u0628\u0627");
  EXPECT_EQ(zltest::ReadFile(path), Utf16File(want));
  ASSERT_TRUE(WritePrivateProfileStringW(u"New", u"a", u"b", file.c_str()));
  // A new section goes to the end without a blank line before it.
  EXPECT_EQ(zltest::ReadFile(path), Utf16File(want + u"[New]\r\na=b\r\n"));
}

TEST_F(Profile, TrailingZeroCharacterOfAConvertedFile) {
  // Twelve units: ten of text and two zeros, the second being the literal's own terminator.
  zltest::WriteFile(path, Utf16File(std::u16string(u"[G]\r\na=1\r\n\0", 12)));
  ASSERT_TRUE(WritePrivateProfileStringW(u"G", u"b", u"2", file.c_str()));
  // Both keys must be listed. A line added behind the zeros could be hidden by them or become part
  // of a damaged name.
  EXPECT_EQ(Read(file, u"G", nullptr), std::u16string(u"a\0b\0", 4));
  // The mark and one zero are the whole file. The new section header must not be joined to that
  // zero, or it would not be recognised.
  zltest::WriteFile(path, Utf16File(std::u16string(u"\0", 1)));  // an empty file, converted
  ASSERT_TRUE(WritePrivateProfileStringW(u"G", u"k", u"v", file.c_str()));
  EXPECT_EQ(Read(file, u"G", u"k"), u"v");
}

TEST_F(Profile, AnsiFileUsesTheAnsiCodePage) {
  EnvGuard cp("ZLFACE_ANSI_CODEPAGE", "1252");
  // Byte 81 has no character in this code page. It is here to prove that rewriting the file
  // preserves it.
  zltest::WriteFile(path, "[S]\r\nName=Jos\xE9\r\nRaw=\x81\r\n");
  EXPECT_EQ(Read(file, u"S", u"Name"), u"Jos\u00e9");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"City", u"Z\u00fcrich \u4e2d", file.c_str()));
  // The letter with the umlaut becomes the single byte FC; the Chinese character has no place in
  // the page and turns into "?".
  EXPECT_EQ(zltest::ReadFile(path), "[S]\r\nName=Jos\xE9\r\nRaw=\x81\r\nCity=Z\xFCrich ?\r\n");
  // Ends the override so that the next write and read use the default page.
  cp.Clear();
  // UTF-8 is the default ANSI code page.
  ASSERT_TRUE(WritePrivateProfileStringW(u"T", u"k", u"\u00e9", file.c_str()));
  EXPECT_EQ(Read(file, u"T", u"k"), u"\u00e9");
}

TEST_F(Profile, RefusesTextThatWouldSplitOrReshapeTheFile) {
  zltest::WriteFile(path, "[S]\r\nk=v\r\n");
  // The rows put a line break into the value, key or section, a "]" into the section, and an "="
  // or a leading "[" into the key. If written, the text would read back as other entries or
  // sections than the caller named.
  struct Case { const char16_t* sec; const char16_t* key; const char16_t* val; } cases[] = {
      {u"S", u"k", u"a\r\nEvil=1"}, {u"S", u"k", u"line\n"}, {u"S", u"k\r\nx", u"v"},
      {u"S\n[T]", u"k", u"v"},      {u"S]x", u"k", u"v"},    {u"S", u"a=b", u"v"},
      {u"S", u"[T]", u"v"},
  };
  for (const Case& c : cases) {
    // Reset for each row, so a code left by the row before cannot satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(c.sec, c.key, c.val, file.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // Refusal must come before any change to the file.
  EXPECT_EQ(zltest::ReadFile(path), "[S]\r\nk=v\r\n");
  // Entries are separated by zeros and the list ends with two, the second supplied by the literal.
  // The line feed inside the second entry must make the whole call fail.
  const char16_t entries[] = u"a=1\0b=x\ny\0";
  EXPECT_FALSE(WritePrivateProfileSectionW(u"S", entries, file.c_str()));
}

TEST_F(Profile, SectionWriteReplacesAndDeletes) {
  zltest::WriteFile(path, "[A]\r\nold=1\r\n[B]\r\nb=2\r\n");
  // Replaces all entries of the section but keeps the header's own spelling "[A]".
  ASSERT_TRUE(WritePrivateProfileSectionW(u"a", u"x=1\0y = 2\0", file.c_str()));
  // Entries are written as given, including the blanks around "="; the read below trims them.
  EXPECT_EQ(zltest::ReadFile(path), "[A]\r\nx=1\r\ny = 2\r\n[B]\r\nb=2\r\n");
  EXPECT_EQ(Read(file, u"A", u"y"), u"2");
  // A null list removes the section with its header.
  ASSERT_TRUE(WritePrivateProfileSectionW(u"B", nullptr, file.c_str()));
  EXPECT_EQ(zltest::ReadFile(path), "[A]\r\nx=1\r\ny = 2\r\n");
}

TEST_F(Profile, BareNameLivesInTheWindowsFolder) {
  // A name without a folder is resolved against the Windows folder, for writing and for the read
  // below, not against the current directory.
  ASSERT_TRUE(WritePrivateProfileStringW(u"General", u"Lang", u"SC", u"ZELBRAND.INI"));
  EXPECT_EQ(zltest::ReadFile(zltest::WindowsDir() + "/ZELBRAND.INI"), "[General]\r\nLang=SC\r\n");
  EXPECT_EQ(Read(u"ZELBRAND.INI", u"General", u"Lang"), u"SC");
  // Backslashes separate folders as on Windows.
  std::u16string back = W(zltest::TempDir()) + u"\\b.ini";
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", back.c_str()));
  EXPECT_EQ(zltest::ReadFile(zltest::TempDir() + "/b.ini"), "[S]\r\nk=v\r\n");
}

TEST_F(Profile, WriteLeavesNoTemporaryFileAndFailsInMissingFolder) {
  zltest::WriteFile(path, "[S]\r\nk=v\r\n");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"w", file.c_str()));
  WIN32_FIND_DATAW fd;
  std::u16string all = W(zltest::TempDir()) + u"/*";
  HANDLE f = FindFirstFileW(all.c_str(), &fd);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  std::vector<std::u16string> names;
  do names.push_back(fd.cFileName); while (FindNextFileW(f, &fd));
  FindClose(f);
  std::sort(names.begin(), names.end());
  // A leftover from the write would show up as an extra name in this exact list.
  EXPECT_EQ(names, (std::vector<std::u16string>{u".", u"..", u"t.ini"}));
  std::u16string inMissing = W(zltest::TempDir() + "/no/such/dir/x.ini");
  // A write may create the file but not the folders above it.
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", inMissing.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(Profile, ConcurrentWritersLoseNothing) {
  constexpr int kThreads = 8, kKeys = 25;
  // One slot per thread, so none reads the changing loop variable. The slots must outlive the
  // threads, which the wait below sees to.
  struct Ctx { const std::u16string* file; int id; } ctx[kThreads];
  HANDLE threads[kThreads];
  for (int i = 0; i < kThreads; ++i) {
    ctx[i] = {&file, i};
    // The lambda captures nothing, which lets it convert to a plain function pointer; its data
    // comes in through p. kKeys is a constant and needs no capture.
    threads[i] = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
      auto* c = static_cast<Ctx*>(p);
      for (int k = 0; k < kKeys; ++k) {
        std::u16string sec = u"T" + zlwin::FromUtf8(std::to_string(c->id));
        std::u16string key = u"k" + zlwin::FromUtf8(std::to_string(k));
        // Threads use separate sections but one file. If two writers started from the same old
        // content, the later one would drop the other's key, so reading and replacing must happen
        // as one step.
        WritePrivateProfileStringW(sec.c_str(), key.c_str(), key.c_str(), c->file->c_str());
      }
      return 0;
    }, &ctx[i], 0, nullptr);
  }
  // TRUE waits for all eight threads; the time limit turns a deadlock into a failure.
  ASSERT_EQ(WaitForMultipleObjects(kThreads, threads, TRUE, 60000), WAIT_OBJECT_0);
  for (HANDLE t : threads) CloseHandle(t);
  for (int i = 0; i < kThreads; ++i)
    for (int k = 0; k < kKeys; ++k) {
      std::u16string sec = u"T" + W(std::to_string(i)), key = u"k" + W(std::to_string(k));
      // All 200 entries must be present, each holding its own key as its value.
      EXPECT_EQ(Read(file, sec.c_str(), key.c_str()), key);
    }
}

TEST_F(Profile, ChangesByOthersAreSeen) {
  // A settled file (old time) is kept parsed; a change must still show.
  zltest::WriteFile(path, "[S]\r\nk=old\r\n");
  // Sets the file time an hour back so that it counts as settled and may be kept.
  timeval old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimes(path.c_str(), old), 0);
  EXPECT_EQ(Read(file, u"S", u"k"), u"old");
  // The repeated read is the one that can be answered from the kept copy.
  EXPECT_EQ(Read(file, u"S", u"k"), u"old");
  // With the size unchanged, a check of size alone would miss this.
  zltest::WriteFile(path, "[S]\r\nk=new\r\n");  // same size, fresh time
  EXPECT_EQ(Read(file, u"S", u"k"), u"new");
  zltest::WriteFile(path, "[S]\r\nk=two\r\n");  // again within the same clock tick
  EXPECT_EQ(Read(file, u"S", u"k"), u"two");
  ::unlink(path.c_str());
  // A deleted file must give the default, not the last value known.
  EXPECT_EQ(Read(file, u"S", u"k"), u"<def>");
}

TEST_F(Profile, StructRoundTripWithChecksum) {
  struct Rec { int a; short b; } in{0x01020304, 7}, out{};
  // The size is part of the contract: reading must ask for the same number of bytes that was
  // written.
  ASSERT_TRUE(WritePrivateProfileStructW(u"S", u"rec", &in, sizeof in, file.c_str()));
  ASSERT_TRUE(GetPrivateProfileStructW(u"S", u"rec", &out, sizeof out, file.c_str()));
  EXPECT_EQ(out.a, in.a);
  EXPECT_EQ(out.b, in.b);
  // The same data bytes as a little-endian machine stores for the record, followed by a wrong
  // checksum. They add up to 0x11 (4 + 3 + 2 + 1 + 7 = 17), not FF, so the read must fail.
  WritePrivateProfileStringW(u"S", u"rec", u"0403020107000000FF", file.c_str());
  EXPECT_FALSE(GetPrivateProfileStructW(u"S", u"rec", &out, sizeof out, file.c_str()));
}
