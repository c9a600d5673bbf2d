// The codec list, decoding of image bytes and encoding by codec CLSID.
#include <QBuffer>
#include <QImage>
#include <QString>

#include <cmath>
#include <cstring>
#include <new>

#include "GdiplusPrivate.h"

namespace Gdiplus {
// Maps format and codec GUIDs to the code that reads and writes each image type. One static table,
// kCodecs, drives the encoder and decoder listings, the lookup by extension or format, and the
// choice made in EncodeImage. Decoding ignores the table and goes by the leading bytes of the
// data, then settles resolution, pixel format and, for JPEG, the EXIF properties. JPEG, GIF and
// TIFF output goes to dedicated encoders, while PNG and BMP go through QImage.
const GUID ImageFormatUndefined = {0xb96b3ca9, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
const GUID ImageFormatMemoryBMP = {0xb96b3caa, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
const GUID ImageFormatBMP = {0xb96b3cab, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
const GUID ImageFormatJPEG = {0xb96b3cae, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
const GUID ImageFormatPNG = {0xb96b3caf, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
const GUID ImageFormatGIF = {0xb96b3cb0, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
const GUID ImageFormatTIFF = {0xb96b3cb1, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
const GUID EncoderQuality = {0x1d5be4b5, 0xfa4a, 0x452d, {0x9c, 0xdd, 0x5d, 0xb3, 0x51, 0x05, 0xe7, 0xeb}};
const GUID EncoderCompression = {0xe09d739d, 0xccd4, 0x44ee, {0x8e, 0xba, 0x3f, 0xbf, 0x8b, 0xe4, 0xfc, 0x58}};
const GUID EncoderColorDepth = {0x66087055, 0xad66, 0x4c7c, {0x9a, 0x18, 0x38, 0xa2, 0x31, 0x0b, 0x83, 0x37}};
}  // namespace Gdiplus

using namespace Gdiplus;

namespace zlgdiplus {
namespace {

enum class Kind { Bmp, Jpeg, Gif, Tiff, Png };

// One row of the codec table. The strings are static literals, and FillCodecs copies them into the
// caller's buffer.
struct Codec {
  Kind kind;
  CLSID clsid;
  const GUID* format;
  const char16_t* name;
  const char16_t* description;
  const char16_t* extensions;
  const char16_t* mime;
  // False keeps the codec out of the decoder listing; the encoder listing has every row.
  bool decodes;
};

// The codec ids differ only in the low bits of the first field: CodecClsid(5) starts with
// 0x557cf405.
constexpr CLSID CodecClsid(uint32_t last) {
  return {0x557cf400u | last, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
}

// Row order is the order callers see in the listings. Lookups return pointers into this array, so
// they stay valid for the whole run and must not be freed.
const Codec kCodecs[] = {
    {Kind::Bmp, CodecClsid(0), &ImageFormatBMP, u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp", true},
    {Kind::Jpeg, CodecClsid(1), &ImageFormatJPEG, u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF",
     u"image/jpeg", true},
    {Kind::Gif, CodecClsid(2), &ImageFormatGIF, u"Built-in GIF Codec", u"GIF", u"*.GIF", u"image/gif", true},
    {Kind::Tiff, CodecClsid(5), &ImageFormatTIFF, u"Built-in TIFF Codec", u"TIFF", u"*.TIF;*.TIFF", u"image/tiff", false},
    {Kind::Png, CodecClsid(6), &ImageFormatPNG, u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png", true},
};

// Length with the terminator included: "GIF" counts 4.
size_t Chars(const char16_t* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n + 1;
}

size_t StringBytes(const Codec& c) {
  return 2 * (Chars(c.name) + Chars(c.description) + Chars(c.extensions) + Chars(c.mime));
}

// Size is one struct plus its four strings per listed codec. For GIF the strings take 19 + 4 + 6 +
// 10 = 39 characters, so 78 bytes. FillCodecs relies on the same sum, so a string added there must
// be counted in StringBytes too.
void CodecSizes(bool decoders, UINT* count, UINT* size) {
  UINT n = 0, bytes = 0;
  for (const Codec& c : kCodecs) {
    if (decoders && !c.decodes) continue;
    ++n;
    bytes += static_cast<UINT>(sizeof(ImageCodecInfo) + StringBytes(c));
  }
  *count = n;
  *size = bytes;
}

// Fills one block with the structs first and their strings packed behind them. The info pointers
// point into that same block, so it must live as long as they are used.
Status FillCodecs(bool decoders, UINT count, UINT size, ImageCodecInfo* out) {
  if (!out) return InvalidParameter;
  UINT haveCount, haveSize;
  CodecSizes(decoders, &haveCount, &haveSize);
  // The count must match exactly, since the strings start right after out[count]; a larger size is
  // accepted.
  if (count != haveCount || size < haveSize) return InvalidParameter;
  auto* strings = reinterpret_cast<char16_t*>(out + count);
  // Copies a string with its terminator to the write position, moves that on and returns where the
  // copy begins.
  auto put = [&strings](const char16_t* s) {
    const char16_t* at = strings;
    size_t n = Chars(s);
    std::memcpy(strings, s, 2 * n);
    strings += n;
    return at;
  };
  UINT i = 0;
  for (const Codec& c : kCodecs) {
    if (decoders && !c.decodes) continue;
    ImageCodecInfo& info = out[i++];
    // Clears the fields that are not assigned below.
    std::memset(&info, 0, sizeof info);
    info.Clsid = c.clsid;
    info.FormatID = *c.format;
    info.CodecName = put(c.name);
    info.DllName = nullptr;
    info.FormatDescription = put(c.description);
    info.FilenameExtension = put(c.extensions);
    info.MimeType = put(c.mime);
    info.Flags = ImageCodecFlagsEncoder | ImageCodecFlagsSupportBitmap | ImageCodecFlagsBuiltin |
                 (c.decodes ? ImageCodecFlagsDecoder : 0);
    info.Version = 1;
  }
  return Ok;
}

const Codec* CodecByClsid(const CLSID& clsid) {
  for (const Codec& c : kCodecs) {
    if (c.clsid == clsid) return &c;
  }
  return nullptr;
}

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
// Signed, because BmpDpi must tell negative resolutions from positive ones. The bytes are widened
// to unsigned before shifting so that a high top byte does not overflow an int.
int32_t Le32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
}

// The resolution a PNG states in its pHYs chunk (pixels per metre), when it does.
bool PngDpi(const uint8_t* d, size_t n, float* dpiX, float* dpiY) {
  // Chunks begin after the 8-byte signature. Each one has 12 bytes besides its body: length, type
  // and checksum.
  size_t pos = 8;
  while (pos + 12 <= n) {
    uint32_t len = Be32(d + pos);
    // Comparing with what is left, rather than adding len to pos, cannot overflow; the loop
    // condition keeps the subtraction from going below zero.
    if (len > n - pos - 12) return false;
    const uint8_t* type = d + pos + 4;
    if (std::memcmp(type, "pHYs", 4) == 0 && len >= 9) {
      const uint8_t* body = d + pos + 8;
      uint32_t x = Be32(body), y = Be32(body + 4);
      // Unit 1 means per metre; any other value gives only a pixel aspect ratio. A stated 3780 per
      // metre becomes about 96.01 dpi.
      if (body[8] != 1 || x == 0 || y == 0) return false;
      *dpiX = static_cast<float>(x * 0.0254);
      *dpiY = static_cast<float>(y * 0.0254);
      return true;
    }
    // pHYs has to come before the image data, so the search ends there.
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return false;
    pos += 12 + len;
  }
  return false;
}

// Needs the 14-byte file header and an info header of at least 40 bytes, whose resolution fields
// lie at 38 and 42. On false the outputs are untouched, so the caller's default stays.
bool BmpDpi(const uint8_t* d, size_t n, float* dpiX, float* dpiY) {
  if (n < 14 + 40 || Le32(d + 14) < 40) return false;
  int32_t x = Le32(d + 38), y = Le32(d + 42);
  if (x <= 0 || y <= 0) return false;
  *dpiX = static_cast<float>(x * 0.0254);
  *dpiY = static_cast<float>(y * 0.0254);
  return true;
}

// The resolution in EXIF XResolution/YResolution/ResolutionUnit, when present.
bool ExifDpi(const std::vector<Property>& props, float* dpiX, float* dpiY) {
  // Finds the first rational with this id and divides its two longs, so 300/1 gives 300. A zero in
  // either half counts as no resolution, which also avoids dividing by zero.
  auto rational = [&props](PROPID id, double* v) {
    for (const Property& p : props) {
      if (p.id == id && p.type == PropertyTagTypeRational && p.value.size() >= 8) {
        uint32_t num, den;
        std::memcpy(&num, p.value.data(), 4);
        std::memcpy(&den, p.value.data() + 4, 4);
        if (!den || !num) return false;
        *v = double(num) / den;
        return true;
      }
    }
    return false;
  };
  double x, y;
  if (!rational(PropertyTagXResolution, &x) || !rational(PropertyTagYResolution, &y)) return false;
  // Inches are assumed when no unit property is present.
  int unit = 2;
  for (const Property& p : props) {
    if (p.id == PropertyTagResolutionUnit && p.type == PropertyTagTypeShort && p.value.size() >= 2) {
      uint16_t u;
      std::memcpy(&u, p.value.data(), 2);
      unit = u;
    }
  }
  // Unit 3 is centimetres: 118 per cm becomes 299.72 dpi. Any unit other than 2 or 3 is refused.
  if (unit == 3) { x *= 2.54; y *= 2.54; }
  else if (unit != 2) return false;
  *dpiX = static_cast<float>(x);
  *dpiY = static_cast<float>(y);
  return true;
}

}  // namespace

// Pairs formats with the same memory layout. GDI+ stores 24bppRGB as blue, green, red, hence
// BGR888. PixelFormatFor is the inverse, so the two switches must change together.
QImage::Format QtFormatFor(PixelFormat format) {
  switch (format) {
    case PixelFormat24bppRGB: return QImage::Format_BGR888;
    case PixelFormat32bppRGB: return QImage::Format_RGB32;
    case PixelFormat32bppARGB: return QImage::Format_ARGB32;
    case PixelFormat32bppPARGB: return QImage::Format_ARGB32_Premultiplied;
    case PixelFormat16bppRGB565: return QImage::Format_RGB16;
    case PixelFormat16bppRGB555: return QImage::Format_RGB555;
    default: return QImage::Format_Invalid;
  }
}

PixelFormat PixelFormatFor(QImage::Format format) {
  switch (format) {
    case QImage::Format_BGR888: return PixelFormat24bppRGB;
    case QImage::Format_RGB32: return PixelFormat32bppRGB;
    case QImage::Format_ARGB32: return PixelFormat32bppARGB;
    case QImage::Format_ARGB32_Premultiplied: return PixelFormat32bppPARGB;
    case QImage::Format_RGB16: return PixelFormat16bppRGB565;
    case QImage::Format_RGB555: return PixelFormat16bppRGB555;
    default: return PixelFormatUndefined;
  }
}

// Recognises the type by content, not by name. The minimum of 4 bytes lets the signature checks
// read the first three without further tests.
Status DecodeImage(const uint8_t* data, size_t size, ZLImageData& out) {
  if (!data || size < 4) return UnknownImageFormat;
  // The resolution readers write only on success, so 96 remains when the data states nothing
  // usable, and for GIF.
  out.dpiX = out.dpiY = 96.0f;
  out.properties.clear();
  if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    int unit = 0, xd = 0, yd = 0;
    if (!DecodeJpeg(data, size, out.image, &unit, &xd, &yd)) return GenericError;
    const uint8_t* exif;
    size_t exifSize;
    if (FindExifSegment(data, size, &exif, &exifSize)) ParseExif(exif, exifSize, out.properties);
    // The JPEG's own density wins when it has a real unit, 1 for inches or 2 for centimetres. With
    // unit 0 the numbers are only a ratio, so EXIF is tried instead.
    if ((unit == 1 || unit == 2) && xd > 0 && yd > 0) {
      float k = unit == 2 ? 2.54f : 1.0f;
      out.dpiX = static_cast<float>(xd) * k;
      out.dpiY = static_cast<float>(yd) * k;
    } else {
      ExifDpi(out.properties, &out.dpiX, &out.dpiY);
    }
    out.rawFormat = ImageFormatJPEG;
    out.format = PixelFormat24bppRGB;
    return Ok;
  }

  const char* qtFormat = nullptr;
  if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) {
    qtFormat = "PNG";
    out.rawFormat = ImageFormatPNG;
    PngDpi(data, size, &out.dpiX, &out.dpiY);
  } else if (data[0] == 'B' && data[1] == 'M') {
    qtFormat = "BMP";
    out.rawFormat = ImageFormatBMP;
    BmpDpi(data, size, &out.dpiX, &out.dpiY);
  } else if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) {
    qtFormat = "GIF";
    out.rawFormat = ImageFormatGIF;
  } else {
    return UnknownImageFormat;
  }
  // The length is passed to Qt as an int, so larger input is turned away before the cast.
  if (size > static_cast<size_t>(INT32_MAX)) return OutOfMemory;
  QImage img;
  if (!img.loadFromData(data, static_cast<int>(size), qtFormat)) return GenericError;
  // Whatever depth the source had, such as palette or grey, callers get just one of two layouts:
  // 32-bit ARGB or 24-bit.
  if (img.hasAlphaChannel()) {
    out.image = img.convertToFormat(QImage::Format_ARGB32);
    out.format = PixelFormat32bppARGB;
  } else {
    out.image = img.convertToFormat(QImage::Format_BGR888);
    out.format = PixelFormat24bppRGB;
  }
  // Loading has succeeded by now, so a null image means the conversion could not get memory.
  if (out.image.isNull()) return OutOfMemory;
  return Ok;
}

// Leaves out empty when the codec, image or parameters are refused, since it is cleared before the
// checks.
Status EncodeImage(const ZLImageData& image, const CLSID& clsid, const EncoderParameters* params,
                   std::vector<uint8_t>& out) {
  out.clear();
  const Codec* codec = CodecByClsid(clsid);
  if (!codec) return InvalidParameter;
  if (image.image.isNull()) return InvalidParameter;
  int quality = 75;
  if (params) {
    for (UINT i = 0; i < params->Count; ++i) {
      const EncoderParameter& p = params->Parameter[i];
      // Parameters other than quality are skipped. If quality appears twice the last one holds,
      // and a bad one fails the call even for codecs that do not use it.
      if (p.Guid != EncoderQuality) continue;
      if (p.NumberOfValues < 1 || !p.Value || p.Type != EncoderParameterValueTypeLong) return InvalidParameter;
      ULONG q = *static_cast<const ULONG*>(p.Value);
      if (q > 100) return InvalidParameter;
      quality = static_cast<int>(q);
    }
  }
  try {
    switch (codec->kind) {
      case Kind::Jpeg: {
        // The property items go along as EXIF; the thumbnail is left out when the segment
        // would grow past its limit.
        std::vector<uint8_t> exif;
        if (!image.properties.empty()) {
          exif = BuildExif(image.properties, true);
          // A JPEG segment's 16-bit length counts its own two bytes, leaving 65533 for the body.
          // If the block is still too big without the thumbnail, the image is written with no
          // EXIF.
          if (exif.size() > 65533) exif = BuildExif(image.properties, false);
          if (exif.size() > 65533) exif.clear();
        }
        return EncodeJpeg(image.image, quality, image.dpiX, image.dpiY, out, exif) ? Ok : GenericError;
      }
      case Kind::Gif:
        return EncodeGif(image.image, out) ? Ok : GenericError;
      case Kind::Tiff:
        return EncodeTiff(image.image, image.dpiX, image.dpiY, out) ? Ok : GenericError;
      case Kind::Png:
      case Kind::Bmp: {
        // Setting the resolution detaches this copy, so the caller's image keeps its own.
        QImage img = image.image;
        // Qt wants dots per metre: 96 / 0.0254 is 3779.53, rounded to 3780.
        img.setDotsPerMeterX(static_cast<int>(std::lround(image.dpiX / 0.0254)));
        img.setDotsPerMeterY(static_cast<int>(std::lround(image.dpiY / 0.0254)));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!img.save(&buffer, codec->kind == Kind::Png ? "PNG" : "BMP")) return GenericError;
        out.assign(bytes.constData(), bytes.constData() + bytes.size());
        return out.empty() ? GenericError : Ok;
      }
    }
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
  return GenericError;
}

const CLSID* EncoderForExtension(const std::u16string& path) {
  size_t dot = path.rfind(u'.');
  size_t slash = path.find_last_of(u"/\\");
  // A dot before the last slash belongs to a directory: "a.b/photo" has no extension.
  if (dot == std::u16string::npos || (slash != std::u16string::npos && slash > dot)) return nullptr;
  // The extension takes the form used in the table, so "photo.jpg" is looked up as "*.JPG". Only
  // ASCII letters are raised to upper case.
  std::u16string ext = u"*" + path.substr(dot);
  for (char16_t& ch : ext) {
    if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + u'A');
  }
  for (const Codec& c : kCodecs) {
    std::u16string list(c.extensions);
    size_t start = 0;
    // Compares whole entries between semicolons, so "*.JP" does not match "*.JPG". After the last
    // entry start is one past the size, which ends the loop.
    while (start <= list.size()) {
      size_t end = list.find(u';', start);
      if (end == std::u16string::npos) end = list.size();
      if (list.compare(start, end - start, ext) == 0) return &c.clsid;
      start = end + 1;
    }
  }
  return nullptr;
}

const CLSID* EncoderForFormat(const GUID& format) {
  for (const Codec& c : kCodecs) {
    if (*c.format == format) return &c.clsid;
  }
  return nullptr;
}

std::string PathToUtf8(const WCHAR* path) {
  if (!path) return std::string();
  return QString::fromUtf16(path).toStdString();
}

}  // namespace zlgdiplus

namespace Gdiplus {

// First of two steps: the caller allocates the reported size and passes both numbers to
// GetImageEncoders.
Status WINAPI GetImageEncodersSize(UINT* numEncoders, UINT* size) {
  if (!numEncoders || !size) return InvalidParameter;
  zlgdiplus::CodecSizes(false, numEncoders, size);
  return Ok;
}

Status WINAPI GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
  return zlgdiplus::FillCodecs(false, numEncoders, size, encoders);
}

Status WINAPI GetImageDecodersSize(UINT* numDecoders, UINT* size) {
  if (!numDecoders || !size) return InvalidParameter;
  zlgdiplus::CodecSizes(true, numDecoders, size);
  return Ok;
}

// Needs the numbers from GetImageDecodersSize. The encoder count is 5 and the decoder count 4, so
// mixing the pairs is refused.
Status WINAPI GetImageDecoders(UINT numDecoders, UINT size, ImageCodecInfo* decoders) {
  return zlgdiplus::FillCodecs(true, numDecoders, size, decoders);
}

}  // namespace Gdiplus
