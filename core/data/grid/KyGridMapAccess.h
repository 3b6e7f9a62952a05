// Root of the grid sources (access kind 1): the geometry of the grid, taken
// from the connection string or from the header of an existing grid file.
#pragma once

#include <cstdint>

#include "core/data/KyMapAccess.h"

class KyGridMapAccess : public KyMapAccess {
 public:
  // Writes "\t~KyGridMapAccess" in yellow.
  ~KyGridMapAccess() override;

  std::int32_t GetColumnCount() const { return nColumns_; }
  std::int32_t GetRowCount() const { return nRows_; }
  double GetMinX() const { return dMinX_; }
  double GetMinY() const { return dMinY_; }
  double GetResolution() const { return dResolution_; }
  double GetNullValue() const { return dNullValue_; }

 protected:
  KyGridMapAccess(const std::string& connection, HWND owner) : KyMapAccess(kKyAccessGrid, connection, owner) {}

  std::int32_t nColumns_ = 0;
  std::int32_t nRows_ = 0;
  double dMinX_ = 0;  // lower-left corner
  double dMinY_ = 0;
  double dResolution_ = 0;  // side of a cell, map units
  double dNullValue_ = 0;
};
