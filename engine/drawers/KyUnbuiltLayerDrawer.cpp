/*
 * Draws nothing and logs, once per drawer, which layer was passed over.
 */
#include "engine/drawers/KyUnbuiltLayerDrawer.h"

#include <cstdio>

#include "core/log/KyConsoleLogger.h"
#include "engine/layers/KyLayer.h"

void KyUnbuiltLayerDrawer::Draw(KyLayer* layer, KyDrawingSurface*, const KyViewTransform*, const bool*) {
  KyConsoleLogger* logger = g_Logger;
  // The exchange stands last, so a call made while logging is off does not use up the one report.
  if (!layer || !logger || !logger->IsEnabled() || bReported_.exchange(true)) return;
  char line[1024];
  std::snprintf(line, sizeof line, "Layer(%s) not drawn: no drawer for layer type %d", layer->GetName().c_str(),
                static_cast<int>(nLayerType_));
  logger->WriteLine(line, true, true, false);
}
