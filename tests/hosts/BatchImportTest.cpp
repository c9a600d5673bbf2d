// Batch import started from the device list on a fake device: the person list's
// prompts, what the device holds afterwards, the rows of the results window and how
// a run ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "DlgCamSearch.h"
#include "DlgFaceIO.h"
#include "DlgLoading.h"
#include "FakeDevice.h"
#include "TestEnv.h"
#include "Utf8Text.h"
#include "testing.h"

namespace fs = std::filesystem;
namespace zt = zlui::testing;

namespace {

// Tests that must tell two pictures apart pass another third argument: the stored record of Old
// holds this picture, and its replacement is made with 3.
const std::string kJpeg = zlfake::MakeJpeg(64, 64, 1);

// The result starts at -1, which is neither the 0 nor the 1 the tests expect. A name without a
// row, looked up with rows[...], therefore fails the comparison.
struct Row {
  int result = -1;
  std::u16string message, detail;
};

// A test writes files into dir_, opens the list, queues the answers to the prompts and calls Run;
// the rows map then holds what the results window listed. The members are public because the setup
// functions in RunEndings reach them through a BatchImportTest reference, which protected access
// would not allow from a derived test.
class BatchImportTest : public ::testing::Test {
 public:
  void SetUp() override {
    zt::SetFailureReporter([](const std::string& s) { ADD_FAILURE() << s; });
    zt::SetDpi(96);
    fs::create_directories(zltest::CommonAppData() + "/Zelvantor");
    // The folder carries the test's name, so tests do not see each other's pictures. It is emptied
    // first in case an earlier run ended before TearDown.
    dir_ = zltest::TempDir() + "/batch-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // A test may already have closed the list and reset dlg, so both the object and its window are
    // checked. The window has to go before the object that owns it.
    if (dlg && dlg->m_hWnd) dlg->DestroyWindow();
    dlg.reset();
    zt::PumpFor(5);
    zt::Verify();
    fs::remove_all(dir_);
  }
  // The device list in host mode 6 with the fake as its one entry, queried.
  void Open(zlfake::FakeDevice& d) {
    strHostDevice r;
    r.nType = d.Type();
    std::strcpy(r.szName, "Dev");
    std::strcpy(r.szAddress, "127.0.0.1");
    std::strcpy(r.szUser, d.User().c_str());
    std::strcpy(r.szPassword, d.Password().c_str());
    r.nPort = d.Port();
    dlg = std::make_unique<CDlgCamSearch>(IDD_DLG_CAMSEARCH);
    dlg->SetHosts(1, &r, 1, 0);
    ASSERT_TRUE(dlg->Create(IDD_DLG_CAMSEARCH, nullptr));
    dlg->ShowWindow(SW_SHOW);
    // Waiting for the ready state lets a test set faults and take its Lists baseline after the
    // first query. A failed ASSERT here leaves Open only, not the calling test.
    ASSERT_TRUE(zt::PumpUntil([&] { return Entry()->m_nState == DEVICE_STATE_READY; }));
  }
  // Ends a case of a table: the window goes, the prompts are checked.
  void CloseList() {
    // In a test that loops over cases the fake device is local to one pass, so the list must be
    // gone before the pass ends. TearDown would come too late for that.
    dlg->DestroyWindow();
    dlg.reset();
    zt::Verify();
  }
  CDeviceInfo_Search* Entry() { return dlg->m_HostList.GetHead(); }
  void File(const std::string& name, const std::string& bytes) { zltest::WriteFile(dir_ + "/" + name, bytes); }
  std::u16string Dir() const { return WideFromUtf8(dir_).GetString(); }
  // Runs the row menu's command on the entry until the tool is gone. With bResults the
  // results window is expected (CaptureResults).
  void Run(int nCommand, bool bResults) {
    // The handler must be in place before the run starts, since the results window is modal and is
    // closed by it. Only CaptureResults clears rows and shown, so within one test a run without
    // results has to come before the runs with them.
    if (bResults) CaptureResults();
    // Command 14 asks for a folder of pictures, 15 for a text list. The call returns while the run
    // is still going; the prompts and the end of the run are handled by the message pumping below.
    dlg->StartBatchImport(Entry(), nCommand);
    EXPECT_FALSE(dlg->IsWindowEnabled()) << "the list waits for the tool";
    ASSERT_TRUE(zt::PumpUntil([&] { return !dlg->m_pToolWnd && dlg->IsWindowEnabled(); }, 30000));
    EXPECT_EQ(shown, bResults);
  }
  // The next results window: its rows are kept by person and it is closed.
  void CaptureResults() {
    rows.clear();
    shown = false;
    // The rows are copied while the results window is open, because the tool that owns m_Logs is
    // gone once the run is over. Without the cancel command at the end the modal window would stay
    // open and the run would not finish.
    zt::OnModal([this](HWND h) {
      shown = true;
      auto* tool = static_cast<CDlgFaceIO*>(dlg->m_pToolWnd);
      for (POSITION pos = tool->m_Logs.GetHeadPosition(); pos;) {
        const strLog* l = tool->m_Logs.GetNext(pos);
        // The map is keyed by person, so a second log entry for the same name would replace the
        // first and not raise rows.size().
        rows[l->strPerson.GetString()] = {l->nResult, l->strMessage.GetString(), l->strDetail.GetString()};
      }
      ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
  }
  // Holds the device's answer to the first registration until released.
  struct HeldRegister {
    // Both flags are shared between the thread that answers for the device and the test's thread,
    // hence atomic.
    std::atomic<bool> sending{false}, release{false};
    explicit HeldRegister(zlfake::FakeDevice& d) : dev(d) {
      dev.SetOverride([this](const zlfake::RecordedRequest& rq) -> std::optional<std::string> {
        // Only the first registration really waits: release stays true once set, so later ones
        // pass straight through.
        if (rq.apibody.find("\"register_user\"") != std::string::npos) {
          sending = true;
          while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // An empty optional leaves the answer to the fake device itself, so the held person is
        // still stored after the release.
        return std::nullopt;
      });
    }
    // The release comes first so that an answer still waiting in the loop can finish, also when a
    // failed ASSERT leaves the test early. The override refers to this object and must be removed
    // before it goes.
    ~HeldRegister() {
      release = true;
      dev.SetOverride(nullptr);
    }
    zlfake::FakeDevice& dev;
  };
  // Starts a run of four persons; returns once the first one is being sent.
  void StartHeldRun(HeldRegister& held, bool bResults) {
    for (int i = 1; i <= 4; ++i) File("[N]P" + std::to_string(i) + "[G]0.jpg", kJpeg);
    zt::ExpectFolder(Dir());
    zt::ExpectMessageBox(IDYES);
    if (bResults) CaptureResults();
    dlg->StartBatchImport(Entry(), 14);
    // From here on the first person is in the middle of its request, so the test can act on the
    // run knowing that the second has not been started.
    ASSERT_TRUE(zt::PumpUntil([&] { return held.sending.load(); }));
  }
  // The store is locked because the device's threads use it too. The person is returned as a copy,
  // which stays valid after the lock is released; an unknown name gives an empty optional, which
  // callers must not dereference.
  static std::optional<zlfake::Person> Named(zlfake::FakeDevice& d, const std::string& name) {
    std::lock_guard<std::mutex> l(d.GetStore().mu);
    for (const auto& p : d.GetStore().people)
      if (p.name == name) return p;
    return std::nullopt;
  }
  // Reads of the device's person list or count: the run's own and the entry's queries.
  static size_t Lists(zlfake::FakeDevice& d) {
    size_t n = 0;
    for (const auto& rq : d.Requests()) n += rq.apibody.find("\"namelist\"") != std::string::npos;
    return n;
  }

  std::string dir_;
  std::unique_ptr<CDlgCamSearch> dlg;
  std::map<std::u16string, Row> rows;
  bool shown = false;
};

TEST_F(BatchImportTest, TaggedFolderReachesTheDevice) {
  zlfake::FakeDevice dev(3);
  ASSERT_TRUE(dev.Start());
  // The record has a uuid of its own, so the checks can tell an update of Old from a second person
  // with the same name.
  zlfake::Person old;
  old.uuid = "u-old";
  old.name = "Old";
  old.pictures = {zlfake::Base64Encode(kJpeg)};
  dev.GetStore().AddPerson(old);
  Open(dev);

  // Both Ann files become one person with two pictures. Group 1 and the id A-1 come from this
  // name; the second file has no such tags and does not clear them.
  File("[N]Ann[G]1[ID1]A-1.jpg", kJpeg);
  File("[N]Ann.jpg", zlfake::MakeJpeg(64, 64, 2));
  File("[N]Old[G]0.jpg", zlfake::MakeJpeg(64, 64, 3));
  File("[N]Half[G]0.jpg", kJpeg);
  // One usable picture is enough: Half is registered with the jpg and the png is named in the
  // detail. Broken has no usable picture at all, so its row fails.
  File("[N]Half[G]0.png", "not a picture");
  File("[N]Broken[G]0.bmp", "not a picture");
  File("[N]Grp[G]2.jpg", kJpeg);  // groups 0 and 1 are configured
  File("[N][G]0.jpg", kJpeg);
  File("notes.txt", "ignored");
  zt::ExpectFolder(Dir());
  zt::ExpectMessageBox(IDYES);
  const size_t lists = Lists(dev);
  Run(14, true);

  ASSERT_EQ(zt::Prompts().size(), 2u);
  // Eight picture files give six persons, as Ann and Half have two files each. The blank name and
  // the persons that fail later are counted too; notes.txt is not.
  EXPECT_EQ(zt::Prompts()[1].text, u"Confirm to import 6 face ID(s).");
  for (const zt::Prompt& p : zt::Prompts()) EXPECT_FALSE(p.fromWorkerThread) << "prompts run on the window's thread";

  EXPECT_EQ(rows[u"Ann"].result, 1);
  EXPECT_EQ(rows[u"Ann"].message, u"Register user successfully");
  EXPECT_EQ(rows[u"Old"].result, 1);
  EXPECT_EQ(rows[u"Half"].result, 1);
  EXPECT_EQ(rows[u"Half"].detail, u"Some images do not meet the requirements - [N]Half[G]0.png");
  EXPECT_EQ(rows[u"Broken"].result, 0);
  EXPECT_EQ(rows[u"Broken"].message, u"Some images do not meet the requirements");
  EXPECT_EQ(rows[u"Grp"].message, u"Please select a valid group");
  EXPECT_EQ(rows[u""].message, u"Some fields can not be blank");
  // The lookups above would have added any missing name, so this count shows that there is no row
  // beyond those six.
  EXPECT_EQ(rows.size(), 6u);

  EXPECT_EQ(dev.GetStore().Count(), 3u) << "Old was sent under its own record";
  auto ann = Named(dev, "Ann");
  ASSERT_TRUE(ann);
  EXPECT_EQ(ann->pictures.size(), 2u);
  EXPECT_EQ(ann->adv_group, "1");
  EXPECT_EQ(ann->custom_info["id"].asString(), "A-1");
  EXPECT_EQ(Named(dev, "Old")->uuid, "u-old");
  EXPECT_EQ(Named(dev, "Old")->pictures, std::vector<std::string>{zlfake::Base64Encode(zlfake::MakeJpeg(64, 64, 3))});
  EXPECT_EQ(Named(dev, "Half")->pictures.size(), 1u);
  // The two further reads are one by the run itself and one by the entry's new query. The latter
  // may still be under way when Run returns, hence the wait. The count of 3 is Old, Ann and Half.
  EXPECT_TRUE(zt::PumpUntil([&] { return Lists(dev) == lists + 2 && Entry()->m_nCount == 3; }))
      << "the entry is read again";
}

TEST_F(BatchImportTest, TextListWithCardsReachesTheDevice) {
  zlfake::FakeDevice dev(8);
  ASSERT_TRUE(dev.Start());
  Open(dev);
  File("b1.jpg", kJpeg);
  File("b2.jpg", zlfake::MakeJpeg(48, 48, 5));
  File("c.jpg", kJpeg);
  // The two Bea lines share card and name and become one person with both pictures; the group and
  // e-mail of the first line are kept. In 26-bit Wiegand the part before the dash has 8 bits, so
  // 12 fits while 999 exceeds 255 and Cid is refused.
  File("list.txt",
       "\xEF\xBB\xBF\"12-3456\" \"W26\" \"Bea\" \"b1.jpg\" \"G=1\" \"EMAIL=bea@example.org\"\r\n"
       "\"12-3456\" \"W26\" \"Bea\" \"b2.jpg\"\r\n"
       "\"999-1\" \"W26\" \"Cid\" \"c.jpg\"\r\n");
  zt::ExpectFile(zt::PromptKind::FileOpen, {Dir() + u"/list.txt"});
  zt::ExpectMessageBox(IDYES);
  Run(15, true);

  EXPECT_EQ(rows[u"Bea"].result, 1);
  EXPECT_EQ(rows[u"Cid"].message, u"Card number information is incorrect");
  auto bea = Named(dev, "Bea");
  ASSERT_TRUE(bea);
  EXPECT_EQ(bea->pictures.size(), 2u);
  EXPECT_EQ(bea->adv_group, "1");
  EXPECT_EQ(bea->custom_info["email"].asString(), "bea@example.org");
  EXPECT_FALSE(Named(dev, "Cid"));
}

// Names by their UTF-8 bytes (type 1: 26), and the person limit: once the device says
// it is full, new persons are refused without a request while known ones are sent.
TEST_F(BatchImportTest, NameAndPersonLimits) {
  zlfake::FakeDevice dev(1);
  ASSERT_TRUE(dev.Start());
  zlfake::Person known;
  known.uuid = "u-known";
  known.name = "Known";
  known.pictures = {zlfake::Base64Encode(kJpeg)};
  dev.GetStore().AddPerson(known);
  // Known takes one of the two places, which leaves a single free one for the new persons in the
  // list.
  dev.GetStore().maxPeople = 2;
  Open(dev);
  // The names sit on both sides of the limit: 26 bytes pass and 27 do not. The third has only 9
  // characters, but at 3 bytes each it makes 27 bytes and is refused as well.
  const std::string n26(26, 'a'), n27(27, 'b'), zh9 = "\xE5\xBC\xA0\xE4\xB8\x89\xE6\x9D\x8E\xE5\x9B\x9B\xE7\x8E\x8B"
                                                        "\xE4\xBA\x94\xE8\xB5\xB5\xE5\x85\xAD\xE5\xAD\x99";
  std::string list;
  // The order matters: the 26-byte name takes the last place, New1 meets the device's refusal,
  // New2 is then refused without a request, and Known comes last to show that updates still go
  // out.
  for (const std::string& name : {n26, n27, zh9, std::string("New1"), std::string("New2"), std::string("Known")})
    list += "\"1-1\" \"W26\" \"" + name + "\" \"p.jpg\"\r\n";
  File("p.jpg", kJpeg);
  File("list.txt", "\xEF\xBB\xBF" + list);
  zt::ExpectFile(zt::PromptKind::FileOpen, {Dir() + u"/list.txt"});
  zt::ExpectMessageBox(IDYES);
  Run(15, true);

  const std::u16string tooLong = u"Face ID name exceeded max size";
  EXPECT_EQ(rows[WideFromUtf8(n26).GetString()].result, 1);
  EXPECT_EQ(rows[WideFromUtf8(n27).GetString()].message, tooLong);
  EXPECT_EQ(rows[WideFromUtf8(zh9).GetString()].message, tooLong);
  EXPECT_EQ(rows[u"New1"].result, 0) << "the device refuses it: full from now on";
  EXPECT_EQ(rows[u"New2"].message, u"The camera\u2019s database has reached its user limit.");
  EXPECT_EQ(rows[u"Known"].result, 1);
  EXPECT_EQ(Named(dev, "Known")->uuid, "u-known");
  EXPECT_EQ(dev.GetStore().Count(), 2u);
  size_t registers = 0;
  for (const auto& rq : dev.Requests()) registers += rq.apibody.find("\"register_user\"") != std::string::npos;
  EXPECT_EQ(registers, 3u) << n26 << ", New1 and Known";
}

// How a run ends: the box shown, whether the results window comes and the entry is
// read again.
TEST_F(BatchImportTest, RunEndings) {
  struct Case {
    const char* what;
    // Called after the list has been opened, so the faults hit the run and not the entry's first
    // query.
    std::function<void(BatchImportTest&, zlfake::FakeDevice&)> setup;  // files and faults
    std::vector<zt::Answer> answers;
    const char16_t* box;  // nullptr: none
    bool results;
    size_t rowCount;
    size_t lists;  // reads of the person list during and after the run
  };
  const zt::Answer yes{zt::PromptKind::MessageBox, IDYES, {}};
  // The folder's path is known only at run time, so the table holds "*" in its place and the loop
  // puts this answer in. A folder answer without paths stands for a cancelled dialog.
  auto folder = [](BatchImportTest& t) { return zt::Answer{zt::PromptKind::Folder, 0, {t.Dir()}}; };
  auto five = [](BatchImportTest& t, zlfake::FakeDevice&) {
    // Five persons are more than any case gets through, so the row count shows where the run
    // stopped: after 1 with full storage, after 3 when the sends fail.
    for (int i = 1; i <= 5; ++i) t.File("[N]P" + std::to_string(i) + "[G]0.jpg", kJpeg);
  };
  Case cases[] = {
      {"folder dialog cancelled", five, {{zt::PromptKind::Folder, 0, {}}}, nullptr, false, 0, 0},
      {"No to the confirmation", five, {{zt::PromptKind::Folder, 0, {u"*"}}, {zt::PromptKind::MessageBox, IDNO, {}}},
       nullptr, false, 0, 0},
      {"no person in the folder", [](BatchImportTest& t, zlfake::FakeDevice&) { t.File("a.txt", "x"); },
       {{zt::PromptKind::Folder, 0, {u"*"}}}, u"User not found!", false, 0, 0},
      {"person list unreadable",
       [five](BatchImportTest& t, zlfake::FakeDevice& d) {
         five(t, d);
         d.SetFault({.httpStatus = 500, .nonJson = true});
       },
       {{zt::PromptKind::Folder, 0, {u"*"}}, yes}, u"Connection Failed", false, 0, 1},
      {"storage full",
       [five](BatchImportTest& t, zlfake::FakeDevice& d) {
         five(t, d);
         d.GetStore().maxDbBytes = 1;
       },
       {{zt::PromptKind::Folder, 0, {u"*"}}, yes}, u"Storage space is full", true, 1, 2},
      {"three sends in a row not reaching the device",
       [five](BatchImportTest& t, zlfake::FakeDevice& d) {
         five(t, d);
         // The person list still comes; every later request is cut off.
         d.SetOverride([&d](const zlfake::RecordedRequest& rq) -> std::optional<std::string> {
           // The fault is set while the list request is being handled, so the sends after it are
           // dropped. The entry's new query is cut off too, but it still counts as the second
           // read.
           if (rq.apibody.find("namelist") != std::string::npos) d.SetFault({.drop = true});
           return std::nullopt;
         });
       },
       {{zt::PromptKind::Folder, 0, {u"*"}}, yes}, u"Connection Failed", true, 3, 2},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    zlfake::FakeDevice dev(3);
    ASSERT_TRUE(dev.Start());
    Open(dev);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.setup(*this, dev);
    for (zt::Answer a : c.answers) {
      if (a.kind == zt::PromptKind::Folder && !a.paths.empty()) a = folder(*this);
      zt::Expect(a);
    }
    // The closing box is queued behind the table's answers because it is the last prompt of a run.
    if (c.box) zt::ExpectMessageBox(IDOK);
    const size_t lists = Lists(dev);
    Run(14, c.results);
    EXPECT_EQ(rows.size(), c.rowCount);
    const auto& prompts = zt::Prompts();
    // The confirmation is a message box too and is the last prompt after a No. The plain MB_OK
    // style tells the closing box from it.
    const bool boxShown = !prompts.empty() && prompts.back().kind == zt::PromptKind::MessageBox &&
                          prompts.back().style == MB_OK;
    EXPECT_EQ(boxShown, c.box != nullptr);
    if (c.box && boxShown) {
      EXPECT_EQ(prompts.back().text, c.box);
    }
    if (c.results) {
      EXPECT_TRUE(zt::PumpUntil([&] { return Lists(dev) == lists + c.lists; })) << "the entry is read again";
    } else {
      // That no query follows can only be seen by giving it some time to appear.
      zt::PumpFor(100);
      EXPECT_EQ(Lists(dev), lists + c.lists) << "no new query of the entry";
    }
    dev.SetOverride(nullptr);
    CloseList();
  }
}

// Escape in the loading window stops the run before the next person; what was done
// so far is shown.
TEST_F(BatchImportTest, AbortStopsBeforeTheNextPerson) {
  zlfake::FakeDevice dev(3);
  ASSERT_TRUE(dev.Start());
  Open(dev);
  // Declared after the device, so it is destroyed first and can still remove its override.
  HeldRegister held(dev);
  StartHeldRun(held, true);
  auto* tool = static_cast<CDlgFaceIO*>(dlg->m_pToolWnd);
  ASSERT_TRUE(tool && tool->m_pLoading);
  EXPECT_TRUE(tool->m_pLoading->IsWindowVisible());
  EXPECT_TRUE(zt::PumpUntil([&] { return tool->m_pLoading->m_strMessage == u"Update user(Press Esc to cancel.) -> 1/4"; }));
  // Escape has to arrive while the first answer is held back; after the release the run could
  // already have moved on to the second person. The person being sent is still completed, which
  // gives one row and one stored person.
  zt::Key(tool->m_pLoading->m_hWnd, VK_ESCAPE);
  held.release = true;
  ASSERT_TRUE(zt::PumpUntil([&] { return !dlg->m_pToolWnd && dlg->IsWindowEnabled(); }, 30000));
  EXPECT_TRUE(shown);
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_EQ(dev.GetStore().Count(), 1u);
}

// The list does not stay disabled when the tool's window cannot be made.
TEST_F(BatchImportTest, ListEnabledWhenTheToolCannotBeCreated) {
  zlfake::FakeDevice dev(3);
  ASSERT_TRUE(dev.Start());
  Open(dev);
  CDlgFaceIO::s_nTestTemplate = 59999;  // no such template
  dlg->StartBatchImport(Entry(), 14);
  // The value is static and would break the tool in later tests, so it is put back before anything
  // is checked.
  CDlgFaceIO::s_nTestTemplate = 0;
  EXPECT_TRUE(dlg->IsWindowEnabled());
  EXPECT_EQ(dlg->m_pToolWnd, nullptr);
  EXPECT_EQ(CDlgFaceIO::s_pCurrent.load(), nullptr);
}

// The XML device type updates a person it has after fetching its record; when the
// fetch fails the row fails and no update is sent.
TEST_F(BatchImportTest, XmlDeviceUpdatesKnownPersons) {
  for (bool fetchFails : {false, true}) {
    SCOPED_TRACE(fetchFails ? "fetch fails" : "fetch works");
    zlfake::FakeDevice dev(10);
    ASSERT_TRUE(dev.Start());
    zlfake::Person xia;
    xia.uuid = "7";
    xia.name = "Xia";
    xia.pictures = {zlfake::Base64Encode(kJpeg)};
    dev.GetStore().AddPerson(xia);
    // Xia holds id 7, so the next person added gets 8 and the two do not collide.
    dev.GetStore().nextXmlId = 8;
    Open(dev);
    if (fetchFails)
      dev.SetOverride([](const zlfake::RecordedRequest& rq) -> std::optional<std::string> {
        // Only the fetch of a single record by its id is made to fail; other requests to this path
        // are answered as usual.
        if (rq.path == "/GetTargetFace" && rq.body.find("byPersonID") != std::string::npos)
          return std::string("<?xml version=\"1.0\"?><config><status errorCode=\"4\">fail</status></config>");
        return std::nullopt;
      });
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    File("[N]Xia[G]1[ID1]N-1.jpg", zlfake::MakeJpeg(64, 64, 7));
    File("[N]Yan[G]0.jpg", kJpeg);
    zt::ExpectFolder(Dir());
    zt::ExpectMessageBox(IDYES);
    Run(14, true);

    EXPECT_EQ(rows[u"Yan"].result, 1);
    EXPECT_EQ(rows[u"Xia"].result, fetchFails ? 0 : 1);
    size_t edits = 0;
    for (const auto& rq : dev.Requests()) edits += rq.path == "/EditTargetFace";
    EXPECT_EQ(edits, fetchFails ? 0u : 1u);
    // Xia and Yan make two in both passes, so a failed fetch does not lead to Xia being added as a
    // new person.
    EXPECT_EQ(dev.GetStore().Count(), 2u) << "Xia is not added again";
    if (!fetchFails) {
      // This device type keeps the ID1 value in the comment, where the test with type 3 finds it
      // in custom_info.
      EXPECT_EQ(Named(dev, "Xia")->comment, "N-1");
    }
    dev.SetOverride(nullptr);
    CloseList();
  }
}

// Closing the device list during a run stops the run before its next person and
// does not hang.
TEST_F(BatchImportTest, ClosingTheListStopsTheRun) {
  zlfake::FakeDevice dev(3);
  ASSERT_TRUE(dev.Start());
  Open(dev);
  HeldRegister held(dev);
  StartHeldRun(held, false);
  // DestroyWindow blocks the test's thread until the held person is done, so the release has to
  // come from another thread. The delay gives the closing time to begin first.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    held.release = true;
  });
  dlg->DestroyWindow();  // waits for the person being sent
  releaser.join();
  EXPECT_EQ(dev.GetStore().Count(), 1u);
  EXPECT_EQ(CDlgFaceIO::s_pCurrent.load(), nullptr);
  // The list object goes while the device and the held request still exist; both are locals and
  // would be gone by TearDown.
  dlg.reset();
}

}  // namespace
