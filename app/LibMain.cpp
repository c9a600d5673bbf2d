// Library load and unload hooks of libZLFace.so.
#include "windows.h"
