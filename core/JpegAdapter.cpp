/*
 * Decodes and encodes JPEG images between memory buffers through libjpeg, with BGR, RGB or packed
 * YUYV pixels. The coding functions check their arguments, fill a job and hand it to RunDecode or
 * RunEncode, which own the libjpeg object and the jump point that fatal errors return to; the
 * steps functions then attach the memory source or destination and move the rows.
 * JpegReadOrientation walks the headers without libjpeg. Encoding YUYV goes through a scratch
 * buffer kept per thread, which grows on demand.
 */
#include "JpegAdapter.h"

#include "windows.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// INT32 comes from wintypes.h.
#define XMD_H
#include <jpeglib.h>
#include <jerror.h>

namespace {

constexpr size_t kScratchDefault = 720 * 576 * 3;
constexpr size_t kIoBuffer = 4096;

struct Scratch {
  BYTE* p = nullptr;
  size_t size = 0;
  ~Scratch() { std::free(p); }
};
thread_local Scratch t_scratch;

// pub must stay first: ErrorExit gets a pointer to it and casts it back to the whole struct.
struct ErrorMgr {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

void ErrorExit(j_common_ptr cinfo) {
  ErrorMgr* err = reinterpret_cast<ErrorMgr*>(cinfo->err);
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  // libjpeg requires that error_exit does not return; the jump lands in RunDecode or RunEncode,
  // which destroys the object.
  std::longjmp(err->jump, 1);
}

// Memory source: 4096-byte refills; at the end of the data it supplies the
// end-of-image code so a truncated image still completes.
struct MemSource {
  jpeg_source_mgr pub;
  JOCTET* buffer;
  const BYTE* data;
  size_t remaining;
  bool traced;
};

void SrcInit(j_decompress_ptr) {}
void SrcTerm(j_decompress_ptr) {}

// Always delivers bytes, so the decoder never suspends. 10000 bytes arrive as 4096, 4096 and 1808;
// each later call supplies FF D9, and the trace is put out once per image.
boolean SrcFill(j_decompress_ptr cinfo) {
  MemSource* src = reinterpret_cast<MemSource*>(cinfo->src);
  if (src->remaining == 0) {
    if (!src->traced) {
      src->traced = true;
      OutputDebugStringA("JpegDecodeFromMemory: data ends before the end of the image\r\n");
    }
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
  }
  const size_t n = src->remaining < kIoBuffer ? src->remaining : kIoBuffer;
  std::memcpy(src->buffer, src->data, n);
  src->data += n;
  src->remaining -= n;
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = n;
  return TRUE;
}

// A skip may reach beyond the buffer: to skip 5000 with 1000 buffered, it refills 4096 and moves
// on 4000, leaving 96. Past the end of the data each refill adds two bytes, so the loop still
// ends.
void SrcSkip(j_decompress_ptr cinfo, long nBytes) {
  if (nBytes <= 0) return;
  MemSource* src = reinterpret_cast<MemSource*>(cinfo->src);
  size_t n = static_cast<size_t>(nBytes);
  while (n > src->pub.bytes_in_buffer) {
    n -= src->pub.bytes_in_buffer;
    SrcFill(cinfo);
  }
  src->pub.next_input_byte += n;
  src->pub.bytes_in_buffer -= n;
}

void JpegMemSource(j_decompress_ptr cinfo, const BYTE* pData, size_t nLength) {
  if (!cinfo->src) {
    MemSource* src = static_cast<MemSource*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(MemSource)));
    src->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kIoBuffer));
    cinfo->src = &src->pub;
  }
  MemSource* src = reinterpret_cast<MemSource*>(cinfo->src);
  src->pub.init_source = SrcInit;
  src->pub.fill_input_buffer = SrcFill;
  src->pub.skip_input_data = SrcSkip;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = SrcTerm;
  src->pub.bytes_in_buffer = 0;
  src->pub.next_input_byte = nullptr;
  src->data = pData;
  src->remaining = nLength;
  src->traced = false;
}

// Memory destination over a buffer of known capacity; overflowing it is an error.
struct MemDest {
  jpeg_destination_mgr pub;
  JOCTET* buffer;
  BYTE* out;
  size_t capacity;
  size_t written;
};

void DstInit(j_compress_ptr cinfo) {
  MemDest* d = reinterpret_cast<MemDest*>(cinfo->dest);
  d->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo),
                                                              JPOOL_IMAGE, kIoBuffer));
  d->pub.next_output_byte = d->buffer;
  d->pub.free_in_buffer = kIoBuffer;
}

bool DstFlush(MemDest* d, size_t n) {
  // written never exceeds capacity, so the subtraction cannot wrap. A block that does not fit is
  // not copied in part.
  if (n > d->capacity - d->written) return false;
  std::memcpy(d->out + d->written, d->buffer, n);
  d->written += n;
  return true;
}

boolean DstEmpty(j_compress_ptr cinfo) {
  MemDest* d = reinterpret_cast<MemDest*>(cinfo->dest);
  if (!DstFlush(d, kIoBuffer)) ERREXIT(cinfo, JERR_BUFFER_SIZE);
  d->pub.next_output_byte = d->buffer;
  d->pub.free_in_buffer = kIoBuffer;
  return TRUE;
}

void DstTerm(j_compress_ptr cinfo) {
  MemDest* d = reinterpret_cast<MemDest*>(cinfo->dest);
  if (!DstFlush(d, kIoBuffer - d->pub.free_in_buffer)) ERREXIT(cinfo, JERR_BUFFER_SIZE);
}

void JpegMemDest(j_compress_ptr cinfo, BYTE* pOut, size_t nCapacity) {
  if (!cinfo->dest) {
    cinfo->dest = static_cast<jpeg_destination_mgr*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(MemDest)));
  }
  MemDest* d = reinterpret_cast<MemDest*>(cinfo->dest);
  d->pub.init_destination = DstInit;
  d->pub.empty_output_buffer = DstEmpty;
  d->pub.term_destination = DstTerm;
  d->out = pOut;
  d->capacity = nCapacity;
  d->written = 0;
}

// Three-component YCbCr, or greyscale (expanded); every other layout fails.
bool Accepted(J_COLOR_SPACE cs, int comps) {
  return (cs == JCS_YCbCr && comps == 3) || (cs == JCS_GRAYSCALE && comps == 1);
}

}  // namespace

// Gives the calling thread a fresh block. The result is 0 even when malloc fails; the size is then
// 0 and JpegEncodeToMemory allocates what it needs.
int JpegAllocScratch() {
  std::free(t_scratch.p);
  t_scratch.p = static_cast<BYTE*>(std::malloc(kScratchDefault));
  t_scratch.size = t_scratch.p ? kScratchDefault : 0;
  return 0;
}

int JpegFreeScratch() {
  t_scratch.size = 0;
  std::free(t_scratch.p);
  t_scratch.p = nullptr;
  return 0;
}

size_t JpegScratchSize() { return t_scratch.size; }

namespace {

// Each coding call keeps its arguments and libjpeg's object in memory, sets
// the jump point and then runs its steps in a function of their own, so that
// nothing held in registers lives across the jump.
struct DecodeJob {
  const BYTE* data;
  size_t length;
  BYTE* frame;
  bool yuyv;
  bool bottomUp;
  int* pWidth;
  int* pHeight;
  // scaled decoding
  bool scaled;
  int minWidth, minHeight;
  // Kept in the job, outside the stack frames that longjmp abandons, so JpegDecodeScaledBgr can
  // free it after an error.
  BYTE* scaledFrame;
};

// Returns 0, or 1 when the layout is not accepted.
int DecodeSteps(jpeg_decompress_struct* cinfo, DecodeJob* job) {
  JpegMemSource(cinfo, job->data, job->length);
  jpeg_read_header(cinfo, TRUE);
  if (!Accepted(cinfo->jpeg_color_space, cinfo->num_components)) return 1;
  if (!job->frame && !job->scaled) {
    if (job->pWidth) *job->pWidth = static_cast<int>(cinfo->image_width);
    if (job->pHeight) *job->pHeight = static_cast<int>(cinfo->image_height);
    return 0;
  }
  const bool grey = cinfo->jpeg_color_space == JCS_GRAYSCALE;
  if (job->scaled) {
    // Takes the strongest reduction that still covers the minimum. For 4000 x 3000 and a minimum
    // of 640 x 480, 8 gives a width of 500, too small, and 4 gives 1000 x 750. An image below the
    // minimum ends at 1, its own size. libjpeg rounds scaled sizes up, so rounding down here
    // cannot yield too small a frame.
    unsigned denom = 8;
    while (denom > 1 && (cinfo->image_width / denom < static_cast<unsigned>(job->minWidth) ||
                         cinfo->image_height / denom < static_cast<unsigned>(job->minHeight)))
      denom /= 2;
    cinfo->scale_num = 1;
    cinfo->scale_denom = denom;
  }
  // Grey stays a single channel for YUYV, as the loop adds neutral chroma itself; for BGR libjpeg
  // expands it.
  cinfo->out_color_space = job->yuyv ? (grey ? JCS_GRAYSCALE : JCS_YCbCr) : JCS_EXT_BGR;
  jpeg_start_decompress(cinfo);
  const size_t width = cinfo->output_width;
  const size_t height = cinfo->output_height;
  // Rows are packed without padding: a width of 5 takes 15 bytes in BGR and 10 in YUYV.
  const size_t stride = width * (job->yuyv ? 2 : 3);
  if (job->pWidth) *job->pWidth = static_cast<int>(width);
  if (job->pHeight) *job->pHeight = static_cast<int>(height);
  BYTE* frame = job->frame;
  if (job->scaled) {
    frame = job->scaledFrame = new (std::nothrow) BYTE[stride * height];
    if (!frame) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
  }
  JSAMPLE* row = nullptr;  // only for YUYV packing
  if (job->yuyv)
    row = static_cast<JSAMPLE*>((*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                           width * 3 + 3));
  BYTE* pos = job->bottomUp ? frame + (height - 1) * stride : frame;
  while (cinfo->output_scanline < cinfo->output_height) {
    if (!job->yuyv) {
      JSAMPROW r = pos;
      jpeg_read_scanlines(cinfo, &r, 1);
    } else {
      JSAMPROW r = row;
      jpeg_read_scanlines(cinfo, &r, 1);
      BYTE* o = pos;
      // Two pixels share four bytes. With an odd width the last pixel writes just two: 3 pixels
      // fill 4 + 2 = 6 bytes, exactly the stride, so nothing runs into the next row.
      for (size_t x = 0; x < width; x += 2) {
        const bool pair = x + 1 < width;
        if (grey) {
          o[0] = row[x];
          o[1] = 128;
          if (pair) {
            o[2] = row[x + 1];
            o[3] = 128;
          }
        } else {
          // The chroma is that of the left pixel: (10, 20, 30) and (40, 50, 60) pack as 10, 20,
          // 40, 30.
          const JSAMPLE* p = row + 3 * x;
          o[0] = p[0];
          o[1] = p[1];
          if (pair) {
            o[2] = p[3];
            o[3] = p[2];
          }
        }
        o += 4;
      }
    }
    if (job->bottomUp)
      pos -= stride;
    else
      pos += stride;
  }
  jpeg_finish_decompress(cinfo);
  return 0;
}

int RunDecode(DecodeJob* job) {
  jpeg_decompress_struct cinfo;
  ErrorMgr err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  // Reached a second time through ErrorExit. Destroying the object frees its pools, with the
  // source manager and the row buffer, but not a scaled frame.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return 1;
  }
  jpeg_create_decompress(&cinfo);
  const int rc = DecodeSteps(&cinfo, job);
  jpeg_destroy_decompress(&cinfo);
  return rc;
}

struct EncodeJob {
  const BYTE* rows;
  size_t width, height, stride;
  BYTE* out;
  size_t capacity;
  bool yuyv;
  bool swapRB;
  bool bottomUp;
  int quality;
};

int EncodeSteps(jpeg_compress_struct* cinfo, EncodeJob* job) {
  JpegMemDest(cinfo, job->out, job->capacity);
  cinfo->image_width = static_cast<JDIMENSION>(job->width);
  cinfo->image_height = static_cast<JDIMENSION>(job->height);
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_RGB;
  // The defaults depend on in_color_space and must follow it; both RGB and YCbCr input give a
  // YCbCr file, so changing the input space afterwards leaves the file's layout alone. The quality
  // is set later because the defaults would reset its tables.
  jpeg_set_defaults(cinfo);
  if (job->yuyv)
    cinfo->in_color_space = JCS_YCbCr;  // passed through unconverted
  else if (job->swapRB)
    cinfo->in_color_space = JCS_EXT_BGR;
  jpeg_set_quality(cinfo, job->quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  while (cinfo->next_scanline < cinfo->image_height) {
    const size_t r = cinfo->next_scanline;
    const size_t srcRow = job->bottomUp ? job->height - 1 - r : r;
    JSAMPROW p = const_cast<JSAMPROW>(job->rows + srcRow * job->stride);
    jpeg_write_scanlines(cinfo, &p, 1);
  }
  jpeg_finish_compress(cinfo);
  // The count is complete only after jpeg_finish_compress, which calls DstTerm for the last bytes.
  // The destination is in the permanent pool and lives until the object is destroyed.
  return static_cast<int>(reinterpret_cast<MemDest*>(cinfo->dest)->written);
}

int RunEncode(EncodeJob* job) {
  jpeg_compress_struct cinfo;
  ErrorMgr err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return 0;
  }
  jpeg_create_compress(&cinfo);
  const int n = EncodeSteps(&cinfo, job);
  jpeg_destroy_compress(&cinfo);
  return n;
}

}  // namespace

int JpegReadSize(const BYTE* pData, int nLength, int* pWidth, int* pHeight) {
  if (!pData || nLength <= 0) return 1;
  DecodeJob job{pData, static_cast<size_t>(nLength), nullptr, false, false, pWidth, pHeight, false, 0, 0, nullptr};
  return RunDecode(&job);
}

// Walks the segments after the start marker to the first Exif block and looks in its first
// directory for the orientation. Malformed data, a missing entry or a value outside 1 to 8 gives
// 1.
int JpegReadOrientation(const BYTE* pData, int nLength) {
  if (!pData || nLength < 4 || pData[0] != 0xFF || pData[1] != 0xD8) return 1;
  const size_t size = static_cast<size_t>(nLength);
  size_t at = 2;
  while (at + 4 <= size && pData[at] == 0xFF) {
    const BYTE marker = pData[at + 1];
    if (marker == 0xDA || marker == 0xD9) break;  // image data: no more headers
    // The length counts its own two bytes but not the marker: 00 10 means 16, so 14 bytes of
    // payload, and the next segment starts 18 bytes on.
    const size_t len = (static_cast<size_t>(pData[at + 2]) << 8) | pData[at + 3];
    if (len < 2 || at + 2 + len > size) break;
    const BYTE* seg = pData + at + 4;
    const size_t n = len - 2;
    // 14 is the 6-byte signature plus the 8-byte TIFF header, so the reads up to t[7] stay inside.
    if (marker == 0xE1 && n >= 14 && std::memcmp(seg, "Exif\0\0", 6) == 0) {
      const BYTE* t = seg + 6;
      const size_t tn = n - 6;
      const bool le = t[0] == 'I' && t[1] == 'I';
      if (!le && !(t[0] == 'M' && t[1] == 'M')) return 1;
      // Neither reader checks bounds; the tests against tn must come before each use.
      auto u16 = [&](size_t o) { return le ? t[o] | (t[o + 1] << 8) : (t[o] << 8) | t[o + 1]; };
      auto u32 = [&](size_t o) {
        return le ? static_cast<uint32_t>(t[o] | (t[o + 1] << 8) | (t[o + 2] << 16)) | (static_cast<uint32_t>(t[o + 3]) << 24)
                  : (static_cast<uint32_t>(t[o]) << 24) | static_cast<uint32_t>((t[o + 1] << 16) | (t[o + 2] << 8) | t[o + 3]);
      };
      const uint32_t ifd = u32(4);
      if (ifd > tn || tn - ifd < 2) return 1;
      const size_t count = static_cast<size_t>(u16(ifd));
      for (size_t i = 0; i < count; ++i) {
        // Entries of 12 bytes follow the 2-byte count: with ifd 8 they start at 10, 22, 34.
        const size_t e = ifd + 2 + i * 12;
        if (e + 12 > tn) return 1;
        // Tag 0x0112 of type 3 is a 16-bit value, held in the first two bytes of the value field
        // in either byte order.
        if (u16(e) == 0x0112 && u16(e + 2) == 3 && u32(e + 4) >= 1) {
          const int v = u16(e + 8);
          return v >= 1 && v <= 8 ? v : 1;
        }
      }
      return 1;
    }
    at += 2 + len;
  }
  return 1;
}

// pFrame must hold the whole image, width * height * 3 bytes for BGR or, at an even width, width *
// height * 2 for YUYV; no capacity is passed, and JpegReadSize gives the size beforehand. After an
// error it may hold some of the rows.
int JpegDecodeFromMemory(const BYTE* pData, int nLength, BYTE* pFrame, int bYuyv, int* pWidth,
                         int* pHeight, int bBottomUp) {
  if (!pData || nLength <= 0 || !pFrame) return 1;
  DecodeJob job{pData,   static_cast<size_t>(nLength), pFrame, bYuyv != 0, bBottomUp == 1, pWidth,
                pHeight, false,                         0,      0,          nullptr};
  return RunDecode(&job);
}

// On success the caller owns *ppFrame and releases it with delete[]; after a failed decode it is
// null. The minimum size is a lower bound, so the frame must be read by the returned width and
// height.
int JpegDecodeScaledBgr(const BYTE* pData, int nLength, int nMinWidth, int nMinHeight, BYTE** ppFrame,
                        int* pWidth, int* pHeight) {
  if (!pData || nLength <= 0 || !ppFrame) return 1;
  *ppFrame = nullptr;
  DecodeJob job{pData,  static_cast<size_t>(nLength), nullptr,   false,     false, pWidth,
                pHeight, true,                         nMinWidth, nMinHeight, nullptr};
  const int rc = RunDecode(&job);
  if (rc != 0) {
    delete[] job.scaledFrame;
    return rc;
  }
  *ppFrame = job.scaledFrame;
  return 0;
}

int JpegEncodeToMemory(const BYTE* pSrc, BYTE* pOut, int nOutCapacity, int nWidth, int nHeight, int nMode,
                       int nQuality, int bBottomUp, int bSwapRB) {
  if (!pSrc || !pOut || nOutCapacity <= 0 || nWidth <= 0 || nHeight <= 0) return 0;
  const bool yuyv = nMode == 1;
  if (yuyv && (nWidth & 1)) return 0;
  const size_t width = static_cast<size_t>(nWidth), height = static_cast<size_t>(nHeight);
  // Rounds up to a multiple of 4: width 5 gives 15 + 3 = 18, masked to 16. RGB and BGR sources
  // must have this stride, while YUYV sources are packed at width * 2.
  const size_t stride = (width * 3 + 3) & ~size_t(3);
  const BYTE* rows = pSrc;
  if (yuyv) {
    const size_t need = height * stride;
    if (need > t_scratch.size) {
      std::free(t_scratch.p);
      t_scratch.p = static_cast<BYTE*>(std::malloc(need));
      t_scratch.size = t_scratch.p ? need : 0;
      if (!t_scratch.p) return 0;
    }
    for (size_t y = 0; y < height; ++y) {
      const BYTE* s = pSrc + y * width * 2;
      BYTE* d = t_scratch.p + y * stride;
      for (size_t x = 0; x < width; x += 2, s += 4, d += 6) {
        // Both pixels get the chroma of their pair: 10, 20, 40, 30 becomes 10, 20, 30 and 40, 20,
        // 30.
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[3];
        d[3] = s[2];
        d[4] = s[1];
        d[5] = s[3];
      }
    }
    rows = t_scratch.p;
  }
  EncodeJob job{rows, width, height, stride, pOut, static_cast<size_t>(nOutCapacity), yuyv, bSwapRB == 1,
                bBottomUp != 0, nQuality};
  return RunEncode(&job);
}
