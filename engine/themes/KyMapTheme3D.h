// The 3D theme: polygons become extruded blocks, their height the value of
// a field times a weight. The 3D pass draws them with the layer's default
// symbol set.
#pragma once

#include <string>

#include "engine/themes/KyMapTheme.h"

class KyMapTheme3D : public KyMapTheme {
 public:
  explicit KyMapTheme3D(KyShapeMapLayer* layer) : KyMapTheme(kKyTheme3D, layer) {}

  // False, nothing changed, when the layer's table has no field of that
  // exact name; any field kind is taken.
  bool SetHeightFieldName(const std::string& name);
  const std::string& GetHeightFieldName() const { return strHeightField_; }
  std::int32_t GetHeightFieldIndex() const { return nHeightField_; }
  void SetHeightWeight(double weight) { dHeightWeight_ = weight; }
  double GetHeightWeight() const { return dHeightWeight_; }

 private:
  std::string strHeightField_;
  std::int32_t nHeightField_ = -1;  // column number; -1 while no field is set
  double dHeightWeight_ = 1.0;      // height = field value x weight
};
