// Export and import started from the device-list window: the file prompts, the
// loading indicator over the disabled list, the worker's job and the result shown.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "DlgCamSearch.h"
#include "DlgLoading.h"
#include "FakeDevice.h"
#include "TestEnv.h"
#include "Utf8Text.h"
#include "testing.h"

namespace fs = std::filesystem;
namespace zt = zlui::testing;

namespace {

TEST(BackupName, ByDeviceTypeAndModel) {
  SYSTEMTIME day{};
  day.wYear = 2025;
  day.wMonth = 3;
  day.wDay = 14;
  struct Case {
    int type;
    const char16_t* model;
    const char16_t* name;
  } cases[] = {
      {3, u"", u"20250314FaceBackup_ZLArdent"},       {1, u"ZL-Kestrel-FR", u"20250314FaceBackup_ZL-Kestrel-FR"},
      {1, u"", u"20250314FaceBackup_ZLKestrel"},      {4, u"", u"20250314FaceBackup_ZLEgret"},
      {5, u"x", u"20250314FaceBackup_ZLCOBALT"},     {7, u"", u"20250314FaceBackup_ZLDorado"},
      {8, u"", u"20250314FaceBackup_ZLBastion"},      {9, u"", u"20250314FaceBackup_ZL-Galleon"},
      {10, u"", u"20250314FaceBackup_"},
  };
  for (const Case& c : cases) {
    CDeviceInfo_Search e;
    e.nDeviceType = c.type;
    e.m_strModel = c.model;
    EXPECT_EQ(CDlgCamSearch::ProposedBackupName(e, day), CString(c.name)) << c.type;
  }
}

class CamSearchExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::SetFailureReporter([](const std::string& s) { ADD_FAILURE() << s; });
    zt::SetDpi(96);
    fs::create_directories(zltest::CommonAppData() + "/Zelvantor");
  }
  void TearDown() override {
    if (dlg && dlg->m_hWnd) dlg->DestroyWindow();
    dlg.reset();
    zt::PumpFor(5);
    zt::Verify();
  }
  // The window in host mode 6 with the fake devices, created and queried.
  void Open(std::initializer_list<zlfake::FakeDevice*> devices) {
    std::vector<strHostDevice> records;
    for (zlfake::FakeDevice* d : devices) {
      strHostDevice r;
      r.nType = d->Type();
      std::snprintf(r.szName, sizeof r.szName, "Dev%d", d->Port());
      std::strcpy(r.szAddress, "127.0.0.1");
      std::strcpy(r.szUser, d->User().c_str());
      std::strcpy(r.szPassword, d->Password().c_str());
      r.nPort = d->Port();
      records.push_back(r);
    }
    dlg = std::make_unique<CDlgCamSearch>(IDD_DLG_CAMSEARCH);
    dlg->SetHosts(static_cast<int>(records.size()), records.data(), 1, 0);
    ASSERT_TRUE(dlg->Create(IDD_DLG_CAMSEARCH, nullptr));
    dlg->ShowWindow(SW_SHOW);
    ASSERT_TRUE(zt::PumpUntil([&] {
      for (POSITION pos = dlg->m_HostList.GetHeadPosition(); pos;)
        if (dlg->m_HostList.GetNext(pos)->m_nState != DEVICE_STATE_READY) return false;
      return true;
    }));
  }
  CDeviceInfo_Search* At(int i) { return dlg->m_HostList.GetAt(dlg->m_HostList.FindIndex(i)); }
  // Runs until the job's result box was answered and the list is enabled again.
  bool Finish() {
    return zt::PumpUntil([&] { return dlg->IsWindowEnabled() && !dlg->m_pLoading; }, 20000);
  }
  std::unique_ptr<CDlgCamSearch> dlg;
};

TEST_F(CamSearchExportTest, ExportAndImportThroughTheWindow) {
  zlfake::FakeDevice a(3), b(3);
  ASSERT_TRUE(a.Start());
  ASSERT_TRUE(b.Start());
  a.GetStore().Fill(3);
  Open({&a, &b});
  const std::u16string path = WideFromUtf8(zltest::TempDir() + "/a.fdb").GetString();

  zt::ExpectFile(zt::PromptKind::FileSave, {path});
  zt::ExpectMessageBox(IDOK);  // the result
  int result = -1;
  ASSERT_TRUE(dlg->BeginDatabaseExport(At(0), &result, 0));
  EXPECT_FALSE(dlg->IsWindowEnabled()) << "the list waits for the job";
  ASSERT_NE(dlg->m_pLoading, nullptr);
  EXPECT_TRUE(dlg->m_pLoading->IsWindowVisible());
  ASSERT_TRUE(Finish());
  EXPECT_EQ(dlg->m_nTransferResult, 0);
  EXPECT_TRUE(fs::exists(Utf8FromWide(CString(path.c_str()))));
  const zt::Prompt& save = zt::Prompts()[0];
  EXPECT_EQ(save.defExt, u"fdb");
  EXPECT_EQ(save.text.substr(8), u"FaceBackup_ZLArdent");
  EXPECT_EQ(zt::Prompts()[1].text, u"Export successfully.");

  // Into the second server: the file, the question, the job.
  zt::ExpectFile(zt::PromptKind::FileOpen, {path});
  zt::ExpectMessageBox(IDYES);
  zt::ExpectMessageBox(IDOK);
  ASSERT_TRUE(dlg->BeginDatabaseImport(FALSE, 0, At(1), &result));
  ASSERT_TRUE(Finish());
  EXPECT_EQ(dlg->m_nTransferResult, 0);
  EXPECT_EQ(zt::Prompts()[3].text, u"Are you sure to import the database? (The current database will be replaced)");
  EXPECT_EQ(zt::Prompts()[4].text, u"Import Successfully");
  EXPECT_EQ(b.GetStore().Count(), 3u);

  // A cancelled file prompt or a No starts nothing.
  zt::ExpectFile(zt::PromptKind::FileSave, {});
  EXPECT_FALSE(dlg->BeginDatabaseExport(At(0), &result, 0));
  EXPECT_EQ(result, 3);
  zt::ExpectFile(zt::PromptKind::FileOpen, {path});
  zt::ExpectMessageBox(IDNO);
  EXPECT_FALSE(dlg->BeginDatabaseImport(FALSE, 0, At(1), &result));
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(dlg->BeginDatabaseExport(nullptr, &result, 0));
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(dlg->IsWindowEnabled());
}

}  // namespace
