// The attribute table of the own vector file: a ".KyT" (header, field
// descriptors, packed rows) with its row index ".kyti" beside it, both kept
// open for the table's life. Rows are read one at a time on request.
//   ".KyT":  bytes 24..27 field count F, 28..31 record count R (32-bit
//            unsigned), then F descriptors (see KyPackedAttributeRow)
//   ".kyti": the 32-bit offset at 29 + 4i is where row i starts in the
//            ".KyT", the one at 33 + 4i where it ends
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/data/KyAttributeTable.h"
#include "core/data/packed/KyPackedAttributeRow.h"
#include "core/data/vector/KyFileReader.h"

class KyVectorFileAttributeTable : public KyAttributeTable {
 public:
  // path: the ".KyT". Kind 2 (attribute table). Nothing opened.
  KyVectorFileAttributeTable(const std::string& path, HWND owner);
  ~KyVectorFileAttributeTable() override;

  // Reads the header and the field descriptors (a repeated name is not
  // taken) and opens the row index; the ".KyT" and the ".kyti" are found
  // whatever the case of their names. False when either cannot be opened or
  // the file ends inside the header or a descriptor. cancel is not used.
  bool Open(const bool* cancel) override;
  // Reads the row of record fid unless it is loaded. False, nothing kept,
  // for a record number at or beyond the record count, a row index entry
  // that is missing or ends before it starts, a row outside the ".KyT", or a
  // row shorter than its values.
  bool LoadRow(std::uint32_t fid) override;

  // Appends to row the values of the packed row data (length bytes), one per
  // field; false when the bytes end inside a value.
  bool ParseRecordValues(KyAttributeRow* row, const unsigned char* data, std::size_t length) const;

 private:
  KyFileReader table_;           // the ".KyT"
  KyFileReader rowIndex_;        // the ".kyti"
  KyPackedAttributeRow layout_;  // the descriptors of the rows
};
