// Centre and size of a circle or an ellipse, in map units. For a circle
// fWidth_ is the radius and fHeight_ is not read; for an ellipse they are the
// full width and height. Sizes are single precision and are not normalised:
// a resize may drive them below zero, and the elements read their magnitude.
#pragma once

#include "core/types/KyPoint2D.h"

class KyViewTransform;

class KyCenterPart {
 public:
  KyCenterPart() = default;
  KyCenterPart(const KyCenterPart&) = default;
  KyCenterPart& operator=(const KyCenterPart&) = default;
  virtual ~KyCenterPart() = default;

  // Moves the centre. Elements route this to their own Move.
  virtual void Move(double dx, double dy);

  void SetCenter(const KyPoint2D& p) { centre_ = p; }
  const KyPoint2D& GetCenter() const { return centre_; }
  void SetWidth(float w) { fWidth_ = w; }
  float GetWidth() const { return fWidth_; }
  void SetHeight(float h) { fHeight_ = h; }
  float GetHeight() const { return fHeight_; }

  // Handles 0 top, 1 right, 2 bottom, 3 left. The circle's radius follows
  // the dragged side; the ellipse keeps its centre, so both sides move and
  // the size changes by twice the drag. Other handles change nothing.
  void ResizeCircle(int handle, double dx, double dy);
  void ResizeEllipse(int handle, double dx, double dy);

  // The first of the four handles (top, right, bottom, left) whose pixel lies
  // within 3 pixels of (x, y)'s: its number and map position (either out may
  // be null). False when none.
  bool HitTestCircleHandle(const KyViewTransform& view, int* handle, KyPoint2D* point, double x, double y) const;
  bool HitTestEllipseHandle(const KyViewTransform& view, int* handle, KyPoint2D* point, double x, double y) const;

 protected:
  KyPoint2D centre_{0, 0};
  float fWidth_ = 0;   // circle: radius; ellipse: full width
  float fHeight_ = 0;  // ellipse: full height

 private:
  bool HitTestHandle(const KyViewTransform& view, double halfWidth, double halfHeight, int* handle, KyPoint2D* point,
                     double x, double y) const;
};
