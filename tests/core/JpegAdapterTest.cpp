// The JPEG frame adapter against libjpeg's own decoding.
#include "JpegAdapter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#define XMD_H  // INT32 comes from wintypes.h
#include <jpeglib.h>

namespace {

// A smooth pattern so decoded values stay near the source.
std::vector<BYTE> Pattern(int w, int h, int comps) {
  // Rows are packed without padding, so pixel (x, y) starts at (y * w + x) * comps. MakeJpeg and
  // the tests index the pattern and decoded rows on that basis.
  std::vector<BYTE> v(static_cast<size_t>(w) * h * comps);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < comps; ++c)
        v[(static_cast<size_t>(y) * w + x) * comps + c] = static_cast<BYTE>((x * (c + 1) + y * (3 - c)) & 0xFF);
  return v;
}

// jpegSpace: the colour space stored in the file (JCS_UNKNOWN: libjpeg's default for the input).
std::vector<BYTE> MakeJpeg(int w, int h, J_COLOR_SPACE in, int comps, int quality = 90,
                           J_COLOR_SPACE jpegSpace = JCS_UNKNOWN) {
  const auto pix = Pattern(w, h, comps);
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  // A null buffer and zero size make jpeg_mem_dest allocate the output and enlarge it as needed.
  // The buffer then belongs to this function, which has to release it with free.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = comps;
  c.in_color_space = in;
  // The defaults depend on in_color_space, so the input fields are filled in first. An explicit
  // file colour space has to follow this call, because the defaults choose one themselves and
  // would overwrite it.
  jpeg_set_defaults(&c);
  if (jpegSpace != JCS_UNKNOWN) jpeg_set_colorspace(&c, jpegSpace);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // jpeg_write_scanlines advances next_scanline, which drives the loop and selects the source
    // row. JSAMPROW is not const, hence the cast; the compressor only reads the row.
    JSAMPROW r = const_cast<JSAMPROW>(&pix[static_cast<size_t>(c.next_scanline) * w * comps]);
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // jpeg_finish_compress flushes the stream and stores the final buffer pointer and length, so the
  // copy can be taken only after it.
  std::vector<BYTE> v(out, out + size);
  std::free(out);
  return v;
}

// libjpeg's reference decode in the given output space.
std::vector<BYTE> RefDecode(const std::vector<BYTE>& jpg, J_COLOR_SPACE out, int* w = nullptr, int* h = nullptr) {
  jpeg_decompress_struct d;
  jpeg_error_mgr e;
  d.err = jpeg_std_error(&e);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpg.data(), static_cast<unsigned long>(jpg.size()));
  jpeg_read_header(&d, TRUE);
  // The output space has to be set between reading the header, which fills in a default, and
  // starting the decoder, which fixes output_components from it.
  d.out_color_space = out;
  jpeg_start_decompress(&d);
  const size_t stride = static_cast<size_t>(d.output_width) * d.output_components;
  std::vector<BYTE> v(stride * d.output_height);
  while (d.output_scanline < d.output_height) {
    JSAMPROW r = &v[d.output_scanline * stride];
    jpeg_read_scanlines(&d, &r, 1);
  }
  if (w) *w = static_cast<int>(d.output_width);
  if (h) *h = static_cast<int>(d.output_height);
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return v;
}

// Builds packed 4:2:2 rows in which two pixels share four bytes: luma, Cb, luma, Cr. The width
// must be even, since each step writes a whole pair. The first pair of row 0 is 16, 100, 17, 140.
std::vector<BYTE> Yuyv(int w, int h) {
  std::vector<BYTE> f(static_cast<size_t>(w) * h * 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; x += 2) {
      BYTE* p = &f[(static_cast<size_t>(y) * w + x) * 2];
      p[0] = static_cast<BYTE>(16 + (x + y) % 200);
      p[1] = static_cast<BYTE>(100 + y % 50);
      p[2] = static_cast<BYTE>(16 + (x + 1 + y) % 200);
      p[3] = static_cast<BYTE>(140 - x % 40);
    }
  return f;
}

}  // namespace

// Decodes one image in both row orders and demands the exact bytes of libjpeg's own decode, with
// red and blue exchanged. The second call also shows that null width and height pointers are
// accepted.
TEST(JpegDecode, BgrTopDownAndBottomUpMatchLibjpeg) {
  const auto jpg = MakeJpeg(352, 288, JCS_RGB, 3);
  const auto rgb = RefDecode(jpg, JCS_RGB);
  std::vector<BYTE> frame(352 * 288 * 3), up(352 * 288 * 3);
  int w = 0, h = 0;
  ASSERT_EQ(0, JpegDecodeFromMemory(jpg.data(), static_cast<int>(jpg.size()), frame.data(), 0, &w, &h, 0));
  EXPECT_EQ(352, w);
  EXPECT_EQ(288, h);
  ASSERT_EQ(0, JpegDecodeFromMemory(jpg.data(), static_cast<int>(jpg.size()), up.data(), 0, nullptr, nullptr, 1));
  // 352 * 3 = 1056 is already a multiple of four, so the row size is the same with or without
  // four-byte row alignment.
  const size_t stride = 1056;
  for (size_t y = 0; y < 288; ++y)
    for (size_t x = 0; x < 352; ++x) {
      const BYTE* r = &rgb[y * stride + x * 3];
      const BYTE* b = &frame[y * stride + x * 3];
      // In the bottom-up frame image row 0 sits in buffer row 287 and image row 287 in buffer row
      // 0.
      const BYTE* u = &up[(287 - y) * stride + x * 3];
      ASSERT_TRUE(b[0] == r[2] && b[1] == r[1] && b[2] == r[0]) << x << "," << y;
      ASSERT_EQ(0, std::memcmp(b, u, 3)) << x << "," << y;
    }
}

TEST(JpegDecode, YuyvPacksEvenColumnChroma) {
  const auto jpg = MakeJpeg(4, 2, JCS_RGB, 3);
  const auto ycc = RefDecode(jpg, JCS_YCbCr);
  std::vector<BYTE> frame(4 * 2 * 2, 0xEE);
  ASSERT_EQ(0, JpegDecodeFromMemory(jpg.data(), static_cast<int>(jpg.size()), frame.data(), 1, nullptr, nullptr, 0));
  for (int y = 0; y < 2; ++y) {
    const BYTE* r = &ycc[static_cast<size_t>(y) * 12];
    // Each pair keeps both luma values but only the even pixel's chroma: r[4] and r[5] of pixel 1,
    // and r[10] and r[11] of pixel 3, are dropped, not averaged in.
    const BYTE expect[8] = {r[0], r[1], r[3], r[2], r[6], r[7], r[9], r[8]};
    EXPECT_EQ(0, std::memcmp(&frame[static_cast<size_t>(y) * 8], expect, 8)) << y;
  }
}

TEST(JpegDecode, GreyscaleIsExpandedAndOtherLayoutsFail) {
  const auto grey = MakeJpeg(16, 8, JCS_GRAYSCALE, 1);
  const auto ref = RefDecode(grey, JCS_GRAYSCALE);
  std::vector<BYTE> bgr(16 * 8 * 3), yuyv(16 * 8 * 2);
  ASSERT_EQ(0, JpegDecodeFromMemory(grey.data(), static_cast<int>(grey.size()), bgr.data(), 0, nullptr, nullptr, 0));
  ASSERT_EQ(0, JpegDecodeFromMemory(grey.data(), static_cast<int>(grey.size()), yuyv.data(), 1, nullptr, nullptr, 0));
  for (size_t i = 0; i < ref.size(); ++i) {
    ASSERT_TRUE(bgr[3 * i] == ref[i] && bgr[3 * i + 1] == ref[i] && bgr[3 * i + 2] == ref[i]) << i;
    // A grey image has no chroma, so every second YUYV byte is 128, the neutral value, and the
    // luma is the grey sample unchanged.
    ASSERT_TRUE(yuyv[2 * i] == ref[i] && yuyv[2 * i + 1] == 128) << i;
  }
  // CMYK, and three components stored as RGB rather than YCbCr.
  for (const auto& other : {MakeJpeg(16, 8, JCS_CMYK, 4), MakeJpeg(16, 8, JCS_RGB, 3, 90, JCS_RGB)}) {
    // Both output formats must refuse these layouts before touching anything the caller passed:
    // the size stays at -5 and the frame keeps its 0x33 fill.
    for (int yuyvOut : {0, 1}) {
      std::vector<BYTE> frame(16 * 8 * 3, 0x33);
      int w = -5, h = -5;
      EXPECT_EQ(1, JpegDecodeFromMemory(other.data(), static_cast<int>(other.size()), frame.data(), yuyvOut, &w, &h,
                                        0));
      EXPECT_EQ(-5, w);
      EXPECT_EQ(std::vector<BYTE>(16 * 8 * 3, 0x33), frame);
    }
  }
}

TEST(JpegDecode, TruncatedDataStillDecodesAndGarbageFails) {
  const auto jpg = MakeJpeg(64, 64, JCS_RGB, 3);
  std::vector<BYTE> frame(64 * 64 * 3);
  // Two thirds of the file leaves the headers and the start of the image data intact. libjpeg
  // treats the early end as a warning, and the adapter must still report success; the pixels are
  // not compared.
  EXPECT_EQ(0, JpegDecodeFromMemory(jpg.data(), static_cast<int>(jpg.size() * 2 / 3), frame.data(), 0, nullptr, nullptr, 0));
  const std::vector<BYTE> junk(500, 0x42);
  int w = -1, h = -1;
  // The junk has no JPEG start marker, so this goes through the error path. It has to come back as
  // a return value of 1 with the size untouched, and a length of 0 is handled alike.
  EXPECT_EQ(1, JpegDecodeFromMemory(junk.data(), static_cast<int>(junk.size()), frame.data(), 0, &w, &h, 0));
  EXPECT_EQ(-1, w);
  EXPECT_EQ(-1, h);
  EXPECT_EQ(1, JpegDecodeFromMemory(jpg.data(), 0, frame.data(), 0, &w, &h, 0));
}

TEST(JpegEncode, YuyvScratchGrowsOnlyForLargerFrames) {
  // The expected sizes are three bytes per pixel: 720 * 576 * 3 = 1244160 and 1280 * 720 * 3 =
  // 2764800.
  for (auto [w, h, size] : {std::tuple{720, 576, size_t{1244160}}, std::tuple{1280, 720, size_t{2764800}}}) {
    const auto f = Yuyv(w, h);
    std::vector<BYTE> out(static_cast<size_t>(w) * h);
    JpegAllocScratch();
    const int n = JpegEncodeToMemory(f.data(), out.data(), static_cast<int>(out.size()), w, h, 1, 90, 0, 1);
    // JpegAllocScratch is given no frame size, so the size is read after encoding, and before
    // JpegFreeScratch brings it back to 0.
    EXPECT_EQ(size, JpegScratchSize());
    JpegFreeScratch();
    ASSERT_GT(n, 0);
    int dw = 0, dh = 0;
    out.resize(static_cast<size_t>(n));
    const auto ycc = RefDecode(out, JCS_YCbCr, &dw, &dh);
    EXPECT_EQ(w, dw);
    EXPECT_EQ(h, dh);
    // Luma survives without colour conversion.
    for (size_t i : {size_t{0}, size_t{1001}, static_cast<size_t>(w) * h - 1}) {
      // Luma is every second byte of the source and every third of the reference. For the 720 wide
      // frame, index 1001 is column 281 of row 1, with luma 16 + 282 % 200 = 98. The tolerance
      // allows for lossy coding.
      EXPECT_NEAR(f[2 * i], ycc[3 * i], 6) << i;
    }
  }
  EXPECT_EQ(0u, JpegScratchSize());
}

TEST(JpegEncode, RgbModesLeaveTheSourceAndFollowSwapAndOrientation) {
  const int w = 33, h = 17;  // rows padded to 100 bytes
  const size_t stride = 100;
  std::vector<BYTE> src(stride * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      BYTE* p = &src[y * stride + x * 3];
      p[0] = 250; p[1] = static_cast<BYTE>(y * 10); p[2] = 5;
    }
  const auto copy = src;
  std::vector<BYTE> out(20000);
  const int n = JpegEncodeToMemory(src.data(), out.data(), 20000, w, h, 0, 95, 1, 1);
  ASSERT_GT(n, 0);
  // The red and blue swap must not be done inside the caller's buffer, which has to be byte for
  // byte what it was.
  EXPECT_EQ(copy, src);
  out.resize(static_cast<size_t>(n));
  const auto rgb = RefDecode(out, JCS_RGB);
  // Swapped: first byte taken as blue. Bottom-up: the source's last row is the image's top.
  EXPECT_NEAR(5, rgb[0], 8);
  // Green encodes the row: the last one, y = 16, gives 160, while the first would give 0, so this
  // value proves the flip.
  EXPECT_NEAR(160, rgb[1], 8);
  EXPECT_NEAR(250, rgb[2], 8);
}

TEST(JpegEncode, NeverWritesPastTheCapacity) {
  const auto f = Yuyv(320, 240);
  // The 64 bytes beyond the stated capacity of 6000 are guards; any overrun changes their 0xCD
  // fill.
  std::vector<BYTE> out(6000 + 64, 0xCD);
  EXPECT_EQ(0, JpegEncodeToMemory(f.data(), out.data(), 6000, 320, 240, 1, 100, 0, 0));
  for (size_t i = 6000; i < out.size(); ++i) ASSERT_EQ(0xCD, out[i]);
  EXPECT_EQ(0, JpegEncodeToMemory(f.data(), out.data(), 6000, 321, 240, 1, 90, 0, 0));  // odd width
  EXPECT_EQ(0, JpegEncodeToMemory(f.data(), out.data(), 6000, 0, 240, 1, 90, 0, 0));
}

TEST(JpegEncode, TwoThreadsAtOnceGiveTheSameBytes) {
  const auto f = Yuyv(640, 480);
  std::vector<BYTE> ref(640 * 480);
  // The reference is encoded without a JpegAllocScratch call, while the workers make one each
  // round, so the bytes must not depend on it.
  const int n = JpegEncodeToMemory(f.data(), ref.data(), static_cast<int>(ref.size()), 640, 480, 1, 90, 0, 1);
  ASSERT_GT(n, 0);
  ref.resize(static_cast<size_t>(n));
  auto work = [&](bool* ok) {
    *ok = true;
    for (int i = 0; i < 10; ++i) {
      std::vector<BYTE> out(640 * 480);
      JpegAllocScratch();
      const int m = JpegEncodeToMemory(f.data(), out.data(), static_cast<int>(out.size()), 640, 480, 1, 90, 0, 1);
      JpegFreeScratch();
      // A failed encode becomes an empty vector, which cannot equal the reference and so clears
      // the flag.
      out.resize(static_cast<size_t>(m > 0 ? m : 0));
      if (out != ref) *ok = false;
      std::vector<BYTE> frame(640 * 480 * 3);
      if (JpegDecodeFromMemory(ref.data(), n, frame.data(), 0, nullptr, nullptr, 0) != 0) *ok = false;
    }
  };
  // Each thread writes its own flag and the main thread reads them after the joins, so they need
  // no lock.
  bool a = false, b = false;
  std::thread t1(work, &a), t2(work, &b);
  t1.join();
  t2.join();
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
}
