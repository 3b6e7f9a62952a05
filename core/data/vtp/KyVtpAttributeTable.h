// The attribute table of a remote vector layer. Its fields come from the
// schema part of the connect reply (from the reply's byte 26: the schema byte,
// the field count, 3 bytes not read, then the field descriptors as in the
// own attribute table); its rows are not fetched one by one but arrive with
// the features of a query, which files them here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/KyAttributeTable.h"
#include "core/data/packed/KyPackedAttributeRow.h"

class KyVtpAttributeTable : public KyAttributeTable {
 public:
  // schema: the connect reply from its byte 26 to its end, read only by Open.
  KyVtpAttributeTable(const std::string& connection, HWND owner, std::vector<unsigned char> schema,
                      std::uint32_t recordCount);

  // Builds the field set (a repeated name is not taken) and an empty row
  // store. False when the schema ends before its field count or inside a
  // descriptor. cancel is not used.
  bool Open(const bool* cancel) override;
  // True when the last query delivered the row of fid; nothing is fetched.
  bool LoadRow(std::uint32_t fid) override;

  // Files the row of fid from its packed bytes unless a row of fid is
  // present (the first stays). False, nothing kept, when the bytes end
  // inside a value.
  bool AddPackedRow(std::uint32_t fid, const unsigned char* data, std::size_t length);
  // Destroys every row, edited ones included.
  void ClearRows();

  unsigned char GetSchemaByte() const { return nSchemaByte_; }

 private:
  std::vector<unsigned char> schema_;  // emptied by Open
  unsigned char nSchemaByte_ = 0;      // held, not used
  std::uint32_t nRecordCount_;         // of the layer, from the connect reply
  KyPackedAttributeRow layout_;        // the descriptors of the rows
};
