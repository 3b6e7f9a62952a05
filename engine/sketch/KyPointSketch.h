// The sketch of a point feature or of the points of a point element: a new
// sketch's single point follows the mouse and a click places it; an edited
// row's points are dragged one by one or all together, a ctrl-click adds one
// (point elements only) and Delete removes the held one.
#pragma once

#include <cstdint>

#include "core/graphic/KyPointListPart.h"
#include "core/types/KyPoint2D.h"
#include "engine/sketch/KySketch.h"

class KyPointSketch : public KySketch, public KyPointListPart {
 public:
  KyPointSketch(KyViewTransform* view, KyClipper* clipper);

  bool MouseDown(double x, double y, bool ctrl, bool shift, int button, int flag) override;
  bool MouseMove(double x, double y, bool ctrl, bool shift) override;
  bool MouseUp(double x, double y, bool ctrl, bool shift, int button, int flag) override;
  bool Click(double, double, bool, bool) override { return true; }
  bool KeyDown(unsigned int key) override;

  // Squares of 12 pixels at the points; an edited row's also get handles.
  void Draw(KyDrawingSurface* surface, const bool* pAbort, KySymbolSet* shapeSymbols,
            KySymbolSet* handleSymbols) override;
  KyGraphicElement* CreateGraphicElement(std::uint32_t fid, KySymbolSet* symbols) override;
  // Only for exactly one point; null otherwise.
  KyShpShapeRow* CreateShpShapeRow(std::uint32_t fid) override;
  bool CommitEdit(KyEditHistory* history, KyLayer* layer) override;
  // Any point within 6 pixels.
  bool HitTest(double x, double y) override;
  // The first point within 3 pixels.
  bool PickHandle(double x, double y) override;
  KySketch* Clone() const override;

  std::uint32_t GetPickedVertex() const { return nPickedVertex_; }

 private:
  KyPoint2D ptInserted_{0, 0};  // the point added by the last ctrl-click
  std::uint32_t nPickedVertex_ = 0;
  KyPoint2D ptPicked_{0, 0};  // the picked point's position at the press
};
