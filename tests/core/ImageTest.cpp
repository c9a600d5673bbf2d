// Face images: the record's bitmap, .zlj files, file loading and frame encoding.
#include "Base64.h"
#include "EncryptedImageReader.h"
#include "FaceImage.h"
#include "FaceRecords.h"
#include "JpegAdapter.h"

#include "TestEnv.h"
#include "atlimage.h"
#include "gdiplus.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#define XMD_H  // INT32 comes from wintypes.h
#include <jpeglib.h>

namespace {

// Declared early because the picture makers below call it before its body. It expects tightly
// packed RGB rows, top row first, three bytes per pixel.
std::string EncodeRgb(std::vector<BYTE> pix, int w, int h, int quality);

// A JPEG of the given size; noise makes the file large.
std::string MakeJpeg(int w, int h, int quality, int noise = 0) {
  std::vector<BYTE> pix(static_cast<size_t>(w) * h * 3);
  // The seed depends only on the size, so a given size, quality and noise produce the same pixels
  // on each run.
  std::mt19937 rng(static_cast<unsigned>(w * 31 + h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        // A slope that differs per channel. At x = 30, y = 10, channel 0 gets 30 / 3 + 30 / 2 = 25
        // and channel 2 gets 30 + 5 = 35.
        int v = (x * (c + 1) / 3 + y * (3 - c) / 2) & 0xFF;
        // Adds 0 to noise - 1 and wraps at 256. Such detail compresses badly, which is how tests
        // push a file over its limit.
        if (noise) v = (v + static_cast<int>(rng() % static_cast<unsigned>(noise))) & 0xFF;
        pix[(static_cast<size_t>(y) * w + x) * 3 + c] = static_cast<BYTE>(v);
      }
  return EncodeRgb(pix, w, h, quality);
}

// Grey with a red block in the top-left corner, and an EXIF orientation tag.
std::string MarkedJpeg(int w, int h, int orientation) {
  std::vector<BYTE> pix(static_cast<size_t>(w) * h * 3, 128);
  // The block is a fifth of each side: 320 x 200 in a 1600 x 1000 picture. Being in one corner, it
  // shows which way the picture was turned.
  for (int y = 0; y < h / 5; ++y)
    for (int x = 0; x < w / 5; ++x) {
      BYTE* p = &pix[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = 255;
      p[1] = p[2] = 0;
    }
  const std::string jpg = EncodeRgb(pix, w, h, 95);
  // APP1: "Exif\0\0", little-endian TIFF, IFD0 with the one SHORT entry 0x0112.
  std::string tiff("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 18);
  // Low byte of the tag's value; the entry is little-endian, so it comes first.
  tiff += static_cast<char>(orientation);
  // Seven zeros finish the directory: the value's high byte, two unused bytes of the four-byte
  // value field, and a four-byte offset saying that no further directory follows.
  tiff += std::string(7, '\0');
  const std::string body = std::string("Exif\0\0", 6) + tiff;
  std::string seg = "\xFF\xE1";
  // JPEG segment lengths are big-endian and count their own two bytes but not the marker. The body
  // is 6 + 26 = 32 bytes, so the length is 34, stored as 00 22.
  seg += static_cast<char>((body.size() + 2) >> 8);
  seg += static_cast<char>((body.size() + 2) & 0xFF);
  // The first two bytes are the start marker, which has to stay in front of the new segment.
  return jpg.substr(0, 2) + seg + body + jpg.substr(2);
}

std::string EncodeRgb(std::vector<BYTE> pix, int w, int h, int quality) {
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  // The error manager has to be in place before the compressor is created, since libjpeg reports
  // creation errors through it.
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null buffer and size 0, libjpeg allocates the output and enlarges it as needed. The
  // caller has to free it.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults are derived from the input colour space, so that must be set first; quality is
  // set afterwards so that it is not overwritten.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // next_scanline is advanced by jpeg_write_scanlines, so the loop needs no counter of its own.
    JSAMPROW r = &pix[static_cast<size_t>(c.next_scanline) * w * 3];
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // out and size are final only after jpeg_finish_compress. The bytes are copied before the buffer
  // is freed.
  std::string s(reinterpret_cast<char*>(out), size);
  std::free(out);
  return s;
}

// Puts an APP1 segment of filler right after SOI.
std::string WithApp1(const std::string& jpg, size_t n) {
  std::string seg = "\xFF\xE1";
  seg += static_cast<char>((n + 2) >> 8);
  seg += static_cast<char>((n + 2) & 0xFF);
  seg += "Exif";
  seg += std::string(n - 4, 'x');
  return jpg.substr(0, 2) + seg + jpg.substr(2);
}

std::string B64(const std::string& bytes) {
  return std::string(Base64Encode(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<unsigned>(bytes.size())));
}

std::string Unb64(const CStringA& text) {
  const CStringA b = Base64Decode(text);
  // The length is passed explicitly because image bytes contain zeros, which would cut off a plain
  // C string.
  return std::string(b.GetString(), static_cast<size_t>(b.GetLength()));
}

bool JpegSize(const std::string& bytes, int* w, int* h) {
  return JpegReadSize(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()), w, h) == 0;
}

// AES-128 in ECB mode; the key pointer must lead to 16 bytes, as no length is passed. With
// padding, 1 to 16 bytes are added, each holding that count. Without it, the input must be a
// multiple of 16, which lets a test choose the last plaintext byte itself.
std::string Encrypt(const std::string& plain, const char* key, bool pad = true) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key), nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, pad ? 1 : 0);
  // Leaves room for the extra block that padding can add; the real length is set at the end from n
  // + m.
  std::string out(plain.size() + 32, '\0');
  int n = 0, m = 0;
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                    reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &m);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n + m));
  return out;
}

// Sixteen characters, the AES-128 key size. KeyIsASetting checks that the reader's initial key has
// the same bytes.
const char* kKey = "QBRTX Tag #4713#";

CString W(const std::string& s) { return CString(s.c_str()); }

// Test files go here and not into TempDir(), which the fixture expects to be empty at the end.
std::string Path(const char* name) { return zltest::ModuleDir() + "/" + name; }

// Keeps GDI+ running for the length of one test. Bitmaps declared in a test body are destroyed
// before TearDown runs, as they must be: GDI+ objects may not outlive the shutdown.
class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput in;
    Gdiplus::GdiplusStartup(&m_token, &in, nullptr);
  }
  void TearDown() override {
    Gdiplus::GdiplusShutdown(m_token);
    // No working file is left behind.
    std::error_code ec;
    // With the error_code overload, a directory that can't be read gives false, so that fails the
    // test as well.
    EXPECT_TRUE(std::filesystem::is_empty(zltest::TempDir(), ec));
  }
  ULONG_PTR m_token = 0;
};

}  // namespace

TEST(Base64Text, BinaryBytesRoundTrip) {
  // Zero bytes at the start and in the middle make the explicit length necessary. Six bytes encode
  // to eight characters without padding signs.
  const std::string bytes("\x00\xff\x10\x00zz", 6);
  const CStringA text = Base64Encode(reinterpret_cast<const BYTE*>(bytes.data()), 6);
  EXPECT_EQ(CStringA("AP8QAHp6"), text);
  EXPECT_EQ(bytes, Unb64(text));
  EXPECT_TRUE(Base64Encode(nullptr, 0).IsEmpty());
  EXPECT_TRUE(Base64Decode(CStringA()).IsEmpty());
}

// Empty text gives no picture, while text that decodes to something other than an image gives a
// picture object with a failed status. Code that uses a face must therefore check both.
TEST_F(ImageTest, FaceImageDecodesAndReplacesItsBitmap) {
  strFaceImage empty(1, 0, CString(), CStringA());
  EXPECT_EQ(nullptr, empty.pImage);
  EXPECT_TRUE(empty.strImage.IsEmpty());

  const CStringA junk(B64("this is no picture").c_str());
  strFaceImage bad(0, 1, CString(u"x"), junk);
  ASSERT_NE(nullptr, bad.pImage);
  EXPECT_NE(Gdiplus::Ok, bad.pImage->GetLastStatus());

  const CStringA a(B64(MakeJpeg(40, 30, 90)).c_str());
  const CStringA b(B64(MakeJpeg(20, 10, 90)).c_str());
  strFaceImage face(1, 2, CString(), a);
  ASSERT_NE(nullptr, face.pImage);
  EXPECT_EQ(40u, face.pImage->GetWidth());
  face.DecodeBase64Bitmap(b);
  EXPECT_EQ(b, face.strImage);
  EXPECT_EQ(20u, face.pImage->GetWidth());
  // Empty text is ignored: the earlier text and its 20 x 10 picture both stay.
  face.DecodeBase64Bitmap(CStringA());
  EXPECT_EQ(b, face.strImage);
  EXPECT_EQ(10u, face.pImage->GetHeight());
}

// A face keeps only its text until the picture is used; dropping gives the memory
// back and the next use decodes again; thumbnails come at the asked size, aspect
// kept, also for pictures that are not JPEG.
TEST_F(ImageTest, FacePictureIsDecodedOnUseAndCanBeDropped) {
  const CStringA a(B64(MakeJpeg(640, 480, 90)).c_str());
  strFaceImage face(1, 0, CString(), a);
  EXPECT_TRUE(face.pImage.HasImage());
  EXPECT_FALSE(face.pImage.IsDecoded());
  int w = 0, h = 0;
  // This and the thumbnail checks have to come before the first use of pImage-> below, which
  // decodes the full picture and would make the IsDecoded checks meaningless.
  ASSERT_TRUE(face.GetImageSize(&w, &h));  // from the header
  EXPECT_EQ(640, w);
  EXPECT_EQ(480, h);
  // Fitting 640 x 480 into 64 x 64 scales by 0.1, giving 64 x 48.
  Gdiplus::Image* thumb = face.GetThumbnail(64, 64);
  ASSERT_NE(nullptr, thumb);
  EXPECT_EQ(64u, thumb->GetWidth());
  EXPECT_EQ(48u, thumb->GetHeight());
  EXPECT_FALSE(face.pImage.IsDecoded());  // the thumbnail needs no full picture
  // Asking for the same size again returns the same object, and the test doesn't free it.
  EXPECT_EQ(thumb, face.GetThumbnail(64, 64));
  EXPECT_EQ(640u, face.pImage->GetWidth());
  // Drops the decoded picture but keeps strImage, from which the next use decodes again. Picture
  // pointers fetched earlier aren't used past this point.
  face.DropImages();
  EXPECT_FALSE(face.pImage.IsDecoded());
  EXPECT_EQ(a, face.strImage);
  EXPECT_EQ(480u, face.pImage->GetHeight());

  // Many threads using one new face at once get one picture.
  strFaceImage shared(1, 1, CString(), a);
  std::vector<std::thread> users;
  std::vector<Gdiplus::Bitmap*> seen(8);
  // Reading pImage as a Bitmap pointer is the use that triggers decoding. Each thread writes its
  // own slot, and the slots are read only after the joins, so the vector needs no lock.
  for (int i = 0; i < 8; ++i) users.emplace_back([&, i] { seen[static_cast<size_t>(i)] = shared.pImage; });
  for (auto& t : users) t.join();
  for (auto* p : seen) EXPECT_EQ(seen[0], p);

  CImage png;
  ASSERT_TRUE(png.Create(30, 60, 24));
  ASSERT_EQ(S_OK, png.Save(W(Path("p.png")).GetString()));
  strFaceImage other(0, 2, CString(), CStringA(B64(zltest::ReadFile(Path("p.png"))).c_str()));
  Gdiplus::Image* t2 = other.GetThumbnail(20, 20);
  ASSERT_NE(nullptr, t2);
  // 30 x 60 in a 20 x 20 box is limited by its height: a scale of 1/3 gives 10 x 20.
  EXPECT_EQ(10u, t2->GetWidth());
  EXPECT_EQ(20u, t2->GetHeight());

  strFaceImage junk(0, 3, CString(), CStringA(B64("no picture").c_str()));
  EXPECT_EQ(nullptr, junk.GetThumbnail(20, 20));
}

TEST_F(ImageTest, WelcomeImageStates) {
  strFaceUser u;
  u.strUUID = u"1";
  strUserFaces node(&u, 1);
  const CStringA pic(B64(MakeJpeg(16, 16, 90)).c_str());
  // State 0 together with a picture creates the welcome image, marked as coming from the device
  // and with face number 0.
  node.SetWelcomeImage(0, pic);
  ASSERT_NE(nullptr, node.pWelcome);
  EXPECT_EQ(1, node.pWelcome->bFromDevice);
  EXPECT_EQ(0, node.pWelcome->nFaceNo);
  // Empty text changes the state but leaves the stored picture alone.
  node.SetWelcomeImage(2, CStringA());
  EXPECT_EQ(2, node.pWelcome->nState);
  EXPECT_EQ(pic, node.pWelcome->strImage);
  ASSERT_NE(nullptr, node.pWelcome->pImage);
  EXPECT_EQ(16u, node.pWelcome->pImage->GetWidth());
  // Merges the very user the node was built from.
  EXPECT_EQ(1, node.MergeUser(&u));
  EXPECT_EQ(1, node.nState);
}

TEST_F(ImageTest, EncryptedFilesLoadAsTheirImage) {
  const std::string jpg = MakeJpeg(64, 48, 90);
  zltest::WriteFile(Path("a.zlj"), Encrypt(jpg, kKey));
  zltest::WriteFile(Path("b.ZLJ"), Encrypt(jpg, kKey));
  zltest::WriteFile(Path("c.jpg"), jpg);
  zltest::WriteFile(Path("wrong.zlj"), Encrypt(jpg, "another key 1234"));
  zltest::WriteFile(Path("empty.zlj"), "");
  // Last plaintext byte 0: the whole file is image data (bytes after the end code are ignored).
  std::string zeroTail = jpg + std::string(16 - jpg.size() % 16, '\0');
  zltest::WriteFile(Path("zero.zlj"), Encrypt(zeroTail, kKey, false));
  // A padding count beyond the file.
  std::string big = jpg + std::string(16 - jpg.size() % 16, '\xF0');
  zltest::WriteFile(Path("big.zlj"), Encrypt(big.substr(0, 16), kKey, false));
  // The extension decides on decryption, in either case, and c.jpg is loaded as it is. A wrong
  // key, an empty file and a missing file must fail without an exception.
  struct Case {
    const char* name;
    BOOL ok;
  } cases[] = {{"a.zlj", TRUE},      {"b.ZLJ", TRUE},     {"c.jpg", TRUE},  {"wrong.zlj", FALSE},
               {"empty.zlj", FALSE}, {"zero.zlj", TRUE},  {"big.zlj", FALSE}, {"none.zlj", FALSE},
               {"z", FALSE}};
  // Good files follow bad ones in the table, so a failure that left state behind in the reader
  // would show in a later case.
  CEncryptedImageReader reader;  // one reader, reused
  for (const auto& c : cases) {
    CImage image;
    EXPECT_EQ(c.ok, reader.ReadEncryptedImageFile(W(Path(c.name)), image)) << c.name;
    if (c.ok) {
      EXPECT_EQ(64, image.GetWidth()) << c.name;
      EXPECT_EQ(48, image.GetHeight()) << c.name;
    }
  }
}

TEST(EncryptedImage, TailAfterTheLastBlockStaysAsStored) {
  // 20 bytes: one block decrypted, four stored; the last stored byte is the count.
  const std::string block = Encrypt(std::string(16, 'A'), kKey, false);
  zltest::WriteFile(Path("t.zlj"), block + std::string("\x01\x02\x03\x05", 4));
  CEncryptedImageReader reader;
  const BYTE* data = nullptr;
  int length = 0;
  ASSERT_TRUE(reader.DecryptFile(W(Path("t.zlj")), &data, &length));
  // The last byte is 5, so 20 - 5 = 15 bytes count as content.
  EXPECT_EQ(15, length);
  // Looks past the reported length on purpose: the four tail bytes must still be in the buffer as
  // stored. The data is read while the reader is still in scope.
  EXPECT_EQ(std::string(16, 'A') + "\x01\x02\x03\x05", std::string(reinterpret_cast<const char*>(data), 20));
}

TEST(EncryptedImage, KeyIsASetting) {
  const BYTE other[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  BYTE saved[16];
  // The key is shared by readers, so it is saved here and put back at the end; otherwise later
  // tests that encrypt with kKey would fail. Between the two there are only EXPECT checks, so a
  // failed one still reaches the restore.
  GetImageFileKey(saved);
  EXPECT_EQ(0, std::memcmp(saved, kKey, 16));
  SetImageFileKey(other);
  zltest::WriteFile(Path("k.zlj"), Encrypt(MakeJpeg(8, 8, 90), "0123456789abcdef"));
  CEncryptedImageReader reader;
  CImage image;
  EXPECT_TRUE(reader.ReadEncryptedImageFile(W(Path("k.zlj")), image));
  SetImageFileKey(saved);
}

TEST_F(ImageTest, SmallJpegFilesComeBackByteForByte) {
  // The 60000-byte filler segment serves as a witness: equal bytes show that the file was passed
  // through and not re-encoded.
  const std::string jpg = WithApp1(MakeJpeg(300, 200, 95), 60000);
  for (const char* name : {"face.jpg", "FACE.JPEG"}) {
    zltest::WriteFile(Path(name), jpg);
    EXPECT_EQ(B64(jpg), std::string(LoadFaceImageBase64(W(Path(name)), 358400, 1))) << name;
    // For a JPEG name, limit 0 means no limit, and the file still comes back whole.
    EXPECT_EQ(B64(jpg), std::string(LoadFaceImageBase64(W(Path(name)), 0, 0))) << name;
  }
  EXPECT_TRUE(LoadFaceImageBase64(W(Path("missing.jpg")), 0, 0).IsEmpty());
}

// With the scale flag, the longer side is brought down to 800 and the other follows: 4000 x 3000
// gives 800 x 600, and 1000 x 100 gives 800 x 80. The 800 x 600 case keeps its size, so there the
// compression alone has to meet the limit.
TEST_F(ImageTest, LargeFilesAreScaledAndFittedToTheLimit) {
  struct Case {
    int w, h, limit, expectW, expectH;
  } cases[] = {{4000, 3000, 358400, 800, 600}, {3000, 4000, 358400, 600, 800},
               {800, 600, 100000, 800, 600},  {1000, 100, 15000, 800, 80}};
  for (const auto& c : cases) {
    const std::string jpg = MakeJpeg(c.w, c.h, 100, 60);
    // Guards the setup: a file already within the limit would be returned unchanged and test
    // nothing.
    ASSERT_GT(jpg.size(), static_cast<size_t>(c.limit));
    zltest::WriteFile(Path("big.jpg"), jpg);
    const std::string out = Unb64(LoadFaceImageBase64(W(Path("big.jpg")), c.limit, 1));
    int w = 0, h = 0;
    ASSERT_TRUE(JpegSize(out, &w, &h)) << c.w << "x" << c.h;
    EXPECT_EQ(c.expectW, w);
    EXPECT_EQ(c.expectH, h);
    // The limit applies to the JPEG bytes, not to the Base64 text, which is about a third longer.
    EXPECT_LE(out.size(), static_cast<size_t>(c.limit));
  }
  // Without the scale flag the size stays.
  zltest::WriteFile(Path("big.jpg"), MakeJpeg(1200, 900, 100, 40));
  int w = 0, h = 0;
  ASSERT_TRUE(JpegSize(Unb64(LoadFaceImageBase64(W(Path("big.jpg")), 150000, 0)), &w, &h));
  EXPECT_EQ(1200, w);
  // Nothing fits 300 bytes, not even quality 10.
  EXPECT_TRUE(LoadFaceImageBase64(W(Path("big.jpg")), 300, 1).IsEmpty());
}

TEST_F(ImageTest, ReencodedImagesAreSentUprightWithoutTheTag) {
  // A 1600 x 1000 picture taken upright in portrait: orientation 6 turns it clockwise.
  const std::string jpg = MarkedJpeg(1600, 1000, 6);
  ASSERT_EQ(6, JpegReadOrientation(reinterpret_cast<const BYTE*>(jpg.data()), static_cast<int>(jpg.size())));
  zltest::WriteFile(Path("portrait.jpg"), jpg);
  // One byte below the file's size is enough to rule out the unchanged copy.
  const int limit = static_cast<int>(jpg.size()) - 1;  // too large: re-encoded
  struct Case {
    int scale, w, h;
  } cases[] = {{1, 500, 800}, {0, 1000, 1600}};
  // Turning swaps the sides, so 1600 x 1000 becomes 1000 x 1600; scaling the longer side to 800
  // then gives 500 x 800.
  for (const Case& c : cases) {
    const std::string out = Unb64(LoadFaceImageBase64(W(Path("portrait.jpg")), limit, c.scale));
    int w = 0, h = 0;
    ASSERT_TRUE(JpegSize(out, &w, &h)) << c.scale;
    EXPECT_EQ(c.w, w) << c.scale;
    EXPECT_EQ(c.h, h) << c.scale;
    // Orientation 1 means upright. If the old value 6 stayed, a viewer would turn the already
    // turned picture again.
    EXPECT_EQ(1, JpegReadOrientation(reinterpret_cast<const BYTE*>(out.data()), static_cast<int>(out.size())));
    // The red corner is now top right.
    std::vector<BYTE> bgr(static_cast<size_t>(w) * h * 3);
    ASSERT_EQ(0, JpegDecodeFromMemory(reinterpret_cast<const BYTE*>(out.data()), static_cast<int>(out.size()),
                                      bgr.data(), 0, &w, &h, 0));
    // The decoded pixels are in blue, green, red order, so p[2] is red. The thresholds are loose
    // because JPEG is lossy.
    auto red = [&](int x, int y) {
      const BYTE* p = &bgr[(static_cast<size_t>(y) * w + x) * 3];
      return p[2] > 200 && p[1] < 60 && p[0] < 60;
    };
    // After the turn, the 320 x 200 block is 200 wide and 320 high, or 100 x 160 when scaled, so a
    // point 10 pixels from the corner lies well inside it in both cases.
    EXPECT_TRUE(red(w - 10, 10)) << c.scale;
    EXPECT_FALSE(red(10, 10)) << c.scale;
    EXPECT_FALSE(red(w - 10, h - 10)) << c.scale;
  }
}

TEST_F(ImageTest, OtherFormatsNeedALimit) {
  Gdiplus::Bitmap bmp(120, 90, PixelFormat32bppARGB);
  CLSID png{};
  UINT num = 0, size = 0;
  // GDI+ reports the size in bytes first. The buffer is larger than num entries because it also
  // holds the strings they point to, so it must live as long as info is used.
  Gdiplus::GetImageEncodersSize(&num, &size);
  std::vector<BYTE> buf(size);
  auto* info = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
  Gdiplus::GetImageEncoders(num, size, info);
  for (UINT i = 0; i < num; ++i)
    if (CString(info[i].MimeType) == u"image/png") png = info[i].Clsid;
  // Were no PNG encoder found, the class id would still be zero and this save would stop the test.
  ASSERT_EQ(Gdiplus::Ok, bmp.Save(W(Path("pic.png")), &png));
  // Without a limit, a PNG gives an empty result; with one, it is converted to JPEG.
  EXPECT_TRUE(LoadFaceImageBase64(W(Path("pic.png")), 0, 1).IsEmpty());
  int w = 0, h = 0;
  ASSERT_TRUE(JpegSize(Unb64(LoadFaceImageBase64(W(Path("pic.png")), 100000, 1)), &w, &h));
  EXPECT_EQ(120, w);
  // No extension: the re-encoding way.
  zltest::WriteFile(Path("noext"), MakeJpeg(50, 40, 90));
  // The content is a JPEG, but the name doesn't say so, and the name decides: limit 0 gives
  // nothing, as for the PNG.
  EXPECT_TRUE(LoadFaceImageBase64(W(Path("noext")), 0, 0).IsEmpty());
  ASSERT_TRUE(JpegSize(Unb64(LoadFaceImageBase64(W(Path("noext")), 100000, 0)), &w, &h));
  EXPECT_EQ(50, w);
  // The result is an index, so a negative value would mean that no JPEG encoder was found. Null is
  // accepted when the class id isn't wanted.
  EXPECT_GE(GetJpegEncoderClsid(nullptr), 0);
}

TEST_F(ImageTest, EncryptedFilesAreFittedLikeOthers) {
  zltest::WriteFile(Path("big.zlj"), Encrypt(MakeJpeg(2000, 1500, 100, 60), kKey));
  zltest::WriteFile(Path("small.zlj"), Encrypt(MakeJpeg(64, 48, 90), kKey));
  // Like other non-JPEG files: no limit, no result.
  EXPECT_TRUE(LoadFaceImageBase64(W(Path("big.zlj")), 0, 0).IsEmpty());
  EXPECT_TRUE(LoadFaceImageBase64(W(Path("small.zlj")), 0, 0).IsEmpty());
  int w = 0, h = 0;
  // The file is decrypted first and then fitted like a plain picture: 2000 x 1500 becomes 800 x
  // 600.
  const std::string fitted = Unb64(LoadFaceImageBase64(W(Path("big.zlj")), 358400, 1));
  ASSERT_TRUE(JpegSize(fitted, &w, &h));
  EXPECT_EQ(800, w);
  EXPECT_EQ(600, h);
  EXPECT_LE(fitted.size(), 358400u);
  ASSERT_TRUE(JpegSize(Unb64(LoadFaceImageBase64(W(Path("small.zlj")), 100000, 1)), &w, &h));
  EXPECT_EQ(64, w);
  zltest::WriteFile(Path("wrong.zlj"), Encrypt(MakeJpeg(64, 48, 90), "another key 1234"));
  // A wrong key leaves no readable image, which ends in empty text and not in garbage.
  EXPECT_TRUE(LoadFaceImageBase64(W(Path("wrong.zlj")), 100000, 1).IsEmpty());
}

// The two pictures have opposite shapes, so mixed-up working files would show as swapped sizes: a
// must give 800 x 600 and b 600 x 800. Each thread writes its own string, read after the joins.
TEST_F(ImageTest, TwoCallsAtOnceDoNotShareWorkingFiles) {
  zltest::WriteFile(Path("a.jpg"), MakeJpeg(1600, 1200, 100, 60));
  zltest::WriteFile(Path("b.jpg"), MakeJpeg(1200, 1600, 100, 60));
  std::string ra, rb;
  std::thread ta([&] { ra = Unb64(LoadFaceImageBase64(W(Path("a.jpg")), 100000, 1)); });
  std::thread tb([&] { rb = Unb64(LoadFaceImageBase64(W(Path("b.jpg")), 100000, 1)); });
  ta.join();
  tb.join();
  int w = 0, h = 0;
  ASSERT_TRUE(JpegSize(ra, &w, &h));
  EXPECT_EQ(800, w);
  EXPECT_EQ(600, h);
  ASSERT_TRUE(JpegSize(rb, &w, &h));
  EXPECT_EQ(600, w);
  EXPECT_EQ(800, h);
}

TEST(FrameEncoding, YuyvFrameBecomesBaselineJpeg) {
  std::vector<BYTE> frame(640 * 480 * 2);
  // Two bytes per pixel: even bytes are brightness, odd bytes the neutral colour value 128, so the
  // picture is grey. Brightness runs from 16 to 235; pixel 300 gets 300 % 220 + 16 = 96.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<BYTE>(i % 2 ? 128 : (i / 2) % 220 + 16);
  const std::string jpg = Unb64(EncodeFrameJpegBase64(frame.data(), 640, 480));
  int w = 0, h = 0;
  ASSERT_TRUE(JpegSize(jpg, &w, &h));
  EXPECT_EQ(640, w);
  EXPECT_EQ(480, h);
  EXPECT_NE(std::string::npos, jpg.find("\xFF\xC0"));  // baseline frame header
  // FF C2 would mark a progressive frame. Within coded image data, FF is followed by 00 or a
  // restart marker, so that data can't imitate either header.
  EXPECT_EQ(std::string::npos, jpg.find("\xFF\xC2"));
  EXPECT_TRUE(EncodeFrameJpegBase64(nullptr, 640, 480).IsEmpty());
  // Noise that does not fit width x height bytes still encodes.
  std::mt19937 rng(1);
  // For 64 x 64, width x height is 4096 bytes, half the size of this frame. The fixed seed keeps
  // the noise the same on each run.
  std::vector<BYTE> noisy(64 * 64 * 2);
  for (auto& b : noisy) b = static_cast<BYTE>(rng());
  ASSERT_TRUE(JpegSize(Unb64(EncodeFrameJpegBase64(noisy.data(), 64, 64)), &w, &h));
  EXPECT_EQ(64, w);
}
