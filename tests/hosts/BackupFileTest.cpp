// The backup file: the layout the writer produces, and the reader against byte
// fixtures (corrupt heads and parts, unknown kinds, the host application's package).
#include "BackupFileReader.h"
#include "BackupFileWriter.h"
#include "FileHelpers.h"
#include "TestEnv.h"
#include "Utf8Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Neither the writer nor the reader is given this path. The tests put the file there and look at
// what becomes of it.
std::string GroupFile() { return zltest::CommonAppData() + "/Zelvantor/ZLFaceGroup.ini"; }
std::string BackupPath() { return zltest::TempDir() + "/backup.fdb"; }
CString W(const std::string& s) { return WideFromUtf8(s); }

// Copies the bytes as they lie in memory, so the result has the machine's own byte order.
std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string U64(uint64_t v) { return std::string(reinterpret_cast<const char*>(&v), 8); }

// A head with the given entries (kind, size, type), zero-padded to 244 bytes.
std::string Head(int count, std::initializer_list<std::array<uint32_t, 3>> parts) {
  // The count is passed apart from the entries so that a fixture can state a wrong one. 4 + 20 *
  // 12 = 244, so the head has room for 20 entries, and 21 is the first count that cannot fit.
  std::string h = U32(static_cast<uint32_t>(count));
  for (const auto& p : parts) h += U32(p[0]) + U32(p[1]) + U32(p[2]);
  h.resize(244, '\0');
  return h;
}

std::string Version(const char* type, const char* engine, const char* device) {
  // Three fields of 260 bytes at 0, 260 and 520. The zero fill ends each string, so a text must be
  // shorter than its field.
  std::string v(780, '\0');
  std::memcpy(v.data(), type, std::strlen(type));
  std::memcpy(v.data() + 260, engine, std::strlen(engine));
  std::memcpy(v.data() + 520, device, std::strlen(device));
  return v;
}

// The bytes must be at least as long as the struct, as a Version block is.
strDeviceVersionInfo VersionRecord(const std::string& bytes) {
  strDeviceVersionInfo v;
  std::memcpy(&v, bytes.data(), sizeof v);
  return v;
}

// One record of the host application's package: head (index, 0, length, name) and data.
std::string HostRecord(int index, const std::string& data, uint64_t claimed = UINT64_MAX) {
  // UINT64_MAX stands for "use the real length", so a test cannot claim that value itself. The
  // negative-length fixture passes UINT64_MAX - 1, which is -2 when read as signed.
  std::string r = U32(static_cast<uint32_t>(index)) + U32(0) + U64(claimed == UINT64_MAX ? data.size() : claimed);
  std::u16string name = u"faces/" + std::u16string(1, static_cast<char16_t>(u'a' + index)) + u".dat";
  // The name field is 520 bytes, or 260 UTF-16 units, hence the size times two. Index 0 gives
  // faces/a.dat.
  std::string n(520, '\0');
  std::memcpy(n.data(), name.data(), name.size() * 2);
  return r + n + data;
}

class BackupFileTest : public ::testing::Test {
 protected:
  // The tests write the group file straight into this folder, so it has to exist first.
  void SetUp() override { fs::create_directories(zltest::CommonAppData() + "/Zelvantor"); }
};

// What the writer makes, per source type: the entries and the bytes behind the head.
TEST_F(BackupFileTest, WriterLaysOutPartsBySourceType) {
  const std::string archive = "PK\x03\x04-archive-bytes";
  const std::string groups = "\xFF\xFE[General]";
  const std::string version = Version("FR-A", "7.2", "fw 1.0");
  // In a case, groups both creates the file and expects its entry. version only expects one: the
  // record is handed to Finish each time, but types 3, 8 and 7 alone store it.
  struct Case {
    int type;
    bool groups;
    bool version;
  } cases[] = {{3, true, true}, {8, true, true}, {7, false, true}, {5, true, false}, {4, false, false},
               {1, true, false}, {10, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Removes the file of the previous case, which would otherwise add a part to types 7 and 4.
    fs::remove(GroupFile());
    if (c.groups) zltest::WriteFile(GroupFile(), groups);
    CBackupFileWriter w;
    ASSERT_TRUE(w.Create(W(BackupPath())));
    ASSERT_TRUE(w.WriteArchive(archive.data(), archive.size()));
    ASSERT_EQ(w.Finish(c.type, VersionRecord(version)), DBJOB_DONE);

    std::string expect;
    int n = 1;
    // The archive's entry carries the source type in its third field, where the other two entries
    // have 0.
    std::string parts = U32(0) + U32(static_cast<uint32_t>(archive.size())) + U32(static_cast<uint32_t>(c.type));
    std::string body = archive;
    if (c.groups) {
      parts += U32(1) + U32(static_cast<uint32_t>(groups.size())) + U32(0);
      body += groups;
      ++n;
    }
    if (c.version) {
      parts += U32(4) + U32(780) + U32(0);
      body += version;
      ++n;
    }
    // The count leads the head but is known only once the parts are collected, so it is put in
    // front here.
    expect = U32(static_cast<uint32_t>(n)) + parts;
    expect.resize(244, '\0');
    expect += body;
    EXPECT_EQ(zltest::ReadFile(BackupPath()), expect);
  }
}

TEST_F(BackupFileTest, HostPackageIsStoredWithoutItsLead) {
  const std::string records = HostRecord(0, "abc") + HostRecord(1, "");
  // The lead is four numbers, 16 bytes, with the record count third. The writer drops it and keeps
  // the records unchanged.
  const std::string package = U32(6) + U32(1) + U32(2) + U32(0) + records;
  CBackupFileWriter w;
  ASSERT_TRUE(w.Create(W(BackupPath())));
  w.SetHostPackage(reinterpret_cast<const BYTE*>(package.data()), package.size());
  ASSERT_EQ(w.Finish(9, strDeviceVersionInfo{}), DBJOB_DONE);
  // For this kind the entry's second field is the number of records, 2, and not a byte size.
  EXPECT_EQ(zltest::ReadFile(BackupPath()), Head(1, {{5, 2, 9}}) + records);

  // Read back for the host application: the package with the import lead (5, count).
  CTempWorkFolder job("zltest");
  CBackupFileReader r;
  ASSERT_EQ(r.Read(W(BackupPath()), 9, WideFromUtf8(job.Dir())), DBJOB_DONE);
  EXPECT_EQ(r.m_nSourceType, 9);
  // The lead built for reading back has two numbers, not four, and takes its count from the entry.
  EXPECT_EQ(std::string(r.m_Package.begin(), r.m_Package.end()), U32(5) + U32(2) + records);

  // An empty export gives no database part, so the import finds no source type.
  const std::string empty = U32(6) + U32(1) + U32(0) + U32(0);
  CBackupFileWriter w2;
  ASSERT_TRUE(w2.Create(W(BackupPath())));
  w2.SetHostPackage(reinterpret_cast<const BYTE*>(empty.data()), empty.size());
  ASSERT_EQ(w2.Finish(9, strDeviceVersionInfo{}), DBJOB_DONE);
  EXPECT_EQ(zltest::ReadFile(BackupPath()), Head(0, {}));
  // The same reader object is used again, so this also shows that a new Read clears the source
  // type and package of the last one.
  ASSERT_EQ(r.Read(W(BackupPath()), 9, WideFromUtf8(job.Dir())), DBJOB_DONE);
  EXPECT_EQ(r.m_nSourceType, 0);
  EXPECT_TRUE(r.m_Package.empty());
}

// An unfinished export leaves no file, and an older backup at the path stays as it was.
TEST_F(BackupFileTest, UnfinishedExportLeavesOlderFileAlone) {
  zltest::WriteFile(BackupPath(), "older backup");
  {
    // Leaves the scope with neither Finish nor Discard, so the destructor has to clean up. The
    // next block gives up explicitly instead.
    CBackupFileWriter w;
    ASSERT_TRUE(w.Create(W(BackupPath())));
    ASSERT_TRUE(w.WriteArchive("partial", 7));
  }
  {
    CBackupFileWriter w;
    ASSERT_TRUE(w.Create(W(BackupPath())));
    w.Discard();
  }
  EXPECT_EQ(zltest::ReadFile(BackupPath()), "older backup");
  size_t n = 0;
  // Counts whatever lies beside the backup, so a leftover working file would show.
  for (const auto& e : fs::directory_iterator(zltest::TempDir())) n += e.path().filename() != "backup.fdb";
  EXPECT_EQ(n, 0u);
  // A folder that does not exist cannot take the file.
  CBackupFileWriter w;
  EXPECT_FALSE(w.Create(W(zltest::TempDir() + "/missing/x.fdb")));
}

TEST_F(BackupFileTest, RoundTripRestoresGroupsKeepingTheOldOnes) {
  const std::string archive(25000, 'z');  // spans several copy pieces
  zltest::WriteFile(GroupFile(), "groups of the source PC");
  CBackupFileWriter w;
  ASSERT_TRUE(w.Create(W(BackupPath())));
  ASSERT_TRUE(w.WriteArchive(archive.data(), archive.size()));
  ASSERT_EQ(w.Finish(8, VersionRecord(Version("E", "3.3", "D"))), DBJOB_DONE);
  // Head, archive, the 23 bytes of the group text and the version block, with nothing between
  // them.
  EXPECT_EQ(fs::file_size(BackupPath()), 244u + archive.size() + 23u + 780u);

  // Changed after the export, so that the old and the restored text can be told apart.
  zltest::WriteFile(GroupFile(), "groups of this PC");
  CTempWorkFolder job("zltest");
  CBackupFileReader r;
  ASSERT_EQ(r.Read(W(BackupPath()), 8, WideFromUtf8(job.Dir())), DBJOB_DONE);
  EXPECT_EQ(r.m_nSourceType, 8);
  EXPECT_STREQ(r.m_Version.szEngineVersion, "3.3");
  ASSERT_TRUE(r.m_bHasArchive);
  EXPECT_EQ(zltest::ReadFile(Utf8FromWide(r.m_strArchivePath)), archive);
  EXPECT_EQ(zltest::ReadFile(GroupFile()), "groups of this PC") << "nothing restored before the import goes ahead";
  // Restoring is a step of its own after Read. It moves the present file to .bak before the staged
  // one takes its place.
  ASSERT_TRUE(r.RestorePcFiles());
  EXPECT_EQ(zltest::ReadFile(GroupFile()), "groups of the source PC");
  EXPECT_EQ(zltest::ReadFile(GroupFile() + ".bak"), "groups of this PC");
}

// Byte fixtures for the reader: result, source type, and what was staged.
TEST_F(BackupFileTest, ReaderFixtures) {
  const std::string ver = Version("T", "E1", "D1");
  // target is the type the caller asks for and sourceType the one found in the file. A corrupt
  // file can still have both a type and a staged archive, when the fault lies in a later part.
  struct Case {
    const char* name;
    std::string bytes;
    int target;
    int result;
    int sourceType;
    const char* archive;  // staged archive, nullptr when none
  } cases[] = {
      {"shorter than the head", std::string(243, '\0'), 3, DBJOB_CORRUPT, 0, nullptr},
      {"all-zero head of a cancelled export", Head(0, {}), 3, DBJOB_DONE, 0, nullptr},
      {"part count 21", Head(21, {{0, 2, 3}}) + "ab", 3, DBJOB_CORRUPT, 0, nullptr},
      {"negative part count", Head(-1, {}), 3, DBJOB_CORRUPT, 0, nullptr},
      {"part longer than the bytes left", Head(2, {{0, 2, 3}, {1, 9, 0}}) + "ab" + "1234", 3, DBJOB_CORRUPT, 3,
       "ab"},
      {"version block cut short", Head(2, {{0, 1, 7}, {4, 780, 0}}) + "a" + ver.substr(0, 500), 7,
       DBJOB_CORRUPT, 7, "a"},
      {"unknown kind and kind 2 skipped by size", Head(3, {{9, 3, 0}, {2, 2, 0}, {0, 2, 5}}) + "xyz" + "qq" + "ok",
       5, DBJOB_DONE, 5, "ok"},
      {"card-type part ignored", Head(2, {{3, 4, 0}, {0, 1, 4}}) + "CARD" + "k", 4, DBJOB_DONE, 4, "k"},
      {"host part of another type", Head(1, {{5, 1, 9}}) + HostRecord(0, "d"), 3, DBJOB_TYPE_MISMATCH, 0, nullptr},
      {"host record head past the end", Head(1, {{5, 2, 9}}) + HostRecord(0, "d") + std::string(100, '\0'), 9,
       DBJOB_CORRUPT, 9, nullptr},
      {"host record data past the end", Head(1, {{5, 1, 9}}) + HostRecord(0, "d", 1000), 9, DBJOB_CORRUPT, 9,
       nullptr},
      {"host record with a negative length", Head(1, {{5, 1, 9}}) + HostRecord(0, "d", UINT64_MAX - 1), 9,
       DBJOB_CORRUPT, 9, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zltest::WriteFile(BackupPath(), c.bytes);
    // A new folder and reader for each case keep one fixture's staged files from passing for the
    // next one's.
    CTempWorkFolder job("zltest");
    CBackupFileReader r;
    EXPECT_EQ(r.Read(W(BackupPath()), c.target, WideFromUtf8(job.Dir())), c.result);
    EXPECT_EQ(r.m_nSourceType, c.sourceType);
    EXPECT_EQ(static_cast<bool>(r.m_bHasArchive), c.archive != nullptr);
    if (c.archive) {
      EXPECT_EQ(zltest::ReadFile(Utf8FromWide(r.m_strArchivePath)), c.archive);
    }
  }
  CBackupFileReader r;
  // A missing file has its own result, apart from a corrupt one.
  EXPECT_EQ(r.Read(W(zltest::TempDir() + "/none.fdb"), 3, W(zltest::TempDir())), DBJOB_OPEN_FAILED);
}

// A corrupt backup restores nothing: the group file after the fault is staged only.
TEST_F(BackupFileTest, CorruptBackupLeavesGroupFileByteIdentical) {
  const std::string mine = "\xFF\xFE[General]\r\nCurrentGroupNo=3\r\n";
  zltest::WriteFile(GroupFile(), mine);
  // The group part is complete and comes before the fault: the version entry claims 780 bytes and
  // only 5 are left. Restoring while reading would already have replaced the file.
  zltest::WriteFile(BackupPath(), Head(3, {{0, 1, 3}, {1, 5, 0}, {4, 780, 0}}) + "a" + "other" + "short");
  CTempWorkFolder job("zltest");
  CBackupFileReader r;
  ASSERT_EQ(r.Read(W(BackupPath()), 3, WideFromUtf8(job.Dir())), DBJOB_CORRUPT);
  EXPECT_EQ(zltest::ReadFile(GroupFile()), mine);
  // No .bak either, so the present file was not even moved aside.
  EXPECT_FALSE(fs::exists(GroupFile() + ".bak"));
}

}  // namespace
