#pragma once
// Face images as Base64 JPEG text: from files (JPEG, .zlj, anything the image
// layer reads), fitted to a byte limit, and from YUYV video frames.
#include "afx.h"

// The index of GDI+'s "image/jpeg" encoder and its CLSID, or -1.
int GetJpegEncoderClsid(CLSID* pClsid);
// TRUE when the file opens and holds at most nBytes bytes.
BOOL IsFileSizeAtMost(int nBytes, const CString& strPath);
// nLimit <= 0 passes .jpg/.jpeg files as they are (others give empty text);
// bScale: the longer side is scaled down to 800 pixels. Empty on failure.
CStringA LoadFaceImageBase64(const CString& strPath, int nLimit, int bScale);
// A packed YUYV 4:2:2 frame as Base64 JPEG at quality 90; empty on failure.
CStringA EncodeFrameJpegBase64(const BYTE* pFrame, int nWidth, int nHeight);
