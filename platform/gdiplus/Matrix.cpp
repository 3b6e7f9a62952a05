/*
 * Keeps an affine transform as six doubles and changes it by multiplication. The methods that add
 * an operation check their arguments, build a second set of six elements and pass it to
 * MultiplyBy, which picks the order of the product. Rejected input goes through SetStatus and
 * leaves the elements as they were; only the constructor falls back to the identity. Values narrow
 * to REAL or INT on the way out, so chained operations do not gather float rounding.
 */
#include "platform/gdiplus/Matrix.h"

#include <cmath>

#include "platform/gdiplus/KyLastStatus.h"

namespace Gdiplus {

namespace {
constexpr double kPi = 3.14159265358979323846;

// c = a * b for row-vector matrices (apply a first, then b).
void Mul(const double* a, const double* b, double* c) {
  // MultiplyBy passes m_ as both an operand and the target, so the product is built aside; writing
  // into c directly would spoil elements that later rows still read.
  double r[6];
  r[0] = a[0] * b[0] + a[1] * b[2];
  r[1] = a[0] * b[1] + a[1] * b[3];
  r[2] = a[2] * b[0] + a[3] * b[2];
  r[3] = a[2] * b[1] + a[3] * b[3];
  r[4] = a[4] * b[0] + a[5] * b[2] + b[4];
  r[5] = a[4] * b[1] + a[5] * b[3] + b[5];
  for (int i = 0; i < 6; ++i) c[i] = r[i];
}

bool AllFinite(const double* m) {
  for (int i = 0; i < 6; ++i)
    if (!std::isfinite(m[i])) return false;
  return true;
}
}  // namespace

Matrix::Matrix() : m_{1, 0, 0, 1, 0, 0} {}

Matrix::Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) : m_{m11, m12, m21, m22, dx, dy} {
  if (!AllFinite(m_)) {
    Reset();
    lastResult_ = InvalidParameter;
  }
}

Matrix* Matrix::Clone() const {
  // The caller owns the copy. Going through doubles avoids rounding to REAL, and the copy's status
  // starts at Ok.
  auto* m = new Matrix;
  m->SetDoubles(m_);
  return m;
}

Status Matrix::GetElements(REAL* elements) const {
  if (!elements) return SetStatus(InvalidParameter);
  for (int i = 0; i < 6; ++i) elements[i] = static_cast<REAL>(m_[i]);
  return Ok;
}

Status Matrix::SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
  const double e[6] = {m11, m12, m21, m22, dx, dy};
  if (!AllFinite(e)) return SetStatus(InvalidParameter);
  SetDoubles(e);
  return Ok;
}

void Matrix::SetDoubles(const double* elements) {
  for (int i = 0; i < 6; ++i) m_[i] = elements[i];
}

Status Matrix::Reset() {
  const double identity[6] = {1, 0, 0, 1, 0, 0};
  SetDoubles(identity);
  return Ok;
}

// With a matrix that moves by (10, 0), Scale(2, 2) sends x = 1 to 12 when prepended (scaled to 2,
// then moved) and to 22 when appended (moved to 11, then scaled).
void Matrix::MultiplyBy(const double* other, MatrixOrder order) {
  if (order == MatrixOrderPrepend)
    Mul(other, m_, m_);
  else
    Mul(m_, other, m_);
}

Status Matrix::Multiply(const Matrix* matrix, MatrixOrder order) {
  if (!matrix) return SetStatus(InvalidParameter);
  double other[6];
  for (int i = 0; i < 6; ++i) other[i] = matrix->m_[i];
  MultiplyBy(other, order);
  return Ok;
}

Status Matrix::Translate(REAL offsetX, REAL offsetY, MatrixOrder order) {
  if (!std::isfinite(offsetX) || !std::isfinite(offsetY)) return SetStatus(InvalidParameter);
  const double t[6] = {1, 0, 0, 1, offsetX, offsetY};
  MultiplyBy(t, order);
  return Ok;
}

Status Matrix::Scale(REAL scaleX, REAL scaleY, MatrixOrder order) {
  if (!std::isfinite(scaleX) || !std::isfinite(scaleY)) return SetStatus(InvalidParameter);
  const double s[6] = {scaleX, 0, 0, scaleY, 0, 0};
  MultiplyBy(s, order);
  return Ok;
}

Status Matrix::Rotate(REAL angle, MatrixOrder order) {
  if (!std::isfinite(angle)) return SetStatus(InvalidParameter);
  const double a = angle * kPi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  // At 90 degrees (1, 0) goes to (c, s), about (0, 1), which is a clockwise turn where y grows
  // downwards.
  const double r[6] = {c, s, -s, c, 0, 0};
  MultiplyBy(r, order);
  return Ok;
}

Status Matrix::RotateAt(REAL angle, const PointF& center, MatrixOrder order) {
  if (!std::isfinite(angle) || !std::isfinite(center.X) || !std::isfinite(center.Y)) return SetStatus(InvalidParameter);
  const double a = angle * kPi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  // For 90 degrees about (10, 0) the offsets come to (10, -10), and the centre maps back onto
  // itself.
  const double cx = center.X, cy = center.Y;
  // Translate to the origin, rotate, translate back.
  const double r[6] = {c, s, -s, c, cx - cx * c + cy * s, cy - cx * s - cy * c};
  MultiplyBy(r, order);
  return Ok;
}

Status Matrix::Invert() {
  const double det = m_[0] * m_[3] - m_[1] * m_[2];
  if (det == 0 || !std::isfinite(det)) return SetStatus(InvalidParameter);
  double r[6];
  r[0] = m_[3] / det;
  r[1] = -m_[1] / det;
  r[2] = -m_[2] / det;
  r[3] = m_[0] / det;
  // The new offset is the old one sent through the inverted 2x2 part and negated: scale 2 with
  // offset 10 gives scale 0.5 with offset -5, so 12 returns to 1.
  r[4] = -(m_[4] * r[0] + m_[5] * r[2]);
  r[5] = -(m_[4] * r[1] + m_[5] * r[3]);
  // A tiny non-zero determinant can still overflow the quotients, so they are checked before m_ is
  // replaced.
  if (!AllFinite(r)) return SetStatus(InvalidParameter);
  SetDoubles(r);
  return Ok;
}

Status Matrix::TransformPoints(PointF* points, INT count) const {
  if (!points || count < 0) return SetStatus(InvalidParameter);
  for (INT i = 0; i < count; ++i) {
    // Both coordinates are read first because the new Y needs the old X.
    const double x = points[i].X, y = points[i].Y;
    points[i].X = static_cast<REAL>(x * m_[0] + y * m_[2] + m_[4]);
    points[i].Y = static_cast<REAL>(x * m_[1] + y * m_[3] + m_[5]);
  }
  return Ok;
}

Status Matrix::TransformPoints(Point* points, INT count) const {
  if (!points || count < 0) return SetStatus(InvalidParameter);
  for (INT i = 0; i < count; ++i) {
    const double x = points[i].X, y = points[i].Y;
    // lround takes halves away from zero (2.5 to 3, -2.5 to -3); a bare cast would cut towards
    // zero.
    points[i].X = static_cast<INT>(std::lround(x * m_[0] + y * m_[2] + m_[4]));
    points[i].Y = static_cast<INT>(std::lround(x * m_[1] + y * m_[3] + m_[5]));
  }
  return Ok;
}

BOOL Matrix::IsIdentity() const {
  // The comparison is exact, so a full turn by Rotate(360), whose sine is not quite 0, does not
  // count as the identity.
  return m_[0] == 1 && m_[1] == 0 && m_[2] == 0 && m_[3] == 1 && m_[4] == 0 && m_[5] == 0;
}

BOOL Matrix::IsInvertible() const {
  const double det = m_[0] * m_[3] - m_[1] * m_[2];
  return det != 0 && std::isfinite(det);
}

Status Matrix::GetLastStatus() const { return KyTakeLastStatus(lastResult_); }

Status Matrix::SetStatus(Status s) const { return KyKeepStatus(lastResult_, s); }

}  // namespace Gdiplus
