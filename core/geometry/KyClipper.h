// Clips polyline runs and polygon rings in screen pixels against the clip
// window before they are drawn, and owns the four large point buffers in which
// painters and hit tests build screen coordinates, so that drawing never
// allocates per feature. The renderer owns one; there is no lock: the
// rendering thread (drawing) and the window thread (hit tests, while no draw
// runs) must never use it at the same time.
//
// Every clip works in place on its buffer: the input count is the number of
// points written there, the output count the number left (0: nothing to draw).
// A clip whose result would not fit a buffer (kBufferPoints) gives 0.
#pragma once

#include <array>
#include <cstdint>

#include "platform/kernel/WinTypes.h"

class KyClipper {
 public:
  // Capacity of each buffer, in points. Writers check against it.
  static constexpr int kBufferPoints = 3145728;

  // Classes of a segment against one edge.
  static constexpr int kOutsideToInside = 1;
  static constexpr int kBothInside = 2;
  static constexpr int kInsideToOutside = 3;
  static constexpr int kBothOutside = 4;

  // Allocates the buffers at full size; ptPath_ and ptPathOut_ read as zero.
  KyClipper();
  virtual ~KyClipper();
  KyClipper(const KyClipper&) = delete;
  KyClipper& operator=(const KyClipper&) = delete;

  // The renderer sets (-500, -500, width + 500, height + 500) on every resize:
  // cut edges and connectors then fall outside the visible area.
  void SetWindow(int xmin, int ymin, int xmax, int ymax);

  // Does a window side lie strictly inside the box's x or y range? Painters
  // clip a shape only then.
  bool BoxCrossesWindow() const;

  // 1 outside to inside, 2 both inside, 3 inside to outside, 4 both outside.
  // Inside is strict: x > nWinLeft_, x < nWinRight_, y < nWinBottom_, y > nWinTop_.
  int ClassifySegment(int x0, int y0, int x1, int y1, int edge) const;

  // Where the segment meets the line of the edge (single-precision slope,
  // truncated toward zero). A segment parallel to the edge gives its start
  // moved onto the edge's line.
  void IntersectEdge(int edge, int x0, int y0, int x1, int y1, int* x, int* y) const;

  // Sutherland-Hodgman on a closed ring (last point equal to the first):
  // ClipRegionRing works on ptRing_ (scratch ptRingOut_), ClipPolygonRing on
  // ptPath_ (scratch ptPathOut_). The result is a closed ring again.
  // pCancel (may be null) is the renderer's abort flag, read before each edge.
  void ClipRegionRing(int* count, const bool* pCancel);
  void ClipPolygonRing(int* count, const bool* pCancel);

  // Clips the run in ptPath_ (scratch ptPathOut_) to a list of points drawn as
  // one connected line: a run that leaves and re-enters the window gets a
  // straight connector from the exit to the entry point, along the window
  // side. A kept segment's start is not repeated after the point before it.
  void ClipPolyline(int* count, const bool* pCancel);

  // Edge codes 0 to 3, in the order every clip runs through them.
  int nEdgeLeft_;    // 0
  int nEdgeRight_;   // 1
  int nEdgeBottom_;  // 2
  int nEdgeTop_;     // 3
  // Clip window, pixels.
  int nWinLeft_;    // x minimum
  int nWinRight_;   // x maximum
  int nWinTop_;     // y minimum
  int nWinBottom_;  // y maximum
  // Screen box of the shape about to be drawn, written by the painter: the
  // pixels of the world box's west, south, east and north sides (so
  // nBoxBottom_ is the larger y).
  int nBoxLeft_;
  int nBoxBottom_;
  int nBoxRight_;
  int nBoxTop_;

  POINT* const ptRing_;     // rings of multi-part polygon fills; vertices a hit test converts
  POINT* const ptPath_;     // polyline runs, single polygon rings, polygon outlines
  POINT* const ptRingOut_;  // scratch of ClipRegionRing
  POINT* const ptPathOut_;  // scratch of ClipPolyline and ClipPolygonRing

 private:
  explicit KyClipper(const std::array<POINT*, 4>& buffers);
  void ClipRing(POINT* ring, POINT* scratch, int* count, const bool* pCancel) const;
};
