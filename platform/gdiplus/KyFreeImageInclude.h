// Include FreeImage.h through this header, and only from .cpp files: FreeImage
// declares its own BYTE, BOOL, RGBQUAD, BITMAPINFO... unless the platform's
// are already there, so it must see ours (same layout) first. Never include
// it from a header others include.
#pragma once

#include "platform/gdi/WinGdi.h"

#ifndef _WINDOWS_
#define _WINDOWS_
#endif
#include <FreeImage.h>

// FreeImage is initialised once for the process and never torn down here
// (its own counter keeps other users' Initialise/DeInitialise pairs safe).
void KyEnsureFreeImage();
