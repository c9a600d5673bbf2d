// The device list's database export into a backup file and import from one, against
// fake devices and a fake host application.
#include "DatabaseJob.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "BackupFileReader.h"
#include "DeviceInfo.h"
#include "FaceCmdParser.h"
#include "FakeDevice.h"
#include "FakeHost.h"
#include "FileHelpers.h"
#include "TestEnv.h"
#include "Utf8Text.h"
#include "testing.h"
#include "winuser.h"

namespace fs = std::filesystem;
namespace zt = zlui::testing;

namespace {

std::string GroupFile() { return zltest::CommonAppData() + "/Zelvantor/ZLFaceGroup.ini"; }
std::string BackupPath() { return zltest::TempDir() + "/site.fdb"; }

void SetVersion(CDeviceInfo_Search& e, const char* type, const char* engine, const char* device) {
  std::memset(&e.m_VersionInfo, 0, sizeof e.m_VersionInfo);
  std::strcpy(e.m_VersionInfo.szEngineType, type);
  std::strcpy(e.m_VersionInfo.szEngineVersion, engine);
  std::strcpy(e.m_VersionInfo.szDeviceVersion, device);
}

// A ready entry for a fake device, with the versions its query would have read.
std::unique_ptr<CDeviceInfo_Search> Entry(zlfake::FakeDevice& dev, const char16_t* name) {
  auto e = std::make_unique<CDeviceInfo_Search>();
  e->nDeviceType = dev.Type();
  e->strAddress = "127.0.0.1";
  e->nPort = dev.Port();
  e->strUser = dev.User().c_str();
  e->strPassword = dev.Password().c_str();
  e->m_strName = name;
  EXPECT_TRUE(e->EnsureConnection());
  e->m_nState = DEVICE_STATE_READY;
  auto& st = dev.GetStore();
  std::lock_guard<std::mutex> l(st.mu);
  if (dev.Type() == 7) SetVersion(*e, st.frEngineType.c_str(), st.frEngineVersion.c_str(), st.deviceVersion.c_str());
  if (dev.Type() == 3 || dev.Type() == 8) SetVersion(*e, "", "", st.engineVer.c_str());
  return e;
}

std::vector<std::string> Names(zlfake::Store& st) {
  std::lock_guard<std::mutex> l(st.mu);
  std::vector<std::string> v;
  for (const auto& p : st.people) v.push_back(p.uuid + "/" + p.name + "/" + std::to_string(p.pictures.size()));
  return v;
}

void SetArchive(zlfake::FakeHost& host, const char* bytes) {
  std::lock_guard<std::mutex> l(host.GetStore().mu);
  host.GetStore().exportArchive = bytes;
}

class DatabaseJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::SetFailureReporter([](const std::string& s) { ADD_FAILURE() << s; });
    fs::create_directories(zltest::CommonAppData() + "/Zelvantor");
    zltest::WriteFile(GroupFile(), "[General]\r\nCurrentGroupNo=2\r\n");
    CDatabaseJob::SetPanelPollInterval(5);
    job.m_pHostList = &hosts;
    job.m_hHostListMutex = mutex = ::CreateMutexW(nullptr, FALSE, nullptr);
    job.m_strFilePath = WideFromUtf8(BackupPath());
    job.m_strOperation = u"Export Data";
  }
  void TearDown() override {
    CDatabaseJob::SetPanelPollInterval(3000);
    for (CDeviceInfo_Search* e : owned) e->WaitForQueries();
    ::CloseHandle(mutex);
    zt::Verify();
  }
  CDeviceInfo_Search* Add(std::unique_ptr<CDeviceInfo_Search> e) {
    hosts.AddTail(e.get());
    owned.push_back(e.get());
    keep.push_back(std::move(e));
    return owned.back();
  }
  int Export(CDeviceInfo_Search* e, int option = 0) {
    int result = -1;
    const BOOL ok = job.ExportDatabase(e, &result, option);
    EXPECT_EQ(static_cast<bool>(ok), result == 0);
    return result;
  }
  int Import(BOOL all, int type, CDeviceInfo_Search* e) {
    int result = -1;
    const BOOL ok = job.ImportDatabase(all, type, e, &result);
    EXPECT_EQ(static_cast<bool>(ok), result == 0);
    return result;
  }

  CDatabaseJob job;
  HANDLE mutex = nullptr;
  CList<CDeviceInfo_Search*, CDeviceInfo_Search*> hosts;
  std::vector<CDeviceInfo_Search*> owned;
  std::vector<std::unique_ptr<CDeviceInfo_Search>> keep;
};

// A server's database goes into a backup file and from there into another server of
// the type; the people arrive as they were, and the PC's groups come back with it.
TEST_F(DatabaseJobTest, RoundTripBetweenServersOfOneType) {
  for (int type : {3, 8, 5}) {
    SCOPED_TRACE(type);
    zlfake::FakeDevice src(type), dst(type);
    ASSERT_TRUE(src.Start());
    ASSERT_TRUE(dst.Start());
    src.GetStore().Fill(5);
    dst.GetStore().Fill(1);
    CDeviceInfo_Search* a = Add(Entry(src, u"Source"));
    CDeviceInfo_Search* b = Add(Entry(dst, u"Target"));
    zltest::WriteFile(GroupFile(), "groups of the source");
    ASSERT_EQ(Export(a), 0);
    const bool withVersion = type != 5;
    {
      CTempWorkFolder staging("zltest");
      CBackupFileReader r;
      ASSERT_EQ(r.Read(WideFromUtf8(BackupPath()), type, WideFromUtf8(staging.Dir())), 0);
      const auto archive = fs::file_size(Utf8FromWide(r.m_strArchivePath));
      EXPECT_EQ(fs::file_size(BackupPath()), 244 + archive + 20 + (withVersion ? 780 : 0));
    }
    zltest::WriteFile(GroupFile(), "groups of this PC");
    ASSERT_EQ(Import(FALSE, 0, b), 0) << Utf8FromWide(job.m_strImportError);
    EXPECT_EQ(Names(dst.GetStore()), Names(src.GetStore()));
    EXPECT_EQ(zltest::ReadFile(GroupFile()), "groups of the source");
    EXPECT_EQ(zltest::ReadFile(GroupFile() + ".bak"), "groups of this PC");
    EXPECT_EQ(b->m_nFlag, 0);
    b->WaitForQueries();  // the target is queried again
    EXPECT_EQ(b->m_nState, DEVICE_STATE_READY);
    hosts.RemoveAll();
  }
  // Nothing of the jobs is left in the temporary folder but the backup file.
  for (const auto& e : fs::directory_iterator(zltest::TempDir())) EXPECT_EQ(e.path().filename(), "site.fdb");
}

// The panel prepares its export over several polls (each reported) and takes the
// backup back through its upload form.
TEST_F(DatabaseJobTest, PanelRoundTripReportsPreparation) {
  zlfake::FakeDevice src(7), dst(7);
  ASSERT_TRUE(src.Start());
  ASSERT_TRUE(dst.Start());
  src.GetStore().Fill(3);
  src.GetStore().exportPolls = 2;
  CDeviceInfo_Search* a = Add(Entry(src, u"Door A"));
  CDeviceInfo_Search* b = Add(Entry(dst, u"Door B"));
  std::vector<std::u16string> progress;
  job.m_fnProgress = [&](DWORD tick, const CString& text) {
    EXPECT_NE(tick, 0u);
    progress.push_back(text.GetString());
  };
  ASSERT_EQ(Export(a), 0);
  ASSERT_EQ(progress.size(), 2u);
  EXPECT_EQ(progress[0].rfind(u"Export Data - Database Preparing ", 0), 0u);
  EXPECT_NE(progress[0].find(u"% (Press Esc to cancel.)"), std::u16string::npos);
  ASSERT_EQ(Import(FALSE, 0, b), 0) << Utf8FromWide(job.m_strImportError);
  EXPECT_EQ(Names(dst.GetStore()), Names(src.GetStore()));
  EXPECT_EQ(b->m_strStatus, CString(u"SUCCESS"));
}

// Escape while the panel prepares: code 16 and no file; an older backup stays.
TEST_F(DatabaseJobTest, CancelDuringPanelPreparationLeavesNoFile) {
  zlfake::FakeDevice panel(7);
  ASSERT_TRUE(panel.Start());
  panel.GetStore().exportPolls = 100;
  CDeviceInfo_Search* e = Add(Entry(panel, u"Door"));
  std::atomic<bool> cancel{false};
  job.m_fnCancelled = [&] { return cancel.load(); };
  job.m_fnProgress = [&](DWORD, const CString&) { cancel = true; };
  EXPECT_EQ(Export(e), 16);
  EXPECT_FALSE(fs::exists(BackupPath()));
  zltest::WriteFile(BackupPath(), "an older backup");
  cancel = false;
  EXPECT_EQ(Export(e), 16);
  EXPECT_EQ(zltest::ReadFile(BackupPath()), "an older backup");
  // Cancelled before anything was asked.
  cancel = true;
  panel.ClearRequests();
  EXPECT_EQ(Export(e), 16);
  EXPECT_EQ(panel.RequestCount(), 0u);
}

// The host application's own database: exported as its package and given back to it.
TEST_F(DatabaseJobTest, HostApplicationRoundTrip) {
  zlfake::FakeHost host;
  SetArchive(host, "host-db-bytes");
  auto e = std::make_unique<CDeviceInfo_Search>();
  e->nDeviceType = 9;
  e->m_strName = u"VMS";
  e->m_HostLink = host.Link();
  ASSERT_TRUE(e->EnsureConnection());
  e->m_nState = DEVICE_STATE_READY;
  CDeviceInfo_Search* h = Add(std::move(e));
  ASSERT_EQ(Export(h), 0);
  CTempWorkFolder staging("zltest");
  CBackupFileReader r;
  ASSERT_EQ(r.Read(WideFromUtf8(BackupPath()), 9, WideFromUtf8(staging.Dir())), 0);
  EXPECT_EQ(r.m_nSourceType, 9);
  ASSERT_EQ(Import(TRUE, 9, nullptr), 0) << Utf8FromWide(job.m_strImportError);
  auto imported = host.ImportedArchives();
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_EQ(std::vector<BYTE>(imported[0].begin(), imported[0].end()), r.m_Package);
  EXPECT_EQ(imported[0][0], 5);
}

// A device reached through the host application: the host hands over the archive.
TEST_F(DatabaseJobTest, ExportThroughTheHostAndItsFailures) {
  zlfake::FakeHost host;
  SetArchive(host, "relayed-archive");
  auto e = std::make_unique<CDeviceInfo_Search>();
  e->nDeviceType = 3;
  e->strAddress = "10.1.2.3";  // never contacted: the host answers for it
  e->strUser = "admin";
  e->m_strName = u"Remote";
  e->m_HostLink = host.Link();
  CDeviceInfo_Search* r = Add(std::move(e));
  ASSERT_EQ(Export(r, 10000), 0);
  auto packets = host.Packets();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].subCommand, 2);
  EXPECT_EQ(packets[0].option, 10000);
  EXPECT_EQ(packets[0].address, "10.1.2.3");
  const std::string file = zltest::ReadFile(BackupPath());
  EXPECT_EQ(file.substr(244, 15), "relayed-archive");
  // And back through the host into the device.
  r->m_nState = DEVICE_STATE_READY;
  ASSERT_EQ(Import(FALSE, 0, r), 0) << Utf8FromWide(job.m_strImportError);
  auto imported = host.ImportedArchives();
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_EQ(std::string(imported[0].begin(), imported[0].end()), "relayed-archive");
  r->WaitForQueries();

  // A refusal, or a host mutex that cannot be taken, gives 6 and leaves the old file.
  host.SetFault(zlfake::HostFault{.refuse = true}, 1);
  EXPECT_EQ(Export(r), 6);
  HANDLE dead = ::CreateMutexW(nullptr, FALSE, nullptr);
  ::CloseHandle(dead);
  HANDLE* saved = r->m_HostLink.phMutex;
  r->m_HostLink.phMutex = &dead;
  host.ClearPackets();
  EXPECT_EQ(Export(r), 6);
  EXPECT_TRUE(host.Packets().empty()) << "the host is not called without its mutex";
  r->m_HostLink.phMutex = saved;
  EXPECT_EQ(zltest::ReadFile(BackupPath()), file);
}

// Refusals of the device and of the file system.
TEST_F(DatabaseJobTest, ExportFailures) {
  zlfake::FakeDevice server(3), xml(10);
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(xml.Start());
  CDeviceInfo_Search* s = Add(Entry(server, u"Main"));
  CDeviceInfo_Search* x = Add(Entry(xml, u"Gate"));
  // The device's refusal text is shown as it came.
  server.SetFault(zlfake::Fault{.httpStatus = 401}, 1);
  zt::ExpectMessageBox(IDOK);
  EXPECT_EQ(Export(s), 6);
  ASSERT_EQ(zt::Prompts().size(), 1u);
  EXPECT_EQ(zt::Prompts()[0].text, u"wrong username and password");
  EXPECT_EQ(zt::Prompts()[0].title, u"Orvanel");
  EXPECT_EQ(zt::Prompts()[0].owner, nullptr);
  // A server's backup does not go into the XML device; a missing folder, no entry, no login.
  ASSERT_EQ(Export(s), 0);
  xml.ClearRequests();
  EXPECT_EQ(Import(FALSE, 0, x), 15);
  EXPECT_EQ(xml.RequestCount(), 0u);
  job.m_strFilePath = WideFromUtf8(zltest::TempDir() + "/missing/site.fdb");
  EXPECT_EQ(Export(s), 6);
  EXPECT_EQ(Export(nullptr), 2);
  auto nologin = std::make_unique<CDeviceInfo_Search>();
  nologin->nDeviceType = 3;
  EXPECT_EQ(Export(Add(std::move(nologin))), 5);
}

// Backups that do not fit the target, or are damaged, touch no device and no PC file.
TEST_F(DatabaseJobTest, ImportRefusesMismatchedAndCorruptBackups) {
  zlfake::FakeDevice s3(3), s8(8), other(3);
  ASSERT_TRUE(s3.Start());
  ASSERT_TRUE(s8.Start());
  ASSERT_TRUE(other.Start());
  s3.GetStore().Fill(2);
  {
    std::lock_guard<std::mutex> l(other.GetStore().mu);
    other.GetStore().engineVer = "9.9";
  }
  CDeviceInfo_Search* a = Add(Entry(s3, u"A"));
  CDeviceInfo_Search* b = Add(Entry(s8, u"B"));
  CDeviceInfo_Search* c = Add(Entry(other, u"C"));
  ASSERT_EQ(Export(a), 0);
  const std::string good = zltest::ReadFile(BackupPath());
  const std::string groups = "\xFF\xFE[General]";
  zltest::WriteFile(GroupFile(), groups);

  s8.ClearRequests();
  EXPECT_EQ(Import(FALSE, 0, b), 15);
  EXPECT_EQ(s8.RequestCount(), 0u);
  // Cut after the group part: corrupt, and our groups stay as they were.
  zltest::WriteFile(BackupPath(), good.substr(0, good.size() - 100));
  EXPECT_EQ(Import(FALSE, 0, a), 11);
  EXPECT_EQ(zltest::ReadFile(GroupFile()), groups);
  fs::remove(BackupPath());
  EXPECT_EQ(Import(FALSE, 0, a), 10);

  // Another engine: nothing written into it, the line names it.
  zltest::WriteFile(BackupPath(), good);
  other.ClearRequests();
  EXPECT_EQ(Import(FALSE, 0, c), 14);
  EXPECT_EQ(Utf8FromWide(job.m_strImportError), "Some camera updated failed\r\nC(127.0.0.1) : Engine different");
  EXPECT_EQ(c->m_nFlag, 2);
  c->WaitForQueries();
  for (const auto& rq : other.Requests()) EXPECT_EQ(rq.path.find("Import"), std::string::npos) << rq.path;

  // A target that is not ready is not written: the import did not succeed.
  a->m_nState = DEVICE_STATE_FAILED;
  EXPECT_EQ(Import(FALSE, 0, a), 14);
  EXPECT_EQ(Utf8FromWide(job.m_strImportError), "Some camera updated failed\r\nA(127.0.0.1)");
  a->WaitForQueries();
}

// Into every ready device of a type: one refuses, the others are written, the failure
// list names the one, and the devices of the type are queried again.
TEST_F(DatabaseJobTest, ImportIntoAllOfATypeWithOneRefusing) {
  zlfake::FakeDevice src(3), d1(3), d2(3), d3(3), panel(7);
  for (auto* d : {&src, &d1, &d2, &d3, &panel}) ASSERT_TRUE(d->Start());
  src.GetStore().Fill(4);
  CDeviceInfo_Search* a = Add(Entry(src, u"Src"));
  Add(Entry(d1, u"One"));
  Add(Entry(d2, u"Two"));
  Add(Entry(d3, u"Three"));
  Add(Entry(panel, u"Panel"));
  ASSERT_EQ(Export(a), 0);
  hosts.RemoveHead();  // the source is no target
  d2.SetOverride([](const zlfake::RecordedRequest& rq) -> std::optional<std::string> {
    if (rq.path.find("ImportFaceDatabase") != std::string::npos) return std::string("busy");
    return std::nullopt;
  });
  int requeried = 0;
  job.m_fnRequeryType = [&](int type) { requeried = type; };
  EXPECT_EQ(Import(TRUE, 3, nullptr), 14);
  EXPECT_EQ(Utf8FromWide(job.m_strImportError), "Some camera updated failed\r\nTwo(127.0.0.1)");
  EXPECT_EQ(requeried, 3);
  EXPECT_EQ(Names(d1.GetStore()), Names(src.GetStore()));
  EXPECT_EQ(Names(d3.GetStore()), Names(src.GetStore()));
  EXPECT_TRUE(Names(d2.GetStore()).empty());
  EXPECT_EQ(panel.RequestCount(), 0u);
}

TEST(DeleteDirectoryTree, ListsAndRemovesWithoutFollowingLinks) {
  const std::string root = zltest::TempDir() + "/tree";
  const std::string outside = zltest::TempDir() + "/outside";
  zltest::WriteFile(root + "/a.txt", "a");
  zltest::WriteFile(root + "/sub/b.txt", "b");
  zltest::WriteFile(outside + "/keep.txt", "k");
  fs::create_directory_symlink(outside, root + "/link");
  ::chmod((root + "/a.txt").c_str(), 0444);
  CStringArray names;
  const CString w = WideFromUtf8(root);
  EXPECT_EQ(DeleteDirectoryTree(w, FALSE, &names, w), 1);
  std::vector<std::string> listed;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) listed.push_back(Utf8FromWide(names[i]));
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"a.txt", "link", "sub/b.txt"}));
  EXPECT_TRUE(fs::exists(root + "/a.txt"));
  EXPECT_EQ(DeleteDirectoryTree(w, TRUE, nullptr, w), 1);
  EXPECT_TRUE(fs::is_directory(root));
  EXPECT_TRUE(fs::is_empty(root));
  EXPECT_EQ(zltest::ReadFile(outside + "/keep.txt"), "k");
  EXPECT_EQ(DeleteDirectoryTree(WideFromUtf8(root + "/none"), TRUE, nullptr, w), 1);
}

}  // namespace
