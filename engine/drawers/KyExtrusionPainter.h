// Paints one block of the 3D pass: walls rising from every edge of a polygon
// and the roof lifted by the block's height. Walls facing the viewer (south
// walls of an outline, the far walls of a courtyard) are filled in two
// shades of the fill colour; the others are only outlined. Rendering thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel/WinTypes.h"

class KyClipper;
class KyDrawingSurface;
class KyMapItem;
class KyShapeRow;
class KySymbolSet;
class KyViewTransform;

class KyExtrusionPainter {
 public:
  KyExtrusionPainter() = default;
  virtual ~KyExtrusionPainter() = default;
  KyExtrusionPainter(const KyExtrusionPainter&) = delete;
  KyExtrusionPainter& operator=(const KyExtrusionPainter&) = delete;

  // Loads the feature, paints its block, unloads it. Nothing for a feature
  // that does not load or whose box is a line or a point on the screen.
  virtual void Draw(KyMapItem* feature, KyDrawingSurface* surface, const KyViewTransform* view, KyClipper* scratch,
                    const bool* abort);

  void SetHeight(std::int32_t pixels) { nHeight_ = pixels; }
  std::int32_t GetHeight() const { return nHeight_; }
  void SetSymbolSet(KySymbolSet* set) { pSymbolSet_ = set; }

  // Which edges of a ring face south (the ring's inside lies north of them):
  // per edge i (vertex i to i + 1), true when facing south.
  static std::vector<bool> SouthFacingEdges(const KyShapeRow* feature, int part);
  // The two wall shades of a fill colour: each channel times 0.8 and 0.9, truncated.
  static COLORREF DarkShade(COLORREF colour);
  static COLORREF LightShade(COLORREF colour);

 private:
  void DrawWalls(const KyShapeRow* feature, int part, bool southFacing, bool outlineOnly, const bool* abort);
  // The roofs of every part, holes left open, lifted by the height.
  void DrawRoof(const KyShapeRow* feature, const bool* abort);

  std::int32_t nHeight_ = 0;
  KySymbolSet* pSymbolSet_ = nullptr;  // not owned
  // For the duration of one Draw.
  KyDrawingSurface* pSurface_ = nullptr;
  const KyViewTransform* pView_ = nullptr;
  KyClipper* pScratch_ = nullptr;
  COLORREF clrFill_ = 0;
  BYTE nAlpha_ = 255;
};
