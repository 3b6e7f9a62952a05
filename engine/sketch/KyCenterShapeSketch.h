// The common part of the circle and ellipse sketches: a centre and a size,
// drawn from the centre outwards, reshaped by four handles (top, right,
// bottom, left).
#pragma once

#include "core/graphic/KyCenterPart.h"
#include "engine/sketch/KyShapeSketch.h"

class KyCenterShapeSketch : public KyShapeSketch, public KyCenterPart {
 public:
  void Move(double dx, double dy) override { OffsetShape(dx, dy); }
  void BeginShape(double x, double y) override;
  void NormalizeShape() override {}
  void OffsetShape(double dx, double dy) override;

  // The ellipse in the bounding box, filled and outlined; handles at the
  // box's top, right, bottom and left.
  void Draw(KyDrawingSurface* surface, const bool* pAbort, KySymbolSet* shapeSymbols,
            KySymbolSet* handleSymbols) override;

 protected:
  using KyShapeSketch::KyShapeSketch;
  void RestoreFromTarget() override;
  // Half the width and height of the bounding box.
  virtual double HalfWidth() const = 0;
  virtual double HalfHeight() const = 0;
};
