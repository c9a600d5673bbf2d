// Encoders for the formats Qt does not write: GIF (LZW, one frame) and TIFF (uncompressed).
#include <QImage>

#include <cstring>
#include <unordered_map>

#include "GdiplusPrivate.h"

namespace zlgdiplus {
namespace {

// Turns a QImage into the bytes of a GIF or TIFF file, built in memory by appending to the
// caller's vector. Both encoders clear that vector, check the size, convert the image to a known
// pixel layout and write the parts in file order through the little-endian helpers. The GIF path
// first maps the pixels to palette indices, then hands them to LzwWriter, which appends its
// sub-blocks to the same vector. The TIFF path works out its offsets before writing, since the
// directory comes ahead of the data it points to.
void Put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

// GIF's variable-length LZW codes, written least significant bit first in sub-blocks.
class LzwWriter {
 public:
  explicit LzwWriter(std::vector<uint8_t>& out) : out_(out) {}

  void Encode(const std::vector<uint8_t>& pixels) {
    Reset();
    Output(kClear);
    if (pixels.empty()) {
      Output(kEnd);
      Flush();
      return;
    }
    int current = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
      uint8_t k = pixels[i];
      // The code of the string so far, with the next pixel in the low byte: code 258 followed by
      // pixel 7 gives 258 * 256 + 7 = 66055. Different pairs therefore have different keys.
      uint32_t key = static_cast<uint32_t>(current) << 8 | k;
      auto it = table_.find(key);
      if (it != table_.end()) {
        current = it->second;
        continue;
      }
      Output(current);
      // Codes have at most 12 bits, so the table is dropped before it overflows. The clear code
      // goes out ahead of Reset because the decoder still reads it at the old width.
      if (next_ >= 4095) {
        Output(kClear);
        Reset();
      } else {
        table_.emplace(key, next_++);
      }
      current = k;
    }
    Output(current);
    Output(kEnd);
    Flush();
  }

 private:
  static constexpr int kClear = 256;
  static constexpr int kEnd = 257;

  void Reset() {
    table_.clear();
    next_ = kEnd + 1;
    bits_ = 9;
    limit_ = 1 << bits_;
  }

  void Output(int code) {
    acc_ |= static_cast<uint32_t>(code) << used_;
    used_ += bits_;
    while (used_ >= 8) {
      Byte(static_cast<uint8_t>(acc_));
      acc_ >>= 8;
      used_ -= 8;
    }
    // Checked before Encode adds the entry for this code, which keeps the width in step with a
    // decoder, whose table lags by one entry. Once next_ reaches 512, the following codes take 10
    // bits.
    if (next_ >= limit_ && bits_ < 12) {
      ++bits_;
      limit_ = 1 << bits_;
    }
  }

  void Byte(uint8_t b) {
    block_[blockLen_++] = b;
    if (blockLen_ == 255) EmitBlock();
  }

  void EmitBlock() {
    if (!blockLen_) return;
    out_.push_back(static_cast<uint8_t>(blockLen_));
    out_.insert(out_.end(), block_, block_ + blockLen_);
    blockLen_ = 0;
  }

  void Flush() {
    // The last partial byte is padded with zero bits. The zero length written at the end closes
    // the chain of sub-blocks.
    if (used_ > 0) Byte(static_cast<uint8_t>(acc_));
    acc_ = 0;
    used_ = 0;
    EmitBlock();
    out_.push_back(0);
  }

  std::vector<uint8_t>& out_;
  std::unordered_map<uint32_t, int> table_;
  int next_ = 0, bits_ = 9, limit_ = 512;
  uint32_t acc_ = 0;
  int used_ = 0;
  uint8_t block_[255];
  int blockLen_ = 0;
};

}  // namespace

bool EncodeGif(const QImage& image, std::vector<uint8_t>& out) {
  out.clear();
  if (image.isNull() || image.width() > 65535 || image.height() > 65535) return false;
  QImage src = image.convertToFormat(QImage::Format_ARGB32);
  const int w = src.width(), h = src.height();

  // An exact palette when the image has at most 256 colours (transparency counted as one),
  // else a fixed 6x7x6 colour cube.
  std::unordered_map<QRgb, uint8_t> exact;
  bool useExact = true, transparent = false;
  for (int y = 0; y < h && useExact; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      // Opaque pixels get full alpha, so 0 can only mean transparent and black stays apart as
      // 0xFF000000. The index lookup below must fold colours the same way.
      QRgb c = qAlpha(line[x]) < 128 ? 0 : (line[x] | 0xFF000000u);
      if (!exact.count(c)) {
        if (exact.size() == 256) { useExact = false; break; }
        exact.emplace(c, static_cast<uint8_t>(exact.size()));
      }
    }
  }
  std::vector<QRgb> palette(256, 0xFF000000u);
  int transparentIndex = -1;
  if (useExact) {
    for (auto& [c, i] : exact) {
      palette[i] = c;
      if (c == 0) transparentIndex = i;
    }
  } else {
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 7; ++g)
        for (int b = 0; b < 6; ++b) palette[r * 42 + g * 6 + b] = qRgb(r * 51, g * 255 / 6, b * 51);
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      QRgb c = line[x];
      uint8_t index;
      if (useExact) {
        index = exact[qAlpha(c) < 128 ? 0 : (c | 0xFF000000u)];
      } else if (qAlpha(c) < 128) {
        transparent = true;
        // The cube fills entries 0 to 251, which leaves 252 free for transparency.
        index = 252;
      } else {
        // Rounds to the nearest level of each channel. A grey of 200 gives red 4, green 5 and blue
        // 4, so the index is 4 * 42 + 5 * 6 + 4 = 202, whose colour is (204, 212, 204).
        index = static_cast<uint8_t>(((qRed(c) * 5 + 127) / 255) * 42 + ((qGreen(c) * 6 + 127) / 255) * 6 +
                                     (qBlue(c) * 5 + 127) / 255);
      }
      pixels[static_cast<size_t>(y) * w + x] = index;
    }
  }
  if (!useExact && transparent) transparentIndex = 252;

  const char* sig = "GIF89a";
  out.insert(out.end(), sig, sig + 6);
  Put16(out, w);
  Put16(out, h);
  out.push_back(0xF7);  // global table of 256 entries, 8-bit colour resolution
  out.push_back(0);
  out.push_back(0);
  for (QRgb c : palette) {
    out.push_back(static_cast<uint8_t>(qRed(c)));
    out.push_back(static_cast<uint8_t>(qGreen(c)));
    out.push_back(static_cast<uint8_t>(qBlue(c)));
  }
  if (transparentIndex >= 0) {
    const uint8_t gce[] = {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, static_cast<uint8_t>(transparentIndex), 0x00};
    out.insert(out.end(), gce, gce + sizeof gce);
  }
  out.push_back(0x2C);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, w);
  Put16(out, h);
  out.push_back(0);
  out.push_back(8);  // LZW minimum code size
  LzwWriter(out).Encode(pixels);
  out.push_back(0x3B);
  return true;
}

bool EncodeTiff(const QImage& image, float dpiX, float dpiY, std::vector<uint8_t>& out) {
  out.clear();
  if (image.isNull()) return false;
  const bool alpha = image.hasAlphaChannel();
  QImage src = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  const uint32_t w = static_cast<uint32_t>(src.width()), h = static_cast<uint32_t>(src.height());
  const uint32_t spp = alpha ? 4 : 3;
  const uint64_t dataSize = uint64_t(w) * h * spp;
  // Keeps the strip size and the offsets within TIFF's 32-bit fields.
  if (dataSize > 0xF0000000ull) return false;

  // Must equal the number of entry calls below, because the later offsets depend on it. Without
  // alpha the directory takes 2 + 12 * 13 + 4 = 162 bytes, so the bit depths start at 170, the
  // resolutions at 176 and 184, and the pixels at 192.
  const uint16_t entries = alpha ? 14 : 13;
  const uint32_t ifdSize = 2 + 12u * entries + 4;
  const uint32_t bitsOff = 8 + ifdSize;
  const uint32_t xresOff = bitsOff + 2 * spp;
  const uint32_t yresOff = xresOff + 8;
  const uint32_t dataOff = yresOff + 8;

  out.reserve(dataOff + dataSize);
  out.insert(out.end(), {'I', 'I', 42, 0});
  Put32(out, 8);
  Put16(out, entries);
  auto entry = [&out](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    Put16(out, tag);
    Put16(out, type);
    Put32(out, count);
    // A single 16-bit value sits in the first half of the four-byte field; longer data is given by
    // its offset.
    if (type == 3 && count == 1) {
      Put16(out, value);
      Put16(out, 0);
    } else {
      Put32(out, value);
    }
  };
  entry(256, 4, 1, w);
  entry(257, 4, 1, h);
  entry(258, 3, spp, bitsOff);
  entry(259, 3, 1, 1);
  entry(262, 3, 1, 2);
  entry(273, 4, 1, dataOff);
  entry(277, 3, 1, spp);
  entry(278, 4, 1, h);
  entry(279, 4, 1, static_cast<uint32_t>(dataSize));
  entry(282, 5, 1, xresOff);
  entry(283, 5, 1, yresOff);
  entry(284, 3, 1, 1);
  entry(296, 3, 1, 2);
  if (alpha) entry(338, 3, 1, 2);
  Put32(out, 0);
  for (uint32_t i = 0; i < spp; ++i) Put16(out, 8);
  auto rational = [&out](float dpi) {
    // Stored in hundredths: 96 DPI becomes 9600/100. Values below 1, and NaN, fall back to 96.
    Put32(out, dpi >= 1.0f ? static_cast<uint32_t>(dpi * 100.0f + 0.5f) : 9600u);
    Put32(out, 100);
  };
  rational(dpiX);
  rational(dpiY);
  for (uint32_t y = 0; y < h; ++y) {
    const uchar* line = src.constScanLine(static_cast<int>(y));
    // Copies only the pixel bytes, as QImage pads its lines to four bytes: five RGB pixels are 15
    // bytes in a 16-byte line.
    out.insert(out.end(), line, line + size_t(w) * spp);
  }
  return true;
}

}  // namespace zlgdiplus
