// The editor's smaller windows and rules: add user, crop sizes, access-time texts,
// search, the group name, and the exports.
#include <gtest/gtest.h>

#include "DlgAddUser.h"
#include "DlgCropImage.h"
#include "DlgGroupName.h"
#include "DlgSearch.h"
#include "EnrollTestUtil.h"
#include "LanguageFrame.h"
#include "MainControl.h"
#include "ZLEnrollData.h"
#include "ZLEnrollUI.h"

using namespace enrolltest;

namespace {

int AllFree(CString) { return 1; }
int NoneFree(CString) { return 0; }

// Runs the add-user dialog with a name; its result and the boxes it showed.
// A dialog that stays open is ended with IDCANCEL.
INT_PTR AddUser(int nType, const CString& strName, int (*check)(CString), CDlgAddUser& dlg, bool stays) {
  dlg.m_nDeviceType = nType;
  dlg.m_pfnNameCheck = check;
  zt::OnModal([&dlg, strName, stays](HWND) {
    dlg.SetDlgItemText(IDC_AU_NAME, strName);
    Click(dlg, IDOK);
    if (stays) dlg.EndDialog(IDCANCEL);
  });
  return dlg.DoModal();
}

class EditorPartsTest : public EnrollTest {
 protected:
  void TearDown() override {
    zt::SetResponder(nullptr);
    EnrollTest::TearDown();
  }
};

TEST_F(EditorPartsTest, NameLimitsByTypeCountUtf8Bytes) {
  struct Case {
    int type, limit;
  };
  // Three-byte characters make the byte count differ from the character count.
  for (const Case& c : {Case{1, 26}, Case{3, 63}, Case{8, 63}, Case{7, 50}, Case{9, 127}, Case{10, 127}, Case{4, 259}}) {
    for (int extra : {0, 1}) {
      const int n = c.limit + extra;
      CString name(u'\x4e2d', n / 3);
      name += CString(u'a', n % 3);
      CDlgAddUser dlg(IDD_ADD_USER);
      zt::Reset();
      if (extra) zt::ExpectMessageBox(IDOK);
      const INT_PTR r = AddUser(c.type, name, AllFree, dlg, extra != 0);
      EXPECT_EQ(extra ? IDCANCEL : IDOK, r) << "type " << c.type << " bytes " << n;
      if (!extra) {
        EXPECT_EQ(name, dlg.m_User.strName);
        EXPECT_EQ(36, dlg.m_User.strUUID.GetLength());
      } else {
        ASSERT_FALSE(BoxTexts().empty());
        EXPECT_EQ(u"Over field length limit", BoxTexts().back());
      }
      zt::Verify();
    }
  }
}

TEST_F(EditorPartsTest, AddUserRefusesAnEmptyNameAndAsksAboutATakenOne) {
  CDlgAddUser empty(IDD_ADD_USER);
  zt::ExpectMessageBox(IDOK);
  EXPECT_EQ(IDCANCEL, AddUser(3, u"", AllFree, empty, true));
  EXPECT_EQ(u"User name can not be empty", BoxTexts().back());
  // Taken: Yes keeps the dialog open, No adds the person with a new UUID each time.
  CDlgAddUser yes(IDD_ADD_USER);
  zt::ExpectMessageBox(IDYES);
  EXPECT_EQ(IDCANCEL, AddUser(3, u"Ann", NoneFree, yes, true));
  CDlgAddUser no1(IDD_ADD_USER), no2(IDD_ADD_USER);
  zt::ExpectMessageBox(IDNO);
  EXPECT_EQ(IDOK, AddUser(3, u"Ann", NoneFree, no1, false));
  zt::ExpectMessageBox(IDNO);
  EXPECT_EQ(IDOK, AddUser(3, u"Ann", NoneFree, no2, false));
  EXPECT_NE(no1.m_User.strUUID, no2.m_User.strUUID);
  EXPECT_EQ(u"User name already existed. Do you want to change?", BoxTexts().back());
}

TEST_F(EditorPartsTest, CropDisplaySizes) {
  struct Case {
    int W, H, w, h;
    float scale;
  };
  const Case cases[] = {
      {300, 200, 600, 400, 0.5f}, {200, 300, 400, 600, 0.5f}, {399, 399, 400, 400, 399.0f / 400.0f},
      {500, 700, 500, 700, 1.0f}, {800, 800, 800, 800, 1.0f},  {1600, 900, 800, 450, 2.0f},
      {900, 1600, 450, 800, 2.0f}, {801, 300, 800, 299, 801.0f / 800.0f}, {1000, 1000, 800, 800, 1.25f},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    CDlgCropImage::DisplaySize(c.W, c.H, &w, &h);
    EXPECT_EQ(c.w, w) << c.W << "x" << c.H;
    EXPECT_EQ(c.h, h) << c.W << "x" << c.H;
    EXPECT_FLOAT_EQ(c.scale, static_cast<float>(c.W) / static_cast<float>(w));
  }
}

TEST_F(EditorPartsTest, CropDragStartsOnTheImageOnlyAndAnEmptyCropIsRefused) {
  strFaceImage face(1, 1, CString(), CStringA(zlfake::Base64Encode(zlfake::MakeJpeg(300, 200, 1)).c_str()));
  CDlgCropImage dlg(IDD_CROP_IMAGE);
  dlg.m_pImage = &face;
  zt::ExpectMessageBox(IDOK);
  zt::OnModal([&](HWND h) {
    const CRect img(dlg.m_rcImage);
    EXPECT_EQ(600, img.Width());
    // Outside the image: no drag.
    zt::Mouse(h, WM_LBUTTONDOWN, img.right + 3, img.top + 10, MK_LBUTTON);
    zt::Mouse(h, WM_LBUTTONUP, img.left + 50, img.top + 50);
    EXPECT_TRUE(CRect(dlg.m_rcCrop).IsRectEmpty());
    // A click without a move leaves it empty; OK then asks for a crop.
    zt::Mouse(h, WM_LBUTTONDOWN, img.left + 20, img.top + 20, MK_LBUTTON);
    zt::Mouse(h, WM_LBUTTONUP, img.left + 20, img.top + 20);
    Click(dlg, IDOK);
    // A drag from right to left gives the normalised rectangle.
    zt::Mouse(h, WM_LBUTTONDOWN, img.left + 200, img.top + 150, MK_LBUTTON);
    zt::Mouse(h, WM_MOUSEMOVE, img.left + 120, img.top + 90, MK_LBUTTON);
    zt::Mouse(h, WM_LBUTTONUP, img.left + 100, img.top + 50);
    EXPECT_EQ(CRect(100, 50, 200, 150), CRect(dlg.m_rcCrop));
    Click(dlg, IDOK);
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(u"Please cropping face image", BoxTexts().back());
  EXPECT_FLOAT_EQ(0.5f, dlg.m_fScale);
}

TEST_F(EditorPartsTest, DayTextsFromSlots) {
  struct Case {
    std::vector<std::pair<int, int>> runs;  // [start, end) in slots
    const char16_t* text;
  };
  const Case cases[] = {
      {{}, u""},
      {{{96, 144}}, u"0800-1200"},
      {{{96, 144}, {156, 204}}, u"0800-1200,1300-1700"},
      {{{264, 288}}, u"2200-2400"},
      {{{0, 288}}, u"0000-2400"},
      {{{1, 2}}, u"0005-0010"},
  };
  for (const Case& c : cases) {
    BYTE bytes[72] = {};
    for (auto [a, b] : c.runs)
      for (int s = a; s < b; ++s) bytes[s / 4] |= static_cast<BYTE>(1 << (6 - 2 * (s % 4)));
    EXPECT_EQ(CString(c.text), CDlgUser::SlotsToDayText(bytes, 72));
  }
}

// The schedule button writes the day texts into the library, runs its dialog and reads
// the days back; a bad range clears its day.
TEST_F(EditorPartsTest, ScheduleButtonRoundTripsTheDayTexts) {
  auto dev = StartDevice(3, 1);
  CDlgUser dlg(IDD_PERSON_EDITOR);
  ASSERT_EQ(1, dlg.EnsureGroupSettings(HostOf(*dev), 0, nullptr, 0, 0, 0, nullptr, u"Door", nullptr));
  ZLEnrollUI_SetAutoAnswer(1, [](char* days[7], int) {
    std::strcpy(days[4], "2200-2400");  // the user sets Friday's evening
  });
  RunEditor(dlg, [&](CDlgUser& d) {
    strFaceUser& u = d.m_pCurrentUser->user;
    u.strSchedule[0] = u"0800-1200,1303-1700";
    u.strSchedule[1] = u"800-1200";
    d.m_cbSchedule.SetCurSel(0);
    Click(d, IDC_PE_SCHEDULE_EDIT);
    EXPECT_EQ(CString(u"0800-1200,1300-1700"), u.strSchedule[0]) << "minutes go to five-minute slots";
    EXPECT_EQ(CString(), u.strSchedule[1]);
    EXPECT_EQ(CString(u"2200-2400"), u.strSchedule[4]);
    EXPECT_EQ(1, u.nScheduleEdited);
    d.EndDialog(IDCANCEL);
  });
  ZLEnrollUI_SetAutoAnswer(-1, nullptr);
}

TEST_F(EditorPartsTest, SearchFindsPartsOfNamesInAnyCaseInRowOrder) {
  CDlgSearch dlg(IDD_USER_SEARCH);
  for (const char16_t* n : {u"Anna", u"bob", u"JoANNe", u"Anna", u"Zed"}) {
    CString lower(n);
    lower.MakeLower();
    dlg.m_arNames.Add(n);
    dlg.m_arLowerNames.Add(lower);
  }
  auto found = [&](const char16_t* text) {
    dlg.m_strSearch = text;
    dlg.DoSearch();
    std::vector<std::u16string> out;
    for (int i = 0; i < dlg.m_arResults.GetSize(); ++i) out.emplace_back(dlg.m_arResults[i].GetString());
    return out;
  };
  EXPECT_EQ((std::vector<std::u16string>{u"Anna", u"JoANNe", u"Anna"}), found(u"an"));
  EXPECT_EQ((std::vector<std::u16string>{u"bob"}), found(u"OB"));
  EXPECT_EQ(5u, found(u"").size());
  EXPECT_TRUE(found(u"q").empty());
}

TEST_F(EditorPartsTest, SearchWindowShowsTheLastTextsResultsAndOkSelectsTheFirstOfThatName) {
  auto dev = StartDevice(3, 0);
  for (const char* n : {"Anna", "Bob", "Anna"}) {
    zlfake::Person p;
    p.uuid = std::string("u") + std::to_string(dev->GetStore().Count());
    p.name = n;
    p.pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(40, 40, 1)));
    dev->GetStore().AddPerson(p);
  }
  CDlgUser dlg(IDD_PERSON_EDITOR);
  ASSERT_EQ(1, dlg.EnsureGroupSettings(HostOf(*dev), 0, nullptr, 0, 0, 0, nullptr, u"Door", nullptr));
  RunEditor(dlg, [&](CDlgUser& d) {
    ASSERT_TRUE(SelectPerson(d, u"Bob"));
    zt::OnModal([&](HWND h) {
      auto* s = dynamic_cast<CDlgSearch*>(CWnd::FromHandlePermanent(h));
      ASSERT_TRUE(s);
      zt::ExpectMessageBox(IDOK);
      Click(*s, IDOK);  // nothing chosen yet
      for (const char16_t* t : {u"b", u"bo", u"an"}) {
        s->SetDlgItemText(IDC_US_TEXT, t);
        s->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_US_TEXT, EN_UPDATE), 0);
      }
      ASSERT_TRUE(zt::PumpUntil([&] { return s->m_Results.GetCount() == 2; }));
      CString first;
      s->m_Results.GetText(0, first);
      EXPECT_EQ(CString(u"Anna"), first);
      s->m_Results.SetCurSel(1);
      Click(*s, IDOK);
    });
    Click(d, IDC_PE_SEARCH);
    ASSERT_TRUE(WaitLoaded(d));
    EXPECT_EQ(CString(u"Anna"), d.m_pCurrentUser->user.strName);
    EXPECT_EQ(reinterpret_cast<strUserFaces*>(d.m_UserList.GetItemData(0)), d.m_pCurrentUser) << "the first Anna";
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(u"Please choose a name", BoxTexts().front());
}

TEST_F(EditorPartsTest, GroupNameChecksNameAndIntervalRange) {
  struct Case {
    const char16_t* name;
    const char16_t* interval;
    const char16_t* message;  // null: accepted
  };
  const Case cases[] = {
      {u"Staff", u"7200", nullptr},
      {u"Staff", u"7201", u"Please enter an integer between 0 and 7200."},
      {u"Staff", u"-1", u"Please enter an integer between 0 and 7200."},
      {u"", u"10", u"Group Name is Empty!"},
  };
  for (const Case& c : cases) {
    CDlgGroupName dlg(IDD_GROUP_NAME);
    if (c.message) zt::ExpectMessageBox(IDOK);
    zt::OnModal([&](HWND) {
      dlg.SetDlgItemText(IDC_GN_NAME, c.name);
      dlg.SetDlgItemText(IDC_GN_INTERVAL, c.interval);
      Click(dlg, IDOK);
      if (c.message) dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(c.message ? IDCANCEL : IDOK, dlg.DoModal()) << CStringA(c.interval).GetString();
    if (c.message) {
      EXPECT_EQ(std::u16string(c.message), BoxTexts().back());
    }
    zt::Verify();
  }
}

TEST_F(EditorPartsTest, RunUserDialogRefusesTypeTwoAndPicksTheMirroredTemplate) {
  strHostDevice0 dev = {};
  dev.nType = 2;
  CMainControl control(nullptr);
  EXPECT_EQ(2, control.RunUserDialog(dev, nullptr, 0, 0));
  EXPECT_EQ(2, ZLFace_DoModal(nullptr, dev));

  auto fake = StartDevice(3, 1);
  dev.nType = 3;
  std::strcpy(dev.szAddress, "127.0.0.1");
  std::strcpy(dev.szUser, "admin");
  std::strcpy(dev.szPassword, "admin");
  dev.nPort = fake->Port();
  const BOOL old = g_bRtlLayout;
  g_bRtlLayout = TRUE;
  UINT seen = 0;
  zt::OnModal([&](HWND h) {
    auto* d = dynamic_cast<CDlgUser*>(CWnd::FromHandlePermanent(h));
    ASSERT_TRUE(d);
    seen = d->m_nIDTemplate;
    EXPECT_TRUE(WaitLoaded(*d));
    EXPECT_EQ(1, d->m_UserList.GetItemCount());
    d->EndDialog(IDCANCEL);
  });
  const BYTE frame[8] = {};
  EXPECT_EQ(0, control.RunUserDialog(dev, frame, 2, 2));
  g_bRtlLayout = old;
  EXPECT_EQ(static_cast<UINT>(IDD_PERSON_EDITOR_RTL), seen);
}

}  // namespace
