// A grid whose cells live in a cell file, read and written in place: the file
// stays open for reading and writing from construction to destruction, and
// every write changes the file at once.
#pragma once

#include <string>

#include "core/data/grid/KyGrid.h"

class KyFileGrid : public KyGrid {
 public:
  ~KyFileGrid() override;

  // Was the cell file opened for reading and writing?
  bool IsOpen() const { return nFile_ >= 0; }
  const std::string& GetPath() const { return strPath_; }

 protected:
  // Opens path for reading and writing, without creating or truncating it.
  KyFileGrid(int columns, int rows, const KyFloatBox& box, const std::string& path, double nullValue,
             double resolution);

  std::string strPath_;
  int nFile_ = -1;  // descriptor of the cell file, -1 when it could not be opened
};
