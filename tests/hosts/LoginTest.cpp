#include <gtest/gtest.h>

#include "DlgFirstLogin.h"
#include "DlgLogin.h"
#include "HostsTestUtil.h"

using namespace hoststest;

namespace {

void StoreLogin(const char* file, const char16_t* id, const char16_t* pw, const char16_t* hint = u"") {
  strHostFileLogin login{};
  PutWide(login.szID, id);
  PutWide(login.szPassword, pw);
  PutWide(login.szHint, hint);
  FileBytes f;
  f.Add(Header(2, 1)).Add(Entry("srv", 3)).Add(login).Add(strHostFileSearch{}).Add(strHostFileConsent{});
  zltest::WriteFile(ConfigPath(file), f.bytes);
}

class LoginTest : public WindowTest {};

TEST_F(LoginTest, StoredLoginMatrix) {
  struct Case {
    const char* what;
    const char16_t *storedID, *storedPW;
    std::vector<Step> steps;
    BOOL result;
    std::vector<std::u16string> titles;
    int errorBoxes;
  };
  const Step right{{{IDC_LOGIN_ID, u"boss"}, {IDC_LOGIN_PW, u"pw1"}}, IDOK};
  const Step caseWrong{{{IDC_LOGIN_ID, u"Boss"}, {IDC_LOGIN_PW, u"pw1"}}, IDOK};
  const Step cancel{{}, IDCANCEL};
  const Case cases[] = {
      {"right at once", u"boss", u"pw1", {right}, TRUE, {u"Login"}, 0},
      {"letter case then right", u"boss", u"pw1", {caseWrong, right}, TRUE, {u"Login", u"Login"}, 1},
      {"wrong then cancel", u"boss", u"pw1", {caseWrong, cancel}, FALSE, {u"Login", u"Login"}, 1},
      {"no stored password: first login", u"boss", u"",
       {{{{IDC_LOGIN_ID, u"new"}, {IDC_LOGIN_PW, u"a"}, {IDC_LOGIN_CONFIRM, u"a"}}, IDOK}}, TRUE,
       {u"First Execution of Orvanel"}, 0},
      {"first login cancelled", u"", u"", {cancel}, FALSE, {u"First Execution of Orvanel"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoreLogin("ST.dat", c.storedID, c.storedPW);
    for (int i = 0; i < c.errorBoxes; ++i) zt::ExpectMessageBox(IDOK);
    DialogScript script(c.steps);
    CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
    EXPECT_EQ(dlg.CheckLogin(3), c.result);
    EXPECT_EQ(script.titles, c.titles);
    int boxes = 0;
    for (const zt::Prompt& p : zt::Prompts()) {
      EXPECT_EQ(p.text, u"ID or Password Error");
      ++boxes;
    }
    EXPECT_EQ(boxes, c.errorBoxes);
    EXPECT_EQ(Entries(dlg).size(), c.result ? 1u : 0u);  // a refused login empties the list
    zt::Verify();
  }
}

TEST_F(LoginTest, FirstLoginChecksItsFieldsAndTheHashedLoginWorksNextTime) {
  zt::ExpectMessageBox(IDOK);  // no password
  zt::ExpectMessageBox(IDOK);  // confirmation differs
  DialogScript script(std::vector<std::vector<Step>>{{{{{IDC_LOGIN_ID, u"boss"}}, IDOK},
                                                     {{{IDC_LOGIN_PW, u"pw"}, {IDC_LOGIN_CONFIRM, u"px"}}, IDOK},
                                                     {{{IDC_LOGIN_CONFIRM, u"pw"}, {IDC_LOGIN_HINT, u"pets"}}, IDOK}}});
  {
    CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
    ASSERT_TRUE(dlg.CheckLogin(1));
    EXPECT_EQ(dlg.m_nHostMode, 1);
    EXPECT_EQ(script.titles.size(), 1u);  // one dialog that stayed open
    ASSERT_EQ(zt::Prompts().size(), 2u);
    EXPECT_EQ(zt::Prompts()[0].text, u"Please enter ID and password!");
    EXPECT_EQ(zt::Prompts()[1].text,
              u"The sections of password and confirmation are not the same!Please recheck again.");
    ASSERT_TRUE(dlg.SaveHostFile());
  }
  zt::Verify();
  // The stored hash accepts the password; the hint is the stored one.
  zt::ExpectMessageBox(IDOK);  // the hint
  DialogScript again(std::vector<std::vector<Step>>{
      {{{}, IDC_LOGIN_FORGOT}, {{{IDC_LOGIN_ID, u"boss"}, {IDC_LOGIN_PW, u"pw"}}, IDOK}}});
  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  EXPECT_TRUE(dlg.CheckLogin(1));
  ASSERT_FALSE(zt::Prompts().empty());
  EXPECT_EQ(zt::Prompts()[0].text, u"pets");
  EXPECT_EQ(zt::Prompts()[0].title, u"Hint");
}

TEST_F(LoginTest, ModesWithoutALoginBlockAskForNone) {
  for (int app : {0, 2, 7, 99}) {
    CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
    EXPECT_TRUE(dlg.CheckLogin(app)) << app;
    EXPECT_EQ(dlg.m_nHostMode, app == 2 ? 2 : 0);
  }
}

TEST_F(LoginTest, OlderListsMergeIntoTheListOfAllDevices) {
  struct Case {
    const char* what;
    bool ke, st, stBroken;
    size_t entries;
    bool keLeft, stLeft;
  };
  const Case cases[] = {
      {"only ST.dat", false, true, false, 1, false, false},
      {"only STKE.dat", true, false, false, 1, false, false},
      {"both", true, true, false, 2, false, false},
      {"ST.dat broken", true, true, true, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"ST.dat", "STKE.dat", "STAll.dat"}) std::filesystem::remove(ConfigPath(f));
    if (c.ke) StoreLogin("STKE.dat", u"boss", u"pw");
    if (c.st) {
      StoreLogin("ST.dat", u"boss", u"pw");
      if (c.stBroken) zltest::WriteFile(ConfigPath("ST.dat"), zltest::ReadFile(ConfigPath("ST.dat")).substr(0, 600));
    }
    DialogScript script({{{{IDC_LOGIN_ID, u"boss"}, {IDC_LOGIN_PW, u"pw"}}, IDOK}});
    CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
    ASSERT_TRUE(dlg.CheckLogin(6));
    EXPECT_EQ(dlg.m_nHostMode, 7);
    EXPECT_EQ(Entries(dlg).size(), c.entries);
    EXPECT_TRUE(std::filesystem::exists(ConfigPath("STAll.dat")));  // saved right after merging
    EXPECT_EQ(std::filesystem::exists(ConfigPath("STKE.dat")), c.keLeft);
    EXPECT_EQ(std::filesystem::exists(ConfigPath("ST.dat")), c.stLeft);
    CDlgCamSearch all(IDD_DLG_CAMSEARCH);
    ASSERT_TRUE(all.LoadHostFile(7));
    EXPECT_EQ(Entries(all).size(), c.entries);
  }
}

TEST_F(LoginTest, ConsentCheckMatrix) {
  struct Case {
    int check, flag, answer;
    BOOL result;
    int flagAfter, shown;
  };
  const Case cases[] = {
      {GDPR_NOT_NEEDED, 0, -1, TRUE, 0, 0}, {GDPR_RECORDED, 1, -1, TRUE, 1, 0},
      {GDPR_RECORDED, 0, GDPR_AGREED, TRUE, 1, 1}, {GDPR_NEEDED, 0, GDPR_DECLINED, FALSE, 0, 1},
      {GDPR_NEEDED, 0, GDPR_CLOSED, FALSE, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.check << "/" << c.flag << "/" << c.answer);
    GDPR_SetCheckResult(c.check);
    GDPR_SetAnswer(c.answer);
    GDPR_ResetRecord();
    CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
    dlg.m_Consent.nConsent = c.flag;
    EXPECT_EQ(dlg.CheckGdpr(u"operator7"), c.result);
    EXPECT_EQ(dlg.m_Consent.nConsent, c.flagAfter);
    EXPECT_EQ(GDPR_DoModalCount(), c.shown);
    WCHAR label[260], purpose[260], op[260];
    const bool filled = GDPR_GetLastForm(label, purpose, op);
    EXPECT_EQ(filled, c.answer == GDPR_AGREED);
    if (filled) {
      EXPECT_EQ(std::u16string(purpose), u"Get face feature information");
      EXPECT_EQ(std::u16string(op), u"operator7");
      EXPECT_EQ(std::u16string(label), u"test_hosts");
    }
  }
}

}  // namespace
