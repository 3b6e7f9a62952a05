/*
 * Draws a shape layer by finding the renderer for its theme and letting that renderer walk the
 * features, with a log line before and after. The renderer set lives as long as the drawer, and
 * the shared point buffer is passed on to each draw.
 */
#include "engine/drawers/KyShapeMapLayerDrawer.h"

#include <cstdio>

#include "core/log/KyConsoleLogger.h"
#include "engine/drawers/KyThemeRenderer.h"
#include "engine/drawers/KyThemeRendererSet.h"
#include "engine/layers/KyShapeMapLayer.h"

namespace {

// One bright white log line about the layer; format holds one %s for its
// name, which is cut to fit the line buffer.
void LogLayer(const char* format, const std::string& name, bool endOfLine) {
  KyConsoleLogger* logger = g_Logger;
  if (!logger || !logger->IsEnabled()) return;
  char line[1024];
  std::snprintf(line, sizeof line, format, name.c_str());
  if (endOfLine)
    logger->WriteLine(line, true, true, true);
  else
    logger->Write(line, true, true, true);
}

}  // namespace

KyShapeMapLayerDrawer::KyShapeMapLayerDrawer(KyClipper* pointBuffer, KyExtrusionDrawQueue* queue)
    : KyLayerDrawer(pointBuffer, kKyLayerShape), pRendererSet_(new KyThemeRendererSet(queue)) {}

KyShapeMapLayerDrawer::~KyShapeMapLayerDrawer() { delete pRendererSet_; }

void KyShapeMapLayerDrawer::Draw(KyLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view,
                                 const bool* abort) {
  auto* shapeLayer = dynamic_cast<KyShapeMapLayer*>(layer);
  if (!shapeLayer) return;
  KyThemeRenderer* renderer = pRendererSet_->FindForLayer(shapeLayer);
  // Tested before the first log line, so a layer without a renderer logs nothing; an aborted draw
  // still gets its end line.
  if (!renderer) return;
  LogLayer("Layer(%s) drawing... ", shapeLayer->GetName(), false);
  renderer->Draw(shapeLayer, surface, view, abort, pPointBuffer_);
  LogLayer("Layer(%s) end drawing.", shapeLayer->GetName(), true);
}
