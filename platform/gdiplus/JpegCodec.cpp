// JPEG through libjpeg: decoding to 24-bit BGR and baseline 4:2:0 JFIF encoding.
#include <QImage>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "GdiplusPrivate.h"

namespace zlgdiplus {
namespace {

// Decoded images above this many bytes are refused instead of allocated.
constexpr unsigned long long kMaxDecodedBytes = 1ull << 30;

// pub must stay the first member. libjpeg sees a pointer to it alone, and ErrorExit casts that
// pointer back to the whole struct to reach jump.
struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// libjpeg requires that error_exit does not return. The jump goes back to the setjmp of the
// running decode or encode, which cleans up and returns false.
void ErrorExit(j_common_ptr cinfo) {
  longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Replaces libjpeg's default handler, which prints messages to stderr.
void QuietMessage(j_common_ptr) {}

}  // namespace

// Decodes into out and returns false with a null image on failure. The density values are written
// once the header has been read, so they may be set even when the result is false.
bool DecodeJpeg(const uint8_t* data, size_t size, QImage& out, int* densityUnit, int* xDensity, int* yDensity) {
  out = QImage();
  if (!data || size < 4) return false;
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = QuietMessage;
  // Must be in place before the first call that can raise an error, which includes
  // jpeg_create_decompress. out may already be allocated when the jump comes, so it is reset here.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    out = QImage();
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  *densityUnit = cinfo.saw_JFIF_marker ? cinfo.density_unit : 0;
  *xDensity = cinfo.X_density;
  *yDensity = cinfo.Y_density;
  // libjpeg turns YCCK into CMYK but neither of them into RGB, so these files are read as CMYK and
  // converted by the loop below.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  // Computed in 64 bits and checked before decompression starts: 20000 by 20000 pixels need
  // 1,200,000,000 bytes and are refused.
  unsigned long long bytes = 3ull * cinfo.image_width * cinfo.image_height;
  if (cinfo.image_width == 0 || cinfo.image_height == 0 || bytes > kMaxDecodedBytes) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_start_decompress(&cinfo);
  out = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), QImage::Format_BGR888);
  if (out.isNull()) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  JSAMPARRAY cmykRow = nullptr;
  if (cmyk) {
    // The row comes from libjpeg's image pool, so it is released with cinfo on every path,
    // including an error jump.
    cmykRow = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                         cinfo.output_width * 4, 1);
  }
  const bool adobe = cinfo.saw_Adobe_marker;
  while (cinfo.output_scanline < cinfo.output_height) {
    int y = static_cast<int>(cinfo.output_scanline);
    uchar* line = out.scanLine(y);
    if (!cmyk) {
      JSAMPROW row = line;
      // Stopping before the last row does not pass as success: jpeg_finish_decompress raises an
      // error when rows are missing, and that ends in the setjmp branch.
      if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
      continue;
    }
    if (jpeg_read_scanlines(&cinfo, cmykRow, 1) != 1) break;
    const uint8_t* s = cmykRow[0];
    for (JDIMENSION x = 0; x < cinfo.output_width; ++x, s += 4, line += 3) {
      // Adobe writes CMYK inverted; others store it straight.
      unsigned c = adobe ? s[0] : 255 - s[0], m = adobe ? s[1] : 255 - s[1];
      unsigned yy = adobe ? s[2] : 255 - s[2], k = adobe ? s[3] : 255 - s[3];
      // The four values now count light, not ink, with 255 for no ink. Yellow controls blue,
      // magenta green and cyan red. A value of 200 with k = 128 gives 200 * 128 / 255 = 100.
      line[0] = static_cast<uchar>(yy * k / 255);
      line[1] = static_cast<uchar>(m * k / 255);
      line[2] = static_cast<uchar>(c * k / 255);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

bool EncodeJpeg(const QImage& image, int quality, float dpiX, float dpiY, std::vector<uint8_t>& out,
                const std::vector<uint8_t>& app1) {
  out.clear();
  if (image.isNull()) return false;
  QImage src = image.format() == QImage::Format_BGR888 ? image : image.convertToFormat(QImage::Format_BGR888);
  if (src.isNull()) return false;
  const volatile int q = quality < 0 ? 0 : quality > 100 ? 100 : quality;

  jpeg_compress_struct cinfo;
  ErrorManager err;
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = QuietMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &length);
  cinfo.image_width = static_cast<JDIMENSION>(src.width());
  cinfo.image_height = static_cast<JDIMENSION>(src.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  // Must follow jpeg_set_defaults, which loads its own quantisation tables. The same holds for the
  // sampling factors below, since the defaults fill comp_info from the input colour space.
  jpeg_set_quality(&cinfo, q, TRUE);
  // 4:2:0 luma sampling, plain chroma.
  cinfo.comp_info[0].h_samp_factor = 2;
  cinfo.comp_info[0].v_samp_factor = 2;
  cinfo.comp_info[1].h_samp_factor = cinfo.comp_info[1].v_samp_factor = 1;
  cinfo.comp_info[2].h_samp_factor = cinfo.comp_info[2].v_samp_factor = 1;
  cinfo.write_JFIF_header = TRUE;
  cinfo.density_unit = 1;
  auto density = [](float dpi) -> UINT16 {
    // NaN and values below 1 fall back to 96. Others are rounded and capped to the 16 bits of the
    // JFIF field, so 71.6 becomes 72.
    if (!(dpi >= 1.0f)) return 96;
    if (dpi > 65535.0f) return 65535;
    return static_cast<UINT16>(dpi + 0.5f);
  };
  cinfo.X_density = density(dpiX);
  cinfo.Y_density = density(dpiY);
  jpeg_start_compress(&cinfo, TRUE);
  // A marker's 16-bit length includes its own two bytes, leaving 65533 for data. A longer block is
  // left out and the image is still written. Markers must come after jpeg_start_compress and
  // before the first row.
  if (!app1.empty() && app1.size() <= 65533) {
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, app1.data(), static_cast<unsigned>(app1.size()));
  }
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(src.constScanLine(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  if (!buffer) return false;
  try {
    // assign can throw, and the buffer that jpeg_mem_dest obtained with malloc must be freed in
    // that case too.
    out.assign(buffer, buffer + length);
  } catch (const std::exception&) {
    std::free(buffer);
    return false;
  }
  std::free(buffer);
  return !out.empty();
}

}  // namespace zlgdiplus
