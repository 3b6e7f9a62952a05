// Root of the element painters: a painter draws one graphic element of its
// kind with the element's own symbols, for a graphic layer (map mode, no
// offset) or as part of a shape resource drawn as a marker at a map point.
//
// Two modes:
// - map mode (absoluteSize false): every coordinate and size is in map
//   units, moved by the offset before it goes to the screen;
// - absolute mode (absoluteSize true): the anchor is the pixel of the map
//   point (offsetX, offsetY); vertices and corners are pixel offsets from it
//   (x right, y down), sizes are pixels. Circle and ellipse centres and the
//   points of a point element stay map coordinates moved by the offset.
// Painters hold no state between calls and draw into the renderer's clipper
// buffers, so nothing is allocated per element but multi-ring paths and
// caption text.
#pragma once

#include <cstdint>

#include "core/types/KyPoint2D.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/kernel/WinTypes.h"

class KyClipper;
class KyDrawingSurface;
class KyGraphicElement;
class KyViewTransform;

class KyGraphicElementPainter {
 public:
  virtual ~KyGraphicElementPainter() = default;
  KyGraphicElementPainter(const KyGraphicElementPainter&) = delete;
  KyGraphicElementPainter& operator=(const KyGraphicElementPainter&) = delete;

  // Draws element (of this painter's kind) into surface; returns as soon as
  // *abort is found raised. Null arguments draw nothing.
  virtual void Draw(const KyGraphicElement* element, KyDrawingSurface* surface, const KyViewTransform* view,
                    KyClipper* pointBuffer, const bool* abort, double offsetX, double offsetY, bool absoluteSize) = 0;

  std::int32_t GetShapeType() const { return nShapeType_; }

 protected:
  explicit KyGraphicElementPainter(std::int32_t shapeType) : nShapeType_(shapeType) {}

  // Where an element's vertices go on the screen in either mode.
  struct Placement {
    Placement(const KyViewTransform* view, double offsetX, double offsetY, bool absoluteSize);
    // The pixel of a vertex or corner: map mode through the view with the
    // offset, absolute mode the anchor plus the vertex, truncated.
    POINT Pixel(const KyPoint2D& v) const;
    // The pixel of a map point moved by the offset (both modes).
    POINT MapPixel(const KyPoint2D& v) const;

    const KyViewTransform* view;
    double offsetX, offsetY;
    bool absolute;
    POINT anchor;  // the pixel of (offsetX, offsetY)
  };

  // The element's point, line and fill symbols onto the surface, in this
  // order; false when the element has no symbols.
  static bool ApplySymbols(const KyGraphicElement* element, KyDrawingSurface* surface);
  // Writes the element's screen box into the clipper: its extent moved by
  // the offset (map mode) or laid about the anchor (absolute mode). False in
  // map mode when the whole extent falls on one pixel.
  static bool SetScreenBox(const KyGraphicElement* element, const Placement& at, KyClipper* pointBuffer);
  // Truncation toward zero, clamped to the screen coordinate range (NaN to
  // its upper bound) so that no conversion overflows.
  static std::int32_t Truncate(double v);

  static const Gdiplus::Point* AsPoints(const POINT* points) { return reinterpret_cast<const Gdiplus::Point*>(points); }

  std::int32_t nShapeType_;  // KyShapeTypeEnum code of the kind this painter draws
};
