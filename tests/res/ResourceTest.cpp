// The library's resources as registered: templates whose controls fit and have distinct
// ids, the layout rows that build them, drawn and embedded PNG images, flat icon sets.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "Flat.h"
#include "Layout.h"
#include "Resources.h"
#include "afxwin.h"
#include "testing.h"
#include "uiimpl.h"

namespace {

// Every template registered in this binary (all of res/, linked whole) fits its rules.
TEST(Resources, RegisteredTemplatesHaveDistinctIdsInsideTheirRectangle) {
  for (const std::string& p : zlres::Problems()) ADD_FAILURE() << p;
  for (UINT id : RegisteredDialogTemplates()) {
    const ZLDialogTemplate* t = FindDialogTemplate(id);
    ASSERT_NE(t, nullptr);
    for (const std::string& p : zlres::CheckTemplate(*t)) ADD_FAILURE() << p;
  }
}

TEST(Resources, CheckTemplateFindsCollisionsAndOverflow) {
  struct Case {
    const char* what;
    ZLDialogItem items[2];
    size_t problems;
  } cases[] = {
      {"two statics with id -1",
       {{u"Static", -1, u"a", 0, 0, 10, 8, 0, 0}, {u"Static", -1, u"b", 0, 10, 10, 8, 0, 0}}, 0},
      {"one id twice", {{u"Edit", 10, u"", 0, 0, 10, 8, 0, 0}, {u"Button", 10, u"", 0, 10, 10, 8, 0, 0}}, 1},
      {"past the right edge", {{u"Edit", 10, u"", 95, 0, 10, 8, 0, 0}, {u"Edit", 11, u"", 0, 0, 100, 50, 0, 0}}, 1},
      {"past the bottom", {{u"Edit", 10, u"", 0, 45, 10, 8, 0, 0}, {u"Edit", 11, u"", 0, 0, 10, 8, 0, 0}}, 1},
      {"negative origin", {{u"Edit", 10, u"", -1, 0, 10, 8, 0, 0}, {u"Edit", 11, u"", 0, 0, 10, 8, 0, 0}}, 1},
      {"a combo's dropped list may pass the bottom",
       {{u"ComboBox", 10, u"", 0, 30, 50, 100, 0, 0}, {u"Edit", 11, u"", 0, 0, 10, 8, 0, 0}}, 0},
      {"a combo's edit line may not",
       {{u"ComboBox", 10, u"", 0, 45, 50, 100, 0, 0}, {u"Edit", 11, u"", 0, 0, 10, 8, 0, 0}}, 1},
  };
  for (const Case& c : cases) {
    ZLDialogTemplate t{1, 100, 50, 0, 0, u"", u"MS Shell Dlg", 8, c.items, 2};
    EXPECT_EQ(zlres::CheckTemplate(t).size(), c.problems) << c.what;
  }
}

const ZLDialogItem* Item(const ZLDialogTemplate* t, int id) {
  for (int i = 0; i < t->itemCount; ++i)
    if (t->items[i].id == id) return &t->items[i];
  return nullptr;
}

TEST(Resources, LayoutRowsShareTheWidthAndRegisterTheMirroredCopy) {
  using namespace zlres;
  const ZLDialogTemplate* t = Layout(9700, 9701, 200, 150, u"Rows")
                                  .Row(14, {{Label(11, u"Name"), 40}, {Edit(12), 0}})
                                  .Row(14, {{Label(13, u"Port"), 40}, {Edit(14), 30}, {Gap(), 10}, {Check(15, u"Auto"), 0}})
                                  .Row(60, {{Report(16), 0}, {ListBox(17), 0}})
                                  .Row(14, {{DropList(18), 0}})
                                  .Buttons({DefPush(IDOK, u"OK"), Push(IDCANCEL, u"Cancel")})
                                  .Register();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(zlres::CheckTemplate(*t).empty());
  struct Want { int id; short x, y, cx, cy; } want[] = {
      {11, 7, 10, 40, 8},      // a label sits centred in its 14-unit row
      {12, 51, 7, 142, 14},    // the rest of the row, to the right margin at 193
      {13, 7, 28, 40, 8},
      {14, 51, 25, 30, 14},
      {15, 99, 27, 94, 10},    // after the gap; a check box is 10 high
      {16, 7, 43, 91, 60},     // two equal shares, the last one takes the rounding
      {17, 102, 43, 91, 60},
      {18, 7, 107, 186, 100},  // a combo keeps its dropped height
      {IDOK, 89, 129, 50, 14},
      {IDCANCEL, 143, 129, 50, 14},
  };
  for (const Want& w : want) {
    const ZLDialogItem* it = Item(t, w.id);
    ASSERT_NE(it, nullptr) << w.id;
    EXPECT_EQ((std::vector<int>{it->x, it->y, it->cx, it->cy}), (std::vector<int>{w.x, w.y, w.cx, w.cy})) << w.id;
    EXPECT_TRUE(it->style & WS_VISIBLE);
  }
  const ZLDialogTemplate* rtl = FindDialogTemplate(9701);
  ASSERT_NE(rtl, nullptr);
  EXPECT_TRUE(rtl->exStyle & WS_EX_LAYOUTRTL);
  EXPECT_FALSE(t->exStyle & WS_EX_LAYOUTRTL);
  EXPECT_EQ(rtl->items, t->items);
  EXPECT_EQ(rtl->itemCount, t->itemCount);
}

TEST(Resources, LayoutProblemsAreKept) {
  using namespace zlres;
  size_t before = Problems().size();
  Layout(9710, 0, 60, 30, u"Small").Row(14, {{Edit(1), 80}}).Row(14, {{Edit(1), 20}}).Register();
  Layout(9710, 0, 60, 30, u"Again").Register();
  std::vector<std::string> p = Problems();
  ASSERT_EQ(p.size(), before + 4);  // outside (x2: right edge, bottom), id twice, template id twice
  EXPECT_NE(p[before].find("template 9710"), std::string::npos);
  EXPECT_NE(p.back().find("registered twice"), std::string::npos);
}

QImage PngResource(UINT id) {
  HRSRC r = FindResourceW(nullptr, MAKEINTRESOURCEW(id), u"PNG");
  if (!r) return QImage();
  const auto* bytes = static_cast<const uchar*>(LockResource(LoadResource(nullptr, r)));
  return QImage::fromData(bytes, static_cast<int>(SizeofResource(nullptr, r)), "PNG");
}

TEST(Resources, DrawnAndEmbeddedPngImages) {
  zlres::DrawnPng(9720, 20, 10, [](HDC dc, int cx, int cy) {
    RECT r{0, 0, cx / 2, cy};
    HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &r, b);
    DeleteObject(b);
  });
  QImage drawn = PngResource(9720);
  ASSERT_FALSE(drawn.isNull());
  EXPECT_EQ(drawn.size(), QSize(20, 10));
  EXPECT_EQ(drawn.pixelColor(2, 5), QColor(0, 0, 255));
  EXPECT_EQ(drawn.pixelColor(15, 5).alpha(), 0);
  // tests/res/png/9990-red.png, embedded by the build.
  QImage red = PngResource(9990);
  ASSERT_FALSE(red.isNull());
  EXPECT_EQ(red.size(), QSize(3, 2));
  EXPECT_EQ(red.pixelColor(1, 1), QColor(255, 0, 0));
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(9991), u"PNG"), nullptr);
}

TEST(Resources, IconSetStatesAtBothScales) {
  zlres::IconSet({9731, 9732, 9733}, 32, zlres::glyph::Plus);
  for (int size : {32, 64}) {
    auto pixel = [size](UINT id, int x, int y) {
      HICON h = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
      QImage img = zlui::IconImage(h);
      EXPECT_EQ(img.width(), size);
      COLORREF c = img.isNull() ? CLR_INVALID : zlui::FromQColor(img.pixelColor(x, y));
      DestroyIcon(h);
      return c;
    };
    const int mid = size / 2, corner = size / 8;
    EXPECT_EQ(pixel(9732, mid, mid), zlres::flat::kBlue) << size;      // the plus, in blue
    EXPECT_EQ(pixel(9731, mid, mid), zlres::flat::kWhite) << size;     // white on the tile
    EXPECT_EQ(pixel(9731, corner, corner), zlres::flat::kBlue) << size;
    EXPECT_EQ(pixel(9733, mid, mid), zlres::flat::kPale) << size;
  }
}

}  // namespace
