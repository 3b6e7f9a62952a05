/*
 * Turns a connection string into one grid item in the object set. Connect tries the geometry keys
 * first, and the outcome decides between opening a file pair, creating one and then opening it, or
 * making a memory grid. The geometry members are the shared hand-off: ReadGridKeys or ReadHdrFile
 * must fill them before KeyBox, ReadFltFile, CreateGridFile or CreateMemoryGrid use them. Both the
 * file path and the memory path end in AddGridItem.
 */
#include "core/data/grid/KyFltGridMapAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "core/data/grid/KyGridFileStore.h"
#include "core/data/grid/KyGridHeader.h"
#include "core/data/grid/KyGridItem.h"
#include "core/data/grid/KyMemoryGrid.h"
#include "core/util/KyPathUtil.h"
#include "core/util/KyTextUtil.h"

namespace {

// A geometry key's value: a plain decimal number. IsNumeric alone also
// passes "", ".", "-" and "1.2.3", which would read as some other number.
bool ReadKeyNumber(const std::string& connection, const char* key, double& out) {
  std::string text;
  if (!GetConnectionValue(connection, key, text) || text.empty() || !IsNumeric(text)) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars stops at the first character it cannot use, so "1.2.3" yields 1.2 with end short of
  // the text; requiring end at the last character refuses it.
  return ec == std::errc() && end == text.data() + text.size();
}

// Widens both counts before multiplying: 70,000 x 70,000 is 4.9 billion cells, beyond a 32-bit
// int.
std::size_t CellCount(std::int32_t columns, std::int32_t rows) {
  return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
}

bool WriteNullCells(const std::string& path, std::int32_t columns, std::int32_t rows, double nullValue) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  // One row is built once and written rows times, so memory grows with the columns and not with
  // the whole grid.
  const std::vector<float> row(static_cast<std::size_t>(columns), static_cast<float>(nullValue));
  bool written = true;
  for (std::int32_t r = 0; r < rows && written; ++r)
    written = std::fwrite(row.data(), sizeof(float), row.size(), file) == row.size();
  // fclose runs first so that the file is closed even after a failed fwrite; its result counts
  // too, because buffered bytes may only be written out there.
  return std::fclose(file) == 0 && written;
}

}  // namespace

bool KyFltGridMapAccess::Connect(const bool*) {
  std::string file;
  const bool hasFile = GetConnectionValue(strConnection_, "FileName", file);
  std::string memory;
  const bool onMemory = GetConnectionValue(strConnection_, "OnMemory", memory) && memory == "1";
  if (!ReadGridKeys()) return hasFile && OpenGridFile(file, onMemory);
  // A pair just created is opened like any other, so the geometry is taken again from the header,
  // where a MinX of 1.23456 was rounded to 1.2346.
  if (hasFile) return CreateGridFile(file) && OpenGridFile(file, onMemory);
  return onMemory && CreateMemoryGrid();
}

bool KyFltGridMapAccess::ReadGridKeys() {
  double minx, miny, resolution, columns, rows, nullValue;
  if (!ReadKeyNumber(strConnection_, "MinX", minx) || !ReadKeyNumber(strConnection_, "MinY", miny) ||
      !ReadKeyNumber(strConnection_, "Resolution", resolution) ||
      !ReadKeyNumber(strConnection_, "ColumnsCount", columns) ||
      !ReadKeyNumber(strConnection_, "RowsCount", rows) || !ReadKeyNumber(strConnection_, "NullValue", nullValue))
    return false;
  // Truncation comes before the check, so 10.7 columns become 10, while 0.9 becomes 0 and is
  // refused.
  columns = std::trunc(columns);
  rows = std::trunc(rows);
  if (!KyIsUsableGridGeometry(columns, rows, minx, miny, resolution, nullValue)) return false;
  nColumns_ = static_cast<std::int32_t>(columns);
  nRows_ = static_cast<std::int32_t>(rows);
  dMinX_ = minx;
  dMinY_ = miny;
  dResolution_ = resolution;
  dNullValue_ = nullValue;
  return true;
}

bool KyFltGridMapAccess::ReadHdrFile(const std::string& path) {
  KyGridHeader header;
  if (!header.Read(path)) return false;
  nColumns_ = header.nColumns;
  nRows_ = header.nRows;
  dMinX_ = header.dMinX;
  dMinY_ = header.dMinY;
  dResolution_ = header.dResolution;
  dNullValue_ = header.dNullValue;
  return true;
}

std::unique_ptr<unsigned char[]> KyFltGridMapAccess::ReadFltFile() {
  const int fd = ::open(strFileName_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  const std::size_t bytes = CellCount(nColumns_, nRows_) * sizeof(float);
  std::unique_ptr<unsigned char[]> block;
  struct stat st {};
  // The size is checked before the block is made: a header may claim more
  // cells than the file holds.
  if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= bytes)
    block.reset(new (std::nothrow) unsigned char[bytes]);
  std::size_t done = 0;
  while (block && done < bytes) {
    const ssize_t n = ::read(fd, block.get() + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended early. Dropping the block ends the loop, and the method returns
    // null after closing the descriptor.
    if (n <= 0) block.reset();
    done += n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  ::close(fd);
  return block;
}

KyFloatBox KyFltGridMapAccess::KeyBox() const {
  KyFloatBox box;
  box.xmin = static_cast<float>(dMinX_);
  box.ymin = static_cast<float>(dMinY_);
  box.xmax = static_cast<float>(static_cast<double>(nColumns_) * dResolution_ + dMinX_);
  box.ymax = static_cast<float>(static_cast<double>(nRows_) * dResolution_ + dMinY_);
  return box;
}

bool KyFltGridMapAccess::AddGridItem(std::unique_ptr<KyGrid> grid) {
  // Until this call the minimum and maximum still equal the null value set by KyGrid's
  // constructor. For a file store it reads through the cell file, so connecting takes longer as
  // the grid grows.
  grid->UpdateMinMax();
  if (!pObjectSet_) pObjectSet_ = new KyObjectSet(kKyContentGrid);
  // Copied out first, because grid is moved from in the next statement and the order of argument
  // evaluation is not fixed.
  const double nullValue = grid->GetNullValue();
  return pObjectSet_->Add(std::make_unique<KyGridItem>(std::move(grid), nullValue), true);
}

bool KyFltGridMapAccess::OpenGridFile(const std::string& file, bool onMemory) {
  const std::string base = GetPathWithoutExtension(file);
  if (!ReadHdrFile(base + ".hdr") && !ReadHdrFile(base + ".HDR")) return false;
  strFileName_ = file;
  const KyFloatBox box = KeyBox();
  std::unique_ptr<KyGrid> grid;
  if (!onMemory) {
    auto store = std::make_unique<KyGridFileStore>(nColumns_, nRows_, box, file, dNullValue_, dResolution_);
    if (!store->IsOpen()) return false;
    grid = std::move(store);
  } else {
    std::unique_ptr<unsigned char[]> cells = ReadFltFile();
    if (!cells) return false;
    grid = std::make_unique<KyMemoryGrid>(nColumns_, nRows_, box, std::move(cells), dNullValue_, dResolution_, false);
  }
  return AddGridItem(std::move(grid));
}

bool KyFltGridMapAccess::CreateMemoryGrid() {
  const std::size_t count = CellCount(nColumns_, nRows_);
  if (count > SIZE_MAX / sizeof(float)) return false;
  // The bytes are left uninitialised here; the final true below differs from the false in
  // OpenGridFile, whose cells were already read from a file.
  std::unique_ptr<unsigned char[]> cells(new (std::nothrow) unsigned char[count * sizeof(float)]);
  if (!cells) return false;
  return AddGridItem(
      std::make_unique<KyMemoryGrid>(nColumns_, nRows_, KeyBox(), std::move(cells), dNullValue_, dResolution_, true));
}

bool KyFltGridMapAccess::CreateGridFile(const std::string& file) {
  KyGridHeader header;
  header.nColumns = nColumns_;
  header.nRows = nRows_;
  header.dMinX = dMinX_;
  header.dMinY = dMinY_;
  header.dResolution = dResolution_;
  header.dNullValue = dNullValue_;
  const std::string hdrPath = GetPathWithoutExtension(file) + ".hdr";
  const std::string hdrNew = hdrPath + ".new";
  // The new files sit beside the final ones, which keeps each rename within one directory; neither
  // final name is touched until both temporary files are complete.
  const std::string fltNew = file + ".new";
  const bool written = header.Write(hdrNew) && WriteNullCells(fltNew, nColumns_, nRows_, dNullValue_) &&
                       std::rename(fltNew.c_str(), file.c_str()) == 0 &&
                       std::rename(hdrNew.c_str(), hdrPath.c_str()) == 0;
  if (!written) {
    std::remove(hdrNew.c_str());
    std::remove(fltNew.c_str());
  }
  return written;
}
