#pragma once
// Limits by device type that hold wherever persons are made or sent.
#include "afx.h"

// The most UTF-8 bytes of a person's name.
int PersonNameByteLimit(int nDeviceType);
// The most persons a device holds.
int DevicePersonLimit(int nDeviceType);
// The most bytes of a face image loaded from a file.
int FaceFileByteLimit(int nDeviceType);
// The text's length in UTF-8 bytes.
int Utf8ByteLength(const CString& strText);
// A new GUID in its 36-character lower-case form; empty when none can be made.
CString NewPersonUuid();
