/*
 * Ties the cell file's descriptor to the grid's lifetime.
 */
#include "core/data/grid/KyFileGrid.h"

#include <fcntl.h>
#include <unistd.h>

KyFileGrid::KyFileGrid(int columns, int rows, const KyFloatBox& box, const std::string& path, double nullValue,
                       double resolution)
    : KyGrid(columns, rows, box, nullValue, resolution, kKyGridCellFloat), strPath_(path) {
  // A failed open leaves -1, so construction still completes and callers must check IsOpen.
  nFile_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
}

KyFileGrid::~KyFileGrid() {
  // 0 is a valid descriptor, hence >= 0.
  if (nFile_ >= 0) ::close(nFile_);
}
