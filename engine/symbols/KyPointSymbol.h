// The interface of point symbols: a marker drawn at a map point. Apply and
// Restore do nothing; the marker takes the fill and line symbols applied
// before it (a symbol set applies point, line and fill in turn).
#pragma once

#include <cstdint>

#include "engine/symbols/KySymbol.h"

class KyClipper;
class KyViewTransform;

class KyPointSymbol : public KySymbol {
 public:
  // The point symbol kinds.
  static constexpr std::int32_t kCircle = 0;
  static constexpr std::int32_t kImage = 1;
  static constexpr std::int32_t kShape = 2;

  void Apply(KyDrawingSurface*) override {}
  void Restore(KyDrawingSurface*) override {}
  KyPointSymbol* Clone() const override = 0;

  // Draws the marker at the map point (x, y). scratch and abort serve the
  // kinds that draw graphic elements; both may be null for the others.
  virtual void Draw(KyDrawingSurface* surface, double x, double y, const KyViewTransform* view, KyClipper* scratch,
                    const bool* abort) = 0;
  // Circle: the diameter; image and shape: ignored.
  virtual void SetSize(std::int32_t size) = 0;
  // Circle: the diameter; image: the image's width in pixels; shape: 0.
  virtual std::int32_t GetSize() const = 0;
  // Takes what the kind can take of other (null: nothing).
  virtual void CopyFrom(const KyPointSymbol* other) = 0;

  std::int32_t GetKind() const { return nKind_; }

 protected:
  explicit KyPointSymbol(std::int32_t kind) : nKind_(kind) {}

 private:
  std::int32_t nKind_;  // kCircle, kImage or kShape, set by each constructor
};
