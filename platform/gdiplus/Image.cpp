// Gdiplus::Image and Gdiplus::Bitmap over QImage.
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "GdiplusPrivate.h"
#include "gdiobj.h"

using namespace zlgdiplus;

namespace Gdiplus {
namespace {

// Upper limit of 1 GiB (1,073,741,824 bytes) for encoded input. ReadFileBytes and ReadStreamBytes
// test it before they append a chunk, so the vector does not grow past it.
constexpr size_t kMaxStreamBytes = size_t(1) << 30;

// Appends the file to bytes in 64 KiB chunks. An input over the limit gives OutOfMemory, and bytes
// then keeps what was read so far, so callers must look at the status before they decode.
Status ReadFileBytes(const WCHAR* filename, std::vector<uint8_t>& bytes) {
  if (!filename) return InvalidParameter;
  std::string path = PathToUtf8(filename);
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return FileNotFound;
  uint8_t chunk[65536];
  size_t n;
  Status s = Ok;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    if (bytes.size() + n > kMaxStreamBytes) { s = OutOfMemory; break; }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  // fread returns 0 both at the end of the file and on a read error; ferror tells the two apart.
  if (s == Ok && std::ferror(f)) s = Win32Error;
  std::fclose(f);
  return s;
}

// Reads a stream from its current position to its end.
Status ReadStreamBytes(IStream* stream, std::vector<uint8_t>& bytes) {
  if (!stream) return InvalidParameter;
  uint8_t chunk[65536];
  for (;;) {
    ULONG got = 0;
    HRESULT hr = stream->Read(chunk, sizeof chunk, &got);
    // A failed read after some data counts as the end of the stream, and the decoder then judges
    // whether those bytes make an image. A failure with nothing read is reported as Win32Error.
    if (FAILED(hr)) return bytes.empty() ? Win32Error : Ok;
    if (got == 0) break;
    if (bytes.size() + got > kMaxStreamBytes) return OutOfMemory;
    bytes.insert(bytes.end(), chunk, chunk + got);
    // S_FALSE together with a short chunk marks the end, which saves one more Read. A short chunk
    // with S_OK keeps the loop going, because a stream may deliver less than was asked for.
    if (got < sizeof chunk && hr == S_FALSE) break;
  }
  return Ok;
}

// Returns image data that the caller owns, or null with the reason in *status. The constructors
// pass the result straight to SetNativeImage, so a failed decode leaves the image without data.
ZLImageData* Decode(const std::vector<uint8_t>& bytes, Status* status) {
  auto* data = new (std::nothrow) ZLImageData;
  if (!data) {
    *status = OutOfMemory;
    return nullptr;
  }
  try {
    *status = DecodeImage(bytes.data(), bytes.size(), *data);
  } catch (const std::bad_alloc&) {
    *status = OutOfMemory;
  }
  // A decoder that fails half way may have filled part of the data, so the whole block is dropped
  // and a non-null result means a complete decode.
  if (*status != Ok) {
    delete data;
    return nullptr;
  }
  return data;
}

// Makes blank pixels for the constructors that take a size. *status is written on every path,
// which lets callers pass in an uninitialised variable.
ZLImageData* NewBitmapData(INT width, INT height, PixelFormat format, Status* status) {
  QImage::Format qf = QtFormatFor(format);
  if (width <= 0 || height <= 0 || qf == QImage::Format_Invalid) {
    *status = InvalidParameter;
    return nullptr;
  }
  auto* data = new (std::nothrow) ZLImageData;
  if (!data) {
    *status = OutOfMemory;
    return nullptr;
  }
  data->image = QImage(width, height, qf);
  if (data->image.isNull()) {
    delete data;
    *status = OutOfMemory;
    return nullptr;
  }
  // A new QImage holds undefined pixels. Formats with alpha start fully transparent, the others
  // black.
  data->image.fill(data->image.hasAlphaChannel() ? Qt::transparent : Qt::black);
  data->format = format;
  data->rawFormat = ImageFormatMemoryBMP;
  *status = Ok;
  return data;
}

// Turns clockwise by 90 degrees per step, then mirrors left to right for the FlipX types.
QImage RotateFlipImage(const QImage& src, RotateFlipType type) {
  // The low two bits count quarter turns and bit 2 asks for the mirror. Rotate90FlipY has the
  // value 7: 7 & 3 = 3 turns by 270 degrees and 7 & 4 mirrors, the same result as a 90 degree turn
  // flipped top to bottom.
  int rotate = type & 3;
  bool flipX = (type & 4) != 0;
  QImage out = src;
  if (rotate) out = src.transformed(QTransform().rotate(90.0 * rotate), Qt::FastTransformation);
  if (flipX) out = out.mirrored(true, false);
  // Qt may hand back a transformed image in another pixel format. Converting back keeps the pixels
  // in step with the PixelFormat stored beside them, which RotateFlip leaves unchanged.
  if (out.format() != src.format()) out = out.convertToFormat(src.format());
  return out;
}

}  // namespace

// ---- Image ---------------------------------------------------------------------------

Image::Image() : nativeImage(nullptr), lastResult(Ok), loadStatus(Ok) {}

// Delegating to Image() first sets nativeImage to null, which SetNativeImage relies on when it
// deletes the old pointer. A failure does not throw: it is kept in loadStatus for GetLastStatus.
Image::Image(const WCHAR* filename, BOOL) : Image() {
  std::vector<uint8_t> bytes;
  Status s = ReadFileBytes(filename, bytes);
  if (s == Ok) SetNativeImage(Decode(bytes, &s));
  loadStatus = lastResult = s;
}

Image::Image(IStream* stream, BOOL) : Image() {
  std::vector<uint8_t> bytes;
  Status s = ReadStreamBytes(stream, bytes);
  if (s == Ok) SetNativeImage(Decode(bytes, &s));
  loadStatus = lastResult = s;
}

// Returns a new object even when loading fails, so callers must check GetLastStatus rather than
// test for null. The caller deletes it.
Image* Image::FromFile(const WCHAR* filename, BOOL icm) { return new Image(filename, icm); }
Image* Image::FromStream(IStream* stream, BOOL icm) { return new Image(stream, icm); }

Image::~Image() { delete nativeImage; }

// Takes ownership of data and frees the block held before. The argument must not be the block
// already held, since that one is deleted first.
void Image::SetNativeImage(ZLImageData* data) {
  delete nativeImage;
  nativeImage = data;
}

// Records failures and passes the status through, so a method can end with "return
// SetStatus(...)". A success does not overwrite an earlier failure, which stays until
// GetLastStatus reads it. It is const because lastResult is mutable.
Status Image::SetStatus(Status status) const {
  if (status != Ok) lastResult = status;
  return status;
}

// With image data present, reading the status also resets it: after a failed GetPixel the first
// call gives InvalidParameter and the second gives Ok. Without data nothing is reset, and an
// object that has no load error on record reports InvalidParameter.
Status Image::GetLastStatus() const {
  if (!nativeImage) return loadStatus != Ok ? loadStatus : InvalidParameter;
  Status s = lastResult;
  lastResult = Ok;
  return s;
}

// Copying an image without data marks both objects as failed and still returns a new object, not
// null.
Image* Image::Clone() {
  auto* copy = new Image();
  if (!nativeImage) {
    copy->loadStatus = copy->lastResult = InvalidParameter;
    SetStatus(InvalidParameter);
    return copy;
  }
  copy->SetNativeImage(new ZLImageData(*nativeImage));
  // The struct copy shares its pixels through QImage's implicit sharing. The deep copy gives the
  // clone its own, which matters when the source wraps a scan0 buffer that may be freed before the
  // clone.
  copy->nativeImage->image = nativeImage->image.copy();
  return copy;
}

// Returns 0 when there is no image data, with the reason left for GetLastStatus. The other plain
// getters work the same way.
UINT Image::GetWidth() {
  if (!nativeImage) { SetStatus(InvalidParameter); return 0; }
  return static_cast<UINT>(nativeImage->image.width());
}

UINT Image::GetHeight() {
  if (!nativeImage) { SetStatus(InvalidParameter); return 0; }
  return static_cast<UINT>(nativeImage->image.height());
}

REAL Image::GetHorizontalResolution() {
  if (!nativeImage) { SetStatus(InvalidParameter); return 0; }
  return nativeImage->dpiX;
}

REAL Image::GetVerticalResolution() {
  if (!nativeImage) { SetStatus(InvalidParameter); return 0; }
  return nativeImage->dpiY;
}

PixelFormat Image::GetPixelFormat() {
  if (!nativeImage) { SetStatus(InvalidParameter); return PixelFormatUndefined; }
  return nativeImage->format;
}

ImageType Image::GetType() const { return nativeImage ? ImageTypeBitmap : ImageTypeUnknown; }

Status Image::GetRawFormat(GUID* format) {
  if (!format || !nativeImage) return SetStatus(InvalidParameter);
  *format = nativeImage->rawFormat;
  return Ok;
}

Status Image::GetPhysicalDimension(SizeF* size) {
  if (!size || !nativeImage) return SetStatus(InvalidParameter);
  // In hundredths of a millimetre, as for bitmaps.
  size->Width = nativeImage->image.width() * 2540.0f / nativeImage->dpiX;
  // One inch is 2540 hundredths of a millimetre, so 192 pixels at 96 dpi give 192 * 2540 / 96 =
  // 5080, or 50.8 mm.
  size->Height = nativeImage->image.height() * 2540.0f / nativeImage->dpiY;
  return Ok;
}

Status Image::GetBounds(RectF* srcRect, Unit* srcUnit) {
  if (!srcRect || !srcUnit || !nativeImage) return SetStatus(InvalidParameter);
  *srcRect = RectF(0, 0, static_cast<REAL>(nativeImage->image.width()), static_cast<REAL>(nativeImage->image.height()));
  *srcUnit = UnitPixel;
  return Ok;
}

// Returns a new Bitmap owned by the caller, also on failure, with the error in its status. The
// size of 0 by 0 asks for the default size, and a single 0 is worked out from the other side.
Image* Image::GetThumbnailImage(UINT thumbWidth, UINT thumbHeight, GetThumbnailImageAbort, VOID*) {
  auto* thumb = new Bitmap();
  if (!nativeImage) {
    thumb->loadStatus = thumb->lastResult = InvalidParameter;
    SetStatus(InvalidParameter);
    return thumb;
  }
  // An embedded thumbnail is used as it is, only brought to the requested size.
  QImage source;
  for (const Property& p : nativeImage->properties) {
    // Empty or undecodable thumbnail data is passed over, and the full image then serves as the
    // source.
    if (p.id != PropertyTagThumbnailData || p.value.empty()) continue;
    ZLImageData embedded;
    if (DecodeImage(p.value.data(), p.value.size(), embedded) == Ok) source = embedded.image;
  }
  if (source.isNull()) source = nativeImage->image;
  int w = static_cast<int>(thumbWidth), h = static_cast<int>(thumbHeight);
  if (w <= 0 && h <= 0) {
    // No size given: the thumbnail becomes 120 by 120, whatever the shape of the source.
    w = h = 120;
  } else if (w <= 0) {
    // Keeps the aspect ratio of the source: for 400 by 300 pixels and a height of 60 the width is
    // 60 * 400 / 300 = 80. The product is formed in 64 bits so it cannot overflow, and max stops a
    // very narrow source from giving a width of 0.
    w = std::max(1, static_cast<int>(static_cast<long long>(h) * source.width() / source.height()));
  } else if (h <= 0) {
    h = std::max(1, static_cast<int>(static_cast<long long>(w) * source.height() / source.width()));
  }
  QImage scaled;
  // Sizes above 2^28 pixels, 1 GiB at four bytes each, are not tried. scaled then stays null and
  // the branch below reports OutOfMemory.
  if (static_cast<long long>(w) * h <= (1ll << 28)) {
    scaled = source.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  if (scaled.isNull()) {
    thumb->loadStatus = thumb->lastResult = OutOfMemory;
    SetStatus(OutOfMemory);
    return thumb;
  }
  auto* data = new ZLImageData;
  data->image = scaled;
  data->format = PixelFormat32bppPARGB;
  data->rawFormat = ImageFormatMemoryBMP;
  // The resolution comes from this image, also when the pixels came from the embedded thumbnail.
  data->dpiX = nativeImage->dpiX;
  data->dpiY = nativeImage->dpiY;
  thumb->SetNativeImage(data);
  return thumb;
}

Status Image::RotateFlip(RotateFlipType type) {
  if (!nativeImage || type < RotateNoneFlipNone || type > Rotate270FlipX) return SetStatus(InvalidParameter);
  // The pixels must not be exchanged while the painter count is above zero, because the step below
  // replaces the whole QImage.
  if (nativeImage->painters > 0) return SetStatus(ObjectBusy);
  QImage out = RotateFlipImage(nativeImage->image, type);
  if (out.isNull()) return SetStatus(OutOfMemory);
  nativeImage->image = out;
  // Odd types turn by 90 or 270 degrees, so width and height change places and the two resolutions
  // must follow. An image of 300 by 150 dpi becomes 150 by 300 after Rotate90FlipNone.
  if (type & 1) std::swap(nativeImage->dpiX, nativeImage->dpiY);
  return Ok;
}

UINT Image::GetPropertyCount() {
  if (!nativeImage) { SetStatus(InvalidParameter); return 0; }
  return static_cast<UINT>(nativeImage->properties.size());
}

Status Image::GetPropertyIdList(UINT numOfProperty, PROPID* list) {
  // The count must equal GetPropertyCount exactly; a larger list is refused as well.
  if (!nativeImage || !list || numOfProperty != nativeImage->properties.size()) return SetStatus(InvalidParameter);
  for (UINT i = 0; i < numOfProperty; ++i) list[i] = nativeImage->properties[i].id;
  return Ok;
}

// Gives the size of the header plus the value bytes, which is the least propSize that
// GetPropertyItem accepts for this id.
UINT Image::GetPropertyItemSize(PROPID propId) {
  if (!nativeImage) { SetStatus(InvalidParameter); return 0; }
  for (const Property& p : nativeImage->properties) {
    if (p.id == propId) return static_cast<UINT>(sizeof(PropertyItem) + p.value.size());
  }
  SetStatus(PropertyNotFound);
  return 0;
}

Status Image::GetPropertyItem(PROPID propId, UINT propSize, PropertyItem* buffer) {
  if (!nativeImage || !buffer) return SetStatus(InvalidParameter);
  for (const Property& p : nativeImage->properties) {
    if (p.id != propId) continue;
    if (propSize < sizeof(PropertyItem) + p.value.size()) return SetStatus(InvalidParameter);
    buffer->id = p.id;
    buffer->length = static_cast<ULONG>(p.value.size());
    buffer->type = p.type;
    // The value sits right behind the header in the caller's buffer. The pointer refers to that
    // buffer, so a bytewise copy of it elsewhere would still point into the first one.
    buffer->value = buffer + 1;
    if (!p.value.empty()) std::memcpy(buffer + 1, p.value.data(), p.value.size());
    return Ok;
  }
  return SetStatus(PropertyNotFound);
}

Status Image::GetPropertySize(UINT* totalBufferSize, UINT* numProperties) {
  if (!nativeImage || !totalBufferSize || !numProperties) return SetStatus(InvalidParameter);
  size_t total = 0;
  for (const Property& p : nativeImage->properties) total += sizeof(PropertyItem) + p.value.size();
  *totalBufferSize = static_cast<UINT>(total);
  *numProperties = static_cast<UINT>(nativeImage->properties.size());
  return Ok;
}

// Fills one block with count headers first and all values packed behind them. Callers get both
// numbers from GetPropertySize and must not add or remove properties in between, or the count
// check fails.
Status Image::GetAllPropertyItems(UINT totalBufferSize, UINT numProperties, PropertyItem* allItems) {
  UINT total = 0, count = 0;
  if (!allItems || GetPropertySize(&total, &count) != Ok) return SetStatus(InvalidParameter);
  if (numProperties != count || totalBufferSize < total) return SetStatus(InvalidParameter);
  auto* values = reinterpret_cast<BYTE*>(allItems + count);
  for (UINT i = 0; i < count; ++i) {
    const Property& p = nativeImage->properties[i];
    allItems[i].id = p.id;
    allItems[i].length = static_cast<ULONG>(p.value.size());
    allItems[i].type = p.type;
    allItems[i].value = values;
    if (!p.value.empty()) std::memcpy(values, p.value.data(), p.value.size());
    // Values follow each other without padding: if the first is 5 bytes long, the second starts 5
    // bytes into the value area. A value may therefore lie at an address not aligned for its type.
    values += p.value.size();
  }
  return Ok;
}

Status Image::RemovePropertyItem(PROPID propId) {
  if (!nativeImage) return SetStatus(InvalidParameter);
  auto& props = nativeImage->properties;
  for (auto it = props.begin(); it != props.end(); ++it) {
    if (it->id == propId) {
      props.erase(it);
      // Leaving at once matters, because erase has made the iterator invalid. The remaining
      // properties keep their order.
      return Ok;
    }
  }
  return SetStatus(PropertyNotFound);
}

// Copies the item's value, so the caller may free its buffer afterwards. An existing id is
// replaced in its place in the list; a new id goes to the end. A zero length is accepted even with
// a null value.
Status Image::SetPropertyItem(const PropertyItem* item) {
  if (!nativeImage || !item || (item->length && !item->value)) return SetStatus(InvalidParameter);
  Property p;
  p.id = item->id;
  p.type = item->type;
  const BYTE* v = static_cast<const BYTE*>(item->value);
  p.value.assign(v, v + item->length);
  for (Property& q : nativeImage->properties) {
    if (q.id == p.id) {
      q = std::move(p);
      return Ok;
    }
  }
  nativeImage->properties.push_back(std::move(p));
  return Ok;
}

Status Image::Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* encoderParams) {
  if (!nativeImage || !filename || !clsidEncoder) return SetStatus(InvalidParameter);
  std::vector<uint8_t> bytes;
  // Encoding into memory comes before fopen, so an image that cannot be encoded does not truncate
  // a file already at that path.
  Status s = EncodeImage(*nativeImage, *clsidEncoder, encoderParams, bytes);
  if (s != Ok) return SetStatus(s);
  std::string path = PathToUtf8(filename);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return SetStatus(Win32Error);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first in the expression so that the file is closed even after a short write. Its
  // result counts because buffered data may reach the disk only at this point.
  ok = std::fclose(f) == 0 && ok;
  return ok ? Ok : SetStatus(Win32Error);
}

Status Image::Save(IStream* stream, const CLSID* clsidEncoder, const EncoderParameters* encoderParams) {
  if (!nativeImage || !stream || !clsidEncoder) return SetStatus(InvalidParameter);
  std::vector<uint8_t> bytes;
  Status s = EncodeImage(*nativeImage, *clsidEncoder, encoderParams, bytes);
  if (s != Ok) return SetStatus(s);
  size_t done = 0;
  while (done < bytes.size()) {
    // Offers at most 1 GiB per call, which fits a ULONG. The stream may take less than offered,
    // and the loop goes on from what it reports as written.
    ULONG part = static_cast<ULONG>(std::min<size_t>(bytes.size() - done, 1u << 30));
    ULONG written = 0;
    HRESULT hr = stream->Write(bytes.data() + done, part, &written);
    // A stream that reports success but takes nothing would keep the loop running for ever, so
    // that counts as an error too.
    if (FAILED(hr) || written == 0) return SetStatus(Win32Error);
    done += written;
  }
  return Ok;
}

// ---- Bitmap --------------------------------------------------------------------------

Bitmap::Bitmap(const WCHAR* filename, BOOL) {
  std::vector<uint8_t> bytes;
  Status s = ReadFileBytes(filename, bytes);
  if (s == Ok) SetNativeImage(Decode(bytes, &s));
  loadStatus = lastResult = s;
}

Bitmap::Bitmap(IStream* stream, BOOL) {
  std::vector<uint8_t> bytes;
  Status s = ReadStreamBytes(stream, bytes);
  if (s == Ok) SetNativeImage(Decode(bytes, &s));
  loadStatus = lastResult = s;
}

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
  Status s;
  // On failure the helper returns null and sets s, so the bitmap ends without data and with the
  // reason in loadStatus.
  SetNativeImage(NewBitmapData(width, height, format, &s));
  loadStatus = lastResult = s;
}

// Without scan0 this is a plain blank bitmap and stride is not looked at. With scan0 a positive
// stride wraps the caller's memory, so SetPixel may write there, while a negative stride leads to
// a private copy.
Bitmap::Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) {
  Status s;
  if (!scan0) {
    SetNativeImage(NewBitmapData(width, height, format, &s));
    loadStatus = lastResult = s;
    return;
  }
  QImage::Format qf = QtFormatFor(format);
  // Bytes that the pixels of one row take, rounded up. Five pixels at 24 bits give (120 + 7) / 8 =
  // 15, so the smallest stride accepted is 16, the next multiple of 4. A stride of 0 fails the
  // same test.
  long long rowBytes = (static_cast<long long>(width) * GetPixelFormatSize(format) + 7) / 8;
  long long absStride = stride < 0 ? -static_cast<long long>(stride) : stride;
  if (width <= 0 || height <= 0 || qf == QImage::Format_Invalid || absStride < rowBytes || absStride % 4 != 0) {
    loadStatus = lastResult = InvalidParameter;
    return;
  }
  auto* data = new ZLImageData;
  if (stride > 0) {
    data->image = QImage(scan0, width, height, stride, qf);
  } else {
    // Bottom-up rows: copied, top row first.
    data->image = QImage(width, height, qf);
    for (int y = 0; y < height && !data->image.isNull(); ++y) {
      // scan0 points at the top row and the negative stride walks back through memory: with a
      // stride of -16, row 1 is read from 16 bytes before scan0. Just rowBytes are copied, since
      // the two strides may differ.
      std::memcpy(data->image.scanLine(y), scan0 + static_cast<long long>(y) * stride, static_cast<size_t>(rowBytes));
    }
  }
  if (data->image.isNull()) {
    delete data;
    loadStatus = lastResult = OutOfMemory;
    return;
  }
  data->format = format;
  data->rawFormat = ImageFormatMemoryBMP;
  SetNativeImage(data);
}

Bitmap::Bitmap(INT width, INT height, Graphics* target) {
  Status s;
  SetNativeImage(NewBitmapData(width, height, PixelFormat32bppPARGB, &s));
  // The target lends its resolution and nothing else; the pixel format is premultiplied 32-bit
  // whatever the target holds.
  if (nativeImage && target) {
    nativeImage->dpiX = target->GetDpiX();
    nativeImage->dpiY = target->GetDpiY();
  }
  loadStatus = lastResult = s;
}

Bitmap::Bitmap(HBITMAP hbm, HPALETTE) {
  // The lookup refuses handles that name no live bitmap. The handle stays with the caller, as this
  // constructor does not free it.
  ZLBitmapObject* obj = ZLBitmapObject::FromHandle(hbm);
  if (!obj || obj->image.isNull()) {
    loadStatus = lastResult = InvalidParameter;
    return;
  }
  auto* data = new ZLImageData;
  // The bitmap's alpha is not taken over.
  bool is24 = obj->image.format() == QImage::Format_BGR888;
  data->image = obj->image.convertToFormat(is24 ? QImage::Format_BGR888 : QImage::Format_RGB32);
  data->format = is24 ? PixelFormat24bppRGB : PixelFormat32bppRGB;
  data->rawFormat = ImageFormatMemoryBMP;
  SetNativeImage(data);
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL icm) { return new Bitmap(filename, icm); }
Bitmap* Bitmap::FromStream(IStream* stream, BOOL icm) { return new Bitmap(stream, icm); }
Bitmap* Bitmap::FromHBITMAP(HBITMAP hbm, HPALETTE hpal) { return new Bitmap(hbm, hpal); }

// Overrides Image::Clone so that copying through an Image pointer still yields a Bitmap. Callers
// who need Bitmap methods must cast the result.
Image* Bitmap::Clone() {
  auto* copy = new Bitmap();
  if (!nativeImage) {
    copy->loadStatus = copy->lastResult = InvalidParameter;
    SetStatus(InvalidParameter);
    return copy;
  }
  copy->SetNativeImage(new ZLImageData(*nativeImage));
  copy->nativeImage->image = nativeImage->image.copy();
  // Nothing paints on a new copy. A count carried over from the source would make RotateFlip
  // answer ObjectBusy.
  copy->nativeImage->painters = 0;
  return copy;
}

Bitmap* Bitmap::Clone(const Rect& rect, PixelFormat format) {
  return Clone(rect.X, rect.Y, rect.Width, rect.Height, format);
}

// Unlike Clone() without arguments, this returns null on failure and leaves the reason in this
// object's status. The copy takes over the resolution, but not the property items or the raw
// format.
Bitmap* Bitmap::Clone(INT x, INT y, INT width, INT height, PixelFormat format) {
  if (!nativeImage) { SetStatus(InvalidParameter); return nullptr; }
  const QImage& src = nativeImage->image;
  // Comparing x with the width difference avoids the overflow that x + width could cause. In an
  // image 100 pixels wide, a region of width 30 may start at 70 at the latest.
  if (width <= 0 || height <= 0 || x < 0 || y < 0 || x > src.width() - width || y > src.height() - height) {
    SetStatus(InvalidParameter);
    return nullptr;
  }
  if (format == PixelFormatDontCare) format = nativeImage->format;
  QImage::Format qf = QtFormatFor(format);
  if (qf == QImage::Format_Invalid) { SetStatus(InvalidParameter); return nullptr; }
  QImage part = src.copy(x, y, width, height).convertToFormat(qf);
  if (part.isNull()) { SetStatus(OutOfMemory); return nullptr; }
  auto* data = new ZLImageData;
  data->image = part;
  data->format = format;
  data->rawFormat = ImageFormatMemoryBMP;
  data->dpiX = nativeImage->dpiX;
  data->dpiY = nativeImage->dpiY;
  auto* copy = new Bitmap();
  copy->SetNativeImage(data);
  return copy;
}

Bitmap* Bitmap::Clone(const RectF& rect, PixelFormat format) {
  return Clone(rect.X, rect.Y, rect.Width, rect.Height, format);
}

Bitmap* Bitmap::Clone(REAL x, REAL y, REAL width, REAL height, PixelFormat format) {
  // The limit of 1e9 keeps every rounded value inside a 32-bit INT, and NaN or infinity never
  // reaches lround. Halves round away from zero, so 2.5 becomes 3.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) ||
      std::fabs(x) > 1e9f || std::fabs(y) > 1e9f || std::fabs(width) > 1e9f || std::fabs(height) > 1e9f) {
    SetStatus(InvalidParameter);
    return nullptr;
  }
  return Clone(static_cast<INT>(std::lround(x)), static_cast<INT>(std::lround(y)),
               static_cast<INT>(std::lround(width)), static_cast<INT>(std::lround(height)), format);
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) {
  if (!nativeImage || !color || !nativeImage->image.valid(x, y)) return SetStatus(InvalidParameter);
  // pixelColor gives straight colour values, also for premultiplied formats, so the caller sees
  // the colour before alpha was multiplied in.
  QColor c = nativeImage->image.pixelColor(x, y);
  *color = Color(static_cast<BYTE>(c.alpha()), static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()),
                 static_cast<BYTE>(c.blue()));
  return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
  if (!nativeImage || !nativeImage->image.valid(x, y)) return SetStatus(InvalidParameter);
  nativeImage->image.setPixelColor(x, y, QColor(color.GetR(), color.GetG(), color.GetB(), color.GetA()));
  return Ok;
}

Status Bitmap::SetResolution(REAL xdpi, REAL ydpi) {
  // Written as !(x > 0) so that NaN is refused as well as zero and negative values.
  // GetPhysicalDimension divides by these numbers. The pixels themselves do not change.
  if (!nativeImage || !(xdpi > 0) || !(ydpi > 0)) return SetStatus(InvalidParameter);
  nativeImage->dpiX = xdpi;
  nativeImage->dpiY = ydpi;
  return Ok;
}

// The result is set to null before the other checks, so no failure leaves an old handle in it. The
// new handle belongs to the caller, who frees it with ZLDeleteGdiObject.
Status Bitmap::GetHBITMAP(const Color& colorBackground, HBITMAP* hbmReturn) {
  if (!hbmReturn) return SetStatus(InvalidParameter);
  *hbmReturn = nullptr;
  if (!nativeImage) return SetStatus(InvalidParameter);
  const QImage& src = nativeImage->image;
  QImage out(src.size(), QImage::Format_ARGB32_Premultiplied);
  if (out.isNull()) return SetStatus(OutOfMemory);
  out.fill(QColor(colorBackground.GetR(), colorBackground.GetG(), colorBackground.GetB(), colorBackground.GetA()));
  {
    // The inner scope ends the painter before out is moved away; a QPainter must not be active on
    // an image that is handed over.
    QPainter p(&out);
    p.drawImage(0, 0, src);
  }
  *hbmReturn = ZLCreateBitmap(std::move(out));
  return *hbmReturn ? Ok : SetStatus(OutOfMemory);
}

// ---- Start-up ------------------------------------------------------------------------

namespace {
// The session table is never destroyed: objects of other files (the library's
// application object among them) end their sessions from their own static
// destructors, which may run after this file's.
struct SessionTable {
  // Guards both tokens and next. Startup, shutdown and the session count may come from different
  // threads.
  std::mutex mutex;
  std::set<ULONG_PTR> tokens;
  // Starts at 1 because GdiplusStartup uses 0 for "no session".
  ULONG_PTR next = 1;
};
SessionTable& Sessions() {
  // C++ runs this initialisation once, even when several threads arrive together. The pointer has
  // no destructor to run at exit, so the table stays usable.
  static SessionTable* table = new SessionTable;
  return *table;
}

Status WINAPI NotificationHook(ULONG_PTR* token) {
  if (!token) return InvalidParameter;
  *token = 1;
  return Ok;
}
VOID WINAPI NotificationUnhook(ULONG_PTR) {}
}  // namespace

// Opens a session and returns its token. The token is cleared once the pointers are checked, so a
// refused version leaves 0 there. Each success adds a session of its own, to be ended by its own
// GdiplusShutdown.
Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
  if (!token || !input) return InvalidParameter;
  *token = 0;
  if (input->GdiplusVersion < 1 || input->GdiplusVersion > 3) return UnsupportedGdiplusVersion;
  // Without a background thread the caller needs the two hook functions, and these are delivered
  // through output.
  if (input->SuppressBackgroundThread && !output) return InvalidParameter;
  if (output) {
    output->NotificationHook = NotificationHook;
    output->NotificationUnhook = NotificationUnhook;
  }
  SessionTable& t = Sessions();
  std::lock_guard<std::mutex> lock(t.mutex);
  *token = t.next++;
  t.tokens.insert(*token);
  return Ok;
}

VOID WINAPI GdiplusShutdown(ULONG_PTR token) {
  SessionTable& t = Sessions();
  std::lock_guard<std::mutex> lock(t.mutex);
  // Erasing a token that is not in the set does nothing, so 0 or a token already ended has no
  // effect.
  t.tokens.erase(token);
}

}  // namespace Gdiplus

namespace zlgdiplus {
// Counts the sessions started and not yet ended. The number is a snapshot: another thread may
// change it as soon as the lock is released.
int ActiveSessions() {
  Gdiplus::SessionTable& t = Gdiplus::Sessions();
  std::lock_guard<std::mutex> lock(t.mutex);
  return static_cast<int>(t.tokens.size());
}
}  // namespace zlgdiplus
