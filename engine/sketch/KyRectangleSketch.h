// A rectangle of a graphic layer: drawn corner to corner, reshaped by its
// eight handles (corners and edge middles, clockwise from the top left).
#pragma once

#include "core/graphic/KyRectanglePart.h"
#include "engine/sketch/KyShapeSketch.h"

class KyRectangleSketch : public KyShapeSketch, public KyRectanglePart {
 public:
  KyRectangleSketch(KyViewTransform* view, KyClipper* clipper);

  void Move(double dx, double dy) override { OffsetShape(dx, dy); }
  void BeginShape(double x, double y) override;
  void UpdateShape(double x, double y) override;
  // Orders the corners: corner 1 the minimum, corner 2 the maximum.
  void NormalizeShape() override;
  void ResizeByHandle(double dx, double dy) override;
  void OffsetShape(double dx, double dy) override;

  void Draw(KyDrawingSurface* surface, const bool* pAbort, KySymbolSet* shapeSymbols,
            KySymbolSet* handleSymbols) override;
  KyGraphicElement* CreateGraphicElement(std::uint32_t fid, KySymbolSet* symbols) override;
  // Between the corners, borders included.
  bool HitTest(double x, double y) override;
  bool PickHandle(double x, double y) override;
  KySketch* Clone() const override;

 protected:
  void RestoreFromTarget() override;
};
