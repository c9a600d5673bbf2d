#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "DlgCamSearch.h"
#include "GDPRForm.h"
#include "HostFileRecords.h"
#include "LanguageFrame.h"
#include "MainControl.h"
#include "TestEnv.h"
#include "ZLFaceCmd.h"
#include "testing.h"

namespace zt = zlui::testing;

namespace {

std::string StvmsPath() { return zltest::CommonAppData() + "/Zelvantor/STVMS.dat"; }

// A version 2 host list of the host application with one entry of the type.
void WriteVmsList(int type) {
  std::string bytes(sizeof(strHostFileHeader), '\0');
  strHostFileHeader head{};
  head.nVersion = 2;
  head.nCount = 1;
  std::memcpy(bytes.data(), &head, sizeof head);
  strHostFileEntry e{};
  std::strcpy(e.szName, "server");
  std::strcpy(e.szAddress, "127.0.0.1");
  std::strcpy(e.szUser, "admin");
  e.nPort = 1;
  e.nDeviceType = type;
  bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
  bytes.append(sizeof(strHostFileSearch) + sizeof(strHostFileConsent), '\0');
  zltest::WriteFile(StvmsPath(), bytes);
}

strHostDevice2 Record(int type, const char* name) {
  strHostDevice2 d;
  std::memset(&d, 0, sizeof d);
  d.nType = type;
  std::strcpy(d.szName, name);
  std::strcpy(d.szAddress, "127.0.0.1");
  std::strcpy(d.szUser, "admin");
  d.nPort = 1;
  return d;
}

// Closes the next device-list window once it runs, noting its host mode and entries.
struct CloseWhenOpen {
  int mode = -1;
  size_t entries = 0;
  bool ran = false;
  CloseWhenOpen() {
    zt::OnModal([this](HWND h) {
      ran = true;
      if (CDlgCamSearch* w = CDlgCamSearch::s_pActive) {
        mode = w->m_nHostMode;
        entries = static_cast<size_t>(w->m_HostList.GetCount());
      }
      ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
  }
};

class CamSearchExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GDPR_SetCheckResult(GDPR_NOT_NEEDED);
    GDPR_SetAnswer(-1);
  }
  void TearDown() override {
    zt::Verify();
    GDPR_SetCheckResult(-1);
    GDPR_SetAnswer(-1);
  }
};

TEST_F(CamSearchExportsTest, FRManagerOpensWithOrWithoutAListFile) {
  strHostDevice2 recs[] = {Record(1, "camera"), Record(3, "ignored server")};
  {
    CloseWhenOpen close;
    EXPECT_EQ(ZLFace_FRManager(nullptr, 2, recs), 0);  // a first run has no list file
    EXPECT_TRUE(close.ran);
    EXPECT_EQ(close.mode, 0);
    EXPECT_EQ(close.entries, 1u);
  }
  EXPECT_EQ(g_pLanguage, nullptr);
  EXPECT_EQ(CDlgCamSearch::s_pActive, nullptr);
  EXPECT_TRUE(std::filesystem::exists(StvmsPath()));  // saved when the window closed
}

TEST_F(CamSearchExportsTest, IsFRServerAndTheHostListCommand) {
  EXPECT_EQ(ZLFace_IsFRSvr(), 0);  // no list file
  WriteVmsList(1);
  EXPECT_EQ(ZLFace_IsFRSvr(), 0);
  WriteVmsList(8);
  EXPECT_EQ(ZLFace_IsFRSvr(), 1);
  ZLFace_IOTool();

  CMainControl control(nullptr);
  strZLFace_IsFRServer is;
  EXPECT_EQ(control.ExecuteCommand(&is), 1);
  EXPECT_EQ(is.nResult, 1);

  strHostDevice3 rows[2];
  std::memset(rows, 0, sizeof rows);
  strZLFace_GetHostList list;
  list.nCapacity = 0;
  list.pHosts = rows;
  EXPECT_EQ(control.ExecuteCommand(&list), 1);
  EXPECT_EQ(list.nCount, 1);
  EXPECT_EQ(list.nFlag, 1);
  EXPECT_EQ(rows[0].nType, 0);  // nothing copied
  list.nCapacity = 2;
  EXPECT_EQ(control.ExecuteCommand(&list), 1);
  EXPECT_EQ(rows[0].nType, 8);
  EXPECT_STREQ(rows[0].szName, "server");
}

TEST_F(CamSearchExportsTest, OpenCommandsRunTheConsentCheckFirst) {
  CMainControl control(nullptr);
  strHostDevice2 recs[] = {Record(1, "camera")};
  strZLFace_OpenFRManager open;
  std::strcpy(open.szOperator, "op");
  open.nCount = 1;
  open.pHosts = recs;

  GDPR_SetCheckResult(GDPR_NEEDED);
  GDPR_SetAnswer(GDPR_DECLINED);
  EXPECT_EQ(control.ExecuteCommand(&open), 1);
  EXPECT_EQ(open.nResult, 5);

  GDPR_SetAnswer(GDPR_AGREED);
  {
    CloseWhenOpen close;
    EXPECT_EQ(control.ExecuteCommand(&open), 1);
    EXPECT_EQ(open.nResult, 0);
    EXPECT_TRUE(close.ran);
  }

  strHostDevice3 center[] = {{}, {}};
  for (strHostDevice3& d : center) {
    d.nType = 3;
    std::strcpy(d.szAddress, "127.0.0.1");
    std::strcpy(d.szUser, "admin");
    d.nPort = 1;
  }
  strZLFace_OpenFRManagerEx ex;
  ex.nControlCenter = 1;
  ex.nLayout = 3;
  ex.nCount = 2;
  ex.pHosts = center;
  {
    CloseWhenOpen close;
    EXPECT_EQ(control.ExecuteCommand(&ex), 1);
    EXPECT_EQ(ex.nResult, 0);
    EXPECT_EQ(close.mode, 6);
    EXPECT_EQ(close.entries, 2u);
  }
  ex.nLayout = 9;
  EXPECT_EQ(control.ExecuteCommand(&ex), 1);
  EXPECT_EQ(ex.nResult, 4);
}

TEST_F(CamSearchExportsTest, CamSearchRefusesACancelledLogin) {
  zt::OnModal([](HWND h) { ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
  EXPECT_EQ(ZLFace_CamSearch(nullptr, 3), 4);
  EXPECT_EQ(g_pLanguage, nullptr);
  EXPECT_FALSE(std::filesystem::exists(zltest::CommonAppData() + "/Zelvantor/ST.dat"));
}

}  // namespace
