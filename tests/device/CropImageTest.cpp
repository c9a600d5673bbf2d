// Cropping a face to a rectangle aligned to 4 pixels, shrunk to 750 pixels on request.
#include "CropImage.h"
#include "PersonWriteTestUtil.h"

#include <filesystem>

using namespace pwtest;

namespace {

struct CropCase {
  const char* what;
  int imageW, imageH;
  RECT rect;
  BOOL limit;
  BOOL ok;
  LONG right, bottom;  // the rectangle afterwards
  int outW, outH;      // the new image
};
std::ostream& operator<<(std::ostream& o, const CropCase& c) { return o << c.what; }

class Crop : public ::testing::TestWithParam<CropCase> {};

TEST_P(Crop, AlignsShrinksAndReplaces) {
  const CropCase& c = GetParam();
  Node n("u1");
  strFaceImage* f = n.Add(zlfake::MakeJpeg(c.imageW, c.imageH, 5));
  ASSERT_NE(nullptr, f->pImage);
  const std::string before = S(f->strImage);
  RECT r = c.rect;
  EXPECT_EQ(c.ok, CropImageToTempFile(f, &r, c.limit)) << c.what;
  if (!c.ok) {
    EXPECT_EQ(before, S(f->strImage));
    EXPECT_EQ(0, f->nState);
    EXPECT_EQ(static_cast<UINT>(c.imageW), f->pImage->GetWidth());
    return;
  }
  EXPECT_EQ(c.right, r.right) << c.what;
  EXPECT_EQ(c.bottom, r.bottom) << c.what;
  EXPECT_EQ(3, f->nState);
  EXPECT_EQ(std::make_pair(c.outW, c.outH), JpegSize(S(f->strImage))) << c.what;
  ASSERT_NE(nullptr, f->pImage);
  EXPECT_EQ(static_cast<UINT>(c.outW), f->pImage->GetWidth());
  EXPECT_EQ(static_cast<UINT>(c.outH), f->pImage->GetHeight());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Crop,
    ::testing::Values(
        CropCase{"width 121 moves out", 720, 200, {0, 0, 121, 100}, FALSE, TRUE, 124, 100, 124, 100},
        CropCase{"no room to the right moves in", 720, 200, {596, 0, 718, 100}, FALSE, TRUE, 716, 100, 120, 100},
        CropCase{"whole 800x600 frame shrinks to 750x561", 800, 600, {0, 0, 799, 599}, TRUE, TRUE, 796, 596, 750, 561},
        CropCase{"1000x800 with the limit", 1000, 800, {0, 0, 1000, 800}, TRUE, TRUE, 1000, 800, 750, 600},
        CropCase{"1000x800 without it", 1000, 800, {0, 0, 1000, 800}, FALSE, TRUE, 1000, 800, 1000, 800},
        CropCase{"750x750 stays", 750, 750, {0, 0, 748, 748}, TRUE, TRUE, 748, 748, 748, 748},
        CropCase{"past the image", 100, 100, {0, 0, 104, 50}, FALSE, FALSE, 0, 0, 0, 0},
        CropCase{"negative left", 100, 100, {-4, 0, 40, 40}, FALSE, FALSE, 0, 0, 0, 0},
        CropCase{"negative top", 100, 100, {0, -1, 40, 40}, FALSE, FALSE, 0, 0, 0, 0},
        CropCase{"aligned away to nothing", 100, 100, {96, 0, 99, 40}, FALSE, FALSE, 0, 0, 0, 0},
        CropCase{"empty", 100, 100, {10, 10, 10, 10}, FALSE, FALSE, 0, 0, 0, 0},
        CropCase{"reversed", 100, 100, {40, 40, 20, 20}, FALSE, FALSE, 0, 0, 0, 0}));

TEST(CropImage, WithoutBitmapAndLeavesNoFileBehind) {
  Node n("u1");
  strFaceImage* f = n.Add(zlfake::MakeJpeg(64, 64));
  delete f->pImage;
  f->pImage = nullptr;
  RECT r{0, 0, 32, 32};
  EXPECT_FALSE(CropImageToTempFile(f, &r, TRUE));
  EXPECT_EQ(0, f->nState);

  strFaceImage* g = n.Add(zlfake::MakeJpeg(64, 64));
  RECT r2{0, 0, 32, 32};
  ASSERT_TRUE(CropImageToTempFile(g, &r2, TRUE));
  for (const auto& e : std::filesystem::directory_iterator(zltest::TempDir())) ADD_FAILURE() << e.path();
}

}  // namespace
