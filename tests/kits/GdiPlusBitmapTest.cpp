// CGdiPlusBitmap, CGdiPlusBitmapResource and the memory DC.
#include <gtest/gtest.h>

#include <QColor>
#include <QBuffer>
#include <QImage>
#include <string>

#include "GdiPlusBitmap.h"
#include "MemDC.h"
#include "TestEnv.h"
#include "gdiobj.h"

namespace {

// GDI+ must be running while any Gdiplus object exists. The token from startup is the key to
// shutdown, and the bitmaps are locals of the test bodies, so they are destroyed before TearDown
// runs.
class GdiPlusKit : public ::testing::Test {
 protected:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput in;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &in, nullptr), Gdiplus::Ok);
  }
  void TearDown() override { Gdiplus::GdiplusShutdown(token); }
  ULONG_PTR token = 0;
};

TEST_F(GdiPlusKit, LoadsFilesAndLeavesNothingForNonImages) {
  QImage img(6, 4, QImage::Format_ARGB32);
  img.fill(QColor(10, 20, 30));
  std::string png = zltest::TempDir() + "/a.png";
  ASSERT_TRUE(img.save(QString::fromStdString(png), "PNG"));
  std::string junk = zltest::TempDir() + "/junk.png";
  zltest::WriteFile(junk, "not an image");

  CGdiPlusBitmap bmp;
  ASSERT_TRUE(bmp.Load(CString(png.c_str()).GetString()));
  ASSERT_NE(bmp.m_pBitmap, nullptr);
  EXPECT_EQ(bmp.m_pBitmap->GetWidth(), 6u);
  EXPECT_EQ(bmp.m_pBitmap->GetHeight(), 4u);
  // The same object still holds the 6 by 4 image here. A failed load must drop that image rather
  // than leave the old one to be drawn by mistake.
  EXPECT_FALSE(bmp.Load(CString(junk.c_str()).GetString()));
  EXPECT_EQ(bmp.m_pBitmap, nullptr);
  EXPECT_FALSE(bmp.Load(u"/nonexistent/none.png"));
  EXPECT_EQ(static_cast<Gdiplus::Bitmap*>(bmp), nullptr);
}

TEST_F(GdiPlusKit, ResourceImagesArePaintedWithAlpha) {
  // A chosen-overlay style image: a green dot on transparent ground.
  ASSERT_TRUE(RegisterImageResource(u"PNG", 9301, 16, 16, [](HDC hdc, int, int) {
    // The last two numbers are width and height, so the dot covers pixels 4 to 11 both ways. That
    // puts (8, 8) inside it and (1, 1) on the untouched ground.
    CDC::FromHandle(hdc)->FillSolidRect(4, 4, 8, 8, RGB(0, 200, 0));
  }));
  EXPECT_FALSE(RegisterImageResource(u"png", 9301, 16, 16, [](HDC, int, int) {}));  // taken (type ignores case)
  EXPECT_TRUE(HasImageResource(u"PNG", 9301));

  CGdiPlusBitmapResource res;
  ASSERT_TRUE(res.Load(9301, u"PNG"));
  ASSERT_NE(res.m_pBitmap, nullptr);
  EXPECT_EQ(res.m_pBitmap->GetWidth(), 16u);
  Gdiplus::Color inside, outside;
  ASSERT_EQ(res.m_pBitmap->GetPixel(8, 8, &inside), Gdiplus::Ok);
  ASSERT_EQ(res.m_pBitmap->GetPixel(1, 1, &outside), Gdiplus::Ok);
  // A COLORREF carries no alpha, yet a painted pixel must come out opaque while an unpainted one
  // stays fully transparent.
  EXPECT_EQ(inside.GetA(), 255);
  EXPECT_EQ(inside.GetG(), 200);
  EXPECT_EQ(outside.GetA(), 0);

  // Same id under another type, or an unknown id: no bitmap.
  EXPECT_FALSE(res.Load(9301, RT_RCDATA));
  // The 16 by 16 bitmap of the successful load must be gone after the refused one.
  EXPECT_EQ(res.m_pBitmap, nullptr);
  EXPECT_FALSE(res.Load(9399, u"PNG"));
}

TEST_F(GdiPlusKit, RawPngResourceIsDecoded) {
  QImage src(6, 4, QImage::Format_ARGB32);
  src.fill(QColor(10, 20, 200, 255));
  // One transparent corner in an otherwise opaque picture shows whether alpha survives the
  // encoding and decoding.
  src.setPixelColor(0, 0, QColor(0, 0, 0, 0));
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  ASSERT_TRUE(src.save(&buf, "PNG"));
  ASSERT_TRUE(RegisterRawResource(u"PNG", 9310, png.constData(), static_cast<DWORD>(png.size())));
  const char junk[] = "not an image";
  // Registering takes the bytes without decoding them, so this succeeds. The failure shows up
  // later, in Load.
  ASSERT_TRUE(RegisterRawResource(u"PNG", 9311, junk, sizeof(junk)));

  CGdiPlusBitmapResource res;
  ASSERT_TRUE(res.Load(9310, u"PNG"));
  EXPECT_EQ(res.m_pBitmap->GetWidth(), 6u);
  EXPECT_EQ(res.m_pBitmap->GetHeight(), 4u);
  Gdiplus::Color c, corner;
  ASSERT_EQ(res.m_pBitmap->GetPixel(3, 2, &c), Gdiplus::Ok);
  ASSERT_EQ(res.m_pBitmap->GetPixel(0, 0, &corner), Gdiplus::Ok);
  EXPECT_EQ(c.GetB(), 200);
  EXPECT_EQ(corner.GetA(), 0);
  EXPECT_FALSE(res.Load(9311, u"PNG"));  // bytes that do not decode
  EXPECT_EQ(res.m_pBitmap, nullptr);
}

TEST_F(GdiPlusKit, MemDCCopiesItsAreaOntoTheTarget) {
  QImage canvas(40, 30, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(QColor(255, 255, 255));
  HBITMAP target = ZLCreateBitmap(canvas);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  // The previous bitmap is kept so it can be selected back before the DC is deleted. The target
  // then outlives the DC and is deleted by the test at the end.
  HGDIOBJ old = ::SelectObject(dc.m_hDC, target);
  {
    // The area spans x 10 to 29 and y 5 to 24. The inner scope matters: mem copies its content
    // when it is destroyed at the closing brace.
    CRect area(10, 5, 30, 25);
    CMemDC mem(&dc, &area);
    EXPECT_TRUE(mem.IsMemDC());
    mem->FillSolidRect(CRect(10, 5, 20, 25), RGB(255, 0, 0));  // target coordinates
    mem->FillSolidRect(CRect(20, 5, 30, 25), RGB(0, 0, 255));
    // Nothing reaches the target before the memory DC goes.
    ZLBitmapObject* before = ZLBitmapObject::FromHandle(target);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(QColor(before->image.pixel(12, 10)), QColor(255, 255, 255));
  }
  ::SelectObject(dc.m_hDC, old);
  dc.DeleteDC();
  ZLBitmapObject* obj = ZLBitmapObject::FromHandle(target);
  ASSERT_NE(obj, nullptr);
  const QImage& out = obj->image;
  // x 12 lies in the red half (10 to 19) and x 25 in the blue half (20 to 29), so a shifted copy
  // would show up here.
  EXPECT_EQ(QColor(out.pixel(12, 10)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(out.pixel(25, 20)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(out.pixel(5, 10)), QColor(255, 255, 255));   // outside the area
  EXPECT_EQ(QColor(out.pixel(35, 28)), QColor(255, 255, 255));
  ZLDeleteGdiObject(target);
}

}  // namespace
