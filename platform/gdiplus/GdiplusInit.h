// Start-up and shut-down of the drawing API. Counted: the first start-up
// initialises the image codecs, the last shut-down releases them. The
// drawing objects themselves work with or without a start-up.
#pragma once

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

struct GdiplusStartupInput {
  UINT32 GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};

struct GdiplusStartupOutput {
  void* NotificationHook = nullptr;
  void* NotificationUnhook = nullptr;
};

// UnsupportedGdiplusVersion for a version other than 1.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

}  // namespace Gdiplus
