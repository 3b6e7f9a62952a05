// The world-to-screen view: map coordinates (doubles, y north) to window
// pixels (integers, y down) and back. The current extent is fitted into a
// centred area of the window that has the reference extent's shape.
// Painters and hit tests read the derived members directly, once per vertex,
// so the conversions stay inline. Changed on the window thread while no draw
// runs; no lock of its own.
#pragma once

#include <cmath>
#include <cstdint>

// Screen coordinates are clamped to this magnitude so that a far vertex stays
// a valid 32-bit pixel and differences of two pixels still fit 32 bits.
inline constexpr double kKyMaxScreenCoord = 1073741823.0;  // 2^30 - 1

// Rounds half away from zero (2.5 -> 3, -2.5 -> -3), the rounding of every
// world-to-pixel conversion. Values beyond +-kKyMaxScreenCoord (and NaN) are
// clamped instead of wrapping.
// Branch-free (the sign of screen x is as good as random for a feature
// across the window's edge): adding 0.5 with the sign of v is the same as
// v >= 0 ? v + 0.5 : v - 0.5 for every v, -0.0 included.
// The clamp comes after the rounding so that the loop of a painter vectorises.
inline std::int32_t RoundToInt(double v) {
  double r = v + std::copysign(0.5, v);
  r = r < kKyMaxScreenCoord ? r : kKyMaxScreenCoord;  // also takes NaN to the upper bound
  r = r > -kKyMaxScreenCoord ? r : -kKyMaxScreenCoord;
  return static_cast<std::int32_t>(r);
}

class KyViewTransform {
 public:
  // Size in map units given to a side of an extent that has none (a view set
  // to a single point): the view must still have a finite scale.
  static constexpr double kDegenerateSide = 1.0;

  // Stores the screen rectangle and the current extent; the reference extent
  // and the derived members start at zero, so nothing converts meaningfully
  // until an extent is set with SetExtentMin and SetExtentMax.
  KyViewTransform(int x0, int y0, int x1, int y1, double minx, double miny, double maxx, double maxy);

  // Recomputes the derived members from the screen and both extents. A window
  // without area keeps the previous values.
  void Update();

  void SetScreenOrigin(int x, int y);
  // The renderer passes the window width and height (origin 0, 0).
  void SetScreenCorner(int x, int y);
  // Setting a view to a box is SetExtentMin then SetExtentMax; both set the
  // current and the reference extent alike.
  void SetExtentMin(double x, double y);
  void SetExtentMax(double x, double y);

  // Moves the extent by -dx, -dy map units.
  void Pan(double dx, double dy);
  // Keeps the extent's size and puts its centre at (x, y).
  void CenterAt(double x, double y);
  double GetCenterX() const { return (dMinX_ + dMaxX_) / 2; }
  double GetCenterY() const { return (dMinY_ + dMaxY_) / 2; }
  // factor > 1 zooms in about the centre; the height follows the reference
  // shape. A factor that is not a positive finite number changes nothing.
  void Zoom(double factor);
  // Centres on the rectangle and zooms so that all of it shows: the side
  // that fills the window first spans it; a point changes nothing.
  void ZoomToRect(double x1, double y1, double x2, double y2);

  int GetScreenWidth() const;
  int GetScreenHeight() const;

  void WorldToScreen(double x, double y, std::int32_t* sx, std::int32_t* sy) const {
    *sx = WorldToScreenX(x);
    *sy = WorldToScreenY(y);
  }
  std::int32_t WorldToScreenX(double x) const { return RoundToInt((x - dMinX_) * dPixelPerWorldX_ + dOriginX_); }
  std::int32_t WorldToScreenY(double y) const { return RoundToInt((dMinY_ - y) * dPixelPerWorldY_ + dOriginY_); }

  // Screen to map, the one form every caller uses. x counts from the screen
  // origin, so the round trip holds for any origin (the renderer's is 0, 0,
  // where this equals (sx - dMarginX_) * dWorldPerPixelX_ + dMinX_).
  double ScreenToWorldX(double sx) const { return (sx - dOriginX_) * dWorldPerPixelX_ + dMinX_; }
  double ScreenToWorldY(double sy) const { return (dScreenBaseY_ - sy) * dWorldPerPixelY_ + dMinY_; }

  // Screen rectangle in pixels.
  double dScreenX0_;
  double dScreenY0_;
  double dScreenX1_;  // the window width when the origin is 0, 0
  double dScreenY1_;  // the window height
  // Current extent, map units.
  double dMinX_;
  double dMinY_;
  double dMaxX_;
  double dMaxY_;
  // Reference extent: its shape (width to height) is kept while zooming.
  double dRefMinX_;
  double dRefMinY_;
  double dRefMaxX_;
  double dRefMaxY_;
  // Derived by Update.
  double dFitSide_;         // S, the smaller window side
  double dMarginX_;         // screen x of dMinX_ less dScreenX0_: (W - S * dAspectX_) / 2
  double dMarginY_;         // dScreenY1_ less the screen y of dMinY_: (H - S * dAspectY_) / 2
  double dAspectY_;         // min(reference height / width, 1)
  double dAspectX_;         // min(reference width / height, 1)
  double dWorldPerPixelY_;  // map units per pixel, vertically
  double dScreenBaseY_;     // screen y of dMinY_, for pixels to map
  double dPixelPerWorldX_;  // pixels per map unit, horizontally
  double dOriginX_;         // screen x of dMinX_
  double dPixelPerWorldY_;  // pixels per map unit, vertically
  double dOriginY_;         // screen y of dMinY_, for map to pixels
  double dWorldPerPixelX_;  // map units per pixel, horizontally

 private:
  // The reference shape as width and height, square when it has no area.
  void ReferenceShape(double* width, double* height) const;
  // The current extent's |width| and |height| with a missing side filled in
  // from the other through the reference shape (kDegenerateSide for a point).
  void WorkingSize(double* width, double* height) const;
  // New width about the centre, the height following the reference shape.
  void ResizeAboutCenter(double width);
};
