// Root of the geometry painters: a painter turns one loaded feature record
// into drawing calls with the symbol set its theme renderer chose, building
// screen points in the renderer's shared clipper so that no feature
// allocates. pSymbolSet_ is set by the renderer before each Draw and cleared
// when the layer is done, so no set outlives the draw that chose it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/kernel/WinTypes.h"

class KyClipper;
class KyDrawingSurface;
class KyShapeRow;
class KySymbolSet;
class KyViewTransform;

class KyGeometryPainter {
 public:
  virtual ~KyGeometryPainter() = default;
  KyGeometryPainter(const KyGeometryPainter&) = delete;
  KyGeometryPainter& operator=(const KyGeometryPainter&) = delete;

  // Draws the loaded feature with pSymbolSet_ (nothing while it is null);
  // returns at once when *abort is found raised.
  virtual void Draw(KyShapeRow* feature, KyDrawingSurface* surface, const KyViewTransform* view, KyClipper* pointBuffer,
                    const bool* abort) = 0;

  std::int32_t GetShapeType() const { return nShapeType_; }
  void SetSymbolSet(KySymbolSet* set) { pSymbolSet_ = set; }
  KySymbolSet* GetSymbolSet() const { return pSymbolSet_; }

 protected:
  explicit KyGeometryPainter(std::int32_t shapeType) : nShapeType_(shapeType) {}

  // Writes the feature's screen box into the clipper; false when the whole
  // extent falls on one pixel (nothing of a line or area would show).
  static bool SetScreenBox(const KyShapeRow* feature, const KyViewTransform* view, KyClipper* pointBuffer);

  // Screen points as the drawing layer takes them: both are two 32-bit
  // integers, x then y.
  static const Gdiplus::Point* AsPoints(const POINT* points) { return reinterpret_cast<const Gdiplus::Point*>(points); }

  std::int32_t nShapeType_;            // KyShapeTypeEnum code this painter draws (0, 1 or 2)
  KySymbolSet* pSymbolSet_ = nullptr;  // not owned; null until a renderer sets it
};

static_assert(sizeof(POINT) == sizeof(Gdiplus::Point) && offsetof(POINT, y) == offsetof(Gdiplus::Point, Y),
              "screen points pass to the drawing layer as they are");
