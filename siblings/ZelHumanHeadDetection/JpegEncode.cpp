// JPEG encoding of the engine's enrolled pictures (kept apart from the Win32 types,
// whose INT32 differs from libjpeg's).
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

bool EncodeBgrJpeg(const unsigned char* bgr, int w, int h, std::vector<unsigned char>& out) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &mem, &size);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const unsigned char* src = bgr + static_cast<size_t>(cinfo.next_scanline) * static_cast<size_t>(w) * 3;
    for (int x = 0; x < w; ++x) {
      row[x * 3] = src[x * 3 + 2];
      row[x * 3 + 1] = src[x * 3 + 1];
      row[x * 3 + 2] = src[x * 3];
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  out.assign(mem, mem + size);
  jpeg_destroy_compress(&cinfo);
  free(mem);
  return !out.empty();
}

