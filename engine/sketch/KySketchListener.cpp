/*
 * Holds the default listener for new sketches; clearing compares first, so another controller's
 * listener stays.
 */
#include "engine/sketch/KySketchListener.h"

KySketchListener* g_SketchListener = nullptr;

void SetSketchListener(KySketchListener* listener) { g_SketchListener = listener; }

void ClearSketchListener(KySketchListener* listener) {
  if (g_SketchListener == listener) g_SketchListener = nullptr;
}
