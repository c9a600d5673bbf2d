#pragma once
// Win32-shaped kernel layer on POSIX.
#include "wintypes.h"
