// Drawing: Clear, FillRectangle, DrawRectangle, DrawImage, bitmap handles, DC hooks, CImage.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <thread>

#include "GdiplusTestUtil.h"
#include "TestEnv.h"
#include "atlimage.h"
#include "gdiobj.h"
#include "gdiplus_hooks.h"

using namespace Gdiplus;
using namespace gdiptest;

namespace {

// Draws on small in-memory images and reads single pixels back, with probes set just inside and
// just outside the edges where a shape should stop. Most tests build all they need themselves. The
// DC tests share a fixture that installs hooks turning a fake HDC into the painter of a QImage,
// and those hooks have to be removed before the painter ends. Bitmap handles are followed from
// creation to deletion through a lookup that must stop finding them, and the last test runs
// decoding, drawing and encoding on several threads at once.
TEST(Draw, FillWithAlphaBlendsAndSourceCopyReplaces) {
  std::unique_ptr<Bitmap> b(Solid(10, 10, 0xFFFFFFFF));
  Graphics g(b.get());
  SolidBrush shade(Color(100, 0, 0, 0));
  ASSERT_EQ(g.FillRectangle(&shade, 2, 2, 4, 3), Ok);
  // White under black at alpha 100: 255 * 155 / 255.
  EXPECT_TRUE(Near(Pixel(b.get(), 2, 2), Color(255, 155, 155, 155), 1));
  // The last pixel filled: x runs 2 to 5 and y 2 to 4. The next two probes are the first column
  // and row beyond, which must stay white.
  EXPECT_TRUE(Near(Pixel(b.get(), 5, 4), Color(255, 155, 155, 155), 1));
  EXPECT_EQ(Pixel(b.get(), 6, 2).GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(b.get(), 2, 5).GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(b.get(), 1, 1).GetValue(), 0xFFFFFFFFu);

  // Now the brush colour replaces the pixel, alpha 100 included, instead of being blended with the
  // white below.
  g.SetCompositingMode(CompositingModeSourceCopy);
  g.FillRectangle(&shade, RectF(7, 7, 2, 2));
  EXPECT_EQ(Pixel(b.get(), 7, 7).GetValue(), Color(100, 0, 0, 0).GetValue());
  EXPECT_EQ(g.FillRectangle(nullptr, 0, 0, 1, 1), InvalidParameter);

  // Pixel (5,5) lies outside both fills and is still white, so a Clear that blended transparent
  // black would leave it white instead of 0.
  ASSERT_EQ(g.Clear(Color(0, 0, 0, 0)), Ok);
  EXPECT_EQ(Pixel(b.get(), 5, 5).GetValue(), 0u);
}

TEST(Draw, RectangleOutlineCoversEdgesOnly) {
  // A 24-bit bitmap stores no alpha, so its pixels are expected back with alpha 255.
  std::unique_ptr<Bitmap> b(Solid(20, 20, 0xFFFFFFFF, PixelFormat24bppRGB));
  Graphics g(b.get());
  Pen pen(Color(255, 0, 0, 0), 1.0f);
  ASSERT_EQ(g.DrawRectangle(&pen, 2, 3, 10, 8), Ok);
  // A 1-pixel outline from (2,3) to (12,11) inclusive.
  for (auto [x, y] : {std::pair{2, 3}, {12, 3}, {2, 11}, {12, 11}, {7, 3}, {2, 7}}) {
    EXPECT_EQ(Pixel(b.get(), x, y).GetValue(), 0xFF000000u) << x << "," << y;
  }
  // The first three points lie inside the outline, the last three one pixel beyond it. Width 10
  // therefore touches eleven columns, 2 to 12.
  for (auto [x, y] : {std::pair{3, 4}, {11, 10}, {7, 7}, {13, 3}, {2, 12}, {1, 3}}) {
    EXPECT_EQ(Pixel(b.get(), x, y).GetValue(), 0xFFFFFFFFu) << x << "," << y;
  }
  // A pen is centred on its line, so at the bitmap's border half of the two pixels falls outside;
  // column 0 must still be painted.
  Pen wide(Color(0xFF24FF2C), 2.0f);
  ASSERT_EQ(g.DrawRectangle(&wide, Rect(0, 0, 20, 20)), Ok);
  EXPECT_EQ(Pixel(b.get(), 0, 10).GetValue(), 0xFF24FF2Cu);
  EXPECT_EQ(Pixel(b.get(), 10, 10).GetValue(), 0xFFFFFFFFu);
}

TEST(Draw, HighQualityBicubicScalesWithoutEdgeBleed) {
  std::unique_ptr<Bitmap> src(new Bitmap(8, 8, PixelFormat32bppARGB));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) src->SetPixel(x, y, x < 4 ? Color(255, 200, 0, 0) : Color(255, 0, 0, 200));
  for (int size : {32, 3}) {  // up and down
    SCOPED_TRACE(size);
    std::unique_ptr<Bitmap> dst(Solid(size, size, 0xFFFFFFFF));
    Graphics g(dst.get());
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    ASSERT_EQ(g.DrawImage(src.get(), Rect(0, 0, size, size)), Ok);
    // Opaque everywhere (nothing of the white ground shows at the edges), pure colours at the sides.
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Both source colours have green 0 and the white ground has 255, so any green above 0
        // betrays ground mixed in at an edge.
        Color c = Pixel(dst.get(), x, y);
        ASSERT_EQ(c.GetA(), 255);
        ASSERT_EQ(c.GetG(), 0) << x << "," << y;
      }
    EXPECT_TRUE(Near(Pixel(dst.get(), 0, size / 2), Color(255, 200, 0, 0), 2));
    EXPECT_TRUE(Near(Pixel(dst.get(), size - 1, size / 2), Color(255, 0, 0, 200), 2));
  }
  // The middle of the upscaled edge is a blend of both.
  std::unique_ptr<Bitmap> dst(Solid(32, 32, 0xFFFFFFFF));
  // The colour change after source column 3 lands at x = 16 when scaled by four, so the pixel read
  // below sits right beside it and must hold some of both colours.
  Graphics g(dst.get());
  g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
  g.DrawImage(src.get(), Rect(0, 0, 32, 32));
  Color mid = Pixel(dst.get(), 16, 16);
  EXPECT_GT(mid.GetR(), 20);
  EXPECT_GT(mid.GetB(), 20);
}

TEST(Draw, NearestNeighbourSourceRectAndPhysicalSize) {
  std::unique_ptr<Bitmap> src(Gradient(4, 4));
  std::unique_ptr<Bitmap> dst(Solid(16, 16, 0xFFFFFFFF));
  Graphics g(dst.get());
  g.SetInterpolationMode(InterpolationModeNearestNeighbor);
  // Source pixels (1,1)-(2,2) blown up four times at (4,4).
  ASSERT_EQ(g.DrawImage(src.get(), Rect(4, 4, 8, 8), 1, 1, 2, 2, UnitPixel), Ok);
  // Each source pixel becomes a 4 by 4 block: (1,1) covers 4 to 7 and (2,2) covers 8 to 11 on both
  // axes. Coordinates 3 and 12 are the first ones outside.
  EXPECT_EQ(Pixel(dst.get(), 4, 4).GetValue(), Pixel(src.get(), 1, 1).GetValue());
  EXPECT_EQ(Pixel(dst.get(), 7, 7).GetValue(), Pixel(src.get(), 1, 1).GetValue());
  EXPECT_EQ(Pixel(dst.get(), 8, 11).GetValue(), Pixel(src.get(), 2, 2).GetValue());
  EXPECT_EQ(Pixel(dst.get(), 3, 3).GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(dst.get(), 12, 12).GetValue(), 0xFFFFFFFFu);

  // DrawImage at a point keeps the physical size: a 48-dpi image doubles on a 96-dpi bitmap.
  g.Clear(Color(0xFFFFFFFF));
  src->SetResolution(48, 48);
  ASSERT_EQ(g.DrawImage(src.get(), 0, 0), Ok);
  // Four pixels become eight, so source pixel (3,3) covers 6 to 7 and (8,8) is the first one left
  // white.
  EXPECT_EQ(Pixel(dst.get(), 7, 7).GetValue(), Pixel(src.get(), 3, 3).GetValue());
  EXPECT_EQ(Pixel(dst.get(), 8, 8).GetValue(), 0xFFFFFFFFu);
  // Drawing a failed image is refused.
  std::vector<uint8_t> junk = {1, 2, 3, 4, 5};
  // Decode returns an object even for bytes that are no image; the failure has to surface when it
  // is drawn.
  std::unique_ptr<Bitmap> bad(Decode(junk));
  EXPECT_EQ(g.DrawImage(bad.get(), 0, 0, 4, 4), InvalidParameter);
}

TEST(Handles, HBitmapOnBackgroundAndBackAgain) {
  std::unique_ptr<Bitmap> src(new Bitmap(4, 4, PixelFormat32bppARGB));
  // Black at alpha 128 over the white background leaves 255 * 127 / 255 = 127, with a tolerance of
  // 1 for rounding. Pixels that were never set are transparent and turn into the plain background.
  src->SetPixel(0, 0, Color(128, 0, 0, 0));
  src->SetPixel(1, 0, Color(255, 10, 20, 30));
  HBITMAP h = nullptr;
  ASSERT_EQ(src->GetHBITMAP(Color(255, 255, 255, 255), &h), Ok);
  ZLBitmapObject* obj = ZLBitmapObject::FromHandle(h);
  ASSERT_NE(obj, nullptr);
  QColor half = obj->image.pixelColor(0, 0);
  EXPECT_NEAR(half.red(), 127, 1);
  EXPECT_EQ(half.alpha(), 255);
  EXPECT_EQ(obj->image.pixelColor(2, 2), QColor(255, 255, 255));

  std::unique_ptr<Bitmap> back(Bitmap::FromHBITMAP(h, nullptr));
  ASSERT_EQ(back->GetLastStatus(), Ok);
  // The alpha was flattened into the background on the way out, so the bitmap comes back in a
  // format without it. The colour 10, 20, 30 reads as 0A141E.
  EXPECT_EQ(back->GetPixelFormat(), PixelFormat32bppRGB);
  EXPECT_EQ(Pixel(back.get(), 1, 0).GetValue(), 0xFF0A141Eu);

  // Deleting must also take the handle out of the lookup, so that a second delete and a bitmap
  // built from the old value are refused.
  EXPECT_TRUE(ZLDeleteGdiObject(h));
  EXPECT_EQ(ZLBitmapObject::FromHandle(h), nullptr);
  EXPECT_FALSE(ZLDeleteGdiObject(h));
  Bitmap dead(h, nullptr);
  EXPECT_EQ(dead.GetLastStatus(), InvalidParameter);
}

// A device context of the test: a QImage with its painter, as the window layer would give.
struct TestDC {
  // Declared before the painter so that it is destroyed after it; a painter must not outlive the
  // image it draws on.
  QImage image{20, 20, QImage::Format_ARGB32_Premultiplied};
  QPainter painter;
  // Counts endPaint calls, so a test can check that a Graphics gives its painter back exactly
  // once.
  int ends = 0;
};
// The hook lambdas capture nothing and reach the fixture's DC through this pointer. It is set
// before the hooks go in and cleared after they are taken out.
TestDC* g_dc = nullptr;

class DCHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_.image.fill(Qt::white);
    dc_.painter.begin(&dc_.image);
    g_dc = &dc_;
    zlgdiplus::DCHooks hooks;
    hooks.beginPaint = [](HDC hdc, int* dpi) -> QPainter* {
      // The handle is only compared, never followed, so a foreign one can be passed in; the null
      // returned for it must make the Graphics invalid.
      if (reinterpret_cast<TestDC*>(hdc) != g_dc) return nullptr;
      *dpi = 144;
      return &g_dc->painter;
    };
    hooks.endPaint = [](HDC, QPainter*) { ++g_dc->ends; };
    zlgdiplus::SetDCHooks(hooks);
  }
  void TearDown() override {
    // Hooks go first, so that no Graphics can be handed a painter that has already ended.
    zlgdiplus::SetDCHooks(zlgdiplus::DCHooks());
    dc_.painter.end();
    g_dc = nullptr;
  }
  HDC Hdc() { return reinterpret_cast<HDC>(&dc_); }
  TestDC dc_;
};

TEST_F(DCHooksTest, GraphicsOnDCDrawsThroughTheWindowLayersPainter) {
  dc_.painter.translate(5, 5);  // the DC's origin
  {
    // Scoped so that the Graphics is gone before the checks: its end is what should trigger
    // endPaint.
    Graphics g(Hdc());
    ASSERT_EQ(g.GetLastStatus(), Ok);
    EXPECT_FLOAT_EQ(g.GetDpiX(), 144.0f);
    SolidBrush red(Color(255, 255, 0, 0));
    // Differs from the painter's default mode on purpose, so the later check for SourceOver shows
    // that the mode was restored.
    g.SetCompositingMode(CompositingModeSourceCopy);
    g.FillRectangle(&red, 0, 0, 2, 2);
  }
  EXPECT_EQ(dc_.ends, 1);
  // The fill at (0,0) lands at (5,5), which shows that the painter's existing translation is kept.
  EXPECT_EQ(dc_.image.pixelColor(5, 5), QColor(255, 0, 0));
  EXPECT_EQ(dc_.image.pixelColor(4, 4), QColor(255, 255, 255));
  // The painter's own state is as it was.
  EXPECT_EQ(dc_.painter.compositionMode(), QPainter::CompositionMode_SourceOver);
  EXPECT_EQ(dc_.painter.transform(), QTransform::fromTranslate(5, 5));

  // Another address inside the fixture serves as a handle the hook does not know.
  Graphics none(reinterpret_cast<HDC>(&dc_.ends));
  EXPECT_EQ(none.GetLastStatus(), InvalidParameter);
  // With the hooks removed, even the handle that worked above has to be refused.
  zlgdiplus::SetDCHooks(zlgdiplus::DCHooks());
  Graphics unhooked(Hdc());
  EXPECT_EQ(unhooked.GetLastStatus(), InvalidParameter);
}

TEST_F(DCHooksTest, CImageLoadsSavesAndDraws) {
  std::unique_ptr<Bitmap> png(new Bitmap(6, 4, PixelFormat32bppARGB));
  {
    Graphics g(png.get());
    g.Clear(Color(255, 0, 0, 255));
  }
  png->SetPixel(0, 0, Color(0, 0, 0, 0));
  std::vector<uint8_t> bytes = Encode(png.get(), u"image/png");
  IStream* s = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
  CImage img;
  ASSERT_EQ(img.Load(s), S_OK);
  // The image is used long after this, so it must not depend on the test's reference to the
  // stream.
  s->Release();
  EXPECT_EQ(img.GetWidth(), 6);
  EXPECT_EQ(img.GetHeight(), 4);
  EXPECT_EQ(img.GetBPP(), 32);
  EXPECT_FALSE(img.IsNull());

  // The 6 by 4 image doubles to cover x 2 to 13 and y 2 to 9: (10,6) is well inside, (15,15)
  // outside.
  ASSERT_TRUE(img.Draw(Hdc(), 2, 2, 12, 8));
  EXPECT_EQ(dc_.image.pixelColor(10, 6), QColor(0, 0, 255));
  EXPECT_EQ(dc_.image.pixelColor(2, 2), QColor(255, 255, 255));  // the transparent corner
  EXPECT_EQ(dc_.image.pixelColor(15, 15), QColor(255, 255, 255));

  // Saved as JPEG by the extension, read back as a 24-bit image.
  std::u16string jpg = Wide(zltest::TempDir() + "/Scale.JPG");
  ASSERT_EQ(img.Save(jpg.c_str()), S_OK);
  std::string written = zltest::ReadFile(zltest::TempDir() + "/Scale.JPG");
  ASSERT_GT(written.size(), 4u);
  // FF D8 FF opens a JPEG file, so this proves the format from the content and that the upper-case
  // extension was understood.
  EXPECT_EQ(written.substr(0, 3), std::string("\xFF\xD8\xFF"));
  CImage again;
  ASSERT_EQ(again.Load(jpg.c_str()), S_OK);
  EXPECT_EQ(again.GetBPP(), 24);
  // Six pixels of three bytes need at least 18 bytes a row; padding may make it more.
  EXPECT_EQ(again.GetPitch() >= 6 * 3, true);
  // An extension without an encoder must fail rather than fall back to some default format.
  std::u16string odd = Wide(zltest::TempDir() + "/x.unknown");
  EXPECT_EQ(img.Save(odd.c_str()), E_FAIL);
  IStream* out = SHCreateMemStream(nullptr, 0);
  EXPECT_EQ(img.Save(out, ImageFormatPNG), S_OK);
  out->Release();

  std::u16string missing = Wide(zltest::TempDir() + "/none.jpg");
  // A failed load must also drop the JPEG that this object held until now, which is why it is null
  // afterwards.
  EXPECT_EQ(again.Load(missing.c_str()), E_FAIL);
  EXPECT_TRUE(again.IsNull());
  EXPECT_FALSE(again.Draw(Hdc(), 0, 0));

  // Detach hands the handle over without deleting the bitmap, so the lookup still finds it. After
  // Attach the image owns it again, and Destroy really deletes it.
  HBITMAP h = img.Detach();
  EXPECT_TRUE(img.IsNull());
  EXPECT_NE(ZLBitmapObject::FromHandle(h), nullptr);
  img.Attach(h);
  img.Destroy();
  EXPECT_EQ(ZLBitmapObject::FromHandle(h), nullptr);
  // A negative height is accepted but reported as positive; a depth of 7 bits is refused.
  ASSERT_TRUE(img.Create(5, -3, 24));
  EXPECT_EQ(img.GetHeight(), 3);
  EXPECT_FALSE(img.Create(5, 3, 7));
}

// Separate images on separate threads: decode, draw, encode at the same time.
TEST(Threads, IndependentImagesOnWorkerThreads) {
  std::unique_ptr<Bitmap> seed(Gradient(64, 48));
  // Both inputs are encoded before any thread starts and are only read afterwards, so the workers
  // can share them without a lock.
  const std::vector<uint8_t> jpeg = Encode(seed.get(), u"image/jpeg", 80);
  const std::vector<uint8_t> gif = Encode(seed.get(), u"image/gif");
  std::vector<std::thread> workers;
  // One int per worker, so each thread writes its own memory; the packed bits of a vector<bool>
  // would be shared between threads.
  std::vector<int> ok(6, 0);
  for (int t = 0; t < 6; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        // Even rounds decode the JPEG, odd ones the GIF, so different decoders can run side by
        // side.
        std::unique_ptr<Bitmap> b(Decode(i % 2 ? gif : jpeg));
        std::unique_ptr<Bitmap> dst(new Bitmap(32, 24, PixelFormat32bppARGB));
        Graphics g(dst.get());
        g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
        // Leaving early keeps this worker's entry at 0, which fails the comparison after the join.
        if (g.DrawImage(b.get(), Rect(0, 0, 32, 24)) != Ok) return;
        if (Encode(dst.get(), u"image/jpeg", 75).size() < 100) return;
      }
      ok[t] = 1;
    });
  }
  // All workers must have ended before the results are read and before the buffers they use by
  // reference go away.
  for (auto& w : workers) w.join();
  EXPECT_EQ(ok, std::vector<int>(6, 1));
}

}  // namespace
