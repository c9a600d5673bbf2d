#pragma once
// Cropping a face image to a rectangle, re-encoded as JPEG through a temporary file.
#include "FaceRecords.h"
#include "windows.h"

// Crops the face's image to *pRect (image pixels; the edges are aligned to whole
// multiples of 4 pixels in place), shrinks a crop larger than 750 pixels when
// bLimitSize is set, and puts the result (JPEG, Base64 text and bitmap) in place
// of the face's image with state 3. FALSE leaves the face unchanged.
BOOL CropImageToTempFile(strFaceImage* pImage, RECT* pRect, BOOL bLimitSize);
