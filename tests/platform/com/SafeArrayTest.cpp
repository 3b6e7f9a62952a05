// One-dimensional arrays of doubles.
#include <gtest/gtest.h>

#include "platform/com/ComErrors.h"
#include "platform/com/SafeArray.h"

// Takes one array of four doubles with a negative lower bound through element access, locking,
// copying and destruction. The second test covers the requests that are refused and the array
// without elements.
TEST(SafeArrayTest, VectorOfDoublesKeepsBoundsAndElements) {
  SAFEARRAY* a = SafeArrayCreateVector(VT_R8, -2, 4);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(SafeArrayGetDim(a), 1u);
  EXPECT_EQ(SafeArrayGetElemsize(a), sizeof(double));
  VARTYPE vt = 0;
  EXPECT_EQ(SafeArrayGetVartype(a, &vt), S_OK);
  EXPECT_EQ(vt, VT_R8);
  LONG lo = 0, hi = 0;
  EXPECT_EQ(SafeArrayGetLBound(a, 1, &lo), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(a, 1, &hi), S_OK);
  EXPECT_EQ(lo, -2);
  // The upper bound is inclusive: -2 + 4 - 1 = 1.
  EXPECT_EQ(hi, 1);
  // Dimensions are counted from 1, and this array has just one.
  EXPECT_EQ(SafeArrayGetLBound(a, 2, &lo), DISP_E_BADINDEX);

  for (LONG i = lo; i <= hi; ++i) {
    double v = i * 1.5;
    EXPECT_EQ(SafeArrayPutElement(a, &i, &v), S_OK);
  }
  double got = 0;
  LONG index = -1;
  EXPECT_EQ(SafeArrayGetElement(a, &index, &got), S_OK);
  EXPECT_EQ(got, -1.5);
  // The valid indexes run from -2 to 1, so -3 and 2 lie just outside on either side.
  for (LONG bad : {-3, 2, 1000}) {
    EXPECT_EQ(SafeArrayGetElement(a, &bad, &got), DISP_E_BADINDEX) << bad;
    EXPECT_EQ(SafeArrayPutElement(a, &bad, &got), DISP_E_BADINDEX) << bad;
  }
  double* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(a, reinterpret_cast<void**>(&data)), S_OK);
  // Offset 3 is index 1, since 1 - (-2) = 3, and its value is 1 * 1.5.
  EXPECT_EQ(data[3], 1.5);  // elements in index order
  // SafeArrayAccessData locks the array, and it cannot be destroyed until the lock is given back.
  // A second unlock has nothing to undo and fails.
  EXPECT_EQ(SafeArrayDestroy(a), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(a), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(a), E_UNEXPECTED);

  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(a, &copy), S_OK);
  index = 0;
  EXPECT_EQ(SafeArrayGetElement(copy, &index, &got), S_OK);
  EXPECT_EQ(got, 0.0);
  EXPECT_EQ(SafeArrayDestroy(a), S_OK);
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
}

TEST(SafeArrayTest, OnlyOneDimensionalDoubleArraysAreMade) {
  EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0, 3), nullptr);
  SAFEARRAYBOUND two[2] = {{2, 0}, {2, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_R8, 2, two), nullptr);
  SAFEARRAY* empty = SafeArrayCreateVector(VT_R8, 0, 0);
  ASSERT_NE(empty, nullptr);
  LONG hi = 5;
  EXPECT_EQ(SafeArrayGetUBound(empty, 1, &hi), S_OK);
  // With no elements the upper bound is one below the lower: 0 + 0 - 1 = -1.
  EXPECT_EQ(hi, -1);
  LONG index = 0;
  double v;
  EXPECT_EQ(SafeArrayGetElement(empty, &index, &v), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayDestroy(empty), S_OK);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}
