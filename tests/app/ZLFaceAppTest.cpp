// The application object, its process-wide objects and the language frame.
#include "ZLFaceApp.h"

#include "Language.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void WriteConfig() {
  zltest::WriteFile(zltest::ModuleDir() + "/FaceConfig.xml",
                    "<FaceConfig><EN><Orvanel>Orvanel text</Orvanel></EN>"
                    "<SC><Orvanel>SC text</Orvanel></SC></FaceConfig>");
}

}  // namespace

TEST(ZLFaceApp, LoadCreatedTheProcessObjectsAndRanInitInstance) {
  EXPECT_EQ(&theApp, AfxGetApp());
  EXPECT_NE(nullptr, g_hScheduleDbMutex);
  EXPECT_NE(nullptr, g_hHandleListMutex);
  EXPECT_NE(g_hScheduleDbMutex, g_hHandleListMutex);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(g_hHandleListMutex, 0));
  ReleaseMutex(g_hHandleListMutex);
  EXPECT_TRUE(theApp.InitInstance());
  EXPECT_EQ(nullptr, theApp.m_pDlgSyncDB);
}

TEST(ZLFaceApp, ExitInstanceDropsTheFramesLanguageOnly) {
  WriteConfig();
  ::setenv("ZLFACE_LANGID", "0x0804", 1);
  ASSERT_TRUE(EnsureLanguage());
  std::shared_ptr<CLanguage> window = HoldLanguage();  // a modeless window's reference
  theApp.ExitInstance();
  ::unsetenv("ZLFACE_LANGID");
  EXPECT_EQ(nullptr, g_pLanguage);
  EXPECT_EQ(nullptr, g_pLangFont);
  EXPECT_EQ(u"SC text", window->GetString(CString(u"Orvanel")));
  EXPECT_EQ(u"SC text", GetLangText(u"Orvanel", u"d"));
  window.reset();
  EXPECT_EQ(u"d", GetLangText(u"Orvanel", u"d"));
  // The next modal export loads the file afresh.
  ASSERT_TRUE(EnsureLanguage());
  EXPECT_NE(nullptr, g_pLanguage);
  ReleaseLanguage();
}

TEST(ZLFaceApp, DestructorTearsDownTheSyncWindow) {
  // A second application object would replace theApp as the current one, so
  // this runs in a child process.
  EXPECT_EXIT(
      {
        // The hook gets the window the application object holds; the window
        // itself is not needed for that.
        static CDlgSyncDB* s_pGot = nullptr;
        static int s_nCalls = 0;
        CZLFaceApp::s_pfnDestroySyncDB = [](CDlgSyncDB* p) {
          s_pGot = p;
          ++s_nCalls;
        };
        static char marker;
        CDlgSyncDB* held = reinterpret_cast<CDlgSyncDB*>(&marker);
        CZLFaceApp* app = new CZLFaceApp;
        app->m_pDlgSyncDB = held;
        delete app;
        std::exit(s_nCalls == 1 && s_pGot == held ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Unloading while the frame still holds its language runs ExitInstance during
// static teardown; the frame's state must still be there then.
TEST(ZLFaceAppDeathTest, ProcessEndsCleanlyWithTheLanguageLoaded) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  WriteConfig();
  EXPECT_EXIT(
      {
        if (!EnsureLanguage()) std::_Exit(2);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
