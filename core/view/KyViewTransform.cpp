// The view's state changes. A view set to a point or a line (a layer with one
// point feature) would have no scale; it takes a working size instead, so it
// never yields infinite or undefined values and later zooms still work.
#include "core/view/KyViewTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

KyViewTransform::KyViewTransform(int x0, int y0, int x1, int y1, double minx, double miny, double maxx, double maxy)
    : dScreenX0_(x0),
      dScreenY0_(y0),
      dScreenX1_(x1),
      dScreenY1_(y1),
      dMinX_(minx),
      dMinY_(miny),
      dMaxX_(maxx),
      dMaxY_(maxy),
      dRefMinX_(0),
      dRefMinY_(0),
      dRefMaxX_(0),
      dRefMaxY_(0),
      dFitSide_(0),
      dMarginX_(0),
      dMarginY_(0),
      dAspectY_(0),
      dAspectX_(0),
      dWorldPerPixelY_(0),
      dScreenBaseY_(0),
      dPixelPerWorldX_(0),
      dOriginX_(0),
      dPixelPerWorldY_(0),
      dOriginY_(0),
      dWorldPerPixelX_(0) {}

void KyViewTransform::ReferenceShape(double* width, double* height) const {
  *width = dRefMaxX_ - dRefMinX_;
  *height = dRefMaxY_ - dRefMinY_;
  if (*width == 0 || *height == 0) *width = *height = 1;
}

void KyViewTransform::WorkingSize(double* width, double* height) const {
  double w = std::fabs(dMaxX_ - dMinX_);
  double h = std::fabs(dMaxY_ - dMinY_);
  if (w == 0 || h == 0) {
    double refW, refH;
    ReferenceShape(&refW, &refH);
    double ratio = std::fabs(refH / refW);  // height per width
    if (w == 0 && h == 0) {
      w = kDegenerateSide;
      h = kDegenerateSide * ratio;
    } else if (w == 0) {
      w = h / ratio;
    } else {
      h = w * ratio;
    }
  }
  *width = w;
  *height = h;
}

void KyViewTransform::Update() {
  double refW, refH;
  ReferenceShape(&refW, &refH);
  const double screenW = dScreenX1_ - dScreenX0_;
  const double screenH = dScreenY1_ - dScreenY0_;
  const double side = std::min(screenW, screenH);
  if (!(side > 0)) return;  // minimised or not yet sized: keep the last scale

  dFitSide_ = side;
  dAspectY_ = std::min(refH / refW, 1.0);
  dAspectX_ = std::min(refW / refH, 1.0);
  const double fitW = side * dAspectX_;
  const double fitH = side * dAspectY_;

  double w = dMaxX_ - dMinX_;
  double h = dMaxY_ - dMinY_;
  double workW = w, workH = h;
  if (w == 0 || h == 0) {
    WorkingSize(&workW, &workH);
    if (w != 0) workW = w;  // keep the sign of the side that exists
    if (h != 0) workH = h;
  }

  dWorldPerPixelY_ = workH / fitH;
  dPixelPerWorldY_ = fitH / workH;
  dWorldPerPixelX_ = workW / fitW;
  dPixelPerWorldX_ = fitW / workW;

  dMarginX_ = (screenW - fitW) / 2;
  dMarginY_ = (screenH - fitH) / 2;
  // A working size is centred on the extent: dMinX_ and dMinY_ then lie
  // half the added size inside the fitted area.
  if (workW != w) dMarginX_ += (workW - w) / 2 * dPixelPerWorldX_;
  if (workH != h) dMarginY_ += (workH - h) / 2 * dPixelPerWorldY_;

  dScreenBaseY_ = dScreenY1_ - dMarginY_;
  dOriginX_ = dScreenX0_ + dMarginX_;
  dOriginY_ = dScreenY1_ - dMarginY_;
}

void KyViewTransform::SetScreenOrigin(int x, int y) {
  dScreenX0_ = x;
  dScreenY0_ = y;
  Update();
}

void KyViewTransform::SetScreenCorner(int x, int y) {
  dScreenX1_ = x;
  dScreenY1_ = y;
  Update();
}

void KyViewTransform::SetExtentMin(double x, double y) {
  dMinX_ = dRefMinX_ = x;
  dMinY_ = dRefMinY_ = y;
  Update();
}

void KyViewTransform::SetExtentMax(double x, double y) {
  dMaxX_ = dRefMaxX_ = x;
  dMaxY_ = dRefMaxY_ = y;
  Update();
}

void KyViewTransform::Pan(double dx, double dy) {
  dMinX_ -= dx;
  dMaxX_ -= dx;
  dMinY_ -= dy;
  dMaxY_ -= dy;
  Update();
}

void KyViewTransform::CenterAt(double x, double y) {
  const double halfW = std::fabs(dMaxX_ - dMinX_) / 2;
  const double halfH = std::fabs(dMaxY_ - dMinY_) / 2;
  dMinX_ = x - halfW;
  dMaxX_ = x + halfW;
  dMinY_ = y - halfH;
  dMaxY_ = y + halfH;
  Update();
}

void KyViewTransform::ResizeAboutCenter(double width) {
  double refW, refH;
  ReferenceShape(&refW, &refH);
  const double cx = GetCenterX();
  const double cy = GetCenterY();
  const double height = width * std::fabs(refH) / std::fabs(refW);
  dMinX_ = cx - width / 2;
  dMaxX_ = cx + width / 2;
  dMinY_ = cy - height / 2;
  dMaxY_ = cy + height / 2;
  Update();
}

void KyViewTransform::Zoom(double factor) {
  if (!(factor > 0) || !std::isfinite(factor)) return;
  double w, h;
  WorkingSize(&w, &h);
  ResizeAboutCenter(w / factor);
}

void KyViewTransform::ZoomToRect(double x1, double y1, double x2, double y2) {
  if (x1 == x2 && y1 == y2) return;
  CenterAt((x1 + x2) / 2, (y1 + y2) / 2);

  // Map size of the whole window, from its corners.
  const double screenMapW =
      std::fabs(((std::trunc(dScreenX0_) - dMarginX_) - (std::trunc(dScreenX1_) - dMarginX_)) * dWorldPerPixelX_);
  const double screenMapH = std::fabs((std::trunc(dScreenY0_) - std::trunc(dScreenY1_)) * dWorldPerPixelY_);
  const double rectW = std::fabs(x1 - x2);
  const double rectH = std::fabs(y1 - y2);
  // The tighter axis decides, so all of the rectangle shows with the
  // window's shape; an axis without size does not limit.
  const double kx = rectW > 0 ? screenMapW / rectW : std::numeric_limits<double>::infinity();
  const double ky = rectH > 0 ? screenMapH / rectH : std::numeric_limits<double>::infinity();
  const double k = std::min(kx, ky);
  if (!(k > 0) || !std::isfinite(k)) return;  // a window without area: centring only

  double w, h;
  WorkingSize(&w, &h);
  ResizeAboutCenter(w / k);
}

int KyViewTransform::GetScreenWidth() const { return static_cast<int>(std::fabs(dScreenX1_ - dScreenX0_)); }

int KyViewTransform::GetScreenHeight() const { return static_cast<int>(std::fabs(dScreenY1_ - dScreenY0_)); }
