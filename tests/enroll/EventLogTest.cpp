#include <gtest/gtest.h>

#include "DlgList.h"
#include "EnrollTestUtil.h"
#include "LanguageFrame.h"
#include "SyncData.h"

using namespace enrolltest;

namespace {

strLog* Row(int nResult, const char16_t* person, const char16_t* device, const char16_t* message,
            const char16_t* detail = u"") {
  auto* r = new strLog;
  r->nResult = nResult;
  r->strPerson = person;
  r->strDeviceName = device;
  r->strDeviceAddr = u"10.0.0.9";
  r->strMessage = message;
  r->strDetail = detail;
  return r;
}

std::string FaceLog() { return zltest::ReadFile(zltest::ModuleDir() + "/Face.log"); }

// The log file is UTF-16: its text as ASCII (every second byte).
std::string FaceLogText() {
  std::string raw = FaceLog(), out;
  for (size_t i = 2; i + 1 < raw.size(); i += 2) out += raw[i];
  return out;
}

class EventLogTest : public EnrollTest {
 protected:
  void TearDown() override {
    for (POSITION p = rows.GetHeadPosition(); p;) delete rows.GetNext(p);
    for (POSITION p = persons.GetHeadPosition(); p;) delete persons.GetNext(p);
    EnrollTest::TearDown();
  }
  LogList rows;
  SyncUserList persons;
};

TEST_F(EventLogTest, RowsShowResultsAndFailuresGoToTheLogFile) {
  rows.AddTail(Row(1, u"Ann", u"Door", u"Register user successfully"));
  rows.AddTail(Row(0, u"Bob", u"Door", u"Connect Failed", u"timeout"));
  CDlgList dlg(IDD_EVENT_LOG);
  dlg.m_pLogs = &rows;
  dlg.m_nMode = 0;
  ASSERT_TRUE(dlg.Create(IDD_EVENT_LOG, nullptr));
  CXListCtrl& list = dlg.m_List;
  ASSERT_EQ(3, list.GetColumns());
  ASSERT_EQ(2, list.GetItemCount());
  EXPECT_EQ(CString(u"Ann"), list.GetItemText(0, 0));
  EXPECT_EQ(CString(u"Success"), list.GetItemText(0, 1));
  EXPECT_EQ(CString(u"Register user successfully"), list.GetItemText(0, 2));
  EXPECT_EQ(CString(u"Fail"), list.GetItemText(1, 1));
  EXPECT_EQ(CString(u"Connect Failed timeout"), list.GetItemText(1, 2));
  EXPECT_EQ(static_cast<COLORREF>(EVENT_FAIL_BK), list.GetItemBkColor(1, 0));
  EXPECT_EQ(static_cast<COLORREF>(EVENT_FAIL_BK), list.GetItemBkColor(1, 2));
  EXPECT_NE(static_cast<COLORREF>(EVENT_FAIL_BK), list.GetItemBkColor(0, 1));
  EXPECT_EQ(CString(u"timeout"), list.GetItemToolTipText(1, 2));
  EXPECT_FALSE(dlg.GetDlgItem(IDC_EVENT_CONTINUE)->GetStyle() & WS_VISIBLE);
  CString caption;
  dlg.GetWindowText(caption);
  EXPECT_EQ(CString(u"Event Log"), caption);
  // One line for the one failure, the person and the device detail in it.
  const std::string text = FaceLogText();
  EXPECT_NE(std::string::npos, text.find(": Door(10.0.0.9), ID:Bob, Connect Failed")) << text;
  EXPECT_EQ(text.find("Ann"), std::string::npos);
  dlg.DestroyWindow();
}

TEST_F(EventLogTest, AllSuccessfulWritesNoLogAndModeOneHidesContinueOnRequest) {
  rows.AddTail(Row(1, u"Ann", u"Cam 1", u"ok"));
  for (int hide : {0, 1, 2}) {
    CDlgList dlg(IDD_EVENT_LOG);
    dlg.m_pLogs = &rows;
    dlg.m_nMode = 1;
    dlg.m_nHideContinue = hide;
    ASSERT_TRUE(dlg.Create(IDD_EVENT_LOG, nullptr));
    EXPECT_EQ(CString(u"Cam 1"), dlg.m_List.GetItemText(0, 0)) << "mode 1 labels rows by device";
    EXPECT_EQ(hide != 1, (dlg.GetDlgItem(IDC_EVENT_CONTINUE)->GetStyle() & WS_VISIBLE) != 0) << hide;
    dlg.DestroyWindow();
  }
  EXPECT_TRUE(FaceLog().empty());
}

TEST_F(EventLogTest, ContinueAndClosingReturnCancel) {
  rows.AddTail(Row(1, u"Ann", u"Cam 1", u"ok"));
  for (bool byClose : {false, true}) {
    CDlgList dlg(IDD_EVENT_LOG);
    dlg.m_pLogs = &rows;
    dlg.m_nMode = 1;
    zt::OnModal([&](HWND h) {
      if (byClose)
        zt::CloseByUser(h);
      else
        Click(dlg, IDC_EVENT_CONTINUE);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
  }
}

TEST_F(EventLogTest, PersonModeHasOneColumnPerDeviceOfTheFirstRecord) {
  const char16_t* devices[] = {u"Door", u"Lobby", u"Garage"};
  const char16_t* names[] = {u"Ann", u"Bob", u"Cy"};
  for (int i = 0; i < 3; ++i) {
    auto* u = new strSyncUser;
    u->m_strName = names[i];
    for (int d = 0; d < 3; ++d) u->m_Rows.AddTail(Row(i != 1, u->m_strName, devices[d], u"msg", u"why"));
    persons.AddTail(u);
  }
  // A row whose device is not its column's is skipped.
  persons.GetTail()->m_Rows.GetTail()->strDeviceName = u"Elsewhere";
  CDlgList dlg(IDD_EVENT_LOG);
  dlg.m_pSyncUsers = &persons;
  dlg.m_nMode = 2;
  ASSERT_TRUE(dlg.Create(IDD_EVENT_LOG, nullptr));
  CXListCtrl& list = dlg.m_List;
  ASSERT_EQ(4, list.GetColumns());
  EXPECT_EQ(CString(u"Ann"), list.GetItemText(0, 0));
  EXPECT_EQ(CString(u"Success"), list.GetItemText(0, 1));
  EXPECT_EQ(CString(u"Success"), list.GetItemText(0, 3));
  EXPECT_EQ(CString(u"Success"), list.GetItemText(2, 2));
  EXPECT_EQ(CString(), list.GetItemText(2, 3));
  for (int c = 1; c <= 3; ++c) {
    EXPECT_EQ(CString(u"Fail"), list.GetItemText(1, c));
    EXPECT_EQ(CString(u"why"), list.GetItemToolTipText(1, c));
  }
  // Bob failed everywhere: one log line per device.
  const std::string text = FaceLogText();
  size_t n = 0;
  for (size_t p = text.find("ID:Bob"); p != std::string::npos; p = text.find("ID:Bob", p + 1)) ++n;
  EXPECT_EQ(3u, n) << text;
  dlg.DestroyWindow();
}

}  // namespace
