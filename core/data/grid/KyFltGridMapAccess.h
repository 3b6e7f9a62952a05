// The "grid://" source: key=value pairs, each ended by ";", name a ".flt"
// cell file with its ".hdr" header beside it ("FileName"), whether the cells
// are held in memory ("OnMemory" exactly "1"), and the geometry of a new grid
// ("MinX", "MinY", "Resolution", "ColumnsCount", "RowsCount", "NullValue").
// Connect opens an existing pair (geometry keys not all valid), creates a new
// pair replacing any there (all valid, with "FileName"), or makes a grid in
// memory (all valid, no "FileName", "OnMemory=1"). The object set (content
// kind 5) holds one KyGridItem.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "core/data/grid/KyGrid.h"
#include "core/data/grid/KyGridMapAccess.h"

class KyFltGridMapAccess : public KyGridMapAccess {
 public:
  KyFltGridMapAccess(const std::string& connection, HWND owner) : KyGridMapAccess(connection, owner) {}

  // False on every failure, nothing logged; cancel is not looked at.
  bool Connect(const bool* cancel) override;

  // Takes the six geometry keys when every one is present and a plain
  // decimal number (digits with one optional point and a leading '-'), the
  // counts (truncated) from 1 to 2^31 - 1 and the cell side positive; false,
  // nothing taken, otherwise.
  bool ReadGridKeys();
  // Takes the geometry of the header at path; false when it cannot be
  // opened or read (see KyGridHeader::Parse).
  bool ReadHdrFile(const std::string& path);
  // The rows x columns floats of the cell file, null when it cannot be
  // opened, is shorter than that, or the block cannot be allocated.
  std::unique_ptr<unsigned char[]> ReadFltFile();
  // Opens the pair of file: geometry from its header (".hdr", else ".HDR"),
  // cells read in place or, onMemory, read once into memory.
  bool OpenGridFile(const std::string& file, bool onMemory);
  // A memory grid of the key geometry, every cell the null value.
  bool CreateMemoryGrid();
  // Writes the header and a cell file of null values for the key geometry,
  // replacing an existing pair; both are written beside under temporary
  // names first, so a failure leaves an existing pair as it was.
  bool CreateGridFile(const std::string& file);

  const std::string& GetFileName() const { return strFileName_; }

 private:
  KyFloatBox KeyBox() const;
  // Files a grid item holding grid, making the object set when there is none.
  bool AddGridItem(std::unique_ptr<KyGrid> grid);

  std::string strFileName_;  // the ".flt" path; empty for a memory grid
};
