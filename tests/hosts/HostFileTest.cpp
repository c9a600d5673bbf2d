#include <gtest/gtest.h>

#include "HostFileSecrets.h"
#include "HostsTestUtil.h"

using namespace hoststest;

namespace {

class HostFileTest : public WindowTest {};

TEST_F(HostFileTest, OlderFilesAreReadByVersionAndMode) {
  // Version 0: 1568-byte entries without type; the mode gives the type.
  {
    FileBytes f;
    f.Add(Header(0, 2)).Add(Entry("A", 0), HOST_FILE_ENTRY_V0).Add(Entry("B", 0), HOST_FILE_ENTRY_V0);
    zltest::WriteFile(ConfigPath("STKE.dat"), f.bytes);
    zltest::WriteFile(ConfigPath("STAll.dat"), f.bytes);
    CDlgCamSearch one(IDD_DLG_CAMSEARCH), seven(IDD_DLG_CAMSEARCH);
    ASSERT_TRUE(one.LoadHostFile(1));
    ASSERT_TRUE(seven.LoadHostFile(7));
    auto e1 = Entries(one), e7 = Entries(seven);
    ASSERT_EQ(e1.size(), 2u);
    ASSERT_EQ(e7.size(), 2u);
    EXPECT_EQ(e1[0]->nDeviceType, 1);
    EXPECT_EQ(e7[1]->nDeviceType, 0);
    EXPECT_EQ(e1[1]->m_strName, CString(u"B"));
    EXPECT_EQ(e1[0]->strPassword, CStringA("pw"));
    EXPECT_EQ(e1[0]->nPort, 8080);
    EXPECT_EQ(e1[0]->m_nServerNo, -1);
  }
  // Version 1 in mode 0: only FR servers; no search block, so the next 404 bytes are
  // the consent block.
  {
    strHostFileConsent consent{};
    consent.nConsent = 1;
    FileBytes f;
    f.Add(Header(1, 3)).Add(Entry("cam", 1)).Add(Entry("srv", 3, "pw", 4)).Add(Entry("box", 8)).Add(consent);
    zltest::WriteFile(ConfigPath("STVMS.dat"), f.bytes);
    CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
    ASSERT_TRUE(dlg.LoadHostFile(0));
    auto e = Entries(dlg);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0]->m_nServerNo, 4);
    EXPECT_EQ(e[1]->nDeviceType, 8);
    EXPECT_EQ(dlg.m_Consent.nConsent, 1);
    EXPECT_EQ(dlg.m_SearchSetting.nPort, 15000);
  }
  // Version 2 in mode 3: login, search and consent blocks, plain passwords.
  {
    strHostFileLogin login{};
    PutWide(login.szID, u"boss");
    PutWide(login.szPassword, u"secret");
    PutWide(login.szHint, u"the usual");
    strHostFileSearch search{};
    PutWide(search.szID, u"admin");
    PutWide(search.szPassword, u"found-pw");
    search.nPort = 16000;
    search.nSearchTime = 12;
    FileBytes f;
    f.Add(Header(2, 1)).Add(Entry("srv", 3)).Add(login).Add(search).Add(strHostFileConsent{});
    zltest::WriteFile(ConfigPath("ST.dat"), f.bytes);
    CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
    ASSERT_TRUE(dlg.LoadHostFile(3));
    EXPECT_EQ(CString(dlg.m_Login.szPassword), CString(u"secret"));
    EXPECT_EQ(CString(dlg.m_Login.szHint), CString(u"the usual"));
    EXPECT_EQ(dlg.m_SearchSetting.strPassword, CString(u"found-pw"));
    EXPECT_EQ(dlg.m_SearchSetting.nPort, 16000);
    EXPECT_EQ(dlg.m_SearchSetting.nSearchTime, 12);
  }
}

TEST_F(HostFileTest, DamagedFilesAddNothing) {
  struct Case {
    const char* what;
    std::string bytes;
    bool result;
    size_t entries;
  };
  FileBytes negative, cut, exact, shortHead, shortBlocks;
  negative.Add(Header(2, -1));
  cut.Add(Header(2, 2)).Add(Entry("a", 3)).Zeros(100);
  exact.Add(Header(2, 0));
  shortHead.Add(Header(2, 0), 527);
  shortBlocks.Add(Header(2, 1)).Add(Entry("a", 3)).Zeros(100);
  const Case cases[] = {
      {"negative count", negative.bytes, false, 0}, {"entries cut off", cut.bytes, false, 0},
      {"exactly a header", exact.bytes, true, 0},   {"shorter than a header", shortHead.bytes, false, 0},
      {"blocks cut off", shortBlocks.bytes, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zltest::WriteFile(ConfigPath("ST.dat"), c.bytes);
    CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
    PutWide(dlg.m_Login.szID, u"kept");
    dlg.m_SearchSetting.nPort = 1234;
    EXPECT_EQ(dlg.LoadHostFile(3), c.result);
    EXPECT_EQ(Entries(dlg).size(), c.entries);
    EXPECT_EQ(CString(dlg.m_Login.szID), CString(u"kept"));
    EXPECT_EQ(dlg.m_SearchSetting.nPort, 1234);
  }
  std::filesystem::remove(ConfigPath("ST.dat"));
  CDlgCamSearch none(IDD_DLG_CAMSEARCH);
  EXPECT_FALSE(none.LoadHostFile(2));
  EXPECT_FALSE(none.LoadHostFile(3));  // no such file
}

TEST_F(HostFileTest, SaveThenLoadPerModeWithProtectedPasswords) {
  struct Case {
    int mode;
    const char* file;
    size_t saved;     // entries written of the three (types 1, 3, 8)
    bool login;       // login block present
  };
  const Case cases[] = {{0, "STVMS.dat", 2, false}, {1, "STKE.dat", 3, true}, {3, "ST.dat", 3, true},
                        {6, "STCCS.dat", 0, false}, {7, "STAll.dat", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    {
      CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
      dlg.m_nHostMode = c.mode;
      AddEntry(dlg, 1, u"camera", 81, "10.0.0.1", "admin", "cam-secret");
      AddEntry(dlg, 3, u"server \u00e9", 82, "10.0.0.2", "admin", "srv-secret")->m_nServerNo = 9;
      AddEntry(dlg, 8, u"box", 83, "10.0.0.3", "root", "box-secret")->m_strMac = u"00:11:22:33:44:55";
      PutWide(dlg.m_Login.szID, u"boss");
      PutWide(dlg.m_Login.szPassword, u"login-secret");
      dlg.m_SearchSetting.strID = u"finder";
      dlg.m_SearchSetting.strPassword = u"search-secret";
      dlg.m_SearchSetting.nSearchTime = 20;
      dlg.m_Consent.nConsent = 1;
      ASSERT_TRUE(dlg.SaveHostFile());
    }
    const std::string bytes = zltest::ReadFile(ConfigPath(c.file));
    for (const char* secret : {"cam-secret", "srv-secret", "box-secret", "login-secret", "search-secret"})
      EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    EXPECT_EQ(bytes.find("s\0e\0a\0r\0c\0h\0-\0s", 0, 16), std::string::npos);
    EXPECT_EQ(bytes.size(), 528 + 3576 * c.saved + (c.login ? 2060 : 0) + 1548 + 404);
    strHostFileHeader head;
    std::memcpy(&head, bytes.data(), sizeof head);
    EXPECT_EQ(head.nVersion, HOST_FILE_VERSION);
    EXPECT_EQ(head.nCount, static_cast<int>(c.saved));

    CDlgCamSearch back(IDD_DLG_CAMSEARCH);
    ASSERT_TRUE(back.LoadHostFile(c.mode));
    auto e = Entries(back);
    ASSERT_EQ(e.size(), c.saved == 0 ? 0u : (c.mode == 0 ? 2u : 3u));
    if (!e.empty()) {
      CDeviceInfo_Search* server = e[e.size() == 2 ? 0 : 1];
      EXPECT_EQ(server->strPassword, CStringA("srv-secret"));
      EXPECT_EQ(server->m_strName, CString(u"server \u00e9"));
      EXPECT_EQ(server->m_nServerNo, 9);
      EXPECT_EQ(e.back()->m_strMac, CString(u"00:11:22:33:44:55"));
      EXPECT_EQ(e.back()->strUser, CStringA("root"));
    }
    EXPECT_EQ(back.m_SearchSetting.strPassword, CString(u"search-secret"));
    EXPECT_EQ(back.m_SearchSetting.nSearchTime, 20);
    EXPECT_EQ(back.m_Consent.nConsent, 1);
    if (c.login) {
      EXPECT_EQ(CString(back.m_Login.szID), CString(u"boss"));
      EXPECT_EQ(CString(back.m_Login.szPassword), CString());
      ASSERT_FALSE(back.m_LoginHash.empty());
      EXPECT_TRUE(VerifyLoginPassword(u"login-secret", back.m_LoginHash.data(), back.m_LoginHash.size()));
      EXPECT_FALSE(VerifyLoginPassword(u"Login-secret", back.m_LoginHash.data(), back.m_LoginHash.size()));
    }
  }
  CDlgCamSearch none(IDD_DLG_CAMSEARCH);
  none.m_nHostMode = 2;
  EXPECT_FALSE(none.SaveHostFile());
}

TEST_F(HostFileTest, LongTextsAreCutAndAFailedSaveKeepsTheOldFile) {
  {
    CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
    dlg.m_nHostMode = 3;
    CString longName;
    for (int i = 0; i < 200; ++i) longName += u"\u00e9";  // 400 UTF-8 bytes
    AddEntry(dlg, 3, longName);
    ASSERT_TRUE(dlg.SaveHostFile());
  }
  const std::string good = zltest::ReadFile(ConfigPath("ST.dat"));
  CDlgCamSearch back(IDD_DLG_CAMSEARCH);
  ASSERT_TRUE(back.LoadHostFile(3));
  ASSERT_EQ(Entries(back).size(), 1u);
  EXPECT_EQ(Entries(back)[0]->m_strName.GetLength(), 129);  // whole characters in 259 bytes

  // Without the machine key the passwords cannot be protected: nothing is written,
  // the old list stays and the user is told.
  ::setenv("ZLFACE_MACHINE_KEY_FILE", (zltest::TestRoot() + "/missing/dir/key").c_str(), 1);
  zt::ExpectMessageBox(IDOK);
  {
    CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
    dlg.m_nHostMode = 3;
    AddEntry(dlg, 3, u"other");
    EXPECT_FALSE(dlg.SaveHostFile());
  }
  ::unsetenv("ZLFACE_MACHINE_KEY_FILE");
  EXPECT_EQ(zltest::ReadFile(ConfigPath("ST.dat")), good);
  ASSERT_EQ(zt::Prompts().size(), 1u);
  EXPECT_NE(zt::Prompts()[0].text.find(u"ST.dat"), std::u16string::npos);
}

}  // namespace
