#include <gtest/gtest.h>

#include <memory>

#include "FakeDevice.h"
#include "HostsTestUtil.h"

using namespace hoststest;

namespace {

strHostDevice Record(int type, const char* name, int linkMode = 0, int target = -1, const char* linkText = "") {
  strHostDevice d;
  d.nType = type;
  CopyHostText(d.szName, name);
  CopyHostText(d.szNote, "note");
  CopyHostText(d.szAddress, "127.0.0.1");
  CopyHostText(d.szUser, "admin");
  CopyHostText(d.szPassword, "admin");
  d.nPort = 1;  // nothing listens there
  d.link.nMode = linkMode;
  d.link.nTargetId = target;
  std::snprintf(d.link.szText, sizeof d.link.szText, "%s", linkText);
  return d;
}

std::vector<std::string> Names(CDlgCamSearch& dlg) {
  std::vector<std::string> out;
  for (CDeviceInfo_Search* e : Entries(dlg)) out.push_back(CStringA(e->m_strName).GetString());
  return out;
}

class DeviceListTest : public WindowTest {
 protected:
  // Creates the window (modeless, as the modal run does) and lets the queries settle.
  void Open(CDlgCamSearch& dlg) {
    ASSERT_TRUE(dlg.Create(IDD_DLG_CAMSEARCH, nullptr));
    zt::PumpUntil([&] {
      for (CDeviceInfo_Search* e : Entries(dlg))
        if (e->m_nState == DEVICE_STATE_QUERY || e->m_nState == DEVICE_STATE_IDLE || e->IsQueryPending()) return false;
      return true;
    });
    zt::PumpFor(30);
  }
  std::vector<std::string> Rows(CDlgCamSearch& dlg, int column) {
    std::vector<std::string> out;
    for (int r = 0; r < dlg.m_List.GetItemCount(); ++r) out.push_back(CStringA(dlg.m_List.GetItemText(r, column)).GetString());
    return out;
  }
};

TEST_F(DeviceListTest, SetHostsOrdersByLinkAndFiltersByMode) {
  strHostDevice recs[] = {Record(3, "via5a", 1, 5), Record(3, "via2", 1, 2), Record(3, "via5b", 1, 5),
                          Record(3, "direct")};
  CDlgCamSearch center(IDD_DLG_CAMSEARCH);
  EXPECT_EQ(center.SetHosts(4, recs, 1, 0), 1);
  EXPECT_EQ(center.m_nHostMode, 6);
  EXPECT_EQ(Names(center), (std::vector<std::string>{"direct", "via5a", "via5b", "via2"}));

  strHostDevice mixed[] = {Record(3, "server"), Record(1, "camera"), Record(4, "egret"), Record(8, "box")};
  CDlgCamSearch vms(IDD_DLG_CAMSEARCH);
  EXPECT_EQ(vms.SetHosts(4, mixed, 0, 0), 1);  // no host list file yet: still 1
  EXPECT_EQ(vms.m_nHostMode, 0);
  EXPECT_EQ(Names(vms), (std::vector<std::string>{"camera", "egret"}));

  CDlgCamSearch kept(IDD_DLG_CAMSEARCH);
  kept.m_nHostMode = 3;
  kept.SetHosts(1, mixed, 7, 0);
  EXPECT_EQ(kept.m_nHostMode, 3);
  EXPECT_EQ(Names(kept), (std::vector<std::string>{"server"}));
}

TEST_F(DeviceListTest, GetHostListCopiesTheServersOnlyWhenAllFit) {
  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  AddEntry(dlg, 3, u"a")->m_strNote = u"first note";
  AddEntry(dlg, 1, u"camera");
  AddEntry(dlg, 5, u"b");
  AddEntry(dlg, 8, u"c", 8081, "10.1.1.1", "root", "pw");
  strHostDevice3 rows[3];
  std::memset(rows, 0x5A, sizeof rows);
  EXPECT_EQ(dlg.GetHostList(2, rows), 3);
  EXPECT_EQ(rows[0].nType, 0x5A5A5A5A);
  EXPECT_EQ(dlg.GetHostList(3, nullptr), 3);
  EXPECT_EQ(dlg.GetHostList(3, rows), 3);
  EXPECT_STREQ(rows[0].szNote, "first note");
  EXPECT_EQ(rows[1].nType, 5);
  EXPECT_STREQ(rows[2].szPassword, "pw");
  EXPECT_EQ(rows[2].nPort, 8081);
  EXPECT_EQ(rows[2].nLinkMode, 0x5A5A5A5A);  // the caller's own fields stay
}

TEST_F(DeviceListTest, LayoutByHostModeAndScale) {
  struct Case {
    int mode, dpi;
    std::vector<int> column;  // buttons from the top
    int size, listWidth;
  };
  const Case cases[] = {
      {3, 96, {IDC_CAMSEARCH_ADD, IDC_CAMSEARCH_REMOVE, IDC_CAMSEARCH_ENROLL, IDC_CAMSEARCH_GROUP, IDC_CAMSEARCH_SYNC,
               IDC_CAMSEARCH_SETUP}, 56, 680},
      {1, 144, {IDC_CAMSEARCH_ADD, IDC_CAMSEARCH_REMOVE, IDC_CAMSEARCH_SEARCH, IDC_CAMSEARCH_ENROLL,
                IDC_CAMSEARCH_GROUP, IDC_CAMSEARCH_SYNC, IDC_CAMSEARCH_SETUP}, 77, 1360},
      {6, 96, {IDC_CAMSEARCH_ENROLL, IDC_CAMSEARCH_GROUP, IDC_CAMSEARCH_SYNC, IDC_CAMSEARCH_SETUP}, 56, 680},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    zt::SetDpi(c.dpi);
    CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
    dlg.m_nHostMode = c.mode;
    ASSERT_TRUE(dlg.Create(IDD_DLG_CAMSEARCH, nullptr));
    dlg.ShowWindow(SW_SHOW);
    int y = 0;
    for (int id : c.column) {
      CWnd* b = dlg.GetDlgItem(id);
      ASSERT_TRUE(b && b->IsWindowVisible()) << id;
      CRect r;
      b->GetWindowRect(&r);
      dlg.ScreenToClient(&r);
      EXPECT_EQ(r, CRect(0, y, c.size, y + c.size)) << id;
      y += c.size;
    }
    for (int id : {IDC_CAMSEARCH_ADD, IDC_CAMSEARCH_REMOVE, IDC_CAMSEARCH_SEARCH}) {
      if (std::find(c.column.begin(), c.column.end(), id) == c.column.end()) {
        EXPECT_FALSE(dlg.GetDlgItem(id)->IsWindowVisible()) << id;
      }
    }
    EXPECT_FALSE(dlg.GetDlgItem(IDCANCEL)->IsWindowVisible());
    EXPECT_FALSE(dlg.m_btnRemove.IsWindowEnabled());
    CRect lr;
    dlg.m_List.GetWindowRect(&lr);
    dlg.ScreenToClient(&lr);
    EXPECT_EQ(lr.left, c.size);
    EXPECT_EQ(lr.Width(), c.listWidth);
    EXPECT_EQ(lr.Height(), c.size == 56 ? 450 : 900);
    EXPECT_EQ(dlg.m_nMinWidth, c.size + c.listWidth + 20);
    MINMAXINFO mmi{};
    dlg.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    EXPECT_EQ(mmi.ptMinTrackSize.x, dlg.m_nMinWidth);
    EXPECT_NE(dlg.m_btnAdd.GetStateIcon(1), nullptr);
    // Growing the window grows the list by as much.
    CRect wr;
    dlg.GetWindowRect(&wr);
    dlg.SetWindowPos(nullptr, 0, 0, wr.Width() + 100, wr.Height() + 50, SWP_NOMOVE | SWP_NOZORDER);
    CRect grown;
    dlg.m_List.GetWindowRect(&grown);
    EXPECT_EQ(grown.Width(), lr.Width() + 100);
    EXPECT_EQ(grown.Height(), lr.Height() + 50);
    dlg.DestroyWindow();
  }
}

TEST_F(DeviceListTest, RowsFollowTheTypeOrderAndTheEntryStates) {
  zlfake::FakeDevice server(3), box(8);
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(box.Start());
  server.GetStore().Fill(4);
  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  dlg.m_nHostMode = 3;
  AddEntry(dlg, 1, u"camera", 1);
  AddEntry(dlg, 3, u"server", server.Port());
  AddEntry(dlg, 8, u"box", box.Port());
  AddEntry(dlg, 3, u"nouser", 1, "127.0.0.1", "");
  Open(dlg);
  EXPECT_EQ(Rows(dlg, dlg.m_nColName), (std::vector<std::string>{"server", "nouser", "box", "camera"}));
  EXPECT_EQ(Rows(dlg, dlg.m_nColFaces),
            (std::vector<std::string>{"4", "ID or password error", "0", "Connection Failed"}));
  EXPECT_EQ(dlg.m_nColHostType, -1);
  for (int r = 0; r < 4; ++r) EXPECT_NE(dlg.m_List.GetItemData(r), 0u);
  dlg.DestroyWindow();
}

TEST_F(DeviceListTest, ControlCenterGroupsEntriesUnderHeaders) {
  strHostDevice recs[] = {Record(3, "hostA", 1, 7, "VMS seven"), Record(8, "direct"), Record(3, "hostB", 1, 7, "")};
  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  dlg.SetHosts(3, recs, 1, 0);
  Open(dlg);
  EXPECT_EQ(Rows(dlg, dlg.m_nColName),
            (std::vector<std::string>{"Face Server List", "direct", "VMS seven", "hostA", "hostB"}));
  EXPECT_EQ(dlg.m_List.GetItemData(0), 0u);
  EXPECT_EQ(dlg.m_List.GetItemData(2), 0u);
  EXPECT_EQ(Rows(dlg, dlg.m_nColHostType)[1], "ZL-Bastion");
  // Every column but the first of a header row is coloured.
  int coloured = 0;
  for (INT_PTR i = 0; i < dlg.m_List.m_arrCellColors.GetSize(); ++i) {
    const strCellColor& c = dlg.m_List.m_arrCellColors[i];
    EXPECT_TRUE(c.nRow == 0 || c.nRow == 2);
    EXPECT_GE(c.nColumn, 1);
    EXPECT_EQ(c.crColor, RGB(210, 235, 255));
    ++coloured;
  }
  EXPECT_EQ(coloured, 2 * (dlg.m_nColumnCount - 1));
  dlg.DestroyWindow();
}

TEST_F(DeviceListTest, InsertPositionsAndTexts) {
  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  dlg.m_nHostMode = 3;
  ASSERT_TRUE(dlg.Create(IDD_DLG_CAMSEARCH, nullptr));
  EXPECT_EQ(dlg.GetInsertPosition(7, -1), 0);
  CDeviceInfo_Search a, b, c;
  a.nDeviceType = 3;
  b.nDeviceType = 1;
  c.nDeviceType = 9;
  for (CDeviceInfo_Search* e : {&a, &b}) {
    const int row = dlg.m_List.InsertItem(dlg.m_List.GetItemCount(), u"");
    dlg.m_List.SetItemData(row, reinterpret_cast<DWORD_PTR>(e));
  }
  struct Case {
    int type, expect;
  };
  for (Case k : {Case{9, 0}, Case{3, 1}, Case{5, 1}, Case{8, 1}, Case{1, 2}, Case{7, 2}, Case{42, 0}})
    EXPECT_EQ(dlg.GetInsertPosition(k.type, -1), k.expect) << k.type;
  EXPECT_EQ(dlg.GetInsertPosition(3, 5), 0);  // no rows of that host
  dlg.m_List.DeleteAllItems();
  dlg.DestroyWindow();

  EXPECT_EQ(CDlgCamSearch::StateText(0, -1), CString());
  EXPECT_EQ(CDlgCamSearch::StateText(0, 0), CString(u"0"));
  EXPECT_EQ(CDlgCamSearch::StateText(3, 5), CString(u"Query"));
  EXPECT_EQ(CDlgCamSearch::StateText(5, 5), CString(u"Error"));
  EXPECT_EQ(CDlgCamSearch::StateText(9, 5), CString());
  EXPECT_EQ(CDlgCamSearch::HostTypeText(1, u""), CString(u"ZL-Kestrel"));
  EXPECT_EQ(CDlgCamSearch::HostTypeText(4, u"Model X"), CString(u"Model X"));
  EXPECT_EQ(CDlgCamSearch::HostTypeText(9, u""), CString());
  EXPECT_EQ(CDlgCamSearch::TypeImage(8), 39);
  EXPECT_EQ(CDlgCamSearch::TypeImage(10), 6);
}

TEST_F(DeviceListTest, ResultMessagesAndAccessLogInVmsMode) {
  for (const char* lib : {"ZLAccessDB", "ZlVideoAnalytics", "IPCam"}) InstallSibling(lib);
  // Held here too, so that what they recorded outlives the window.
  HMODULE avp = ::LoadLibraryW(u"ZlVideoAnalytics.dll");
  HMODULE ipcam = ::LoadLibraryW(u"IPCam.dll");
  ASSERT_TRUE(avp && ipcam);
  auto sent = reinterpret_cast<PFN_ZLAVP_GetSent>(::GetProcAddress(avp, "ZLAVP_GetSent"));
  auto ipcamCall = reinterpret_cast<PFN_IPCam_GetCall>(::GetProcAddress(ipcam, "IPCam_GetCall"));

  CDlgCamSearch dlg(IDD_DLG_CAMSEARCH);
  ASSERT_TRUE(dlg.Create(IDD_DLG_CAMSEARCH, nullptr));
  EXPECT_NE(dlg.m_hAccessDbHandle, nullptr);
  EXPECT_NE(dlg.m_pfnIPCam5SetInfo, nullptr);
  ZLAVP_Sent s{};
  ASSERT_TRUE(sent(0, &s));
  EXPECT_EQ(s.nCmdID, static_cast<DWORD>(ZLAVP_CMD_FACE_GPDR_SETTING));
  EXPECT_EQ(s.nValue, 1);  // no consent needed

  CString longText;
  for (int i = 0; i < 300; ++i) longText += u"x";
  EXPECT_EQ(dlg.WriteAccessLog(longText), 1);

  struct Case {
    WPARAM msg;
    int result;
    const char16_t* text;
  };
  dlg.m_strImportError = u"stored import error";
  for (Case c : {Case{LIST_UPDATE_EXPORT_END, 0, u"Export successfully."},
                 Case{LIST_UPDATE_IMPORT_END, 0, u"Import Successfully\r\nPlease restart VMS for changes to take effect."},
                 Case{LIST_UPDATE_IMPORT_END, 14, u"stored import error"},
                 Case{LIST_UPDATE_IMPORT_END, 15, u"The Database dose not match selected host!"},
                 Case{LIST_UPDATE_IMPORT_END, 3, u"Import Fail"}}) {
    zt::ExpectMessageBox(IDOK);
    dlg.m_nTransferResult = c.result;
    dlg.SendMessage(WM_DEVICE_LIST_UPDATE, c.msg, 0);
    ASSERT_FALSE(zt::Prompts().empty());
    EXPECT_EQ(zt::Prompts().back().text, std::u16string(c.text));
  }
  dlg.DestroyWindow();
  auto count = reinterpret_cast<int (*)()>(::GetProcAddress(ipcam, "IPCam_CallCount"));
  ASSERT_GT(count(), 0);
  EXPECT_EQ(ipcamCall(count() - 1, nullptr), IPCAM_SEARCH_END);  // a search still running is ended

  const std::string log = zltest::ReadFile(zltest::CommonAppData() + "/Zelvantor/ZLAccessDB.log");
  EXPECT_NE(log.find("\t" + std::string(259, 'x') + "\n"), std::string::npos);
  EXPECT_EQ(log.find(std::string(260, 'x')), std::string::npos);
  EXPECT_NE(log.find("Orvanel-Settings-Import Data : Import Fail"), std::string::npos);
  ::FreeLibrary(avp);
  ::FreeLibrary(ipcam);
}

}  // namespace
