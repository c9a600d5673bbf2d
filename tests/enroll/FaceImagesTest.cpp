#include <gtest/gtest.h>

#include "EnrollTestUtil.h"

using namespace enrolltest;

namespace {

class FaceImagesTest : public EnrollTest {};

std::u16string WriteJpeg(const std::string& name, int seed) {
  const std::string path = zltest::TempDir() + "/" + name;
  zltest::WriteFile(path, zlfake::MakeJpeg(120, 140, seed));
  return std::u16string(path.begin(), path.end());
}

// Type 1 allows 20 faces: with 18, two of five chosen files are added and the
// limit is reported; at the limit no file dialog opens.
TEST_F(FaceImagesTest, AddingStopsAtTheTypesLimit) {
  auto dev = StartDevice(1, 0);
  zlfake::Person p;
  p.uuid = "u1";
  p.name = "P1";
  for (int i = 0; i < 18; ++i) p.pictures.push_back(zlfake::Base64Encode(zlfake::MakeJpeg(40, 40, i)));
  dev->GetStore().AddPerson(p);
  std::vector<std::u16string> files;
  for (int i = 0; i < 5; ++i) files.push_back(WriteJpeg("f" + std::to_string(i) + ".jpg", i));
  CDlgUser dlg(IDD_PERSON_EDITOR);
  ASSERT_EQ(1, dlg.EnsureGroupSettings(HostOf(*dev), 0, nullptr, 0, 0, 0, nullptr, u"Cam", nullptr));
  RunEditor(dlg, [&](CDlgUser& d) {
    ASSERT_EQ(18, d.m_FaceList.GetItemCount());
    zt::ExpectFile(zt::PromptKind::FileOpen, files);
    zt::ExpectMessageBox(IDOK);
    Click(d, IDC_PE_ADD_FACE);
    EXPECT_EQ(20, d.m_FaceList.GetItemCount());
    EXPECT_EQ(u"Maximum amount of face image per person is 20.", BoxTexts().back());
    EXPECT_FALSE(d.m_btnAddFace.IsWindowEnabled());
    // At the limit: the message, and no file dialog.
    zt::ExpectMessageBox(IDOK);
    Click(d, IDC_PE_ADD_FACE);
    EXPECT_EQ(u"Maximum amount of face image per person is reached.", BoxTexts().back());
    // Removing a face added here drops it; one from the device is marked.
    zt::ExpectMessageBox(IDYES);
    d.m_FaceList.SetItemState(19, LVIS_SELECTED, LVIS_SELECTED);
    Click(d, IDC_PE_REMOVE_FACE);
    EXPECT_EQ(19, d.m_FaceList.GetItemCount());
    EXPECT_EQ(19u, d.m_pCurrentUser->faces.size());
    zt::ExpectMessageBox(IDYES);
    d.m_FaceList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Click(d, IDC_PE_REMOVE_FACE);
    EXPECT_EQ(18, d.m_FaceList.GetItemCount());
    EXPECT_EQ(19u, d.m_pCurrentUser->faces.size());
    EXPECT_EQ(2, d.m_pCurrentUser->faces.front()->nState);
    d.EndDialog(IDCANCEL);
  });
}

TEST_F(FaceImagesTest, AFileThatIsNoImageIsNamedInOneMessage) {
  auto dev = StartDevice(3, 1);
  const std::string bad = zltest::TempDir() + "/notes.png";
  zltest::WriteFile(bad, "not a picture");
  CDlgUser dlg(IDD_PERSON_EDITOR);
  ASSERT_EQ(1, dlg.EnsureGroupSettings(HostOf(*dev), 0, nullptr, 0, 0, 0, nullptr, u"Door", nullptr));
  RunEditor(dlg, [&](CDlgUser& d) {
    zt::ExpectFile(zt::PromptKind::FileOpen, {std::u16string(bad.begin(), bad.end()), WriteJpeg("ok.jpg", 1)});
    zt::ExpectMessageBox(IDOK);
    Click(d, IDC_PE_ADD_FACE);
    EXPECT_EQ(2, d.m_FaceList.GetItemCount());
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(u"Some images do not meet the requirements - notes.png", BoxTexts().back());
    d.EndDialog(IDCANCEL);
  });
}

TEST_F(FaceImagesTest, WelcomeImageButtonsFollowTheImage) {
  auto dev = StartDevice(3, 1);
  CDlgUser dlg(IDD_PERSON_EDITOR);
  ASSERT_EQ(1, dlg.EnsureGroupSettings(HostOf(*dev), 0, nullptr, 0, 0, 0, nullptr, u"Door", nullptr));
  RunEditor(dlg, [&](CDlgUser& d) {
    EXPECT_TRUE(d.m_btnAddWelcome.IsWindowEnabled());
    EXPECT_FALSE(d.m_btnRemoveWelcome.IsWindowEnabled());
    zt::ExpectFile(zt::PromptKind::FileOpen, {WriteJpeg("welcome.jpg", 3)});
    Click(d, IDC_PE_ADD_WELCOME);
    ASSERT_TRUE(d.m_pCurrentUser->pWelcome);
    EXPECT_EQ(3, d.m_pCurrentUser->pWelcome->nState);
    EXPECT_TRUE(d.m_btnRemoveWelcome.IsWindowEnabled());
    EXPECT_TRUE(d.m_btnCropWelcome.IsWindowEnabled());
    zt::ExpectMessageBox(IDYES);
    Click(d, IDC_PE_REMOVE_WELCOME);
    EXPECT_EQ(2, d.m_pCurrentUser->pWelcome->nState);
    EXPECT_FALSE(d.m_btnRemoveWelcome.IsWindowEnabled());
    d.EndDialog(IDCANCEL);
  });
}

}  // namespace
