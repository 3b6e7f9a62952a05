// The kind code every data source stores. Not to be mixed up with the content
// kind of an object set (KyContentKind), whose numbers mean other things.
#pragma once

#include <cstdint>

enum KyAccessKind : std::int32_t {
  kKyAccessVector = 0,          // vector features
  kKyAccessGrid = 1,            // grid of cell values
  kKyAccessAttributeTable = 2,  // attribute table of a vector source
  kKyAccessChart = 3,           // chart figures
  kKyAccessGraphic = 4,         // graphic elements
  kKyAccessImage = 5,           // georeferenced image
  kKyAccessTiledRaster = 6,     // raster pyramid or tile server
};
