// CFile: the modes in use, appending, and error paths that report without throwing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <string>

#include "TestEnv.h"
#include "afx.h"

namespace {

CString Path(const std::string& name) {
  const std::string full = zltest::TempDir() + "/" + name;
  return CString(CA2W(full.c_str(), CP_UTF8).c_str());
}

std::string Read(const CString& path) { return zltest::ReadFile(CW2A(path, CP_UTF8).c_str()); }

}  // namespace

TEST(CFile, CreateWriteAppendAndRead) {
  const CString path = Path("data.bin");
  {
    CFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    EXPECT_TRUE(f.Write("hello", 5));
    EXPECT_EQ(f.GetLength(), 5u);
    EXPECT_EQ(f.GetFilePath(), path);
    EXPECT_EQ(f.GetFileName(), u"data.bin");
    EXPECT_EQ(f.GetFileTitle(), u"data");
  }
  {
    // Open for writing without creating, move to the end, append.
    CFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeWrite | CFile::shareDenyNone));
    EXPECT_EQ(f.SeekToEnd(), 5u);
    EXPECT_TRUE(f.Write(" world", 6));
    EXPECT_FALSE(f.Failed());
  }
  EXPECT_EQ(Read(path), "hello world");
  {
    // Create without truncating keeps the content.
    CFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
    EXPECT_EQ(f.GetLength(), 11u);
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, 5), 5u);
    EXPECT_EQ(std::string(buf, 5), "hello");
    EXPECT_EQ(f.GetPosition(), 5u);
    EXPECT_EQ(f.Seek(-5, CFile::end), 6u);
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
    EXPECT_EQ(std::string(buf, 5), "world");
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);  // end of file
    EXPECT_FALSE(f.Failed());
    EXPECT_TRUE(f.SetLength(4));
    EXPECT_EQ(f.GetLength(), 4u);
  }
  EXPECT_EQ(Read(path), "hell");
  {
    // modeCreate alone truncates.
    CFile f(path, CFile::modeCreate | CFile::modeWrite);
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(f.GetLength(), 0u);
  }
  EXPECT_EQ(Read(path), "");
}

TEST(CFile, ErrorsAreReportedNotThrown) {
  EXPECT_NO_THROW({
    CFile f;
    CFileException ex;
    const CString missing = Path("missing.bin");
    EXPECT_FALSE(f.Open(missing, CFile::modeRead, &ex));
    EXPECT_EQ(ex.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(ex.m_lOsError, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ex.m_strFileName, missing);
    char16_t msg[256];
    EXPECT_TRUE(ex.GetErrorMessage(msg, 256));
    EXPECT_NE(CString(msg).Find(u"missing.bin"), -1);
    EXPECT_FALSE(f.IsOpen());

    // Without modeCreate a missing file is not made.
    EXPECT_FALSE(f.Open(missing, CFile::modeWrite));
    EXPECT_EQ(GetFileAttributesW(missing), INVALID_FILE_ATTRIBUTES);

    // Operations on a closed file fail quietly.
    char buf[4];
    EXPECT_EQ(f.Read(buf, 4), 0u);
    EXPECT_FALSE(f.Write("x", 1));
    EXPECT_EQ(f.Seek(0, CFile::begin), static_cast<ULONGLONG>(-1));
    EXPECT_EQ(f.GetLength(), 0u);
    EXPECT_TRUE(f.Failed());

    // A folder is not a file.
    CFileException dirEx;
    EXPECT_FALSE(f.Open(Path(""), CFile::modeRead, &dirEx));
    EXPECT_EQ(dirEx.m_cause, CFileException::accessDenied);

    // A missing folder on the way.
    CFileException pathEx;
    EXPECT_FALSE(f.Open(Path("no/such/dir/file.bin"), CFile::modeCreate | CFile::modeWrite, &pathEx));
    EXPECT_NE(pathEx.m_cause, CFileException::none);

    EXPECT_FALSE(f.Open(nullptr, CFile::modeRead));
    EXPECT_FALSE(CFile::Remove(missing));
  });
}

TEST(CFile, WrongDirectionsFail) {
  const CString path = Path("ro.bin");
  {
    CFile f(path, CFile::modeCreate | CFile::modeWrite);
    ASSERT_TRUE(f.IsOpen());
    EXPECT_TRUE(f.Write("abc", 3));
  }
  {
    // Reading from a file opened for writing only fails and is flagged.
    CFile f(path, CFile::modeWrite);
    char buf[4];
    EXPECT_EQ(f.Read(buf, 3), 0u);
    EXPECT_TRUE(f.Failed());
  }
  {
    CFile f(path, CFile::modeRead);
    EXPECT_FALSE(f.Write("x", 1));
    EXPECT_TRUE(f.Failed());
    EXPECT_EQ(f.Seek(-1, CFile::begin), static_cast<ULONGLONG>(-1));
  }
}

TEST(CFile, ReadOnlyFolderRefusesNewFiles) {
  std::string dir = zltest::TempDir() + "/locked";
  ASSERT_EQ(mkdir(dir.c_str(), 0500), 0);
  if (geteuid() == 0) {
    // Folder permissions do not bind root; sysfs refuses new files to everyone.
    struct statfs fs;
    if (statfs("/sys", &fs) != 0 || fs.f_type != 0x62656572 /* sysfs */) GTEST_SKIP() << "no read-only folder for root";
    dir = "/sys";
  }
  const std::string file = dir + "/zl_afx_new.bin";
  CFile f;
  CFileException ex;
  EXPECT_NO_THROW(EXPECT_FALSE(f.Open(CString(CA2W(file.c_str(), CP_UTF8).c_str()),
                                      CFile::modeCreate | CFile::modeWrite, &ex)));
  EXPECT_EQ(ex.m_cause, CFileException::accessDenied);
  EXPECT_FALSE(f.IsOpen());
  chmod((zltest::TempDir() + "/locked").c_str(), 0700);
}

TEST(CFile, RemoveAndRename) {
  const CString a = Path("a.txt");
  const CString b = Path("b.txt");
  { CFile f(a, CFile::modeCreate | CFile::modeWrite); }
  EXPECT_TRUE(CFile::Rename(a, b));
  EXPECT_EQ(GetFileAttributesW(a), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(CFile::Remove(b));
  CFileException ex;
  EXPECT_FALSE(CFile::Rename(a, b, &ex));
  EXPECT_EQ(ex.m_cause, CFileException::fileNotFound);
}
