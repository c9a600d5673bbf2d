#pragma once
// Shell light-weight helpers.
#include "wintypes.h"
#include "objidl.h"

// A read/write stream over a private copy of cbInit bytes at pInit (none when pInit is
// null). The caller owns the one reference. Null when memory runs out.
IStream* WINAPI SHCreateMemStream(const BYTE* pInit, UINT cbInit);
