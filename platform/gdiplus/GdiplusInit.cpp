/*
 * Checks start-up arguments, prepares the image library and hands out tokens, while a count tracks
 * start-ups not yet shut down.
 */
#include "platform/gdiplus/GdiplusInit.h"

#include <atomic>

#include "platform/gdiplus/KyImageCodec.h"

void KyEnsureFreeImage();

namespace Gdiplus {

namespace {
// Starts at 1 because GdiplusShutdown ignores token 0; other token values are not matched to a
// particular start-up.
std::atomic<ULONG_PTR> g_nextToken{1};
std::atomic<int> g_startups{0};
}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  if (input->SuppressBackgroundThread && !output) return InvalidParameter;
  KyEnsureFreeImage();
  g_startups.fetch_add(1);
  *token = g_nextToken.fetch_add(1);
  if (output) *output = GdiplusStartupOutput{};
  return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
  if (token != 0 && g_startups.load() > 0) g_startups.fetch_sub(1);
}

}  // namespace Gdiplus
