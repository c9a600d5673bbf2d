// The file dialog's buffer as callers hand it over, and pop-ups with a thin border.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "TestEnv.h"
#include "afxdlgs.h"
#include "afxwin.h"
#include "dlgtemplate.h"
#include "UiFixture.h"
#include "testing.h"
#include "uiimpl.h"

namespace zt = zlui::testing;

namespace {

using CommonDialogTest = UiFixture;

// Each row gives the dialog a choice and states what the caller's buffer holds afterwards. One
// file is a full path with a zero after it. Several files are the folder, then each bare name, all
// separated by zeros, with a second zero at the end.
TEST_F(CommonDialogTest, FileBufferTakesTheChoiceInTheWindowsLayout) {
  struct Case {
    const char* what;
    DWORD flags;
    std::vector<std::u16string> picked;
    DWORD max;
    INT_PTR result;
    // Built with explicit lengths, because the zeros inside would cut a plain literal short: 11
    // for the folder, 7 for each name, three separators and the final zero make 29.
    std::u16string buffer;  // up to and with the final zero(s)
    // Index of the first file name: 12 in both layouts, since either a slash or a zero follows the
    // 11 characters of "/data/faces". It is checked for accepted choices only.
    WORD offset;
  } cases[] = {
      {"one file", OFN_HIDEREADONLY, {u"/data/faces/one.jpg"}, 260, IDOK, std::u16string(u"/data/faces/one.jpg\0", 20), 12},
      {"several files", OFN_ALLOWMULTISELECT, {u"/data/faces/one.jpg", u"/data/faces/two.png"}, 25840, IDOK,
       std::u16string(u"/data/faces\0one.jpg\0two.png\0\0", 29), 12},
      {"a choice larger than the buffer", OFN_ALLOWMULTISELECT, {u"/data/faces/one.jpg", u"/data/faces/two.png"}, 20,
       IDCANCEL, std::u16string(u"\0", 1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Eight extra '#' units stand behind the size the dialog is told, so a write past nMaxFile
    // shows up below.
    std::vector<char16_t> buf(c.max + 8, u'#');
    buf[0] = 0;
    CFileDialog dlg(TRUE, nullptr, nullptr, c.flags, u"Images|*.jpg;*.png||");
    dlg.m_ofn.lpstrFile = buf.data();
    dlg.m_ofn.nMaxFile = c.max;
    zt::ExpectFile(zt::PromptKind::FileOpen, c.picked);
    ASSERT_EQ(dlg.DoModal(), c.result);
    EXPECT_EQ(std::u16string(buf.data(), c.buffer.size()), c.buffer);
    for (size_t k = c.max; k < buf.size(); ++k) ASSERT_EQ(buf[k], u'#') << "written past the buffer at " << k;
    if (c.result != IDOK) continue;
    EXPECT_EQ(dlg.m_ofn.nFileOffset, c.offset);
    std::vector<std::u16string> names;
    // The walk has to give full paths again, also where the buffer holds the folder only once.
    for (POSITION pos = dlg.GetStartPosition(); pos;) names.push_back(dlg.GetNextPathName(pos).GetString());
    EXPECT_EQ(names, c.picked);
  }
}

// The proposed name is in the buffer before the dialog runs, and the result replaces it. The
// chosen "/tmp/out" has no extension, so the default "fdb" is added to both the path and the
// title.
TEST_F(CommonDialogTest, ProposedNameComesFromTheBuffer) {
  CFileDialog dlg(FALSE, u"fdb", u"backup", OFN_OVERWRITEPROMPT, u"*.fdb|*.fdb|");
  EXPECT_EQ(std::u16string(dlg.m_ofn.lpstrFile), u"backup");
  EXPECT_EQ(dlg.m_ofn.nMaxFile, static_cast<DWORD>(MAX_PATH));
  zt::ExpectFile(zt::PromptKind::FileSave, {u"/tmp/out"});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(zt::Prompts().size(), 1u);
  EXPECT_EQ(zt::Prompts()[0].text, u"backup");
  EXPECT_EQ(std::u16string(dlg.m_ofn.lpstrFile), u"/tmp/out.fdb");
  EXPECT_EQ(std::u16string(dlg.m_ofn.lpstrFileTitle), u"out.fdb");
}

const ZLDialogItem kText[] = {{u"Static", 4016, u"Loading...", 0, 8, 259, 8, SS_CENTER | WS_VISIBLE, 0}};
const ZLDialogTemplate kThin = {7501, 259, 24, WS_POPUP | WS_BORDER | DS_SETFONT, 0, u"", u"MS Shell Dlg", 8, kText, 1};
ZLRegisterTemplate g_thin(&kThin);

TEST_F(CommonDialogTest, CaptionlessPopupShowsItsThinBorder) {
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(7501u));
  dlg.ShowWindow(SW_SHOW);
  zt::PumpFor(30);
  CRect wr, cr;
  dlg.GetWindowRect(&wr);
  dlg.GetClientRect(&cr);
  // The border takes no width from the client area, so it has to be looked for inside the grabbed
  // picture.
  EXPECT_EQ(wr.Width(), cr.Width());
  std::string file = zltest::TempDir() + "/thin.png";
  ASSERT_TRUE(zt::SaveWindowPng(dlg.m_hWnd, file));
  QImage img(QString::fromStdString(file));
  ASSERT_FALSE(img.isNull());
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME), face = GetSysColor(COLOR_BTNFACE);
  // With equal colours the samples below could not tell border from background.
  ASSERT_NE(frame, face);
  for (QPoint p : {QPoint(0, 0), QPoint(img.width() / 2, 0), QPoint(img.width() - 1, img.height() / 2),
                   QPoint(img.width() / 2, img.height() - 1), QPoint(0, img.height() / 2)})
    EXPECT_EQ(zlui::FromQColor(img.pixelColor(p)), frame) << p.x() << "," << p.y();
  EXPECT_EQ(zlui::FromQColor(img.pixelColor(3, 3)), face);
  dlg.DestroyWindow();
}

}  // namespace
