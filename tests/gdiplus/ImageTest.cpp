// Images: decoding, codecs and encoding, resolution, property items, clones, rotation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "GdiplusTestUtil.h"
#include "TestEnv.h"
#include "gdiplus_hooks.h"

using namespace Gdiplus;
using namespace gdiptest;

namespace {

// ---- An EXIF block built in the test -------------------------------------------------

class TiffWriter {
 public:
  // The flag only orders the numbers. Callers must put the matching two letters into b themselves
  // before the first number, MM for big and II for little.
  explicit TiffWriter(bool big) : big_(big) {}
  // Example: 0x0112 is stored as 01 12 when big_ is set and as 12 01 otherwise.
  void U16(uint16_t v) {
    if (big_) { b.push_back(v >> 8); b.push_back(v & 0xff); }
    else { b.push_back(v & 0xff); b.push_back(v >> 8); }
  }
  // The halves have to be swapped here as well, since U16 only orders the bytes inside each half.
  // 0x00010203 becomes 00 01 02 03 when big and 03 02 01 00 when little.
  void U32(uint32_t v) {
    if (big_) { U16(v >> 16); U16(v & 0xffff); }
    else { U16(v & 0xffff); U16(v >> 16); }
  }
  // A 12-byte directory entry: tag, type 3, count 1 and a four-byte value field. A short sits in
  // the first two bytes of that field with padding behind it, so 6 in big order is 00 06 00 00.
  // Writing it with U32 would give 00 00 00 06, which reads back as 0.
  void Short(uint16_t tag, uint16_t v) { U16(tag); U16(3); U32(1); U16(v); U16(0); }
  // Also 12 bytes, with the value filling the whole field. The offset sums in the tests count on
  // both entry kinds having the same length.
  void Long(uint16_t tag, uint32_t v) { U16(tag); U16(4); U32(1); U32(v); }
  std::vector<uint8_t> b;
  bool big_;
};

// TIFF block: IFD0 with the orientation, IFD1 with a JPEG thumbnail when given.
std::vector<uint8_t> ExifBlock(bool big, uint16_t orientation, const std::vector<uint8_t>& thumb) {
  TiffWriter w(big);
  w.b = big ? std::vector<uint8_t>{'M', 'M'} : std::vector<uint8_t>{'I', 'I'};
  w.U16(42);
  w.U32(8);
  // Offsets count from the start of the TIFF block, not of the JPEG. Behind the 8-byte header,
  // IFD0 takes 2 bytes for its entry count, 12 for one entry and 4 for the link, so IFD1 starts at
  // 26.
  const uint32_t ifd1 = 8 + 2 + 12 + 4;
  w.U16(1);
  w.Short(0x0112, orientation);
  // A zero link ends the chain, so without a thumbnail the block is 26 bytes long and holds
  // nothing but the orientation.
  w.U32(thumb.empty() ? 0 : ifd1);
  if (!thumb.empty()) {
    // Three entries put the thumbnail bytes at 26 + 2 + 36 + 4 = 68. They must follow the closing
    // link directly, and adding an entry to IFD1 means changing this sum too.
    const uint32_t data = ifd1 + 2 + 3 * 12 + 4;
    w.U16(3);
    w.Short(0x0103, 6);
    w.Long(0x0201, data);
    w.Long(0x0202, static_cast<uint32_t>(thumb.size()));
    w.U32(0);
    w.b.insert(w.b.end(), thumb.begin(), thumb.end());
  }
  return w.b;
}

// The JPEG with an APP1 EXIF segment holding the block, right after SOI.
std::vector<uint8_t> WithExif(const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& tiff) {
  // The segment length counts its own two bytes and the six of the identifier, but not the marker.
  // It has to fit in 16 bits, so the block may hold at most 65527 bytes.
  const size_t len = 2 + 6 + tiff.size();
  // The first two bytes are SOI. The rest of the JPEG is appended after the new segment, which
  // moves its own APP0 header back.
  std::string out(reinterpret_cast<const char*>(jpeg.data()), 2);
  out += "\xFF\xE1";
  out += static_cast<char>(len >> 8);
  out += static_cast<char>(len & 0xff);
  // The explicit length keeps the two zero bytes of the identifier, where a plain append would
  // stop at the first one.
  out.append("Exif\0\0", 6);
  out.append(reinterpret_cast<const char*>(tiff.data()), tiff.size());
  out.append(reinterpret_cast<const char*>(jpeg.data()) + 2, jpeg.size() - 2);
  return std::vector<uint8_t>(out.begin(), out.end());
}

// One flat colour survives JPEG with little loss, so a test can tell by colour which of two
// pictures it got.
std::vector<uint8_t> SmallJpeg(int w, int h, ARGB color) {
  std::unique_ptr<Bitmap> b(Solid(w, h, color, PixelFormat24bppRGB));
  return Encode(b.get(), u"image/jpeg", 90);
}

// Returns 0 when the item is absent, a value that none of the test blocks use as an orientation.
// The buffer takes the PropertyItem and its value together, so it must be sized by
// GetPropertyItemSize and not by sizeof.
WORD Orientation(Image* img) {
  UINT size = img->GetPropertyItemSize(PropertyTagOrientation);
  if (size == 0) return 0;
  std::vector<uint8_t> buf(size);
  auto* item = reinterpret_cast<PropertyItem*>(buf.data());
  EXPECT_EQ(img->GetPropertyItem(PropertyTagOrientation, size, item), Ok);
  EXPECT_EQ(item->type, PropertyTagTypeShort);
  EXPECT_EQ(item->length, 2u);
  WORD v;
  // The value is an untyped pointer into a byte buffer, so it is copied out and not read through a
  // WORD pointer.
  std::memcpy(&v, item->value, 2);
  return v;
}

// ---- Codecs --------------------------------------------------------------------------

TEST(Codecs, EncoderListHasTheMimeTypesAndFitsTheStatedSize) {
  // Two calls are needed: the first gives the count and the byte size, the second fills a buffer
  // of that size.
  UINT n = 0, size = 0;
  ASSERT_EQ(GetImageEncodersSize(&n, &size), Ok);
  ASSERT_EQ(n, 5u);
  // The size covers the array and the strings its entries point to, so it is more than n times the
  // struct. A buffer stated one byte short is refused.
  std::vector<uint8_t> buf(size);
  auto* info = reinterpret_cast<ImageCodecInfo*>(buf.data());
  EXPECT_EQ(GetImageEncoders(n, size - 1, info), InvalidParameter);
  ASSERT_EQ(GetImageEncoders(n, size, info), Ok);
  std::vector<std::u16string> mimes;
  for (UINT i = 0; i < n; ++i) {
    mimes.push_back(info[i].MimeType);
    // Every string lies inside the caller's buffer.
    for (const WCHAR* s : {info[i].MimeType, info[i].CodecName, info[i].FilenameExtension}) {
      EXPECT_GE(reinterpret_cast<const uint8_t*>(s), buf.data());
      EXPECT_LT(reinterpret_cast<const uint8_t*>(s), buf.data() + size);
    }
  }
  // The order is checked too, and the next line relies on it by taking index 1 for JPEG.
  EXPECT_EQ(mimes, (std::vector<std::u16string>{u"image/bmp", u"image/jpeg", u"image/gif", u"image/tiff", u"image/png"}));
  EXPECT_EQ(info[1].FormatID, ImageFormatJPEG);
}

// Each encoder's output decodes back to the same pixels (JPEG within its loss).
TEST(Codecs, SaveToStreamAndLoadAgainPerFormat) {
  // The tolerance goes to Near as the allowed colour difference. Zero demands an exact round trip,
  // which GIF can meet here because two colours fit its palette.
  struct Case { const char16_t* mime; GUID format; int tolerance; };
  const Case cases[] = {
      {u"image/bmp", ImageFormatBMP, 0},
      {u"image/png", ImageFormatPNG, 0},
      {u"image/gif", ImageFormatGIF, 0},
      {u"image/jpeg", ImageFormatJPEG, 12},
  };
  // Few colours so GIF keeps them exactly; the edge on a JPEG block boundary.
  std::unique_ptr<Bitmap> src(new Bitmap(32, 16, PixelFormat24bppRGB));
  // The edge at x = 16 also falls between the 16-pixel units that JPEG uses with halved chroma, so
  // no unit mixes the two colours and the tolerance can stay small.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) src->SetPixel(x, y, x < 16 ? Color(200, 30, 30) : Color(20, 40, 220));
  for (const Case& c : cases) {
    // The MIME type is plain ASCII, so narrowing each char16_t to a char loses nothing in the
    // trace.
    SCOPED_TRACE(std::string(c.mime, c.mime + std::char_traits<char16_t>::length(c.mime)));
    std::vector<uint8_t> bytes = Encode(src.get(), c.mime);
    std::unique_ptr<Bitmap> back(Decode(bytes));
    ASSERT_EQ(back->GetLastStatus(), Ok);
    EXPECT_EQ(back->GetWidth(), 32u);
    EXPECT_EQ(back->GetHeight(), 16u);
    GUID raw;
    back->GetRawFormat(&raw);
    EXPECT_EQ(raw, c.format);
    // Two samples lie left of the edge and two right of it, so swapped or shifted halves would
    // show.
    for (auto [x, y] : {std::pair{2, 2}, {12, 12}, {20, 3}, {30, 14}}) {
      EXPECT_TRUE(Near(Pixel(back.get(), x, y), Pixel(src.get(), x, y), c.tolerance)) << x << "," << y;
    }
  }
  // TIFF has no decoder here; its output is a plain little-endian RGB strip.
  std::vector<uint8_t> tiff = Encode(src.get(), u"image/tiff");
  // The pixels alone take 1536 bytes, and the header and directory come on top.
  ASSERT_GE(tiff.size(), 32u * 16u * 3u);
  EXPECT_EQ(std::memcmp(tiff.data(), "II*\0", 4), 0);
  // The last three bytes are pixel (31, 15) from the right half. 20, 40, 220 in this order shows
  // RGB and not BGR, and that nothing follows the strip.
  std::vector<uint8_t> tail(tiff.end() - 3, tiff.end());
  EXPECT_EQ(tail, (std::vector<uint8_t>{20, 40, 220}));
}

TEST(Codecs, GifOfManyColoursAndTransparencyDecodes) {
  // 1200 gradient pixels can hold more colours than the 256 of a GIF palette, hence the wide
  // tolerance of 30 below.
  std::unique_ptr<Bitmap> src(Gradient(40, 30));
  // GIF has no partial alpha, only one palette index marked as transparent. This pixel must come
  // back with alpha exactly 0.
  src->SetPixel(0, 0, Color(0, 0, 0, 0));
  std::unique_ptr<Bitmap> back(Decode(Encode(src.get(), u"image/gif")));
  ASSERT_EQ(back->GetLastStatus(), Ok);
  EXPECT_EQ(Pixel(back.get(), 0, 0).GetA(), 0);
  EXPECT_TRUE(Near(Pixel(back.get(), 39, 29), Pixel(src.get(), 39, 29), 30));
  EXPECT_TRUE(Near(Pixel(back.get(), 20, 15), Pixel(src.get(), 20, 15), 30));
}

TEST(Codecs, JpegIsBaselineJfif420AndQualityCounts) {
  std::unique_ptr<Bitmap> src(Gradient(64, 48));
  src->SetResolution(150, 150);
  std::vector<uint8_t> q90 = Encode(src.get(), u"image/jpeg", 90);
  std::vector<uint8_t> q10 = Encode(src.get(), u"image/jpeg", 10);
  // Without a quality parameter the encoder uses its default, which must give a size between those
  // for 10 and 90.
  std::vector<uint8_t> dflt = Encode(src.get(), u"image/jpeg");
  EXPECT_LT(q10.size(), dflt.size());
  EXPECT_LT(dflt.size(), q90.size());
  ASSERT_GT(q90.size(), 20u);
  // SOI and the APP0 marker fill bytes 0 to 3 and the segment length bytes 4 and 5, so the
  // identifier starts at 6. Comparing five bytes includes its closing zero.
  EXPECT_EQ(std::memcmp(q90.data(), "\xFF\xD8\xFF\xE0", 4), 0);
  EXPECT_EQ(std::memcmp(q90.data() + 6, "JFIF", 5), 0);
  // SOF0 with three components, luma sampled 2x2.
  size_t sof = 0;
  // Takes the first FF C0 pair. Offset 0 can stand for "not found" because SOI is there.
  for (size_t i = 0; i + 1 < q90.size(); ++i) {
    if (q90[i] == 0xFF && q90[i + 1] == 0xC0) { sof = i; break; }
  }
  ASSERT_NE(sof, 0u);
  // From the marker on come 2 bytes of marker, 2 of length, 1 of precision, 2 of height and 2 of
  // width, so the component count is at 9. The first component's id is at 10 and its sampling at
  // 11, where 0x22 means 2 across and 2 down.
  EXPECT_EQ(q90[sof + 9], 3);
  EXPECT_EQ(q90[sof + 11], 0x22);
  std::unique_ptr<Bitmap> back(Decode(q90));
  EXPECT_EQ(back->GetPixelFormat(), PixelFormat24bppRGB);
  EXPECT_FLOAT_EQ(back->GetHorizontalResolution(), 150.0f);
  EXPECT_TRUE(Near(Pixel(back.get(), 10, 10), Pixel(src.get(), 10, 10), 10));

  CLSID jpeg = EncoderClsid(u"image/jpeg");
  // One above the top of the 0 to 100 range. The parameter block stores only a pointer to q, so q
  // has to live until Save returns.
  ULONG q = 101;
  EncoderParameters params{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &q}}};
  IStream* s = SHCreateMemStream(nullptr, 0);
  EXPECT_EQ(src->Save(s, &jpeg, &params), InvalidParameter);
  // A class id that belongs to no encoder gets the same answer as a bad parameter.
  CLSID unknown{};
  EXPECT_EQ(src->Save(s, &unknown, nullptr), InvalidParameter);
  s->Release();
}

TEST(Codecs, SaveToFileAndLoadByEachConstructor) {
  std::unique_ptr<Bitmap> src(Gradient(20, 10));
  std::u16string path = Wide(zltest::TempDir() + "/pic.png");
  CLSID png = EncoderClsid(u"image/png");
  ASSERT_EQ(src->Save(path.c_str(), &png), Ok);
  std::unique_ptr<Image> a(Image::FromFile(path.c_str()));
  std::unique_ptr<Bitmap> b(Bitmap::FromFile(path.c_str()));
  // The cast gives both list elements the same type, without which the loop's list could not be
  // deduced.
  for (Image* img : {a.get(), static_cast<Image*>(b.get())}) {
    EXPECT_EQ(img->GetLastStatus(), Ok);
    EXPECT_EQ(img->GetWidth(), 20u);
    EXPECT_EQ(img->GetHeight(), 10u);
  }
  // PNG is lossless, so the last pixel must match exactly, alpha included.
  EXPECT_EQ(Pixel(b.get(), 19, 9).GetValue(), Pixel(src.get(), 19, 9).GetValue());
  // With no parent folder the file cannot be created. That is reported as Win32Error, unlike the
  // FileNotFound for a missing file on loading.
  std::u16string bad = Wide(zltest::TempDir() + "/no/such/dir/x.png");
  EXPECT_EQ(src->Save(bad.c_str(), &png), Win32Error);
}

// ---- Failures ------------------------------------------------------------------------

TEST(Failures, BytesThatAreNoImageKeepTheFailure) {
  std::vector<std::vector<uint8_t>> inputs = {
      {},
      {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'},
      {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F'},           // cut-off JPEG
      {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0},    // PNG signature only
      {'G', 'I', 'F', '8', '9', 'a', 1, 0},
  };
  for (size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(i);
    // Decode hands back an object for bad input too, and the failure is read from its status.
    std::unique_ptr<Bitmap> b(Decode(inputs[i]));
    EXPECT_NE(b->GetLastStatus(), Ok);
    EXPECT_NE(b->GetLastStatus(), Ok);  // still failed when asked again
    // A failed image must still answer every call below: zero sizes, a null clone, a failing Save
    // and a Graphics that reports an error.
    EXPECT_EQ(b->GetWidth(), 0u);
    EXPECT_EQ(b->GetHeight(), 0u);
    EXPECT_EQ(b->Clone(0, 0, 1, 1, PixelFormat32bppARGB), nullptr);
    CLSID jpeg = EncoderClsid(u"image/jpeg");
    IStream* s = SHCreateMemStream(nullptr, 0);
    EXPECT_NE(b->Save(s, &jpeg), Ok);
    s->Release();
    Graphics g(b.get());
    EXPECT_NE(g.GetLastStatus(), Ok);
  }
  std::u16string missing = Wide(zltest::TempDir() + "/missing.jpg");
  Bitmap m(missing.c_str());
  EXPECT_EQ(m.GetLastStatus(), FileNotFound);
  // A zero side is refused by the constructor, and the object keeps that status.
  Bitmap zero(0, 10);
  EXPECT_EQ(zero.GetLastStatus(), InvalidParameter);
}

TEST(Failures, ExifWithBadOffsetsIsIgnoredNotFollowed) {
  std::vector<uint8_t> jpeg = SmallJpeg(8, 8, 0xFF808080);
  std::vector<std::vector<uint8_t>> blocks;
  // IFD offset past the end; entry count far beyond the block; an IFD that points to itself.
  blocks.push_back({'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0});
  // The count says 65535 entries, but the 22 bytes have room for just one, with no link behind it.
  blocks.push_back({'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0});
  {
    TiffWriter w(false);
    w.b = {'I', 'I'};
    w.U16(42);
    w.U32(8);
    w.U16(2);
    // A good entry ahead of the bad one, so the test can see that what was already read is kept.
    w.Short(0x0112, 3);
    // The block is 38 bytes long. Offset 4 plus count 0x7FFFFFFF is 0x80000003, which overflows a
    // signed 32-bit sum, so a bounds check done that way could let the entry through.
    w.U16(0x010F); w.U16(2); w.U32(0x7FFFFFFF); w.U32(4);  // make: huge count
    // Offset 8 is where this IFD starts, so a reader that follows links without a stop would not
    // end.
    w.U32(8);  // next IFD: itself
    blocks.push_back(w.b);
  }
  {
    TiffWriter w(false);  // thumbnail offset and length beyond the block
    w.b = {'I', 'I'};
    w.U16(42);
    w.U32(8);
    // An IFD0 without entries takes 8 + 2 + 4 bytes, which puts IFD1 at 14, the link written next.
    w.U16(0);
    w.U32(14);
    w.U16(2);
    // The offset lies inside the block of 44 bytes, but 100000 bytes from there run far past its
    // end.
    w.Long(0x0201, 10);
    w.Long(0x0202, 100000);
    w.U32(0);
    blocks.push_back(w.b);
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(i);
    std::unique_ptr<Bitmap> b(Decode(WithExif(jpeg, blocks[i])));
    // Damaged metadata must not cost the picture: the image still decodes, and no item appears
    // whose bytes lie outside the block.
    ASSERT_EQ(b->GetLastStatus(), Ok);
    EXPECT_EQ(b->GetWidth(), 8u);
    EXPECT_EQ(b->GetPropertyItemSize(PropertyTagThumbnailData), 0u);
    EXPECT_EQ(b->GetPropertyItemSize(PropertyTagEquipMake), 0u);
  }
  // Index 2 is the block that links to itself. Orientation 3 survives, and a count of 1 shows that
  // the loop added nothing twice and that the bad entry was dropped.
  std::unique_ptr<Bitmap> looped(Decode(WithExif(jpeg, blocks[2])));
  EXPECT_EQ(Orientation(looped.get()), 3);
  EXPECT_EQ(looped->GetPropertyCount(), 1u);
}

// Every prefix of a valid file, and a JPEG whose header claims a huge size, decode or fail
// cleanly; a decoded prefix still has the file's size.
TEST(Failures, TruncatedFilesAndHugeDimensions) {
  std::unique_ptr<Bitmap> src(Gradient(24, 16));
  for (const char16_t* mime : {u"image/jpeg", u"image/png", u"image/gif", u"image/bmp"}) {
    std::vector<uint8_t> bytes = Encode(src.get(), mime);
    // The step grows with the file to keep the number of cuts below a hundred: 1000 bytes give a
    // step of 11 and 91 cuts. The first cut is the empty file.
    for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 97) {
      std::unique_ptr<Bitmap> b(Decode(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)));
      // A decoder may accept a cut file, so either result passes. What must hold is that status
      // and size agree.
      if (b->GetLastStatus() == Ok) {
        EXPECT_EQ(b->GetWidth(), 24u);
        EXPECT_EQ(b->GetHeight(), 16u);
      } else {
        EXPECT_EQ(b->GetWidth(), 0u);
      }
    }
  }
  std::vector<uint8_t> jpeg = Encode(src.get(), u"image/jpeg");
  // The bound of i + 8 keeps the four patched bytes inside the buffer. Height is at 5 and 6 from
  // the marker and width at 7 and 8, high byte first: 0xEA60 is 234 * 256 + 96 = 60000.
  for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = 0xEA; jpeg[i + 6] = 0x60;  // height 60000
      jpeg[i + 7] = 0xEA; jpeg[i + 8] = 0x60;  // width 60000
      break;
    }
  }
  // 60000 x 60000 is 3.6 billion pixels, over 14 GB at four bytes each, so this has to end as a
  // failed image.
  std::unique_ptr<Bitmap> huge(Decode(jpeg));
  EXPECT_NE(huge->GetLastStatus(), Ok);
  EXPECT_EQ(huge->GetWidth(), 0u);
}

// ---- Property items ------------------------------------------------------------------

TEST(Properties, OrientationAndThumbnailReadAndRemovedInBothByteOrders) {
  // The thumbnail is green and the main picture red, so the colour of a result tells which of them
  // it was made from.
  std::vector<uint8_t> thumb = SmallJpeg(16, 12, 0xFF00FF00);
  std::vector<uint8_t> main = SmallJpeg(64, 48, 0xFFFF0000);
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "MM" : "II");
    std::unique_ptr<Bitmap> b(Decode(WithExif(main, ExifBlock(big, 6, thumb))));
    ASSERT_EQ(b->GetLastStatus(), Ok);
    EXPECT_EQ(Orientation(b.get()), 6);
    // IFD1 has three entries but gives two items. Its offset and length entries do not show up by
    // themselves, and the bytes they point to become the thumbnail data.
    ASSERT_EQ(b->GetPropertyCount(), 3u);  // orientation, thumbnail compression, thumbnail data
    std::vector<PROPID> ids(3);
    ASSERT_EQ(b->GetPropertyIdList(3, ids.data()), Ok);
    // The ids are searched for, so their order in the list is left open.
    EXPECT_NE(std::find(ids.begin(), ids.end(), static_cast<PROPID>(PropertyTagThumbnailData)), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), static_cast<PROPID>(PropertyTagThumbnailCompression)), ids.end());

    UINT size = b->GetPropertyItemSize(PropertyTagThumbnailData);
    EXPECT_EQ(size, sizeof(PropertyItem) + thumb.size());
    std::vector<uint8_t> buf(size);
    auto* item = reinterpret_cast<PropertyItem*>(buf.data());
    // The stated size must cover the struct and its value, and one byte less is refused.
    EXPECT_EQ(b->GetPropertyItem(PropertyTagThumbnailData, size - 1, item), InvalidParameter);
    ASSERT_EQ(b->GetPropertyItem(PropertyTagThumbnailData, size, item), Ok);
    EXPECT_EQ(std::memcmp(item->value, thumb.data(), thumb.size()), 0);

    // The embedded thumbnail is what GetThumbnailImage gives, at the asked size.
    std::unique_ptr<Image> t(b->GetThumbnailImage(32, 24));
    ASSERT_EQ(t->GetLastStatus(), Ok);
    EXPECT_EQ(t->GetWidth(), 32u);
    EXPECT_TRUE(Near(Pixel(static_cast<Bitmap*>(t.get()), 16, 12), Color(0, 255, 0), 12));

    EXPECT_EQ(b->RemovePropertyItem(PropertyTagThumbnailData), Ok);
    EXPECT_EQ(b->GetPropertyItemSize(PropertyTagThumbnailData), 0u);
    // The status belongs to the size query just before it. Another call in between could replace
    // it.
    EXPECT_EQ(b->GetLastStatus(), PropertyNotFound);
    EXPECT_EQ(b->RemovePropertyItem(PropertyTagThumbnailData), PropertyNotFound);
    // With the embedded picture gone, the same call has to scale the red main image instead.
    std::unique_ptr<Image> t2(b->GetThumbnailImage(32, 24));
    EXPECT_TRUE(Near(Pixel(static_cast<Bitmap*>(t2.get()), 16, 12), Color(255, 0, 0), 12));
  }
}

// A JPEG save carries the property items as EXIF, so a reload sees what was kept.
TEST(Properties, JpegSaveKeepsItemsAndDropsRemovedThumbnail) {
  std::vector<uint8_t> thumb = SmallJpeg(16, 12, 0xFF00FF00);
  std::unique_ptr<Bitmap> b(Decode(WithExif(SmallJpeg(64, 48, 0xFFFF0000), ExifBlock(true, 6, thumb))));
  char date[] = "2026:12:26 10:00:00";
  // The length includes the closing zero, as EXIF counts it for ASCII: 19 characters and one more
  // make 20. The "N" below has length 2 for the same reason.
  PropertyItem taken{0x9003, sizeof date, PropertyTagTypeASCII, date};
  ASSERT_EQ(b->SetPropertyItem(&taken), Ok);
  char north[] = "N";
  // In EXIF, 0x9003 belongs to the Exif sub-directory and 0x0001 to the GPS one, so the pair
  // covers items that live outside IFD0.
  PropertyItem gps{0x0001, 2, PropertyTagTypeASCII, north};
  ASSERT_EQ(b->SetPropertyItem(&gps), Ok);

  std::unique_ptr<Bitmap> again(Decode(Encode(b.get(), u"image/jpeg", 90)));
  ASSERT_EQ(again->GetLastStatus(), Ok);
  EXPECT_EQ(Orientation(again.get()), 6);
  // The same byte count as before the save: the thumbnail is carried along and not encoded anew.
  EXPECT_EQ(again->GetPropertyItemSize(PropertyTagThumbnailData), sizeof(PropertyItem) + thumb.size());
  for (PROPID id : {PROPID(0x9003), PROPID(0x0001)}) {
    UINT size = again->GetPropertyItemSize(id);
    // This stops the test before it reads the value as a string from a buffer that holds no value
    // bytes.
    ASSERT_GT(size, sizeof(PropertyItem)) << id;
    std::vector<uint8_t> buf(size);
    auto* item = reinterpret_cast<PropertyItem*>(buf.data());
    ASSERT_EQ(again->GetPropertyItem(id, size, item), Ok);
    EXPECT_STREQ(static_cast<const char*>(item->value), id == 0x9003 ? date : north);
  }

  // The removal must last through a save, while the orientation next to it stays.
  ASSERT_EQ(again->RemovePropertyItem(PropertyTagThumbnailData), Ok);
  std::unique_ptr<Bitmap> third(Decode(Encode(again.get(), u"image/jpeg", 90)));
  EXPECT_EQ(third->GetPropertyItemSize(PropertyTagThumbnailData), 0u);
  EXPECT_EQ(Orientation(third.get()), 6);
  // Items too large for one EXIF segment are not written; the JPEG still is.
  std::vector<char> note(65000, 'n');
  PropertyItem big{0x927C, static_cast<ULONG>(note.size()), PropertyTagTypeUndefined, note.data()};
  ASSERT_EQ(third->SetPropertyItem(&big), Ok);
  std::unique_ptr<Bitmap> fourth(Decode(Encode(third.get(), u"image/jpeg", 90)));
  ASSERT_EQ(fourth->GetLastStatus(), Ok);
  EXPECT_EQ(fourth->GetWidth(), 64u);
  // Images made here carry nothing.
  std::unique_ptr<Bitmap> plain(Decode(SmallJpeg(8, 8, 0xFF000000)));
  EXPECT_EQ(plain->GetPropertyCount(), 0u);
}

TEST(Properties, ResolutionFromJfifExifPngAndDefault) {
  // JFIF density in dots per cm; EXIF resolution when JFIF gives only an aspect ratio.
  std::vector<uint8_t> jpeg = SmallJpeg(8, 8, 0xFF808080);
  std::vector<uint8_t> cm = jpeg;
  // Offsets in the JFIF header: SOI, marker and length take 6 bytes, the identifier 5 and the
  // version 2, so the unit is at 13, the horizontal density at 14 and the vertical at 16. Unit 2
  // is per cm, and 100 * 2.54 = 254 dpi.
  cm[13] = 2;
  cm[14] = 0; cm[15] = 100;
  cm[16] = 0; cm[17] = 100;
  std::unique_ptr<Bitmap> a(Decode(cm));
  EXPECT_NEAR(a->GetHorizontalResolution(), 254.0f, 0.01f);

  std::vector<uint8_t> aspect = jpeg;
  // Unit 0 makes the densities a mere ratio. The byte is patched before WithExif runs, because the
  // inserted segment shifts these offsets.
  aspect[13] = 0;
  TiffWriter w(false);
  w.b = {'I', 'I'};
  w.U16(42);
  w.U32(8);
  w.U16(3);
  // A rational takes 8 bytes and does not fit the value field, so the entry holds an offset. After
  // the header and three entries the first lies at 8 + 2 + 36 + 4 = 50 and the second at 58.
  w.U16(0x011A); w.U16(5); w.U32(1); w.U32(8 + 2 + 36 + 4);
  w.U16(0x011B); w.U16(5); w.U32(1); w.U32(8 + 2 + 36 + 4 + 8);
  // Unit 2 means inches, so the values need no conversion.
  w.Short(0x0128, 2);
  w.U32(0);
  // 300/1 and 600/2 are both 300. A reader that took only the numerator would give 600 for the
  // vertical one.
  w.U32(300); w.U32(1); w.U32(600); w.U32(2);
  std::unique_ptr<Bitmap> b(Decode(WithExif(aspect, w.b)));
  EXPECT_FLOAT_EQ(b->GetHorizontalResolution(), 300.0f);
  EXPECT_FLOAT_EQ(b->GetVerticalResolution(), 300.0f);

  std::unique_ptr<Bitmap> src(Gradient(4, 4));
  EXPECT_FLOAT_EQ(src->GetHorizontalResolution(), 96.0f);
  src->SetResolution(72, 72);
  std::unique_ptr<Bitmap> png(Decode(Encode(src.get(), u"image/png")));
  // PNG stores whole pixels per metre: 72 dpi rounds to 2835, which reads back as about 72.01.
  // That is why the check is near and not equal.
  EXPECT_NEAR(png->GetHorizontalResolution(), 72.0f, 0.1f);
  EXPECT_EQ(src->SetResolution(0, 72), InvalidParameter);
}

// ---- Clones, rotation, thumbnails ----------------------------------------------------

TEST(Clone, RegionAs32bppArgbAndNullOutside) {
  std::unique_ptr<Bitmap> src(Gradient(20, 10, PixelFormat24bppRGB));
  std::unique_ptr<Bitmap> part(src->Clone(Rect(4, 2, 8, 5), PixelFormat32bppARGB));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->GetPixelFormat(), PixelFormat32bppARGB);
  EXPECT_EQ(part->GetWidth(), 8u);
  EXPECT_EQ(part->GetHeight(), 5u);
  // The region's corner (4, 2) becomes (0, 0), and its last pixel (7, 4) comes from (11, 6). The
  // full values are compared, alpha too.
  EXPECT_EQ(Pixel(part.get(), 0, 0).GetValue(), Pixel(src.get(), 4, 2).GetValue());
  EXPECT_EQ(Pixel(part.get(), 7, 4).GetValue(), Pixel(src.get(), 11, 6).GetValue());
  std::unique_ptr<Bitmap> whole(src->Clone(Rect(0, 0, 20, 10), PixelFormat32bppARGB));
  EXPECT_NE(whole, nullptr);
  // A region is not clipped to the image: 16 + 5 = 21 is one past the width of 20 and gives null.
  // In the last case x + width is 0x80000010, which turns negative as a signed int and would pass
  // a simple "not beyond the width" check.
  for (Rect r : {Rect(-1, 0, 5, 5), Rect(0, -1, 5, 5), Rect(16, 0, 5, 5), Rect(0, 6, 5, 5), Rect(0, 0, 0, 5),
                 Rect(0, 0, 5, -1), Rect(0x7FFFFFF0, 0, 0x20, 5)}) {
    EXPECT_EQ(src->Clone(r, PixelFormat32bppARGB), nullptr) << r.X << "," << r.Y << " " << r.Width << "x" << r.Height;
  }
  // The clone is independent of the source.
  src->SetPixel(4, 2, Color(1, 2, 3));
  EXPECT_NE(Pixel(part.get(), 0, 0).GetValue(), Color(1, 2, 3).GetValue());
}

TEST(RotateFlip, EveryModeOnATwoByThreePattern) {
  // Unequal sides let a quarter turn show in the size and keep rows from being mistaken for
  // columns.
  const int W = 2, H = 3;
  auto make = [&] {
    auto* b = new Bitmap(W, H, PixelFormat32bppARGB);
    // Each pixel carries its own position: red is 10x + 1 and green 10y + 1, so (1, 2) has 11 and
    // 21. The added 1 tells position 0 from an unset channel.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) b->SetPixel(x, y, Color(255, static_cast<BYTE>(10 * x + 1), static_cast<BYTE>(10 * y + 1), 0));
    return b;
  };
  // Where the new pixel (x, y) comes from: rotate clockwise by 90 * r, then mirror for FlipX.
  auto source = [&](int type, int x, int y, int* sx, int* sy) {
    // The low two bits count the quarter turns and bit 4 asks for the mirror.
    int r = type & 3;
    int w = (r & 1) ? H : W;
    // The lookup runs from result to source, so the last step is undone first, using the width
    // after the turn. For type 5, new (0, 0) becomes x = 2, and one turn then leads to source (0,
    // 3 - 1 - 2) = (0, 0).
    if (type & 4) x = w - 1 - x;
    switch (r) {
      case 0: *sx = x; *sy = y; break;
      case 1: *sx = y; *sy = H - 1 - x; break;
      case 2: *sx = W - 1 - x; *sy = H - 1 - y; break;
      case 3: *sx = W - 1 - y; *sy = x; break;
    }
  };
  for (int type = 0; type < 8; ++type) {
    SCOPED_TRACE(type);
    std::unique_ptr<Bitmap> b(make());
    // Two different values show whether the resolutions change places along with the sides on a
    // quarter turn.
    b->SetResolution(100, 200);
    ASSERT_EQ(b->RotateFlip(static_cast<RotateFlipType>(type)), Ok);
    bool turned = type & 1;
    ASSERT_EQ(b->GetWidth(), static_cast<UINT>(turned ? H : W));
    ASSERT_EQ(b->GetHeight(), static_cast<UINT>(turned ? W : H));
    EXPECT_FLOAT_EQ(b->GetHorizontalResolution(), turned ? 200.0f : 100.0f);
    for (int y = 0; y < static_cast<int>(b->GetHeight()); ++y)
      for (int x = 0; x < static_cast<int>(b->GetWidth()); ++x) {
        int sx, sy;
        source(type, x, y, &sx, &sy);
        Color c = Pixel(b.get(), x, y);
        EXPECT_EQ(c.GetR(), 10 * sx + 1) << x << "," << y;
        EXPECT_EQ(c.GetG(), 10 * sy + 1) << x << "," << y;
      }
  }
  // The aliases name the same turns.
  EXPECT_EQ(RotateNoneFlipY, Rotate180FlipX);
  EXPECT_EQ(Rotate270FlipY, Rotate90FlipX);
  std::unique_ptr<Bitmap> b(make());
  // Asked before a Graphics exists on the bitmap, so the refusal comes from the value 8 alone.
  EXPECT_EQ(b->RotateFlip(static_cast<RotateFlipType>(8)), InvalidParameter);
  // While this object lives it holds the bitmap: turning it is refused, and so is a second
  // Graphics.
  Graphics busy(b.get());
  EXPECT_EQ(b->RotateFlip(Rotate90FlipNone), ObjectBusy);
  Graphics second(b.get());
  EXPECT_EQ(second.GetLastStatus(), ObjectBusy);
}

TEST(Thumbnail, ScaledToTheAskedSizeWithoutEmbeddedOne) {
  std::unique_ptr<Bitmap> src(Solid(400, 300, 0xFF2040C0, PixelFormat24bppRGB));
  std::unique_ptr<Image> t(src->GetThumbnailImage(80, 60));
  ASSERT_EQ(t->GetLastStatus(), Ok);
  EXPECT_EQ(t->GetWidth(), 80u);
  EXPECT_EQ(t->GetHeight(), 60u);
  // Thumbnails come as premultiplied ARGB even from a 24-bit source without alpha.
  EXPECT_EQ(t->GetPixelFormat(), PixelFormat32bppPARGB);
  auto* tb = dynamic_cast<Bitmap*>(t.get());
  ASSERT_NE(tb, nullptr);
  // Opposite corners must keep the exact colour. Scaling that mixed in transparent pixels from
  // beyond the edge would change them.
  EXPECT_EQ(Pixel(tb, 0, 0).GetValue(), 0xFF2040C0u);
  EXPECT_EQ(Pixel(tb, 79, 59).GetValue(), 0xFF2040C0u);
  // It saves like any bitmap.
  std::unique_ptr<Bitmap> back(Decode(Encode(t.get(), u"image/jpeg", 100)));
  EXPECT_EQ(back->GetWidth(), 80u);
}

TEST(Bitmap, OverCallerPixelsWritesIntoThem) {
  // Declared before the bitmap and so destroyed after it, as the bitmap works on this memory
  // directly. The stride of 16 is four pixels of four bytes.
  std::vector<uint32_t> pixels(4 * 3, 0);
  Bitmap b(4, 3, 16, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
  ASSERT_EQ(b.GetLastStatus(), Ok);
  {
    // The inner scope ends the Graphics before the pixels are read, so the drawing is finished by
    // then.
    Graphics g(&b);
    SolidBrush red(Color(255, 255, 0, 0));
    g.FillRectangle(&red, 1, 1, 2, 1);
  }
  // The rectangle covers (1, 1) and (2, 1), which at four pixels a row are indices 5 and 6.
  EXPECT_EQ(pixels[1 * 4 + 1], 0xFFFF0000u);
  EXPECT_EQ(pixels[1 * 4 + 2], 0xFFFF0000u);
  EXPECT_EQ(pixels[0], 0u);
  // A row of four pixels needs 16 bytes, so a stride of 10 is refused.
  Bitmap badStride(4, 3, 10, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
  EXPECT_EQ(badStride.GetLastStatus(), InvalidParameter);
  std::unique_ptr<Image> copy(b.Clone());
  EXPECT_EQ(dynamic_cast<Bitmap*>(copy.get())->GetWidth(), 4u);
}

TEST(Startup, SessionsCountAndVersionChecked) {
  // Other sessions may already be open, so the counts are compared with this starting value.
  int before = zlgdiplus::ActiveSessions();
  GdiplusStartupInput input;
  ULONG_PTR a = 0, b = 0;
  ASSERT_EQ(GdiplusStartup(&a, &input, nullptr), Ok);
  ASSERT_EQ(GdiplusStartup(&b, &input, nullptr), Ok);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(zlgdiplus::ActiveSessions(), before + 2);
  GdiplusShutdown(a);
  GdiplusShutdown(a);  // a second shutdown of the same token changes nothing
  EXPECT_EQ(zlgdiplus::ActiveSessions(), before + 1);
  GdiplusShutdown(b);
  EXPECT_EQ(zlgdiplus::ActiveSessions(), before);

  GdiplusStartupInput v9;
  v9.GdiplusVersion = 9;
  // Preset to a value other than zero, so the check shows that a refused start clears the token.
  ULONG_PTR c = 5;
  EXPECT_EQ(GdiplusStartup(&c, &v9, nullptr), UnsupportedGdiplusVersion);
  EXPECT_EQ(c, 0u);
  // Without the background thread the caller gets hooks it can call.
  GdiplusStartupInput quiet(nullptr, TRUE);
  GdiplusStartupOutput out{};
  ULONG_PTR d = 0, hookToken = 0;
  ASSERT_EQ(GdiplusStartup(&d, &quiet, &out), Ok);
  ASSERT_NE(out.NotificationHook, nullptr);
  EXPECT_EQ(out.NotificationHook(&hookToken), Ok);
  // Takes the token the hook call gave, and runs before the session is shut down.
  out.NotificationUnhook(hookToken);
  GdiplusShutdown(d);
}

}  // namespace
