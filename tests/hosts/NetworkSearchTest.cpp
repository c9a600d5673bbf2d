#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>
#include <memory>

#include "DlgCamSearchSetup.h"
#include "DlgProgress.h"
#include "DlgSearchResult.h"
#include "FakeDevice.h"
#include "HostsTestUtil.h"

using namespace hoststest;

namespace {

// Replies and model records on the heap at exactly their size, so a read past a field
// that lacks its NUL reaches past the allocation.
struct Reply {
  std::unique_ptr<strSearchReply> r = std::make_unique<strSearchReply>();
  std::unique_ptr<strSearchReplyModel> m;
  Reply(int code, const char* address, const char* model = nullptr) {
    std::memset(r.get(), 0, sizeof *r);
    r->nModelCode = code;
    std::snprintf(r->szAddress, sizeof r->szAddress, "%s", address);
    std::snprintf(r->szName, sizeof r->szName, "dev");
    r->nPort = 8080;
    if (model) {
      m = std::make_unique<strSearchReplyModel>();
      std::memset(m.get(), 0, sizeof *m);
      std::snprintf(m->szModel, sizeof m->szModel, "%s", model);
    }
  }
  void To(CDlgCamSearch& dlg) { dlg.OnDeviceFound(r.get(), m.get()); }
};

std::vector<CDeviceInfo_Search*> Found(CDlgCamSearch& dlg) {
  std::vector<CDeviceInfo_Search*> out;
  for (POSITION pos = dlg.m_FoundDevices.GetHeadPosition(); pos;) out.push_back(dlg.m_FoundDevices.GetNext(pos));
  return out;
}

// The window as the host opens it in a host mode (no siblings installed).
std::unique_ptr<CDlgCamSearch> Window(int mode) {
  auto dlg = std::make_unique<CDlgCamSearch>(IDD_DLG_CAMSEARCH);
  dlg->m_nHostMode = mode;
  EXPECT_TRUE(dlg->Create(IDD_DLG_CAMSEARCH, nullptr));
  return dlg;
}

DWORD g_now = 0;
DWORD FakeTick() { return g_now; }

class NetworkSearchTest : public WindowTest {
 protected:
  void TearDown() override {
    CDlgProgress::s_pfnTick = &::GetTickCount;
    WindowTest::TearDown();
  }
};

TEST_F(NetworkSearchTest, DeviceTypeByHostModeCodeAndModel) {
  struct Case {
    int mode, code;
    const char* model;  // null: no model record
    int type;           // 0: not listed
  } cases[] = {
      {0, 613, nullptr, 3},         {0, 615, nullptr, 8},         {0, 360, nullptr, 0},
      {0, 206, "ZL-Fennel", 0},     {0, 613, "ZL-Kestrel", 3},    {0, 999, "ZL-Kestrel-FR", 0},
      {1, 360, nullptr, 7},         {1, 206, "ZL-Fennel", 10},    {1, 206, "zl-fennel", 0},
      {1, 206, nullptr, 0},         {1, 999, "ZL-Kestrel-FR", 1}, {1, 613, "ip camera", 1},
      {1, 613, "Other model", 3},   {1, 12, nullptr, 0},          {7, 615, "ZL-Kestrel-FR", 1},
      {3, 615, "ZL-Kestrel-FR", 8}, {3, 360, nullptr, 7},         {3, 999, "IP Camera", 0},
  };
  std::map<int, std::unique_ptr<CDlgCamSearch>> windows;
  for (const Case& c : cases) {
    auto& dlg = windows[c.mode];
    if (!dlg) dlg = Window(c.mode);
    dlg->ClearFoundDevices();
    Reply(c.code, "192.168.7.1", c.model).To(*dlg);
    const auto found = Found(*dlg);
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " code " << c.code << " model "
                                    << (c.model ? c.model : "(none)"));
    ASSERT_EQ(found.size(), c.type ? 1u : 0u);
    if (c.type) {
      EXPECT_EQ(found[0]->nDeviceType, c.type);
    }
  }
  for (auto& [mode, dlg] : windows) dlg->DestroyWindow();
}

TEST_F(NetworkSearchTest, ReplyFieldsAreReadWithinTheirRecords) {
  auto dlg = Window(1);
  dlg->m_SearchSetting.strID = u"installer";
  dlg->m_SearchSetting.strPassword = u"s3cret";

  Reply full(613, "10.1.1.1", nullptr);
  full.m = std::make_unique<strSearchReplyModel>();
  std::memset(full.m->szModel, 'M', sizeof full.m->szModel);  // model name without NUL
  std::memset(full.r->szAddress, '7', sizeof full.r->szAddress);  // address without NUL
  std::memset(full.r->szName, 'n', sizeof full.r->szName);        // 64 bytes, no NUL
  const BYTE mac[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0xAF};
  std::memcpy(full.r->byMac, mac, 6);
  full.r->nPort = 15080;
  full.To(*dlg);

  Reply utf8(615, "10.1.1.2");
  std::snprintf(utf8.r->szName, sizeof utf8.r->szName, "Caf\xC3\xA9 door");
  utf8.r->nFlags = SEARCH_REPLY_NAME_UTF8;
  utf8.To(*dlg);

  const auto found = Found(*dlg);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->m_strName, CString(std::u16string(64, u'n').c_str()));
  EXPECT_EQ(found[0]->strAddress, CStringA(std::string(88, '7').c_str()));
  EXPECT_EQ(found[0]->m_strNote, CString(std::u16string(64, u'M').c_str()));
  EXPECT_EQ(found[0]->m_strMac, CString(u"001B2C3D4EAF"));
  EXPECT_EQ(found[0]->nPort, 15080);
  EXPECT_EQ(found[0]->strUser, CStringA("installer"));
  EXPECT_EQ(found[0]->strPassword, CStringA("s3cret"));
  EXPECT_EQ(found[1]->m_strName, CString(u"Caf\u00E9 door"));
  EXPECT_TRUE(found[1]->m_strNote.IsEmpty());
  dlg->DestroyWindow();
}

TEST_F(NetworkSearchTest, EachAddressIsTakenOnce) {
  auto dlg = Window(1);
  AddEntry(*dlg, 3, u"listed", 80, "Cam.Local");
  dlg->OnDeviceFound(nullptr, nullptr);
  for (const char* address : {"10.0.0.9", "10.0.0.9", "cam.local", "0.0.0.0", "10.0.0.10"})
    Reply(613, address).To(*dlg);
  std::vector<std::string> addresses;
  for (CDeviceInfo_Search* e : Found(*dlg)) addresses.push_back(e->strAddress.GetString());
  EXPECT_EQ(addresses, (std::vector<std::string>{"10.0.0.9", "10.0.0.10"}));
  dlg->DestroyWindow();
}

TEST_F(NetworkSearchTest, ProgressCountsDownAndEndSearchEndsAtTheNextTick) {
  g_now = 50000;
  CDlgProgress::s_pfnTick = FakeTick;
  CDlgProgress dlg(IDD_DLG_PROGRESS, nullptr);
  dlg.m_nTotalTime = 8000;
  ASSERT_TRUE(dlg.Create(IDD_DLG_PROGRESS, nullptr));
  auto shown = [&] {
    WCHAR text[64] = {};
    ::GetDlgItemTextW(dlg.m_hWnd, IDC_PROGRESS_TEXT, text, 64);
    return std::u16string(text);
  };
  EXPECT_EQ(shown(), u"Searching(8Sec)");
  for (auto [elapsed, text] : {std::pair<DWORD, const char16_t*>{1, u"Searching(8Sec)"}, {1000, u"Searching(7Sec)"},
                               {1500, u"Searching(7Sec)"}, {7999, u"Searching(1Sec)"}, {8000, u"Searching(0Sec)"}}) {
    g_now = 50000 + elapsed;
    dlg.SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(shown(), text) << elapsed;
  }
  g_now = 51000;
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_NE(dlg.m_nTimer, 0u);
  dlg.SendMessage(WM_TIMER, 1, 0);
  EXPECT_EQ(dlg.m_nTimer, 0u);  // the search is over
  dlg.DestroyWindow();
}

TEST_F(NetworkSearchTest, SettingsRefuseRangesAndKeepTheChosenAdapter) {
  CDlgCamSearch owner(IDD_DLG_CAMSEARCH);
  strSearchSetting& s = owner.m_SearchSetting;
  for (const char16_t* a : {u"192.168.1.2", u"10.0.0.2"}) s.arrAdapterAddress.Add(a);
  for (const char16_t* t : {u"wired", u"wireless"}) s.arrAdapterText.Add(t);
  s.nAdapter = 1;
  struct Step {
    const char16_t *port, *time;
    const char16_t* message;  // null: accepted
  } steps[] = {{u"0", u"8", u"Please enter an integer between 1 and 65535."},
               {u"65536", u"8", u"Please enter an integer between 1 and 65535."},
               {u"80", u"4", u"Please enter an integer between 5 and 60."},
               {u"80", u"61", u"Please enter an integer between 5 and 60."},
               {u"16000", u"60", nullptr}};
  int selectedAtOpen = -1;
  zt::OnModal([&](HWND h) {
    selectedAtOpen = static_cast<int>(::SendDlgItemMessageW(h, IDC_SEARCHSETUP_ADAPTER, CB_GETCURSEL, 0, 0));
    ::SendDlgItemMessageW(h, IDC_SEARCHSETUP_ADAPTER, CB_SETCURSEL, 0, 0);
    ::SetDlgItemTextW(h, IDC_SEARCHSETUP_ID, u"installer");
    for (const Step& st : steps) {
      ::SetDlgItemTextW(h, IDC_SEARCHSETUP_PORT, st.port);
      ::SetDlgItemTextW(h, IDC_SEARCHSETUP_TIME, st.time);
      if (st.message) zt::ExpectMessageBox(IDOK);
      ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      if (st.message) {
        ASSERT_FALSE(zt::Prompts().empty());
        EXPECT_EQ(zt::Prompts().back().text, std::u16string(st.message));
        EXPECT_EQ(s.nPort, 15000);  // nothing stored yet
      }
    }
  });
  EXPECT_EQ(owner.OpenSearchSettings(), IDOK);
  EXPECT_EQ(selectedAtOpen, 1);
  EXPECT_EQ(s.nPort, 16000);
  EXPECT_EQ(s.nSearchTime, 60);
  EXPECT_EQ(s.strID, CString(u"installer"));
  EXPECT_EQ(s.nAdapter, 0);
  EXPECT_EQ(s.strAdapterAddress, CString(u"192.168.1.2"));
}

TEST_F(NetworkSearchTest, ChosenAdapterIsKeptInTheHostFile) {
  {
    CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
    dlg.m_nHostMode = 1;
    dlg.m_SearchSetting.strAdapterAddress = u"10.0.0.2";
    ASSERT_TRUE(dlg.SaveHostFile());
  }
  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  for (const char16_t* a : {u"192.168.1.2", u"10.0.0.2"}) dlg.m_SearchSetting.arrAdapterAddress.Add(a);
  ASSERT_TRUE(dlg.LoadHostFile(1));
  EXPECT_EQ(dlg.m_SearchSetting.strAdapterAddress, CString(u"10.0.0.2"));
  EXPECT_EQ(dlg.m_SearchSetting.nAdapter, 1);
  // Gone from this computer: the first adapter, the stored address kept for the next save.
  dlg.m_SearchSetting.arrAdapterAddress.RemoveAt(1);
  dlg.SelectStoredAdapter();
  EXPECT_EQ(dlg.m_SearchSetting.nAdapter, 0);
  EXPECT_EQ(dlg.m_SearchSetting.strAdapterAddress, CString(u"10.0.0.2"));
}

TEST_F(NetworkSearchTest, ResultListGroupsByTypeAndMarksTheTickedOnes) {
  CDlgCamSearch owner(IDD_DLG_CAMSEARCH);
  for (auto [type, name] : {std::pair<int, const char16_t*>{7, u"panel"}, {3, u"server A"}, {10, u"mini"},
                            {8, u"box"}, {3, u"server B"}, {1, u"camera"}}) {
    auto* e = new CDeviceInfo_Search;
    e->nDeviceType = type;
    e->m_strName = name;
    e->strAddress = "10.0.0.1";
    owner.m_FoundDevices.AddTail(e);
  }
  for (int ok : {0, 1}) {
    std::vector<std::string> rows;
    zt::OnModal([&](HWND h) {
      auto* dlg = static_cast<CDlgSearchResult*>(CWnd::FromHandle(h));
      for (int r = 0; r < dlg->m_List.GetItemCount(); ++r) {
        rows.push_back(CStringA(dlg->m_List.GetItemText(r, 0) + u"/" + dlg->m_List.GetItemText(r, 2)).GetString());
        EXPECT_EQ(dlg->m_List.GetCheckbox(r, 0), 0);
      }
      dlg->m_List.SetCheckbox(1, 0, 1);  // server B
      dlg->m_List.SetCheckbox(5, 0, 1);  // mini
      ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(owner.ShowSearchResult(), ok);
    EXPECT_EQ(rows, (std::vector<std::string>{"server A/ZL-Ardent", "server B/ZL-Ardent", "box/ZL-Bastion",
                                               "camera/ZL-Kestrel", "panel/ZL-Dorado", "mini/ZL-Fennel"}));
    std::vector<std::string> placed;
    for (CDeviceInfo_Search* e : Found(owner))
      if (e->m_bPlaced) placed.push_back(CStringA(e->m_strName).GetString());
    EXPECT_EQ(placed, ok ? (std::vector<std::string>{"mini", "server B"}) : std::vector<std::string>{});
  }
  owner.ClearFoundDevices();
  zt::ExpectMessageBox(IDOK);
  EXPECT_FALSE(owner.ShowSearchResult());
  ASSERT_FALSE(zt::Prompts().empty());
  EXPECT_EQ(zt::Prompts().back().text, u"Device not found");
}

// Search -> progress -> replies -> End Search -> the result list -> the ticked device
// joins the host list and is queried.
TEST_F(NetworkSearchTest, SearchTakesTheChosenDeviceIntoTheList) {
  InstallSibling("IPCam");
  HMODULE ipcam = ::LoadLibraryW(u"IPCam.dll");
  ASSERT_TRUE(ipcam);
  auto setAnswers = reinterpret_cast<PFN_IPCam_SetSearchAnswers>(::GetProcAddress(ipcam, "IPCam_SetSearchAnswers"));
  auto getCall = reinterpret_cast<PFN_IPCam_GetCall>(::GetProcAddress(ipcam, "IPCam_GetCall"));
  auto clearCalls = reinterpret_cast<void (*)()>(::GetProcAddress(ipcam, "IPCam_ClearCalls"));
  zlfake::FakeDevice server(3);
  ASSERT_TRUE(server.Start());
  server.GetStore().Fill(4);
  Reply a(613, "127.0.0.1"), b(615, "127.0.0.2");
  a.r->nPort = server.Port();
  std::snprintf(a.r->szName, sizeof a.r->szName, "Found server");
  strSearchReply replies[2] = {*a.r, *b.r};
  setAnswers(replies, nullptr, 2);
  clearCalls();

  g_now = 1000;
  CDlgProgress::s_pfnTick = FakeTick;
  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  dlg.SetHosts(0, nullptr, 0, 0);  // host mode 0
  ASSERT_TRUE(dlg.Create(IDD_DLG_CAMSEARCH, nullptr));
  ASSERT_GT(dlg.m_SearchSetting.arrAdapterAddress.GetSize(), 0);
  dlg.m_SearchSetting.strID = u"admin";
  dlg.m_SearchSetting.strPassword = u"admin";

  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CAMSEARCH_SEARCH, BN_CLICKED), 0);
  auto* progress = static_cast<CDlgProgress*>(dlg.m_pSearchProgress);
  ASSERT_NE(progress, nullptr);
  EXPECT_FALSE(dlg.IsWindowEnabled());
  EXPECT_EQ(progress->m_nTotalTime, 8000);
  strSearchRequest rq{};
  EXPECT_EQ(getCall(0, &rq), IPCAM_SEARCH_PREPARE);
  EXPECT_EQ(getCall(1, &rq), IPCAM_SEARCH_START);
  EXPECT_EQ(CString(AnsiToWide(rq.szAdapter)), dlg.m_SearchSetting.arrAdapterAddress[0]);
  EXPECT_EQ(rq.nPort, 15000);
  EXPECT_EQ(rq.nValue114, 114);
  EXPECT_EQ(rq.pCallback, static_cast<CHostSearchCallBack*>(&dlg));
  ASSERT_TRUE(zt::PumpUntil([&] {
    CHostListLock lock(dlg.m_hHostListMutex);
    return dlg.m_FoundDevices.GetCount() == 2;
  }));

  std::vector<std::string> offered;
  zt::OnModal([&](HWND h) {
    auto* result = static_cast<CDlgSearchResult*>(CWnd::FromHandle(h));
    for (int r = 0; r < result->m_List.GetItemCount(); ++r)
      offered.push_back(CStringA(result->m_List.GetItemText(r, 0)).GetString());
    result->m_List.SetCheckbox(0, 0, 1);
    ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  g_now = 2000;  // one second in
  progress->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  progress->SendMessage(WM_TIMER, 1, 0);
  ASSERT_TRUE(zt::PumpUntil([&] { return dlg.m_pSearchProgress == nullptr && !offered.empty(); }));
  EXPECT_EQ(offered, (std::vector<std::string>{"Found server", "dev"}));
  EXPECT_TRUE(dlg.IsWindowEnabled());
  EXPECT_EQ(getCall(2, nullptr), IPCAM_SEARCH_END);

  ASSERT_TRUE(zt::PumpUntil([&] {
    const auto entries = Entries(dlg);
    return entries.size() == 1 && entries[0]->m_nState == DEVICE_STATE_READY;
  }));
  CDeviceInfo_Search* e = Entries(dlg)[0];
  EXPECT_EQ(e->m_strName, CString(u"Found server"));
  EXPECT_EQ(e->nDeviceType, 3);
  EXPECT_EQ(e->m_nCount, 4);
  EXPECT_TRUE(dlg.m_FoundDevices.IsEmpty());
  zt::PumpUntil([&] { return dlg.m_List.GetItemCount() == 1; });
  EXPECT_EQ(dlg.m_List.GetItemCount(), 1);
  dlg.DestroyWindow();
  setAnswers(nullptr, nullptr, 0);
  ::FreeLibrary(ipcam);
}

// The stand-in's reply file, as the demo host scripts a search with it.
TEST_F(NetworkSearchTest, StandInAnswersFromTheReplyFile) {
  InstallSibling("IPCam");
  HMODULE ipcam = ::LoadLibraryW(u"IPCam.dll");
  ASSERT_TRUE(ipcam);
  auto setInfo = reinterpret_cast<PFN_IPCam5SetInfo>(::GetProcAddress(ipcam, "IPCam5SetInfo"));
  struct Collect : CHostSearchCallBack {
    std::mutex mu;
    std::vector<std::pair<strSearchReply, std::string>> got;
    void OnDeviceFound(strSearchReply* r, strSearchReplyModel* m) override {
      std::lock_guard<std::mutex> l(mu);
      got.emplace_back(*r, m ? std::string(m->szModel, strnlen(m->szModel, sizeof m->szModel)) : "(none)");
    }
  } sink;
  const std::string file = zltest::ModuleDir() + "/replies.txt";
  const std::string longName(64, 'x');
  std::ofstream(file) << "# comment\n613\t127.0.0.1\t8080\t001B2C3D4EAF\t" << longName << "\tZL-Ardent\n"
                      << "615\t127.0.0.2\n"  // too few fields
                      << "360\t127.0.0.3\t81\t000000000001\tPanel\n";
  ::setenv("ZLFACE_IPCAM_SCRIPT", file.c_str(), 1);
  strSearchRequest rq{};
  rq.pCallback = &sink;
  EXPECT_EQ(setInfo(0, 0, IPCAM_SEARCH_START, &rq), 1);
  EXPECT_EQ(setInfo(0, 0, IPCAM_SEARCH_END, nullptr), 1);  // waits for the answers
  ::setenv("ZLFACE_IPCAM_SCRIPT", (file + ".missing").c_str(), 1);
  EXPECT_EQ(setInfo(0, 0, IPCAM_SEARCH_START, &rq), 0);
  ::unsetenv("ZLFACE_IPCAM_SCRIPT");
  ASSERT_EQ(sink.got.size(), 2u);
  const strSearchReply& a = sink.got[0].first;
  EXPECT_EQ(a.nModelCode, 613);
  EXPECT_STREQ(a.szAddress, "127.0.0.1");
  EXPECT_EQ(a.nPort, 8080);
  EXPECT_EQ(a.byMac[5], 0xAF);
  EXPECT_EQ(std::string(a.szName, sizeof a.szName), longName);
  EXPECT_EQ(a.nFlags & SEARCH_REPLY_NAME_UTF8, SEARCH_REPLY_NAME_UTF8);
  EXPECT_EQ(sink.got[0].second, "ZL-Ardent");
  EXPECT_EQ(sink.got[1].second, "(none)");  // no model record
  ::FreeLibrary(ipcam);
}

}  // namespace
