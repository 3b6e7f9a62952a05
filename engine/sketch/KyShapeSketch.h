// The common part of the rectangle, circle and ellipse sketches: a new shape
// is drawn by pressing, dragging and releasing; an edited one is reshaped by
// its handles or moved whole. Shapes live in graphic layers only, so they
// commit edits only for an element and have no shapefile form.
#pragma once

#include <cstdint>

#include "core/types/KyPoint2D.h"
#include "engine/sketch/KySketch.h"
#include "platform/kernel/WinTypes.h"

class KyShapeSketch : public KySketch {
 public:
  bool MouseDown(double x, double y, bool ctrl, bool shift, int button, int flag) override;
  bool MouseMove(double x, double y, bool ctrl, bool shift) override;
  bool MouseUp(double x, double y, bool ctrl, bool shift, int button, int flag) override;
  bool Click(double, double, bool, bool) override { return true; }
  bool KeyDown(unsigned int) override { return true; }
  KyShpShapeRow* CreateShpShapeRow(std::uint32_t) override { return nullptr; }
  // Only for a graphic layer's element; the result of the command.
  bool CommitEdit(KyEditHistory* history, KyLayer* layer) override;

  virtual void BeginShape(double x, double y) = 0;
  virtual void UpdateShape(double x, double y) = 0;
  virtual void NormalizeShape() = 0;
  virtual void ResizeByHandle(double dx, double dy) = 0;
  virtual void OffsetShape(double dx, double dy) = 0;

  std::int32_t GetPickedHandle() const { return nPickedHandle_; }

 protected:
  using KySketch::KySketch;
  // The geometry again from the edited element (after a refused command).
  virtual void RestoreFromTarget() = 0;
  // Squares of +-3 pixels at the screen points.
  static void DrawHandles(KyDrawingSurface* surface, const bool* pAbort, const POINT* points, int count);

  std::int32_t nPickedHandle_ = 0;  // the picked handle's number
  KyPoint2D ptHandle_{0, 0};        // the picked handle's position
};
