#pragma once
// Inside of the image layer: the image record behind Gdiplus::Image and the codecs.
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "gdiplus.h"

namespace zlgdiplus {

struct Property {
  PROPID id = 0;
  WORD type = 0;
  std::vector<BYTE> value;  // in this machine's byte order, as GetPropertyItem gives it
};

}  // namespace zlgdiplus

struct ZLImageData {
  QImage image;
  Gdiplus::PixelFormat format = PixelFormat32bppARGB;
  GUID rawFormat{};
  float dpiX = 96.0f;
  float dpiY = 96.0f;
  std::vector<zlgdiplus::Property> properties;
  int painters = 0;  // Graphics objects drawing on the image now
};

namespace zlgdiplus {

// QImage format used for a GDI+ pixel format (Format_Invalid when not supported).
QImage::Format QtFormatFor(Gdiplus::PixelFormat format);
// The GDI+ pixel format reported for a QImage format.
Gdiplus::PixelFormat PixelFormatFor(QImage::Format format);

// Decodes JPEG, PNG, BMP or GIF bytes. Ok with the record filled, or the failure.
Gdiplus::Status DecodeImage(const uint8_t* data, size_t size, ZLImageData& out);

// JPEG through libjpeg: baseline, 4:2:0, JFIF with the given DPI.
bool DecodeJpeg(const uint8_t* data, size_t size, QImage& out, int* densityUnit, int* xDensity, int* yDensity);
// An APP1 body, when given, is written after the JFIF header.
bool EncodeJpeg(const QImage& image, int quality, float dpiX, float dpiY, std::vector<uint8_t>& out,
                const std::vector<uint8_t>& app1 = {});

// Reads the EXIF block of a JPEG (the body of its APP1 "Exif\0\0" segment) into
// property items; thumbnail data becomes PropertyTagThumbnailData. Bounds-checked.
void ParseExif(const uint8_t* data, size_t size, std::vector<Property>& out);
// An APP1 EXIF body ("Exif\0\0" and a little-endian TIFF block) holding the property
// items, with the thumbnail data as IFD1 when asked; empty when there is nothing to write.
std::vector<uint8_t> BuildExif(const std::vector<Property>& props, bool withThumbnail);
// The body of the first APP1 EXIF segment of JPEG bytes, if any.
bool FindExifSegment(const uint8_t* data, size_t size, const uint8_t** body, size_t* bodySize);

// Encodes the image with the codec of the CLSID. Ok with the bytes, or the failure.
Gdiplus::Status EncodeImage(const ZLImageData& image, const CLSID& clsid, const Gdiplus::EncoderParameters* params,
                            std::vector<uint8_t>& out);

// Encoders of our own for the formats Qt cannot write.
bool EncodeGif(const QImage& image, std::vector<uint8_t>& out);
bool EncodeTiff(const QImage& image, float dpiX, float dpiY, std::vector<uint8_t>& out);

// The encoder whose file name extensions include that of the path; null when none.
const CLSID* EncoderForExtension(const std::u16string& path);
// The encoder for an image format GUID; null when none.
const CLSID* EncoderForFormat(const GUID& format);

std::string PathToUtf8(const WCHAR* path);

}  // namespace zlgdiplus
