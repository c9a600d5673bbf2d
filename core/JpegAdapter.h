#pragma once
// Single frames to and from JPEG in memory, on libjpeg.
#include "wintypes.h"

// Decodes into pFrame: BGR rows of width*3 bytes (bYuyv 0) or YUYV rows of
// width*2 bytes (bYuyv non-zero), top-down, or bottom-up when bBottomUp is 1.
// Three-component YCbCr and greyscale JPEGs are decoded (greyscale expanded);
// other layouts and libjpeg errors return 1 without touching the frame.
// Width and height are written through the non-null pointers before the
// frame is. Returns 0 on success.
int JpegDecodeFromMemory(const BYTE* pData, int nLength, BYTE* pFrame, int bYuyv, int* pWidth,
                         int* pHeight, int bBottomUp);

// Reads the size of a JPEG without decoding it. Returns 0 on success.
int JpegReadSize(const BYTE* pData, int nLength, int* pWidth, int* pHeight);

// The EXIF orientation (1 to 8) of a JPEG, from its APP1 block; 1 when it has none.
int JpegReadOrientation(const BYTE* pData, int nLength);

// Decodes scaled down by libjpeg's DCT scaling so that the result is at least
// nMinWidth x nMinHeight (1/1 ... 1/8), into a top-down BGR frame that the
// callee allocates with new[]; the caller deletes it. Returns 0 on success.
int JpegDecodeScaledBgr(const BYTE* pData, int nLength, int nMinWidth, int nMinHeight,
                        BYTE** ppFrame, int* pWidth, int* pHeight);

// Encodes a frame. nMode 1: packed YUYV 4:2:2 (Y0 U Y1 V), even width; other:
// 24-bit pixels with rows padded to 4 bytes, the first byte red, or blue when
// bSwapRB is 1 (the source is never changed). bBottomUp non-zero: the last
// row comes first. Writes at most nOutCapacity bytes into pOut and returns
// the count, or 0 on any failure (an output that does not fit included).
int JpegEncodeToMemory(const BYTE* pSrc, BYTE* pOut, int nOutCapacity, int nWidth, int nHeight,
                       int nMode, int nQuality, int bBottomUp, int bSwapRB);

// The scratch buffer of YUYV encoding, one per thread.
int JpegAllocScratch();
int JpegFreeScratch();
size_t JpegScratchSize();
