// A 3x2 affine matrix (m11 m12 / m21 m22 / dx dy) applied to row vectors:
// x' = x * m11 + y * m21 + dx. Prepend (the default order) applies the new
// operation before the existing ones, as in GDI+.
#pragma once

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class Matrix {
 public:
  Matrix();
  Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
  Matrix(const Matrix&) = delete;
  Matrix& operator=(const Matrix&) = delete;

  Matrix* Clone() const;
  Status GetElements(REAL* elements) const;  // six values
  Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
  Status Reset();
  Status Multiply(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
  Status Translate(REAL offsetX, REAL offsetY, MatrixOrder order = MatrixOrderPrepend);
  Status Scale(REAL scaleX, REAL scaleY, MatrixOrder order = MatrixOrderPrepend);
  Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend);  // degrees, clockwise on screen
  Status RotateAt(REAL angle, const PointF& center, MatrixOrder order = MatrixOrderPrepend);
  // InvalidParameter (matrix unchanged) when it cannot be inverted.
  Status Invert();
  Status TransformPoints(PointF* points, INT count = 1) const;
  Status TransformPoints(Point* points, INT count = 1) const;
  BOOL IsIdentity() const;
  BOOL IsInvertible() const;
  REAL OffsetX() const { return m_[4]; }
  REAL OffsetY() const { return m_[5]; }
  Status GetLastStatus() const;

  // Full-precision elements, for the drawing code.
  const double* Elements() const { return m_; }
  void SetDoubles(const double* elements);

 private:
  void MultiplyBy(const double* other, MatrixOrder order);
  Status SetStatus(Status s) const;

  double m_[6];
  mutable Status lastResult_ = Ok;
};

}  // namespace Gdiplus
