/*
 * Reads and writes grid cells straight in the file, one cell at a time, and scans the file in
 * chunks for the minimum and maximum. The kind-specific methods choose a C++ type, and the Read,
 * Write and ScanMinMax templates use its size for both offset and length. Positioned calls leave
 * the descriptor's file position alone, so a draw reading on one thread does not shift an edit on
 * another.
 */
#include "core/data/grid/KyGridFileStore.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Bounds the scan buffer: 40,000 bytes for float cells, 80,000 for doubles.
constexpr std::int64_t kScanChunkCells = 10000;

// Reads size bytes at offset, retrying short reads; false unless all arrived.
bool ReadAt(int fd, void* out, std::size_t size, off_t offset) {
  auto* p = static_cast<unsigned char*>(out);
  while (size > 0) {
    const ssize_t n = ::pread(fd, p, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

void WriteAt(int fd, const void* data, std::size_t size, off_t offset) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, p, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
}

}  // namespace

KyGridFileStore::KyGridFileStore(int columns, int rows, const KyFloatBox& box, const std::string& path,
                                 double nullValue, double resolution)
    : KyFileGrid(columns, rows, box, path, nullValue, resolution) {}

template <class T>
double KyGridFileStore::Read(int s, int c) const {
  // Cell (2, 3) of a 10-column grid is element 23, at byte 92 for floats. CellNumber gives -1
  // outside the grid, which is tested before the file is touched.
  const std::int64_t n = CellNumber(s, c);
  T v;
  if (n < 0 || nFile_ < 0 || !ReadAt(nFile_, &v, sizeof v, static_cast<off_t>(n * static_cast<std::int64_t>(sizeof v))))
    return dNullValue_;
  return static_cast<double>(v);
}

template <class T>
void KyGridFileStore::Write(int s, int c, T value) {
  const std::int64_t n = CellNumber(s, c);
  if (n < 0 || nFile_ < 0) return;
  WriteAt(nFile_, &value, sizeof value, static_cast<off_t>(n * static_cast<std::int64_t>(sizeof value)));
}

double KyGridFileStore::ReadInt8Cell(int s, int c) const { return Read<std::int8_t>(s, c); }
double KyGridFileStore::ReadInt16Cell(int s, int c) const { return Read<std::int16_t>(s, c); }
double KyGridFileStore::ReadInt32Cell(int s, int c) const { return Read<std::int32_t>(s, c); }
double KyGridFileStore::ReadFloatCell(int s, int c) const { return Read<float>(s, c); }
double KyGridFileStore::ReadDoubleCell(int s, int c) const { return Read<double>(s, c); }
// The value is converted before Write, so T, and with it offset and length, follows the cell kind:
// 40000 goes in as the int16 32767.
void KyGridFileStore::WriteInt8Cell(int s, int c, double v) { Write(s, c, KyGridToInt8(v)); }
void KyGridFileStore::WriteInt16Cell(int s, int c, double v) { Write(s, c, KyGridToInt16(v)); }
void KyGridFileStore::WriteInt32Cell(int s, int c, double v) { Write(s, c, KyGridToInt32(v)); }
void KyGridFileStore::WriteFloatCell(int s, int c, double v) { Write(s, c, static_cast<float>(v)); }
void KyGridFileStore::WriteDoubleCell(int s, int c, double v) { Write(s, c, v); }

template <class T>
void KyGridFileStore::ScanMinMax() {
  const std::int64_t total = static_cast<std::int64_t>(nRows_) * nColumns_;
  std::vector<T> chunk(static_cast<std::size_t>(total < kScanChunkCells ? total : kScanChunkCells));
  for (std::int64_t done = 0; done < total;) {
    const std::int64_t want = total - done < kScanChunkCells ? total - done : kScanChunkCells;
    const ssize_t got = ::pread(nFile_, chunk.data(), static_cast<std::size_t>(want) * sizeof(T),
                                static_cast<off_t>(done * static_cast<std::int64_t>(sizeof(T))));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;  // end of a short file, or a failed read
    // A read may end inside a cell: 4,098 bytes of floats count as 1,024 cells, and the 2 bytes
    // left over are read again from the next offset.
    const std::int64_t cells = got / static_cast<ssize_t>(sizeof(T));
    // Less than one cell arrived; without this exit done would stop growing and the loop might not
    // end.
    if (cells == 0) return;
    for (std::int64_t i = 0; i < cells; ++i) Account(static_cast<double>(chunk[static_cast<std::size_t>(i)]));
    done += cells;
  }
}

void KyGridFileStore::UpdateMinMax() {
  // Starting inverted lets the first ordinary non-null cell set both ends. With no such cell the
  // minimum stays above the maximum.
  dMin_ = kNoMinimum;
  dMax_ = -kNoMinimum;
  if (nFile_ < 0 || nRows_ < 1 || nColumns_ < 1) return;
  switch (nCellKind_) {
    case kKyGridCellInt8: return ScanMinMax<std::int8_t>();
    case kKyGridCellInt16: return ScanMinMax<std::int16_t>();
    case kKyGridCellInt32: return ScanMinMax<std::int32_t>();
    case kKyGridCellDouble: return ScanMinMax<double>();
    default: return ScanMinMax<float>();
  }
}

bool KyGridFileStore::SetValuesByDoubleArray(const double*, int, int) { return false; }
