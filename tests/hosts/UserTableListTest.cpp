// The batch import list: tag values of file names, image folders and text lists in each
// encoding, card number checks, and the prompts it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestEnv.h"
#include "UserTableList.h"
#include "afxwin.h"
#include "Utf8Text.h"
#include "testing.h"

namespace fs = std::filesystem;
namespace zt = zlui::testing;

namespace {

// Built-in card types of CardEncode: 26 W26 (8 facility, 16 number bits), 34 W34,
// 32 Num32 (32 number bits), 64 Card64 (plain 64-bit).
class UserTableListTest : public ::testing::Test {
 protected:
  // Removes any CardType.ini beside the program so that the built-in card types apply. The folder
  // carries the test's name, so tests do not see each other's files, and it is emptied first in
  // case an interrupted run left some.
  void SetUp() override {
    zt::Reset();
    fs::remove(zltest::ModuleDir() + "/CardType.ini");
    dir_ = zltest::TempDir() + "/utl-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Verify comes first and reports prompts that were expected but never shown.
  void TearDown() override {
    zt::Verify();
    fs::remove_all(dir_);
  }
  // The content is a single byte and no real image, so the tests rely on the list going by names
  // and never decoding a picture.
  void Touch(const std::string& name) { zltest::WriteFile(dir_ + "/" + name, "x"); }
  CString Dir() const { return WideFromUtf8(dir_); }
  // Returns the list's own rows in list order, not copies, so the pointers must not be used after
  // the list is gone.
  static std::vector<strUserTable*> Rows(CUserTableList& list) {
    std::vector<strUserTable*> out;
    for (POSITION pos = list.m_lstRows.GetHeadPosition(); pos;) out.push_back(list.m_lstRows.GetNext(pos));
    return out;
  }
  // Returns the first row of that name or null. The empty string is a valid name here and finds
  // the row of a file without a name tag.
  static strUserTable* Row(CUserTableList& list, const char16_t* name) {
    for (strUserTable* r : Rows(list))
      if (r->strName == name) return r;
    return nullptr;
  }
  static std::vector<std::u16string> Photos(const strUserTable& r) {
    std::vector<std::u16string> out;
    for (INT_PTR i = 0; i < r.arrPhotos.GetSize(); ++i) out.emplace_back(r.arrPhotos[i].GetString());
    return out;
  }
  // Reads a text list of these bytes, answering Yes to the confirmation; the status.
  int ReadConfirmed(CUserTableList& list, const std::string& bytes) {
    zltest::WriteFile(dir_ + "/list.txt", bytes);
    // Exactly one box is expected, so this serves just for lists that yield a row; a list without
    // rows ends before the question and would leave the expectation unmet.
    zt::ExpectMessageBox(IDYES);
    int status = -1;
    list.ReadTextList(Dir() + u"/list.txt", &status);
    return status;
  }
  std::string dir_;
};

// A value starts right after its tag and runs to the following tag or, for the last tag, to the
// last "." of the name. So [ID1]X1.Y.jpg gives X1.Y, and [G] directly followed by [N] gives an
// empty value. A "." ahead of the tag does not end anything: a.b[N]Bob has no value.
TEST(GetTagValue, Table) {
  const char16_t* kFull = u"[N]Guest 7[G]2[CT]W26[CN]12-3456.jpg";
  struct Case {
    const char16_t* file;
    const char16_t* tag;
    const char16_t* value;
  } cases[] = {
      {kFull, u"[N]", u"Guest 7"},
      {kFull, u"[G]", u"2"},
      {kFull, u"[CT]", u"W26"},
      {kFull, u"[CN]", u"12-3456"},
      {kFull, u"[ID1]", u""},
      {u"[N]Guest[G]1[ID1]X1.Y.jpg", u"[ID1]", u"X1.Y"},  // the last tag runs to the last "."
      {u"[n]Guest[G]1.jpg", u"[N]", u""},                 // case-sensitive
      {u"[G][N]Bob.jpg", u"[G]", u""},
      {u"[N]Bob", u"[N]", u""},                           // no "." after the tag
      {u"a.b[N]Bob", u"[N]", u""},
      {u"x[N]A[N]B.jpg", u"[N]", u"A"},                   // first occurrence
      {u"photo.jpg", u"[N]", u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::u16string(GetTagValue(c.file, c.tag).GetString()), c.value) << Utf8FromWide(CString(c.file))
                                                                                 << " " << Utf8FromWide(CString(c.tag));
}

TEST_F(UserTableListTest, CheckCardNumberTable) {
  // For type 26, 255-65535 is the largest pair that fits; 256-1 overflows the facility and 65536
  // the number. An empty facility is accepted, as in -5, but an empty number is not. Type 32 has
  // no facility bits, so 0-1 passes and 7-1 fails. Type 64 needs exactly 16 hex digits, with
  // spaces between them allowed. The very long row of digits must be refused and not wrap round to
  // a small number.
  struct Case {
    int type;
    const char16_t* number;
    BOOL ok;
  } cases[] = {
      {26, u"12-3456", TRUE},     {26, u"255-65535", TRUE},  {26, u"256-1", FALSE},
      {26, u"65536", FALSE},      {26, u"-5", TRUE},         {26, u"12-", FALSE},
      {26, u"", FALSE},           {26, u"abc", FALSE},       {26, u"12-34a5", FALSE},
      {26, u" 12-3456", FALSE},   {26, u"+5", FALSE},        {26, u"1-2-3", FALSE},
      {26, u"99999999999999999999999", FALSE},               {32, u"4294967295", TRUE},
      {32, u"4294967296", FALSE}, {32, u"7-1", FALSE},       {32, u"0-1", TRUE},
      {64, u"0123456789ABCDEF", TRUE},                       {64, u"0123 4567 89ab cdef", TRUE},
      {64, u"0123456789ABCDEG", FALSE},                      {64, u"12345", FALSE},
      {64, u"0123456789ABCDEF0", FALSE},                     {99, u"1", FALSE},
  };
  CUserTableList list;
  // CheckCardNumber is called directly here, so the types have to be loaded by hand; when a folder
  // or text list is read, the reader does it.
  list.LoadCardTypes();
  for (const Case& c : cases)
    EXPECT_EQ(list.CheckCardNumber(c.type, c.number), c.ok) << c.type << " " << Utf8FromWide(CString(c.number));
}

// Files are joined into rows by name: the two for Ann make one row with two photos. The test sets
// no order for the files, so rows are looked up by name and not by index.
TEST_F(UserTableListTest, ImageFolderRows) {
  Touch("[N]Ann[G]3[CT]W26[CN]12-3456[ID1]A-1[EMAIL]a@x.org.jpg");
  Touch("[N]Ann[CT]Nope.JPG");             // no group: kept group; unknown card type flags the row
  Touch("[N]Bob[G]1[ID1]X1.Y.png");
  Touch("[N]Cid.jpeg");                    // new row without a group: skipped
  Touch("[n]Low[G]2.bmp");                 // no name tag: the empty name
  Touch("[N]Dan[G]-4[CT]W26[CN]256-1.jpg");  // card does not fit
  // None of the three counts as an image: the last extension decides, a name without one is passed
  // over, and the folder below is skipped although its name ends in .jpg.
  Touch("[N]Eve[G]x.jpg.txt");
  Touch("[N]Eve[G]1");
  fs::create_directory(dir_ + "/[N]Dir[G]1.jpg");

  zt::ExpectMessageBox(IDYES);
  CUserTableList list;
  int status = -1;
  list.ScanImageFolder(Dir(), &status);
  EXPECT_EQ(status, USERTABLE_OK);
  ASSERT_EQ(Rows(list).size(), 4u);
  // The question counts rows, not files: five images are taken, but the two for Ann are one face
  // ID.
  EXPECT_EQ(zt::Prompts().at(0).text, u"Confirm to import 4 face ID(s).");
  EXPECT_EQ(zt::Prompts().at(0).title, u"Orvanel");
  EXPECT_EQ(zt::Prompts().at(0).owner, nullptr);
  EXPECT_EQ(zt::Prompts().at(0).style & MB_YESNO, static_cast<UINT>(MB_YESNO));

  strUserTable* ann = Row(list, u"Ann");
  ASSERT_NE(ann, nullptr);
  EXPECT_EQ(ann->nGroup, 3);
  EXPECT_EQ(ann->arrPhotos.GetSize(), 2);
  // The unknown card type in one file flags the whole row, yet does not wipe the valid card read
  // from the other.
  EXPECT_EQ(ann->bCardError, 1);
  EXPECT_EQ(ann->strID1, u"A-1");
  EXPECT_EQ(ann->strEmail, u"a@x.org");
  EXPECT_EQ(ann->nCardType, 26);  // the valid card of the other file stays

  strUserTable* bob = Row(list, u"Bob");
  ASSERT_NE(bob, nullptr);
  EXPECT_EQ(bob->strID1, u"X1.Y");
  EXPECT_EQ(bob->bCardError, 0);
  // A row without any card tag has type 0 and no error, which keeps "no card" apart from "bad
  // card".
  EXPECT_EQ(bob->nCardType, 0);
  EXPECT_EQ(Photos(*bob), std::vector<std::u16string>{u"[N]Bob[G]1[ID1]X1.Y.png"});

  strUserTable* low = Row(list, u"");
  ASSERT_NE(low, nullptr);
  EXPECT_EQ(low->nGroup, 2);

  strUserTable* dan = Row(list, u"Dan");
  ASSERT_NE(dan, nullptr);
  EXPECT_EQ(dan->nGroup, -4);
  EXPECT_EQ(dan->bCardError, 1);
  // Facility 256 does not fit in 8 bits, so the number is dropped and the flag set; the row itself
  // stays, with its negative group taken as written.
  EXPECT_TRUE(dan->strCardNo.IsEmpty());
  EXPECT_EQ(Row(list, u"Cid"), nullptr);
}

// One list object is used for all the calls, so each status must come from its own scan. A folder
// that cannot be read is told apart from one without usable images, and neither asks for
// confirmation.
TEST_F(UserTableListTest, ImageFolderStatuses) {
  CUserTableList list;
  int status = -1;
  list.ScanImageFolder(Dir() + u"/missing", &status);
  EXPECT_EQ(status, USERTABLE_LIST_FAILED);

  list.ScanImageFolder(Dir(), &status);  // empty
  EXPECT_EQ(status, USERTABLE_EMPTY);
  Touch("notes.txt");
  // An image whose name has no group starts no row, so the folder still counts as empty.
  Touch("[N]NoGroup.jpg");
  list.ScanImageFolder(Dir(), &status);
  EXPECT_EQ(status, USERTABLE_EMPTY);

  Touch("[N]A[G]1.jpg");
  zt::ExpectMessageBox(IDNO);
  list.ScanImageFolder(Dir(), &status);
  EXPECT_EQ(status, USERTABLE_DECLINED);
  EXPECT_EQ(list.m_pCardTypes, nullptr);  // the table lives only while a source is read
}

// The same list in each encoding the reader knows.
std::string Encode(const std::u16string& text, int encoding) {
  std::string out;
  switch (encoding) {
    case 0: {  // FF FE
      out = "\xFF\xFE";
      // Low byte first: U+738B becomes 8B 73 here and 73 8B in the next case.
      for (char16_t c : text) out += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
      break;
    }
    case 1: {  // FE FF
      out = "\xFE\xFF";
      for (char16_t c : text) out += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
      break;
    }
    case 2: out = "\xEF\xBB\xBF" + Utf8FromWide(CString(text.c_str())); break;
    default: out = Utf8FromWide(CString(text.c_str())); break;  // ANSI: ASCII text only
  }
  return out;
}

TEST_F(UserTableListTest, TextListInEachEncoding) {
  // The folder exists, but g7a.jpg and sub/g7b.jpg do not. Their rows are still made, so a missing
  // photo is no reason to refuse a line.
  fs::create_directory(dir_ + "/sub");
  // The fields are number, card type, name and photo, then KEY=value pairs. An empty quoted field
  // takes no place: in the second entry W26 still counts as the type. A pair is split at its first
  // "=", so ID2=k=v gives k=v. The unknown key X and the field without "=" are passed over. Line
  // ends of both kinds and a blank line are mixed in.
  const std::u16string text =
      u"\"123-45678\" \"W26\" \"Guest 7\" \"g7a.jpg\" \"G=2\" \"ID1=A-77\"\r\n"
      u"\r\n"
      u"\"1-2\" \"\" \"W26\" \"Guest 7\" \"sub/g7b.jpg\" \"EMAIL=\" \"X=1\" \"ID2=k=v\" \"noequals\"\n"
      u"\"5\" \"W26\" \"Guest 7\" \"../out.jpg\" \"G=9\"\n"             // refused photo: no row, no group
      u"\"5\" \"W26\" \"Mal\" \"/etc/passwd\"\n"
      u"\"5\" \"W26\" \"Mal\" \"sub\\..\\..\\x.jpg\"\n"
      u"\"5\" \"W26\" \"Mal\" \"C:x.jpg\"\n"
      u"\"77\" \"Nope\" \"Zed\" \"z.jpg\" \"ID1=Z\"\n"                  // unknown card type: row with the flag
      u"\"77\" \"W26\" \"Few\"\n"                                       // fewer than four fields
      u"\"99999\" \"W26\" \"Fat\" \"f.jpg\"\n";                         // number above 16 bits
  for (int encoding = 0; encoding < 4; ++encoding) {
    SCOPED_TRACE(encoding);
    CUserTableList list;
    EXPECT_EQ(ReadConfirmed(list, Encode(text, encoding)), USERTABLE_OK);
    // Three rows, in the order of their first line in the file, so they can be indexed. The lines
    // for Mal and Few make none.
    ASSERT_EQ(Rows(list).size(), 3u);
    strUserTable* g = Rows(list)[0];
    EXPECT_EQ(g->strName, u"Guest 7");
    EXPECT_EQ(Photos(*g), (std::vector<std::u16string>{u"g7a.jpg", u"sub/g7b.jpg"}));
    // The first line's group: the refused line with G=9 must change neither the group nor the card
    // of the existing row.
    EXPECT_EQ(g->nGroup, 2);
    EXPECT_EQ(g->strID1, u"A-77");
    EXPECT_EQ(g->strID2, u"k=v");
    EXPECT_TRUE(g->strEmail.IsEmpty());
    EXPECT_EQ(g->nCardType, 26);
    EXPECT_EQ(g->strCardNo, u"1-2");  // the later line's card went through the check again
    EXPECT_EQ(g->bCardError, 0);

    strUserTable* z = Rows(list)[1];
    EXPECT_EQ(z->strName, u"Zed");
    EXPECT_EQ(z->bCardError, 1);
    EXPECT_EQ(z->strID1, u"Z");
    EXPECT_EQ(Rows(list)[2]->strName, u"Fat");
    // 99999 is above 65535, the most 16 bits can hold, so the row stays but is flagged.
    EXPECT_EQ(Rows(list)[2]->bCardError, 1);
    EXPECT_EQ(Row(list, u"Mal"), nullptr);
    zt::Verify();
  }
}

TEST_F(UserTableListTest, TextListUnicodeNamesAndLinkOutOfFolder) {
  // Lies beside the test folder and not in it, so TearDown does not remove it; the test does so at
  // its end.
  const std::string outside = dir_ + "-outside.jpg";
  zltest::WriteFile(outside, "x");
  fs::create_symlink(outside, dir_ + "/link.jpg");
  Touch("real.jpg");
  const std::u16string text =
      u"\"1\" \"Num32\" \"Zo\u00eb \u738b\" \"real.jpg\"\n"
      u"\"1\" \"Num32\" \"Link\" \"link.jpg\"\n";
  // Stops before encoding 3, which carries ASCII only and could not hold these names.
  for (int encoding = 0; encoding < 3; ++encoding) {
    SCOPED_TRACE(encoding);
    CUserTableList list;
    EXPECT_EQ(ReadConfirmed(list, Encode(text, encoding)), USERTABLE_OK);
    // The link has a harmless name inside the folder but leads out of it, so its line is refused
    // and one row is left.
    ASSERT_EQ(Rows(list).size(), 1u);
    EXPECT_EQ(Rows(list)[0]->strName, u"Zo\u00eb \u738b");
    EXPECT_EQ(Rows(list)[0]->nCardType, 32);
  }
  fs::remove(outside);
}

TEST_F(UserTableListTest, TextListWithoutRowsOrFile) {
  CUserTableList list;
  int status = -1;
  // A missing text file reports EMPTY, unlike a missing image folder, which has a status of its
  // own.
  list.ReadTextList(Dir() + u"/none.txt", &status);
  EXPECT_EQ(status, USERTABLE_EMPTY);
  // Neither line makes a row: the first lacks the photo, and the second has four fields that are
  // all empty. No box is expected, since there is nothing to confirm.
  zltest::WriteFile(dir_ + "/list.txt", "\"1\" \"W26\" \"OnlyThree\"\r\n\"\" \"\" \"\" \"\"\r\n");
  list.ReadTextList(Dir() + u"/list.txt", &status);
  EXPECT_EQ(status, USERTABLE_EMPTY);
}

// Load's prompts run from a worker thread, as the import tool calls it.
TEST_F(UserTableListTest, LoadPromptsFromWorker) {
  Touch("[N]A[G]1.jpg");
  zltest::WriteFile(dir_ + "/list.txt", "\"1\" \"W26\" \"B\" \"b.jpg\"\r\n");
  // The answers are listed in the order the prompts appear: first the picker, then the question if
  // something was picked. A null folder stands for the test's own folder.
  struct Run {
    BOOL images;
    std::vector<zt::Answer> answers;
    int status;
    const char16_t* folder;
  } runs[] = {
      {TRUE, {{zt::PromptKind::Folder, 0, {}}}, USERTABLE_CANCELLED, u""},
      {FALSE, {{zt::PromptKind::FileOpen, 0, {}}}, USERTABLE_CANCELLED, u""},
      {TRUE, {{zt::PromptKind::Folder, 0, {Dir().GetString()}}, {zt::PromptKind::MessageBox, IDYES, {}}},
       USERTABLE_OK, nullptr},
      {FALSE,
       {{zt::PromptKind::FileOpen, 0, {(Dir() + u"/list.txt").GetString()}}, {zt::PromptKind::MessageBox, IDNO, {}}},
       USERTABLE_DECLINED, nullptr},
  };
  for (Run& r : runs) {
    // Queued before the thread starts, so an answer is ready however soon the worker asks.
    for (const zt::Answer& a : r.answers) zt::Expect(a);
    CUserTableList list;
    int status = -1;
    BOOL ok = -1;
    bool done = false;
    std::thread worker([&] {
      ok = list.Load(r.images, &status);
      done = true;
    });
    // This thread has to keep handling messages while the worker waits for its prompts. Joining at
    // once could leave both waiting for each other.
    EXPECT_TRUE(zt::PumpUntil([&] { return done; }));
    worker.join();
    EXPECT_EQ(status, r.status);
    // Load returns TRUE for OK alone; declining the question counts as failure just as cancelling
    // the picker does.
    EXPECT_EQ(ok, r.status == USERTABLE_OK);
    // For a text list the folder is the one that holds the file. It stays set when the question is
    // declined and is empty when nothing was picked.
    EXPECT_EQ(list.m_strFolder, r.folder ? r.folder : Dir().GetString());
    ASSERT_FALSE(zt::Prompts().empty());
    // The first prompt is the picker in all four runs, so the filter and style below are the file
    // dialog's and not the message box's.
    const zt::Prompt& first = zt::Prompts().front();
    EXPECT_TRUE(first.fromWorkerThread);
    EXPECT_EQ(first.owner, nullptr);
    if (!r.images) {
      EXPECT_EQ(first.filter, u"*.txt|*.txt|");
      EXPECT_TRUE(first.defExt.empty());
      EXPECT_TRUE(first.style & OFN_HIDEREADONLY);
    }
    zt::Verify();
  }
}

}  // namespace
